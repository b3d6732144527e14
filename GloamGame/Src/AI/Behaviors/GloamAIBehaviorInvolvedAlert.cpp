/*
 * Keeps an alerted NPC busy with short activities: looking about, playing an animation, walking to
 * a random spot or investigating a waypoint. UpdateFSM drives the states, and when an activity is
 * over its state goes to Decide, where ChooseNextActivity picks the next one from the last. A
 * child behaviour reports its end through OnBehaviorEnded, which clears the pointer to it, and the
 * state's next tick takes the null pointer as the signal to move on. A decision timer sets when
 * the NPC may leave the alert. A chosen waypoint stays reserved until its state exits or the
 * behaviour ends or aborts.
 */
#include "Behaviors/GloamAIBehaviorInvolvedAlert.h"

#include "Behaviors/GloamAIBehaviorClearArea.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamInvestigationHsm.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamBarkParams.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "Navigation/GloamInvestigationSearch.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnRotator.h"
#include "Waypoint.h"

IMPLEMENT_CLASS(UGloamAIBehaviorInvolvedAlert) {
  PROPERTY(mPlayAnimBehavior, CPF_Transient);
  PROPERTY(mGotoBehavior, CPF_Transient);
  PROPERTY(mInvestigateBehavior, CPF_Transient);
  PROPERTY_INT(mLookAroundFlags, CPF_Transient);
  PROPERTY(mLookAroundTarget, CPF_Transient);
  PROPERTY(mSpotTarget, CPF_Transient);
  PROPERTY(mTargetWaypoint, CPF_Transient);
  PROPERTY(mLastActivity, CPF_Transient);
  PROPERTY(mAnimationCount, CPF_Transient);
  PROPERTY(mDecisionTimer, CPF_Transient);
  // Not transient, unlike the rest: this is the setting that mDecisionTimer is refilled from,
  // while the others hold the state of the current run.
  PROPERTY(mDecisionDuration);
  PROPERTY(mLookAroundTimer, CPF_Transient);
  PROPERTY(mLookAroundRequest, CPF_Transient);
}

namespace {

// The kinds of call UpdateFSM gets as _Kind. A state returns TRUE for the kinds it handles and
// FALSE for the others.
constexpr BYTE Enter = 0, Tick = 1, Exit = 2;
// The destination search: along the waypoint links from the NPC's waypoint, and around it.
constexpr FLOAT DestinationPathLength = 400.f;
constexpr FLOAT DestinationMinDistance = 200.f;
constexpr FLOAT SpotClearance = 300.f;
// Seven tries cover the seven sectors other than SpotSector. The search then makes one last try in
// its fallback sector, which is SpotSector again, so straight behind is the last resort.
constexpr INT SpotTries = 7;
constexpr INT SpotSector = 4;
// The look about: a short turn to either side, never straight ahead or behind.
constexpr FLOAT LookAroundRadius = 150.f;
constexpr FLOAT LookAroundMinDistance = 50.f;
// One try for each sector the look about leaves open: 1, 2, 6 and 7, which are 45, 90, 270 and 315
// degrees from the facing.
constexpr INT LookAroundTries = 4;
// 500 rotator units: the finest the orient request takes.
constexpr FLOAT LookAroundAngleTolerance = 2.74658203125f;
// Another NPC this close to a waypoint keeps it from being chosen.
constexpr FLOAT WaypointClearance = 300.f;
// Sectors are 45 degrees wide and counted from the NPC's own facing: 0 is straight ahead, 2 a
// quarter turn, 4 straight behind.
constexpr INT SectorCount = 8;
constexpr FLOAT RotatorUnitsPerDegree = 182.04445f;
constexpr BYTE SpeedModeWalk = 2;
constexpr BYTE InvestigationModeInvolved = 2;

// The searches return the zero vector for "nothing found", set literally and never computed, so
// the exact comparison is enough.
UBOOL IsZeroVector(const FVector& _V) { return _V.X == 0.f && _V.Y == 0.f && _V.Z == 0.f; }

// appRand over its whole range as a fraction, 0 to 1.
FLOAT RandomFraction() { return appRand() / 32767.f; }

// No NPC but this one around the point, and the point's room takes it.
UBOOL IsSpotClear(AGloamPawn_NPC* _NPC, const FVector& _Point, FLOAT _Radius) {
  // Without a running manager there is nobody to ask and the spot counts as clear. The room itself
  // is tested by the two searches, not here.
  if (const UGloamAIManager* Manager = GetRunningAIManager()) {
    TArray<FGloamRoomListener> Found;
    Manager->GatherRoomActorsOfClass(AGloamPawn_NPC::StaticClass(), Found, _Point, _Radius, -1);
    // The NPC may find itself within the radius, so a single result is still clear when it is this
    // NPC. Two or more always include another one.
    if (Found.Num() > 1 || (Found.Num() == 1 && Found(0).mListener != _NPC)) return FALSE;
  }
  return TRUE;
}

INT RoomAt(const FVector& _Point) {
  UBOOL bFound = FALSE;
  FVector Looked;
  return GetRoomIDAtLocation(_Point, bFound, Looked);
}

}  // namespace

// == Searches ========================================================================================

FVector FindRandomNavigablePositionAround(AGloamPawn_NPC* _NPC, std::initializer_list<INT> _ExcludedSectors, FLOAT _Radius,
                                         FLOAT _MinDistance, FLOAT _ClearanceRadius, INT _Tries, INT _FallbackSector) {
  // Returned for a null NPC and when the tries run out; callers test for it with IsZeroVector.
  const FVector None(0.f, 0.f, 0.f);
  if (!_NPC) return None;
  TArray<INT> Candidates;
  for (INT Sector = 0; Sector < SectorCount; ++Sector) Candidates.AddItem(Sector);
  auto IsExcluded = [&](INT _Sector) {
    for (INT Excluded : _ExcludedSectors) {
      if (Excluded == _Sector) return TRUE;
    }
    return FALSE;
  };
  const FVector From = _NPC->Location;
  // Left falls only when a sector is really tried, so the loop has no step of its own. It still
  // ends: an excluded sector is removed from the list before it is skipped, and an empty list
  // leads to the fallback sector or to the return. With _Tries of 7 there are up to seven random
  // sectors and then, at Left 0, the fallback.
  for (INT Left = _Tries; Left >= 0;) {
    INT Sector = _FallbackSector;
    if (Left != 0 && Candidates.Num() > 0) {
      // Drawn without putting back, so no sector comes up twice from the list. The fallback sector
      // is not checked against the exclusions, which is how an excluded sector can still serve as
      // the last choice.
      const INT Index = appRand() % Candidates.Num();
      Sector = Candidates(Index);
      Candidates.Remove(Index);
      // An excluded sector costs no try.
      if (IsExcluded(Sector)) continue;
    } else if (Sector < 0 || Sector >= SectorCount) {
      return None;
    }
    --Left;
    // Up to 15 degrees off the sector's middle either way.
    const FLOAT Sign = (appRand() & 1) ? 1.f : -1.f;
    const FLOAT Jitter = Sign * RandomFraction();
    FRotator Facing = _NPC->Rotation;
    // Sector 2 with a Jitter of 0.5 adds 16384 units for the 90 degrees and 1365 for the 7.5
    // degrees, 17749 in all.
    Facing.Yaw += (INT)(Sector * 45 * RotatorUnitsPerDegree) + (INT)(Jitter * 15.f * RotatorUnitsPerDegree);
    const FVector Direction = Facing.Vector();
    FVector Reached;
    if (!_NPC->NavRaycast(From, From + Direction * _Radius, Reached)) continue;
    const FLOAT Reach = FDist2D(From, Reached);
    // There must be room beyond the minimum distance, or the random point below would have no
    // stretch to lie on. A reach exactly equal to the minimum is refused as well.
    if (!(Reach > _MinDistance)) continue;
    // A random point between the minimum distance and the reach: with 200 and 360, a fraction of
    // 0.5 gives 200 + 0.5 * 160 = 280 units from the NPC.
    const FVector Candidate = From + Direction * (_MinDistance + RandomFraction() * (Reach - _MinDistance));
    // Without a clearance radius the neighbours and the room are not tested. The look about uses
    // this, as it needs a point to face and not one to stand on.
    if (_ClearanceRadius <= 0.f) return Candidate;
    if (IsSpotClear(_NPC, Candidate, _ClearanceRadius) && IsRoomAccessibleToNPC(_NPC, RoomAt(Candidate))) return Candidate;
  }
  return None;
}

// Searches the waypoint graph outward from the NPC's current waypoint and returns the first result
// that passes, in the query's order. An NPC whose current waypoint is missing or is no
// investigation waypoint gets null. The waypoint is not reserved here; FindDestination does that.
AWaypointInvestigation* FindFreeWaypointNearby(AGloamPawn_NPC* _NPC, FLOAT _MaxPathLength, FLOAT _MinDistance) {
  AWaypointInvestigation* Start = _NPC ? Cast<AWaypointInvestigation>(_NPC->mCurrentWaypoint) : nullptr;
  if (!Start) return nullptr;
  FGloamInvestigationRadiusQuery Query(Start, Start->Location, _MaxPathLength);
  SearchInvestigationGraph(Query);
  for (const FGloamInvestigationSearchNode& Node : Query.mResults) {
    AWaypointInvestigation* Waypoint = Node.mWaypoint;
    // A reservation by any NPC rules the waypoint out, this one's own included.
    if (!Waypoint || Waypoint->mReservingNPC || Waypoint->IsCoolingDown()) continue;
    if (!(FDist2D(Waypoint->Location, _NPC->Location) > _MinDistance)) continue;
    if (!Waypoint->CanBeUsedBy(_NPC) || !IsRoomAccessibleToNPC(_NPC, Waypoint->mRoomID)) continue;
    // Comes last because it gathers actors around the waypoint, while the tests above work on the
    // waypoint at hand.
    if (IsSpotClear(_NPC, Waypoint->Location, WaypointClearance)) return Waypoint;
  }
  return nullptr;
}

// == The behaviour ===================================================================================

void UGloamAIBehaviorInvolvedAlert::HandleInterrupt() { mDecisionTimer = 0.f; }

// mLastActivity is not reset: Reset leads into an activity, and the exit of an activity state
// writes it before Decide reads it.
void UGloamAIBehaviorInvolvedAlert::Start() {
  GoTo(INVOLVEDALERT_Reset);
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->AddActionRequestListenerPair(this, this);
  mLookAroundTarget = FVector(0.f, 0.f, 0.f);
  mAnimationCount = 0;
  mDecisionTimer = mDecisionDuration;
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorInvolvedAlert::Complete(INT /*_Result*/) {
  if (IsEnded()) return;
  // Marked before the state change below, because entering Ending calls Complete again when the
  // behaviour is not yet marked as ended.
  MarkEnded();
  if (mSubBehavior) mSubBehavior->Complete(0);
  if (mLookAroundRequest) mLookAroundRequest->Leave(1);
  // The end is not reported here. Ending goes to Completed on a tick, and Completed calls
  // OnCompleted on a tick of its own; the extra update pass is asked for to get this moving.
  GoTo(INVOLVEDALERT_Ending);
  if (mController) mController->RequestExtraUpdatePass();
}

// Lets go of what a run may still hold, for End and Abort alike. Pointers are cleared as they are
// given up, so a second call finds nothing to release and cannot free a waypoint another NPC has
// reserved since.
void UGloamAIBehaviorInvolvedAlert::ReleaseHeld() {
  mLookAroundRequest = nullptr;
  if (mTargetWaypoint) {
    mTargetWaypoint->Release();
    mTargetWaypoint = nullptr;
  }
  mPlayAnimBehavior = nullptr;
}

void UGloamAIBehaviorInvolvedAlert::End() {
  ReleaseHeld();
  UGloamAIBehaviorFSM::End();
}

void UGloamAIBehaviorInvolvedAlert::Abort() {
  UGloamAIBehaviorFSM::Abort();
  // What End lets go of, without ending a second time.
  ReleaseHeld();
}

UBOOL UGloamAIBehaviorInvolvedAlert::TryHandleBark(const FGloamBarkParams& _Params) {
  // Only a set copied for this NPC from another's bark.
  if (_Params.ExchangeRole != 2 || _Params.PriorityType != 1) return FALSE;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  // The parameters are the caller's and const, and both CopyForNPC and the timing type below need
  // a set that can be changed.
  FGloamBarkParams Copy = _Params;
  if (Copy.FeedbackType == 3) {
    const UGloamAIDisturbance* Disturbance = Pawn->GetDisturbanceObject();
    Copy.CopyForNPC(_Params, Disturbance ? !Disturbance->IsActorEntryFlagged(Pawn) : FALSE);
  }
  // Tested after CopyForNPC has run on the copy, so a kind that it leaves at 0 is refused too.
  if (Copy.FeedbackType == 0) return FALSE;
  Copy.TimingType = 1;
  if (Copy.FeedbackType != 6) {
    mBarkRequest = CreateNPCBarkRequest(Copy, Pawn, this, nullptr);
  } else if (!mBarkRequest) {
    // Kind 6 says the stored bark again: there is nothing to say without one.
    return FALSE;
  }
  // A bark that could not be submitted is dropped, so a later kind 6 does not find it and try to
  // say it again.
  if (mBarkRequest && mBarkRequest->Submit()) return TRUE;
  mBarkRequest = nullptr;
  return FALSE;
}

void UGloamAIBehaviorInvolvedAlert::OnRequestedActionEnded(UObject* _Request) {
  // Raises a flag and nothing more. The LookAround tick reads it and makes the state change.
  if (_Request && mLookAroundRequest) mLookAroundFlags |= LOOKAROUNDFLAG_Done;
}

void UGloamAIBehaviorInvolvedAlert::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UBOOL bOwn = FALSE;
  // The null test matters: the child pointers are null most of the time, and a null _Behavior
  // would otherwise match one of them.
  if (_Behavior && _Behavior == static_cast<UGloamAIBehavior*>(mPlayAnimBehavior)) {
    mPlayAnimBehavior = nullptr;
    bOwn = TRUE;
  } else if (_Behavior && _Behavior == static_cast<UGloamAIBehavior*>(mGotoBehavior)) {
    mGotoBehavior = nullptr;
    bOwn = TRUE;
  } else if (_Behavior && _Behavior == static_cast<UGloamAIBehavior*>(mInvestigateBehavior)) {
    mInvestigateBehavior = nullptr;
    bOwn = TRUE;
  }
  // The waiting state notices the cleared pointer on its next tick, so an extra pass is requested
  // when the ended behaviour was one of the three children.
  if (bOwn && mController) mController->RequestExtraUpdatePass();
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
}

UBOOL UGloamAIBehaviorInvolvedAlert::IsLookAroundDone() const {
  // With no request there is nothing to judge by, and the timer decides. A request without an
  // orient part has no turn to wait for and counts as done at once.
  if (!mLookAroundRequest) return FALSE;
  const FGloamNPCOrientRequest* Orient = mLookAroundRequest->mOrientRequest;
  if (!Orient) return TRUE;
  const AGloamPawn_NPC* Pawn = mLookAroundRequest->mPawn;
  // A request still in the pawn's queue has not begun, so its orient part may be inactive already.
  // Without this test it would pass for a finished turn.
  const UBOOL bPending = Pawn && Pawn->mQueuedActionRequests.FindItemIndex(mLookAroundRequest) != INDEX_NONE;
  return !bPending && !Orient->IsActive();
}

// == Activities ======================================================================================

UBOOL UGloamAIBehaviorInvolvedAlert::FindDestination(AGloamPawn_NPC* _Pawn) {
  mSpotTarget = FVector(0.f, 0.f, 0.f);
  mTargetWaypoint = nullptr;
  // Restarted before the search, so even a failed one buys the NPC another full period in the
  // alert.
  mDecisionTimer = mDecisionDuration;
  if (AWaypointInvestigation* Waypoint = FindFreeWaypointNearby(_Pawn, DestinationPathLength, DestinationMinDistance)) {
    // The hold begins here, before the state is entered. InvestigateWaypoint gives it back on
    // exit, and ReleaseHeld does if the behaviour ends first.
    Waypoint->Reserve(_Pawn);
    mTargetWaypoint = Waypoint;
    return TRUE;
  }
  const FVector Spot = FindRandomNavigablePositionAround(_Pawn, {SpotSector}, DestinationPathLength, DestinationMinDistance,
                                                         SpotClearance, SpotTries, SpotSector);
  if (IsZeroVector(Spot)) return FALSE;
  mSpotTarget = Spot;
  return TRUE;
}

void UGloamAIBehaviorInvolvedAlert::ChooseNextActivity() {
  AGloamPawn_NPC* Pawn = GetPawn();
  // Forced, it stays involved for good.
  if (!UGloamAIBehaviorClearAreaNew::IsInvolvedAlertForced() && mDecisionTimer <= 0.f) {
    UGloamAIManager* Manager = GetRunningAIManager();
    if (Manager && Manager->FindAlertExitWaypoint(Pawn, Pawn ? Pawn->mCurrentWaypoint : nullptr)) {
      GoTo(INVOLVEDALERT_Completed);
      return;
    }
  }
  enum { Animation, LookAround, Destination } Choice = LookAround;
  switch (mLastActivity) {
    case INVOLVEDACTIVITY_Animation:
      // After an animation, with the timer running and the count below the limit, half the cases
      // play another, a quarter try for a destination and a quarter look about. At the limit it is
      // half and half between the last two. A failed destination search falls back to looking
      // about.
      if (mAnimationCount < MaxAnimationsInARow && (appRand() & 1)) {
        Choice = Animation;
      } else if ((mDecisionTimer <= 0.f || (appRand() & 1)) && Pawn && FindDestination(Pawn)) {
        Choice = Destination;
      }
      break;
    case INVOLVEDACTIVITY_LookAround:
    case INVOLVEDACTIVITY_Destination:
      Choice = Animation;
      break;
    default:
      break;
  }
  switch (Choice) {
    case Animation:
      GoTo(INVOLVEDALERT_PlayAnimation);
      break;
    case LookAround:
      GoTo(INVOLVEDALERT_LookAround);
      break;
    case Destination:
      // FindDestination sets either the waypoint or the spot, so the waypoint pointer tells which
      // was found.
      GoTo(mTargetWaypoint ? INVOLVEDALERT_InvestigateWaypoint : INVOLVEDALERT_GotoSpot);
      break;
  }
}

void UGloamAIBehaviorInvolvedAlert::BeginLookAround() {
  AGloamPawn_NPC* Pawn = GetPawn();
  const FVector Target = FindRandomNavigablePositionAround(Pawn, {0, 3, 4, 5}, LookAroundRadius, LookAroundMinDistance, 0.f,
                                                           LookAroundTries, -1);
  // This covers a missing pawn too, since the search returns zero for one. Below this point Pawn
  // can be used without a test.
  if (IsZeroVector(Target)) {
    GoTo(INVOLVEDALERT_PlayAnimation);
    return;
  }
  mLookAroundTarget = Target;
  mAnimationCount = 0;
  // Cleared before the request is queued: an end reported while queueing must not be wiped, and a
  // flag left from an earlier turn must not end this one.
  mLookAroundFlags &= ~LOOKAROUNDFLAG_Done;
  FGloamNPCOrientRequest* Orient = NPCAnimGetOrientRequest(Pawn->mAnimComponent);
  if (Orient) {
    Orient->mMode = 1;
    Orient->SetTargetLocation(Target);
    // The clear follows the OR, so TURN_RotatePawn ends up off whatever it was before, while the
    // rest of the low four bits are on.
    Orient->mTurn.mHandlerFlags = (Orient->mTurn.mHandlerFlags | 0xFu) & ~FGloamNPCTurnToTargetTask::TURN_RotatePawn;
    Orient->mTurn.mTurnSpeedFactor = 1.f;
    Orient->SetAngleTolerance(LookAroundAngleTolerance);
  }
  mLookAroundRequest = ConstructObject<UGloamPawnARAnimActionRequest>(this);
  Pawn->AddActionRequestListenerPair(this, this);
  // Orient may be null. The request is queued all the same, and IsLookAroundDone then lets the
  // next tick go on to Decide.
  mLookAroundRequest->mOrientRequest = Orient;
  mLookAroundRequest->mBarkRequest = nullptr;
  mLookAroundRequest->QueueOn(Pawn);
  // The upper limit for the turn, in case neither the listener nor the orient request reports an
  // end.
  mLookAroundTimer = LookAroundTime;
}

void UGloamAIBehaviorInvolvedAlert::LaunchSubBehavior(INT _State) {
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  // This and the returns below leave the child pointer null, so the state's next tick goes back to
  // Decide instead of waiting for a child that does not exist.
  if (!Pawn || !Manager) return;
  // A walk to a spot starts the count afresh. Investigating a waypoint adds to it just as playing
  // the animation does.
  if (_State == INVOLVEDALERT_GotoSpot) {
    mAnimationCount = 0;
  } else {
    ++mAnimationCount;
    // Both focus kinds this behaviour asked for.
    Pawn->ClearFocus(NPCFOCUS_Both, GetFName());
  }
  UGloamAIBehavior* Child = nullptr;
  switch (_State) {
    case INVOLVEDALERT_PlayAnimation: {
      auto* Play = Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()));
      if (!Play) return;
      Play->Init(mController);
      Play->mAnimation = Pawn->mInvolvedAnimation;
      // Stored before the child is started, so that OnBehaviorEnded recognises a child that ends
      // during its own start.
      mPlayAnimBehavior = Play;
      Child = Play;
      break;
    }
    case INVOLVEDALERT_GotoSpot: {
      auto* Goto = Cast<UGloamAIBehaviorGoto>(MakePooledBehavior(UGloamAIBehaviorGoto::StaticClass()));
      if (!Goto) return;
      Goto->Init(mController);
      // A walk, not a run.
      Goto->SetPaceFlag(FALSE);
      Goto->SetDestination(mSpotTarget, FALSE);
      Goto->SetUrgency(SpeedModeWalk);
      mGotoBehavior = Goto;
      Child = Goto;
      break;
    }
    default: {
      auto* Investigate =
          Cast<UGloamAIBehaviorInvestigateWaypoint>(MakePooledBehavior(UGloamAIBehaviorInvestigateWaypoint::StaticClass()));
      if (!Investigate) return;
      Investigate->Init(mController);
      Investigate->mWaypoint = mTargetWaypoint;
      Investigate->mSpeedMode = InvestigationModeInvolved;
      mInvestigateBehavior = Investigate;
      Child = Investigate;
      break;
    }
  }
  if (Manager->StartChildBehavior(this, Child)) return;
  // Never started: nothing will end it, so the state moves on at its next update.
  Child->SetInUse(FALSE);
  mPlayAnimBehavior = nullptr;
  mGotoBehavior = nullptr;
  mInvestigateBehavior = nullptr;
}

// == States ==========================================================================================

UBOOL UGloamAIBehaviorInvolvedAlert::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (!mController || mController->IsPendingKillActor()) return FALSE;
  // Runs down in every state, so time spent in an activity counts toward leaving the alert.
  if (mDecisionTimer > 0.f) mDecisionTimer -= _DeltaTime;
  switch (_State) {
    case INVOLVEDALERT_Reset:
      if (_Kind != Enter) return FALSE;
      if (AGloamPawn_NPC* Pawn = GetPawn()) {
        Pawn->ResetFocusChannel(0);
        Pawn->ResetFocusChannel(1);
      }
      GoTo(INVOLVEDALERT_LookAround);
      return TRUE;
    case INVOLVEDALERT_Decide:
      // The choice is made on entry, so Decide passes straight on to an activity or to Completed.
      if (_Kind != Enter) return FALSE;
      ChooseNextActivity();
      return TRUE;
    case INVOLVEDALERT_PlayAnimation:
      if (_Kind == Enter) {
        LaunchSubBehavior(_State);
      } else if (_Kind == Tick) {
        if (!mPlayAnimBehavior) GoTo(INVOLVEDALERT_Decide);
      } else if (_Kind == Exit) {
        // The child is still running when the state is left for another reason than its end, as
        // when the whole behaviour is completed.
        if (mPlayAnimBehavior && !mPlayAnimBehavior->IsEnded()) mPlayAnimBehavior->Complete(0);
        mPlayAnimBehavior = nullptr;
        mLastActivity = INVOLVEDACTIVITY_Animation;
      } else {
        return FALSE;
      }
      return TRUE;
    case INVOLVEDALERT_LookAround:
      if (_Kind == Enter) {
        BeginLookAround();
      } else if (_Kind == Tick) {
        mLookAroundTimer -= _DeltaTime;
        // Whichever comes first: the time limit, the listener's flag, or the request found to be
        // finished.
        if (mLookAroundTimer <= 0.f || (mLookAroundFlags & LOOKAROUNDFLAG_Done) || IsLookAroundDone()) GoTo(INVOLVEDALERT_Decide);
      } else if (_Kind == Exit) {
        mLastActivity = INVOLVEDACTIVITY_LookAround;
        if (mLookAroundRequest) mLookAroundRequest->Leave(0);
      } else {
        return FALSE;
      }
      return TRUE;
    case INVOLVEDALERT_GotoSpot:
      if (_Kind == Enter) {
        LaunchSubBehavior(_State);
      } else if (_Kind == Tick) {
        if (!mGotoBehavior) GoTo(INVOLVEDALERT_Decide);
      } else if (_Kind == Exit) {
        if (mGotoBehavior && !mGotoBehavior->IsEnded()) mGotoBehavior->Complete(0);
        mGotoBehavior = nullptr;
        mLastActivity = INVOLVEDACTIVITY_Destination;
        // The time spent walking does not count: a full period starts when the walk ends. A
        // waypoint visit instead keeps the timer FindDestination started.
        mDecisionTimer = mDecisionDuration;
      } else {
        return FALSE;
      }
      return TRUE;
    case INVOLVEDALERT_InvestigateWaypoint:
      if (_Kind == Enter) {
        LaunchSubBehavior(_State);
      } else if (_Kind == Tick) {
        if (!mInvestigateBehavior) GoTo(INVOLVEDALERT_Decide);
      } else if (_Kind == Exit) {
        if (mInvestigateBehavior && !mInvestigateBehavior->IsEnded()) mInvestigateBehavior->Complete(0);
        mInvestigateBehavior = nullptr;
        mLastActivity = INVOLVEDACTIVITY_Destination;
        // Given back once: a later release must not free another NPC's hold on it.
        if (mTargetWaypoint) mTargetWaypoint->Release();
        mTargetWaypoint = nullptr;
      } else {
        return FALSE;
      }
      return TRUE;
    case INVOLVEDALERT_Ending:
      if (_Kind == Enter) {
        // Complete itself leads here with the behaviour already marked, so the call is for an
        // entry from elsewhere.
        if (!IsEnded()) Complete(0);
      } else if (_Kind == Tick) {
        GoTo(INVOLVEDALERT_Completed);
      } else {
        return FALSE;
      }
      return TRUE;
    case INVOLVEDALERT_Completed:
      if (_Kind != Tick) return FALSE;
      OnCompleted(0);
      return TRUE;
    case INVOLVEDALERT_EndRequest:
      if (_Kind != Tick) return FALSE;
      GoTo(INVOLVEDALERT_Completed);
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}
