// The activity recognition map: what the AI as a whole remembers of the hero's activity. It samples
// where the hero goes, keeps where he was perceived (and so his heading), recognises what kind of
// activity a disturbance is, raises the alert level and lays searches over the investigation
// waypoints, and tells an NPC which waypoint to investigate next. The STAGE makes and feeds it.
#pragma once

#include "GloamAIDisturbanceManagers.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"
#include "UnVector.h"

class AActor;
class AGloamKynapseRoom;
class APawn;
class AWaypointInvestigation;
class UGloamAIDisturbance;
class UGloamAIEventStimulus;
class UGloamAIManager;
class UGloamAISTAGE;

// The hero record of samples, pending records and the history is the global disturbances' move
// sample: position, room id, record kind, sample kind and flags.
using FGloamHeroRecord = FGloamHeroMoveSample;

// The search the map laid last.
struct FGloamAISearchRecord {
  AWaypointInvestigation* mStartWaypoint = nullptr;
  FVector mOrigin;
  // Unit length or zero.
  FVector mDirection;
  BYTE mActivity = 0;
  // World seconds.
  FLOAT mTime = 0.f;
  // The origin room's category; 0 without the room.
  BYTE mRoomCategory = 0;
  INT mRoomID = -1;
};
DECLARE_STRUCT(FGloamAISearchRecord)

// A pattern of interest laid over the investigation graph from a start waypoint.
struct FGloamAISearchPattern {
  enum EShape { SHAPE_Disc, SHAPE_Ring, SHAPE_Cone };
  EShape Shape = SHAPE_Disc;
  UBOOL bReset = TRUE;
  AWaypointInvestigation* Start = nullptr;
  // Disc: Outer; ring: Inner to Outer.
  FLOAT Inner = 0.f;
  FLOAT Outer = 0.f;
  // Cone.
  FVector Origin;
  FVector Direction;
  FLOAT HalfAngle = 0.f;
  FLOAT Range = 0.f;
};

// An activity map as designers author it: two lists of named records and a few values, read by
// the game's scripts only.
struct FGloamAIActivityMapEntry {
  FString mName;
  INT mValue = 0;
};
DECLARE_STRUCT(FGloamAIActivityMapEntry)

struct FGloamAIActivityMapZone {
  FString mName;
  FLOAT mWeight = 0.f;
  FLOAT mRadius = 0.f;
};
DECLARE_STRUCT(FGloamAIActivityMapZone)

class UGloamAIActivityMapDefinition : public UObject {
  DECLARE_CLASS(UGloamAIActivityMapDefinition, UObject, 0, GloamGame)

public:
  TArray<FGloamAIActivityMapEntry> mEntries;
  TArray<FGloamAIActivityMapZone> mZones;
  FLOAT mValues[4] = {0.f, 0.f, 0.f, 0.f};
};

class UGloamAIActivityRecognitionMap : public UObject {
  DECLARE_CLASS(UGloamAIActivityRecognitionMap, UObject, CLASS_Config, GloamGame)

public:
  enum : BYTE { SAMPLE_Stay = 1, SAMPLE_Move = 2 };
  enum : BYTE { RECORD_Heard = 1, RECORD_Seen = 2 };
  enum : DWORD { HERORECORD_Restricted = 1u << 0 };

  // -- Configuration ------------------------------------------------------------------------------
  FLOAT mSamplePeriod = 0.5f;
  INT mMaxStaySamples = 10;
  INT mMaxMoveSamples = 5;
  INT mHistoryCapacity = 16;
  FLOAT mSearchRepeatDelay = 10.f;
  FLOAT mSearchRepeatDelay2 = 10.f;
  FLOAT mMarkDelay = 5.f;
  FLOAT mMarkRadius = 500.f;

  // -- State --------------------------------------------------------------------------------------
  // The AI manager it reports to, and the STAGE that made it.
  UGloamAIManager* mManager = nullptr;
  UGloamAISTAGE* mStage = nullptr;
  INT mSearchCount = 0;
  FVector mOOBPosition;
  AActor* mOOBDelimiter = nullptr;
  FVector mOOTPosition;
  AActor* mOOTDelimiter = nullptr;
  AWaypointInvestigation* mWaypointNearHero = nullptr;
  FGloamAISearchRecord mSearch;
  FGloamAISearchRecord mLastSearch;
  INT mLastCritterID = -1;
  FVector mMarkPosition;
  UBOOL mIsHeroHiding = FALSE;
  FVector mLastSamplePosition;
  FVector mLastStayPosition;
  FVector mObservedPosition;
  INT mObservedRoomID = -1;
  FVector mLastRestrictedPosition;
  FVector mLastRestrictedStayPosition;
  // Newest first.
  TArray<FGloamHeroRecord> mTrack;
  INT mMoveSampleCount = 0;
  INT mStaySampleCount = 0;
  FLOAT mSampleTimer = 0.f;
  FGloamHeroRecord mPendingSeen;
  FGloamHeroRecord mPendingHeard;
  // Oldest first.
  TArray<FGloamHeroRecord> mHistory;
  // The mode of the search under way (0: none); 1 to 3 send an alert's first clearer at speed.
  BYTE mMode = 0;

  // -- Interface ----------------------------------------------------------------------------------
  // The STAGE's tick.
  virtual void Update(FLOAT _DeltaSeconds);
  // Forgets what it knows; the AI manager's alert level and marked flag go with it.
  virtual void Reset();
  // A stimulus the STAGE routes; always 0.
  virtual INT ClassifyStimulus(UGloamAIEventStimulus* _Event);
  // A disturbance raised or updated (kinds 0 to 2 are recognised).
  virtual void OnDisturbance(UGloamAIDisturbance* _Disturbance, BYTE _Kind, INT _Ignored, INT _Value);
  // The investigation waypoint an NPC goes to next from a waypoint (by default the one it
  // investigates); null when there is none worth it.
  virtual AActor* ChooseInvestigationWaypoint(APawn* _NPC, AActor* _FromWaypoint);
  // The newest perceived position whose room the NPC is in; (0, 0, 0) when none.
  void GetLastUsableHeroPosition(FVector& _OutPosition, UBOOL _bSkipMoves, APawn* _NPC) const;
  // The hero's heading from the last two perceived positions; FALSE below three records.
  UBOOL GetHeading(FVector& _OutDirection) const;
  // The investigation waypoint ahead of the hero as seen from the actor; null when none.
  AWaypointInvestigation* FindWaypointAhead(AActor* _Actor);
  // The hero crossed a room delimiter.
  virtual void OnRoomDelimiter(AActor* _Delimiter, APawn* _Hero);
  // Whether the hero may be where he is.
  virtual UBOOL CheckHeroRoomState();
  // 2: out of territory; 1: out of bounds or outside every room; 0: neither.
  virtual INT ClassifyHeroRoomState();
  void ResetInvestigationWaypoints();
  // An investigation point of the hero's room group for the search after the seer lost the hero:
  // the waypoint ahead of the hero as the seer saw him, else the group's nearest to the seer;
  // null when the group has none.
  AWaypointInvestigation* ChooseSearchPoint(APawn* _Seer);

  // -- Steps --------------------------------------------------------------------------------------
  void SampleHero(FLOAT _DeltaSeconds);
  void RecordSample(const FGloamHeroRecord& _Sample);
  void FlushPendingRecords();
  void UpdateHeroHiding();
  void MarkWaypointsNearHero();
  void RecognizeActivity(UGloamAIDisturbance* _Disturbance, BYTE _Kind, INT _Value);
  void StartActivity(BYTE _ID, UGloamAIDisturbance* _Disturbance, INT _Ignored);
  void RequestSearch(const FGloamAISearchPattern& _Pattern, BYTE _Kind);

protected:
  APawn* GetHero() const;
  AGloamKynapseRoom* GetHeroRoom() const;
  INT GetHeroRoomID() const;
  // The investigation waypoints of the rooms of the group of the hero's room.
  void GatherHeroGroupWaypoints(TArray<AWaypointInvestigation*>& _OutWaypoints) const;
  // Sets mSearch from the disturbance for the activity.
  void SetSearch(UGloamAIDisturbance* _Disturbance, BYTE _Activity, UBOOL _bSetTime = TRUE);
  // The direction from the last two history records, else the fallback; normalised.
  FVector GetSearchHeading(const FVector& _Fallback) const;
};
