/*
 * Has an NPC take part in a dialogue when its route reaches the action. Start either makes the NPC
 * the leader, by building a pooled behaviour and handing it to the run through the step, or lets a
 * dialogue-capable behaviour the NPC already runs join in. The context's mDialogLeaderMark helps
 * decide who leads and is cleared once the NPC leads or joins. Update then reports whether the
 * handed-over behaviour is still at work. A small condition class beside it reports whether a
 * bound holder object is ready.
 */
#include "Navigation/WaypointDialogAction.h"

#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Behaviors/GloamAIBehaviorDialogCapable.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "GloamWaypointDialog.h"
#include "UnClassBuilder.h"
#include "Navigation/WaypointActionExecution.h"

IMPLEMENT_CLASS(UWaypointActionConditionHolder) {}

IMPLEMENT_CLASS(UWaypointActionExternalCondition) { PROPERTY(mHolderObject, CPF_Transient); }

// Both pointers are set together: an object without the holder interface leaves both null, and
// GetValue then answers "not ready".
void UWaypointActionExternalCondition::Bind(UObject* _Holder) {
  mHolder = InterfaceCast<IWaypointActionConditionHolder>(_Holder);
  mHolderObject = mHolder ? _Holder : nullptr;
}

// The return value says that the condition could be evaluated, the out value what it came to. An
// unbound holder is therefore a plain FALSE, not a missing answer.
UBOOL UWaypointActionExternalCondition::GetValue(UBOOL& _OutValue, UActionPathExecutionContext* /*_Context*/) {
  _OutValue = (mHolderObject && mHolder && mHolder->IsReady()) ? TRUE : FALSE;
  return TRUE;
}

IMPLEMENT_CLASS(UWaypointAction_Dialog) {
  PROPERTY(mDialog, CPF_Edit);
  PROPERTY(mDialogExtra);
  PROPERTY_INT(mDialogActionFlags, CPF_Edit);
}

UObject* UWaypointAction_Dialog::GetConditionHolder() const { return (UObject*)mDialog; }

UGloamAIBehaviorCustomAnimation* UWaypointAction_Dialog::CreateCustomAnimationBehavior(AGloamPawn_NPC* _NPC) {
  return CreateAnimationBehaviour(nullptr, _NPC, FALSE, nullptr);
}

namespace {

// The dialogue behaviour the action handed to the run's NPC, while it has not succeeded.
UGloamAIBehaviorExecuteDialogAction* FindRunningDialogBehavior(UActionPathExecutionContext* _Context,
                                                              const UWaypointAction_Dialog* _Action) {
  AGloamPawn_NPC* NPC = _Context ? _Context->GetNPC() : nullptr;
  auto* Controller = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
  UGloamAIBehaviorManager* Manager = Controller ? Controller->mBehaviorManager : nullptr;
  if (!Manager) return nullptr;
  // A behaviour that was requested but not yet started sits in the pending list, so both lists
  // count as running.
  for (const TArray<UGloamAIBehavior*>* List : {&Manager->mStartedBehaviors, &Manager->mPendingBehaviors}) {
    for (UGloamAIBehavior* Behavior : *List) {
      auto* Dialog = Cast<UGloamAIBehaviorExecuteDialogAction>(Behavior);
      // Run and action must both match, so a behaviour working for another run or another dialogue
      // action is not taken for this one.
      if (Dialog && Dialog->mExecutionContext == _Context && Dialog->mDialogAction == _Action && !Dialog->IsEnded() &&
          !Dialog->IsSucceeded()) {
        return Dialog;
      }
    }
  }
  return nullptr;
}

// The dialogue-capable behaviour the NPC already runs for its route, from the top of its chain.
UGloamAIBehaviorDialogCapable* FindJoiningBehavior(AGloamAIController* _Controller) {
  UGloamAIBehaviorManager* Manager = _Controller ? _Controller->mBehaviorManager : nullptr;
  for (UGloamAIBehavior* Behavior = Manager ? Manager->mLeafBehavior : nullptr; Behavior;
       Behavior = Behavior->mParentBehavior) {
    auto* Capable = Cast<UGloamAIBehaviorDialogCapable>(Behavior);
    // A behaviour that executes a dialogue action itself is no candidate for joining, and neither
    // is an ended one that is still linked in the chain.
    if (Capable && !Behavior->IsA(UGloamAIBehaviorExecuteDialogAction::StaticClass()) && !Behavior->IsEnded()) {
      return Capable;
    }
  }
  return nullptr;
}

}  // namespace

// Returns FALSE only when a behaviour was handed over and has to be waited for. The other exits
// return TRUE, and those before leading or joining leave NothingToReport untouched here.
UBOOL UWaypointAction_Dialog::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  if (!_Context) return TRUE;
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (!NPC) return TRUE;
  if (!mDialog || !mDialog->ParticipantsAvailable()) return TRUE;
  auto* Controller = Cast<AGloamAIController>(NPC->Controller);
  if (!mDialog->LeaderBehaviour) {
    // Once the phase has ended, only a run whose leader mark is exactly 1 may lead; before that
    // the Designer flag decides. With both flags set and a mark of 0 the NPC does not lead and
    // falls through to joining.
    const UBOOL bLeads = (mDialog->DialogFlags & AWaypointDialog::DIALOGFLAG_PhaseEnded)
                             ? _Context->mDialogLeaderMark == 1
                             : (mDialog->DialogFlags & AWaypointDialog::DIALOGFLAG_Designer) != 0;
    if (bLeads) {
      auto* Behavior = ConstructPooledObject<UGloamAIBehaviorExecuteDialogAction>(NPC);
      if (!Behavior) return TRUE;
      Behavior->InitForDialog(Controller, this, _Context);
      _OutStep.mBehaviorRequest = Behavior;
      _OutStep.mAction = this;
      _OutStep.mFlags |= FWaypointActionStep::HandedOver;
      _OutStep.NothingToReport = 0;
      _Context->mDialogLeaderMark = 0;
      return FALSE;
    }
  } else if (_Context->mCurrentAction == this && !_Context->mDialogActions.HasKey(mDialog)) {
    // Entered only while this action is the run's current one; an entry already present for the
    // dialogue is kept.
    _Context->mDialogActions.Set(mDialog, this);
  }
  UGloamAIBehaviorDialogCapable* Joining = FindJoiningBehavior(Controller);
  if (!Joining) return TRUE;
  // Joining needs no behaviour of its own, so the action is over at once although the joined
  // behaviour carries on.
  Joining->JoinDialogue(this);
  _OutStep.NothingToReport = 0;
  _Context->mDialogLeaderMark = 0;
  return TRUE;
}

// TRUE means still running, the reverse of Start's result. A running behaviour that has not
// succeeded settles it; if there is none, or it has succeeded, the manager's lists are searched.
UBOOL UWaypointAction_Dialog::Update(UActionPathExecutionContext* _Context) {
  if (auto* Running = Cast<UGloamAIBehavior>(_Context ? _Context->mRunningBehavior : nullptr)) {
    if (!Running->IsSucceeded()) return TRUE;
  }
  // Handed over but not yet taken up by the run's behaviour: still running.
  return FindRunningDialogBehavior(_Context, this) != nullptr;
}

UBOOL UWaypointAction_Dialog::CanStart() { return Super::CanStart() && mDialog != nullptr; }

UBOOL UWaypointAction_Dialog::IsResumePoint() {
  return Super::IsResumePoint() || (mDialogActionFlags & DIALOGACTIONFLAG_ResumePoint) != 0;
}

UBOOL UWaypointAction_Dialog::RequiresMovementStop() {
  // A still dialogue, or one a leading behaviour runs, lets the NPC keep its movement.
  if (mDialog && (mDialog->DialogMode == AWaypointDialog::DIALOGMODE_Still || mDialog->LeaderBehaviour)) return FALSE;
  return Super::RequiresMovementStop();
}

INT UWaypointAction_Dialog::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitDialog(this); }

// VisitDialog takes a non-const pointer, so constness is cast away to let both overloads reach the
// same visit method.
INT UWaypointAction_Dialog::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitDialog(const_cast<UWaypointAction_Dialog*>(this));
}
