// The go-to request's machine: decide whether the pawn must still travel or only turn, follow the
// bot's path while keeping the goal up to date, lay an explicit list of waypoints as the path,
// compute a fresh path in the background and splice it onto the current one, stop at the goal, and
// turn to the final rotation with the request's focus control.
#pragma once

#include "Behaviors/GloamBehaviorHsm.h"
#include "UnMath.h"

class AGloamPawn_NPC;
class KynapseBot;
class UGloamFocusControlHips;
class UGloamPawnARGoto;
class UGloamFocusControl;
class UObject;
namespace Ky {
class Brain;
struct Path;
}  // namespace Ky

// What the states share; the request makes it when its walk starts.
struct FGotoHsmContext : public FHsmContext {
  static const void* StaticContextKind();
  const void* GetContextKind() const override { return StaticContextKind(); }
  UBOOL IsContextKind(const void* _Kind) const override { return _Kind == StaticContextKind(); }

  UGloamPawnARGoto* Request = nullptr;
  // Nothing handed yet.
  FVector Goal = FVector(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
  FRotator FinalRotation = FRotator(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);
  // 0 running, 1 finished, 2 stop and drop the path object.
  INT Result = 0;
  INT bRun = 0;
  INT bFinalRotation = 0;
  INT bArrived = 0;
  INT bSplicing = 0;
  // The walk is over: the request completes at its next update.
  INT bFinished = 0;
  // Set while a move-to-point step runs; 0 when none does.
  INT Phase = 0;
  // The move state last handed by the request (MoveStateEvent), and its payload.
  BYTE MoveState = 0;
  QWORD MoveStatePayload = 0;
  // The point a move-to-point event asked for.
  FVector MovePoint;
  INT bMovePoint = 0;
};

// -- Events the request raises -------------------------------------------------------------------

// A stop: immediate (the walk is finished) or graceful (the pawn stops where it is first).
class StopEvent final : public TGameStateEvent<StopEvent> {
public:
  enum : INT { STOP_Immediate = 1, STOP_Graceful = 2 };
  INT mValue = 0;
  INT mStopMode = STOP_Graceful;
};
class MoveStateEvent final : public TGameStateEvent<MoveStateEvent> {
public:
  const QWORD* mPayload = nullptr;
  BYTE mMoveState = 0;
};
class MoveToPointEvent final : public TGameStateEvent<MoveToPointEvent> {
public:
  FVector mLocation;
  INT mValue = 0;
  FVector mSecond;
  INT mbHasSecond = 0;
};
class FocusReachedEvent final : public TGameStateEvent<FocusReachedEvent> {
public:
  UGloamFocusControl* mFocus = nullptr;
};
class FocusRemovedEvent final : public TGameStateEvent<FocusRemovedEvent> {
public:
  UGloamFocusControl* mFocus = nullptr;
};
class FocusAddedEvent final : public TGameStateEvent<FocusAddedEvent> {
public:
  UObject* mObject = nullptr;
};
// A path-object route for the bot: four values and an optional block of three.
struct FGotoPathObjectData {
  INT Values[4] = {0, 0, 0, 0};
  INT Extra[3] = {0, 0, 0};
  INT bHasExtra = 0;
};
class PathObjectEvent final : public TGameStateEvent<PathObjectEvent> {
public:
  FGotoPathObjectData mData;
};

// -- The tests the states share ------------------------------------------------------------------

// Whether the pawn still has to travel to _Goal (false once Result is set).
UBOOL IsGoalFar(FGotoHsmContext& _Context, const FVector& _Goal);
// Whether the pawn still has to turn to the request's final rotation.
UBOOL NeedsFinalRotation(const FGotoHsmContext& _Context);

// -- States --------------------------------------------------------------------------------------

// Shared by the go-to states: the context, its request and pawn, and the Result event.
class FGotoHsmState : public FHsmState {
public:
  FGotoHsmState(FGameStateMachine& _Machine, QWORD _Context);
  INT HandleEvent(const FGameStateEvent& _Event) override;
  FGotoHsmContext* Ctx() const { return mContext; }
  QWORD GetContextWord() const { return (QWORD)(UPTRINT)mContext; }

protected:
  KynapseBot* GetBot() const;
  Ky::Brain* GetBrain() const;

  FGotoHsmContext* mContext;
  UGloamPawnARGoto* mRequest;
  AGloamPawn_NPC* mPawn;
};

class GotoRootState : public FGotoHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGotoHsmState::FGotoHsmState;
  UBOOL IsDone() const override { return TRUE; }
  void OnEnter() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
};

class GotoRotateState : public FGotoHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGotoHsmState::FGotoHsmState;
  UBOOL IsDone() const override { return TRUE; }
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;

  UGloamFocusControlHips* mFocus = nullptr;
  FRotator mTargetRotation;
  INT bFocusDone = 0;
};

class GotoFollowState : public FGotoHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  // Option flags.
  enum : DWORD {
    FOLLOW_Focus = 1u << 0,
    FOLLOW_MovementOption = 1u << 1,
    FOLLOW_WaypointsPending = 1u << 2,
    FOLLOW_Arriving = 1u << 3,
    FOLLOW_SplicePending = 1u << 4,
  };
  // Near the end of the path: within this of the destination in the plane (world units).
  static constexpr FLOAT NearEndDistance = 200.f;

  using FGotoHsmState::FGotoHsmState;
  UBOOL IsDone() const override { return TRUE; }
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;

  // The goal copy from the request; a goal that moved while a path is followed asks for a splice.
  void UpdateGoal();
  void RefreshFocus();
  // No child, or one that has finished (an empty state stands above this one).
  UBOOL IsFree() const;

  UGloamFocusControl* mFocus = nullptr;
  FVector mGoal;
  DWORD mOptions = 0;
  BYTE mStopAtGoal = 0;
  FRotator mFocusRotation = FRotator(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);
  // The entry's goal is where the walk starts from, never a moved goal.
  INT mWalkStarted = 0;
  // A waypoints or splice child was opened and has not been seen over yet.
  INT mbChildOpened = 0;
  // What the last path update was made for.
  INT mbPathUpdated = 0;
  FVector mUpdatedGoal;
  INT mUpdatedPathId = -1;
  INT mUpdatedNode = -1;
};

class GotoArriveState : public FGotoHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGotoHsmState::FGotoHsmState;
  UBOOL IsDone() const override;
  void OnEnter() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
};

class GotoWaypointsState : public FGotoHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  // Within this of the pawn in the plane (navigation units) the first waypoint is passed.
  static constexpr FLOAT SkipFirstDistance = 0.25f;
  using FGotoHsmState::FGotoHsmState;
  UBOOL IsDone() const override { return TRUE; }
  void OnEnter() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
};

class GotoSpliceState : public FGotoHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGotoHsmState::FGotoHsmState;
  UBOOL IsDone() const override;
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  void OnExit() override;

  // The computed path; the state owns it.
  Ky::Path* mPathObject = nullptr;
  INT bSpliced = 0;

private:
  void Splice();
};

// The splice itself: the pawn's node, Old's remaining nodes from _CurrentNode on and Computed's
// nodes. Old's current node is dropped when it lies under the pawn (within _HalfRadius in the plane
// and _HeightTolerance in height): then _OutDroppedEnd says whether it ended a path. Kit space.
void BuildSplicedPath(const Ky::Path& _Old, INT _CurrentNode, const Ky::Path& _Computed, const FVector& _PawnNode,
                      FLOAT _HalfRadius, FLOAT _HeightTolerance, Ky::Path& _Out, UBOOL& _OutDroppedEnd,
                      FVector& _OutDroppedNode);
