// The level-script actions on the slots of a combination lock.
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyHandle.h"
#include "GloamComboLockNotify.h"
#include "GloamNames.h"
#include "GloamPropertyForwarding.h"
#include "GloamSeqAct_SOBase.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqAct_SOComboLockSetState) {
  PROPERTY_INT(mState, CPF_Edit);
  PROPERTY_INT(mSlotIndex, CPF_Edit);
  PROPERTY_INT(mNewState);
}
IMPLEMENT_CLASS(UGloamSeqAct_SOComboLockIncState) {
  PROPERTY_INT(mIncrement, CPF_Edit);
  PROPERTY_INT(mSlotIndex, CPF_Edit);
  PROPERTY_INT(mNewState);
}
IMPLEMENT_CLASS(UGloamSeqAct_SOComboLockGetState) {
  PROPERTY_INT(mSlotIndex, CPF_Edit);
  PROPERTY_INT(mState);
}

// Adds _Delta to _Value and brings the result back into the range, by wrapping round or by
// stopping at the end. In a range of 0 to 9, a step of 3 from 8 gives 1 with wrapping and 9
// without; a step of -1 from 0 gives 9 and 0.
INT StepComboState(INT _Value, INT _Delta, INT _Min, INT _Max, UBOOL _bWrap) {
  // Worked in offsets from the minimum, so that the result stays within _Min.._Max whatever the
  // minimum; a maximum below the minimum leaves the minimum alone as the range.
  const SQWORD Span = _Max > _Min ? SQWORD(_Max) - _Min : 0;
  // The cast comes first, so the whole sum runs in 64 bits and cannot overflow for any INT
  // arguments.
  const SQWORD Offset = SQWORD(_Value) - _Min + _Delta;
  SQWORD Result;
  if (_bWrap) {
    // Span + 1 counts both ends of the range and is at least 1, so there is no division by zero.
    Result = Offset % (Span + 1);
    // The remainder takes the sign of the offset: -1 % 10 is -1, and adding 10 turns it into 9.
    if (Result < 0) Result += Span + 1;
  } else {
    Result = Offset < 0 ? 0 : (Offset > Span ? Span : Offset);
  }
  return INT(_Min + Result);
}

// Turns the index into a group name through the template's mSlotGroupList, then looks for the slot
// config data of that name on the smart object. The index has to lie within both the instance's
// mSlotCount and the template's list; otherwise the result is null.
UGSOConfigDataComboLockSlotInstance* FindComboLockSlot(INT _Index, AGloamSmartObject* _SmartObject,
                                                       UGSOConfigDataComboLockInstance* _ConfigData) {
  if (!_SmartObject || !_ConfigData || _Index < 0 || _Index >= _ConfigData->mSlotCount) return nullptr;
  const auto* Lock = Cast<UGSOConfigDataComboLock>(_ConfigData->mTemplate);
  if (!Lock || !Lock->mSlotGroupList.IsValidIndex(_Index)) return nullptr;
  const FName SlotName = Lock->mSlotGroupList(_Index);
  TArray<UGSOConfigData*> Slots;
  CollectGSOConfigData(_SmartObject, UGSOConfigDataComboLockSlot::StaticClass(), Slots, FALSE);
  // The first slot with the name ends the search, even when the cast then gives null.
  for (UGSOConfigData* Slot : Slots) {
    // Only a slot's per-placement instance carries its range.
    if (Slot && Slot->GetGroupName() == SlotName) return Cast<UGSOConfigDataComboLockSlotInstance>(Slot);
  }
  return nullptr;
}

namespace {

// A slot of one target's lock, with its state property.
struct FComboSlot {
  AGloamSmartObject* SmartObject = nullptr;
  UGSOConfigDataComboLockSlotInstance* Slot = nullptr;
  FGSOPropertyHandle State;

  // The cast checks nothing by itself. It relies on CollectComboSlots, which keeps a slot only
  // after finding a valid handle to an integer.
  INT GetState() const { return static_cast<FGSOPropertyInt*>(State.Value)->Value; }
};

// The slots at _SlotIndex of the group's lock on each usable target; targets without one (no
// lock, no such slot, no integer state) are left out.
void CollectComboSlots(const UGloamSeqAct_SOBase* _Action, INT _SlotIndex, TArray<FComboSlot>& _OutSlots) {
  TArray<TScriptInterface<IGloamSmartObjectInterface>> Targets;
  _Action->GetUsableTargets(Targets);
  for (const TScriptInterface<IGloamSmartObjectInterface>& Target : Targets) {
    auto* SmartObject = Cast<AGloamSmartObject>(Target.GetObject());
    if (!SmartObject) continue;
    // The action's group name finds the lock; the state further down is looked up under the slot's
    // own group name instead.
    auto* Lock = Cast<UGSOConfigDataComboLockInstance>(
        SmartObject->FindConfigDataType(UGSOConfigDataComboLock::StaticClass(), _Action->mGroupName));
    FComboSlot Found;
    Found.SmartObject = SmartObject;
    Found.Slot = FindComboLockSlot(_SlotIndex, SmartObject, Lock);
    if (!Found.Slot || !SmartObject->FindProperty(Found.State, FName(NAME_mComboSlotState), Found.Slot->GetGroupName())) continue;
    if (!Found.State.IsValid() || Found.State.GetValue()->GetType() != GSOPROP_Int) continue;
    _OutSlots.AddItem(Found);
  }
}

// Moves the slot to the state _Delta away and reports the move when one was asked for.
INT MoveComboSlot(const UGloamSeqAct_SOBase* _Action, FComboSlot& _Slot, INT _SlotIndex, INT _Delta) {
  auto* State = static_cast<FGSOPropertyInt*>(_Slot.State.Value);
  const INT New = StepComboState(State->Value, _Delta, _Slot.Slot->mSlotMin, _Slot.Slot->mSlotMax, _Slot.Slot->mSlotWrap);
  // An unchanged state keeps its LastValue and is not forwarded to the owner.
  if (State->Value != New) {
    State->LastValue = State->Value;
    State->Value = New;
    ForwardToOwnerComponent(_Slot.State, State);
  }
  // Depends on the step asked for, not on the outcome: a slot stopped at its maximum and told to
  // go up by 1 still reports _Delta 1 with the same state. A step of 0 reports nothing, though it
  // may have brought an out-of-range state back into range above.
  if (_Delta != 0) {
    const UGSOInteractionSlot* Slot = _Slot.SmartObject->GetInteractionSlot();
    NotifyComboLockSlotChanged(_SlotIndex, New, _Delta, 0, Slot ? Slot->GetCurrentInteractant() : nullptr, _Slot.SmartObject,
                               _Action->mGroupName);
  }
  return New;
}

}  // namespace

UGloamSeqAct_SOComboLockSetState::UGloamSeqAct_SOComboLockSetState() {
  // Each link names the property it is tied to, so these names have to match the PROPERTY_INT
  // entries of the class.
  AddVariableLink(TEXT("State"), USeqVar_Int::StaticClass(), FName(TEXT("mState")));
  AddVariableLink(TEXT("Slot Index"), USeqVar_Int::StaticClass(), FName(TEXT("mSlotIndex")));
  AddVariableLink(TEXT("New State"), USeqVar_Int::StaticClass(), FName(TEXT("mNewState")), TRUE);
}

UBOOL UGloamSeqAct_SOComboLockSetState::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  TArray<FComboSlot> Slots;
  CollectComboSlots(this, mSlotIndex, Slots);
  // The wanted state becomes a step for each slot, so going from 7 to 2 is a step of -5. The range
  // still applies: asking for 12 on a slot of 0 to 9 gives 2 with wrapping and 9 without. With
  // several targets, mNewState keeps the result of the last.
  for (FComboSlot& Slot : Slots) mNewState = MoveComboSlot(this, Slot, mSlotIndex, mState - Slot.GetState());
  return TRUE;
}

UGloamSeqAct_SOComboLockIncState::UGloamSeqAct_SOComboLockIncState() {
  AddVariableLink(TEXT("Increment"), USeqVar_Int::StaticClass(), FName(TEXT("mIncrement")));
  AddVariableLink(TEXT("Slot Index"), USeqVar_Int::StaticClass(), FName(TEXT("mSlotIndex")));
  AddVariableLink(TEXT("New State"), USeqVar_Int::StaticClass(), FName(TEXT("mNewState")), TRUE);
}

UBOOL UGloamSeqAct_SOComboLockIncState::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  TArray<FComboSlot> Slots;
  CollectComboSlots(this, mSlotIndex, Slots);
  // Every slot moves by the same step from its own state. When no slot is found, mNewState keeps
  // its earlier value.
  for (FComboSlot& Slot : Slots) mNewState = MoveComboSlot(this, Slot, mSlotIndex, mIncrement);
  return TRUE;
}

UGloamSeqAct_SOComboLockGetState::UGloamSeqAct_SOComboLockGetState() {
  AddVariableLink(TEXT("Slot Index"), USeqVar_Int::StaticClass(), FName(TEXT("mSlotIndex")));
  AddVariableLink(TEXT("State"), USeqVar_Int::StaticClass(), FName(TEXT("mState")), TRUE);
}

UBOOL UGloamSeqAct_SOComboLockGetState::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  TArray<FComboSlot> Slots;
  CollectComboSlots(this, mSlotIndex, Slots);
  // With several targets the last slot's state remains; with none, mState is left as it was.
  for (const FComboSlot& Slot : Slots) mState = Slot.GetState();
  return TRUE;
}
