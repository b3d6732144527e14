// The pawn action request that walks an NPC to a destination over the navigation mesh: what its
// goto behaviours hand it (destinations or a path, the final facing, move states, path options,
// movement flags) and what they read back (finishing, the partial-path result). Its go-to machine
// does the walking; the request builds it, feeds it events, places the destination on the mesh,
// reports path failures and releases everything at the end.
#pragma once

#include "GloamPawnActionRequest.h"
#include "UnMath.h"
#include "UnRotator.h"
#include "UnVector.h"

class FGameStateMachine;
class FGameStateEvent;
class FKynapseGoToAgentHolder;
class KynapseBot;
class UGloamFocusControlHips;
class UGloamPawn_NPCFocusListener;
struct FGotoHsmContext;
struct FGotoPathObjectData;
namespace Ky {
class Brain;
struct Path;
struct Vec3;
}  // namespace Ky

// One point of a path: where, and the facing to take there when set.
struct FGloamGotoWaypoint {
  FVector mLocation;
  FVector mFinalDirection;
  INT mbFinalDirectionSet = 0;
};
DECLARE_STRUCT(FGloamGotoWaypoint)

// Where the walk may end: a circle round a point (world units); bit 0 of the flags says it is set.
struct FGloamGotoArrivalArea {
  FVector mLocation;
  FLOAT mRadius = 0.f;
  DWORD mFlags = 0;
};

class UGloamPawnARGoto : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARGoto, UGloamPawnActionRequest, 0, GloamGame)

public:
  // The behaviour that last took it over; only that one lets it go.
  UObject* mOwner = nullptr;
  // The machine and its context: there while a walk runs, null otherwise.
  NOT_REFLECTED FGotoHsmContext* mNavContext = nullptr;
  NOT_REFLECTED FGameStateMachine* mNavHSM = nullptr;
  // What an ended walk's machine, context and path object go back to, reset: the next walk of the
  // request takes them instead of new ones (a guard walks every few seconds).
  NOT_REFLECTED FGameStateMachine* mSpareHSM = nullptr;
  NOT_REFLECTED FGotoHsmContext* mSpareContext = nullptr;
  NOT_REFLECTED Ky::Path* mSparePath = nullptr;
  NOT_REFLECTED Ky::Path* mSpareSplicePath = nullptr;
  // Where a splice or a goal edit builds the bot's next path; the bot hands back the one it
  // replaces, so the storage goes back and forth instead of being made each time.
  NOT_REFLECTED Ky::Path* mScratchPath = nullptr;
  // The bot's navigation target while the request holds it (owned): the go-to agent that drives
  // the bot to the destination on the mesh.
  NOT_REFLECTED FKynapseGoToAgentHolder* mPathTarget = nullptr;
  NOT_REFLECTED KynapseBot* mTargetBot = nullptr;
  // Relays the pawn's focus news to the request.
  UGloamPawn_NPCFocusListener* mFocusListener = nullptr;
  // Turns the hips along the walk and to the final direction.
  UGloamFocusControlHips* mHipsFocus = nullptr;
  TArray<FGloamGotoWaypoint> mWaypoints;
  FVector mDestination;
  FGloamGotoArrivalArea mArrivalArea;
  // Only the yaw is kept; all three at 0x7FFFFFFF while unset.
  FRotator mFinalDirection = FRotator(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);
  // Travels with move state 4.
  NOT_REFLECTED QWORD mMoveStatePayload = 0;
  // The pawn movement state it asks for (1 stands, 3 restores the previous one, 4 carries the
  // payload), and the secondary one the machine reads.
  BYTE mMoveState = 0;
  BYTE mSecondaryMoveState = 0;
  // Bits of mGotoFlags.
  enum : DWORD {
    // Set by the goto behaviour with a new destination.
    GOTOREQ_Run = 1u << 0,
    GOTOREQ_FinalRotation = 1u << 1,
    // Handed to the movement; the first also spares the follow state from stopping at the goal.
    GOTOREQ_MovementOptionA = 1u << 2,
    GOTOREQ_MovementOptionB = 1u << 3,
    // The bot's terrain 4 is left out of its searches.
    GOTOREQ_ExcludeTerrain4 = 1u << 4,
    // Braking after a graceful cancel: changes of goal, final rotation and path option are ignored.
    GOTOREQ_Stopping = 1u << 5,
    GOTOREQ_Completed = 1u << 6,
    GOTOREQ_NearEnd = 1u << 7,
    GOTOREQ_ArrivedAtStart = 1u << 8,
    GOTOREQ_PathFailed = 1u << 9,
    GOTOREQ_PathObjectRoute = 1u << 10,
  };
  DWORD mGotoFlags = 0;

  // Path options: four values and the flag word as the behaviour hands them.
  INT mPathOptions[5] = {0, 0, 0, 0, 0};
  // The reachable point of a path that did not get to the destination.
  FVector mReachablePoint;
  BYTE mMoveType = 0;
  BITFIELD mbFinalLeg : 1 = 0;
  BITFIELD mbRequestFlagA : 1 = 0;
  BITFIELD mbPawnMovementFlag : 1 = 0;
  BITFIELD mbHasPathOptions : 1 = 0;
  BITFIELD mbPartialPath : 1 = 0;
  BITFIELD mbFinishing : 1 = 0;
  // Stop at the goal even with movement option A.
  BYTE mStopAtGoal = 0;
  // The movement state the walk uses (the pawn's movement states).
  INT mMovementState = 2;

  // Within this 2-D distance of the destination the move has arrived; a run's is wider.
  static constexpr FLOAT ArrivalRadius = 20.f;
  static constexpr FLOAT RunArrivalRadius = 40.f;
  // The share of the pawn's ground speed a walk takes.
  static constexpr FLOAT WalkSpeedShare = 0.25f;
  // How a goal reaches the bot's path.
  enum : INT {
    // The goal node moves, unless there is no next node (then as 2).
    PATHUPDATE_MoveGoal = 0,
    // The goal node moves when the goal lies on it, else the goal is appended.
    PATHUPDATE_MoveOrAppend = 1,
    // A new search to the goal.
    PATHUPDATE_Search = 2,
    // The bot lost its place on the mesh: a new search from where it stands.
    PATHUPDATE_Relocate = 3,
  };
  // The path-finding results the bot reports, as the failure report names them.
  enum : INT {
    PATHRESULT_NoError = 0,
    PATHRESULT_NoStartNode = 1,
    PATHRESULT_NoDestNode = 2,
    PATHRESULT_NoRefinedGoal = 3,
    PATHRESULT_NoPath = 4,
    PATHRESULT_NoConnectivity = 5,
    PATHRESULT_InvalidInjectedPath = 6,
    PATHRESULT_InternalError = 7,
  };
  static const TCHAR* GetPathResultText(INT _Code);
  // The AI debug display of navigation: path failures draw a line to the destination.
  static inline UBOOL bShowNavigationDebug = FALSE;

  // The path object the bot follows while the request holds it; owned.
  NOT_REFLECTED Ky::Path* mPathObject = nullptr;
  // The route a path-object event handed it.
  NOT_REFLECTED INT mPathObjectRecord[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // The pawn's movement state as the machine set it, for a pawn whose animation keeps none.
  NOT_REFLECTED INT mPawnMovementState = 1;
  // The last path end passed under the pawn by a splice (world units), and how many were.
  NOT_REFLECTED FVector mLastPathEnd;
  NOT_REFLECTED INT mPathEndCount = 0;
  // What the go-to agent was last told (kit space).
  NOT_REFLECTED FVector mAgentGoal;
  NOT_REFLECTED UBOOL mbAgentGoalSet = FALSE;

  // -- What the goto behaviour, the pawn and the navigation rooms set (ignored while stopping) --
  void Init(AGloamPawn_NPC* _Pawn) { mPawn = _Pawn; }
  // A dropped request made ready for a new behaviour, as a new one would be: everything a behaviour
  // or a walk set goes back to its default; the objects kept for walks stay.
  void ResetForReuse();
  void SetDestination(const FVector& _Location, UBOOL _bFlag);
  // An empty array changes nothing; the last point is the destination and gives the final direction.
  void SetWaypoints(const TArray<FGloamGotoWaypoint>& _Points, UBOOL _bFlag);
  // A path of bare points: no final direction of its own.
  void SetPath(const TArray<FVector>& _Points, UBOOL _bFlag);
  void SetFinalDirection(const FRotator& _Rotation);
  void SetFinalDirection(const FVector& _Direction);
  void ClearFinalDirection();
  void SetMoveState(BYTE _State, QWORD _Payload);
  void SetSecondaryMoveState(BYTE _State);
  // Bit 4 of the pawn's movement flags.
  void SetMovementOption(UBOOL _bOn);
  void SetOptionBit3(UBOOL _bOn);
  void SetArrivalArea(const FGloamGotoArrivalArea& _Area);
  void ClearArrivalArea();
  // TRUE when a state took it with result 1.
  UBOOL MoveToPoint(const FVector& _Location, INT _Value, UBOOL _bHasSecond, const FVector& _Second);
  void RequestStop();
  UBOOL HasPath() const;
  UBOOL IsFlag7Idle() const;
  void ReapplyFinalDirectionFocus();
  void SetFinalLeg(UBOOL _bFinalLeg) { mbFinalLeg = _bFinalLeg ? 1 : 0; }
  // Urgency 4 keeps the parameters as the payload; any other leaves it cleared.
  void SetUrgency(BYTE _Urgency, QWORD _Params) { SetMoveState(_Urgency, _Params); }
  void SetPathOptions(const INT (&_Values)[5]);
  void ClearPathOptions();
  // The next destination while moving (it keeps going): refused once it has ended.
  virtual UBOOL TakeNextDestination(const FVector& _Location);
  // Asked to stop at the current destination.
  virtual void FinishMove() { mbFinishing = 1; }
  virtual UBOOL IsFinishing() const { return mbFinishing; }
  UBOOL IsStopping() const { return (mGotoFlags & GOTOREQ_Stopping) != 0; }

  using Super::Queue;
  // On the pawn's executor once more, unless it is there already.
  void Queue();
  // Dropped by its behaviour: off the pawn's lists and ended at once, nobody told.
  void Cancel();
  // Reason 0 on an active walk brakes first: the walk ends with reason 3 once the pawn stands (a
  // second 0 while braking ends it at once). Any other ends it now.
  void Cancel(INT _Reason) override;
  void Complete() override;

  // -- The walk, as the pawn's executor runs it --
  void StartWalk();
  void UpdateWalk(FLOAT _DeltaSeconds);
  // Releases the machine, the target, the focus and the pawn's movement.
  void EndWalk();
  void EnterRunning(FLOAT _DeltaTime) override;
  void UpdateRunning(FLOAT _DeltaTime) override { UpdateWalk(_DeltaTime); }
  void End() override;
  void Stop(INT _Reason, INT _Remaining) override;
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  // The pawn's focus news, relayed by its focus listener.
  SCRIPT_NATIVE(void, OnFocusReached, (UObject * _Focus))
  SCRIPT_NATIVE(void, OnFocusRemoved, (UObject * _Focus))
  SCRIPT_NATIVE(void, OnFocusWillNotPlay, (UObject * _Focus))
  SCRIPT_NATIVE(void, OnFocusAdded, (UObject * _Focus))

  // -- What the machine uses --
  // Offers an event to the machine; its result, 0 without a machine.
  INT SendHsmEvent(const FGameStateEvent& _Event);
  // The goal as the machine reads it: the destination (a path's last point).
  FVector GetGoal() const { return mDestination; }
  FRotator GetFinalRotation() const;
  // The point on the pawn's navigation mesh for the location; the location itself without a bot or
  // when nothing reachable lies near it.
  FVector ProjectOnNavMesh(const FVector& _Location) const;
  // Moves an off-mesh point found near the destination a little past it, away from the bot, so
  // that the walk ends on the mesh rather than on its border (kit space).
  static FVector PushPastFoundPoint(const FVector& _Bot, const FVector& _Found);
  // The goal reaches the bot's path (modes above); world units.
  void UpdateDestination(INT _Mode, const FVector& _Goal);
  // The destination and arrival area handed to the path target; FALSE (bot told NoDestNode) when
  // the location cannot be placed on the mesh.
  UBOOL SetTargetOnNavMesh(const FVector& _Location);
  void EnsurePathTarget();
  // Terrain 4 in or out of the bot's searches as the flag says.
  void ApplyTerrainOption();
  // Switches the bot's path-object route option as its bit says (nothing while stopping).
  void ApplyPathOption();
  void SetPathObjectRoute(const FGotoPathObjectData& _Data);
  // The pawn's movement state: the one last set here.
  INT GetPawnMovementState() const;
  void SetPawnMovementState(INT _State);
  // The pawn stands (movement state 1) and the bot's follower stops.
  void StopPawnMovement();
  // The pawn stands still on the ground.
  UBOOL IsPawnStopped() const;
  void OnPathEndPassed(const FVector& _Location);
  FLOAT GetArrivalRadius() const;
  Ky::Brain* GetBotBrain() const;
  // The path a splice computes into: the last splice's, cleared, else a new one; given back when
  // the splice is over (nothing may point at it any more).
  Ky::Path* TakeSplicePath();
  // The scratch path, empty and without an id.
  Ky::Path& GetScratchPath();
  void GiveBackSplicePath(Ky::Path* _Path);
  // The goal from the machine's context after a splice: projected, with its run bit.
  void SetGoalFromSplice(const FVector& _Goal, UBOOL _bRun);
  // Where it walks now: the next path point, else the destination.
  FVector GetCurrentTarget() const;

private:
  void StartMachine();
  // The hips bring the pawn round while the machine turns it; the focus is reached within the
  // tolerance.
  void TurnToFinalRotation(FLOAT _DeltaSeconds);
  // The go-to agent's destination, handed only when it changes (kit space): TRUE when it did.
  UBOOL SetAgentGoal(const Ky::Vec3& _Goal);
  // Without the states' exits when the pawn may be going too.
  void StopMachine(UBOOL _bCallExit = TRUE);
  void ReleaseSpareParts();
  // Hands the goal, run bit and final rotation to the context.
  void FeedContext();
  UBOOL StartPathTarget();
  void ReleasePathTarget();
  void StopMoving();
  // The failure report: the pawn and its listeners, the debug line and marker, then Cancel(1).
  void ReportPathFailure();
  // Off the lists at once when no executor is there to do it.
  void DropFromPawn();
  // The pawn's path index while it walks straight (no bot).
  NOT_REFLECTED INT mPathIndex = 0;
};
