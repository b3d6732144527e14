// The pawn action request that moves an NPC: what its goto behaviours hand it (destinations or a
// path, the final facing and leg, urgency, move type, path options, movement flags) and what they
// read back (finishing, the partial-path result). Its path following comes with the NPC's moves.
#pragma once

#include "GloamPawnActionRequest.h"
#include "UnMath.h"
#include "UnVector.h"

class FGameStateMachine;
class FGameStateEvent;
class FKynapseGoToAgentHolder;
class KynapseBot;
class UGloamFocusControlHips;
struct FGotoHsmContext;
struct FGotoPathObjectData;
namespace Ky {
class Brain;
struct Path;
struct Vec3;
}  // namespace Ky

class UGloamPawnARGoto : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARGoto, UGloamPawnActionRequest, 0, GloamGame)

public:
  // The behaviour that last took it over; only that one lets it go.
  UObject* mOwner = nullptr;
  TArray<FVector> mPathPoints;
  FVector mDestination;
  FVector mFinalDirection;
  // The reachable point of a path that did not get to the destination.
  FVector mReachablePoint;
  // Path options: four values and the flag word as the behaviour hands them.
  INT mPathOptions[5] = {0, 0, 0, 0, 0};
  NOT_REFLECTED QWORD mUrgencyParams = 0;
  BYTE mUrgency = 0;
  BYTE mMoveType = 0;
  BITFIELD mbDestinationFlag : 1 = 0;
  BITFIELD mbFinalDirectionSet : 1 = 0;
  BITFIELD mbFinalLeg : 1 = 0;
  BITFIELD mbRequestFlagA : 1 = 0;
  BITFIELD mbPawnMovementFlag : 1 = 0;
  BITFIELD mbSpecialMovement : 1 = 0;
  BITFIELD mbHasPathOptions : 1 = 0;
  BITFIELD mbPartialPath : 1 = 0;
  BITFIELD mbFinishing : 1 = 0;

  // Within this 2-D distance of the destination the move has arrived.
  static constexpr FLOAT ArrivalRadius = 20.f;
  // The share of the pawn's ground speed a walk takes.
  static constexpr FLOAT WalkSpeedShare = 0.25f;
  // The path point walked to next; the go-to agent of the pawn's bot while the bot walks it (the
  // request owns it), else the pawn walks straight there through its mover.
  NOT_REFLECTED INT mPathIndex = 0;
  NOT_REFLECTED FKynapseGoToAgentHolder* mBotAgent = nullptr;
  NOT_REFLECTED KynapseBot* mAgentBot = nullptr;

  // -- The go-to machine: made when the walk starts, gone when it ends --------------------------
  // Bits of mGotoFlags.
  enum : DWORD {
    GOTOREQ_Run = 1u << 0,
    GOTOREQ_FinalRotation = 1u << 1,
    // Handed to the movement; the first also spares the follow state from stopping at the goal.
    GOTOREQ_MovementOptionA = 1u << 2,
    GOTOREQ_MovementOptionB = 1u << 3,
    GOTOREQ_PathObjectRoute = 1u << 4,
    // Changes of goal, final rotation and path option are ignored.
    GOTOREQ_GoalFrozen = 1u << 5,
    GOTOREQ_NearEnd = 1u << 7,
    GOTOREQ_ArrivedAtStart = 1u << 8,
    GOTOREQ_PathFailed = 1u << 9,
  };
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
  // Arrival radii (world units) of a walk and a run.
  static constexpr FLOAT RunArrivalRadius = 40.f;
  DWORD mGotoFlags = 0;
  // Stop at the goal even with movement option A.
  BYTE mStopAtGoal = 0;
  // The movement state the walk uses (the pawn's movement states).
  INT mMovementState = 2;
  NOT_REFLECTED FGotoHsmContext* mNavContext = nullptr;
  NOT_REFLECTED FGameStateMachine* mNavHSM = nullptr;
  UGloamFocusControlHips* mHipsFocus = nullptr;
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

  // Offers an event to the machine; its result, 0 without a machine.
  INT SendHsmEvent(const FGameStateEvent& _Event);
  UBOOL IsGoalFrozen() const { return (mGotoFlags & GOTOREQ_GoalFrozen) != 0; }
  void SetGoalFrozen(UBOOL _bFrozen);
  // The goal as the machine reads it: the destination (a path's last point).
  FVector GetGoal() const { return mDestination; }
  FRotator GetFinalRotation() const;
  // The point on the pawn's navigation mesh under the location; the location itself without a bot
  // or when nothing lies near it.
  FVector ProjectOnNavMesh(const FVector& _Location) const;
  // The goal reaches the bot's path (modes above); world units.
  void UpdateDestination(INT _Mode, const FVector& _Goal);
  // Switches the bot's path-object route option as bit 4 says (nothing while the goal is frozen).
  void ApplyPathOption();
  void SetPathObjectRoute(const FGotoPathObjectData& _Data);
  // The pawn's movement state: its animation's when it keeps one, else the one last set here.
  INT GetPawnMovementState() const;
  void SetPawnMovementState(INT _State);
  // The pawn stands (movement state 1) and the bot's follower stops.
  void StopPawnMovement();
  void OnPathEndPassed(const FVector& _Location);
  FLOAT GetArrivalRadius() const;
  Ky::Brain* GetBotBrain() const;
  // The goal from the machine's context after a splice: projected, with its run bit.
  void SetGoalFromSplice(const FVector& _Goal, UBOOL _bRun);

  void Init(AGloamPawn_NPC* _Pawn) { mPawn = _Pawn; }
  void SetDestination(const FVector& _Location, UBOOL _bFlag);
  void SetPath(const TArray<FVector>& _Points, UBOOL _bFlag);
  void SetFinalDirection(const FVector& _Direction);
  void ClearFinalDirection();
  void SetFinalLeg(UBOOL _bFinalLeg) { mbFinalLeg = _bFinalLeg ? 1 : 0; }
  // Urgency 4 keeps the parameters; any other leaves them cleared.
  void SetUrgency(BYTE _Urgency, QWORD _Params) {
    mUrgency = _Urgency;
    mUrgencyParams = _Urgency == 4 ? _Params : 0;
  }
  void SetPathOptions(const INT (&_Values)[5]);
  void ClearPathOptions();
  // The next destination while moving (it keeps going): refused once it has ended.
  virtual UBOOL TakeNextDestination(const FVector& _Location);
  // Asked to stop at the current destination.
  virtual void FinishMove() { mbFinishing = 1; }
  virtual UBOOL IsFinishing() const { return mbFinishing; }
  UBOOL IsActive() const;
  UBOOL IsQueued() const;
  // On the pawn's executor once more, unless it is there already.
  void Queue();
  // Off the pawn's lists, ended; the pawn forgets it and stops where it is.
  void Cancel();

  // Its course as the pawn's executor runs it: the walk starts, goes on each frame and ends at the
  // destination (code 3), or is stopped (code 4).
  void Start() override;
  void Tick(FLOAT _DeltaSeconds) override;
  void Stop(INT _Reason, INT _Remaining) override;
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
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
  // Hands the goal, run bit and final rotation to the context.
  void FeedContext();
  void StartBotAgent();
  void StopMoving();
  void EndRequest(INT _Code);
};
