// The revisit switches, and the world information's editor steps that keep them in step with its
// revisit lists.
#include "RevisitSwitches.h"

#include "UnClassBuilder.h"
#include "UnLocalize.h"
#include "UnOutputDevice.h"
#include "UnProp.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(USeqCond_SwitchZazeRevisit) { CONFIG(Engine); }
IMPLEMENT_CLASS(USeqCond_SwitchSoftRevisit) { CONFIG(Engine); }

namespace {

// Fires output Index when it exists and is enabled.
void FireRevisitLink(USequenceCondition* _Switch, INT _Index) {
  if (!_Switch->OutputLinks.IsValidIndex(_Index)) return;
  _Switch->ActivateOutputLink(_Index);
}

// The link at _Index, added cleared when the switch has none there yet.
FSeqOpOutputLink& EnsureLink(USequenceOp* _Switch, INT _Index) {
  while (_Switch->OutputLinks.Num() <= _Index) _Switch->OutputLinks.AddItem(FSeqOpOutputLink());
  return _Switch->OutputLinks[_Index];
}

// One edit of the array the links follow, at link _Link.
void EditLinks(USequenceOp* _Switch, DWORD _ChangeType, INT _Link) {
  TArray<FSeqOpOutputLink>& Links = _Switch->OutputLinks;
  switch (_ChangeType) {
    case PCT_ArrayInsert:
      if (_Link >= 0 && _Link <= Links.Num()) Links.InsertItem(FSeqOpOutputLink(), _Link);
      break;
    case PCT_ArrayRemove:
      if (Links.IsValidIndex(_Link)) Links.Remove(_Link);
      break;
    case PCT_ArrayCopyBefore:
      if (Links.IsValidIndex(_Link) && Links.IsValidIndex(_Link - 1)) Links[_Link] = Links[_Link - 1];
      break;
    case PCT_ArrayCopyAfter:
      if (Links.IsValidIndex(_Link) && Links.IsValidIndex(_Link + 1)) Links[_Link] = Links[_Link + 1];
      break;
    default:
      break;
  }
}

// Every switch of the class (not its default object): the edit, then the descriptions. An edit
// of no known element moves no link.
void UpdateSwitches(UClass* _Class, DWORD _ChangeType, INT _Element, INT _FirstLink) {
  for (FObjectIterator It(_Class); It; ++It) {
    if (It->HasAnyFlags(RF_ClassDefaultObject)) continue;
    USequenceOp* Switch = static_cast<USequenceOp*>(*It);
    if (_Element != INDEX_NONE) EditLinks(Switch, _ChangeType, _FirstLink + _Element);
    Switch->UpdateDynamicLinks();
  }
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The switches.

USeqCond_SwitchZazeRevisit::USeqCond_SwitchZazeRevisit() {
  // The map's own visit, before any revisit.
  AddOutputLink(TEXT("Default"));
}

void USeqCond_SwitchZazeRevisit::Activated() {
  Super::Activated();
  if (AWorldInfo* Info = GetWorldInfo()) FireRevisitLink(this, Info->GetCurrentZazeRevisit());
}

void USeqCond_SwitchZazeRevisit::UpdateDynamicLinks() {
  AWorldInfo* Info = GetWorldInfo();
  if (!Info) return;
  for (INT i = 0; i < Info->mCopyMapSettings.Num(); ++i) {
    const FName DisplayName = Info->mCopyMapSettings[i].mDisplayName;
    EnsureLink(this, i + 1).LinkDesc = DisplayName.IsNone() ? FString(TEXT("None")) : DisplayName.ToString();
  }
}

void USeqCond_SwitchSoftRevisit::Activated() {
  Super::Activated();
  if (AWorldInfo* Info = GetWorldInfo()) FireRevisitLink(this, Info->GetCurrentSoftRevisitID());
}

void USeqCond_SwitchSoftRevisit::UpdateDynamicLinks() {
  AWorldInfo* Info = GetWorldInfo();
  if (!Info) return;
  for (INT i = 0; i < Info->mSoftRevisitList.Num(); ++i) {
    EnsureLink(this, i).LinkDesc = FString::Printf(TEXT("%d - %s"), i, *Info->mSoftRevisitList[i].ToString());
  }
}

// ----------------------------------------------------------------------------------------------
// The world information's editor steps.

void AWorldInfo::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  if (UProperty* Property = PropertyChangedEvent.Property) {
    const FName Name = Property->GetFName();
    const UBOOL bEpic = Name == FName(TEXT("mDisplayName")) ||
                        (Name == FName(TEXT("mCopyMapSettings")) && PropertyChangedEvent.bArrayChange);
    const UBOOL bSoft = Name == FName(TEXT("mSoftRevisitList"));
    if (bEpic || bSoft) {
      const INT Index = PropertyChangedEvent.GetArrayIndex(Name.ToString());
      const TCHAR* Key = bEpic ? TEXT("UpdatingZazeRevisitKismetE") : TEXT("UpdatingRevisitKismetE");
      GWarn->BeginSlowTask(*Localize(TEXT("UnrealEd"), Key, TEXT("UnrealEd")), TRUE);
      // The epic switch's link 0 is its own: entry i is link i + 1.
      if (bEpic) UpdateSwitches(USeqCond_SwitchZazeRevisit::StaticClass(), PropertyChangedEvent.ChangeType, Index, 1);
      else UpdateSwitches(USeqCond_SwitchSoftRevisit::StaticClass(), PropertyChangedEvent.ChangeType, Index, 0);
      appRefreshKismetEditors();
      GWarn->EndSlowTask();
    }
  }
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

void AWorldInfo::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!Property) return;
  static const FName LevelNameProperties[] = {FName(TEXT("mMapsToShare")), FName(TEXT("mMapsToRemove")),
                                              FName(TEXT("mMapsToCopyWithoutContent")), FName(TEXT("mMapSource")),
                                              FName(TEXT("mMapDest"))};
  UBOOL bLevelName = FALSE;
  for (FName Name : LevelNameProperties) bLevelName |= Property->GetFName() == Name;
  if (!bLevelName) return;
  for (ULevelStreaming* Streaming : StreamingLevels) {
    if (Streaming) OutChoices.AddItem(Streaming->PackageName.ToString());
  }
  // Every entry after the first (the engine's "None"), by name, without regard to case.
  if (OutChoices.Num() > 1) {
    TArray<FString> Sorted;
    for (INT i = 1; i < OutChoices.Num(); ++i) Sorted.AddItem(OutChoices[i]);
    Sorted.Sort([](const FString& A, const FString& B) { return A.Compare(B) < 0; });
    for (INT i = 1; i < OutChoices.Num(); ++i) OutChoices[i] = Sorted[i - 1];
  }
}
