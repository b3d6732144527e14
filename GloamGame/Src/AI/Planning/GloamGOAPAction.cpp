/*
 * Registers the properties of the planner's action and goal classes, and turns an action template
 * into a concrete plan step. The planner's search works on the shared templates; once an action's
 * preconditions are met, it calls InstantiateForPlan, which takes an object of the same class from
 * the pool and fills in the fields that depend on the template, the blackboard or the pawn. Such
 * steps are on loan: they go back to the pool when a search branch fails or the plan is released.
 */
#include "Planning/GloamGOAPAction.h"

#include "GloamAIContainerManager.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "Planning/GloamGOAPActionPool.h"
#include "Planning/GloamGOAPState.h"
#include "UnClassBuilder.h"

// The search matches effects against an open condition, then has to resolve the chosen action's
// own preconditions in turn. Candidates are tried in order of rising cost.
IMPLEMENT_CLASS(UGloamGOAPAction) {
  PROPERTY(mPreconditions, CPF_Edit);
  PROPERTY(mEffects, CPF_Edit);
  PROPERTY(mCost, CPF_Edit);
}

IMPLEMENT_CLASS(UGGA_ChangeStance) {
  PROPERTY(mDesiredStance, CPF_Edit);
  PROPERTY(mStowDelay, CPF_Edit);
}
IMPLEMENT_CLASS(UGGA_ClearArea) {}
IMPLEMENT_CLASS(UGGA_Combat) {}
IMPLEMENT_CLASS(UGGA_DrawSword) { PROPERTY(mHipsFocusSource, CPF_Edit); }
IMPLEMENT_CLASS(UGGA_Duty) {}
IMPLEMENT_CLASS(UGGA_Hide) {}
IMPLEMENT_CLASS(UGGA_Idle) {}
IMPLEMENT_CLASS(UGGA_Interact) {
  PROPERTY(mTargetKey, CPF_Edit);
  PROPERTY(mTarget, CPF_Edit);
}
// Transient because it is looked up for each step by InstantiateForPlan.
IMPLEMENT_CLASS(UGGA_Investigate) { PROPERTY(mDisturbanceKnowledge, CPF_Transient); }
IMPLEMENT_CLASS(UGGA_Involved) {}
IMPLEMENT_CLASS(UGGA_MoveTo) {
  PROPERTY(mMoveMode, CPF_Edit);
  PROPERTY(mDestinationKey, CPF_Edit);
  PROPERTY(mDestination, CPF_Edit);
  PROPERTY(mFinalDirection, CPF_Edit);
  PROPERTY_BOOL(mHasFinalDirection, CPF_Edit);
}
IMPLEMENT_CLASS(UGGA_NoticeHeroPresence) {}
IMPLEMENT_CLASS(UGGA_Patrol) { PROPERTY(mPatrolData, CPF_Edit); }
IMPLEMENT_CLASS(UGGA_PlayAnim) {
  PROPERTY_BOOL(mUseHipsFocus, CPF_Edit);
  PROPERTY(mHipsFocusParams, CPF_Edit);
  PROPERTY(mAnimationIndex, CPF_Edit);
  PROPERTY(mAnimation, CPF_Edit);
}
// The event, its type and the flags are filled in by BuildOverrideReactionPlan, which makes this
// step directly instead of through the search.
IMPLEMENT_CLASS(UGGA_ReactToOverride) {
  PROPERTY_FORWARD(mOverrideEvent, UGloamAIEventOverride, CPF_Transient);
  PROPERTY(mImpulse, CPF_Edit);
  PROPERTY(mKnockBackLevel, CPF_Edit);
  PROPERTY(mKnockBackDirection, CPF_Edit);
  PROPERTY(mOverrideEventType, CPF_Edit);
  PROPERTY_INT(mOverrideFlags, CPF_Edit);
}
IMPLEMENT_CLASS(UGGA_ReactToStimulus) {
  PROPERTY_FORWARD(mStimulusEvent, UGloamAIEventStimulus, CPF_Transient);
  PROPERTY_INT(mReactFlags, CPF_Edit);
}
IMPLEMENT_CLASS(UGGA_SheatheSword) { PROPERTY(mStartingDelay, CPF_Edit); }

// Goals are tried from the highest priority down. All the relevance conditions must hold before
// the goal states are searched for, and the first goal that yields a plan wins.
IMPLEMENT_CLASS(UGloamGOAPGoal) {
  PROPERTY(mName, CPF_Edit);
  PROPERTY(mPriority, CPF_Edit);
  PROPERTY(mRelevanceConditions, CPF_Edit);
  PROPERTY(mGoalStates, CPF_Edit);
  PROPERTY(mGoalID, CPF_Edit);
  PROPERTY(mGroupRole, CPF_Edit);
}

// Appends to the array without clearing it, so entries already there stay. Only the concrete
// classes are listed, not the base action.
void GetGOAPActionClasses(TArray<UClass*>& _OutClasses) {
  _OutClasses.AddItem(UGGA_ChangeStance::StaticClass());
  _OutClasses.AddItem(UGGA_ClearArea::StaticClass());
  _OutClasses.AddItem(UGGA_Combat::StaticClass());
  _OutClasses.AddItem(UGGA_DrawSword::StaticClass());
  _OutClasses.AddItem(UGGA_Duty::StaticClass());
  _OutClasses.AddItem(UGGA_Hide::StaticClass());
  _OutClasses.AddItem(UGGA_Idle::StaticClass());
  _OutClasses.AddItem(UGGA_Interact::StaticClass());
  _OutClasses.AddItem(UGGA_Investigate::StaticClass());
  _OutClasses.AddItem(UGGA_Involved::StaticClass());
  _OutClasses.AddItem(UGGA_MoveTo::StaticClass());
  _OutClasses.AddItem(UGGA_NoticeHeroPresence::StaticClass());
  _OutClasses.AddItem(UGGA_Patrol::StaticClass());
  _OutClasses.AddItem(UGGA_PlayAnim::StaticClass());
  _OutClasses.AddItem(UGGA_ReactToOverride::StaticClass());
  _OutClasses.AddItem(UGGA_ReactToStimulus::StaticClass());
  _OutClasses.AddItem(UGGA_SheatheSword::StaticClass());
}

// Returns null without a template, a pool or a free object. The template itself is only read,
// since other plans use it too.
UGloamGOAPAction* InstantiateForPlan(UGloamGOAPAction* _Template, FGloamPlanningBlackboard& _Blackboard) {
  if (!_Template) return nullptr;
  UGGA_PoolManager* Pool = GetPoolManager();
  // Asking for the template's exact class is what makes the static casts below valid: a test
  // passed by the template holds for the step as well.
  UGloamGOAPAction* Step = Pool ? Pool->GetAction(_Template->GetClass()) : nullptr;
  if (!Step) return nullptr;
  // Null when the planning pawn is not an NPC; the disturbance and stance parts are then skipped.
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(_Blackboard.mPawn);

  if (UGGA_MoveTo* Template = Cast<UGGA_MoveTo>(_Template)) {
    UGGA_MoveTo* MoveTo = static_cast<UGGA_MoveTo*>(Step);
    MoveTo->mMoveMode = Template->mMoveMode;
    MoveTo->mDestinationKey = Template->mDestinationKey;
  }
  if (UGGA_Interact* Template = Cast<UGGA_Interact>(_Template)) {
    UGGA_Interact* Interact = static_cast<UGGA_Interact*>(Step);
    static const FName NAME_TargetObject(TEXT("TargetObject"));
    // The named value carries the key's name as the engine stores a name: index and number.
    if (const QWORD* Value = _Blackboard.mNamedValues.Find(NAME_TargetObject)) {
      static_assert(sizeof(FName) == sizeof(QWORD), "a name is held in a 64-bit named value");
      // The eight bytes are copied as they are, not converted from a number. The assertion stops
      // the build if a name ever changes size, as the copy would then read or write the wrong
      // amount.
      memcpy(static_cast<void*>(&Interact->mTargetKey), Value, sizeof(FName));
    }
    Interact->mInteractionParam = Template->mInteractionParam;
  }
  if (_Template->IsA(UGGA_Investigate::StaticClass()) && Pawn) {
    UGGA_Investigate* Investigate = static_cast<UGGA_Investigate*>(Step);
    // A pawn without a container manager counts as container 0, which has no key, so the knowledge
    // field is left untouched. Containers 2 and 4 each look under their own key.
    const BYTE Container = Pawn->mContainerManager ? Pawn->mContainerManager->mCurrentContainer : 0;
    const TCHAR* Key = Container == 2 ? TEXT("SuspiciousDisturbance") : Container == 4 ? TEXT("AlertDisturbance") : nullptr;
    if (Key) {
      // Once a key is chosen the field is always written: without a knowledge holder it becomes
      // null, so no disturbance from the object's earlier use remains.
      Investigate->mDisturbanceKnowledge =
          Pawn->mKnowledgeHolder ? Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(Key)) : nullptr;
    }
  }
  if (UGGA_ChangeStance* ChangeStance = Cast<UGGA_ChangeStance>(Step)) {
    // Planning runs for pawns of AI controllers; without one the pooled values stay.
    if (AGloamAIController* Controller = Pawn ? Cast<AGloamAIController>(Pawn->Controller) : nullptr) {
      // Stance and stow delay come from the controller as it stands while planning, not from the
      // template, and the stance depends on its current container.
      Controller->GetDesiredStance(ChangeStance->mDesiredStance, Controller->GetCurrentContainerID());
      ChangeStance->mStowDelay = Controller->GetStowDelay();
    }
  }
  return Step;
}
