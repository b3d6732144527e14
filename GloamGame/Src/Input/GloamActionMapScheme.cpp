/*
 * Registers the reflected properties of the action map types and checks edits made to them in the
 * editor. A scheme ties action names to text expressions, while its scheme list holds the groups
 * in which those names must exist. An edit to a scheme first rebuilds the index from input and
 * category to action names, then checks the edited row against the list and through the binding
 * parser. Problems go to a message box or the log, and the edited value is left as it is.
 */
#include "GloamActionMapScheme.h"

#include "GloamControllerInput.h"
#include "GloamInputKeyBinding.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnProp.h"
#include "WinWindow.h"

IMPLEMENT_STRUCT(FGloamActionMetaGroup, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mGroupNames);
}
IMPLEMENT_STRUCT(FGloamActionGroup, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mActions);
}
IMPLEMENT_STRUCT(FGloamActionBinding, GloamGame) {
  PROPERTY(mActionName);
  PROPERTY(mBinding);
}
IMPLEMENT_STRUCT(FGloamKeyIndexEntry, GloamGame) {
  PROPERTY(mInput);
  PROPERTY(mCategory);
  PROPERTY(mActionNames);
}

IMPLEMENT_CLASS(UGloamActionMapSchemeList) {
  CONFIG(Engine);
  PROPERTY(mMetaGroups);
  PROPERTY(mGroups);
}

IMPLEMENT_CLASS(UGloamActionMapScheme) {
  CONFIG(Engine);
  PROPERTY(mUnGroupedActionMapList);
  PROPERTY(mDuriroOverrideList);
  PROPERTY(mKeyIndex);
  PROPERTY(mSchemeList);
}

namespace {

// Sets the flag for its scope.
struct FEditChangeScope {
  // The flag is cleared at the end, not put back to its former value, so a scope may only be
  // opened while the flag is still FALSE. The handlers below return early when it is set.
  explicit FEditChangeScope(UBOOL& _bFlag) : mbFlag(_bFlag) { mbFlag = TRUE; }
  ~FEditChangeScope() { mbFlag = FALSE; }
  UBOOL& mbFlag;
};

void ShowEditorMessage(const FString& _Text) { MessageBox(HWND{}, *_Text, "Input", MB_OK); }

// The categories of an operand's state: up to two.
INT GetKeyCategories(INT _State, BYTE (&_Out)[2]) {
  switch (_State) {
    case CONTROLLERSTATE_JustPressed:
    case CONTROLLERSTATE_DoubleTap:
      _Out[0] = KEYCATEGORY_OnPress;
      return 1;
    case CONTROLLERSTATE_Pressed:
    case CONTROLLERSTATE_RepeatHold:
      _Out[0] = KEYCATEGORY_OnPress;
      // These two states are listed under both categories, the only case that fills both bytes of
      // _Out.
      _Out[1] = KEYCATEGORY_WhileHeld;
      return 2;
    case CONTROLLERSTATE_ShortHold:
    case CONTROLLERSTATE_LongHold:
      _Out[0] = KEYCATEGORY_WhileHeld;
      return 1;
    case CONTROLLERSTATE_Released:
    case CONTROLLERSTATE_JustReleased:
    case CONTROLLERSTATE_Tap:
      _Out[0] = KEYCATEGORY_OnRelease;
      return 1;
    case CONTROLLERSTATE_Analog:
      // _Out stays unwritten here. The count of 0 keeps RebuildKeyIndex from reading it, so an
      // analog operand gets no index entry.
      return 0;
    default:
      // Also takes CONTROLLERSTATE_MAX, which FInputKeyBinding stores for a state name it doesn't
      // know.
      _Out[0] = KEYCATEGORY_NoState;
      return 1;
  }
}

}  // namespace

// -- The scheme list ------------------------------------------------------------------------------

UBOOL UGloamActionMapSchemeList::HasGroup(FName _Group) const {
  for (const FGloamActionGroup& Group : mGroups) {
    if (Group.mName == _Group) return TRUE;
  }
  return FALSE;
}

UBOOL UGloamActionMapSchemeList::HasAction(FName _Action) const {
  for (const FGloamActionGroup& Group : mGroups) {
    if (Group.mActions.ContainsItem(_Action)) return TRUE;
  }
  return FALSE;
}

void UGloamActionMapSchemeList::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (mbInEditChange) return;
  FEditChangeScope Guard(mbInEditChange);
  if (!_Event.Property || _Event.Property->GetFName() != FName(TEXT("mGroupNames"))) return;
  const INT MetaIndex = _Event.GetArrayIndex(FString(TEXT("mMetaGroups")));
  const INT GroupIndex = _Event.GetArrayIndex(FString(TEXT("mGroupNames")));
  // The outer index has to be tested first, because the inner array is reached through it.
  if (!mMetaGroups.IsValidIndex(MetaIndex) || !mMetaGroups[MetaIndex].mGroupNames.IsValidIndex(GroupIndex)) return;
  const FName Group = mMetaGroups[MetaIndex].mGroupNames[GroupIndex];
  if (!Group.IsNone() && !HasGroup(Group)) {
    ShowEditorMessage(FString::Printf(TEXT("Input group \"%s\" doesn't exist!"), *Group.ToString()));
  }
}

// -- A scheme -------------------------------------------------------------------------------------

UGloamActionMapSchemeList* UGloamActionMapScheme::FindSchemeList() {
  // A failed search leaves the pointer null, so the next call searches again; a hit is reused.
  if (!mSchemeList) mSchemeList = FindObject<UGloamActionMapSchemeList>(GetOutermost(), TEXT("ActionMapSchemeList"));
  return mSchemeList;
}

void UGloamActionMapScheme::RebuildKeyIndex() {
  mKeyIndex.Empty();
  for (const FGloamActionBinding& Binding : mUnGroupedActionMapList) {
    if (Binding.mBinding.IsEmpty()) continue;
    ForEachBindingOperand(Binding.mBinding, [this, &Binding](const FString& _Operand) {
      // A null manager is enough, since just the parsed mInput and mState are read and the operand
      // is not evaluated.
      const FInputKeyBinding Operand(_Operand, nullptr);
      BYTE Categories[2];
      const INT Count = GetKeyCategories(Operand.mState, Categories);
      // An operand in state Pressed goes round twice and puts the action's name under
      // KEYCATEGORY_OnPress and under KEYCATEGORY_WhileHeld.
      for (INT Index = 0; Index < Count; ++Index) {
        FGloamKeyIndexEntry* Entry = nullptr;
        for (FGloamKeyIndexEntry& Existing : mKeyIndex) {
          // A pair of input and category has at most one entry, because a new one is added only
          // after this search fails.
          if (Existing.mInput == (BYTE)Operand.mInput && Existing.mCategory == Categories[Index]) Entry = &Existing;
        }
        if (!Entry) {
          Entry = &mKeyIndex[mKeyIndex.AddZeroed()];
          Entry->mInput = (BYTE)Operand.mInput;
          Entry->mCategory = Categories[Index];
        }
        Entry->mActionNames.AddItem(Binding.mActionName);
      }
    });
  }
}

void UGloamActionMapScheme::CheckEditedBinding(const TArray<FGloamActionBinding>& _List, INT _Index) {
  // A row without a name has nothing to look up, and an index outside the list is dropped here so
  // that callers can pass on what the event gave them.
  if (!_List.IsValidIndex(_Index) || _List[_Index].mActionName.IsNone()) return;
  const FGloamActionBinding& Binding = _List[_Index];
  UGloamActionMapSchemeList* List = FindSchemeList();
  if (List && List->HasAction(Binding.mActionName)) {
    // Parsed only to report a malformed text.
    ParseBindingExpression(Binding.mBinding, nullptr, Binding.mActionName.ToString());
  } else {
    ShowEditorMessage(FString::Printf(TEXT("Input actions \"%s\" doesn't exist!"), *Binding.mActionName.ToString()));
  }
}

void UGloamActionMapScheme::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (mbInEditChange) return;
  FEditChangeScope Guard(mbInEditChange);
  // Runs before the member is looked at, so the index is also rebuilt for edits to other
  // properties and for events that name no property.
  RebuildKeyIndex();
  const UProperty* Member = _Event.MemberProperty ? _Event.MemberProperty : _Event.Property;
  if (!Member) return;
  static const FName UnGrouped(TEXT("mUnGroupedActionMapList")), Override(TEXT("mDuriroOverrideList"));
  if (Member->GetFName() == UnGrouped) {
    CheckEditedBinding(mUnGroupedActionMapList, _Event.GetArrayIndex(UnGrouped.ToString()));
  } else if (Member->GetFName() == Override) {
    CheckEditedBinding(mDuriroOverrideList, _Event.GetArrayIndex(Override.ToString()));
  }
}
