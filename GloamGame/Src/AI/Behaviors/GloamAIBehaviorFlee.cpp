/*
 * Drives an NPC's flight from a threat as a state machine: it runs to an ally, follows a searched
 * flee path, leaves the room, turns, pleads or cowers, and ends through a finishing state.
 * UpdateFSM receives the enter, update and exit calls and passes the longer work to helpers, which
 * ask for the next state through GoTo. Movement, animation, pleading and knock-back are child
 * behaviours with a pointer apiece, and StartChild refuses a new child while another is still
 * linked. OnBehaviorEnded clears those pointers, and FleeFlags carries stimuli and ended runs over
 * to the next update. Start has to run first, as it creates the path search.
 */
#include "Behaviors/GloamAIBehaviorFlee.h"

#include "Behaviors/GloamAIBehaviorDontHurtMe.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorKnockBack.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamCustomAction.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "Navigation/GloamFleeSearch.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorFlee) {
  CONFIG(AI);
  PROPERTY(AnimBehavior, CPF_Transient);
  PROPERTY(MoveBehavior, CPF_Transient);
  PROPERTY(DontHurtMeBehavior, CPF_Transient);
  PROPERTY(KnockBackBehavior, CPF_Transient);
  PROPERTY(StateTimer);
  PROPERTY_INT(FleeFlags);
  PROPERTY(HalfRunLength);
  PROPERTY(PathPoints, CPF_Transient);
  PROPERTY(RunTarget);
  PROPERTY(HoldTime, CPF_Config);
  PROPERTY(OuterDistance, CPF_Config);
  PROPERTY(AllySearchRadius, CPF_Config);
  PROPERTY(RunAgainDistance, CPF_Config);
  PROPERTY(CallDistance, CPF_Config);
  PROPERTY(InnerDistance, CPF_Config);
  PROPERTY(ReplanTime, CPF_Config);
  PROPERTY(MaxNearStimuli, CPF_Config);
  PROPERTY(BumpDistance, CPF_Config);
  PROPERTY(LastSearchTime);
  PROPERTY(SpareBarkRequest, CPF_Transient);
  PROPERTY(NearStimulusCount);
  PROPERTY(Knowledge, CPF_Transient);
  PROPERTY(AlertLevel);
  PROPERTY(ThreatLocation);
  PROPERTY(Ally, CPF_Transient);
  PROPERTY(AllyRunCount);
  PROPERTY(AnimPauseTimer);
}

namespace {

// The stimuli that, close by, make the NPC count them against its plan.
constexpr BYTE NearStimulusKinds[] = {28, 30, 38};
// Squared, so this is a radius of 100 units; it is compared with a distance that ignores height.
constexpr FLOAT NearStimulusRadiusSquared = 10000.f;
// Seconds between two path searches, so at most about four a second once the first has been made.
constexpr FLOAT SearchInterval = 0.25f;
// Also 100 units squared, but measured with height included.
constexpr FLOAT MinThreatDistanceSquared = 10000.f;
// A cosine: 0.5 lets a location count as ahead up to 60 degrees to either side of the facing.
constexpr FLOAT AheadDot = 0.5f;
constexpr FLOAT AnimPause = 0.1f;
constexpr BYTE HeroSenseMode = 8;
// An NPC whose AI state word has this bit is not to be called.
constexpr DWORD AllyUnavailableBit = 1u << 10;
constexpr BYTE KnockBackEventType = 61;
constexpr BYTE ExitSpeedMode = 3;
constexpr BYTE TurnSpeedMode = 3;

FLOAT WorldTime() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

// Drops the height, so that a slope or a step does not change the sign of a direction test.
FVector Horizontal(const FVector& _Vector) { return FVector(_Vector.X, _Vector.Y, 0.f); }

// A child can be ended while its pointer is still set, so a null test alone is not enough.
UBOOL IsLive(const UGloamAIBehavior* _Behavior) { return _Behavior && !_Behavior->IsEnded(); }

}  // namespace

// -- Life ---------------------------------------------------------------------------------------

void UGloamAIBehaviorFlee::BeginDestroy() {
  // The search is a plain C++ object owned by this behaviour and absent from the property list
  // above, so it has to be deleted by hand.
  delete FleeSearch;
  FleeSearch = nullptr;
  UGloamAIBehaviorFSM::BeginDestroy();
}

void UGloamAIBehaviorFlee::Start() {
  // The search outlives a single run: a later Start reuses it and does not pass the distances
  // again. They are handed over at a hundredth, so an InnerDistance of 500 arrives as 5.
  if (!FleeSearch) {
    FleeSearch = new FFleeSearch;
    FleeSearch->Init(InnerDistance * 0.01f, OuterDistance * 0.01f, FleeArc);
  }
  // A negative time means that no search has been made yet, which lets UpdateFleePath search
  // without waiting for the interval.
  LastSearchTime = -1.f;
  // A recycled behaviour keeps its machine, which may still stand in the state where the last run
  // stopped.
  if (GetState() != FLEE_Start) GoTo(FLEE_Start);
  UGloamAIBehaviorFSM::Start();
}

// Completion is only requested here. EnterFinish winds up the children and then calls the base
// class's Complete with 0, so the result passed in is not used.
void UGloamAIBehaviorFlee::Complete(INT /*_Result*/) {
  if (!IsEnded()) GoTo(FLEE_Finish);
}

void UGloamAIBehaviorFlee::End() {
  UGloamAIBehaviorFSM::End();
  Cleanup();
}

void UGloamAIBehaviorFlee::Abort() {
  UGloamAIBehaviorFSM::Abort();
  Cleanup();
}

// Called last by both End and Abort, after the base class has taken this behaviour off the
// manager's listeners.
void UGloamAIBehaviorFlee::Cleanup() {
  Knowledge = nullptr;
  AnimBehavior = nullptr;
}

// The pointers go null here while the manager still has the ended child linked. That is why states
// test HasRunningSubBehavior as well as their own pointer before they start another child. The
// base class comes last, to handle a state change that was waiting for this end.
void UGloamAIBehaviorFlee::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  if (_Behavior) {
    if (_Behavior == AnimBehavior) AnimBehavior = nullptr;
    if (_Behavior == DontHurtMeBehavior) DontHurtMeBehavior = nullptr;
    if (_Behavior == KnockBackBehavior) KnockBackBehavior = nullptr;
    if (_Behavior == MoveBehavior) {
      MoveBehavior = nullptr;
      // An end for re-planning: the flee path is searched again at once.
      if (_EndCode == 3) FleeFlags |= FLEEFLAG_RunReplan;
      else FleeFlags &= ~FLEEFLAG_RunReplan;
    }
  }
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
}

// -- Queries --------------------------------------------------------------------------------------

AActor* UGloamAIBehaviorFlee::GetThreatActor() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && Pawn->mHero) return Pawn->mHero;
  return GetHeroPawn();
}

// The stored ThreatLocation answers only when there is no threat actor. Code that wants the
// remembered place itself reads the field directly.
FVector UGloamAIBehaviorFlee::GetThreatLocation() const {
  const AActor* Threat = GetThreatActor();
  return Threat ? Threat->Location : ThreatLocation;
}

FVector UGloamAIBehaviorFlee::GetFacing() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn ? Pawn->Rotation.Vector().SafeNormal() : FVector(1.f, 0.f, 0.f);
}

// A location 45 degrees off the facing gives about 0.71 and is ahead; one at 90 degrees gives 0
// and is not. The NPC's own position normalises to zero, so it is not ahead either.
UBOOL UGloamAIBehaviorFlee::IsAhead(const FVector& _Location) const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  return ((_Location - Pawn->Location).SafeNormal() | GetFacing()) > AheadDot;
}

// Three things must hold together: a container above 3, a disturbance known under the chase name,
// and a hero sensed by one of the two tests. Container 4 passes the first test but still needs the
// chase knowledge. Value is only there to receive the output and is not read.
UBOOL UGloamAIBehaviorFlee::IsThreatVisible() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mController || mController->GetCurrentContainerID() <= 3) return FALSE;
  if (!Pawn->mKnowledgeHolder || !Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ChaseDisturbance)))
    return FALSE;
  AActor* Hero = GetThreatActor();
  if (!Hero) return FALSE;
  FLOAT Value = 0.f;
  return Pawn->FindSensorSensing(Hero) != nullptr || Pawn->IsSensedBy(Hero, HeroSenseMode, Value);
}

UBOOL UGloamAIBehaviorFlee::IsRunning() const { return IsLive(MoveBehavior); }

UBOOL UGloamAIBehaviorFlee::AcceptsFleePath(const TArray<FVector>& _Result) const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  // This also turns down the empty array of a search that was skipped or failed, and it keeps the
  // index Num() - 2 below valid.
  if (!Pawn || _Result.Num() <= 1) return FALSE;
  // Entry 0 is the destination. With an InnerDistance of 1000 it must lie more than 900 units from
  // the NPC, or the run is not worth starting.
  const FLOAT MinDistance = 0.9f * InnerDistance;
  if ((_Result(0) - Pawn->Location).SizeSquared() <= MinDistance * MinDistance) return FALSE;
  // A first leg that heads for the threat from where the NPC stands, though it heads away from it
  // from where its bot stands, would lead the NPC past the threat.
  const FVector Leg = Horizontal(_Result(_Result.Num() - 2) - Pawn->Location);
  const FVector Threat = GetThreatLocation();
  KynapseBot* Bot = Pawn->GetKynapseBot();
  // Without a bot there is no second position to compare, so the path is accepted on its length
  // alone.
  if (!Bot) return TRUE;
  const FVector BotLocation = KyKitToEngine(FVector(Bot->GetBody().Position.X, Bot->GetBody().Position.Y,
                                                    Bot->GetBody().Position.Z));
  // Along one axis, with the NPC at 0, the threat at 3, the bot at 4 and the first point at 5, the
  // products are 5 * 3 = 15 and 5 * -1 = -5, so the path is refused.
  const UBOOL bTowardFromNPC = (Leg | Horizontal(Threat - Pawn->Location)) > 0.f;
  const UBOOL bAwayFromBot = (Leg | Horizontal(Threat - BotLocation)) < 0.f;
  return !(bTowardFromNPC && bAwayFromBot);
}

// -- Children -----------------------------------------------------------------------------------

void UGloamAIBehaviorFlee::NotifyController() {
  if (mController) mController->RequestExtraUpdatePass();
}

// Only asks the run to complete. MoveBehavior stays set until OnBehaviorEnded hears of the end, so
// callers must not expect it to be null afterwards.
void UGloamAIBehaviorFlee::StopRun(UBOOL _bNotify) {
  if (IsRunning()) MoveBehavior->Complete(0);
  if (_bNotify) NotifyController();
}

// Takes over the child whatever happens: on failure its pool slot is released, here or in
// StartSubBehavior, so the caller must not keep the pointer. Null is allowed and gives FALSE,
// which lets callers pass on a failed cast.
UBOOL UGloamAIBehaviorFlee::StartChild(UGloamAIBehavior* _Child) {
  // The manager starts a child under the chain's leaf only: wait for an ended one to be unlinked.
  if (!_Child || HasRunningSubBehavior()) {
    if (_Child) _Child->SetInUse(FALSE);
    return FALSE;
  }
  return StartSubBehavior(_Child);
}

// The run comes back configured but not started. The caller adds its remaining settings and gives
// it to StartChild, which releases it if it cannot start.
UGloamAIBehaviorGoto* UGloamAIBehaviorFlee::MakeRun(const FVector& _Destination, UBOOL _bFlag, BYTE _SpeedMode) {
  auto* Run = Cast<UGloamAIBehaviorGoto>(MakePooledBehavior(UGloamAIBehaviorGoto::StaticClass()));
  if (!Run) return nullptr;
  Run->Init(mController);
  Run->SetUrgency(_SpeedMode);
  Run->SetDestination(_Destination, _bFlag);
  return Run;
}

UBOOL UGloamAIBehaviorFlee::RunToAlly() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !Ally) return FALSE;
  // A re-plan request left from the previous run would make UpdateAlly call from any distance.
  FleeFlags &= ~FLEEFLAG_RunReplan;
  // This is where the ally stands now; UpdateAlly moves the destination along while the run lasts.
  const FVector Destination = Ally->Location;
  UGloamAIBehaviorGoto* Run = MakeRun(Destination, FALSE, Pawn->mRunSpeedMode);
  if (!Run) return FALSE;
  Run->SetFinalDirection((GetThreatLocation() - Destination).SafeNormal());
  Run->SetMoveType(3);
  Run->mGotoFlags |= UGloamAIBehaviorGoto::GOTO_StopWhenSeen;
  Run->mClaimsStimuli = 1;
  if (!StartChild(Run)) return FALSE;
  MoveBehavior = Run;
  return TRUE;
}

// -- Barks ----------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorFlee::FleeBark(BYTE _Value) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  FGloamBarkParams Params;
  Params.ExtraFlag = 2;
  Params.SetKindThirteen(_Value, Pawn->GetContainerId());
  Params.PriorityType = 3;
  Params.TimingType = 1;
  return SubmitBark(Params, Pawn);
}

// The request sits in one of two fields: mBarkRequest once it has been submitted, SpareBarkRequest
// when it was refused, so that the next attempt can reuse it. mBarkRequest is set before Submit is
// called and taken back on failure.
UBOOL UGloamAIBehaviorFlee::SubmitBark(FGloamBarkParams& _Params, AGloamPawn_NPC* _Pawn) {
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(_Params, _Pawn, this, nullptr, SpareBarkRequest);
  SpareBarkRequest = nullptr;
  mBarkRequest = Request;
  if (Request && Request->Submit()) return TRUE;
  mBarkRequest = nullptr;
  SpareBarkRequest = Request;
  return FALSE;
}

UBOOL UGloamAIBehaviorFlee::TryHandleBark(const FGloamBarkParams& _Params) {
  AGloamPawn_NPC* Pawn = GetPawn();
  // One bark at a time: while mBarkRequest is set, this type falls through to the test below and
  // is refused like the others. The parameters are copied because the caller's are const.
  if (_Params.FeedbackType == 3 && !mBarkRequest) {
    if (!Pawn) return FALSE;
    FGloamBarkParams Params = _Params;
    Params.SetDisturbanceBark(Pawn);
    Params.PriorityType = 3;
    Params.TimingType = 1;
    return SubmitBark(Params, Pawn);
  }
  if (mBarkRequest) return FALSE;
  if (_Params.FeedbackType == 8 || _Params.FeedbackType == 9) return FleeBark(1);
  if (_Params.FeedbackType == 6) return FleeBark(2);
  return FALSE;
}

// -- Stimuli --------------------------------------------------------------------------------------

INT UGloamAIBehaviorFlee::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  if (!_Event) return 0;
  const INT State = GetState();
  const AGloamPawn_NPC* Pawn = GetPawn();
  // A flag, not a count, is set here, so several near stimuli between two updates count as one. An
  // offset of 60 by 80 units gives exactly 10000 and is still near.
  if ((State == FLEE_ToAlly || State == FLEE_LeaveRoom) && Pawn) {
    for (const BYTE Kind : NearStimulusKinds) {
      if (_Event->mType == Kind && (_Event->mLocation - Pawn->Location).SizeSquared2D() <= NearStimulusRadiusSquared)
        FleeFlags |= FLEEFLAG_StimulusNear;
    }
  }
  // These two types are answered before the state is looked at, so they get 2 even during a run.
  if (_Event->mType == 7 || _Event->mType == 27) return 2;
  if (State == FLEE_ToAlly || State == FLEE_FleePath) return 1;
  if (State == FLEE_LeaveRoom) {
    const UGloamAIDisturbance* Disturbance = Knowledge ? Knowledge->mDisturbance : nullptr;
    // With a known severity of 3, an event of severity 3 gives 1 and one of severity 4 gives 0.
    // Without a known disturbance the answer is 0.
    return Disturbance && Disturbance->Severity >= _Event->mSeverity ? 1 : 0;
  }
  return 0;
}

// Consumes the flag, so a stimulus is counted once. With MaxNearStimuli at 2, the third one
// returns TRUE and the count starts again from 0.
UBOOL UGloamAIBehaviorFlee::CountNearStimulus() {
  if (!(FleeFlags & FLEEFLAG_StimulusNear)) return FALSE;
  FleeFlags &= ~FLEEFLAG_StimulusNear;
  if (++NearStimulusCount <= MaxNearStimuli) return FALSE;
  NearStimulusCount = 0;
  return TRUE;
}

// -- The ally -------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorFlee::FindAlly() {
  // Cleared first, so that a failed search leaves no old ally behind and the first candidate below
  // is taken whatever its distance.
  Ally = nullptr;
  AGloamPawn_NPC* Pawn = GetPawn();
  const UGloamAIManager* Manager = GetRunningAIManager();
  if (!Pawn || !Manager) return FALSE;
  TArray<FGloamRoomListener> Around;
  Manager->GatherRoomActorsOfClass(AGloamPawn_NPC::StaticClass(), Around, Pawn->Location, (FLOAT)AllySearchRadius,
                                   Pawn->GetCurrentRoomId());
  FLOAT Nearest = 0.f;
  for (const FGloamRoomListener& Entry : Around) {
    AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(Entry.mListener);
    if (!Other || Other == Pawn || Other->IsLying() || Other->CheckPairedStateFlag(1) ||
        (Other->mAIFlags & AllyUnavailableBit))
      continue;
    // Squared distances are enough to find the nearest; on a tie the earlier entry stays.
    const FLOAT Distance = (Other->Location - Pawn->Location).SizeSquared();
    if (!Ally || Distance < Nearest) {
      Ally = Other;
      Nearest = Distance;
    }
  }
  return Ally != nullptr;
}

void UGloamAIBehaviorFlee::UpdateAlly() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (CountNearStimulus()) {
    GoTo(FLEE_FleePath);
    return;
  }
  if (!Pawn || !Ally) {
    GoTo(FLEE_Decide);
    return;
  }
  // An alerted ally that already knows of this disturbance would not come.
  const UGloamAIDisturbance* Disturbance = Knowledge ? Knowledge->mDisturbance : nullptr;
  const UBOOL bKnows = Disturbance && Disturbance->KnowledgeByNPC.Find(Ally) != nullptr;
  if (Ally->GetContainerId() >= 4 && bKnows) {
    StopRun(FALSE);
    GoTo(FLEE_Decide);
    return;
  }
  // When the ally is down, the run to it is stopped and another is looked for. The run to the new
  // ally starts further below, once the old one is unlinked and if the distance calls for it.
  if (Ally->IsLying()) {
    StopRun(FALSE);
    if (!FindAlly()) {
      GoTo(FLEE_Decide);
      return;
    }
  } else if (IsRunning()) {
    MoveBehavior->SetDestination(Ally->Location, FALSE);
  }
  // Set by a call in an earlier update, so the NPC decides what to do next one update after the
  // bark was accepted.
  if (FleeFlags & FLEEFLAG_AllyCalled) {
    StopRun(FALSE);
    GoTo(FLEE_Decide);
    return;
  }
  const FLOAT Distance = (Ally->Location - Pawn->Location).Size();
  // A run that ended for re-planning lets the NPC call from where it stands, however far the ally
  // is. The permission lasts until this state is entered again.
  if (FleeFlags & FLEEFLAG_RunReplan) FleeFlags |= FLEEFLAG_CallAnyway;
  // The flag is set only when the bark is accepted; a refused call is tried again at the next
  // update.
  if (((FleeFlags & FLEEFLAG_CallAnyway) || Distance < CallDistance) && FleeBark(0)) FleeFlags |= FLEEFLAG_AllyCalled;
  if (!IsRunning() && Distance >= RunAgainDistance) {
    // An ended run still linked is unlinked by the next update: try again then.
    if (HasRunningSubBehavior()) return;
    // The count goes up before the attempt, so a run that fails to start uses one up too. This
    // keeps the NPC from chasing an ally it cannot reach for ever.
    if (AllyRunCount < MaxAllyRuns) {
      ++AllyRunCount;
      if (RunToAlly()) return;
    }
    GoTo(FLEE_Decide);
  }
}

// -- Deciding and fleeing -----------------------------------------------------------------------

void UGloamAIBehaviorFlee::UpdateDecide() {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (IsThreatVisible()) {
    GoTo(FLEE_FleePath);
    return;
  }
  if (!Knowledge || !Pawn) {
    GoTo(FLEE_Cower);
    return;
  }
  const INT Room = Knowledge->GetRoomID();
  // A room of -1 is treated like the NPC's own room: both lead to leaving it.
  if (Room != -1 && Room != Pawn->GetCurrentRoomId()) {
    FVector Location;
    Knowledge->GetLocation(Location);
    if (IsAhead(Location)) {
      GoTo(FLEE_Cower);
    } else {
      // Stored before the change of state, because entering the turn reads it for the direction to
      // face.
      ThreatLocation = Location;
      GoTo(FLEE_TurnAway);
    }
    return;
  }
  GoTo(FLEE_LeaveRoom);
}

void UGloamAIBehaviorFlee::UpdateFleePath() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  const FLOAT Now = WorldTime();
  // Two clocks work together: this one limits how often a search may run, the next says whether
  // one is wanted. With a ReplanTime of 2, a running NPC searches again after 2 seconds, but one
  // whose run has ended does so after a quarter of a second.
  const UBOOL bSearchDue = LastSearchTime < 0.f || Now - LastSearchTime > SearchInterval;
  const UBOOL bReplan = RunTarget.X == NoRunTarget || !IsRunning() || (FleeFlags & FLEEFLAG_RunReplan) ||
                        LastSearchTime < 0.f || Now - LastSearchTime > ReplanTime;
  if (bSearchDue && bReplan) {
    TArray<FVector> Result;
    // When the threat is out of sight Result stays empty and is refused below, so losing sight of
    // it leads out of this state at the next due search.
    if (IsThreatVisible() && FleeSearch && FleeSearch->Search(ToKyVec3(KyEngineToKit(GetThreatLocation())))) {
      for (const Ky::Vec3& Point : FleeSearch->Result) Result.AddItem(KyKitToEngine(FVector(Point.X, Point.Y, Point.Z)));
    }
    LastSearchTime = Now;
    if (AcceptsFleePath(Result)) {
      if (FleeSearch) FleeSearch->TakeDestination();
      PathPoints.Reset();
      // The search gives the destination first. Turned round, the points run from the NPC onwards
      // and Last() is the destination.
      for (INT i = Result.Num() - 1; i >= 0; --i) PathPoints.AddItem(Result(i));
      // The old run may stay linked for now. PathPoints keeps the new path until the block below
      // finds the way free, possibly in a later update.
      StopRun(TRUE);
      FleeFlags &= ~FLEEFLAG_RunReplan;
    } else {
      if (!IsThreatVisible() && (Pawn->Location - GetThreatLocation()).SizeSquared() >= MinThreatDistanceSquared) {
        // Uses the location remembered when this state was entered, while the distance test above
        // uses the threat's current one.
        GoTo(IsAhead(ThreatLocation) ? FLEE_Cower : FLEE_TurnAway);
      } else {
        GoTo(FLEE_Plead);
      }
      return;
    }
  }
  if (PathPoints.Num() && !IsRunning() && !HasRunningSubBehavior()) {
    const FVector Destination = PathPoints.Last();
    UGloamAIBehaviorGoto* Run = MakeRun(Destination, TRUE, Pawn->mRunSpeedMode);
    if (!Run) return;
    Run->SetFinalDirection((GetThreatLocation() - Destination).SafeNormal());
    Run->SetMoveType(0);
    Run->mPathPoints = PathPoints;
    // Emptied before the start is tried: if the child is refused, the next due search supplies a
    // new path.
    PathPoints.Reset();
    FleeFlags &= ~FLEEFLAG_RunReplan;
    if (!StartChild(Run)) return;
    MoveBehavior = Run;
    RunTarget = Destination;
    HalfRunLength = (Destination - Pawn->Location).Size() * 0.5f;
  }
}

// -- Leaving the room -----------------------------------------------------------------------------

void UGloamAIBehaviorFlee::EnterLeaveRoom() {
  AGloamPawn_NPC* Pawn = GetPawn();
  KynapseBot* Bot = Pawn ? Pawn->GetKynapseBot() : nullptr;
  Ky::World* KitWorld = Bot ? Bot->GetWorld() : nullptr;
  const INT OwnRoomId = Pawn ? Pawn->GetCurrentRoomId() : -1;
  const AGloamKynapseRoom* Room = Pawn ? GetRoomByID(OwnRoomId) : nullptr;
  // Room for the NPC and a little more around the exit's point.
  const FLOAT FreeRadius = Bot ? 2.5f * Bot->GetBody().Width * 0.5f : 0.f;
  // The far side's connecting point of the first connection that has a free one.
  const AGloamKynapseRoomDelimiter* Exit = nullptr;
  const AGloamKynapseRoom* ExitRoom = nullptr;
  // The first usable connection in list order wins, not the nearest.
  for (INT i = 0; Room && !Exit && i < Room->GetDelimiterCount(); ++i) {
    const AGloamKynapseRoomDelimiter* Connection = Room->GetDelimiter(i);
    for (INT j = 0; Connection && !Exit && j < Connection->GetRoomCount(); ++j) {
      const AGloamKynapseRoom* Far = Connection->GetRoom(j);
      // A connection can list the NPC's own room as well, which is no way out.
      if (!Far || Far == Room || (INT)Far->mRoomId == OwnRoomId) continue;
      const Ky::Vec3 KitPoint = ToKyVec3(KyEngineToKit(Connection->mPassagePoint));
      // A bot width of 0.8 gives a radius of 2.5 * 0.8 * 0.5 = 1. Without a kit world the test
      // cannot be made and the point counts as free.
      if (KitWorld && KitWorld->IsOccupiedByBot(KitPoint, FreeRadius, Bot)) continue;
      Exit = Connection;
      ExitRoom = Far;
    }
  }
  UBOOL bStarted = FALSE;
  if (Exit) {
    const FVector Point = Exit->mPassagePoint;
    RunTarget = Point;
    UGloamAIBehaviorGoto* Run = MakeRun(Point, FALSE, ExitSpeedMode);
    if (Run) {
      Run->SetFinalDirection(Horizontal(ExitRoom->Location - Point).SafeNormal());
      // Reserves the exit point for this bot; ExitLeaveRoom gives it back.
      if (Ky::PointLockService* Locks = KitWorld ? KitWorld->GetPointLockService() : nullptr)
        Locks->LockPoint(Bot, ToKyVec3(KyEngineToKit(Point)));
      if (StartChild(Run)) {
        MoveBehavior = Run;
        bStarted = TRUE;
      }
    }
  }
  if (bStarted) return;
  MoveBehavior = nullptr;
  // Without knowledge the earlier ThreatLocation is kept, and the turn uses that.
  if (Knowledge) Knowledge->GetLocation(ThreatLocation);
  GoTo(FLEE_TurnAway);
  NotifyController();
  FleeFlags &= ~FLEEFLAG_StimulusNear;
  NearStimulusCount = 0;
}

void UGloamAIBehaviorFlee::UpdateLeaveRoom() {
  if (IsThreatVisible()) {
    GoTo(FLEE_Start);
    return;
  }
  if (IsRunning()) {
    if (CountNearStimulus()) GoTo(FLEE_FleePath);
    return;
  }
  // Waits until the ended run is unlinked, since the cowering could not start its animation before
  // that.
  if (!HasRunningSubBehavior()) GoTo(FLEE_Cower);
}

void UGloamAIBehaviorFlee::ExitLeaveRoom() {
  StopRun(TRUE);
  AGloamPawn_NPC* Pawn = GetPawn();
  KynapseBot* Bot = Pawn ? Pawn->GetKynapseBot() : nullptr;
  Ky::World* KitWorld = Bot ? Bot->GetWorld() : nullptr;
  // Done on leaving the state whether the exit was reached or not, or the point would stay locked
  // for this bot.
  if (Ky::PointLockService* Locks = KitWorld ? KitWorld->GetPointLockService() : nullptr) Locks->UnlockPoints(Bot);
}

// -- Pleading and cowering ------------------------------------------------------------------------

void UGloamAIBehaviorFlee::UpdatePlead(FLOAT _DeltaTime) {
  // The time to plead stands still during a knock-back.
  if (!KnockBackBehavior) {
    StateTimer -= _DeltaTime;
    if (StateTimer <= 0.f) {
      // Once the time is up the loop is told to stop, and the state changes only after
      // OnBehaviorEnded has cleared the pointer. The return keeps a new plea from starting
      // meanwhile.
      if (IsLive(DontHurtMeBehavior)) {
        DontHurtMeBehavior->StopLoop();
      } else if (!DontHurtMeBehavior) {
        GoTo(IsThreatVisible() ? FLEE_FleePath : FLEE_Cower);
      }
      return;
    }
  }
  BumpCheck();
  if (!DontHurtMeBehavior && !KnockBackBehavior) {
    auto* Plead = Cast<UGloamAIBehaviorDontHurtMe>(MakePooledBehavior(UGloamAIBehaviorDontHurtMe::StaticClass()));
    if (StartChild(Plead)) DontHurtMeBehavior = Plead;
  }
}

void UGloamAIBehaviorFlee::UpdateCower(FLOAT _DeltaTime) {
  if (!KnockBackBehavior) {
    StateTimer -= _DeltaTime;
    // Tested before the subtraction: with AnimPause at 0.1 and steps of 0.04, the timer reads 0.1,
    // 0.06, 0.02 and then -0.02, so a visible threat is first acted on in the fourth update.
    if (AnimPauseTimer <= 0.f && IsThreatVisible()) {
      GoTo(FLEE_Start);
      if (IsLive(AnimBehavior)) AnimBehavior->Complete(0);
      return;
    }
    AnimPauseTimer -= _DeltaTime;
  }
  BumpCheck();
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamCustomAction* Cower =
      Pawn && Pawn->mAnimationTable.IsValidIndex(CowerAnimEntry) ? Pawn->mAnimationTable(CowerAnimEntry) : nullptr;
  // Without a cower animation the NPC only holds still.
  if (Cower && !AnimBehavior && !KnockBackBehavior) {
    auto* Play = Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()));
    if (Play) {
      Play->mAnimation = Cower;
      if (StartChild(Play)) AnimBehavior = Play;
    }
  }
}

void UGloamAIBehaviorFlee::BumpCheck() {
  AGloamPawn_NPC* Pawn = GetPawn();
  const UGloamAIManager* Manager = GetRunningAIManager();
  if (KnockBackBehavior || !Pawn || !Manager) return;
  TArray<FGloamRoomListener> Around;
  Manager->GatherRoomActorsOfClass(AGloamPawn_NPC::StaticClass(), Around, Pawn->Location, (FLOAT)AllySearchRadius,
                                   Pawn->GetCurrentRoomId());
  for (const FGloamRoomListener& Entry : Around) {
    AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(Entry.mListener);
    if (!Other || Other == Pawn || Other->IsLying()) continue;
    const FVector ToFleeing = Pawn->Location - Other->Location;
    // The gathering above uses the much broader ally search setting; this test narrows it down to
    // actual contact.
    if (ToFleeing.SizeSquared() >= BumpDistance * BumpDistance) continue;
    // A positive product means that the NPC is in the front half of the other one's view, so
    // somebody standing with their back to it does not bump it.
    if ((ToFleeing | Other->Rotation.Vector()) <= 0.f) continue;
    // The bump is taken at the next update, once the pleading or the cowering has let go.
    if (IsLive(DontHurtMeBehavior)) {
      DontHurtMeBehavior->Complete(0);
      return;
    }
    if (IsLive(AnimBehavior)) {
      AnimBehavior->Complete(0);
      return;
    }
    if (HasRunningSubBehavior()) return;
    UGloamAIEventOverride* Event = ConstructObject<UGloamAIEventOverride>(Pawn);
    Event->InitEvent(Pawn, KnockBackEventType, Other->Location, Other->Location, Other->GetCurrentRoomId());
    Event->mOverrideOptions &= ~1u;
    Event->mSource = Other;
    // Points from the bumping NPC to this one.
    const FVector Push = ToFleeing.SafeNormal();
    Event->mHit.HitNormal = Push;
    Event->mHit.HitDirection = -Push;
    Event->mLocation = Other->Location;
    auto* KnockBack = Cast<UGloamAIBehaviorKnockBack>(MakePooledBehavior(UGloamAIBehaviorKnockBack::StaticClass()));
    if (!KnockBack) return;
    KnockBack->Init(mController);
    KnockBack->mOverrideEvent = Event;
    KnockBack->mKnockBackOptions &= ~(UGloamAIBehaviorKnockBack::KNOCKBACKOPT_UnbalancedOnly | (1u << 5));
    KnockBack->mKnockBackOptions |= UGloamAIBehaviorKnockBack::KNOCKBACKOPT_LevelGiven;
    KnockBack->mKnockBackLevel = 1;
    KnockBack->mKnockBackDirection = 0;
    // While this pointer is set, the timers of pleading and cowering pause and no further bump is
    // looked for.
    if (StartChild(KnockBack)) KnockBackBehavior = KnockBack;
    return;
  }
}

// -- Finishing ----------------------------------------------------------------------------------

void UGloamAIBehaviorFlee::EnterFinish() {
  // A second entry must not complete the children or report completion again.
  if (IsEnded()) return;
  if (FleeSearch) FleeSearch->Reset();
  UGloamAIBehavior* Children[] = {MoveBehavior, AnimBehavior, DontHurtMeBehavior, KnockBackBehavior};
  UBOOL bLastAtOnce = TRUE;
  UBOOL bHadKnockBack = FALSE;
  UBOOL bKnockBackAtOnce = FALSE;
  for (INT i = 0; i < 4; ++i) {
    UGloamAIBehavior* Child = Children[i];
    // With no live child the starting values stand and the behaviour completes at once.
    if (!IsLive(Child)) continue;
    Child->Complete(0);
    bLastAtOnce = Child->IsSucceeded();
    if (i == 3) {
      bHadKnockBack = TRUE;
      bKnockBackAtOnce = bLastAtOnce;
    }
    if (bLastAtOnce) {
      if (Child == MoveBehavior) MoveBehavior = nullptr;
      if (Child == AnimBehavior) AnimBehavior = nullptr;
      if (Child == DontHurtMeBehavior) DontHurtMeBehavior = nullptr;
      if (Child == KnockBackBehavior) KnockBackBehavior = nullptr;
    }
  }
  // A knock-back has the last word. If the animation stops at once but the knock-back does not,
  // the behaviour is only marked as ended; without a knock-back the last live child in the array
  // decides.
  const UBOOL bComplete = bHadKnockBack ? bKnockBackAtOnce : bLastAtOnce;
  if (bComplete) {
    // The base version is named because this class's own Complete would only ask for the finishing
    // state again.
    UGloamAIBehaviorFSM::Complete(0);
  } else {
    MarkEnded();
    NotifyController();
  }
  OnCompleted(0);
}

// -- The machine ----------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorFlee::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (!mController || mController->IsPendingKillActor()) return FALSE;
  AGloamPawn_NPC* Pawn = GetPawn();
  // Looked at before the state's own code on each call, so a cleared area ends the flight from
  // whichever state it is in.
  if (Pawn && Pawn->GetBoolKnowledge(FName(NAME_AreaCleared))) GoTo(FLEE_Finish);
  const UBOOL bEnter = _Kind == GloamFSMCall_Enter;
  const UBOOL bUpdate = _Kind == GloamFSMCall_Update;
  const UBOOL bExit = _Kind == GloamFSMCall_Exit;
  switch (_State) {
    case FLEE_Start:
      if (bEnter) {
        KynapseBot* Bot = Pawn ? Pawn->GetKynapseBot() : nullptr;
        // A bot that went away with the NPC's last run must not stay bound.
        if (FleeSearch && (Bot || FleeSearch->Bot)) FleeSearch->SetBot(Bot);
        StopRun(FALSE);
        AlertLevel = mController->GetCurrentContainerID();
        // Only levels 4 and 5 find a disturbance. At another level Knowledge stays null, and
        // UpdateDecide then chooses cowering unless the threat is visible.
        Knowledge = nullptr;
        UGloamAIKnowledgeHolder* Holder = Pawn ? Pawn->mKnowledgeHolder : nullptr;
        if (Holder && AlertLevel == 4) Knowledge = Holder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_AlertDisturbance));
        if (Holder && AlertLevel == 5) Knowledge = Holder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ChaseDisturbance));
      }
      // UpdateCower can send the NPC here with its animation still ending; the next step waits for
      // that.
      if (bUpdate && !IsLive(AnimBehavior)) GoTo(FindAlly() ? FLEE_ToAlly : FLEE_Decide);
      return bEnter || bUpdate;
    case FLEE_ToAlly:
      if (bEnter) {
        StopRun(FALSE);
        FleeFlags &= ~(FLEEFLAG_AllyCalled | FLEEFLAG_StimulusNear | FLEEFLAG_RunReplan | FLEEFLAG_CallAnyway);
        AllyRunCount = 0;
        NearStimulusCount = 0;
      }
      if (bUpdate) UpdateAlly();
      return bEnter || bUpdate;
    case FLEE_Decide:
      if (bUpdate) UpdateDecide();
      return bUpdate;
    case FLEE_FleePath:
      if (bEnter) {
        StopRun(TRUE);
        PathPoints.Reset();
        if (FleeSearch) FleeSearch->Reset();
        FleeFlags &= ~FLEEFLAG_RunReplan;
        // The marker in X says that no run has been chosen yet and makes the first update want a
        // path.
        RunTarget = FVector(NoRunTarget, 0.f, 0.f);
        ThreatLocation = GetThreatLocation();
      }
      if (bUpdate) UpdateFleePath();
      if (bExit) {
        if (FleeSearch) FleeSearch->Reset();
        StopRun(TRUE);
      }
      return TRUE;
    case FLEE_TurnAway:
      if (bEnter && Pawn) {
        // The destination is the NPC's own position, so what counts is the final direction, which
        // points to the remembered threat location.
        UGloamAIBehaviorGoto* Run = MakeRun(Pawn->Location, FALSE, TurnSpeedMode);
        if (Run) {
          Run->SetFinalDirection((ThreatLocation - Pawn->Location).SafeNormal());
          if (StartChild(Run)) MoveBehavior = Run;
        }
      }
      // Also the way on when the run could not be started: MoveBehavior is then not running and
      // the NPC goes on to cower.
      if (bUpdate && !IsRunning() && !HasRunningSubBehavior()) GoTo(FLEE_Cower);
      return bEnter || bUpdate;
    case FLEE_LeaveRoom:
      if (bEnter) EnterLeaveRoom();
      if (bUpdate) UpdateLeaveRoom();
      if (bExit) ExitLeaveRoom();
      return TRUE;
    case FLEE_Plead:
      if (bEnter) {
        StateTimer = HoldTime;
        FleeBark(1);
      }
      if (bUpdate) UpdatePlead(_DeltaTime);
      if (bExit) {
        if (IsLive(DontHurtMeBehavior)) DontHurtMeBehavior->Complete(0);
        if (IsLive(KnockBackBehavior)) KnockBackBehavior->Complete(0);
      }
      return TRUE;
    case FLEE_Cower:
      if (bEnter) {
        StateTimer = HoldTime;
        // An animation left from before would keep UpdateCower from starting the cowering one.
        if (IsLive(AnimBehavior)) AnimBehavior->Complete(0);
        AnimPauseTimer = AnimPause;
        FleeBark(1);
      }
      if (bUpdate) UpdateCower(_DeltaTime);
      if (bExit && IsLive(KnockBackBehavior)) KnockBackBehavior->Complete(0);
      return TRUE;
    case FLEE_Finish:
      if (bEnter) EnterFinish();
      return bEnter;
    default:
      // The waiting state is handled by the base class, which holds a deferred change until the
      // child is unlinked.
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}
