/*
 * Runs the player's use of a combination lock. Start binds the lock's properties into the player's
 * frame, each tick turns at most one latched press into a slot move or a state change, and end
 * takes back the input conduct and the prompts. Working state is kept in the frame, where
 * mLockConfig marks a start that went through; tick and end return early without it. The slot
 * states are compared with the success code only on ticks that have no press to act on.
 */
#include "GSOBActionUseComboLockPlayerNode.h"

#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataLocks.h"
#include "GSOPuzzleInput.h"
#include "GloamComboLockNotify.h"
#include "GloamNames.h"
#include "GloamSeqAct_SOBase.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "Player/3C/Gloam3CHelpers.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOBActionUseComboLockPlayerNode) {}

void RegisterSmartObjectComboLockNatives(FNativePackageContents& P) { P.Class<UGSOBActionUseComboLockPlayerNode>(); }

namespace {

// Null when the frame holds no lock, which is how tick and end recognise a start that failed or an
// action that has already ended.
UGSOConfigDataComboLockInstance* GetComboLock(const FGSOComboLockFrame& _Frame) { return Cast<UGSOConfigDataComboLockInstance>(_Frame.mLockConfig); }

// A handle of the group's property with a value behind it.
UBOOL BindComboProperty(const UGloamSmartObjectSystemComponent* _Component, FGSOPropertyHandle& _Out, FName _Property, FName _Group) {
  return _Component->FindProperty(_Out, _Property, _Group) && _Out.IsValid();
}

AActor* GetComboOwner(const UGSOBehaviorTreeInstance* _Instance) { return _Instance ? _Instance->GetOwnerActor() : nullptr; }

// Output 0 is raised once the action has started, output 1 when it ends.
void RaiseComboLockEvent(const UGSOBehaviorTreeInstance* _Instance, const FGSOComboLockFrame& _Frame, FName _Group, INT _Output) {
  ActivateSmartObjectCallbacks(GetComboOwner(_Instance), UGloamSeqEvt_SOEventReceiverComboLock::StaticClass(), _Group,
                               Cast<AActor>(_Frame.Hero), _Output);
}

// Slot and direction are written into the event object before it is activated, so that whatever it
// triggers can read them. ActivateSmartObjectCallbacks takes no such values, hence the separate
// walk over the owner's events.
void RaiseComboSlotChange(const UGSOBehaviorTreeInstance* _Instance, const FGSOComboLockFrame& _Frame, FName _Group, INT _Slot, INT _Direction) {
  AActor* Owner = GetComboOwner(_Instance);
  if (!Owner) return;
  // A handler may add or remove events.
  const TArray<UObject*> Events = Owner->GeneratedEvents;
  for (UObject* Object : Events) {
    auto* Event = Cast<UGloamSeqEvt_SOEventReceiverComboLockSlotChange>(Object);
    // Because the loop runs over a copy, an event killed by an earlier handler can still turn up
    // here and must be passed over.
    if (!Event || Event->IsPendingKill() || Event->mGroupName != _Group) continue;
    Event->mSlotIndex = _Slot;
    Event->mDirection = _Direction;
    Event->CheckActivate(Owner, Cast<AActor>(_Frame.Hero));
  }
}

void ShowComboPrompts(const UGSOConfigDataComboLockInstance& _Lock, UBOOL _bShow) {
  UGloamUIContextualActionsComponent* Actions = GetContextualActions();
  if (!Actions) return;
  for (const FName& Prompt : {_Lock.mNextSlotAction, _Lock.mStateUpAction}) {
    if (_bShow) {
      Actions->AddAction(Prompt, 0);
    } else {
      Actions->RemoveAction(Prompt, 0);
    }
  }
}

}  // namespace

// The kind is tested before the static_cast, which checks nothing itself; a frame of another kind
// gives null, just like a missing one.
FGSOComboLockFrame* UGSOBActionUseComboLockPlayerNode::FindComboLockFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  return Frame && Frame->GetKind() == GSOFRAME_ComboLock ? static_cast<FGSOComboLockFrame*>(Frame) : nullptr;
}

void UGSOBActionUseComboLockPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  FGSOComboLockFrame* Frame = FindComboLockFrame(_Stack);
  if (!Frame) return;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  auto* Lock = Component ? Cast<UGSOConfigDataComboLockInstance>(Component->FindConfigData(UGSOConfigDataComboLock::StaticClass(), Group, TRUE))
                         : nullptr;
  auto* SmartObject = Cast<AGloamSmartObject>(GetComboOwner(_Instance));
  // A slot count beyond the code or the frame's room (a lock that never passed its checks) would
  // index past them: such a lock does not start.
  const INT Slots = Lock ? Lock->mSlotCount : 0;
  // The order of the tests matters: Lock is checked before mSuccessCode is read through it. With a
  // code of 4 entries, 4 slots pass the last test and 5 fail it.
  UBOOL bBound = Lock && SmartObject && Slots >= 1 && Slots <= GSOCOMBO_MaxSlots && Slots <= Lock->mSuccessCode.Num();
  // BindComboProperty uses the component unchecked. That holds because bBound is true here only
  // with a lock, and a lock is found only through a component.
  bBound = bBound && BindComboProperty(Component, Frame->mCurrentSlot, FName(NAME_mComboCurrentSlot), Group) &&
           BindComboProperty(Component, Frame->mOverrideActive, FName(NAME_mComboOverrideActive), Group) &&
           BindComboProperty(Component, Frame->mSucceeded, FName(NAME_mSucceeded), Group);
  // A slot's state is looked up under the slot's own group name, not the lock's group. The loop
  // stops at the first slot that fails to bind.
  for (INT Index = 0; bBound && Index < Slots; ++Index) {
    UGSOConfigDataComboLockSlotInstance* Slot = FindComboLockSlot(Index, SmartObject, Lock);
    Frame->mSlotConfigs[Index] = Slot;
    bBound = Slot && BindComboProperty(Component, Frame->mSlotStates[Index], FName(NAME_mComboSlotState), Slot->GetGroupName());
  }
  // Neither the input conduct nor the prompts have begun at this point, so a failed start has
  // nothing to undo.
  if (!bBound) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // Only a start that bound everything keeps the lock: an end without it knows the start failed.
  Frame->mLockConfig = Lock;
  Frame->mSlotCount = Slots;
  GSOPuzzle::BeginInputConduct(GSOPuzzle::ActionMap(*Frame));
  ShowComboPrompts(*Lock, TRUE);
  // With 4 slots, a configured start slot of 7 becomes 3 and one of -1 becomes 0.
  GSOPuzzle::WriteInt(Frame->mCurrentSlot, Clamp(Lock->mStartSlot, 0, Slots - 1), this);
  GSOPuzzle::WriteInt(Frame->mOverrideActive, 0, this);
  GSOPuzzle::WriteInt(Frame->mSucceeded, 0, this);
  // The first tick after the start still updates the latch, but neither acts on a press nor
  // compares the code.
  Frame->mSkipInput = TRUE;
  if (GSOPuzzle::StartsSolved()) {
    for (INT Index = 0; Index < Slots; ++Index) GSOPuzzle::WriteInt(Frame->mSlotStates[Index], Lock->mSuccessCode(Index), this);
    GSOPuzzle::WriteInt(Frame->mSucceeded, 1, this);
    CompleteAction(_Instance, _Stack, TRUE);
  }
  RaiseComboLockEvent(_Instance, *Frame, Group, 0);
  // Direction 0 marks this as the initial slot; real moves report 1 or -1.
  RaiseComboSlotChange(_Instance, *Frame, Group, GSOPuzzle::ReadInt(Frame->mCurrentSlot), 0);
}

void UGSOBActionUseComboLockPlayerNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                     FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  FGSOComboLockFrame* Frame = FindComboLockFrame(_Stack);
  const UGSOConfigDataComboLockInstance* Lock = Frame ? GetComboLock(*Frame) : nullptr;
  if (!Lock) return;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const INT Slots = Frame->mSlotCount;
  const INT Current = GSOPuzzle::ReadInt(Frame->mCurrentSlot);
  // A level script may have put the current slot anywhere: only a slot of the lock is stepped.
  const UBOOL bSlotInRange = Current >= 0 && Current < Slots;
  const auto* Slot = bSlotInRange ? Cast<UGSOConfigDataComboLockSlotInstance>(Frame->mSlotConfigs[Current]) : nullptr;

  // Runs ahead of the override and skip tests, so the latch keeps following the input while
  // presses are being ignored.
  GSOPuzzle::UpdateInputLatch(Lock->mNextSlotAction, Lock->mPreviousSlotAction, Lock->mStateUpAction, Lock->mStateDownAction,
                   GSOPuzzle::ActionMap(*Frame), Frame->mLatchedAction, Frame->mLatchConsumed);

  // While the override is active, the slot and the states are left alone and mSucceeded is not
  // written.
  if (!GSOPuzzle::ReadInt(Frame->mOverrideActive) && !Frame->mSkipInput) {
    const FName Latched = Frame->mLatchConsumed ? FName() : Frame->mLatchedAction;
    // Without the IsNone tests, an action left unset in the configuration would match an empty
    // latch and count as a press. An action set for both kinds of move counts as a slot move.
    const UBOOL bSlotMove = !Latched.IsNone() && (Latched == Lock->mNextSlotAction || Latched == Lock->mPreviousSlotAction);
    const UBOOL bStateMove = !Latched.IsNone() && !bSlotMove && (Latched == Lock->mStateUpAction || Latched == Lock->mStateDownAction);
    if (bSlotMove) {
      const INT Direction = Latched == Lock->mNextSlotAction ? 1 : -1;
      const INT Next = StepComboState(Current, Direction, 0, Slots - 1, FALSE);
      if (Next != Current) {
        GSOPuzzle::WriteInt(Frame->mCurrentSlot, Next, this);
        RaiseComboSlotChange(_Instance, *Frame, Group, Next, Direction);
      }
    } else if (bStateMove && Slot) {
      const INT Direction = Latched == Lock->mStateUpAction ? 1 : -1;
      const INT State = GSOPuzzle::ReadInt(Frame->mSlotStates[Current]);
      // States run over the slot's own range and wrap only if the slot says so, whereas the slot
      // move above passes FALSE for wrapping.
      const INT Next = StepComboState(State, Direction, Slot->mSlotMin, Slot->mSlotMax, Slot->mSlotWrap);
      if (Next != State) {
        GSOPuzzle::WriteInt(Frame->mSlotStates[Current], Next, this);
        NotifyComboLockSlotChanged(Current, Next, Direction, 1, Frame->Hero, GetComboOwner(_Instance), Group);
      }
    }
    if (bSlotMove || bStateMove) {
      // A press acts once, also when the step changed nothing; the check waits for the next tick.
      Frame->mLatchConsumed = 1;
    } else {
      UBOOL bSolved = TRUE;
      // Stops at the first slot that differs: for a code of 3, 1, 4, the states 3, 2, 4 end the
      // loop after the second slot. A mismatch writes nothing, so only OnActionStart sets
      // mSucceeded back to 0.
      for (INT Index = 0; Index < Slots && bSolved; ++Index) bSolved = GSOPuzzle::ReadInt(Frame->mSlotStates[Index]) == Lock->mSuccessCode(Index);
      if (bSolved) GSOPuzzle::WriteInt(Frame->mSucceeded, 1, this);
    }
  }
  Frame->mSkipInput = FALSE;
}

void UGSOBActionUseComboLockPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOComboLockFrame* Frame = FindComboLockFrame(_Stack);
  // The copy keeps the lock, the hero and the handles readable after the parent's end has run. The
  // frame is then looked up again rather than reached through the old pointer.
  const FGSOComboLockFrame Kept = Frame ? *Frame : FGSOComboLockFrame();
  Super::OnActionEnd(_Instance, _Stack);
  UGSOConfigDataComboLockInstance* Lock = GetComboLock(Kept);
  if (!Lock) return;
  // With the lock cleared, a further end on this frame stops at the test above and does not raise
  // the event or remove the prompts twice.
  if ((Frame = FindComboLockFrame(_Stack)) != nullptr) Frame->mLockConfig = nullptr;
  RaiseComboLockEvent(_Instance, Kept, GetActionGroup(_Instance, _Stack, nullptr), 1);
  GSOPuzzle::EndInputConduct(GSOPuzzle::ActionMap(Kept));
  ShowComboPrompts(*Lock, FALSE);
}
