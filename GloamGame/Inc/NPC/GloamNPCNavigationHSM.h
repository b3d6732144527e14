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
  NPCMOVE_MoveAlt = 3,
  NPCMOVE_State4 = 4,
  NPCMOVE_State5 = 5,
  NPCMOVE_MoveStart = 6,
  NPCMOVE_MoveStop = 7,
  NPCMOVE_Turn = 8,
  NPCMOVE_State9 = 9,
};

struct FGloamNPCNavigationContext {
  UGloamNPCAnimComponent* mComponent = nullptr;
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
void InitNavigationContext(FGloamNPCNavigationContext& _Context);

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
  // Generic notify, notify, impact, root-motion, path-unchanged, in that order; the first that
  // accepts ends the dispatch.
  INT HandleEvent(const FGameStateEvent& _Event) override;

  FGloamNPCNavigationContext* GetContext() const { return mContext; }
  UBOOL mbHandled = FALSE;

protected:
  // Each accepts its own event type: sets mbHandled and returns true.
  virtual UBOOL OnGenericNotify(const FGameStateEvent& _Event);
  virtual UBOOL OnNotify(const FGameStateEvent& _Event);
  virtual UBOOL OnImpact(const FGameStateEvent& _Event);
  virtual UBOOL OnRootMotion(const FGameStateEvent& _Event);
  virtual UBOOL OnPathUnchanged(const FGameStateEvent& _Event);

  FGloamNPCNavigationContext* mContext = nullptr;
};
