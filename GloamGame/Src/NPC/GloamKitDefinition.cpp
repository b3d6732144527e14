/*
 * Describes kits made of parts, where a part refers to sections by name, and turns those names
 * into indices and pointers. FindSection does the lookup both for ResolveSections, which fills the
 * parts, and for PostEditChangeProperty, which warns in the editor about unknown names. The
 * resolved pointers aim into mSectionList itself, so ResolveSections has to run again after that
 * list changes.
 */
#include "GloamKitDefinition.h"

#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnMaterial.h"
#include "UnShaderPlatform.h"
#include "UnSkeletalMeshComponent.h"
#include "WinWindow.h"

IMPLEMENT_STRUCT(FGloamKitSection, GloamGame) {
  PROPERTY(mName, CPF_Edit);
  PROPERTY(mMesh, CPF_Edit);
  PROPERTY(mMaterials, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamKitSectionRef, GloamGame) {
  PROPERTY(mSectionName, CPF_Edit);
  PROPERTY(mAttachBone, CPF_Edit);
  // Not editable: ResolveSections derives it from mSectionName.
  PROPERTY(mSectionIndex);
}

IMPLEMENT_STRUCT(FGloamKitPart, GloamGame) {
  PROPERTY(mName, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mSections, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamKitDefinition) {
  PROPERTY(mSectionList, CPF_Edit);
  PROPERTY(mParts, CPF_Edit);
  PROPERTY_INT(mKitFlags, CPF_Transient);
}

// Linear search, so with duplicate names the lowest index wins; INDEX_NONE when nothing matches.
INT UGloamKitDefinition::FindSection(FName _Name) const {
  for (INT Index = 0; Index < mSectionList.Num(); ++Index) {
    if (mSectionList(Index).mName == _Name) return Index;
  }
  return INDEX_NONE;
}

UBOOL UGloamKitDefinition::CanUseCurrentGenParts() {
  // The PC back ends set 4 (Direct3D 11) or 5 (Mantle); 4 to 8 are the current generation.
  const INT Platform = (INT)GetRHIShaderPlatform();
  return Platform >= 4 && Platform <= 8;
}

// The index is checked first, since mParts(_Part) must not be read out of range.
UBOOL UGloamKitDefinition::IsPartUsable(INT _Part) const {
  return mParts.IsValidIndex(_Part) && (!mParts(_Part).IsCurrentGenOnly() || CanUseCurrentGenParts());
}

UBOOL UGloamKitDefinition::ResolveSections() {
  // The editor resolves the parts of both generations, whatever platform it renders with.
  const UBOOL bAllParts = GIsEditor || CanUseCurrentGenParts();
  for (FGloamKitPart& Part : mParts) {
    // An outfit this renderer never shows keeps what it had.
    if (Part.IsCurrentGenOnly() && !bAllParts) continue;
    // Entries start as null, so after a failed lookup the failing reference and those behind it in
    // this part stay null.
    Part.mResolvedSections.Empty();
    Part.mResolvedSections.AddZeroed(Part.mSections.Num());
    for (INT Ref = 0; Ref < Part.mSections.Num(); ++Ref) {
      FGloamKitSectionRef& Reference = Part.mSections(Ref);
      const INT Section = FindSection(Reference.mSectionName);
      // Data that names a missing section is broken: the later outfits are left as they were.
      if (Section == INDEX_NONE) return FALSE;
      Reference.mSectionIndex = Section;
      Part.mResolvedSections(Ref) = &mSectionList(Section);
    }
  }
  return TRUE;
}

void UGloamKitDefinition::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (!_Event.Property || _Event.ChangeType != PCT_Unspecified) return;
  if (appStricmp(*_Event.Property->GetName(), TEXT("mSections")) != 0) return;
  const INT PartIndex = _Event.GetArrayIndex(FString(TEXT("mParts")));
  const INT RefIndex = _Event.GetArrayIndex(FString(TEXT("mSections")));
  if (!mParts.IsValidIndex(PartIndex) || !mParts(PartIndex).mSections.IsValidIndex(RefIndex)) return;
  const FName Entered = mParts(PartIndex).mSections(RefIndex).mSectionName;
  // None passes without a message. An unknown name only brings up the message; the entered value
  // stays.
  if (Entered.IsNone() || FindSection(Entered) != INDEX_NONE) return;
  // The message box pumps the editor's messages, which may notify again while it is up.
  if (mKitFlags & KITFLAG_ValidationMessageUp) return;
  mKitFlags |= KITFLAG_ValidationMessageUp;
  MessageBox(HWND{}, TEXT("Invalid section name specified, please chose a name from the section list."), TEXT("Gloam"), MB_OK);
  mKitFlags &= ~KITFLAG_ValidationMessageUp;
}
