// What the planner strings together: actions (preconditions, effects, a cost and the parameters the
// behaviour builders read) and goals (when they are worth pursuing, what they want to hold). Both
// are content; a chosen action becomes a plan step as a pooled copy of its class with a few run-time
// parameters bound into it.
#pragma once

#include "GloamAIController.h"
#include "GloamPoolableObject.h"
#include "UnName.h"
#include "UnVector.h"

class AGloamSmartObject;
class UGAIK_Disturbance;
class UGloamAIEventOverride;
class UGloamAIEventStimulus;
class UGloamGOAPState;
struct FGloamPlanningBlackboard;

class UGloamGOAPAction : public UGloamPoolableObject {
  DECLARE_ABSTRACT_CLASS(UGloamGOAPAction, UGloamPoolableObject, CLASS_Config, GloamGame)

public:
  TArray<UGloamGOAPState*> mPreconditions;
  TArray<UGloamGOAPState*> mEffects;
  FLOAT mCost = 0.f;

  // Left empty by every native class.
  virtual void ActionHook() {}
  // A plan step goes back to the action pool: drop what it must not keep alive.
  virtual void ResetForPool() {}
};

class UGGA_ChangeStance : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_ChangeStance, UGloamGOAPAction, CLASS_Config, GloamGame)

public:
  FGloamAIStance mDesiredStance;
  FLOAT mStowDelay = 0.f;
};

class UGGA_ClearArea : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_ClearArea, UGloamGOAPAction, CLASS_Config, GloamGame)
};

class UGGA_Combat : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_Combat, UGloamGOAPAction, CLASS_Config, GloamGame)
};

class UGGA_PlayAnim;

class UGGA_DrawSword : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_DrawSword, UGloamGOAPAction, CLASS_Config, GloamGame)

public:
  // Whose three hips-focus values the draw uses.
  UGGA_PlayAnim* mHipsFocusSource = nullptr;
  void ResetForPool() override { mHipsFocusSource = nullptr; }
};

class UGGA_Duty : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_Duty, UGloamGOAPAction, CLASS_Config, GloamGame)
};

class UGGA_Hide : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_Hide, UGloamGOAPAction, CLASS_Config, GloamGame)
};

class UGGA_Idle : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_Idle, UGloamGOAPAction, CLASS_Config, GloamGame)
};

class UGGA_Interact : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_Interact, UGloamGOAPAction, CLASS_Config, GloamGame)

public:
  FName mTargetKey;
  // Handed to the interact behaviour, which gives it its meaning (64 bits: no script property kind).
  NOT_REFLECTED QWORD mInteractionParam = 0;
  AGloamSmartObject* mTarget = nullptr;
  void ResetForPool() override { mTarget = nullptr; }
};

class UGGA_Investigate : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_Investigate, UGloamGOAPAction, CLASS_Config, GloamGame)

public:
  UGAIK_Disturbance* mDisturbanceKnowledge = nullptr;
  void ResetForPool() override { mDisturbanceKnowledge = nullptr; }
};

class UGGA_Involved : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_Involved, UGloamGOAPAction, CLASS_Config, GloamGame)
};

class UGGA_MoveTo : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_MoveTo, UGloamGOAPAction, CLASS_Config, GloamGame)

public:
  BYTE mMoveMode = 0;
  FName mDestinationKey;
  FVector mDestination;
  // Script's; non-zero makes the builder take mDestination (64 bits: no script property kind).
  NOT_REFLECTED QWORD mUseDestination = 0;
  FVector mFinalDirection;
  BITFIELD mHasFinalDirection : 1 = 0;
};

class UGGA_NoticeHeroPresence : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_NoticeHeroPresence, UGloamGOAPAction, CLASS_Config, GloamGame)
};

class UGGA_Patrol : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_Patrol, UGloamGOAPAction, CLASS_Config, GloamGame)

public:
  // Script's; no native code reads it.
  TArray<BYTE> mPatrolData;
};

class UGGA_PlayAnim : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_PlayAnim, UGloamGOAPAction, CLASS_Config, GloamGame)

public:
  BITFIELD mUseHipsFocus : 1 = 0;
  FVector mHipsFocusParams;
  // Into the pawn's animation table.
  BYTE mAnimationIndex = 0;
  UObject* mAnimation = nullptr;
};

class UGGA_ReactToOverride : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_ReactToOverride, UGloamGOAPAction, CLASS_Config, GloamGame)

public:
  enum : BYTE { KNOCKBACK_KeepLevel = 2, KNOCKBACK_KeepDirection = 4 };
  UGloamAIEventOverride* mOverrideEvent = nullptr;
  FVector mImpulse;
  BYTE mKnockBackLevel = KNOCKBACK_KeepLevel;
  BYTE mKnockBackDirection = KNOCKBACK_KeepDirection;
  // The override event's type (EAIEventType).
  BYTE mOverrideEventType = 0;
  // Bits 0 to 2.
  DWORD mOverrideFlags = 0;
  void ResetForPool() override { mOverrideEvent = nullptr; }
};

class UGGA_ReactToStimulus : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_ReactToStimulus, UGloamGOAPAction, CLASS_Config, GloamGame)

public:
  UGloamAIEventStimulus* mStimulusEvent = nullptr;
  // Bit 0.
  DWORD mReactFlags = 0;
  void ResetForPool() override { mStimulusEvent = nullptr; }
};

class UGGA_SheatheSword : public UGloamGOAPAction {
  DECLARE_CLASS(UGGA_SheatheSword, UGloamGOAPAction, CLASS_Config, GloamGame)

public:
  FLOAT mStartingDelay = 0.f;
};

class UGloamGOAPGoal : public UObject {
  DECLARE_CLASS(UGloamGOAPGoal, UObject, CLASS_Config, GloamGame)

public:
  // The id that marks the hand-built reaction goals (no group-role request for them).
  enum : BYTE { GOAL_React = 5 };
  FString mName;
  FLOAT mPriority = 0.f;
  TArray<UGloamGOAPState*> mRelevanceConditions;
  TArray<UGloamGOAPState*> mGoalStates;
  BYTE mGoalID = 0;
  BYTE mGroupRole = 0;
};

// The seventeen concrete action classes, in the order the block pool is given them.
void GetGOAPActionClasses(TArray<UClass*>& _OutClasses);

// The plan step made from a template: a pooled instance of the template's exact class with the
// run-time parameters bound; none when the pool has none to give.
UGloamGOAPAction* InstantiateForPlan(UGloamGOAPAction* _Template, FGloamPlanningBlackboard& _Blackboard);
