/*
 * Carries out the plans given to an NPC, one step at a time. A submitted plan waits in a pending
 * slot until Update takes it up through StartNextStep, where the builder filed for the step's
 * action class makes a behaviour; OnBehaviorEnded then decides between the next step, a waiting
 * plan and idling. mState ties these calls together: StepDue lets Update start something, while
 * Running and Interrupted wait for the behaviour's end. Init has to come first, since it registers
 * for those ends and files the configured builders.
 */
#include "GloamAIActionSelector.h"

#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "NPC/GloamPoolableObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIActionSelectorListener) {
  CONFIG(Engine);
  DELEGATE(OnPlanEnded);
  DELEGATE(OnPlanStarted);
}

IMPLEMENT_STRUCT(FGloamAIBuilderClassPair, GloamGame) {
  PROPERTY(mActionClass);
  PROPERTY(mBuilderClass);
}

IMPLEMENT_CLASS(UGloamAIActionSelector) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamAIBehaviorListener);
  PROPERTY(mController, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mPreviousState, CPF_Transient);
  PROPERTY_BOOL(mIsRunningReactionPlan, CPF_Transient);
  PROPERTY(mPendingPlan, CPF_Transient);
  PROPERTY(mPendingReactionPlan, CPF_Transient);
  PROPERTY(mCurrentPlan, CPF_Transient);
  PROPERTY(mCurrentStep, CPF_Transient);
  PROPERTY(mCurrentBehavior, CPF_Transient);
  PROPERTY(mListeners, CPF_Transient);
  PROPERTY(mBuilderClasses, CPF_Config);
}

namespace {

// A plan step goes back to the action pool.
void ReturnStep(UGloamGOAPAction*& _Step) {
  if (!_Step) return;
  if (UGGA_PoolManager* Pool = GetPoolManager()) Pool->ReleaseAction(_Step);
  _Step->ResetForPool();
  _Step = nullptr;
}

// Whether the NPC's definition brings its own builder for the action class (the controller's
// configuration files it, before and independently of the selector's initialisation).
bool DefinitionBuildsFor(const AGloamPawn_NPC* _NPC, const UClass* _ActionClass) {
  const UGloamNPCDefinition* Definition = _NPC ? _NPC->mNPCDefinition : nullptr;
  if (!Definition) return false;
  for (const FGloamAIBuilderClassPair& Pair : Definition->mBehaviorBuilders) {
    if (Pair.mActionClass == _ActionClass && Pair.mBuilderClass &&
        Pair.mBuilderClass->IsChildOf(UGloamAIBehaviorBuilder::StaticClass())) {
      return true;
    }
  }
  return false;
}

}  // namespace

void UGloamAIActionSelector::Init(AGloamAIController* _Controller) {
  mController = _Controller;
  if (mController && mController->mBehaviorManager) {
    // The selector learns of a behaviour's end through this registration, and OnBehaviorEnded is
    // what moves an Interrupted state on.
    mController->mBehaviorManager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  }
  AGloamPawn_NPC* NPC = mController ? mController->GetGloamPawn_NPC() : nullptr;
  UObject* Outer = NPC;
  for (INT i = 0; i < mBuilderClasses.Num(); ++i) {
    const FGloamAIBuilderClassPair& Pair = mBuilderClasses(i);
    if (!Pair.mActionClass || !Pair.mBuilderClass) continue;
    // Each Init files fresh builders, except where the NPC's definition has its own: that one
    // comes on top of the selector's defaults, whichever was filed first.
    if (DefinitionBuildsFor(NPC, Pair.mActionClass) && mBuilders.Find(Pair.mActionClass)) continue;
    UGloamAIBehaviorBuilder* Builder =
        ConstructObject<UGloamAIBehaviorBuilder>(Pair.mBuilderClass, Outer ? Outer : INVALID_OBJECT);
    if (!Builder) continue;
    Builder->SetController(mController);
    mBuilders.Set(Pair.mActionClass, Builder);
  }
  mState = STATE_Idle;
}

// Drops the pending and current plans without telling the listeners, and sets both states to Idle
// so that the next Update sees no change to report. Clearing mCurrentBehavior makes
// OnBehaviorEnded ignore a late end of the abandoned behaviour.
void UGloamAIActionSelector::Reset() {
  mIsRunningReactionPlan = 0;
  mState = STATE_Idle;
  mPreviousState = STATE_Idle;
  ReleasePlan(mPendingPlan);
  ReleasePlan(mPendingReactionPlan);
  ReleasePlan(mCurrentPlan);
  ReturnStep(mCurrentStep);
  // The behaviour itself is left to the behaviour manager.
  mCurrentBehavior = nullptr;
}

// Without a game info or an AI manager the ID is -1, the value the submit methods also return for
// a null plan.
INT UGloamAIActionSelector::AssignPlanID(UGloamAIPlan* _Plan) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  _Plan->mPlanID = (Game && Game->AIManager) ? Game->AIManager->NextUniqueID() : -1;
  return _Plan->mPlanID;
}

// Files a plan that StartNextStep takes ahead of a normal one. If a live behaviour had to be
// interrupted, the plan waits for OnBehaviorEnded; otherwise the step is due at once.
INT UGloamAIActionSelector::SubmitReactionPlan(UGloamAIPlan* _Plan) {
  if (!_Plan) return -1;
  ReleasePlan(mPendingReactionPlan);
  mPendingReactionPlan = _Plan;
  AssignPlanID(_Plan);
  OnReactionPlanSubmittedHook(_Plan);
  Interrupt(GetPlanKind(_Plan));
  if (mState != STATE_Interrupted) {
    mState = STATE_StepDue;
    RequestExtraUpdatePass();
  }
  return _Plan->mPlanID;
}

INT UGloamAIActionSelector::SubmitPlan(UGloamAIPlan* _Plan) {
  if (!_Plan) return -1;
  // A plan still waiting is dropped, not leaked: its listeners hear it ended.
  if (mPendingPlan && mPendingPlan != _Plan) {
    const INT DroppedID = mPendingPlan->mPlanID;
    ReleasePlan(mPendingPlan);
    NotifyPlanEnded(DroppedID, PLAN_Failed);
  }
  mPendingPlan = _Plan;
  AssignPlanID(_Plan);
  OnPlanSubmittedHook(_Plan);
  // A normal plan never interrupts a reaction plan: it waits for its end.
  if (!mIsRunningReactionPlan) Interrupt(GetPlanKind(_Plan));
  if (mState != STATE_Interrupted) {
    mState = STATE_StepDue;
    RequestExtraUpdatePass();
  }
  return _Plan->mPlanID;
}

// Completes the running behaviour and marks the state, so that the next plan starts from
// OnBehaviorEnded. A second call while Interrupted does nothing, and a behaviour already ended or
// succeeded is left alone.
void UGloamAIActionSelector::Interrupt(BYTE _Result) {
  if (mState == STATE_Interrupted || !IsBusy()) return;
  if (!mCurrentBehavior || mCurrentBehavior->IsEnded() || mCurrentBehavior->IsSucceeded()) return;
  if (mController && mController->GetGloamPawn_NPC()) mCurrentBehavior->Complete(_Result);
  mState = STATE_Interrupted;
  RequestExtraUpdatePass();
}

// mPreviousState is stored before StartNextStep runs, so a state change made there is reported by
// the following Update.
void UGloamAIActionSelector::Update(FLOAT /*_DeltaTime*/) {
  if (mState != mPreviousState) OnStateChangedHook();
  mPreviousState = mState;
  if (mState == STATE_Idle) {
    mIsRunningReactionPlan = 0;
  } else if (mState == STATE_StepDue) {
    StartNextStep();
  }
}

// Takes a waiting plan, or goes on with the current one, and starts the behaviour for its first
// remaining step. With no controller, behaviour manager or pawn it returns with the state
// untouched, so the step stays due for a later Update.
void UGloamAIActionSelector::StartNextStep() {
  if (!mController || !mController->mBehaviorManager) return;
  AGloamPawn_NPC* Pawn = mController->GetGloamPawn_NPC();
  if (!Pawn) return;

  UGloamAIPlan* Taken = nullptr;
  UBOOL bFromReaction = FALSE;
  if (mPendingReactionPlan) {
    Taken = mPendingReactionPlan;
    mPendingReactionPlan = nullptr;
    bFromReaction = TRUE;
  } else if (mPendingPlan) {
    Taken = mPendingPlan;
    mPendingPlan = nullptr;
  }
  const UBOOL bNewPlan = Taken != nullptr;
  if (Taken) {
    if (mCurrentPlan) EndCurrentPlan(PLAN_Failed);
    mCurrentPlan = Taken;
    mIsRunningReactionPlan = bFromReaction ? 1 : 0;
  }
  if (!mCurrentPlan) return;

  UGloamAIBehavior* Behavior = nullptr;
  if (mCurrentPlan->mSteps.Num() > 0) {
    ReturnStep(mCurrentStep);
    // The step leaves the plan and is held by mCurrentStep until the next step or Reset returns it
    // to the pool. The plan's step count is therefore what is still to do, which OnBehaviorEnded
    // relies on.
    mCurrentStep = mCurrentPlan->mSteps(0);
    mCurrentPlan->mSteps.Remove(0);
    if (mCurrentStep) {
      // The lookup uses the step's exact class: a builder filed for a parent class is not found,
      // and the plan then fails below.
      UGloamAIBehaviorBuilder** Builder = mBuilders.Find(mCurrentStep->GetClass());
      if (Builder && *Builder) Behavior = (*Builder)->Build(mCurrentStep);
    }
    // Goal, role request and start notice belong to the whole plan, so they go out with its first
    // step only. A plan without a goal counts as goal 0 and role 0.
    if (bNewPlan) {
      UGloamGOAPGoal* Goal = mCurrentPlan->mGoal;
      const BYTE GoalID = Goal ? Goal->mGoalID : 0;
      const BYTE ContainerID = Pawn->GetContainerId();
      Pawn->SetCurrentGoal(GoalID, ContainerID);
      if (GoalID != UGloamGOAPGoal::GOAL_React) {
        const BYTE Role = Goal ? Goal->mGroupRole : 0;
        switch (ContainerID) {
          case 2:
            if (Pawn->GetGroupRoleRequest(2) == 0) Pawn->SetGroupRoleRequest(Role, AGloamPawn_NPC::GROUPROLE_SourceA);
            break;
          case 4: Pawn->SetGroupRoleRequest(Role, AGloamPawn_NPC::GROUPROLE_SourceB); break;
          case 5: Pawn->SetGroupRoleRequest(Role, AGloamPawn_NPC::GROUPROLE_SourceC); break;
          default: Pawn->SetGroupRoleRequest(Role, 0); break;
        }
      }
      NotifyPlanStarted(mCurrentPlan->mPlanID);
    }
    // A listener may have reset or replaced the plan while it was told.
    if (Behavior && mState == STATE_StepDue && mCurrentPlan) {
      Pawn->mNPCFlags2 &= ~AGloamPawn_NPC::NPCFLAGS2_WakeUp;
      mController->mBehaviorManager->StartBehavior(Behavior);
      mCurrentBehavior = Behavior;
      mState = STATE_Running;
      return;
    }
  }
  if (mCurrentPlan) EndCurrentPlan(PLAN_Failed);
  mState = STATE_Idle;
  RequestExtraUpdatePass();
}

// Chooses what follows the current behaviour; the end of another one, such as a behaviour already
// replaced, is ignored. A finished step with nothing waiting leads to the next step: with two
// steps left the state becomes StepDue and the plan keeps both. After the last step the plan ends
// as finished. A waiting plan or another end code ends it as failed.
void UGloamAIActionSelector::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  if (!_Behavior || _Behavior != mCurrentBehavior) return;
  const BYTE OldState = mState;
  const UBOOL bWaiting = mPendingPlan || mPendingReactionPlan;
  // The listeners of the plan's end still read the behaviour that ended it.
  BYTE NewState;
  if (_EndCode == GLOAMAIBEHAVIOREND_Finished) {
    if (bWaiting) {
      // Set before the plan ends, because a listener may submit a plan during the notice and the
      // submit methods make a step due only when the state is not Interrupted.
      mState = STATE_StepDue;
      EndCurrentPlan(PLAN_Failed);
      NewState = STATE_StepDue;
    } else if (mCurrentPlan && mCurrentPlan->mSteps.Num() > 0) {
      NewState = STATE_StepDue;
    } else {
      mState = STATE_Idle;
      EndCurrentPlan(PLAN_Finished);
      NewState = STATE_Idle;
    }
  } else {
    mState = bWaiting ? STATE_StepDue : STATE_Idle;
    EndCurrentPlan(PLAN_Failed);
    NewState = bWaiting ? STATE_StepDue : STATE_Idle;
  }
  if (mCurrentBehavior == _Behavior) mCurrentBehavior = nullptr;
  // A listener may have submitted a plan meanwhile: a due step stays due.
  if (!(NewState == STATE_Idle && mState == STATE_StepDue)) mState = NewState;
  if (mState != OldState) RequestExtraUpdatePass();
}

void UGloamAIActionSelector::EndCurrentPlan(BYTE _Result) {
  if (!mCurrentPlan) return;
  // Copied first, as the plan is already released when the listeners are told.
  const INT PlanID = mCurrentPlan->mPlanID;
  ReleasePlan(mCurrentPlan);
  NotifyPlanEnded(PlanID, _Result);
}

void UGloamAIActionSelector::NotifyPlanStarted(INT _PlanID) {
  // Num is read again on each pass, so a listener appended during a notice is told as well.
  for (INT i = 0; i < mListeners.Num(); ++i) {
    if (UGloamAIActionSelectorListener* Listener = mListeners(i)) Listener->delegateOnPlanStarted(_PlanID);
  }
}

void UGloamAIActionSelector::NotifyPlanEnded(INT _PlanID, BYTE _Result) {
  for (INT i = 0; i < mListeners.Num(); ++i) {
    if (UGloamAIActionSelectorListener* Listener = mListeners(i)) Listener->delegateOnPlanEnded(_PlanID, _Result);
  }
}

void UGloamAIActionSelector::RequestExtraUpdatePass() {
  if (mController) mController->RequestExtraUpdatePass();
}

// mBuilders is not among the declared properties, so its objects are shown to the reference
// collector by hand; other archives skip them, since Init makes builders anew. Each pointer is
// written back because the collector may change it.
void UGloamAIActionSelector::Serialize(FArchive& _Ar) {
  Super::Serialize(_Ar);
  if (!_Ar.IsObjectReferenceCollector()) return;
  for (auto& Pair : mBuilders) {
    UObject* Builder = Pair.Value;
    _Ar << Builder;
    Pair.Value = static_cast<UGloamAIBehaviorBuilder*>(Builder);
  }
}

void UGloamAIActionSelector::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const auto& Pair : mBuilders) {
    if (Pair.Value) _Objects.AddItem(Pair.Value);
  }
}
