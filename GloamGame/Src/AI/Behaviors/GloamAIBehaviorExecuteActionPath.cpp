/*
 * Makes an NPC follow a path of waypoints: it walks to a node, runs that node's actions and goes
 * on until no next waypoint is given. The behaviour owns an execution context, a plain record and
 * a state machine, whose states reach both through the record's pointer. Route opens Requesting or
 * Moving as its child, then gives way to Executing, which leads back to Route or on to Finished;
 * Suspended stands in while the run is held. States queue child behaviours in the record, and
 * Update hands them over after the machine's tick. Setup comes before Start; End and Abort both
 * release through Cleanup.
 */
#include "GloamFocusControlHead.h"
#include "Behaviors/GloamAIBehaviorExecuteActionPath.h"

#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorLookForMissingNPC.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamBarkParams.h"
#include "GloamPawnARAttack.h"
#include "GloamPawn_NPC.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSeqEvt_WaypointInterrupted.h"
#include "GloamWaypointDialog.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointAttributes.h"
#include "Navigation/WaypointDialogAction.h"
#include "Navigation/WaypointPlayAnimAction.h"
#include "UnClassBuilder.h"
#include "UnLentArray.h"
#include "UnObjPackage.h"
#include "Waypoint.h"
#include "Navigation/WaypointPatrol.h"

#include <optional>
#include <utility>

// The run's fields are transient, so none of them is saved with the behaviour. What outlives a run
// is the place to resume, which WriteResumeRecord puts on the path object instead.
IMPLEMENT_CLASS(UGloamAIBehaviorExecuteActionPath) {
  CONFIG(Engine);
  PROPERTY(mActionPath, CPF_Transient);
  PROPERTY(mCreatorData, CPF_Transient);
  PROPERTY(mWaypointReachedListener, CPF_Transient);
  PROPERTY(mAttackListener, CPF_Transient);
  PROPERTY(mKeptStimulus, CPF_Transient);
  PROPERTY(mSavedLevel, CPF_Transient);
  PROPERTY(mSavedReason, CPF_Transient);
  PROPERTY_INT(mPathFlags, CPF_Transient);
  PROPERTY(mPathName, CPF_Transient);
  PROPERTY(mAnimationRequest, CPF_Transient);
  // Init binds the listeners' delegates to these two functions by name, so a rename here has to be
  // made there as well.
  NATIVE(OnWaypointReached);
  NATIVE(OnProjectileActivated);
}


// One list shared by all behaviours of this class. It holds the NPCs being asked to give way in
// AllowsInterruption, and an entry lasts for the length of that question.
TArray<AGloamPawn_NPC*>& GetGiveWayPartners() {
  static TArray<AGloamPawn_NPC*> Partners;
  return Partners;
}

// One step down per call: 5 gives 4, 4 gives 2, 2 gives 1. Level 1 is the floor, and a level
// without a case, such as 3 or 0, comes back unchanged.
INT GetCalmerMindsetLevel(INT _Level) {
  switch (_Level) {
    case 5: return 4;
    case 4: return 2;
    case 2:
    case 1: return 1;
    default: return _Level;
  }
}

namespace {

UBOOL IsLive(const AGloamPawn_NPC* _Pawn) { return _Pawn && _Pawn->IsLiveNPC(); }
UBOOL IsInDialogue(const AGloamPawn_NPC* _Pawn) {
  return _Pawn && (_Pawn->mDialogStatusFlags & AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog) != 0;
}
// Whether the NPC's current waypoint runs that dialogue.
UBOOL IsAtDialogue(const AGloamPawn_NPC* _Pawn, const AWaypointDialog* _Dialog) {
  const AWaypoint* Waypoint = _Pawn ? _Pawn->mCurrentWaypoint : nullptr;
  if (!Waypoint || !_Dialog) return FALSE;
  // The match is on the dialogue object itself, so two NPCs count as partners when their
  // waypoints' actions point to the same one.
  for (UWaypointAction* Action : Waypoint->mActions) {
    const auto* DialogAction = Cast<UWaypointAction_Dialog>(Action);
    if (DialogAction && DialogAction->mDialog == _Dialog) return TRUE;
  }
  return FALSE;
}
UBOOL IsAlive(const AGloamAIController* _Controller) { return _Controller && !_Controller->IsPendingKillActor(); }

UGloamAIBehaviorGoto* AsGoto(UObject* _Behavior) { return Cast<UGloamAIBehaviorGoto>(_Behavior); }

// Where the current waypoint sends the NPC: one point, with the facing its actions ask for.
UBOOL GetMoveRequest(UActionPathExecutionContext* _Context, const FGloamWaypointRef& _Action, TArray<FGloamGotoWaypoint>& _OutPoints) {
  // FALSE leaves the output untouched. On success one point is appended and nothing is cleared, so
  // the callers, which read Last() or Num(), need an array that starts empty.
  if (!_Context || _Action.IsEmpty()) return FALSE;
  FWaypointLocation Location;
  // The node's plain location is filled in first, as the starting value for the context-aware
  // overload that may then refine it.
  Location.mLocation = _Action.mInterface->GetLocation();
  _Action.mInterface->GetLocation(Location, _Context, 0);
  FGloamGotoWaypoint Point;
  Point.mLocation = Location.mLocation;
  // Without a valid orientation the point carries no final direction, and the NPC may end its walk
  // facing any way.
  if (Location.mbOrientationValid) {
    Point.mFinalDirection = Location.mOrientation.Vector();
    Point.mbFinalDirectionSet = 1;
  }
  _OutPoints.AddItem(Point);
  return TRUE;
}

// A waypoint with a movement-speed attribute sets the pace from there on: the move under way, the
// moves the path asks for next, and the NPC's own record of it.
void ApplyMovementSpeed(FGloamScriptingPathRecord* _Record, IWaypointInterface* _Waypoint, AGloamPawn_NPC* _NPC) {
  const UWaypointAttribute_MovementSpeed* Speed = FindMovementSpeedAttribute(_Waypoint);
  if (!Speed || !_Record) return;
  const BYTE Level = Speed->GetSpeedLevel();
  // FPathRequestingState reads this priority as the urgency of the next goto, which is how the
  // pace carries over to later moves.
  _Record->mPriority = Level;
  UActionPathExecutionContext* Run = _Record->mContext;
  if (UGloamAIBehaviorGoto* Goto = Run ? AsGoto(Run->mRunningBehavior) : nullptr) Goto->SetUrgency(Level);
  if (_NPC) _NPC->mScriptedSpeedLevel = Level;
}

// An empty node counts as no stop. The kind of stop is asked for because the call needs somewhere
// to write it; the answer alone is used.
UBOOL StopsAt(UActionPathExecutionContext* _Context, const FGloamWaypointRef& _Action) {
  INT StopKind = 0;
  return !_Action.IsEmpty() && _Action.mInterface->NeedMovementStop(_Context, StopKind);
}

// -- The machine's states -------------------------------------------------------------------------

FGloamScriptingPathRecord* RecordOf(QWORD _Context) { return reinterpret_cast<FGloamScriptingPathRecord*>(_Context); }

// Base of the path's states. They come and go with the waypoints, so whatever must last from one
// to the next is kept in the record, not in a state.
class FScriptingPathState : public FGameState {
public:
  FScriptingPathState(FGameStateMachine& _Machine, QWORD _Context) : FGameState(_Machine), mRecord(RecordOf(_Context)) {}
  // The record is a plain heap struct that the collector does not walk, so the states report the
  // objects it points to. A queued behaviour has no other holder here between its creation and the
  // hand-over.
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override {
    if (!mRecord) return;
    for (UObject* Object : {mRecord->mCurrentAction.mObject, mRecord->mContextAction.mObject}) {
      if (Object) _Objects.AddItem(Object);
    }
    for (const FGloamPathMoveRequest& Move : mRecord->mPendingMoves) {
      if (Move.mBehavior) _Objects.AddItem(Move.mBehavior);
    }
  }

protected:
  QWORD GetRecordWord() const { return reinterpret_cast<QWORD>(mRecord); }
  // These accessors give null when the record or the context is gone, so a state tests their
  // result instead of each link of the chain.
  UActionPathExecutionContext* Context() const { return mRecord ? mRecord->mContext : nullptr; }
  AGloamPawn_NPC* Pawn() const { return Context() ? Context()->GetNPC() : nullptr; }
  UGloamAIBehaviorGoto* RunningGoto() const { return Context() ? AsGoto(Context()->mRunningBehavior) : nullptr; }

  FGloamScriptingPathRecord* mRecord = nullptr;
  DWORD mStateFlags = 0;
};

class FPathRouteState;
class FPathSuspendedState;
class FPathMovingState;
class FPathRequestingState;
class FPathFinishedState;
class FPathExecutingState;

// Gives a state its name in the debug lines. It is undefined again after the last state that uses
// it.
#define SCRIPTING_PATH_STATE_NAME(Name)                                                              \
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(FString(TEXT(Name))); }

// Child of Route while a goto is running. It has no transitions of its own: Route keeps the goto's
// target up to date and decides when the walk is over.
class FPathMovingState : public FScriptingPathState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FScriptingPathState::FScriptingPathState;
  SCRIPTING_PATH_STATE_NAME("Moving")
  void OnEnter() override { mStateFlags = 0; }
};

// Child of Route that does its work on entry: it builds the goto for the current node and queues
// it in the record.
class FPathRequestingState : public FScriptingPathState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FScriptingPathState::FScriptingPathState;
  SCRIPTING_PATH_STATE_NAME("Requesting")
  void OnEnter() override;
};

// Last state of a run. It does not complete the behaviour itself but sets a status bit; Update
// tests that bit before it ticks the machine, so OnCompleted follows on the next Update.
class FPathFinishedState : public FScriptingPathState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FScriptingPathState::FScriptingPathState;
  SCRIPTING_PATH_STATE_NAME("Finished")
  void OnEnter() override {
    mStateFlags = 0;
    UActionPathExecutionContext* Run = Context();
    if (!Run) return;
    if (AGloamPawn_NPC* NPC = Pawn()) {
      NPC->mScriptedPathFlags &= ~AGloamPawn_NPC::SCRIPTEDPATH_Running;
      // Asks for another update pass, so that the finished bit is picked up soon.
      if (auto* Controller = Cast<AGloamAIController>(NPC->Controller)) Controller->RequestExtraUpdatePass();
    }
    Run->mPathStatus |= UActionPathExecutionContext::PATHSTATUS_Finished;
  }
};

class FPathSuspendedState : public FScriptingPathState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FScriptingPathState::FScriptingPathState;
  SCRIPTING_PATH_STATE_NAME("Suspended")
  void OnEnter() override {
    mStateFlags = 0;
    // The NPC must not walk on while the run is held, so the goto is completed here. Leaving the
    // state leads back to a new Route state.
    if (UGloamAIBehaviorGoto* Goto = RunningGoto()) Goto->Complete(0);
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override;
};

// Runs the actions of the waypoint the NPC stands at. Each frame goes through Update, which steps
// the runner, and CheckTransition, which leaves once the runner has nothing more to do.
class FPathExecutingState : public FScriptingPathState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FScriptingPathState::FScriptingPathState;
  ~FPathExecutingState() override = default;
  SCRIPTING_PATH_STATE_NAME("Executing")
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void OnExit() override;

private:
  // EXEC_Run says the last update left work on the runner's stack. EXEC_Updated says at least one
  // update was made, which tells an empty stack that is finished from one that was not stepped
  // yet.
  enum : DWORD { EXEC_Run = 1u << 0, EXEC_Updated = 1u << 1 };
  const FGloamWaypointRef& GetNext();

  // The runner lives in the state (a waypoint's actions start one), the steps' memory in the
  // record between two waypoints.
  std::optional<WaypointActionExecutor> mRunner;
  TArray<FWaypointActionStep> mSteps;
  UBOOL mbDone = FALSE;
  // Goes with mNext: an empty mNext alone could mean either that the path ends here or that the
  // question was not asked yet.
  UBOOL mbNextAsked = FALSE;
  FGloamWaypointRef mNext;
};

// The state a run starts in and comes back to after each waypoint that has a next one. It sees to
// it that a goto is under way, and gives way to Executing once the walk is over.
class FPathRouteState : public FScriptingPathState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FScriptingPathState::FScriptingPathState;
  SCRIPTING_PATH_STATE_NAME("Route")
  void OnEnter() override { mStateFlags = 0; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

private:
  void UpdateGotoDestination(UGloamAIBehaviorGoto* _Goto);
  // Type id of the child opened last. CheckTransition runs again and again, and without this it
  // would reopen the same child each time, so Requesting would build one goto after another.
  INT mLastChosen = 0;
};

// The move requests a route update or a request reads, lent from stores kept per thread: they run
// every frame, and the states that read them come and go with every waypoint.
thread_local TArray<FGloamGotoWaypoint> GMovePointStore;
// A second store is needed because UpdateGotoDestination holds the current node's points and the
// next node's points at the same time.
thread_local TArray<FGloamGotoWaypoint> GNextMovePointStore;

// Only while the goto walks its last point: the destination may have moved, and an NPC that
// passes through walks on toward the next waypoint without stopping.
void FPathRouteState::UpdateGotoDestination(UGloamAIBehaviorGoto* _Goto) {
  UActionPathExecutionContext* Run = Context();
  // With one step left the goto is on its way to the current node. A higher count means the next
  // node was already queued, so there is nothing to add.
  if (!Run || mRecord->mStepsLeft != 1) return;
  TLentArray<FGloamGotoWaypoint> LentPoints(GMovePointStore);
  TArray<FGloamGotoWaypoint>& Points = *LentPoints;
  if (!GetMoveRequest(Run, mRecord->mCurrentAction, Points)) return;
  const FGloamGotoWaypoint& Target = Points.Last();
  // The target is changed only when the goto has no further points queued; otherwise its
  // destination may belong to a point behind this one.
  if (Target.mLocation != _Goto->GetDestination() && _Goto->mWaypoints.Num() == 0) {
    _Goto->SetDestination(Target.mLocation, TRUE);
    _Goto->SetMoveType(_Goto->mMoveType);
    if (Target.mbFinalDirectionSet) _Goto->SetFinalDirection(Target.mFinalDirection);
    else _Goto->ClearFinalDirection();
  }
  // A node that needs a stop ends the walk here, so the next node is not queued and gets a goto of
  // its own later.
  if (StopsAt(Run, mRecord->mCurrentAction)) {
    _Goto->SetMoveType(_Goto->mMoveType);
    return;
  }
  const FGloamWaypointRef Next = Run->GetNextWaypoint();
  TLentArray<FGloamGotoWaypoint> LentNextPoints(GNextMovePointStore);
  TArray<FGloamGotoWaypoint>& NextPoints = *LentNextPoints;
  if (Next.IsEmpty() || !GetMoveRequest(Run, Next, NextPoints)) return;
  // GetMoveRequest gives one point, so the count goes from 1 to 2. The test at the top then
  // returns on later frames and the same point is not queued twice.
  mRecord->mStepsLeft += NextPoints.Num();
  for (const FGloamGotoWaypoint& Point : NextPoints) _Goto->mWaypoints.AddItem(Point);
  // There is a further point to walk to now, so the current leg must no longer be treated as the
  // last.
  _Goto->SetFinalLeg(FALSE);
  _Goto->SetMoveType(_Goto->mMoveType);
}

void FPathRouteState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  UActionPathExecutionContext* Run = Context();
  if (!Run) return;
  // Suspension is tested before anything else, so a held run neither requests a move nor starts an
  // action.
  if (Run->mSuspension == UActionPathExecutionContext::SUSPENSION_Suspended) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<FPathSuspendedState>, GetRecordWord());
    return;
  }
  UGloamAIBehaviorGoto* Goto = RunningGoto();
  // The walk is over when no goto runs and time has passed on this node. On arrival at a new node
  // mActionTime is 0, so the first check opens Requesting; Update then starts the goto and adds
  // the frame's time. When that goto ends, the time is no longer 0 and this turns true. The
  // MustWait status skips the walk even at time 0.
  const UBOOL bSkip = (Run->mActionTime != 0.f && !Goto) ||
                      (!Goto && (Run->mPathStatus & UActionPathExecutionContext::PATHSTATUS_MustWait));
  // A path made ready to execute runs its current action where the NPC stands, without a move.
  if (!bSkip && mRecord->mReady == 0) {
    FGameStateFactory Factory = nullptr;
    INT Chosen = 0;
    if (Goto) {
      UpdateGotoDestination(Goto);
      Factory = &ConstructGameState<FPathMovingState>;
      Chosen = FPathMovingState::StaticStateTypeId();
    } else {
      Factory = &ConstructGameState<FPathRequestingState>;
      Chosen = FPathRequestingState::StaticStateTypeId();
    }
    // The child wanted is open already. For a usual walk the sequence is Requesting on the first
    // check, Moving on the next, then this return until the goto ends.
    if (Chosen == mLastChosen) return;
    mLastChosen = Chosen;
    _Out = FGameStateTransition::OpenChild(Factory, GetRecordWord());
    return;
  }
  AGloamPawn_NPC* NPC = Pawn();
  if (!NPC) return;
  // A dialogue holds the walk until it lets the NPC go.
  if (IsInDialogue(NPC)) return;
  if (bSkip) mRecord->mStepsLeft = 0;
  // OnBehaviorEnded sets the hold when a goto reports that no path was found. The NPC then does
  // not run the actions of a waypoint it could not reach.
  if (mRecord->mHold) return;
  _Out = FGameStateTransition::Replace(&ConstructGameState<FPathExecutingState>, GetRecordWord());
  // The speed is applied before the node's actions start, so a goto requested for the following
  // node already uses it.
  ApplyMovementSpeed(mRecord, Run->mCurrentNode.mInterface, NPC);
  if (!mRecord->mCurrentAction.IsEmpty()) NPC->NotifyWaypointReached(mRecord->mCurrentAction.mInterface->GetLocation());
}

void FPathSuspendedState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  UActionPathExecutionContext* Run = Context();
  AGloamPawn_NPC* NPC = Pawn();
  // The run must be marked as running again and the NPC free of its dialogue; with only one of the
  // two it stays held.
  if (Run && Run->mSuspension == UActionPathExecutionContext::SUSPENSION_Running && NPC && !IsInDialogue(NPC)) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<FPathRouteState>, GetRecordWord());
  }
}

// Builds the goto but does not start it: the behaviour manager is called from HandPendingMoves,
// after the machine's tick. When the pawn, the owner or the node is lacking, nothing is queued.
void FPathRequestingState::OnEnter() {
  mStateFlags = 0;
  UActionPathExecutionContext* Run = Context();
  UGloamAIBehaviorExecuteActionPath* Owner = mRecord->mBehavior;
  AGloamPawn_NPC* NPC = Pawn();
  if (!Run || !Owner || !NPC) return;
  TLentArray<FGloamGotoWaypoint> LentPoints(GMovePointStore);
  TArray<FGloamGotoWaypoint>& Points = *LentPoints;
  if (!GetMoveRequest(Run, Run->mCurrentNode, Points)) return;
  // The goto comes from a pool, so Init comes first and the points, flag, move type and urgency
  // are set after it.
  auto* Goto = Cast<UGloamAIBehaviorGoto>(ConstructPooledObject(NPC, UGloamAIBehaviorGoto::StaticClass()));
  if (!Goto) return;
  Goto->Init(Owner->mController);
  for (const FGloamGotoWaypoint& Point : Points) Goto->mWaypoints.AddItem(Point);
  // Counts the points still to be walked. With one point this brings a count of 0 to 1, the value
  // at which UpdateGotoDestination starts to look ahead.
  mRecord->mStepsLeft += Points.Num();
  Goto->mGotoFlags |= UGloamAIBehaviorGoto::GOTO_DestinationFlag;
  Goto->SetMoveType(NPC->mWaypointMoveMode);
  Goto->SetUrgency(mRecord->mPriority);
  // An older request that was not handed over yet is dropped, so two gotos are not started for one
  // node.
  mRecord->mPendingMoves.Reset();
  FGloamPathMoveRequest Move;
  Move.mBehavior = Goto;
  mRecord->mPendingMoves.AddItem(Move);
  mRecord->mReady = 0;
  mRecord->mCurrentAction = Run->mCurrentNode;
  MoveToNextAction(Run, Run->mCurrentNode, NPC);
}

void FPathExecutingState::OnEnter() {
  mStateFlags = 0;
  mbDone = FALSE;
  mbNextAsked = FALSE;
  UActionPathExecutionContext* Run = Context();
  if (!Run) return;
  // The node's clocks start anew. A timer at -1 is off, since Update advances just those at 0 or
  // above.
  Run->mCurrentAction = nullptr;
  Run->mActionTime = 0.f;
  Run->mStartTimer = -1.f;
  Run->mUpdateTimer = -1.f;
  Run->mFlags &= ~(UActionPathExecutionContext::CTXFLAG_Restarted | UActionPathExecutionContext::CTXFLAG_Restart);
  // The step array is borrowed from the record and emptied, so its memory can serve one waypoint
  // after another. It must be in place before the runner is built on it.
  mSteps = std::move(mRecord->mActionStepStore);
  mSteps.Reset();
  mRunner.emplace(Run, mSteps);
  // Starting the waypoint's actions is the runner's first step on it.
  if (Pawn()) mRunner->Begin(Run->mCurrentNode.mInterface);
}

void FPathExecutingState::Update(FLOAT /*_DeltaTime*/) {
  UActionPathExecutionContext* Run = Context();
  if (!Run || !mRunner) return;
  // Moves on from an action that asks for it once its behaviour has ended. The time test matters
  // because a behaviour is handed over after the tick: an action just begun has no running
  // behaviour yet and would otherwise be skipped at once.
  if ((mStateFlags & EXEC_Run) && Run->mCurrentAction &&
      (Run->mCurrentAction->ActionFlags & UWaypointAction::ACTIONFLAG_AdvanceWhenIdle) && Run->mActionTime != 0.f &&
      !Run->mRunningBehavior) {
    mRunner->Advance();
  }
  // The runner leaves its results in mSteps, and steps flagged as handed over carry a behaviour to
  // start. They go into the same queue that Requesting uses for its goto.
  mbDone = mRunner->Step();
  for (const FWaypointActionStep& Step : mSteps) {
    auto* Behavior = Cast<UGloamAIBehavior>(Step.mBehaviorRequest);
    if (!Behavior || !(Step.mFlags & FWaypointActionStep::HandedOver)) continue;
    FGloamPathMoveRequest Move;
    Move.mBehavior = Behavior;
    mRecord->mPendingMoves.AddItem(Move);
  }
  mStateFlags |= EXEC_Updated;
  const UBOOL bHasWork = mRunner->GetStackCount() > 0;
  if (bHasWork && !mbDone) mStateFlags |= EXEC_Run;
  else mStateFlags &= ~EXEC_Run;
}

// Asks the context for the next waypoint once and keeps the answer. CheckTransition picks the next
// state by it and OnExit moves the context by it, so both must see the same one.
const FGloamWaypointRef& FPathExecutingState::GetNext() {
  if (!mbNextAsked && Context()) {
    mNext = Context()->GetNextWaypoint();
    mbNextAsked = TRUE;
  }
  return mNext;
}

void FPathExecutingState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!mRunner) return;
  const UBOOL bWorkLeft = mRunner->GetStackCount() > 0;
  // Leaves when the runner says it is done, or when its stack is empty after at least one update.
  // Before the first update an empty stack proves nothing.
  if (!mbDone && !((mStateFlags & EXEC_Updated) && !bWorkLeft)) return;
  if (!GetNext().IsEmpty()) _Out = FGameStateTransition::Replace(&ConstructGameState<FPathRouteState>, GetRecordWord());
  else _Out = FGameStateTransition::Replace(&ConstructGameState<FPathFinishedState>, GetRecordWord());
}

// Moves the context on to the next node before Route takes over, so Route finds that node with its
// time at 0 and requests the walk. It reads the record, which must therefore outlive the machine.
void FPathExecutingState::OnExit() {
  UActionPathExecutionContext* Run = Context();
  if (Run) {
    const FGloamWaypointRef Next = GetNext();
    if (!Next.IsEmpty()) {
      mRecord->mReady = 0;
      mRecord->mCurrentAction = Next;
      MoveToNextAction(Run, Next, Pawn());
    } else {
      // With no next waypoint this releases the busy mark and takes the name off the pawn's stack,
      // but the context keeps its last node.
      MoveToNextAction(Run, FGloamWaypointRef(), Pawn());
    }
  }
  // One step was used up by this waypoint. The test keeps the count from going below 0 when a
  // finished goto already set it to 0.
  if (mRecord->mStepsLeft > 0) --mRecord->mStepsLeft;
  // The runner was built on mSteps, so it is destroyed before the array moves back to the record.
  mRunner.reset();
  mRecord->mActionStepStore = std::move(mSteps);
}

#undef SCRIPTING_PATH_STATE_NAME

}  // namespace

// Leaves the current node and enters the given one, with its flags and clocks reset. A call with
// the node that is already current does nothing, so its time and timers go on; an empty node only
// leaves.
void MoveToNextAction(UActionPathExecutionContext* _Context, const FGloamWaypointRef& _Action, AGloamPawn_NPC* _Pawn) {
  if (!_Context || _Action == _Context->mCurrentNode) return;
  SetBusy(_Context, FALSE);
  // The old name is taken off before the new one is put on, so the stack does not grow with the
  // length of the path: one entry stays one entry.
  if (_Pawn && _Pawn->mActionStack.Num() > 0) _Pawn->mActionStack.Pop();
  if (_Action.IsEmpty()) return;
  if (_Pawn) {
    _Pawn->mActionStack.AddItem(_Action.mObject->GetFName());
    if (!_Context->mPawns.ContainsItem(_Pawn)) _Context->mPawns.AddItem(_Pawn);
    // The action being left hands its movement settings on.
    if (_Context->mCurrentAction) _Context->mCurrentAction->ApplyMovementOverride(_Pawn);
  }
  _Context->SetCurrentNode(_Action);
  _Context->mFlags &= ~(UActionPathExecutionContext::CTXFLAG_Restarted | UActionPathExecutionContext::CTXFLAG_Restart);
  _Context->mCurrentAction = nullptr;
  _Context->mActionTime = 0.f;
  _Context->mStartTimer = -1.f;
  _Context->mUpdateTimer = -1.f;
}

// -- The behaviour --------------------------------------------------------------------------------

UGloamAIBehavior* UGloamAIBehaviorExecuteActionPath::GetRunningBehavior() const {
  return mExecutionContext ? Cast<UGloamAIBehavior>(mExecutionContext->mRunningBehavior) : nullptr;
}

// Prepares the behaviour for one path before Start. Without a source waypoint, or one that has a
// path, mActionPath keeps what it held.
void UGloamAIBehaviorExecuteActionPath::Setup(AGloamAIController* _Controller, AWaypoint* _Source, UObject* _CreatorData) {
  Init(_Controller);
  if (_Source) {
    mPathName = _Source->GetName();
    if (UActionPathObject* Path = _Source->GetActionPath()) mActionPath = Path;
  }
  mCreatorData = _CreatorData;
  // Modes 0 and 1 continue a saved run; the others choose their start afresh.
  if (mActionPath && mActionPath->GetRouteStartMode() < 2) mPathFlags |= PATHFLAG_Resume;
  else mPathFlags &= ~PATHFLAG_Resume;
}

void UGloamAIBehaviorExecuteActionPath::Init(AGloamAIController* _Controller) {
  UGloamAIBehavior::Init(_Controller);
  if (mController && mController->mBehaviorManager) {
    mController->mBehaviorManager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  }
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  // The listeners are made once: a second Init finds the pointer set and does not register again.
  // Cleanup takes them off the pawn and clears the pointers.
  if (!mWaypointReachedListener) {
    mWaypointReachedListener = ConstructObject<UGloamPawn_NPCWaypointReachedListener>(this);
    mWaypointReachedListener->__OnWaypointReached__Delegate.Bind(this, FName(TEXT("OnWaypointReached")));
    Pawn->AddWaypointReachedListener(mWaypointReachedListener);
  }
  if (!mAttackListener) {
    mAttackListener = ConstructObject<UGloamPawn_NPCAttackListener>(UObject::GetTransientPackage());
    mAttackListener->__OnProjectileActivated__Delegate.Bind(this, FName(TEXT("OnProjectileActivated")));
    Pawn->AddAttackListener(mAttackListener);
  }
}

// Copies the context's node and direction to the pawn. Update calls it before the machine's tick,
// so a node entered during a tick shows on the pawn one update later.
void UGloamAIBehaviorExecuteActionPath::FollowContext(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || !mExecutionContext) return;
  _Pawn->mCurrentWaypoint = Cast<AWaypoint>(mExecutionContext->mCurrentNode.mObject);
  if (mExecutionContext->mDirection == UActionPathExecutionContext::DIRECTION_Forwards) {
    _Pawn->mWaypointFollowFlags |= AGloamPawn_NPC::WAYPOINTFOLLOW_Forwards;
  } else {
    _Pawn->mWaypointFollowFlags &= ~AGloamPawn_NPC::WAYPOINTFOLLOW_Forwards;
  }
}

void UGloamAIBehaviorExecuteActionPath::Start() {
  UGloamAIBehaviorDialogCapable::Start();
  // A machine means the run is under way; a second Start must not replace its context and record.
  if (mMachine) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn) {
    Pawn->mScriptedPathName = mPathName;
    Pawn->mScriptedPathFlags |= AGloamPawn_NPC::SCRIPTEDPATH_Running;
    if (mActionPath && !(mActionPath->mPathFlags & UActionPathObject::PATHFLAG_RestoredPending)) {
      Pawn->mWaypointFollowFlags |= AGloamPawn_NPC::WAYPOINTFOLLOW_ReadyToExecute;
    }
  }

  mExecutionContext = ConstructObject<UActionPathExecutionContext>(this);
  mExecutionContext->mCreatorData = mCreatorData;
  // A path holds a place to resume once it was left or a checkpoint's record was applied to it; one
  // that holds none starts from its first waypoint rather than from a label nobody saved.
  const UBOOL bResume = (mPathFlags & PATHFLAG_Resume) && mActionPath && mActionPath->HasSavedStart();
  // Three cases. Mode 0 with a saved start resumes there, with no start node passed. Mode 0
  // without one passes the path's own waypoint. Mode 2 passes neither, and the context chooses.
  IWaypointInterface* StartNode = (mPathFlags & PATHFLAG_Resume) && !bResume && mActionPath ? mActionPath->GetWaypointInterface() : nullptr;
  mExecutionContext->Start(mActionPath, StartNode, Pawn, bResume);
  if (mActionPath) mActionPath->mPendingActions.Empty();
  mPathFlags |= PATHFLAG_Resume;

  AWaypoint* Current = Cast<AWaypoint>(mExecutionContext->mCurrentNode.mObject);
  if (Pawn) {
    Pawn->mCurrentWaypoint = Current;
    Pawn->mWaypointFollowFlags |= AGloamPawn_NPC::WAYPOINTFOLLOW_Forwards;
    // Starting inside a patrol's stretch of the route, it walks with that patrol from the start.
    if (Current) JoinPatrolFromInside(Pawn, Current);
    if (Current) {
      // Already there: the waypoint itself is next; else the one its single link leads to.
      const FVector Extent = Pawn->GetCylinderExtent();
      const FVector Delta = Current->Location - Pawn->Location;
      // The NPC counts as there when the waypoint lies within its own cylinder. With an extent of
      // 30 across and 80 in height, a waypoint 20 away and 50 above is reached, while one 40 away
      // is not.
      if (Delta.Size2D() < Extent.X && Abs(Delta.Z) < Extent.Z) {
        Pawn->NotifyWaypointReached(Current->Location);
      } else if (Current->GetNextWaypointCount() == 1) {
        if (IWaypointInterface* Next = Current->GetNextWaypoint(0)) Pawn->NotifyWaypointReached(Next->GetLocation());
      }
    }
  }

  // The record is filled in completely before the machine starts, since the first state may read
  // it at once.
  mPathRecord = new FGloamScriptingPathRecord();
  mPathRecord->mBehavior = this;
  mPathRecord->mContext = mExecutionContext;
  mPathRecord->mPriority = 2;
  mPathRecord->mCurrentAction = mExecutionContext->mCurrentNode;
  mPathRecord->mContextAction = mExecutionContext->mCurrentNode;
  // A priority left on the controller replaces the default of 2 and is set back to 0, so it counts
  // for one run. Zero means none was left.
  if (IsAlive(mController) && mController->mPendingPathPriority != 0) {
    mPathRecord->mPriority = mController->mPendingPathPriority;
    mController->mPendingPathPriority = 0;
  }

  mMachine = new FGameStateMachine();
  FGameStateMachineDesc Desc;
  Desc.Factory = &ConstructGameState<FPathRouteState>;
  Desc.Context = reinterpret_cast<QWORD>(mPathRecord);
  Desc.Tag = (DWORD)FPathRouteState::StaticStateTypeId();
  mMachine->Start(Desc, this, 1024);
  RegisterGameStateMachine(TEXT("Scripting Path HSM"), mMachine, TEXT("Scripting"));
}

// Acts on two move modes. With the look flag set, mode 3 ends the behaviour and mode 2 turns the
// head focus on; when the flag goes, mode 2 turns it off again.
void UGloamAIBehaviorExecuteActionPath::RunIdleLook(AGloamPawn_NPC* _Pawn) {
  if (!IsLive(_Pawn)) return;
  if (_Pawn->mWaypointLookFlag) {
    if (_Pawn->mWaypointMoveMode == 3) {
      _Pawn->mWaypointLookDone = 1;
      Complete(0);
    } else if (_Pawn->mWaypointMoveMode == 2) {
      if (!mAnimationRequest) mAnimationRequest = ConstructObject<UGloamFocusControlHead>(_Pawn);
      if (mAnimationRequest && !_Pawn->IsActiveFocus(mAnimationRequest)) _Pawn->ActivateFocus(mAnimationRequest, GetFName());
    }
  } else if (_Pawn->mWaypointMoveMode == 2 && mAnimationRequest && _Pawn->IsActiveFocus(mAnimationRequest)) {
    _Pawn->StopFocus(mAnimationRequest);
  }
}

void UGloamAIBehaviorExecuteActionPath::HandPendingMoves() {
  if (!mPathRecord || mPathRecord->mPendingMoves.Num() == 0) return;
  // Handing a behaviour over may end this one and free the record: work on a copy, lent from a
  // kept store.
  static thread_local TArray<FGloamPathMoveRequest> Store;
  TLentArray<FGloamPathMoveRequest> Lent(Store);
  TArray<FGloamPathMoveRequest>& Moves = *Lent;
  Moves = mPathRecord->mPendingMoves;
  mPathRecord->mPendingMoves.Reset();
  for (const FGloamPathMoveRequest& Move : Moves) {
    if (UGloamAIBehavior* Behavior = Move.mBehavior) {
      // A goto from Requesting already has its controller. A behaviour that came from an action's
      // step may not, and gets it here.
      if (!Behavior->mController) Behavior->Init(mController);
      if (mController && mController->mBehaviorManager) mController->mBehaviorManager->StartChildBehavior(this, Behavior);
      if (mExecutionContext) mExecutionContext->mRunningBehavior = Behavior;
    } else if (Move.mStatus == 3) {
      // Set before Complete, which reads it: a run that ends this way leaves no record to resume
      // and raises no interruption event.
      mPathFlags |= PATHFLAG_EndedByMoveRequest;
      Complete(0);
    }
  }
}

void UGloamAIBehaviorExecuteActionPath::HandPendingEvent(AGloamPawn_NPC* /*_Pawn*/) {
  // The context has no event table nor condition handler yet: nothing is offered.
}

UBOOL UGloamAIBehaviorExecuteActionPath::Update(FLOAT _DeltaTime) {
  // A dialogue that ends hands its action to the run: only the walk's own success ends this.
  UGloamAIBehaviorDialogCapable::Update(_DeltaTime);
  // The result is read before this frame's work, so a success reached further down is reported by
  // the next Update.
  const UBOOL bResult = IsSucceeded();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || Pawn->IsPendingKillActor() || Pawn->IsDead()) return bResult;
  if (!mKeptStimulus) {
    RunIdleLook(Pawn);
    // Read after RunIdleLook, because that can complete the behaviour and so change what is left
    // to run.
    UActionPathExecutionContext* Run = mExecutionContext;
    if (Run && (Run->mPathStatus & UActionPathExecutionContext::PATHSTATUS_Finished)) {
      OnCompleted(0);
      Pawn->mWaypointFollowFlags &= ~(AGloamPawn_NPC::WAYPOINTFOLLOW_Forwards | AGloamPawn_NPC::WAYPOINTFOLLOW_ReadyToExecute);
      Pawn->mCurrentWaypoint = nullptr;
    } else if (Run && mActionPath && !mIsEnded && mMachine) {
      FollowContext(Pawn);
      const UBOOL bHasAction = !Run->mCurrentNode.IsEmpty();
      if (bHasAction) HandPendingEvent(Pawn);
      mMachine->Tick(_DeltaTime);
      HandPendingMoves();
      // The member is read again instead of Run, since a behaviour handed over may have ended this
      // one and released the context.
      if (mExecutionContext && !mExecutionContext->mCurrentNode.IsEmpty()) {
        mExecutionContext->mTotalTime += _DeltaTime;
        mExecutionContext->mActionTime += _DeltaTime;
        if (mExecutionContext->mStartTimer >= 0.f) mExecutionContext->mStartTimer += _DeltaTime;
        if (mExecutionContext->mUpdateTimer >= 0.f) mExecutionContext->mUpdateTimer += _DeltaTime;
      }
    }
  } else if (!GetRunningBehavior() && !mIsEnded) {
    auto* Look = Cast<UGloamAIBehaviorLookForMissingNPC>(ConstructPooledObject(Pawn, UGloamAIBehaviorLookForMissingNPC::StaticClass()));
    if (Look) {
      Look->mMissingNPCEvent = mKeptStimulus;
      Look->Init(mController);
      if (mController && mController->mBehaviorManager) mController->mBehaviorManager->StartChildBehavior(this, Look);
      if (mExecutionContext) mExecutionContext->mRunningBehavior = Look;
    }
  }
  return bResult;
}

// Breaks the walk off for one kind of stimulus, and only when it lies far enough to the side of
// where the NPC faces. The first one is kept and later ones return 0.
INT UGloamAIBehaviorExecuteActionPath::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  UGloamAIBehaviorDialogCapable::HandleStimulusEvent(_Event);
  if (!_Event || _Event->mType != InterruptingStimulusType || mKeptStimulus) return 0;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return 0;
  const INT Yaw = (_Event->mLocation - Pawn->Location).Rotation().Yaw;
  // Rotation units wrap at a full turn: the difference is read as a signed 16-bit value.
  const INT Delta = (SWORD)(WORD)((Yaw - Pawn->Rotation.Yaw) & 0xFFFF);
  if (Abs(Delta) < InterruptingYawDelta) return 0;
  mKeptStimulus = _Event;
  Complete(2);
  // Complete may mark the behaviour as ended. It is still needed, because Update starts the search
  // only while mIsEnded is 0.
  mIsEnded = 0;
  return 2;
}

// More than a question: the first time it finds such an animation it also sets the deferred flag,
// and OnBehaviorEnded completes the run later. With the flag already set it answers FALSE, so a
// second Complete(2) goes through.
UBOOL UGloamAIBehaviorExecuteActionPath::IsUninterruptibleAnimationRunning(INT _Result) {
  if ((mPathFlags & PATHFLAG_CompletionDeferred) || _Result != 2) return FALSE;
  auto* PlayAnim = mExecutionContext ? Cast<UWaypointAction_PlayAnim>(mExecutionContext->mCurrentAction) : nullptr;
  if (PlayAnim && PlayAnim->IsUninterruptible()) mPathFlags |= PATHFLAG_CompletionDeferred;
  return (mPathFlags & PATHFLAG_CompletionDeferred) != 0;
}

// Keeps the place to resume on the path object, which outlives this behaviour. It needs the
// context, so it must run before Cleanup.
void UGloamAIBehaviorExecuteActionPath::WriteResumeRecord() {
  if (!mActionPath || !mExecutionContext) return;
  IWaypointInterface* Node = mExecutionContext->mCurrentNode.mInterface;
  if (!Node) return;
  mActionPath->mSavedNodeIndex = Node->GetLabel();
  // An index of -1 stands for a node left with no action running.
  mActionPath->mSavedActionIndex = mExecutionContext->mCurrentAction ? Node->FindAction(mExecutionContext->mCurrentAction) : -1;
  if (mExecutionContext->mDirection == UActionPathExecutionContext::DIRECTION_Forwards) {
    mActionPath->mPathFlags |= UActionPathObject::PATHFLAG_RestoredForwards;
  } else {
    mActionPath->mPathFlags &= ~UActionPathObject::PATHFLAG_RestoredForwards;
  }
  mActionPath->mPathFlags |= UActionPathObject::PATHFLAG_RestoredPending;
}

// Ends the run by way of its running behaviour. With none, or with the search for the missing NPC,
// the base class completes at once; otherwise the pawn is released and the place saved before
// anything is stopped.
void UGloamAIBehaviorExecuteActionPath::Complete(INT _Result) {
  UGloamAIBehavior* Running = GetRunningBehavior();
  if (!Running) {
    UGloamAIBehaviorDialogCapable::Complete(0);
    return;
  }
  if (Running->IsA(UGloamAIBehaviorLookForMissingNPC::StaticClass())) {
    if (!Running->IsPendingKill()) Running->Complete(0);
    UGloamAIBehaviorDialogCapable::Complete(0);
    return;
  }
  if (IsUninterruptibleAnimationRunning(_Result)) return;

  AGloamPawn_NPC* Pawn = GetPawn();
  // Not null here: a running behaviour was found, and GetRunningBehavior takes it from this
  // context.
  UActionPathExecutionContext* Run = mExecutionContext;
  if (IsLive(Pawn)) {
    Run->HandAnimNotifyToPawn(Pawn);
    Pawn->mWaypointFollowFlags &= ~(AGloamPawn_NPC::WAYPOINTFOLLOW_Forwards | AGloamPawn_NPC::WAYPOINTFOLLOW_ReadyToExecute);
    Pawn->mCurrentWaypoint = nullptr;
  }
  const UBOOL bHasAction = !Run->mCurrentNode.IsEmpty();
  if (bHasAction) {
    if (mPathFlags & PATHFLAG_EndedByMoveRequest) {
      if (mActionPath) mActionPath->mPathFlags &= ~UActionPathObject::PATHFLAG_RestoredPending;
    } else {
      WriteResumeRecord();
      if (IsLive(Pawn) && Pawn->mPatrol) Pawn->mPatrol->RemoveMember(Pawn, TRUE);
    }
  }
  // A run already marked as ended is not stopped twice, and its listeners do not hear of the break
  // again.
  if (!mIsEnded) {
    // The pawn's listeners hear that its routine broke off (the hub also sets its flag bit 10).
    if (IsLive(Pawn) && Pawn->mAnimComponent) {
      Pawn->mAnimComponent->DispatchKindedEventToListeners(FGloamNPCKindedEvent{11, 1});
    }
    // A start timer at -1 was not set going for this action, so there is nothing to abort.
    if (Run->mCurrentAction && Run->mStartTimer >= 0.f) Run->mCurrentAction->Abort(Run);
    StopAllItems();
    // Asked again because StopAllItems may have ended the behaviour. If one is left, it completes
    // first and this one is marked as ended, which OnBehaviorEnded looks for before it calls
    // OnCompleted.
    if (UGloamAIBehavior* Sub = GetRunningBehavior()) {
      Sub->Complete(0);
      MarkEnded();
    } else {
      UGloamAIBehaviorDialogCapable::Complete(0);
    }
  }
  // The routine's interruption events hang on its first waypoint.
  if (Pawn && !(mPathFlags & PATHFLAG_EndedByMoveRequest) && mExecutionContext &&
      !(mExecutionContext->mPathStatus & UActionPathExecutionContext::PATHSTATUS_FinishedByScript) &&
      !mExecutionContext->mCurrentNode.IsEmpty() && mActionPath) {
    UGloamSeqEvt_WaypointInterrupted::Raise(Cast<AActor>(mActionPath->GetOwnerWaypoint()), Pawn,
                                            !(Pawn->mAIFlags & AGloamPawn_NPC::NPCAI_ReactionInSmartObject),
                                            !(Pawn->mAIFlags2 & AGloamPawn_NPC::NPCAI2_ClearedByReaction));
  }
}

// Outside a dialogue the running behaviour decides. In a dialogue that is not yet running, the
// partner waiting at the same dialogue is asked as well.
UBOOL UGloamAIBehaviorExecuteActionPath::AllowsInterruption(INT _Level, INT _Reason, INT /*_Ask*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!IsInDialogue(Pawn)) {
    if (!mExecutionContext) return TRUE;
    UGloamAIBehavior* Sub = GetRunningBehavior();
    if (!Sub || Sub == this) return TRUE;
    const UBOOL bAnswer = Sub->AllowsInterruption(_Level, _Reason, TRUE);
    if (!bAnswer || !Sub->IsA(UGloamAIBehaviorGoto::StaticClass())) return bAnswer;
    // The first level and reason are kept if the question is put again; OnBehaviorEnded compares
    // the level when the goto has ended.
    if (!(mPathFlags & PATHFLAG_GiveWaySaved)) {
      mSavedLevel = (BYTE)_Level;
      mSavedReason = (BYTE)_Reason;
      mPathFlags |= PATHFLAG_GiveWaySaved;
    }
    if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 0);
    // A goto that agrees is not cut off at once: the place is saved, the behaviour marks itself as
    // ended, and the answer for now is no.
    WriteResumeRecord();
    MarkEnded();
    return FALSE;
  }

  // Two partners of one dialogue would ask each other for ever: the list stops the second ask.
  AWaypointDialog* Dialog = Pawn->mWaypointDialog;
  // Pawn is not null here, since IsInDialogue answers false for a null pawn. A dialogue already
  // running is not broken off.
  if (!Dialog || Dialog->IsRunning()) return FALSE;
  AGloamPawn_NPC* Partner = nullptr;
  if (UGloamAIManager* Manager = GetRunningAIManager()) {
    for (APawn* Other : Manager->mNPCs) {
      auto* NPC = Cast<AGloamPawn_NPC>(Other);
      if (NPC && NPC != Pawn && IsLive(NPC) && IsAtDialogue(NPC, Dialog)) {
        Partner = NPC;
        break;
      }
    }
  }
  if (!Partner) return TRUE;
  TArray<AGloamPawn_NPC*>& Partners = GetGiveWayPartners();
  // Say A and B share a dialogue. A adds B and asks B's root; B's behaviour adds A and asks A's
  // root; A now finds B in the list, takes it out and answers TRUE. That answer travels back and
  // each level removes its own entry.
  if (Partners.ContainsItem(Partner)) {
    Partners.RemoveItem(Partner);
    return TRUE;
  }
  Partners.AddItem(Partner);
  auto* PartnerController = Cast<AGloamAIController>(Partner->Controller);
  const UBOOL bAnswer = IsAlive(PartnerController) && PartnerController->mBehaviorManager &&
                        PartnerController->mBehaviorManager->RootAllowsInterruption(_Level, _Reason, FALSE);
  Partners.RemoveItem(Partner);
  return bAnswer;
}

void UGloamAIBehaviorExecuteActionPath::End() {
  UGloamAIBehaviorDialogCapable::End();
  AGloamPawn_NPC* Pawn = GetPawn();
  // Cleanup clears the listener pointer, so this part is skipped if the behaviour was cleaned up
  // before.
  if (IsAlive(mController) && mWaypointReachedListener && IsLive(Pawn)) {
    for (BYTE& Mode : Pawn->mWaypointMovementModes) Mode = 0;
    Pawn->mScriptedPathFlags &= ~AGloamPawn_NPC::SCRIPTEDPATH_Running;
  }
  Cleanup();
}

void UGloamAIBehaviorExecuteActionPath::Abort() {
  UGloamAIBehaviorDialogCapable::Abort();
  Cleanup();
}

// The order matters: stopping the machine may run a state's OnExit, which reads the record, so the
// record is deleted last. A second call finds both pointers null and does nothing.
void UGloamAIBehaviorExecuteActionPath::DestroyMachine() {
  if (mMachine) {
    UnregisterGameStateMachine(mMachine);
    mMachine->Stop(TRUE);
    delete mMachine;
    mMachine = nullptr;
  }
  delete mPathRecord;
  mPathRecord = nullptr;
}

void UGloamAIBehaviorExecuteActionPath::Cleanup() {
  // The dialogue's clean-up forgets the run, which is this behaviour's to release.
  UActionPathExecutionContext* Run = mExecutionContext;
  UGloamAIBehaviorDialogCapable::Cleanup();
  mExecutionContext = Run;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (IsAlive(mController) && Pawn) {
    // The shared list outlives every behaviour and holds plain pointers, so the pawn is taken out
    // before it can go stale there.
    GetGiveWayPartners().RemoveItem(Pawn);
    Pawn->mActionStack.Empty();
    Pawn->mScriptedPathMode = 0;
    if (mAnimationRequest && Pawn->IsActiveFocus(mAnimationRequest)) Pawn->StopFocus(mAnimationRequest);
  }
  // Must come before the context is reset, since a state that exits still reaches the context
  // through the record.
  DestroyMachine();
  if (mExecutionContext) {
    SetBusy(mExecutionContext, FALSE);
    mExecutionContext->Reset();
    mExecutionContext = nullptr;
  }
  if (mController && mController->mBehaviorManager) {
    mController->mBehaviorManager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  }
  // The pawn was fetched at the top, and the listeners are removed from it before their pointers
  // are cleared below.
  if (Pawn) {
    if (mWaypointReachedListener) Pawn->RemoveWaypointReachedListener(mWaypointReachedListener);
    if (mAttackListener) Pawn->RemoveAttackListener(mAttackListener);
  }
  mWaypointReachedListener = nullptr;
  mAttackListener = nullptr;
  mActionPath = nullptr;
  mCreatorData = nullptr;
}

// Answers for pawns of kind 8 and for feedback types 8, 9 and 10, the last with role 1 only. TRUE
// means a request was made and its submission accepted.
UBOOL UGloamAIBehaviorExecuteActionPath::TryHandleBark(const FGloamBarkParams& _Params) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!IsLive(Pawn) || Pawn->mNPCKind != 8) return FALSE;
  // The caller's parameters are const, and the calls below rewrite them, so a copy is changed.
  FGloamBarkParams Params = _Params;
  if (Params.FeedbackType == 8) Params.SetKindEight(4, 0, 0);
  else if (Params.FeedbackType == 9) Params.SetKindNine(4, 0, 0, 0);
  else if (Params.FeedbackType == 10 && Params.ExchangeRole == 1) Params.SetKindTen(4, 0, 0);
  else return FALSE;
  Params.TimingType = 1;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
  return Request && Request->Submit();
}

void UGloamAIBehaviorExecuteActionPath::SetReadyToExecute(AGloamPawn_NPC* _Pawn) {
  // Route then skips its move branch and goes on to Executing; the mark is cleared when that state
  // exits towards a next waypoint. Before Start there is no record, and just the pawn's flag is
  // set.
  if (mPathRecord) mPathRecord->mReady = 1;
  if (_Pawn) _Pawn->mWaypointFollowFlags |= AGloamPawn_NPC::WAYPOINTFOLLOW_ReadyToExecute;
}

void UGloamAIBehaviorExecuteActionPath::AttackPathTarget() {
  AActor* Target = mExecutionContext ? mExecutionContext->mAttackTarget : nullptr;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Target || !Pawn) return;
  // One strike at a time: an attack still queued or running is let finish.
  for (const TArray<UGloamPawnActionRequest*>* List : {&Pawn->mQueuedActionRequests, &Pawn->mActiveActionRequests}) {
    for (UGloamPawnActionRequest* Request : *List) {
      if (Cast<UGloamPawnARAttack>(Request)) return;
    }
  }
  UGloamNPCAttackInstance* Attack = Pawn->SelectAttack(Target->Location, 6);
  // Stored even when no attack was found, so that an earlier choice does not linger on the pawn.
  Pawn->mSelectedAttack = Attack;
  if (!Attack) return;
  auto* Strike = ConstructObject<UGloamPawnARAttack>(Pawn);
  Strike->mTarget = Target;
  Strike->mAttackInstance = Attack;
  Strike->Execute(Pawn);
}

// Frees the run to go on after a child behaviour. One that is not the context's running behaviour
// is passed to the base class and otherwise ignored.
void UGloamAIBehaviorExecuteActionPath::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorDialogCapable::OnBehaviorEnded(_Behavior, _EndCode);
  if (!_Behavior || !mExecutionContext || _Behavior != mExecutionContext->mRunningBehavior) return;
  UGloamAIBehaviorGoto* Goto = AsGoto(_Behavior);
  if (Goto && mPathRecord) {
    // The walk is done, so no steps are left, even if points for the next node had been counted.
    if (Goto->mIsSucceeded) mPathRecord->mStepsLeft = 0;
    if (Goto->mGotoFlags & UGloamAIBehaviorGoto::GOTO_PathNotFoundReported) mPathRecord->mHold = 1;
  }
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && (mExecutionContext->mPathStatus & UActionPathExecutionContext::PATHSTATUS_AnimNotify) &&
      _Behavior->IsA(UGloamAIBehaviorPlayAnim::StaticClass())) {
    mExecutionContext->HandAnimNotifyToPawn(Pawn);
  }
  // Cleared before Complete below, which then finds nothing running and completes at once instead
  // of trying to stop the behaviour that just ended.
  mExecutionContext->mRunningBehavior = nullptr;
  if (mPathFlags & PATHFLAG_CompletionDeferred) Complete(0);
  if (mIsEnded) {
    OnCompleted(0);
    UGloamAIAwarenessMindsetManager* Mindset = mController ? mController->mAwarenessMindsetManager : nullptr;
    if ((mPathFlags & PATHFLAG_GiveWaySaved) && IsLive(Pawn) && Mindset) {
      const INT Level = Mindset->GetCurrentLevel();
      // Calms the NPC by one step if its level is still the one saved and nothing higher is
      // requested. At a saved level of 4 with 2 requested, it is forced to 2; with 5 requested, it
      // stays.
      if (Level == mSavedLevel && Level >= Mindset->GetRequestedLevel()) Mindset->ForceMindset(GetCalmerMindsetLevel(Level));
    }
    mPathFlags &= ~PATHFLAG_GiveWaySaved;
  }
  // The next step of the path is decided in Update, and the extra pass brings that sooner.
  if (mController) mController->RequestExtraUpdatePass();
  if (Goto && (Goto->mGotoFlags & UGloamAIBehaviorGoto::GOTO_FinalDirectionSet) && Pawn) {
    // Turns the pawn to the goto's final facing by yaw alone; pitch and roll are set to 0, so it
    // stays upright.
    Pawn->SetRotation(FRotator(0, Goto->mFinalDirection.Rotation().Yaw, 0));
  }
}

void UGloamAIBehaviorExecuteActionPath::OnWaypointReached(AGloamPawn_NPC* /*_NPC*/, FLOAT /*_X*/, FLOAT /*_Y*/, FLOAT /*_Z*/) {}
void UGloamAIBehaviorExecuteActionPath::OnProjectileActivated(AGloamPawn_NPC* /*_NPC*/) {}

void UGloamAIBehaviorExecuteActionPath::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  // While the machine runs, its states report the record's objects. The record is read directly
  // when no started machine can do so.
  if (mMachine && mMachine->IsStarted()) mMachine->BroadcastToStates(_Objects);
  else if (mPathRecord) {
    for (UObject* Object : {mPathRecord->mCurrentAction.mObject, mPathRecord->mContextAction.mObject}) {
      if (Object) _Objects.AddItem(Object);
    }
  }
}
