/*
 * Sends an NPC from one investigation waypoint to the next until the investigation must end or the
 * area counts as cleared. Choose picks a waypoint or the involved alert, Search and Involved each
 * run a sub-behaviour, and both return to Choose when it is over. OnBehaviorEnded links the two
 * sides: it clears the pointers that the states poll on their ticks. Waypoints are held by
 * reservation on behalf of the pawn, so every way out has to give them back. Complete goes through
 * Completing, which waits for the sub-behaviour before Finish.
 */
#include "Behaviors/GloamAIBehaviorClearArea.h"

#include "Behaviors/GloamAIBehaviorInvolvedAlert.h"
#include "Behaviors/GloamInvestigationHsm.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "Navigation/GloamInvestigationSearch.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnRandom.h"
#include "Waypoint.h"

IMPLEMENT_CLASS(UGloamAIBehaviorClearAreaNew) {
  CONFIG(AI);
  PROPERTY(mSavedMindset, CPF_Transient);
  PROPERTY_INT(mFlags);
  PROPERTY(mClearedCount, CPF_Transient);
  PROPERTY(mInvolvedAlertChance, CPF_Transient);
  PROPERTY(mSearchBehavior, CPF_Transient);
  PROPERTY(mInvolvedAlertBehavior, CPF_Transient);
  PROPERTY(mCurrentWaypoint, CPF_Transient);
  PROPERTY(mLastSearchedWaypoint, CPF_Transient);
  PROPERTY(mReservedWaypoints, CPF_Transient);
}

namespace {
// What the NPC does in the alert (its alert-activity byte) while it clears the area.
constexpr BYTE ActivityInvolved = 1;
constexpr BYTE ActivityClearing = 6;
constexpr BYTE ActivityClearingWide = 7;
constexpr BYTE ActivityFinished = 8;
// The threat-info level and waypoint kind of a fresh sighting, which the first search runs to.
constexpr BYTE ThreatInfoFresh = 3;
constexpr BYTE WaypointKindHeroActivity = 1;
constexpr BYTE SearchSpeedRun = 3;

UBOOL IsSearchMode(BYTE _Mode) { return _Mode >= 1 && _Mode <= 3; }
}  // namespace

// Read from the settings' ini file on each choice, so the value is not cached here; without a
// config or a file name it is FALSE.
UBOOL UGloamAIBehaviorClearAreaNew::IsInvolvedAlertForced() {
  UBOOL bForced = FALSE;
  const FString Ini = UObject::GetConfigFilename(UGloamAISettings::StaticClass());
  if (GConfig && !Ini.IsEmpty()) GConfig->GetBool(TEXT("AI.Behaviors"), TEXT("Force InvolvedAlert"), bForced, *Ini);
  return bForced;
}

UBOOL UGloamAIBehaviorClearAreaNew::MustEndInvestigation() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && Pawn->GetBoolKnowledge(FName(NAME_MustEndInvestigation));
}

UBOOL UGloamAIBehaviorClearAreaNew::Update(FLOAT _DeltaTime) {
  const AGloamPawn_NPC* Pawn = GetPawn();
  // Finish is left out because it may set this same knowledge itself and then stay a while for a
  // bark; without the test, that would send the behaviour back to Completing.
  if (!IsEnded() && GetState() != CLEARAREA_Finish && Pawn && Pawn->GetBoolKnowledge(FName(NAME_AreaCleared))) Complete(0);
  return UGloamAIBehaviorFSM::Update(_DeltaTime);
}

void UGloamAIBehaviorClearAreaNew::Start() {
  ChangeState(CLEARAREA_Start, TRUE);
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorClearAreaNew::Complete(INT /*_Result*/) {
  if (IsEnded()) return;
  // Marked before anything else: the sub-behaviour's end must not count as a cleared waypoint, and
  // entering Completing would otherwise call Complete again.
  MarkEnded();
  if (mSubBehavior) mSubBehavior->Complete(0);
  GoTo(CLEARAREA_Completing);
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorClearAreaNew::Abort() {
  UGloamAIBehaviorFSM::Abort();
  ReleaseReservedWaypoints();
  // The waypoint it was searching is given back too, or it would stay taken by an NPC that no
  // longer searches.
  ReleaseCurrentWaypoint();
}

void UGloamAIBehaviorClearAreaNew::Cleanup() { End(); }

// Forgets where the last search was and the chance built up for an involved alert; the cleared
// count and the reservations stay.
void UGloamAIBehaviorClearAreaNew::HandleInterrupt() {
  mLastSearchedWaypoint = nullptr;
  mInvolvedAlertChance = 0.f;
}

void UGloamAIBehaviorClearAreaNew::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  // Only the search still on record counts. StartSearch drops its pointer before completing an old
  // search, so that one's end changes neither the count nor the newly chosen waypoint.
  if (_Behavior && _Behavior == static_cast<UGloamAIBehavior*>(mSearchBehavior)) {
    mSearchBehavior = nullptr;
    if (!IsEnded()) {
      ++mClearedCount;
      mLastSearchedWaypoint = mCurrentWaypoint;
    } else {
      mLastSearchedWaypoint = nullptr;
    }
    // The null waypoint is the signal the Search state polls for to go on to the next choice.
    mCurrentWaypoint = nullptr;
  }
  if (_Behavior && _Behavior == static_cast<UGloamAIBehavior*>(mInvolvedAlertBehavior)) mInvolvedAlertBehavior = nullptr;
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
}

// == States ===========================================================================================

UBOOL UGloamAIBehaviorClearAreaNew::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  // These are the call kinds the states below handle; for any other, the states from Start to Pass
  // answer FALSE and the rest go to the base class.
  constexpr BYTE Enter = 0, Tick = 1;
  if (_Kind != Enter && _Kind != Tick) {
    return _State >= CLEARAREA_Start && _State <= CLEARAREA_Pass ? FALSE
                                                                 : UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
  switch (_State) {
    case CLEARAREA_Start:
      if (_Kind != Enter) return FALSE;
      if (AGloamPawn_NPC* Pawn = GetPawn()) {
        mSavedMindset = Pawn->GetContainerId();
        Pawn->mAlertActivity = ActivityClearing;
      }
      GoTo(CLEARAREA_Choose);
      return TRUE;
    case CLEARAREA_Choose:
      if (_Kind == Enter) Choose();
      return TRUE;
    case CLEARAREA_Search:
      if (_Kind == Enter) {
        StartSearch();
      } else if (GetPawn() && !mCurrentWaypoint) {
        if (MustEndInvestigation()) {
          GoTo(CLEARAREA_Finish);
        } else {
          // The comparison is strict: the search that brings the count up to
          // SearchesBeforeInvolvement adds nothing, and each later pass adds one step to the
          // chance that Choose rolls against.
          if (mClearedCount > SearchesBeforeInvolvement) mInvolvedAlertChance += InvolvementStep;
          GoTo(CLEARAREA_Choose);
        }
      }
      return TRUE;
    case CLEARAREA_Involved:
      if (_Kind == Enter) {
        StartInvolvedAlert();
      } else if (MustEndInvestigation()) {
        GoTo(CLEARAREA_Finish);
      } else if (!mInvolvedAlertBehavior) {
        // StartInvolvedAlert has already zeroed the chance, so with the count at zero too, the
        // next involvement has to build up from the start.
        mClearedCount = 0;
        GoTo(CLEARAREA_Choose);
      }
      return TRUE;
    case CLEARAREA_Completing:
      if (_Kind == Enter) {
        // Complete marks the behaviour ended before it comes here, so this call serves only an
        // entry made some other way.
        if (!IsEnded()) Complete(0);
      } else if (!mSubBehavior) {
        GoTo(CLEARAREA_Finish);
      }
      return TRUE;
    case CLEARAREA_Finish:
      if (_Kind == Enter) {
        Finish();
        return TRUE;
      }
      // A normal finish holds on until its bark is completed, cancelled or failed; a behaviour
      // already ended does not wait for it.
      if (mBarkRequest && !IsEnded() && mBarkRequest->mState != UGloamBarkRequestBase::BARKSTATE_Completed &&
          mBarkRequest->mState != UGloamBarkRequestBase::BARKSTATE_Cancelled &&
          mBarkRequest->mState != UGloamBarkRequestBase::BARKSTATE_Failed)
        return TRUE;
      OnCompleted(0);
      return TRUE;
    case CLEARAREA_Pass:
      if (_Kind == Tick) GoTo(CLEARAREA_Finish);
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

void UGloamAIBehaviorClearAreaNew::Choose() {
  // A chance of 0.25 wins about one roll in four, and zero never wins. This comes before the end
  // check, so a forced or won involvement starts even when the investigation must end; the
  // Involved state's next tick then goes to Finish.
  if (IsInvolvedAlertForced() || mInvolvedAlertChance > appFrand()) {
    GoTo(CLEARAREA_Involved);
    return;
  }
  if (MustEndInvestigation()) {
    GoTo(CLEARAREA_Finish);
    return;
  }
  AGloamPawn_NPC* Pawn = GetPawn();
  // A reserved waypoint that no longer qualifies (another NPC searched it meanwhile) is skipped;
  // when none is left, the next one is asked for.
  mCurrentWaypoint = nullptr;
  // Pop takes from the end, so the companion reserved last is tried first. All conditions are
  // tested again because the waypoint may have changed since it was reserved.
  while (mReservedWaypoints.Num() > 0 && !mCurrentWaypoint) {
    AWaypointInvestigation* Taken = mReservedWaypoints.Pop();
    if (Taken && Pawn && Taken->mReservingNPC == Pawn && Taken->GetInterest() > 0.f && Taken->mInvestigationKind != 0 &&
        Taken->CanBeUsedBy(Pawn) && !Taken->IsCoolingDown())
      mCurrentWaypoint = Taken;
  }
  if (!mCurrentWaypoint) {
    UGloamAIManager* Manager = GetRunningAIManager();
    mCurrentWaypoint = Manager && Pawn ? Manager->FindNextClearAreaWaypoint(Pawn, mLastSearchedWaypoint) : nullptr;
    // Companions are gathered only around a newly found waypoint, once the earlier list is used
    // up.
    if (mCurrentWaypoint) ReserveCompanions();
  }
  if (!mCurrentWaypoint) {
    // With nothing left to search, the NPC joins the involved alert whatever its chance.
    GoTo(CLEARAREA_Involved);
    return;
  }
  // A waypoint from the companion list is already reserved for this NPC; only a free one is taken
  // here.
  if (!mCurrentWaypoint->mReservingNPC) mCurrentWaypoint->Reserve(Pawn);
  GoTo(CLEARAREA_Search);
}

// Reserves further waypoints within CompanionPathLength of the current one, so the NPC can clear a
// neighbourhood in a row. Those held by another NPC are passed over, which keeps two NPCs' lists
// apart.
void UGloamAIBehaviorClearAreaNew::ReserveCompanions() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mCurrentWaypoint) return;
  FGloamInvestigationCostQuery Query(mCurrentWaypoint, 0.f, CompanionPathLength, FALSE, TRUE);
  SearchInvestigationGraph(Query);
  for (const FGloamInvestigationSearchNode& Node : Query.mResults) {
    if (mReservedWaypoints.Num() >= MaxReservedWaypoints) break;
    AWaypointInvestigation* Waypoint = Node.mWaypoint;
    // The kind must match the current waypoint's, so one list never mixes kinds.
    if (!Waypoint || Waypoint == mCurrentWaypoint || Waypoint->mReservingNPC || Waypoint->GetInterest() <= 0.f ||
        Waypoint->mInvestigationKind != mCurrentWaypoint->mInvestigationKind || Waypoint->IsBlockedByDoor() ||
        !Waypoint->HasEnabledInvestigationAttribute())
      continue;
    Waypoint->Reserve(Pawn);
    mReservedWaypoints.AddUniqueItem(Waypoint);
  }
}

void UGloamAIBehaviorClearAreaNew::StartSearch() {
  if (mSearchBehavior) {
    UGloamAIBehavior* Running = mSearchBehavior;
    // Cleared before Complete, so that OnBehaviorEnded does not take the old search for the
    // current one and wipe the waypoint Choose has just set.
    mSearchBehavior = nullptr;
    if (!Running->IsEnded()) Running->Complete(0);
  }
  if (MustEndInvestigation()) {
    GoTo(CLEARAREA_Finish);
    return;
  }
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mCurrentWaypoint) return;
  const UBOOL bHeroActivity = mCurrentWaypoint->mInvestigationKind == WaypointKindHeroActivity;
  // Once wide, the activity stays wide: a waypoint of kind 1 gives 6, another kind gives 7, and a
  // later one of kind 1 leaves it at 7. StartInvolvedAlert sets it to 1, after which the next
  // search decides afresh.
  if (Pawn->mAlertActivity != ActivityClearingWide) Pawn->mAlertActivity = bHeroActivity ? ActivityClearing : ActivityClearingWide;

  auto* Search = Cast<UGloamAIBehaviorInvestigateWaypoint>(MakePooledBehavior(UGloamAIBehaviorInvestigateWaypoint::StaticClass()));
  if (!Search) {
    // Without a search object, the null waypoint makes the Search state's next tick return to
    // Choose.
    mCurrentWaypoint = nullptr;
    return;
  }
  Search->mWaypoint = mCurrentWaypoint;
  // The search acts on the waypoint only for the NPC holding it: its clearer takes it when free.
  if (!mCurrentWaypoint->mInvestigator) mCurrentWaypoint->mInvestigator = Pawn;
  const UGloamAIManager* Manager = GetRunningAIManager();
  const UGloamAIActivityRecognitionMap* Activity = Manager && Manager->Stage ? Manager->Stage->mActivityMap : nullptr;
  // Running is for a count of zero, which holds for the first search and again after an involved
  // alert resets it. The threat level, the waypoint kind and the activity map's mode, 1 to 3, must
  // all agree as well.
  if (mClearedCount == 0 && Manager && Manager->mThreatInfoLevel == ThreatInfoFresh && bHeroActivity && Activity &&
      IsSearchMode(Activity->mMode))
    Search->mSpeedMode = SearchSpeedRun;
  // Recorded before the start, so that a search ending while it is being started is still
  // recognised by OnBehaviorEnded.
  mSearchBehavior = Search;
  if (!StartSubBehavior(Search)) {
    // Nothing to wait for: the choice comes round again.
    mSearchBehavior = nullptr;
    ReleaseCurrentWaypoint();
    mCurrentWaypoint = nullptr;
  }
}

void UGloamAIBehaviorClearAreaNew::StartInvolvedAlert() {
  mInvolvedAlertChance = 0.f;
  if (mInvolvedAlertBehavior) {
    UGloamAIBehavior* Running = mInvolvedAlertBehavior;
    mInvolvedAlertBehavior = nullptr;
    if (!Running->IsEnded()) Running->Complete(0);
  }
  // The NPC stops clearing for now, so its companions become free for others; Choose asks for new
  // ones afterwards.
  ReleaseReservedWaypoints();
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->mAlertActivity = ActivityInvolved;
  auto* Involved = Cast<UGloamAIBehaviorInvolvedAlert>(MakePooledBehavior(UGloamAIBehaviorInvolvedAlert::StaticClass()));
  mInvolvedAlertBehavior = Involved;
  // A null pointer, from a failed start or no pooled behaviour, sends the Involved state back to
  // Choose on its next tick, or to Finish when the investigation must end.
  if (Involved && !StartSubBehavior(Involved)) mInvolvedAlertBehavior = nullptr;
}

// Serves two cases. A normal finish sets the activity, resets the alert knowledge and, if flagged,
// marks the area cleared; a behaviour ended early through Complete only gives its waypoints back.
void UGloamAIBehaviorClearAreaNew::Finish() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!IsEnded() && Pawn) {
    Pawn->mAlertActivity = ActivityFinished;
    if (UGAIK_Disturbance* Alert = Pawn->mKnowledgeHolder
                                       ? Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_AlertDisturbance))
                                       : nullptr)
      Alert->Reset();
  }
  ReleaseCurrentWaypoint();
  ReleaseReservedWaypoints();
  if (!IsEnded() && Pawn && (mFlags & CLEARAREAFLAG_MarkAreaCleared)) Pawn->SetBoolKnowledge(FName(NAME_AreaCleared), TRUE);
}

void UGloamAIBehaviorClearAreaNew::ReleaseReservedWaypoints() {
  APawn* Pawn = GetPawn();
  for (AWaypointInvestigation* Waypoint : mReservedWaypoints) {
    // Released only while still held by this pawn, so a reservation that has passed to another NPC
    // is left alone; the list is emptied either way.
    if (Waypoint && Pawn && Waypoint->mReservingNPC == Pawn) Waypoint->Release();
  }
  mReservedWaypoints.Empty();
}

// Reservation and investigator are separate holds, each given up only if it is this pawn's. The
// pointer itself stays set, so a caller that goes on must clear it.
void UGloamAIBehaviorClearAreaNew::ReleaseCurrentWaypoint() {
  APawn* Pawn = GetPawn();
  if (!mCurrentWaypoint || !Pawn) return;
  if (mCurrentWaypoint->mReservingNPC == Pawn) mCurrentWaypoint->Release();
  if (mCurrentWaypoint->mInvestigator == Pawn) mCurrentWaypoint->mInvestigator = nullptr;
}

// == Barks ============================================================================================

UBOOL UGloamAIBehaviorClearAreaNew::TryHandleBark(const FGloamBarkParams& _Params) {
  AGloamPawn_NPC* Pawn = mController ? GetPawn() : nullptr;
  UGloamAIDisturbance* Disturbance = Pawn ? Pawn->GetAlertDisturbanceObject() : nullptr;
  if (!Disturbance) return FALSE;
  const UGloamAIManager* Manager = GetRunningAIManager();
  const BYTE Threat = Manager ? Manager->mThreatInfoLevel : 0;
  const BYTE Mindset = Pawn->GetContainerId();
  const BYTE Role = _Params.ExchangeRole;
  FGloamBarkParams Copy = _Params;
  // The copy starts equal to the incoming parameters and is then refilled by type and role. For
  // types 6 and 9, a role other than 1 or 2 keeps the plain copy, while type 10 is answered for
  // role 2 alone.
  switch (_Params.FeedbackType) {
    case 3:
      if (Role == 1) Copy.SetDisturbanceBark(Pawn);
      else Copy.CopyForNPC(_Params, Disturbance->IsActorEntryFlagged(Pawn) ? 0 : 1);
      break;
    case 4:
      if (Role == 1) Copy.SetDisturbanceBark(Pawn);
      else Copy.CopyForNPC(_Params, 1);
      break;
    case 6:
      if (Role == 1) Copy.SetKindSix(Mindset, 0);
      else if (Role == 2) Copy.Copy(_Params);
      break;
    case 8:
      Copy.SetKindEight(Mindset, (BYTE)Disturbance->GetReactionCategory(Pawn), Threat);
      break;
    case 9:
      if (Role == 1) Copy.SetKindNine(Mindset, 0, 0, Threat);
      else if (Role == 2) Copy.Copy(_Params);
      break;
    case 10:
      if (Role != 2) return FALSE;
      Copy.CopyForSearch(_Params);
      break;
    default:
      return FALSE;
  }
  if (Copy.FeedbackType == 0) return FALSE;
  Copy.TimingType = 1;
  UGloamAIBarkRequest* Request = Copy.FeedbackType == 6 ? FGloamBarkParams::CreateBarkRequest(Copy, Pawn, this)
                                                        : CreateNPCBarkRequest(Copy, Pawn, this);
  // Kept on the behaviour because the Finish state waits on it; a refused request is cleared again
  // so that nothing waits for a bark that was not accepted.
  mBarkRequest = Request;
  if (Request && Request->Submit()) return TRUE;
  mBarkRequest = nullptr;
  return FALSE;
}
