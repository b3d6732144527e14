// The AI manager the running game info holds: the game-wide hub of the AI. It keeps the registers
// of the NPCs, the players and the hero, owns the group-level managers (the STAGE with its activity
// map, the global disturbances, the alert manager, the pool of plans and actions), counts NPCs per
// navigation room, spawns queued NPCs, runs the global cooldowns, tracks what the hero is doing for
// the perception and paces what the AI layers emit (event cooldowns, the bark budget, reaction
// delays, a token pool). Beside it: the AI's settings; the base of the NPCs' behaviours
// (GloamAIBehavior.h) comes with it.
#pragma once

#include "GloamAIBehavior.h"
#include "NPC/GloamManager.h"
#include "UnArray.h"
#include "UnGuid.h"
#include "UnMap.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnTick.h"
#include "UnVector.h"

class AActor;
class AController;
class AGloamDog;
class AGloamPawn_Hero;
class APawn;
class FCanvas;
class FViewport;
class UGGA_PoolManager;
class UGloamAIAlertManager;
class UWaypointAttribute_SpawnPoint;
class UGloamAIGlobalDisturbancesManager;
class UGloamAIManager;
class UGloamAISTAGE;
class AWaypoint;
class AWaypointInvestigation;
class UGloamAISoundManager;
class UGloamBarkRequestBase;
class UGloamRoomSystem;
struct FGloamAIEvent;

// The base of the AI's data assets.
class UGloamAIDataContainer : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamAIDataContainer, UObject, 0, GloamGame)
};

// The AI settings the manager paces with: the cooldown times, the bark budget and a table of
// {min, max} ranges.
struct FGloamAIRange {
  FLOAT Min = 0.f;
  FLOAT Max = 0.f;
};
DECLARE_STRUCT(FGloamAIRange)

class UGloamAISettings : public UObject {
  DECLARE_CLASS(UGloamAISettings, UObject, CLASS_Config, GloamGame)

public:
  FLOAT CooldownCTime = 0.f;
  FLOAT CooldownATime = 0.f;
  FLOAT CooldownBTime = 0.f;
  FLOAT CooldownDTime = 0.f;
  FLOAT CooldownETime = 0.f;
  INT MaxCountedBarks = 0;
  TArray<FGloamAIRange> RangeTable;
  // How long an investigator looks at a disturbance, by its type (a type past the table's end takes
  // the default): on first notice, and when it notices it again.
  TArray<FLOAT> FirstNoticeLookTimes;
  FLOAT FirstNoticeLookTime = 3.f;
  TArray<FLOAT> RepeatNoticeLookTimes;
  FLOAT RepeatNoticeLookTime = 2.f;
  // Set by the AI file for the fill-in manager: the base of its wait between fill-ins (seconds), the
  // distance over which the hero's nearness counts and the span over which a render counts as
  // recent (seconds); the second of each pair while the AI manager asks for its alternate ranges.
  FLOAT FillInWaitIntervalBase[2] = {10.f, 10.f};
  FLOAT FillInRange[2] = {2000.f, 2000.f};
  FLOAT FillInRecencySpan[2] = {1.f, 1.f};
  // The pair's value for the running AI: its outer, the AI manager, may ask for the alternate set.
  FLOAT GetFillInWaitIntervalBase() const { return FillInWaitIntervalBase[UseAlternateFillInSet() ? 1 : 0]; }
  FLOAT GetFillInRange() const { return FillInRange[UseAlternateFillInSet() ? 1 : 0]; }
  FLOAT GetFillInRecencySpan() const { return FillInRecencySpan[UseAlternateFillInSet() ? 1 : 0]; }
  UBOOL UseAlternateFillInSet() const;

  FLOAT GetNoticeLookTime(BYTE _Type, UBOOL _bRepeat) const {
    const TArray<FLOAT>& Table = _bRepeat ? RepeatNoticeLookTimes : FirstNoticeLookTimes;
    if (_Type < Table.Num()) return Table(_Type);
    return _bRepeat ? RepeatNoticeLookTime : FirstNoticeLookTime;
  }
};

// One navigation room's occupancy: how many of the room's objects its NPCs hold, and by how many
// NPCs each.
struct FGloamRoomOccupant {
  AActor* mObject = nullptr;
  INT mNPCCount = 0;
  // The NPCs counted in the object.
  TArray<APawn*> mNPCs;
};
DECLARE_STRUCT(FGloamRoomOccupant)

struct FGloamRoomOccupancy {
  // The room's key, in two halves.
  INT mRoomKeyLow = 0;
  INT mRoomKeyHigh = 0;
  BYTE mRoomType = 0;
  INT mCapacity = 0;
  TArray<FGloamRoomOccupant> mOccupants;
};
DECLARE_STRUCT(FGloamRoomOccupancy)

// A per-id random timer (NextTimedValue).
struct FGloamTimedValue {
  BYTE mID = 0;
  INT mValue = 0;
  FLOAT mTime = 0.f;
  INT mIndex = 0;
};
DECLARE_STRUCT(FGloamTimedValue)

// An entry that leaves the list when its first timer runs out.
struct FGloamExpiringEntry {
  UObject* mObject = nullptr;
  FLOAT mTimer = 0.f;
  FLOAT mSecondTimer = 0.f;
};
DECLARE_STRUCT(FGloamExpiringEntry)

// Lists the smart object with the manager (once); its index in the list.
INT AddSmartObject(UGloamAIManager* _Manager, AActor* _SmartObject);

class AGloamSmartObject;

// A smart object's boolean property of the AI namespace: FALSE when it cannot be read.
UBOOL ReadAIBoolProperty(AGloamSmartObject* _Object, const TCHAR* _Name, UBOOL& _bOutValue);

// The game-wide hub of the AI, held by the game info and made with the map: the registers of the
// NPCs, the players and the hero, the group-level managers, room counts, the spawn queue, the
// global cooldowns, what the hero is doing for the perception, and the pacing of what the AI
// layers emit.
// One listener the room-aware gatherer found: how much of the reach is left where it stands (100 at
// the centre, 0 at the edge) and the way the sound took to it (whole units).
struct FGloamRoomListener {
  AActor* mListener = nullptr;
  INT mPercentage = 0;
  INT mPathValue = 0;
};

class UGloamAIManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamAIManager, UGloamManager, CLASS_Config, GloamGame)

public:
  // mOptionFlags.
  enum : DWORD {
    OPTION_DoorDelays = 1u << 10,
    OPTION_RoomAlert = 1u << 12,
    OPTION_NPCEnvironmentA = 1u << 13,
    OPTION_NPCEnvironmentB = 1u << 14,
    OPTION_AnimNavigation = 1u << 18,
    OPTION_HeroStateChanged = 1u << 19,
    // The level scripts let cinematic events reach the NPCs.
    OPTION_CinematicEvent = 1u << 20,
    OPTION_DoorCheck = 1u << 21,
    OPTION_HeroOnDoor = 1u << 22,
    OPTION_FollowUp = 1u << 23,
    OPTION_ActivityFlag = 1u << 25,
    OPTION_Marked = 1u << 26,
  };
  // mHeroMoveFlags.
  enum : DWORD {
    HERO_AlternateRanges = 1u << 22,
    HERO_OutsideHeightBand = 1u << 23,
    HERO_Far = 1u << 24,
    HERO_Near = 1u << 25,
  };
  // mStateFlags.
  enum : DWORD {
    STATE_PickpocketNotice = 1u << 0,
    // An alert of the sector strategy reaches the NPCs near the open portals of the rooms it searches.
    STATE_AlertsCrossPortals = 1u << 10,
    // Every light volume counts for the NPCs (a level script's switch; an alert's end clears it).
    STATE_AllLightVolumes = 1u << 11,
    STATE_DebugSphere = 1u << 16,
    STATE_HeroFlagBit21 = 1u << 21,
    STATE_NPCSensesDisabled = 1u << 23,
    STATE_EventsSuppressed = 1u << 25,
    STATE_Chase = 1u << 26,
  };
  enum { NumCooldowns = 5, NumInvestigatorCategories = 8, NumHeadFocusSettings = 6, NumNoticeFocusSettings = 6 };

  // -- The hero's state and the alert ---------------------------------------------------------------
  // The hero's state byte (GetHeroStance) as the last tick stored it.
  BYTE mHeroState = 0;
  // What the hero does this frame: 0 none (or no hero), 1 to 22 as UpdateHeroActivity finds it.
  BYTE mActivityCode = 0;
  // The game-wide alert level (0 to 3), and as it stood at the start of the tick.
  BYTE mAlertLevel = 0;
  BYTE mPreviousAlertLevel = 0;
  // Set by the hero's perception: what the AI knows of the hero (entry 46 a world time, entries
  // 62 and 63 windows in seconds after it in which critter noises tell the NPCs nothing new).
  enum { NumHeroKnowledgeEntries = 64 };
  NOT_REFLECTED FLOAT mHeroKnowledge[NumHeroKnowledgeEntries] = {};
  // What the alert display shows, as the STAGE's update pass finds it: 0 nothing, 1 an alert, 2 a chase.
  BYTE mAlertDisplay = 0;
  // Written by the activity map after each disturbance it recognises.
  BYTE mbFollowUp = 0;
  // The last activity id given to SetActivity.
  BYTE mActivityID = 0;
  DWORD mOptionFlags = 0;
  DWORD mHeroMoveFlags = 0;
  DWORD mStateFlags = 0;
  // The last id NextUniqueID handed out.
  INT mUniqueIDCounter = 0;
  FLOAT mDefaultDoorDelay = 0.f;
  INT mBodyReportRadius = 0;
  INT mCritterRadius = 0;
  // Read by the support role's aim and alert: beyond this distance (units) a supporter aims before
  // it alerts, and only once its focus is within the limit of its enemy.
  FLOAT mAimDistance = 0.f;
  FLOAT mAimLimit = 0.f;

  // -- Registers ------------------------------------------------------------------------------------
  TArray<APawn*> mNPCs;
  // NPCs filed by kind (AddToKindArray).
  TArray<APawn*> mNPCsOfKind;
  TArray<APawn*> mNPCsOfSecondKind;
  TArray<AController*> mPlayers;
  // The first registered hero pawn; forgotten when a checkpoint loads.
  AGloamPawn_Hero* mHero = nullptr;
  // The spawn points whose spawners asked for their NPC (each once), and how many spawns a tick may do.
  TArray<UWaypointAttribute_SpawnPoint*> mSpawnQueue;
  INT mSpawnLimit = 1;
  INT mSpawnCount = 0;
  TArray<FGloamRoomOccupancy> mRoomOccupancy;
  // The AI actors by their GUID.
  NOT_REFLECTED TMap<FGuid, AActor*> mAIActors;
  TArray<FGuid> mGUIDs;
  // The AI's points of interest: components, listed from their BeginPlay to their Detach.
  TArray<class UGloamAIPointOfInterestComponent*> mPointsOfInterest;
  TArray<FGloamTimedValue> mTimedValues;
  // The global cooldowns, in seconds; each tick lowers them, kept within [0, the settings' maximum].
  FLOAT mCooldowns[NumCooldowns] = {};
  TArray<FGloamExpiringEntry> mExpiringEntries;
  // The token pool the NPCs share.
  INT TokenCount = 0;
  INT TokenMax = 0;
  // Holds of the engine's AI-busy flag.
  INT EngineStateHolds = 0;
  // The reaction hold: NextReactionDelay sets it; when it runs out the delays start over.
  FLOAT ReactionHoldTime = 0.f;
  INT ReactionDelayCount = 0;
  FLOAT LastReactionDelay = 0.f;

  // -- Sub-managers ---------------------------------------------------------------------------------
  UGloamAISTAGE* Stage = nullptr;
  UGloamAIGlobalDisturbancesManager* mGlobalDisturbancesManager = nullptr;
  UGloamAIAlertManager* AlertManager = nullptr;
  UGGA_PoolManager* mPoolManager = nullptr;
  // The game info's navigation-room lookup.
  UGloamRoomSystem* mRoomLookup = nullptr;
  // The door the hero acts on, and its progress from its sound-occlusion configuration.
  AActor* mDoorActedOn = nullptr;
  FLOAT mDoorProgress = 0.f;
  // How long the hero has kept up a noticeable activity; the activity map resets it.
  FLOAT mActivityClock = 0.f;
  // Burnables that NPCs in chase report.
  TArray<AActor*> mReportedBurnables;
  // What the eye mode shows while it is open (it copies both every update), and the sound it plays
  // on the hero when it comes back at full intensity (none: none).
  TArray<AActor*> mEyeSeenActors;
  TArray<AActor*> mEyeMarkedActors;
  class UAkEvent* mEyeSound = nullptr;
  // Burnables on fire whose fire asks to be seen (NPCs look at them).
  TArray<AActor*> mBurningActors;
  // The most NPCs that investigate a room, by room category 1 to 8.
  INT mInvestigatorLimits[NumInvestigatorCategories] = {1, 1, 1, 1, 1, 1, 1, 1};
  // The thresholds of the hero checks, in this order.
  FLOAT HeroMinHeightAboveNav = 0.f;
  FLOAT HeroMaxHeightAboveNav = 0.f;
  FLOAT HeroFarDistance = 0.f;
  FLOAT HeroNearDistance = 0.f;
  FLOAT HeroNearHeight = 0.f;
  FLOAT HeroVNavHeightDiff = 0.f;
  FLOAT HeroVNavHeight = 0.f;
  // The securable smart objects (object type 18), and those of them not secured this frame.
  TArray<AActor*> mSmartObjects;
  TArray<AActor*> mUnsecuredObjects;
  TArray<AGloamDog*> mDogs;
  // The critters in play, and those of them that are dead.
  TArray<class AGloamCritterBase*> mCritters;
  TArray<class AGloamCritterBase*> mDeadCritters;
  TArray<AActor*> mNPCLiteActors;
  // The light NPCs dismissed for good, and how far the dismissal bark of kind 15 carries (0: 1250).
  TArray<AActor*> mDismissedNPCLites;
  FLOAT mNPCLiteBarkRadius = 0.f;
  // The notice-hero-presence behaviour's head focus, and the pairs an NPC's notice-focus byte
  // (1 to 3) selects.
  FLOAT mHeadFocusSettings[NumHeadFocusSettings] = {};
  FLOAT mNoticeFocusSettings[NumNoticeFocusSettings] = {};

  // -- Pacing (kept from the AI's settings) ---------------------------------------------------------
  UGloamAISettings* Settings = nullptr;
  // The barks' settings: the chances of a detailed key (GloamBarkParams).
  class UGloamAIBarkManagerSettings* BarkSettings = nullptr;
  FLOAT ThreatValue = 0.f;
  FLOAT ThreatBase = 0.f;
  FLOAT ThreatFactor = 0.f;
  INT BarkCount = 0;
  // Every smart object in play: added at its begin-play, removed at its end of play.
  TArray<AActor*> mSmartObjectRegistry;
  // Set while the AI is in alert mode (the smart objects' conditions read it).
  BITFIELD mbAlertMode : 1 = 0;
  // -- What the activity map reads: while a hero marker is pending the hero counts as where he may
  // be; an investigated waypoint takes no new interest for the lock time (seconds).
  AActor* mPendingHeroMarker = nullptr;
  FLOAT mInvestigationLockTime = 0.f;
  // -- Set by the investigation waypoints: the investigation service (their reservations; the
  // lock time above is their cool-down time) --
  struct FInvestigationService {
    TMap<AWaypointInvestigation*, APawn*> mReservations;
    // Refuses a waypoint another NPC reserved or investigates.
    UBOOL CanUse(const AWaypointInvestigation* _Waypoint, const APawn* _NPC) const;
    void Reserve(AWaypointInvestigation* _Waypoint, APawn* _NPC) { mReservations.Set(_Waypoint, _NPC); }
    void Release(AWaypointInvestigation* _Waypoint) { mReservations.Remove(_Waypoint); }
  };
  NOT_REFLECTED FInvestigationService InvestigationService;
  FLOAT GetInvestigationCoolDownTime() const { return mInvestigationLockTime; }
  // Its reservation goes and it leaves the AI actors' index.
  void ForgetInvestigationWaypoint(AWaypointInvestigation* _Waypoint);
  // Asked by the involved alert: the waypoint the NPC leaves the alert for, the next one worth
  // clearing from its current one (FindNextClearAreaWaypoint); none while there is none.
  AWaypoint* FindAlertExitWaypoint(APawn* _NPC, AWaypoint* _Waypoint);

  // -- Heard sounds -----------------------------------------------------------------------------------
  // The queue of the sound events meant for the AI, registered with the game's sound manager as the
  // sub-managers are made.
  UGloamAISoundManager* mAISoundManager = nullptr;
  // STAGE ticks a projectile's hit on a smart object waits before the NPCs that heard it react, so
  // that the object's own news of the hit can take its place.
  INT mProjectileStimulusDelay = 0;
  enum { MaxGatheredListeners = 64 };
  // The live actors of the class the room lists within the radius of the location, nearest first,
  // at most MaxGatheredListeners (appended); room -1: the room at the location.
  void GatherRoomActorsOfClass(UClass* _Class, TArray<FGloamRoomListener>& _OutEntries, const FVector& _Location,
                               FLOAT _Radius, INT _RoomId) const;
  // Loudness above it is scaled by the rooms' loud factor, any other by their quiet one.
  FLOAT GetLoudnessThreshold() const;

  // == Script natives, in their slot order ============================================================
  SCRIPT_NATIVE(void, ResetActivityMap, ())
  SCRIPT_NATIVE(void, SetPawnDebugDisplayConfig, ())
  SCRIPT_NATIVE(void, EnablePawnDebugDisplay, ())
  SCRIPT_NATIVE(void, EnableAnimNavigation, (UBOOL _bEnable))
  SCRIPT_NATIVE(void, OnDataTrackingStartedDelegate, ())
  SCRIPT_NATIVE(void, OnDataTrackingEndedDelegate, ())
  SCRIPT_NATIVE(void, SendTrickyGloamOverride, ())
  // Files the pawn once; the first hero pawn becomes the hero. Answers the pawn's controller.
  SCRIPT_NATIVE(AController*, RegisterPawn, (APawn * _Pawn))
  SCRIPT_NATIVE(void, UnregisterPawn, (APawn * _Pawn))
  SCRIPT_NATIVE(void, RegisterPlayer, (AController * _Controller))
  SCRIPT_NATIVE(void, UnregisterPlayer, (AController * _Controller))

  // == Manager hooks ==================================================================================
  void PreLoadCheckpoint() override;
  void PostLoadCheckpoint() override;
  void PreCommitMapChange(const FString& _FromMap, const FString& _ToMap) override;
  void PostCommitMapChange() override;

  // == Further virtual operations, in slot order ======================================================
  virtual INT NextUniqueID() { return ++mUniqueIDCounter; }
  virtual UObject* QueryNothing() { return nullptr; }
  virtual void SetNPCSensesDisabled(UBOOL _bDisabled);
  virtual UBOOL IsAnyNPCNear(const FVector& _Point, FLOAT _Radius, const TArray<APawn*>& _Excluded) const;
  virtual UBOOL IsAnyNPCNear2D(const FVector& _Point, FLOAT _Radius, const TArray<APawn*>& _Excluded) const;
  virtual void ResetRegisters();
  virtual void AddToKindArray(APawn* _NPC) { if (_NPC) mNPCsOfKind.AddUniqueItem(_NPC); }
  virtual void RemoveFromKindArray(APawn* _NPC) { mNPCsOfKind.RemoveItem(_NPC); }
  // An all-zero GUID is ignored.
  virtual void AddGUID(const FGuid& _Guid);
  virtual void RemoveGUID(const FGuid& _Guid);
  // Files the actor under its GUID (replacing what was there); an actor without one is not filed.
  virtual void RegisterAIActor(AActor* _Actor);
  virtual void UnregisterAIActor(AActor* _Actor);
  virtual void RegisterSmartObject(AActor* _SmartObject);
  virtual void UnregisterSmartObject(AActor* _SmartObject);
  virtual void OnNPCRemovedFromAI(APawn* /*_Pawn*/) {}
  // The NPC-type debug page of the stats overlay; it draws nothing.
  virtual void DrawNPCTypesDebug(FViewport* /*_Viewport*/, FCanvas* /*_Canvas*/, INT /*_X*/, INT /*_Y*/) {}

  // == Life ===========================================================================================
  // Makes the sub-managers (once), takes the game info's room lookup and fills the token pool.
  void CreateSubObjects();
  void PostLoad() override;
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  // == Each frame =====================================================================================
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;
  // The tick's steps, in their order.
  void TickCooldowns(FLOAT _DeltaSeconds);
  void TickSpawnQueue();
  void UpdateHeroDistanceFlags();
  void UpdateUnsecuredObjects();
  void UpdateDoorCheck();
  void UpdateHeroActivity();
  void UpdateActivityClock(FLOAT _DeltaSeconds);
  void TickExpiringEntries(FLOAT _DeltaSeconds);
  void TickReactionHold(FLOAT _DeltaSeconds);
  // Spawns the NPC of one spawn point; FALSE when it could not (yet).
  UBOOL SpawnFromSpawnPoint(UWaypointAttribute_SpawnPoint* _SpawnPoint);
  // The queue holds each spawn point once.
  void AddSpawnRequest(UWaypointAttribute_SpawnPoint* _SpawnPoint);
  void RemoveSpawnRequest(UWaypointAttribute_SpawnPoint* _SpawnPoint);

  // == Queries ========================================================================================
  UGloamRoomSystem* GetRoomLookup() const { return mRoomLookup; }
  UBOOL CheckHeroRoomState();
  INT ClassifyHeroRoom();
  // -- Set by the positioning clients --
  // The hero counts as watched: a hero marker is pending, or the room he stands in is ungrouped
  // (FALSE without a room).
  UBOOL IsHeroObservedCheck() const;
  UBOOL IsHeroFlagBit21Set() const { return (mStateFlags & STATE_HeroFlagBit21) != 0; }
  void SetHeroFlagBit21(UBOOL _bOn);
  UBOOL IsHeroOutsideHeightBand() const { return (mHeroMoveFlags & HERO_OutsideHeightBand) != 0; }
  UBOOL IsHeroFar() const { return (mHeroMoveFlags & HERO_Far) != 0; }
  UBOOL IsHeroNear() const { return (mHeroMoveFlags & HERO_Near) != 0; }
  BYTE GetActivityCode() const { return mActivityCode; }
  AActor* ChooseInvestigationWaypoint(APawn* _NPC, AActor* _FromWaypoint);
  UBOOL HasInvestigationWaypoint(APawn* _NPC, AActor* _FromWaypoint) {
    return ChooseInvestigationWaypoint(_NPC, _FromWaypoint) != nullptr;
  }
  // The next waypoint an area-clearing NPC searches, from the one it searched last; without one,
  // from an investigation waypoint of its room near it. None when the activity map has none.
  AWaypointInvestigation* FindNextClearAreaWaypoint(APawn* _NPC, AWaypointInvestigation* _LastSearched);
  void OnRoomDelimiter(AActor* _Delimiter, APawn* _Hero);
  // With an actor and a STAGE, one notification of the STAGE.
  void NotifyStage(AActor* _Actor);
  // The activity setter: the id, the activity flag, and the disturbance marked with the flag's
  // opposite.
  void SetActivity(BYTE _ActivityID, UBOOL _bFlag, UObject* _Disturbance);
  void SetAlertLevel(BYTE _Level) { mAlertLevel = _Level; }
  // Set by the fill-in manager's needs: whether a live NPC takes part in a waypoint dialogue under
  // way whose dialogue actor lies closer than the radius to the point.
  UBOOL IsWaypointDialogueNear(const FVector& _Point, FLOAT _Radius) const;
  // Every live registered NPC within the radius of the hero.
  void GetNPCsNearHero(TArray<APawn*>& _Out, FLOAT _Radius) const;
  // Every live NPC farther from the hero than _Inner and not farther than _Outer, not in
  // override state 6.
  void CollectNPCsInBand(TArray<APawn*>& _Out, FLOAT _Outer, FLOAT _Inner) const;
  void AddPointOfInterest(class UGloamAIPointOfInterestComponent* _Point) { mPointsOfInterest.AddUniqueItem(_Point); }
  void RemovePointOfInterest(class UGloamAIPointOfInterestComponent* _Point) { mPointsOfInterest.RemoveItem(_Point); }
  // The owner of the first point of interest within 100 units (2D).
  AActor* FindPointOfInterest(const FVector& _Point) const;
  // A random entry of the reported burnables; null when there is none.
  AActor* GetRandomReportedBurnable() const;
  INT NextTimedValue(BYTE _ID);
  // Room occupancy.
  UBOOL CanEnterRoom(APawn* _NPC, AActor* _Object) const;
  void AddToRoom(AActor* _Object, APawn* _NPC);
  void RemoveFromRoom(APawn* _NPC);
  // The most NPCs that investigate a room of the category (1 to 8); 1 for any other.
  INT GetInvestigatorLimit(BYTE _Category) const;
  void AddReportedBurnable(AActor* _Burnable) { if (_Burnable) mReportedBurnables.AddUniqueItem(_Burnable); }
  void RemoveReportedBurnable(AActor* _Burnable) { mReportedBurnables.RemoveItem(_Burnable); }
  void AddBurningActor(AActor* _Actor) { if (_Actor) mBurningActors.AddUniqueItem(_Actor); }
  void RemoveBurningActor(AActor* _Actor) { mBurningActors.RemoveItem(_Actor); }
  void RegisterDog(AGloamDog* _Dog) { if (_Dog) mDogs.AddUniqueItem(_Dog); }
  void UnregisterDog(AGloamDog* _Dog) { mDogs.RemoveItem(_Dog); }
  // The live registered NPCs (not out of action) and live critters farther from the hero than the
  // inner radius and not farther than the outer one, appended; nothing without a hero.
  void GatherNPCsInRange(TArray<class AGloamPawn_NPC*>& _OutList, FLOAT _OuterRadius, FLOAT _InnerRadius) const;
  void GatherCrittersInRange(TArray<class AGloamCritterBase*>& _OutList, FLOAT _OuterRadius, FLOAT _InnerRadius) const;
  void RegisterCritter(class AGloamCritterBase* _Critter) { if (_Critter) mCritters.AddUniqueItem(_Critter); }
  void UnregisterCritter(class AGloamCritterBase* _Critter) { mCritters.RemoveItem(_Critter); }
  void AddDeadCritter(class AGloamCritterBase* _Critter) { if (_Critter) mDeadCritters.AddUniqueItem(_Critter); }
  void RemoveDeadCritter(class AGloamCritterBase* _Critter) { mDeadCritters.RemoveItem(_Critter); }
  void RegisterNPCLite(AActor* _Actor) { if (_Actor) mNPCLiteActors.AddUniqueItem(_Actor); }
  void UnregisterNPCLite(AActor* _Actor) { mNPCLiteActors.RemoveItem(_Actor); }
  void AddDismissedNPCLite(AActor* _Actor) { if (_Actor) mDismissedNPCLites.AddUniqueItem(_Actor); }
  void RemoveDismissedNPCLite(AActor* _Actor) { mDismissedNPCLites.RemoveItem(_Actor); }
  void AddObjectOfType18(AActor* _SmartObject) { AddSmartObject(this, _SmartObject); }
  void RemoveObjectOfType18(AActor* _SmartObject) { mSmartObjects.RemoveItem(_SmartObject); }
  // The actor filed under the GUID; null when none.
  AActor* FindAIActor(const FGuid& _Guid) const { return mAIActors.FindRef(_Guid); }
  // == Room groups: the rooms in play of each group of the level's spatialization data ==
  // Owned here; a group found by its identifier.
  NOT_REFLECTED TArray<struct FGloamRoomGroupRecord*> mRoomGroups;
  FGloamRoomGroupRecord* FindRoomGroup(const FGuid& _Guid) const;
  // Takes ownership.
  void AddRoomGroup(FGloamRoomGroupRecord* _Group);
  void ClearRoomGroups();
  // The room volumes in play (each once), and the one the hero stands in.
  NOT_REFLECTED TArray<class AGloamKynapseRoomVolume*> mRoomVolumes;
  NOT_REFLECTED AGloamKynapseRoomVolume* HeroRoomVolume = nullptr;
  UBOOL HasGUID(const FGuid& _Guid) const { return mGUIDs.ContainsItem(_Guid); }

  // == Pacing =========================================================================================
  // TRUE when the event may not be emitted now; a cooldown is armed only when it may.
  UBOOL CanEmitAIEvent(const FGloamAIEvent& _Event);
  void OnBarkStarted(const UGloamBarkRequestBase* _Request);
  void OnBarkStopped(const UGloamBarkRequestBase* _Request);
  // 0.1 s first after a reset, then values in [0.3, 1.6] that keep away from the last one.
  FLOAT NextReactionDelay();
  // Between the min and max of the settings' range entry; 0 for an entry the table lacks.
  FLOAT RandomInRange(INT _Index) const;
  FLOAT GetRangeValueA() const;
  FLOAT GetRangeValueB() const;
  FLOAT GetRangeValueC() const;
  // The counter pair.
  UBOOL TakeToken();
  void ReturnToken();
  // The clearing-token pool: the chases refill it while they perceive the hero.
  void RefillClearingTokens() { TokenCount = TokenMax; }
  INT GetTokenCount() const { return TokenCount; }
  // The lock count: a counted hold of the engine's AI-busy flag (word 12, bit 3).
  void AddEngineStateHold();
  void RemoveEngineStateHold();
  // minDistance² < d² <= maxDistance² between the hero and the actor; FALSE without a hero.
  UBOOL IsHeroInDistanceBand(const AActor* _Actor, FLOAT _MaxDistance, FLOAT _MinDistance) const;
  UBOOL IsThreatRaised() const;
  UBOOL IsAlertModeActive() const { return mbAlertMode; }

  // == Situations =====================================================================================
  // A pawn with a controller that is an NPC: its removal, then OnNPCRemovedFromAI.
  void OnNPCRemoved(APawn* _Pawn);
  // The running situations reset (a shortcut teleport's reset).
  void ResetActiveSituationState();
  // The game info's reset: the STAGE stops every situation and resets.
  void ResetSituations();

  // -- What the sensors' scale lookup asks (least form: nothing switches it yet) -----------------
  // 1: a scale band's alternate factor applies too, unless the hero's 3C mode is 2.
  NOT_REFLECTED BYTE mSensorScalingMode = 0;
  BYTE GetSensorScalingMode() const { return mSensorScalingMode; }

  // -- Whether the hero can be noticed now (the stimulus values' hero factor; least form: set by
  // whoever tracks it) --------------------------------------------------------------------------
  NOT_REFLECTED UBOOL mbHeroNoticeable = FALSE;
  UBOOL IsHeroNoticeable() const { return mHero && mbHeroNoticeable; }
  // -- The message bus the awareness code publishes on (on the AI's channel group; made on first use)
  class UBroadcastPublisher* mAwarenessPublisher = nullptr;
  UBroadcastPublisher* GetAwarenessPublisher();

  // -- What the running alert says of its participants (the alert situation writes it; the delay
  // machine reads whether NPCs take turns at a delaying action) ------------------------------------
  enum : DWORD {
    ALERTFLAG_SeveralParticipants = 1u << 23,
    ALERTFLAG_KindSixParticipant = 1u << 24,
  };
  NOT_REFLECTED DWORD mAlertFlags = 0;

  // -- Where an investigator looks for a smart object to use: farther than the distance from the
  // disturbance, within the radius around it ---------------------------------------------------------
  NOT_REFLECTED UBOOL mbSmartObjectSearch = TRUE;
  NOT_REFLECTED FLOAT mSmartObjectSearchDistance = 300.f;
  NOT_REFLECTED FLOAT mSmartObjectSearchRadius = 600.f;

  // -- The group alert (the alert situation keeps them) ------------------------------------------------
  // Each alert takes the next number; 0 before the first.
  NOT_REFLECTED INT mAlertCounter = 0;
  // 0 searching, 1 the search is over, 2 raised by a chase.
  NOT_REFLECTED BYTE mAlertPhase = 0;
  // Set by the activity map and the chases; the alert only shows it.
  NOT_REFLECTED BYTE mThreatInfoLevel = 0;
  // -- What the threat-info level stands on (the suspicious situation raises it to 1) -----------------
  NOT_REFLECTED UBOOL mbThreatFlag = FALSE;
  NOT_REFLECTED class UGloamAIDisturbance* mThreatDisturbance = nullptr;
  void SetThreatInfo(BYTE _Level, UBOOL _bFlag, class UGloamAIDisturbance* _Disturbance) {
    mThreatInfoLevel = _Level;
    mbThreatFlag = _bFlag;
    mThreatDisturbance = _Disturbance;
  }
  // 1 while a lone NPC investigates the alert's hero sighting.
  NOT_REFLECTED BYTE mLoneAlert = 0;
  // How far from a portal's passage point an alert crossing it reaches.
  NOT_REFLECTED INT mDefaultPortalReach = 300;

  // -- Losing and finding the hero (the chase and the boss fight keep them) ----------------------------
  // The hero counts as lost (the chasers clear his last position); he cannot be reached; the
  // search point was chosen for this loss; the chasers lost sight of him long enough (the
  // sight-loss timer ran out); the lost timer ran out.
  NOT_REFLECTED UBOOL mbHeroLost = FALSE;
  NOT_REFLECTED UBOOL mbHeroUnreachable = FALSE;
  NOT_REFLECTED UBOOL mbSearchPointChosen = FALSE;
  NOT_REFLECTED UBOOL mbSightLost = FALSE;
  NOT_REFLECTED UBOOL mbLostTimerExpired = FALSE;
  NOT_REFLECTED FLOAT mSightLossTimer = 0.f;
  NOT_REFLECTED INT mChaserCount = 0;
  // 2 from a chase's start.
  NOT_REFLECTED BYTE mChasePhase = 0;
  // 2 when a chase that lost the hero ended.
  NOT_REFLECTED BYTE mChaseEndState = 0;
  // The level runs the freak rules (shown by the boss fight's debug lines).
  NOT_REFLECTED UBOOL mbFreakLevelEnabled = FALSE;
  // Where the hero disturbance was and the search point chosen when the hero was lost.
  NOT_REFLECTED FVector mLostDisturbanceLocation;
  NOT_REFLECTED FVector mSearchPointLocation;

  // -- Positioning an NPC near a place (clearing the hero's last position) -----------------------------
  // Generic-position managers, each with its own client: NPCs placed near one point share the
  // manager there; an idle one is moved to a new point rather than making another.
  TArray<class UGloamASGPManager*> mGenericPositionPool;
  // The pool's manager for the location (made or moved there when none is near).
  class UGloamASGPManager* GetGenericPositionManager(const FVector& _Location, INT _RoomID);
  // A point for the NPC near the location of the room; FALSE when none is given.
  UBOOL FindPositionNear(class AGloamPawn_NPC* _NPC, const FVector& _Location, INT _RoomID, FVector& _OutPoint);

  // -- NPC attacks ----------------------------------------------------------------------------------
  // A close attack needs its target less than this much higher or lower.
  static constexpr FLOAT DefaultMaxAttackHeightDifference = 150.f;
  FLOAT mMaxAttackHeightDifference = DefaultMaxAttackHeightDifference;
};

// The running game's AI manager; none without a running game info.
UGloamAIManager* GetRunningAIManager();
