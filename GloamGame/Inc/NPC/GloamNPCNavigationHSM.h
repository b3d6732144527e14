// The NPC animation component's "Navigation HSM": the context its states share, the events the
// component posts to it, and its root state, which offers each event to its five handlers.
#pragma once

#include "GameStateMachineBase.h"
#include "GloamHitReactionSystemInterface.h"
#include "UnAnimSequence.h"
#include "UnMath.h"

class AGloamPawn_Hero;
class UGloamNPCAnimComponent;
class UObject;
class USkeletalMeshComponent;

// The movement state the machine's states keep; behaviours and the planner query it.
enum ENPCMovementState : INT {
  NPCMOVE_Direction = 0,
  NPCMOVE_Idle = 1,
  NPCMOVE_Move = 2,
  NPCMOVE_PlantTurn = 3,
  NPCMOVE_TurnOnSpot = 4,
  NPCMOVE_State5 = 5,
  NPCMOVE_MoveStart = 6,
  NPCMOVE_MoveStop = 7,
  NPCMOVE_Adjust = 8,
  NPCMOVE_State9 = 9,
};

// The navigation animations the states ask the component for (its mNavAnimState).
enum ENPCNavAnim : BYTE {
  NAVANIM_Idle = 0,
  NAVANIM_Walk = 1,
  NAVANIM_Turn = 2,
  NAVANIM_Idle2Move = 3,
  NAVANIM_Move2Idle = 4,
  NAVANIM_Adjust = 5,
  NAVANIM_MoveVariety = 6,
  NAVANIM_StrafeTransition = 7,
  NAVANIM_Stairs = 8,
  NAVANIM_FillIn = 9,
};

// The corner the walk turns through: where it turns, the turn radius, the arc length and the
// scaled corner points of the approach.
struct FGloamNavCornerData {
  FVector Location = FVector(0.f, 0.f, 0.f);
  FLOAT Radius = 0.f;
  FLOAT ArcLength = 0.f;
  FVector Points[2] = {FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f)};
};

struct FGloamNavAnimContext {
  UGloamNPCAnimComponent* mComponent = nullptr;
  // Ground queries: none without a navigation world.
  class UObject* mNavWorld = nullptr;
  // The next step's foot: 2 left, 3 right when planning, 4 both (standing).
  INT mFoot = 4;
  INT mStepCount = 0;
  UBOOL mbLeftFirst = FALSE;
  FVector mStartLocation = FVector(0.f, 0.f, 0.f);
  FVector mGoal = FVector(0.f, 0.f, 0.f);
  FVector mAdjustedGoal = FVector(0.f, 0.f, 0.f);
  FLOAT mStopStride = 0.f;
  FLOAT mStrideLeft = 0.f;
  FLOAT mStrideRight = 0.f;
  FLOAT mStrideScale = 1.f;
  // 0 none, 1 following a corner.
  INT mPathMode = 0;
  UBOOL mbPlanLocked = FALSE;
  UBOOL mbHoldPlan = FALSE;
  FGloamNavCornerData mCornerData;
  // Where the walk last sampled the ground's slope under him; none until it walks.
  FVector mSlopeSample = FVector(0.f, 0.f, 0.f);
  UBOOL mbSlopeSampled = FALSE;
  UBOOL mbBlendFlags[2] = {TRUE, TRUE};
  // Where the NPC stood as the root took it, and where his stop began.
  FVector mRootLocation = FVector(0.f, 0.f, 0.f);
  FVector mStopLocation = FVector(0.f, 0.f, 0.f);
  FLOAT mStopStartTime = 0.f;
  INT mMovementState = NPCMOVE_Direction;
  // The current and the previous state's ids.
  INT mStateIdA = 0;
  INT mStateIdB = 0;
  INT mHasTarget = 0;
  // Locomotion flags A, B, C (set by the component's locomotion metrics).
  UBOOL mbLocomotionA = FALSE;
  UBOOL mbLocomotionB = FALSE;
  UBOOL mbLocomotionC = FALSE;
  BYTE mByte = 0;
  INT mWord = 0;
  BYTE mStartByte = 4;
  FLOAT mScale = 0.f;
  FVector mVectors[2];
  // The start direction states 6 and 7 aim along (engine rotation units, times 4).
  INT mStartDirection[3] = {0, 0, 0};
  // The hero whose data the states read; none without a hero.
  AGloamPawn_Hero* mHero = nullptr;

  // What the root state's handlers last took in.
  UObject* mNotifySource = nullptr;
  FAnimNotifyEventRecord mNotifyRecord;
  FLOAT mNotifyValue = 0.f;
  INT mNotifyIntValue = 0;
  FGloamHitDescription mImpactHit;
  INT mImpactInfo = 0;
  FRotator mRootMotionRotation;
  FLOAT mRootMotionDeltaTime = 0.f;
  INT mPathUnchangedCount = 0;
  // Events each handler accepted.
  INT mHandledCounts[5] = {0, 0, 0, 0, 0};
};

// Clears the movement data, sets the state ids, scale 1.0 and the default vectors, and links the
// hero when there is one.
void InitNavigationContext(FGloamNavAnimContext& _Context);

// -- Events -------------------------------------------------------------------------------------

// An animation notify other than the two value notifies.
class FGloamNPCGenericNotifyEvent : public TGameStateEvent<FGloamNPCGenericNotifyEvent> {
public:
  UObject* mSource = nullptr;
  FAnimNotifyEventRecord mRecord;
};

// A notify with one value, a float or an int32.
class FGloamNPCNotifyEvent : public TGameStateEvent<FGloamNPCNotifyEvent> {
public:
  UBOOL mbInteger = FALSE;
  FLOAT mValue = 0.f;
  INT mIntValue = 0;
};

class FGloamNPCImpactEvent : public TGameStateEvent<FGloamNPCImpactEvent> {
public:
  FGloamHitDescription mHit;
  INT mInfo = 0;
};

// The NPC's root motion of one animation update; handlers may change the translation (when the
// poster hands one).
class FGloamNPCRootMotionEvent : public TGameStateEvent<FGloamNPCRootMotionEvent> {
public:
  USkeletalMeshComponent* mMesh = nullptr;
  FRotator mRotation;
  FVector* mTranslation = nullptr;
  FLOAT mDeltaTime = 0.f;
};

class FGloamNPCPathUnchangedEvent : public TGameStateEvent<FGloamNPCPathUnchangedEvent> {};

// -- Root state ---------------------------------------------------------------------------------

// Built with the context's address as its context word.
class FGloamNPCNavigationRootState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGloamNPCNavigationRootState(FGameStateMachine& _Machine, QWORD _Context);

  UBOOL IsDone() const override { return FALSE; }
  // Opens the navigation states (from the root state) above itself.
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  // Generic notify, notify, impact, root-motion, path-unchanged, in that order; the first that
  // accepts ends the dispatch.
  INT HandleEvent(const FGameStateEvent& _Event) override;

  FGloamNavAnimContext* GetContext() const { return mContext; }
  UBOOL mbHandled = FALSE;

protected:
  // Each accepts its own event type: sets mbHandled and returns true.
  virtual UBOOL OnGenericNotify(const FGameStateEvent& _Event);
  virtual UBOOL OnNotify(const FGameStateEvent& _Event);
  virtual UBOOL OnImpact(const FGameStateEvent& _Event);
  virtual UBOOL OnRootMotion(const FGameStateEvent& _Event);
  virtual UBOOL OnPathUnchanged(const FGameStateEvent& _Event);

  FGloamNavAnimContext* mContext = nullptr;
};

// -- Navigation states --------------------------------------------------------------------------

// The turn ratio written for a turn on the spot of the signed angle (radians): a third per eighth
// of a turn up to 45 degrees, then up to 1 at a half turn.
FLOAT GetTurnOnSpotRatio(FLOAT _Angle);
// Plans whole strides from _From to the goal (the context's strides and stop stride): StepCount,
// AdjustedGoal and StrideScale. _EndFoot 1 or 2 asks the last step to be on that foot; 0 any.
void PlanNavStrides(FGloamNavAnimContext& _Context, const FVector& _From, const FVector& _Goal, UBOOL _bMustStop,
                    UBOOL _bPassThrough, INT _EndFoot);
// The stride scale of a stop that must end _Distance away: 1 without a stop stride.
FLOAT GetNavStopScale(FLOAT _Distance, FLOAT _StopStride);
// The scale that fits a whole number of stride pairs (or one stride less or more) into the arc.
FLOAT GetNavCornerScale(FLOAT _ArcLength, FLOAT _StrideLeft, FLOAT _StrideRight);

// What every navigation state shares: its context, its animation-ended flag and the fallback.
class FGloamNavState : public FGameState {
public:
  FGloamNavState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), mContext(reinterpret_cast<FGloamNavAnimContext*>(_Context)) {}
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  // The navigation animation it plays (none: -1) and the movement state it sets on entry (-1 none).
  virtual INT GetNavAnim() const { return -1; }
  virtual INT GetEntryMovementState() const { return -1; }
  // Its next state's factory, or none to stay.
  virtual FGameStateFactory NextState() { return nullptr; }
  // The animation end of what it plays sets its ended flag.
  virtual void OnAnimNotify(FName _Notify);
  void OnAnimEnded() { mbAnimEnded = TRUE; }
  virtual void OnStanceChanged() {}
  // The root motion of this frame's pose, across: the walk and the stop scale it by the stride scale.
  void FilterRootMotion(FVector& _Translation) const;
  // "SHOWHSM Navigation HSM": the state, the animation it asks for and the movement state.
  void AppendDebugLines(TArray<FString>& _Lines) const override;
  virtual const TCHAR* GetStateName() const { return TEXT("FGloamNavState"); }

  FGloamNavAnimContext* GetContext() const { return mContext; }
  class AGloamPawn_NPC* GetNPC() const;
  UGloamNPCAnimComponent* GetComponent() const { return mContext ? mContext->mComponent : nullptr; }
  UBOOL mbAnimEnded = FALSE;
  INT mFrames = 0;

protected:
  // A custom action plays: its state; the goal reached with the path done: stay; else the root.
  FGameStateFactory Fallback() const;
  UBOOL HasMoveOrder() const;
  UBOOL GetGoal(FVector& _Out) const;
  // Farther than 9 units across or two half heights up or down.
  UBOOL IsGoalFar() const;
  UBOOL IsCustomActionPlaying() const;
  UBOOL IsMoveOrderSuspended() const;
  // The signed angle from his facing to the goal (radians); 0 without a goal.
  FLOAT GetGoalAngle() const;
  // The same to where his path leads first (its next corner, else the goal).
  FLOAT GetHeadingAngle() const;
  // The hand-over tests the standing states share.
  // A step straight onto a goal more than 0.1 and at most 50 units away, when allowed (bit 18 clear).
  UBOOL CanStepTo() const;
  // A goal within one stride: a start's first stride would overshoot it, so he shuffles there.
  UBOOL CanAdjust() const;
  // He stands and faces the way his path leads within the turn threshold.
  UBOOL CanStart() const;
  // The way his path leads lies beyond the turn threshold.
  UBOOL ShouldTurnOnSpot() const;
  // Something still carries him at half his walking pace or more: he walks on without a start.
  UBOOL IsWalkingOn() const;
  // The tests of the walking states: stop, custom action, pause, root, stairs, strafe, fill-in,
  // planted turn, corner; none to walk on.
  FGameStateFactory WalkTransition(UBOOL _bInCorner);
  // Climbing or descending: over his last stretch of walk he rose or fell steeply; writes the
  // component's stairs state and its going-up bit, which hold between samples.
  UBOOL UpdateStairs();
  // The corner his path turns at next and the node after it (world units); false on the last leg
  // or without a path.
  UBOOL FindPathCorner(FVector& _Corner, FVector& _After) const;
  // Where the walk heads: the path's next corner, else the goal.
  UBOOL GetSteerTarget(FVector& _Out) const;
  FGloamNavAnimContext* mContext;
};

#define GLOAM_NAV_STATE(Name)                                                                      \
  class Name : public FGloamNavState {                                                            \
    DECLARE_GAME_STATE_TYPE_ID()                                                                  \
  public:                                                                                         \
    Name(FGameStateMachine& _Machine, QWORD _Context) : FGloamNavState(_Machine, _Context) {}     \
    FGameStateFactory NextState() override;                                                       \
    void OnEnter() override;                                                                      \
    INT GetNavAnim() const override;                                                              \
    INT GetEntryMovementState() const override;                                                   \
    void Update(FLOAT _DeltaTime) override;                                                       \
    const TCHAR* GetStateName() const override { return TEXT(#Name); }                            \
  };

// The state the machine's root opens first and every state falls back to: it stops the NPC and
// waits for the animation tree to be ready.
GLOAM_NAV_STATE(FGloamNavRoot)
GLOAM_NAV_STATE(FGloamNavIdle)
GLOAM_NAV_STATE(FGloamNavHold)
GLOAM_NAV_STATE(FGloamNavTurnOnSpot)
GLOAM_NAV_STATE(FGloamNavStart)
GLOAM_NAV_STATE(FGloamNavStop)
GLOAM_NAV_STATE(FGloamNavCustomAction)
GLOAM_NAV_STATE(FGloamNavMove)
GLOAM_NAV_STATE(FGloamNavPlantTurn)
GLOAM_NAV_STATE(FGloamNavIdleAgain)
GLOAM_NAV_STATE(FGloamNavStairs)
GLOAM_NAV_STATE(FGloamNavAdjust)
GLOAM_NAV_STATE(FGloamNavFillIn)
GLOAM_NAV_STATE(FGloamNavMoveCorner)
GLOAM_NAV_STATE(FGloamNavStepTo)
GLOAM_NAV_STATE(FGloamNavStrafe)
#undef GLOAM_NAV_STATE

// The factory of a navigation state, built on the context of the state handing over.
template <class T> FGameStateTransition NavHandOver(const FGloamNavAnimContext* _Context) {
  return FGameStateTransition::Replace(&ConstructGameState<T>, reinterpret_cast<QWORD>(_Context));
}
