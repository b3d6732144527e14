/*
 * Turns an NPC's queued AI events into reaction plans. Update tries the overrides first and falls
 * back to the stimuli; the controller filters events and picks the reaction, ApplyReaction files
 * it in the NPC's disturbance knowledge, and the action selector receives the plan. mReactionState
 * and mPlanID remember the submitted plan until OnPlanEnded, reached through the plan listener,
 * clears them. Init has to come before Update, which without an event manager does no more than
 * record the previous state.
 */
#include "GloamAIReactionManager.h"

#include "GloamAIActionSelector.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInterface.h"
#include "Planning/GloamAIPlanner.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIReactionManager) {
  CONFIG(Engine);
  PROPERTY(mController, CPF_Transient);
  PROPERTY(mEventManager, CPF_Transient);
  PROPERTY(mActionSelector, CPF_Transient);
  PROPERTY(mBehaviorManager, CPF_Transient);
  PROPERTY(mPlanListener, CPF_Transient);
  PROPERTY(mPreviousReaction, CPF_Transient);
  PROPERTY(mReactionState, CPF_Transient);
  PROPERTY(mPlanID, CPF_Transient);
  NATIVE(Init);
  NATIVE(OnPlanEnded);
  NATIVE(OnPlanStarted);
}

namespace {

// Override kinds whose reaction the NPC's disturbance knowledge files with handling mode 3.
constexpr BYTE GOverrideKindHandledAlone[] = {73, 74};
// The stimulus kind that is planned even without a reaction target.
constexpr BYTE GStimulusKindPlannedWithoutTarget = 50;

// The smart-object interface's AI event group the overrides are announced to.
FName OverrideNoticeGroup() { return FName(TEXT("Default")); }

}  // namespace

void UGloamAIReactionManager::Init(AGloamAIController* _Controller) {
  mController = _Controller;
  mEventManager = mController ? mController->GetAIEventManager() : nullptr;
  mActionSelector = mController ? mController->mActionSelector : nullptr;
  mBehaviorManager = mController ? mController->mBehaviorManager : nullptr;
  // A repeated Init refreshes the pointers above but keeps the listener it already has, so a
  // plan's end is not reported through two of them.
  if (mPlanListener || !mActionSelector) return;
  AGloamPawn_NPC* NPC = mController->GetGloamPawn_NPC();
  mPlanListener = ConstructObject<UGloamAIActionSelectorListener>(NPC ? (UObject*)NPC : (UObject*)this);
  // Bound by name: the text has to match a function registered with NATIVE in the class block.
  mPlanListener->__OnPlanEnded__Delegate.Bind(this, FName(TEXT("OnPlanEnded")));
  mPlanListener->__OnPlanStarted__Delegate.Bind(this, FName(TEXT("OnPlanStarted")));
  mActionSelector->mListeners.AddItem(mPlanListener);
}

void UGloamAIReactionManager::Update(FLOAT /*_DeltaTime*/) {
  mPreviousReaction = mReactionState;
  if (!mEventManager) return;
  if (!ProcessOverrideReactions()) ProcessStimulusReactions();
}

// Returns TRUE when the overrides own this update, which keeps Update from looking at the stimuli.
// FALSE means there was nothing to accept, and the stimuli get their turn.
UBOOL UGloamAIReactionManager::ProcessOverrideReactions() {
  // With an empty queue an override reaction still under way holds the stimuli back. A blocked
  // state gives FALSE here, and ProcessStimulusReactions then leaves on the same state.
  if (!mEventManager->HasOverrides() || mReactionState == REACTION_Blocked) return mReactionState == REACTION_Override;
  const UBOOL bHasPlan = mActionSelector && mActionSelector->mCurrentPlan;
  // The reaction plan waits in the selector's slot: nothing new until it runs.
  if (mReactionState == REACTION_Override && !bHasPlan) return TRUE;

  mEventManager->SortOverrides();
  UGloamAIEventOverride* Event = nullptr;
  UBOOL bAccept = FALSE;
  FGloamAIReactionData Reaction;
  do {
    Event = mEventManager->PopOverride();
    bAccept = TRUE;
    UBOOL bChoose = TRUE;
    UBOOL bNotify = TRUE;
    if (Event && mController) {
      mController->FilterOverride(Event);
      if (Event->mType == 0) {
        bAccept = FALSE;
        // In a do-while this jumps to the condition below, so a discarded override leads to the
        // next one in the queue, or out of the loop with bAccept still FALSE.
        continue;
      }
    }
    // The running behaviour has a say only while a plan exists. Answer 2 skips the choice of a
    // reaction but still announces the event to the smart object; answer 1 does the reverse.
    // Neither accepts the event, so the loop goes on to the next override.
    if (bHasPlan && Event && mBehaviorManager) {
      const INT Answer = mBehaviorManager->HandleOverrideEvent(Event);
      // 2: the running behaviour consumes it; 1: it reacts on its own.
      if (Answer == 2) {
        bChoose = FALSE;
        bAccept = FALSE;
      } else if (Answer == 1) {
        bNotify = FALSE;
        bAccept = FALSE;
      }
    }
    // A fresh value on each pass keeps the reaction chosen for a rejected override from carrying
    // over to the next one.
    Reaction = FGloamAIReactionData();
    if (bChoose && Event && mController) mController->ChooseStimulusReaction(Event, Reaction);
    if (bNotify && Event) {
      if (IGloamSmartObjectInterface* Object = InterfaceCast<IGloamSmartObjectInterface>(mController ? mController->GetGloamPawn_NPC() : nullptr)) {
        Object->RequestAIEvent(Event, FALSE, nullptr, OverrideNoticeGroup());
      }
    }
  } while (!bAccept && mEventManager->HasOverrides());
  if (!bAccept) return FALSE;

  if (Event) {
    BYTE HandlingMode = 2;
    for (const BYTE Kind : GOverrideKindHandledAlone) {
      if (Event->mType == Kind) HandlingMode = 3;
    }
    UGloamAIPlan* Plan = BuildOverrideGoal(Event);
    // Filed before the plan is submitted, so the knowledge already describes this reaction when
    // the plan gets to run. It is filed even when no plan could be built.
    ApplyReaction(Reaction, HandlingMode);
    // Without a plan the state stays as it was: waiting for a plan that never comes would block
    // every later override.
    if (Plan && mActionSelector) {
      // OnPlanEnded compares against this ID to tell the reaction's plan from others in the same
      // selector.
      mPlanID = mActionSelector->SubmitReactionPlan(Plan);
      mReactionState = REACTION_Override;
    } else {
      ReleasePlan(Plan);
    }
  }
  // Accepting one override drops the remaining overrides and the stimuli of this update as well;
  // they are not kept for later.
  ClearQueues();
  return TRUE;
}

void UGloamAIReactionManager::ProcessStimulusReactions() {
  if (!mEventManager->HasStimuli() || mReactionState == REACTION_Blocked) return;
  if (mActionSelector && mActionSelector->mCurrentPlan) mActionSelector->mCurrentPlan->OnNewStimuli();

  TArray<UGloamAIEventStimulus*>& Queue = mEventManager->mStimuli;
  // The reference is to the event manager's own queue, so removals take effect there. The index
  // moves on only for a stimulus that stays, because a removal slides the next one into the same
  // place.
  for (INT i = 0; i < Queue.Num();) {
    UGloamAIEventStimulus* Stimulus = Queue(i);
    if (!Stimulus) {
      Queue.Remove(i);
      continue;
    }
    if (Stimulus->mType != 0 && mController) {
      mController->FilterKnowledge(Stimulus);
      // The mindset's states discard a stimulus by clearing its type.
      if (Stimulus->mType == 0) {
        Queue.Remove(i);
        continue;
      }
      mController->TrackKnowledge(Stimulus);
    }
    ++i;
  }

  AGloamPawn_NPC* NPC = mController ? mController->GetGloamPawn_NPC() : nullptr;
  UGloamAIEventStimulus* Event = mEventManager->GetBestStimulus(NPC ? NPC->Location : FVector(0.f, 0.f, 0.f));
  if (Event && Event->mType != 0) {
    const INT Answer = mBehaviorManager ? mBehaviorManager->HandleStimulusEvent(Event) : 0;
    // 0: the reaction is ours; 1: the running behaviour reacts, the states still hear of it.
    const UBOOL bProceed = Answer == 0;
    if (Answer == 0 || Answer == 1) {
      FGloamAIReactionData Reaction;
      if (mController) mController->ChooseKnowledgeReaction(Event, Reaction);
      // The states have been asked by now, whatever follows. A plan needs answer 0, a severity
      // above zero, and a target or kind 50: severity 2 without a target is planned for kind 50
      // but not for kind 12.
      if (bProceed && Event->mSeverity != 0 && (Reaction.mTarget || Event->mType == GStimulusKindPlannedWithoutTarget)) {
        UGloamAIPlan* Plan = BuildStimulusGoal(Event);
        ApplyReaction(Reaction, Event->mSeverity);
        if (Plan && mActionSelector) {
          mPlanID = mActionSelector->SubmitReactionPlan(Plan);
          mReactionState = REACTION_Stimulus;
        } else {
          ReleasePlan(Plan);
        }
      }
    }
  }
  ClearQueues();
}

// Writes the reaction where the NPC's other systems read it: the smart object flag first, then the
// disturbance knowledge. The handling mode is 2 or 3 for an override and the event's own severity
// for a stimulus.
void UGloamAIReactionManager::ApplyReaction(const FGloamAIReactionData& _Reaction, BYTE _HandlingMode) {
  AGloamPawn_NPC* NPC = mController ? mController->GetGloamPawn_NPC() : nullptr;
  if (!NPC) return;
  if (CheckReactionTarget(_Reaction.mTarget, _Reaction.mMode)) {
    NPC->mAIFlags |= AGloamPawn_NPC::NPCAI_ReactionInSmartObject;
  } else {
    NPC->mAIFlags &= ~AGloamPawn_NPC::NPCAI_ReactionInSmartObject;
  }
  NPC->mAIFlags2 &= ~AGloamPawn_NPC::NPCAI2_ClearedByReaction;
  UGAIK_Disturbance* Knowledge =
      NPC->mKnowledgeHolder ? NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ReactionDisturbance)) : nullptr;
  if (!Knowledge) return;
  // The cast leaves no disturbance when the target is some other kind of object. The two change
  // calls come last, so listeners see the fields already filled in.
  Knowledge->SetDisturbance(Cast<UGloamAIDisturbance>(_Reaction.mTarget));
  Knowledge->mReactionKind = _Reaction.mMode;
  Knowledge->mKind = _Reaction.mSecondByte;
  Knowledge->mLevel = _HandlingMode;
  Knowledge->mExtra = _Reaction.mPriority;
  Knowledge->MarkChanged();
  Knowledge->NotifyChanged();
}

void UGloamAIReactionManager::OnPlanStarted(INT /*_PlanID*/) {}

void UGloamAIReactionManager::OnPlanEnded(INT _PlanID, BYTE _Result) {
  if (mReactionState == REACTION_None || mPlanID == 0 || mPlanID != _PlanID) return;
  // Other results leave the reaction standing and wait for a later report. In the blocked state
  // this test is passed over, so whatever result the matching plan reports ends it.
  if (mReactionState != REACTION_Blocked && _Result != UGloamAIActionSelector::PLAN_Finished &&
      _Result != UGloamAIActionSelector::PLAN_Failed)
    return;
  mPlanID = 0;
  mReactionState = REACTION_None;
  // Stimuli gathered during the reaction are dropped, so the NPC does not react late to old ones.
  // Queued overrides stay.
  ClearStimuli();
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIReactionManager::ClearQueues() {
  if (mEventManager) mEventManager->ClearOverrides();
  ClearStimuli();
}

void UGloamAIReactionManager::ClearStimuli() {
  if (mEventManager) mEventManager->ClearStimuli();
}

UGloamAIPlan* UGloamAIReactionManager::BuildOverrideGoal(UGloamAIEventOverride* _Event) {
  return BuildOverrideReactionPlan(_Event);
}

UGloamAIPlan* UGloamAIReactionManager::BuildStimulusGoal(UGloamAIEventStimulus* _Event) {
  AGloamPawn_NPC* NPC = mController ? mController->GetGloamPawn_NPC() : nullptr;
  return BuildStimulusReactionPlan(_Event, NPC && NPC->IsFollowingWaypointScript());
}

// Asks the smart object the NPC is using whether it can play the reaction itself. The event is
// built only for the query; nothing is executed here, and an NPC that is not interacting gets
// FALSE.
UBOOL UGloamAIReactionManager::CheckReactionTarget(UObject* _Target, BYTE _Byte) {
  AGloamPawn_NPC* NPC = mController ? mController->GetGloamPawn_NPC() : nullptr;
  if (!NPC || !NPC->IsInteracting()) return FALSE;
  AGloamSmartObject* Handler = NPC->GetInteractingSmartObject();
  if (!Handler) return FALSE;
  FGloamSmartObjectAIReactionSubActionEvent Event;
  Event.InitSmartObjectAIReactionEvent(FName(NAME_React), _Target, _Byte, NPC);
  return Handler->CanExecuteSubActionEvent(Event);
}

