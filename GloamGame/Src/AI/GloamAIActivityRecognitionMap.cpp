/*
 * Follows what the hero does and turns disturbances into searches over the investigation
 * waypoints. Stimuli fill two pending records that Update moves into mHistory, while Update also
 * samples the hero's position into mTrack. A disturbance passes from OnDisturbance to
 * RecognizeActivity, which raises the alert level, and on to StartActivity, which writes mSearch
 * and spreads interest over waypoints through RequestSearch. NPCs then get their next waypoint
 * from ChooseInvestigationWaypoint. When the last global disturbance goes, Reset clears the track,
 * the history, the waypoints and the alert level.
 */
#include "GloamAIActivityRecognitionMap.h"

#include "GloamAIDisturbance.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamCritterBase.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamInvestigationGraph.h"
#include "GloamKynapseRoom.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamProjectile.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GloamSmartObject.h"
#include "Navigation/GloamInvestigationSearch.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"

#include <cmath>

IMPLEMENT_STRUCT(FGloamAISearchRecord, GloamGame) {
  PROPERTY(mStartWaypoint);
  PROPERTY(mOrigin);
  PROPERTY(mDirection);
  PROPERTY(mActivity);
  PROPERTY(mTime);
  PROPERTY(mRoomCategory);
  PROPERTY(mRoomID);
}

IMPLEMENT_STRUCT(FGloamAIActivityMapEntry, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mValue);
}
IMPLEMENT_STRUCT(FGloamAIActivityMapZone, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mWeight);
  PROPERTY(mRadius);
}
IMPLEMENT_CLASS(UGloamAIActivityMapDefinition) {
  CONFIG(Engine);
  PROPERTY(mEntries, CPF_Edit);
  PROPERTY(mZones, CPF_Edit);
  PROPERTY(mValues, CPF_Edit);
}

// The CPF_Config values come from the AI configuration; the transient ones are runtime state and
// are not saved.
IMPLEMENT_CLASS(UGloamAIActivityRecognitionMap) {
  CONFIG(AI);
  PROPERTY(mSamplePeriod, CPF_Config);
  PROPERTY(mMaxStaySamples, CPF_Config);
  PROPERTY(mMaxMoveSamples, CPF_Config);
  PROPERTY(mHistoryCapacity, CPF_Config);
  PROPERTY(mSearchRepeatDelay, CPF_Config);
  PROPERTY(mSearchRepeatDelay2, CPF_Config);
  PROPERTY(mMarkDelay, CPF_Config);
  PROPERTY(mMarkRadius, CPF_Config);
  PROPERTY(mManager);
  PROPERTY(mStage);
  PROPERTY(mSearchCount, CPF_Transient);
  PROPERTY(mOOBPosition, CPF_Transient);
  PROPERTY(mOOBDelimiter, CPF_Transient);
  PROPERTY(mOOTPosition, CPF_Transient);
  PROPERTY(mOOTDelimiter, CPF_Transient);
  PROPERTY(mWaypointNearHero, CPF_Transient);
  PROPERTY(mSearch, CPF_Transient);
  PROPERTY(mLastSearch, CPF_Transient);
  PROPERTY(mLastCritterID, CPF_Transient);
  PROPERTY(mMarkPosition, CPF_Transient);
  PROPERTY_BOOL(mIsHeroHiding, CPF_Transient);
  PROPERTY(mLastSamplePosition, CPF_Transient);
  PROPERTY(mLastStayPosition, CPF_Transient);
  PROPERTY(mObservedPosition, CPF_Transient);
  PROPERTY(mObservedRoomID, CPF_Transient);
  PROPERTY(mLastRestrictedPosition, CPF_Transient);
  PROPERTY(mLastRestrictedStayPosition, CPF_Transient);
  PROPERTY(mTrack, CPF_Transient);
  PROPERTY(mMoveSampleCount, CPF_Transient);
  PROPERTY(mStaySampleCount, CPF_Transient);
  PROPERTY(mSampleTimer, CPF_Transient);
  PROPERTY(mPendingSeen, CPF_Transient);
  PROPERTY(mPendingHeard, CPF_Transient);
  PROPERTY(mHistory, CPF_Transient);
  PROPERTY(mMode, CPF_Transient);
}

namespace {

// Used around the hero and, in StartActivity, also around the disturbance.
constexpr FLOAT NearHeroRadius = 800.f;
// StayRadius is measured on the ground plane and StayHeight along Z; SampleHero calls it a move as
// soon as one of them is reached.
constexpr FLOAT StayRadius = 50.f;
constexpr FLOAT StayHeight = 200.f;
constexpr FLOAT MarkWaypointRadius = 500.f;
constexpr FLOAT AheadDistance = 800.f;
constexpr FLOAT AheadRadius = 300.f;
// Both limits are compared directly with the costs of the plain graph query: the near one for
// waypoints of kind 1, the far one for the other kinds.
constexpr FLOAT NearInvestigationCost = 1440000.f;
constexpr FLOAT FarInvestigationCost = 2550000.f;
constexpr DWORD CritterFlagIgnored = 4;
// A type 5 disturbance of this subtype raises the alert from 0 to 1 but no further.
constexpr BYTE PickpocketSubtype = 72;

FLOAT Now() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

FVector Normalised(const FVector& _Vector) {
  // Vectors shorter than about 0.0001 give FVector() instead of a division by almost nothing.
  return _Vector.SizeSquared() < 1e-8f ? FVector() : _Vector / appSqrt(_Vector.SizeSquared());
}

// Capacities below 1 count as 1: a full list always has a record to give up.
INT Capacity(INT _Configured) { return Max(_Configured, 1); }

// TRUE only for a projectile whose item settings carry one of the three names. RecognizeActivity
// then leaves an alert level of 2 or 3 as it is.
UBOOL IsQuietArrow(const AActor* _Source) {
  const AGloamProjectile* Projectile = Cast<AGloamProjectile>(_Source);
  if (!Projectile || !Projectile->mItemSettings) return FALSE;
  const FName Name = Projectile->mItemSettings->GetFName();
  return Name == FName(TEXT("Consumables_DryIceArrow")) || Name == FName(TEXT("Consumables_ShatterArrow")) ||
         Name == FName(TEXT("Consumables_ChokeArrow"));
}

// A missing object or property, or a value of another type, reads as FALSE, so the caller needs no
// check of its own.
UBOOL ReadDefaultBoolProperty(AGloamSmartObject* _Object, const TCHAR* _Name) {
  static const FName DefaultNamespace(TEXT("Default"));
  FGSOPropertyHandle Handle;
  if (!_Object || !_Object->FindProperty(Handle, FName(_Name), DefaultNamespace) || !Handle.IsValid()) return FALSE;
  const FGSOPropertyValue* Value = Handle.GetValue();
  return Value && Value->GetType() == GSOPROP_Bool && static_cast<const FGSOPropertyBool*>(Value)->Value != 0;
}

}  // namespace

// == Hero and rooms ====================================================================================

APawn* UGloamAIActivityRecognitionMap::GetHero() const {
  // A result other than null also proves that mManager is set. Several methods rely on this and
  // use mManager unchecked once GetHero has answered, so the two tests must stay together.
  APawn* Hero = mManager ? mManager->mHero : nullptr;
  return Hero && !Hero->IsPendingKillActor() ? Hero : nullptr;
}

// -1 stands for no hero or a hero pawn of another class.
INT UGloamAIActivityRecognitionMap::GetHeroRoomID() const {
  const AGloamPawn* Hero = Cast<AGloamPawn>(GetHero());
  return Hero ? Hero->GetCurrentRoomId() : -1;
}

AGloamKynapseRoom* UGloamAIActivityRecognitionMap::GetHeroRoom() const {
  return GetHero() ? GetRoomByID(GetHeroRoomID()) : nullptr;
}

// Adds the waypoints of every room in the hero's room group, not just those of the hero's own
// room. AddUniqueItem keeps a waypoint listed by two rooms from appearing twice.
void UGloamAIActivityRecognitionMap::GatherHeroGroupWaypoints(TArray<AWaypointInvestigation*>& _OutWaypoints) const {
  if (!GetHero()) return;
  TArray<FGloamRoomEntry> Rooms;
  GetRoomsOfGroup(mManager->GetRoomLookup(), SplitRoomID(GetHeroRoomID()).GetGroup(), Rooms);
  for (const FGloamRoomEntry& Entry : Rooms) {
    if (!Entry.Room) continue;
    TArray<AActor*> Actors;
    Entry.Room->GetActorsOfClass(AWaypointInvestigation::StaticClass(), Actors);
    for (AActor* Actor : Actors) _OutWaypoints.AddUniqueItem(static_cast<AWaypointInvestigation*>(Actor));
  }
}

// TRUE means the hero is not in a restricted room. A pending hero marker overrides the room, and
// an unknown room gives FALSE, so SampleHero and ClassifyStimulus flag their records as restricted
// there.
UBOOL UGloamAIActivityRecognitionMap::CheckHeroRoomState() {
  if (!GetHero()) return FALSE;
  if (mManager->mPendingHeroMarker) return TRUE;
  const AGloamKynapseRoom* Room = GetHeroRoom();
  return Room ? !Room->IsRestricted() : FALSE;
}

// The test for 2 comes first, so 2 wins when both delimiters are set. Without a hero there is no
// room either, and only the delimiters can give a result above 0.
INT UGloamAIActivityRecognitionMap::ClassifyHeroRoomState() {
  const AGloamKynapseRoom* Room = GetHeroRoom();
  if (mOOTDelimiter || (Room && (Room->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_OutOfTerritory))) return 2;
  if (mOOBDelimiter) return 1;
  if (GetHero() && GetHeroRoomID() < 0) return 1;
  return 0;
}

// == Each update =======================================================================================

void UGloamAIActivityRecognitionMap::Update(FLOAT _DeltaSeconds) {
  UGloamAIGlobalDisturbancesManager* Global = mManager ? mManager->mGlobalDisturbancesManager : nullptr;
  // The last global disturbance is gone: the search is over.
  if (Global && mSearchCount > 0 && Global->GetNumGlobalDisturbances() == 0) Reset();
  // Stored after the comparison, so a drop from 2 to 0 resets once and the next update compares 0
  // with 0.
  if (Global) mSearchCount = Global->GetNumGlobalDisturbances();

  APawn* Hero = GetHero();
  // StartActivity reads this cached waypoint, so what it sees there may date from the previous
  // update.
  mWaypointNearHero = Hero ? FindInvestigationWaypointNear(mManager->GetRoomLookup(), Hero->Location, GetHeroRoomID(), NearHeroRadius)
                           : nullptr;
  SampleHero(_DeltaSeconds);
  FlushPendingRecords();
  UpdateHeroHiding();
  MarkWaypointsNearHero();
}

// Takes at most one sample per call. The timer is set afresh to mSamplePeriod and does not carry
// over the overshoot, so a long frame is not made up for with extra samples.
void UGloamAIActivityRecognitionMap::SampleHero(FLOAT _DeltaSeconds) {
  mSampleTimer -= _DeltaSeconds;
  if (mSampleTimer > 0.f) return;
  APawn* Hero = GetHero();
  if (!Hero) {
    mSampleTimer = mSamplePeriod;
    return;
  }
  FGloamHeroRecord Sample;
  // The hero is compared with mObservedPosition, not with the previous sample: 60 units away on
  // the ground is a move, while 30 away and 100 higher is a stay. A stay stores the observed
  // position and room themselves, so small shifts do not make the anchor drift.
  const FVector Offset = Hero->Location - mObservedPosition;
  if (Offset.Size2D() >= StayRadius || Abs(Offset.Z) >= StayHeight) {
    Sample.mSampleKind = SAMPLE_Move;
    Sample.mPosition = Hero->Location;
    Sample.mRoomID = GetHeroRoomID();
  } else {
    Sample.mSampleKind = SAMPLE_Stay;
    Sample.mPosition = mObservedPosition;
    Sample.mRoomID = mObservedRoomID;
  }
  Sample.mFlags = CheckHeroRoomState() ? 0u : (DWORD)HERORECORD_Restricted;

  // Moves are recorded only on top of an existing track and only up to mMaxMoveSamples; stays have
  // no such condition.
  UBOOL bRecord = Sample.mSampleKind == SAMPLE_Stay || (mMoveSampleCount < mMaxMoveSamples && mTrack.Num() > 0);
  if (IsHeroInGhostState(Cast<AGloamPawn_Hero>(Hero))) bRecord = FALSE;
  // A refused sample puts the counter at its limit, which closes the run of moves. RecordSample
  // opens a new run when a stay follows recorded moves.
  if (bRecord) RecordSample(Sample);
  else mMoveSampleCount = mMaxMoveSamples;
  mSampleTimer = mSamplePeriod;
}

// mTrack is newest first: the moves of a run lie in front of the stays that came before them. A
// stay arriving after moves starts a new track, so when the stay limit is checked the track holds
// stays alone and Pop removes the oldest. With a capacity of 3, the fourth stay takes the count
// down to 2 and the insert brings it back to 3.
void UGloamAIActivityRecognitionMap::RecordSample(const FGloamHeroRecord& _Sample) {
  const UBOOL bRestricted = (_Sample.mFlags & HERORECORD_Restricted) != 0;
  if (_Sample.mSampleKind == SAMPLE_Stay) {
    if (mTrack.Num() && mTrack[0].mSampleKind == SAMPLE_Move) {
      mTrack.Empty();
      mMoveSampleCount = 0;
      mStaySampleCount = 0;
    }
    if (mStaySampleCount >= Capacity(mMaxStaySamples)) {
      if (mTrack.Num()) mTrack.Pop();
      --mStaySampleCount;
    }
  }
  mTrack.InsertItem(_Sample, 0);

  if (_Sample.mSampleKind == SAMPLE_Stay) {
    ++mStaySampleCount;
    mLastSamplePosition = mLastStayPosition = mObservedPosition = _Sample.mPosition;
    mObservedRoomID = _Sample.mRoomID;
    // Kept apart from the general positions, because OnRoomDelimiter needs the last restricted
    // stay even after later samples elsewhere.
    if (bRestricted) mLastRestrictedPosition = mLastRestrictedStayPosition = _Sample.mPosition;
    return;
  }
  ++mMoveSampleCount;
  mLastSamplePosition = _Sample.mPosition;
  if (bRestricted) mLastRestrictedPosition = _Sample.mPosition;
  UGloamAIGlobalDisturbancesManager* Global = mManager ? mManager->mGlobalDisturbancesManager : nullptr;
  // Stays have returned above, so moves alone reach the global manager, and only while the stage
  // has its chase flag set and the manager's own chase flag is clear.
  const UBOOL bSearching = mStage && (mStage->mStageFlags & UGloamAISTAGE::STAGEFLAG_ChaseRuns);
  if (Global && bSearching && !(mManager->mStateFlags & UGloamAIManager::STATE_Chase)) Global->AddHeroMoveSample(_Sample);
}

// Keeps the latest seen and the latest heard stimulus for FlushPendingRecords. A newer one of the
// same sort replaces the older: type 15 followed by type 9 before the flush leaves the location of
// type 9. The position is the event's, but room and restriction are the hero's at this moment. The
// return value is 0 on every path, so the pending record is the real result.
INT UGloamAIActivityRecognitionMap::ClassifyStimulus(UGloamAIEventStimulus* _Event) {
  if (!_Event || !GetHero()) return 0;
  const BYTE Type = _Event->mType;
  const UBOOL bSeen = Type == 8 || Type == 9 || Type == 10 || (Type >= 13 && Type <= 18) || Type == 47;
  const UBOOL bHeard = Type >= 28 && Type <= 32;
  if (!bSeen && !bHeard) return 0;
  FGloamHeroRecord& Record = bSeen ? mPendingSeen : mPendingHeard;
  Record = FGloamHeroRecord();
  Record.mPosition = _Event->mLocation;
  Record.mRecordKind = bSeen ? RECORD_Seen : RECORD_Heard;
  Record.mFlags = CheckHeroRoomState() ? 0u : (DWORD)HERORECORD_Restricted;
  Record.mRoomID = GetHeroRoomID();
  return 0;
}

void UGloamAIActivityRecognitionMap::FlushPendingRecords() {
  // mHistory is oldest first, the reverse of mTrack, so Last is the newest record. Records leave
  // from the front until there is room for one more, which also copes with a capacity that was
  // lowered.
  const auto Append = [this](const FGloamHeroRecord& _Record) {
    while (mHistory.Num() >= Capacity(mHistoryCapacity)) mHistory.Remove(0);
    mHistory.AddItem(_Record);
  };
  // Seen goes in before heard, so with both pending the heard record becomes the newest and shapes
  // the headings taken from the history.
  if (mPendingSeen.mRecordKind == RECORD_Seen) Append(mPendingSeen);
  if (mPendingHeard.mRecordKind == RECORD_Heard) Append(mPendingHeard);
  // The kind doubles as the mark of a filled slot; left in place, the same record would be added
  // again on the next update.
  mPendingSeen.mRecordKind = 0;
  mPendingHeard.mRecordKind = 0;
}

// Looks at the local player's pawn, not at the manager's hero. Hiding means interacting with a
// smart object whose mIsHideStart property is set.
void UGloamAIActivityRecognitionMap::UpdateHeroHiding() {
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const AGloamPawn* Pawn = Player ? Cast<AGloamPawn>(Player->Pawn) : nullptr;
  mIsHeroHiding = Pawn && ReadDefaultBoolProperty(Pawn->GetInteractingSmartObject(), TEXT("mIsHideStart"));
}

// Marks nearby waypoints once, then holds off until the hero is more than mMarkRadius from where
// that happened. Moving away only clears the flag; marking again waits for a later update and for
// mActivityClock to exceed mMarkDelay. StartActivity clears the flag too and sets the clock back
// to 0.
void UGloamAIActivityRecognitionMap::MarkWaypointsNearHero() {
  APawn* Hero = GetHero();
  if (!Hero || !Hero->IsAliveAndWell()) return;
  if (mManager->mOptionFlags & UGloamAIManager::OPTION_Marked) {
    if ((Hero->Location - mMarkPosition).Size() > mMarkRadius) mManager->mOptionFlags &= ~UGloamAIManager::OPTION_Marked;
    return;
  }
  if (!mStage || !(mStage->mStageFlags & UGloamAISTAGE::STAGEFLAG_AlertRuns) || mManager->mActivityClock <= mMarkDelay) return;
  mMarkPosition = Hero->Location;
  TArray<AWaypointInvestigation*> Waypoints;
  GatherHeroGroupWaypoints(Waypoints);
  for (AWaypointInvestigation* Waypoint : Waypoints) {
    if ((Waypoint->Location - Hero->Location).Size() <= MarkWaypointRadius) Waypoint->MarkVisited(1);
  }
  mManager->mOptionFlags |= UGloamAIManager::OPTION_Marked;
}

// == Disturbances ======================================================================================

void UGloamAIActivityRecognitionMap::OnDisturbance(UGloamAIDisturbance* _Disturbance, BYTE _Kind, INT /*_Ignored*/, INT _Value) {
  if (!_Disturbance || !mManager) return;
  // The boss fight runs its own searches.
  for (APawn* Pawn : mManager->mNPCs) {
    if (Cast<AGloamPawn_RVK>(Pawn) && Pawn->IsAliveAndWell()) return;
  }
  if (_Kind > 2) return;
  if (_Disturbance->Type == 1) {
    // Moves the anchor that SampleHero measures from, so stays are recorded at this place from now
    // on.
    mObservedPosition = _Disturbance->Location;
    mObservedRoomID = _Disturbance->Room;
    const INT HeroRoomID = GetHeroRoomID();
    const AGloamKynapseRoom* Room = GetHero() && HeroRoomID >= 1 ? GetRoomByID(HeroRoomID) : nullptr;
    // A delimiter is forgotten once the hero is in a known room with a positive count, but
    // mOOTDelimiter remains while that room is itself flagged out of territory.
    if (Room && Room->mCountValue > 0) {
      mOOBDelimiter = nullptr;
      if (!(Room->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_OutOfTerritory)) mOOTDelimiter = nullptr;
    }
  }
  RecognizeActivity(_Disturbance, _Kind, _Value);
}

// Maps the disturbance type to an activity. The alert is raised before StartActivity is called,
// because that method picks its search by mAlertLevel: type 2 with subtype 3 at level 0 first goes
// to 1 and then gets the ring search of activity 2.
void UGloamAIActivityRecognitionMap::RecognizeActivity(UGloamAIDisturbance* _Disturbance, BYTE _Kind, INT _Value) {
  // Kinds 1 and 2 with a value of 0 do not raise the alert and can start no activity but 1.
  if ((_Kind == 1 || _Kind == 2) && _Value == 0) {
    if (_Disturbance->Type == 1 && _Disturbance->Severity >= 2) StartActivity(1, _Disturbance, 0);
    return;
  }
  if (_Disturbance->Severity < 2) return;
  // Read once, so the choices below count from the level at entry even after SetAlertLevel has
  // been called.
  const BYTE Level = mManager->mAlertLevel;
  // L 0 -> 1, 1 -> 2, 2 or 3 -> 3.
  const auto Escalate = [this, Level](UBOOL _bToThree) {
    if (Level == 0) mManager->SetAlertLevel(1);
    else if (Level == 1) mManager->SetAlertLevel(2);
    else if (_bToThree) mManager->SetAlertLevel(3);
  };
  const auto Wake = [this, Level]() {
    if (Level == 0) mManager->SetAlertLevel(1);
  };
  // Taken before StartActivity can renew mSearch.mTime; types 9 and 10 compare it with their
  // repeat delays.
  const FLOAT SinceSearch = Now() - mSearch.mTime;
  const BYTE Type = _Disturbance->Type;
  switch (Type) {
    case 1:
      // Type 1 skips level 1: from 0 or 1 it goes to 2, from 2 or 3 to 3.
      mManager->SetAlertLevel(Level < 2 ? 2 : 3);
      StartActivity(1, _Disturbance, 0);
      break;
    case 2:
      if (_Disturbance->Subtype >= 2 && _Disturbance->Subtype <= 4) {
        // Arrows that make no scene do not bring on the full alert.
        Escalate(!IsQuietArrow(_Disturbance->Source));
        StartActivity(2, _Disturbance, 0);
      } else {
        Escalate(TRUE);
        StartActivity(5, _Disturbance, 0);
      }
      break;
    case 3:
      Wake();
      StartActivity(8, _Disturbance, 0);
      break;
    case 4:
      Wake();
      StartActivity(7, _Disturbance, 0);
      break;
    case 5:
      // Coming from level 0, the alert is just 1 when activity 3 starts, and StartActivity lays a
      // search for that activity only at level 2 or 3.
      if (Level == 0) mManager->SetAlertLevel(1);
      else if (_Disturbance->Subtype != PickpocketSubtype) mManager->SetAlertLevel(Level == 1 ? 2 : 3);
      StartActivity(3, _Disturbance, 0);
      break;
    case 7:
    case 8:
      Wake();
      StartActivity(9, _Disturbance, 0);
      break;
    case 9:
      if (mSearchRepeatDelay < SinceSearch) {
        Wake();
        StartActivity(4, _Disturbance, 0);
      }
      break;
    case 10:
      if (SinceSearch > mSearchRepeatDelay2) {
        Wake();
        StartActivity(4, _Disturbance, 0);
      }
      break;
    case 13:
      Wake();
      StartActivity(6, _Disturbance, 0);
      break;
    default: break;
  }
  // Each disturbance that gets this far rewrites the flag, so a later one of another type clears
  // what type 4 had set.
  mManager->mbFollowUp = Type == 4 ? (mManager->mOptionFlags & UGloamAIManager::OPTION_FollowUp) == 0 : 0;
}

// Leaves mDirection and mStartWaypoint to the caller; where the direction is not set, the one from
// an earlier search remains. The room category stored here later selects the investigator limit in
// ChooseInvestigationWaypoint.
void UGloamAIActivityRecognitionMap::SetSearch(UGloamAIDisturbance* _Disturbance, BYTE _Activity, UBOOL _bSetTime) {
  mSearch.mOrigin = _Disturbance->Location;
  mSearch.mActivity = _Activity;
  if (_bSetTime) mSearch.mTime = Now();
  mSearch.mRoomCategory = 0;
  mSearch.mRoomID = _Disturbance->Room;
  const AGloamKynapseRoom* Room = GetRoomByID(_Disturbance->Room);
  mSearch.mRoomCategory = Room ? Room->mCategory : 0;
}

// Uses the step between the two newest records, but only once the history holds three; before that
// the fallback counts. If the two newest lie at (100, 0, 0) and then (100, 50, 0), the heading is
// (0, 1, 0).
FVector UGloamAIActivityRecognitionMap::GetSearchHeading(const FVector& _Fallback) const {
  if (mHistory.Num() >= 3) return Normalised(mHistory.Last().mPosition - mHistory[mHistory.Num() - 2].mPosition);
  return Normalised(_Fallback);
}

// Turns an activity into a search pattern suited to the alert level. The clock and the marked flag
// are reset for every valid ID, even when the branch then does nothing, as with activity 3 below
// level 2.
void UGloamAIActivityRecognitionMap::StartActivity(BYTE _ID, UGloamAIDisturbance* _Disturbance, INT /*_Ignored*/) {
  APawn* Hero = GetHero();
  if (!Hero || !_Disturbance || _ID < 1 || _ID > 9) return;
  mManager->mActivityClock = 0.f;
  mManager->mOptionFlags &= ~UGloamAIManager::OPTION_Marked;

  const BYTE Level = mManager->mAlertLevel;
  UGloamRoomSystem* Rooms = mManager->GetRoomLookup();
  const UBOOL bMarkingOff = !mStage || !(mStage->mStageFlags & UGloamAISTAGE::STAGEFLAG_AlertRuns);
  const auto NearDisturbance = [&]() {
    return FindInvestigationWaypointNear(Rooms, _Disturbance->Location, _Disturbance->Room, NearHeroRadius);
  };
  const auto Disc = [](AWaypointInvestigation* _Start, FLOAT _Radius) {
    FGloamAISearchPattern Pattern;
    Pattern.Shape = FGloamAISearchPattern::SHAPE_Disc;
    Pattern.Start = _Start;
    Pattern.Outer = _Radius;
    return Pattern;
  };
  const auto Ring = [](AWaypointInvestigation* _Start, FLOAT _Inner, FLOAT _Outer) {
    FGloamAISearchPattern Pattern;
    Pattern.Shape = FGloamAISearchPattern::SHAPE_Ring;
    Pattern.Start = _Start;
    Pattern.Inner = _Inner;
    Pattern.Outer = _Outer;
    return Pattern;
  };
  // Reads origin and direction from mSearch, so SetSearch and the direction must be done before a
  // cone is built. The half angle is in radians: 0.15 is about 8.6 degrees and 0.35 about 20.
  const auto Cone = [this](AWaypointInvestigation* _Start, FLOAT _HalfAngle) {
    FGloamAISearchPattern Pattern;
    Pattern.Shape = FGloamAISearchPattern::SHAPE_Cone;
    Pattern.Start = _Start;
    Pattern.Origin = mSearch.mOrigin;
    Pattern.Direction = mSearch.mDirection;
    Pattern.HalfAngle = _HalfAngle;
    Pattern.Range = 1000.f;
    return Pattern;
  };
  // A null start is recorded as well, but RequestSearch then gives no waypoint any interest.
  const auto Lay = [&](AWaypointInvestigation* _Start, const FGloamAISearchPattern& _Pattern) {
    mSearch.mStartWaypoint = _Start;
    RequestSearch(_Pattern, 1);
  };

  switch (_ID) {
    case 2: {
      const FVector TowardsHero = Normalised(Hero->Location - _Disturbance->Location);
      // At level 1 the ring leaves out waypoints reached from the start for less than 800; at
      // level 2 the search moves to the waypoint near the hero, if there is one.
      if (Level == 1) {
        AWaypointInvestigation* Start = NearDisturbance();
        SetSearch(_Disturbance, 2);
        mSearch.mDirection = TowardsHero;
        Lay(Start, Ring(Start, 800.f, 1500.f));
        mManager->SetActivity(6, bMarkingOff, _Disturbance);
      } else if ((Level == 2 || Level == 3) && mWaypointNearHero) {
        SetSearch(_Disturbance, 2);
        mSearch.mDirection = TowardsHero;
        if (Level == 2) {
          Lay(mWaypointNearHero, Disc(mWaypointNearHero, 800.f));
          mManager->SetActivity(4, FALSE, _Disturbance);
        } else {
          // Level 3 lays no pattern here: the waypoints are reset, which wipes the interest of
          // earlier searches, and only the start waypoint is noted.
          mSearch.mStartWaypoint = mWaypointNearHero;
          ResetInvestigationWaypoints();
          mManager->SetActivity(4, TRUE, _Disturbance);
        }
      } else if (Level == 2 || Level == 3) {
        // With no waypoint near the hero, a narrow cone starts by the disturbance. It follows the
        // hero's recorded heading, or points at the hero while the history is short.
        AWaypointInvestigation* Start = NearDisturbance();
        SetSearch(_Disturbance, 2);
        mSearch.mDirection = GetSearchHeading(Hero->Location - _Disturbance->Location);
        Lay(Start, Cone(Start, 0.15f));
        // Only the cone searches, here and under activities 1 and 9, are copied to mLastSearch.
        mLastSearch = mSearch;
        mManager->SetActivity(4, TRUE, _Disturbance);
      }
      break;
    }
    case 3:
      if (Level == 2 || Level == 3) {
        SetSearch(_Disturbance, 3);
        mSearch.mDirection = Normalised(Hero->Location - _Disturbance->Location);
        Lay(mWaypointNearHero, Disc(mWaypointNearHero, 800.f));
        mManager->SetActivity(4, FALSE, _Disturbance);
      }
      break;
    case 4: {
      AGloamCritterBase* Critter = Cast<AGloamCritterBase>(_Disturbance->Source);
      // The critter behind the previous search of this sort starts no other until a different
      // critter has done so, or until Reset has put mLastCritterID back to -1.
      if (!Critter || Critter->IsPendingKillActor() || (Critter->mCritterFlags & CritterFlagIgnored) ||
          Critter->mCritterID == mLastCritterID)
        break;
      mLastCritterID = Critter->mCritterID;
      UBOOL bFound = FALSE;
      FVector Looked;
      // The room is that of the critter's present location, while the start waypoint is sought
      // around the location of the disturbance.
      const INT CritterRoom = GetRoomIDAtLocation(Critter->Location, bFound, Looked);
      AWaypointInvestigation* Start = FindInvestigationWaypointNear(Rooms, _Disturbance->Location, CritterRoom, NearHeroRadius);
      // A critter's repeats keep the time of the search they repeat.
      SetSearch(_Disturbance, 4, FALSE);
      Lay(Start, Disc(Start, 1500.f));
      mManager->SetActivity(6, TRUE, _Disturbance);
      break;
    }
    case 5:
    case 6:
    case 8: {
      AWaypointInvestigation* Start = NearDisturbance();
      SetSearch(_Disturbance, _ID);
      Lay(Start, Disc(Start, 800.f));
      mManager->SetActivity(3, TRUE, _Disturbance);
      break;
    }
    case 7: {
      AWaypointInvestigation* Start = NearDisturbance();
      SetSearch(_Disturbance, 7);
      Lay(Start, Ring(Start, 800.f, 1500.f));
      mManager->SetActivity(3, bMarkingOff, _Disturbance);
      break;
    }
    case 1:
    case 9: {
      // Looked up afresh for the hero's present place; the cached mWaypointNearHero is only tested
      // below to choose the branch.
      AWaypointInvestigation* Start = FindInvestigationWaypointNear(Rooms, Hero->Location, GetHeroRoomID(), NearHeroRadius);
      SetSearch(_Disturbance, _ID);
      mSearch.mDirection = GetSearchHeading(_Disturbance->Location - Hero->Location);
      if (_ID == 1 && Level == 3 && mWaypointNearHero) {
        mSearch.mStartWaypoint = Start;
        ResetInvestigationWaypoints();
        mManager->SetActivity(8, TRUE, _Disturbance);
      } else {
        Lay(Start, Cone(Start, 0.35f));
        mLastSearch = mSearch;
        mManager->SetActivity(4, TRUE, _Disturbance);
      }
      break;
    }
    default: break;
  }
}

// Spreads interest over the waypoints that the graph search reaches from the start, with a larger
// share for a lower cost. A reset asked for by the pattern happens even when the start is null.
void UGloamAIActivityRecognitionMap::RequestSearch(const FGloamAISearchPattern& _Pattern, BYTE _Kind) {
  if (_Pattern.bReset) ResetInvestigationWaypoints();
  if (!_Pattern.Start) return;
  // The search also hands back the waypoints first reached beyond its limit: their share comes out
  // at 0 or below, which a waypoint refuses on its own, or lowers what it had.
  if (_Pattern.Shape == FGloamAISearchPattern::SHAPE_Cone) {
    if (_Pattern.Range <= 0.f) return;
    FGloamInvestigationCostQuery Query(_Pattern.Start, 0.f, _Pattern.Range, FALSE, FALSE);
    SearchInvestigationGraph(Query);
    const FVector Direction = Normalised(_Pattern.Direction);
    for (const FGloamInvestigationSearchNode& Reach : Query.mResults) {
      AWaypointInvestigation* Waypoint = Reach.mWaypoint;
      if (!Waypoint) continue;
      FVector ToWaypoint = Waypoint->Location - _Pattern.Origin;
      ToWaypoint.Z = 0.f;
      // Rounding can push the product slightly past 1, where acos gives NaN; the comparison below
      // would then fail and drop a waypoint lying straight ahead.
      const FLOAT Dot = Clamp(Normalised(ToWaypoint) | Direction, -1.f, 1.f);
      // A cost of 250 in a range of 1000 gives 0.75. The share is passed on as it is, not added to
      // mInterest as for disc and ring, and the waypoint's points are not looked at.
      if (std::acos(Dot) < _Pattern.HalfAngle)
        Waypoint->SetInterest(Min((_Pattern.Range - Reach.mCost) / _Pattern.Range, 1.f), _Kind);
    }
    return;
  }
  const FLOAT Inner = _Pattern.Shape == FGloamAISearchPattern::SHAPE_Ring ? _Pattern.Inner : 0.f;
  const FLOAT Width = _Pattern.Outer - Inner;
  // An outer limit not above the inner one leaves no band to search, and a width of 0 would be a
  // divisor below.
  if (Width <= 0.f) return;
  FGloamInvestigationCostQuery Query(_Pattern.Start, Inner, _Pattern.Outer, FALSE, FALSE);
  SearchInvestigationGraph(Query);
  for (const FGloamInvestigationSearchNode& Reach : Query.mResults) {
    AWaypointInvestigation* Waypoint = Reach.mWaypoint;
    if (!Waypoint || Reach.mCost < Inner) continue;
    // Each enabled point adds the share again, capped at 1, and a waypoint without one gets
    // nothing. In a ring from 800 to 1500 a cost of 1150 gives 1 - 350 / 700 = 0.5, so from no
    // interest two enabled points raise it to 0.5 and then to 1.
    for (const FGloamInvestigationPoint& Point : Waypoint->mInvestigationPoints) {
      if (!Point.mbEnabled) continue;
      Waypoint->SetInterest(Min(Waypoint->mInterest + (1.f - (Reach.mCost - Inner) / Width), 1.f), _Kind);
    }
  }
}

// == Investigation =====================================================================================

AWaypointInvestigation* UGloamAIActivityRecognitionMap::ChooseSearchPoint(APawn* _Seer) {
  if (!_Seer) return nullptr;
  // A waypoint ahead on the hero's path comes first; failing that, the one nearest to the seer in
  // the hero's room group. The result is null when that group has no waypoints.
  if (AWaypointInvestigation* Ahead = FindWaypointAhead(_Seer)) return Ahead;
  TArray<AWaypointInvestigation*> Waypoints;
  GatherHeroGroupWaypoints(Waypoints);
  AWaypointInvestigation* Best = nullptr;
  FLOAT BestDistance = 0.f;
  for (AWaypointInvestigation* Waypoint : Waypoints) {
    if (!Waypoint) continue;
    const FLOAT Distance = (Waypoint->Location - _Seer->Location).SizeSquared();
    if (!Best || Distance < BestDistance) {
      Best = Waypoint;
      BestDistance = Distance;
    }
  }
  return Best;
}

// Picks the NPC's next waypoint by searching the graph from its present one. Free waypoints with
// interest are sorted into kind 1 and the other kinds, and each group keeps its nearest and its
// most interesting. Kind 1 is considered while the investigators at work are fewer than the limit
// for the room category; the other kinds follow when it yields nothing. Within a group the most
// interesting goes before the nearest.
AActor* UGloamAIActivityRecognitionMap::ChooseInvestigationWaypoint(APawn* _NPC, AActor* _FromWaypoint) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_NPC);
  if (!NPC || !mManager) return nullptr;
  AWaypointInvestigation* From = Cast<AWaypointInvestigation>(_FromWaypoint);
  if (!From && GWorld) {
    // By default: the waypoint it investigates now.
    for (FActorIterator It(GWorld); It && !From; ++It) {
      AWaypointInvestigation* Waypoint = Cast<AWaypointInvestigation>(*It);
      if (Waypoint && !Waypoint->IsPendingKillActor() && Waypoint->mInvestigator == _NPC) From = Waypoint;
    }
  }
  if (!From) return nullptr;

  FGloamInvestigationPlainQuery Query(From, 0);
  SearchInvestigationGraph(Query);
  TArray<APawn*> Investigators;
  struct FPick {
    AWaypointInvestigation* Waypoint = nullptr;
    FLOAT Cost = 0.f;
  };
  FPick Nearest1, Best1, Nearest2, Best2;
  for (const FGloamInvestigationSearchNode& Reach : Query.mResults) {
    AWaypointInvestigation* Waypoint = Reach.mWaypoint;
    const BYTE Kind = Waypoint->mInvestigationKind;
    if (Kind == 0) continue;
    // Counted before the filter below, so that waypoints already taken still contribute their
    // investigator, each pawn once.
    if (Kind == 1 && Waypoint->mInvestigator) Investigators.AddUniqueItem(Waypoint->mInvestigator);
    if (Waypoint == From || Waypoint->mInvestigator || Waypoint->mInterest <= 0.f) continue;
    FPick& Nearest = Kind == 1 ? Nearest1 : Nearest2;
    FPick& Best = Kind == 1 ? Best1 : Best2;
    if (!Nearest.Waypoint || Reach.mCost < Nearest.Cost) Nearest = {Waypoint, Reach.mCost};
    if (!Best.Waypoint || Waypoint->mInterest > Best.Waypoint->mInterest) Best = {Waypoint, Reach.mCost};
  }

  const INT Count = Investigators.Num();
  AWaypointInvestigation* Chosen = nullptr;
  if (Count < mManager->GetInvestigatorLimit(mSearch.mRoomCategory)) {
    // With nobody investigating, the cost limit is waived: a kind 1 waypoint at cost 3000000 is
    // chosen when Count is 0. With Count at 1 it is refused, and the other kinds get their turn up
    // to the far limit.
    if (Best1.Waypoint && (Best1.Cost < NearInvestigationCost || Count == 0)) Chosen = Best1.Waypoint;
    else if (Nearest1.Waypoint && (Nearest1.Cost < NearInvestigationCost || Count == 0)) Chosen = Nearest1.Waypoint;
  }
  if (!Chosen) {
    if (Best2.Waypoint && Best2.Cost < FarInvestigationCost) Chosen = Best2.Waypoint;
    else if (Nearest2.Waypoint && Nearest2.Cost < FarInvestigationCost) Chosen = Nearest2.Waypoint;
  }
  // The room test is made on the chosen waypoint alone; if it fails, the answer is null.
  return Chosen && NPC->IsInRoom(Chosen->mRoomID) ? Chosen : nullptr;
}

// Walks the history from newest to oldest and takes the first position whose room passes the NPC's
// IsInRoom. Without a match the output is FVector(), and no return value tells the caller so.
void UGloamAIActivityRecognitionMap::GetLastUsableHeroPosition(FVector& _OutPosition, UBOOL _bSkipMoves, APawn* _NPC) const {
  _OutPosition = FVector();
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_NPC);
  if (!NPC || !GetHero()) return;
  for (INT i = mHistory.Num() - 1; i >= 0; --i) {
    const FGloamHeroRecord& Record = mHistory[i];
    if (_bSkipMoves && Record.mSampleKind == SAMPLE_Move) continue;
    if (NPC->IsInRoom(Record.mRoomID)) {
      _OutPosition = Record.mPosition;
      return;
    }
  }
}

// Works on the same two records as GetSearchHeading, but with fewer than three in the history it
// returns FALSE and leaves the output untouched. TRUE does not promise a direction: two equal
// positions give FVector().
UBOOL UGloamAIActivityRecognitionMap::GetHeading(FVector& _OutDirection) const {
  if (mHistory.Num() < 3) return FALSE;
  const FVector Step = mHistory.Last().mPosition - mHistory[mHistory.Num() - 2].mPosition;
  _OutDirection = Step.IsZero() ? FVector() : Step.SafeNormal();
  return TRUE;
}

// Projects a point AheadDistance beyond the newest record, on the line from the actor through it,
// and takes the waypoint within AheadRadius of that point that lies farthest from the record. With
// the actor at the origin and the record at (400, 0, 0), the point is (1200, 0, 0); a waypoint at
// (1400, 0, 0) then beats one at (1100, 0, 0), with 1000 against 700.
AWaypointInvestigation* UGloamAIActivityRecognitionMap::FindWaypointAhead(AActor* _Actor) {
  if (!_Actor || !GetHero() || mHistory.Num() < 2) return nullptr;
  const FVector Newest = mHistory.Last().mPosition;
  const FVector Ahead = Newest + Normalised(Newest - _Actor->Location) * AheadDistance;
  TArray<AWaypointInvestigation*> Waypoints;
  GatherHeroGroupWaypoints(Waypoints);
  AWaypointInvestigation* Farthest = nullptr;
  FLOAT FarthestDistance = -1.f;
  for (AWaypointInvestigation* Waypoint : Waypoints) {
    if ((Waypoint->Location - Ahead).Size() > AheadRadius) continue;
    const FLOAT Distance = (Waypoint->Location - Newest).Size();
    if (Distance > FarthestDistance) {
      Farthest = Waypoint;
      FarthestDistance = Distance;
    }
  }
  return Farthest;
}

// == Rooms and resets ==================================================================================

void UGloamAIActivityRecognitionMap::OnRoomDelimiter(AActor* _Delimiter, APawn* _Hero) {
  if (!_Delimiter || IsHeroInGhostState(Cast<AGloamPawn_Hero>(_Hero))) return;
  if (_Delimiter->IsA(AGloamKynapseRoomDelimiterOOB::StaticClass())) {
    mOOBDelimiter = _Delimiter;
    // Stores the last restricted stay, not the place where the delimiter was met. The delimiter
    // remains set, and counts in ClassifyHeroRoomState, until OnDisturbance clears it.
    mOOBPosition = mLastRestrictedStayPosition;
  } else if (_Delimiter->IsA(AGloamKynapseRoomDelimiterOOT::StaticClass())) {
    mOOTDelimiter = _Delimiter;
    mOOTPosition = mLastRestrictedStayPosition;
  }
}

namespace {
// Back to free, uninteresting and unmarked; a cool-down outlasts it (every new search starts with a
// reset).
void ResetSearchState(AWaypointInvestigation* _Waypoint) {
  _Waypoint->ResetInterest();
  _Waypoint->Release();
  _Waypoint->mInvestigator = nullptr;
  _Waypoint->MarkVisited(0);
}
}  // namespace

// The configuration chooses how waypoints are found: directly among the world's actors, or through
// the investigation graph of each room, which is the way taken when the key is absent. A waypoint
// in no room's graph is reset only the first way.
void UGloamAIActivityRecognitionMap::ResetInvestigationWaypoints() {
  if (!GWorld) return;
  UBOOL bUseActorIterator = FALSE;
  const FString Ini = GetConfigFilename(GetClass());
  if (GConfig && !Ini.IsEmpty()) GConfig->GetBool(TEXT("AI.ActivityMap"), TEXT("Use ActorIterator to Reset"), bUseActorIterator, *Ini);
  for (FActorIterator It(GWorld); It; ++It) {
    if (bUseActorIterator) {
      if (AWaypointInvestigation* Waypoint = Cast<AWaypointInvestigation>(*It)) ResetSearchState(Waypoint);
      continue;
    }
    AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(*It);
    if (!Room || Room->IsPendingKillActor()) continue;
    for (AWaypointInvestigation* Waypoint : Room->GetInvestigationGraph()->mMemberWaypoints) ResetSearchState(Waypoint);
  }
}

// Clears just the activity in mSearch and mLastSearch. mSearch.mTime remains, so the repeat delays
// of types 9 and 10 go on counting across a reset. Pending seen and heard records survive as well:
// when Update calls this, they enter the emptied history in the same pass.
void UGloamAIActivityRecognitionMap::Reset() {
  ResetInvestigationWaypoints();
  mMoveSampleCount = 0;
  mStaySampleCount = 0;
  mTrack.Empty();
  mHistory.Empty();
  mSearch.mActivity = 0;
  mLastSearch.mActivity = 0;
  mLastCritterID = -1;
  if (!mManager) return;
  mManager->mOptionFlags &= ~UGloamAIManager::OPTION_Marked;
  mManager->mAlertLevel = 0;
}
