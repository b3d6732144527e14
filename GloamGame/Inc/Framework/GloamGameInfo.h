// The game's rules of a running gameplay map: the game info. It becomes the running game info
// (GCurrentGameInfo) when it starts, holds the game's managers, keeps the in-memory checkpoint
// snapshots, writes and reads its part of a checkpoint record, fills the upgrade inventories,
// hands a new pawn to a switching controller and starts challenge and demo modes. The challenge
// maps' game info and the front end's are beside it.
#pragma once

#include "GloamChaseManager.h"
#include "GloamUniqueLocationQuests.h"
#include "LevelScriptGlobals.h"
#include "UnGameInfo.h"
#include "UnGuid.h"
#include "UnHook.h"
#include "UnInterface.h"
#include "UnScript.h"

class AController;
class APawn;
class AGloamPawn_Hero;
class FArchive;
class FCanvas;
class FGloamPostProcessEffectManager;
class FVector;
class UBroadcastPublisher;
class FViewport;
class UGloamActionMapStatus;
class UActionPathManager;
class UGloamAIManager;
class UGloamHotspotManager;
class UGloamRoomSystem;
class UGloamAudioManager;
class UGloamBarkManager;
class UGloamChallengeModeManager;
class UGloamChaseManager;
class UGloamPOIManager;
class UGloamQTEManager;
class UGloamCheatMenuBase;
class UGloamAchievementTracker;
class UGloamMissionRegistry;
class UGloamDifficultyManager;
class UGloamFocusModeManager;
class UGloamElementInteractionManager;
class UGloamGameFlow;
class UGloamGameplayEventsWriter;
class UGloamInventoryItemDatabase;
class UGloamInventorySystem;
class UGloamManager;
class UGloamObjectiveManager;
class UGloamPostProcessManagerWrapper;
class UGloamShortcutManager;
class UGloamSmartObjectManager;
class UGloamSmartObjectPoolsManager;
class UGloamSoundManager;
class UGloamSoundPropagation;
class UGloamSubscriberManager;
class UGloamNPCReactionGate;
class UGloamUIComponentManager;
class UGloamVerozadaManager;
class UGloamGameEntrySubManager;
class UGloamActionMapManager;
class UStaticMesh;
struct FActorRecordSnapshot;

// The game's checkpoint record as the checkpoints carry it: the bytes CheckpointWrite gives.
struct FGloamGameInfoCheckpointRecord {
  TArray<BYTE> Bytes;
};
DECLARE_STRUCT(FGloamGameInfoCheckpointRecord)

// What the game knows of its hero.
class UGloamHeroRecord : public UObject {
  DECLARE_CLASS(UGloamHeroRecord, UObject, 0, GloamGame)

public:
  AGloamPawn_Hero* mHero = nullptr;
};

// One in-memory checkpoint snapshot: the game time it was taken at and the snapshot, owned (null
// when the slot is empty).
struct FCheckpointSnapshotSlot {
  FLOAT Time = 0.f;
  FActorRecordSnapshot* Snapshot = nullptr;
};

class AGloamGameInfo : public AGameInfo {
  DECLARE_CLASS(AGloamGameInfo, AGameInfo, CLASS_Config, GloamGame)

public:
  enum { CheckpointSnapshotSlots = 4 };

  UGloamHeroRecord* mHeroRecord = nullptr;
  // The objectives the game tracks.
  UGloamObjectiveManager* mObjectiveManager = nullptr;
  // How far the story has gone: what givers and shops have unlocked. It stands in for the
  // world's revisit state until that exists.
  INT mProgressIndex = 0;
  // Records the game's events (quick saves and loads) for the game menu, on the bus's group
  // BROADCAST_GameMenuEvents: active while somebody listens.
  UBroadcastPublisher* mEventRecorder = nullptr;
  // The game's own messages (a change of control scheme, ...), on the bus's group of input messages:
  // active while somebody listens.
  UBroadcastPublisher* mBroadcast = nullptr;

  // The snapshots the checkpoint code keeps, one per checkpoint kind.
  NOT_REFLECTED FCheckpointSnapshotSlot CheckpointSnapshots[CheckpointSnapshotSlots];
  // The live managers of the running game, in the order they joined, each once: they join and
  // leave it themselves (UGloamManager); the game info tells them of checkpoints in this order.
  TArray<UGloamManager*> Managers;
  UGloamSoundManager* SoundManager = nullptr;
  // Which actors a sound reaches (the hero's shout asks it).
  UGloamSoundPropagation* SoundPropagation = nullptr;
  // The sound world: rooms, portals and elevation volumes register with it; the audio device asks
  // it where each sound is heard from.
  class UGloamAudioOcclusionManager* AudioOcclusionManager = nullptr;
  // The occluder's outputs of each frame: how much the hero is out of doors (0..1) and how high he
  // stands above the current elevation volume's floor (cm).
  FLOAT mSmoothedOutdoorAmount = 0.f;
  FLOAT mHeroHeightAboveElevation = 0.f;
  UGloamAIManager* AIManager = nullptr;
  // The registry of the running game's hotspots; made with the managers.
  UGloamHotspotManager* HotspotManager = nullptr;
  // The rooms as the perception and the hero's noises use them.
  UGloamRoomSystem* RoomSystem = nullptr;
  // The engine object's, from Init on.
  UGloamAudioManager* AudioManager = nullptr;
  UGloamElementInteractionManager* ElementInteractionManager = nullptr;
  // What burning meshes play and stop when they take the default fire sounds.
  class UAkEvent* mDefaultFirePlayEvent = nullptr;
  class UAkEvent* mDefaultFireStopEvent = nullptr;
  // The smart objects' pools; null until their system makes them.
  UGloamSmartObjectPoolsManager* SmartObjectPoolsManager = nullptr;
  // The smart objects' debug switches.
  UGloamSmartObjectManager* SmartObjectManager = nullptr;
  UGloamPostProcessManagerWrapper* PostProcessManagerWrapper = nullptr;
  UGloamChaseManager* ChaseManager = nullptr;
  // The positions round the hero the chasers take, and the client that centres them on him.
  class UGloamASGPManager* HeroPositionManager = nullptr;
  class UGloamASGPClientHero* HeroPositionClient = nullptr;
  // Asked by the running alert each update whether to start over.
  NOT_REFLECTED FGloamChaseTracker ChaseTracker;
  // The points of interest the hero's focus turns to.
  UGloamPOIManager* POIManager = nullptr;
  // The verozadas, with the death kind in its slot 1.
  UGloamVerozadaManager* VerozadaManager = nullptr;
  // Takes the player into the game proper; set by the game flow that owns it.
  UGloamGameEntrySubManager* GameEntrySubManager = nullptr;
  UGloamInventoryItemDatabase* ItemDatabase = nullptr;
  UGloamInventorySystem* FocusUpgradeInventory = nullptr;
  // The gear upgrades and the plain items: the upgrades shop of the stations that sell them.
  UGloamInventorySystem* GearUpgradeInventory = nullptr;
  class UGloamInventorySystem_Shop* GetUpgradesShop() const;
  UGloamUIComponentManager* UIComponentManager = nullptr;
  UGloamCheatMenuBase* CheatMenu = nullptr;
  // The free camera of marketing shots (none until one is placed for them).
  class ACameraActor* MarketingFreeCamera = nullptr;
  // Null until InitializeChallengeMode.
  UGloamChallengeModeManager* ChallengeModeManager = nullptr;
  // The custom hardest mode's rules (its fail screen); none outside that mode.
  class UGloamCustomHardestModeManager* CustomHardestModeManager = nullptr;
  UActionPathManager* ActionPathManager = nullptr;
  UGloamBarkManager* BarkManager = nullptr;
  // Set by the configuration: the bark databases the game loads by full name ("Package.Object"),
  // and what they gave, loaded with the managers; the voices' line lookup walks them.
  TArray<FString> BarkDatabaseNames;
  TArray<class UGloamBarkAssetDB*> BarkDatabases;
  // The unique-location quests and their loading movies (configured).
  TArray<FGloamUniqueLocationQuestRecord> UniqueLocationQuests;
  UGloamShortcutManager* ShortcutManager = nullptr;
  // With bLogGameplayEvents the game makes its gameplay-events writer (publishing on the
  // gameplay-events channel) and logs a session from its start to its end: its players' logins
  // and spawns go into it.
  UGloamGameplayEventsWriter* GameplayEventsWriter = nullptr;
  BITFIELD bLogGameplayEvents : 1 = 0;
  // The running game's difficulty and custom options; made with the other managers.
  UGloamDifficultyManager* DifficultyManager = nullptr;
  // The NPCs the focus mode shows, with their highlights.
  UGloamFocusModeManager* FocusModeManager = nullptr;
  // What focus vision lets the hero hear of the NPCs near him.
  class UGloamFocusVisionSoundFxManager* FocusVisionSoundFxManager = nullptr;
  // The hero's eye mode; made and started with the other managers.
  class UGloamEyeModeManager* EyeModeManager = nullptr;
  // Every spline actor in play, in the order they were spawned.
  TArray<class AGloamSplineActor*> SplineActors;
  // The named bus subscribers that interactions join while they run.
  UGloamSubscriberManager* SubscriberManager = nullptr;
  // Holds NPC reactions back while an interaction asks it to.
  UGloamNPCReactionGate* NPCReactionGate = nullptr;
  // Decides, records and announces achievements; made with the other managers.
  UGloamAchievementTracker* Achievements = nullptr;
  // The running game's quests as the achievements read them.
  UGloamMissionRegistry* MissionRegistry = nullptr;
  // The focus moments' quick-time events and the crosshair they force on.
  UGloamQTEManager* QTEManager = nullptr;
  // The quests and their levels; read from the class defaults.
  class UGloamQuestList* mQuestList = nullptr;
  // The player's map: the current region and what is discovered; made with the managers.
  class UGloamMapManager* MapManager = nullptr;
  // The hero whose focus mode runs (its focus component records it when it starts).
  AActor* FocusHero = nullptr;
  // The projectile service: the projectiles whose flight was reported (oldest first), until they
  // report that they stopped, and the time value of the last report.
  TArray<class AGloamProjectile*> FlyingProjectiles;
  FLOAT LastProjectileFlightTime = 0.f;
  void NotifyProjectileFlight(class AGloamProjectile* _Projectile, FLOAT _Time);
  void NotifyProjectileStopped(class AGloamProjectile* _Projectile);
  BITFIELD bSkipUpgradeInventories : 1 = 0;
  BITFIELD bCheckpointStateFlag : 1 = 0;
  // The game's switches: GAMEFLAG_PhysicsPush lets the hero push smart objects resting on what it
  // runs into.
  enum : DWORD { GAMEFLAG_PhysicsPush = 0x200 };
  // Mirrors whether the hero owns the upgrade settings' game-flag upgrade (the focus upgrade
  // manager keeps it).
  enum : DWORD { GAMEFLAG_FocusUpgradeOwned = 0x1000000 };
  DWORD mGameFlags = 0;
  // What the running game keeps from the player: either of RESTRICTION_FocusPointNotifiers keeps
  // focus-point gains from being announced.
  enum : DWORD { RESTRICTION_FocusPointNotifiers = 0x2 | 0x4 };
  DWORD mRestrictionFlags = 0;
  // Deferred commands (the hero's physics pushes); made on first use.
  class UGloamCommandManager* CommandManager = nullptr;
  // The tickets of level-script interaction requests and the behaviour-tree debug switches; made
  // with the managers.
  class UGloamLevelScriptTicketRegistry* LevelScriptTickets = nullptr;
  class UGloamSmartObjectDebugSettings* SmartObjectDebugSettings = nullptr;
  // The prompts the world's objects show while the player is near them; made with the managers.
  class UGloamContextualPromptRegistry* ContextualPrompts = nullptr;
  // Demo mode ("DEMO"), as TryActivateDemoMode found it.
  BITFIELD bDemoModeActivated : 1 = 0;
  // Navigation obstacles of layer 2 are kept only while this is set.
  BITFIELD mbNavigationLayerTwoObstacles : 1 = 0;
  // The controller waiting for a new pawn; null when none.
  AController* PendingSwitchController = nullptr;
  // The mesh drawn for crowd instances that cannot be merged.
  UStaticMesh* IAVSharedMesh = nullptr;
  // Shows the IAV instances near the viewer as real mesh components.
  class UGloamMassiveIAVManager* MassiveIAVManager = nullptr;

  // -- What the engine object's saves ask of the game ------------------------------------------
  // The story's maps (read from the default game info).
  UGloamGameFlow* mGameFlow = nullptr;
  // The checkpoint the engine object has loaded stays over garbage collections.
  BITFIELD mbRetainCheckpointOverGC : 1 = 0;
  // The name of the checkpoint loaded last (its context name); empty after a refused one.
  FString mCheckpointName;
  // The level scripts' global variables.
  NOT_REFLECTED FLevelScriptGlobalStore mLevelScriptGlobals;
  // The maps checkpoints were taken in so far (a load puts back the checkpoint's list).
  TArray<FString> mVisitedMaps;
  // Set while a checkpoint load applies itself.
  BITFIELD mbLoadingCheckpoint : 1 = 0;

  // Whether this is a challenge-mode game.
  virtual UBOOL IsChallengeModeGame() const { return FALSE; }
  // The difficulty's say whether a save of the kind may be made now.
  virtual UBOOL AllowsSaveKind(BYTE /*_Kind*/) const { return TRUE; }
  // The level-script globals "LD_000_Core_GlobalVar.b_Player_OnTutorial" and
  // "LD_000_Core_GlobalVar.b_Player_InBossFight" (0 when absent).
  INT IsPlayerOnTutorial() const;
  INT IsPlayerInBossFight() const;

  // -- Life -------------------------------------------------------------------------------------
  // The player plays the hero, through the game's player controller.
  AGloamGameInfo();
  // The starting game becomes the running one (GCurrentGameInfo), makes its time-dilation manager,
  // its event recorder and the managers it has not got yet, and fills the upgrade inventories.
  void Init() override;
  // Each manager the game info holds that does not exist yet (the cheat menu, the gameplay-events
  // writer and the challenge-mode manager come from elsewhere).
  virtual void CreateManagers();
  // The UI component manager, its slots and the map's components by kind (once).
  void RegisterUIComponents();
  // The difficulty level the options name ("difficultyindex"), else the list's default, unless one
  // is applied already; and the custom hardest switches of "customhardest".
  void ApplyStartDifficulty();
  UBOOL IsEventRecorderActive() const;
  // Sends the event (a channel of BROADCAST_GameMenuEvents) when the recorder is active.
  void RecordEvent(INT _EventId);
  // No longer the running game; the gameplay events stop recording, the snapshots go.
  void BeginDestroy() override;
  // A controller waiting for a new pawn gets it (SwitchToNewPawn), then the engine's tick.
  UBOOL Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) override;
  // In order: the UI components clean up, the cheat menu's entries, the barks asked for and the
  // active AI situation go, and the main loop's frame-time catch-up ends.
  void OnWorldCleanup() override;
  // A level's navigation path data joins or leaves the world's navigation world; the NPCs' cached
  // action paths are dropped.
  void NotifyLevelChange(UBOOL _bAdded, ULevel* _Level) override;
  // The managers of Managers hear of a map change, in list order.
  void PreCommitMapChange(const FString& _PreviousMapName, const FString& _NextMapName) override;
  void PostCommitMapChange() override;
  INT DrawNPCTypesDebug(FViewport* _Viewport, FCanvas* _Canvas, INT _X, INT _Y) override;
  UObject* CreateSmartObjectTickManager() override;
  // The game's statistics tracker (the engine object's).
  UObject* GetStatsTracker() override;
  // The hero is spawned from his archetype ("Dresk_Pawn.Dresk_Pawn": his settings, his body and
  // its animation) when the default pawn class is his and the archetype is one of it; other pawns
  // as the engine spawns them.
  APawn* SpawnDefaultPawnFor(AController* _NewPlayer, AActor* _StartSpot) override;
  void PostLogin(APlayerController* _NewPlayer) override;
  void RestartPlayer(AController* _NewPlayer) override;

  // -- Checkpoints ------------------------------------------------------------------------------
  // The record's format, in order: the engine's share, one byte of bCheckpointStateFlag, the focus
  // and then the gear upgrade inventory, the statistics tracker's share, and every manager's
  // share (WriteCheckpointData) in list order, with nothing between them. A manager that reads
  // past the record's end makes it damaged: the managers after it read nothing of it.
  void CheckpointWrite(FArchive& Ar) override;
  void CheckpointRead(FArchive& Ar) override;
  // The checkpoint code's events, and the hero's squeeze-through: each tells every manager of
  // Managers in list order.
  SCRIPT_NATIVE(void, PreSaveCheckpoint, ())
  SCRIPT_NATIVE(void, PostSaveCheckpoint, ())
  SCRIPT_NATIVE(void, PreLoadCheckpoint, ())
  SCRIPT_NATIVE(void, PostLoadCheckpoint, ())
  SCRIPT_NATIVE(void, BeginSqueezeThrough, ())
  // The checkpoint's share of the game (the class's "CheckpointRecord" structure), over the record
  // archives: names by table, objects by path.
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FGloamGameInfoCheckpointRecord & Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (FGloamGameInfoCheckpointRecord & Record))
  // Stores the snapshot (which may be null) in the slot at the time; a snapshot drops every one
  // taken later than the time (or at a time that does not compare). A slot outside 0 to 3 is
  // refused.
  void SetCheckpointSnapshot(FLOAT _Time, INT _Slot, FActorRecordSnapshot* _Snapshot);
  // The snapshot of the slot with the latest time not later than _Time (the earlier slot on a
  // tie); null when none qualifies.
  FActorRecordSnapshot* FindCheckpointSnapshot(FLOAT _Time) const;

  // -- Script natives ---------------------------------------------------------------------------
  // The command line holds "unittest" (the text is not read).
  SCRIPT_NATIVE(UBOOL, IsUnittestRequested, (const FString& _Test))
  SCRIPT_NATIVE(void, StartUnitTests, ())
  // With the switch "DEMO", demo mode comes on.
  SCRIPT_NATIVE(void, TryActivateDemoMode, ())
  SCRIPT_NATIVE(void, SetDemoModeActivated, (UBOOL _bActivated))
  // The challenge-mode manager, once: of the kind the command line names ("CM=..."), if any.
  SCRIPT_NATIVE(void, InitializeChallengeMode, ())
  SCRIPT_NATIVE(void, EndChallengeMode, (BYTE _Reason))
  // The game type of a map: a challenge map (one of the challenge configuration's map names) runs
  // under the challenge-mode game info; any other keeps the default.
  SCRIPT_NATIVE(FString, SetGameType, (const FString& _MapName, const FString& _Options, const FString& _Portal))
  // Kept only when none is pending and the controller is not null.
  SCRIPT_NATIVE(void, SetPendingSwitchController, (AController * _Controller))
  SCRIPT_NATIVE(UBOOL, HasPendingSwitchController, ())
  // Unless bSkipUpgradeInventories: one unit of each item of the database, the "Upgrades_Focus"
  // ones to the focus inventory, the "Upgrades_Gear" and "Item" ones to the gear inventory
  // (without regard to case).
  SCRIPT_NATIVE(void, InitUpgradeInventories, ())
  // The screen's log and warning lines, shown for the duration.
  SCRIPT_STATIC_NATIVE(void, LogScreen, (const FString& _Message, FLOAT _Duration))
  SCRIPT_STATIC_NATIVE(void, WarnScreen, (const FString& _Message, FLOAT _Duration))
  SCRIPT_EVENT(void, SwitchToNewPawn, (AController * _Controller))

  // The post-process effect manager (of PostProcessManagerWrapper); null without one.
  FGloamPostProcessEffectManager* GetPostProcessEffectManager() const;

  // -- The identifier registry: the game's objects by persistent identifier ----------------------
  TArray<FGuid> mRegisteredIds;
  TArray<UObject*> mRegisteredObjects;
  // Registers (or re-registers) the object under the identifier; a null object unregisters it.
  void RegisterIdentifiedObject(const FGuid& _Id, UObject* _Object);
  // The object registered under the identifier, or null.
  UObject* FindIdentifiedObject(const FGuid& _Id) const;

  // -- Pawns ------------------------------------------------------------------------------------
  // A cinematic plays (the level's cinematics set it): pawns leave their placement to it.
  BITFIELD mbInCinematic : 1 = 0;
  virtual UBOOL IsInCinematic() const { return mbInCinematic; }
  // The game's pawns in play, and the player controllers that play them; each listed once.
  TArray<APawn*> mRegisteredPawns;
  TArray<AController*> mRegisteredPlayerControllers;
  void RegisterPawn(APawn* _Pawn);
  void UnregisterPawn(APawn* _Pawn);
  void RegisterPlayerController(AController* _Controller);
  void UnregisterPlayerController(AController* _Controller);

  // A random loading screen of a location, from the game flow; empty when none is listed.
  FString GetLoadingScreenName(FName _LocationKey) const;

  // -- Debug tools (GloamGameInfoDebugTools.cpp) ------------------------------------------------
  // The engine's step, then the content-info text and the cheat menu's custom commands and version
  // switch.
  void PostBeginPlay() override;
  // "SHOW ELEMENTS", "DumpGuids", "SETCHEATVALUE <category> <name> <value>", before the script's
  // exec functions.
  UBOOL ConsoleExec(const TCHAR* _Cmd, FOutputDevice& _Ar) override;
  void InitLevelVisibilityCheatMenu() override;
  void InitShortcutsCheatMenu() override;
  void InitLevelSelectionCheatMenu() override;
  SCRIPT_NATIVE(void, OnCheatMenuEnumParamChanged, (BYTE NewIndex, const FString& _Unused0, const FString& _Unused1,
                                                     const FString& ParamName))
  SCRIPT_NATIVE(void, OnCheatMenuShortcutActivated, (const FString& _Unused, const FString& ItemName))
  SCRIPT_NATIVE(void, ShowReferencedObjectsPendingKill, ())
  // The folder of the custom cheat commands' files.
  static FString GetCustomCheatFolder();

  // The game info that started last and still exists; null before any or once it went.
  static AGloamGameInfo* GetCurrent();

  // The combat sub-manager's query: TRUE while the hero is in combat (the melee reads it).
  NOT_REFLECTED UBOOL mbCombatSubManagerActive = FALSE;
  virtual UBOOL PollSubManager() const { return mbCombatSubManagerActive; }

  // The game-statistics messages of the world's objects (a light put out, ...), on the bus's group
  // of object messages: active while somebody listens. Made with the managers.
  UBroadcastPublisher* mGameStatisticsPublisher = nullptr;
  // The hits the world's receivers took (BROADCAST_HitResult): active while somebody listens.
  UBroadcastPublisher* mHitPublisher = nullptr;
  // -- The registry of picked-up objects: an entry per object path, with its state and value -------
  struct FPickedUpObjectRecord {
    FString mPathName;
    INT mState = 0;
    INT mValue = 0;
  };
  NOT_REFLECTED TArray<FPickedUpObjectRecord> mPickedUpObjects;
  // A second record of the same path replaces the first.
  void RecordPickedUpObject(const FString& _PathName, INT _State, INT _Value);
  const FPickedUpObjectRecord* FindPickedUpObject(const FString& _PathName) const;

  // Plays the game's dialogues line by line (made with the game's services, or on first need).
  class UGloamAudioDialogueManager* DialogueManager = nullptr;
  // -- The tracked-actor registry: actors the HUD and the game keep an eye on, each at a level ---------
  struct FTrackedActorEntry {
    AActor* mActor = nullptr;
    INT mLevel = 0;
  };
  NOT_REFLECTED TArray<FTrackedActorEntry> mTrackedActors;
  // Registers the actor at the level, or moves its entry to it.
  void RegisterTrackedActor(AActor* _Actor, INT _Level);
  void UnregisterTrackedActor(AActor* _Actor);
  // The actor's entry; null when it is not tracked.
  const FTrackedActorEntry* FindTrackedActor(const AActor* _Actor) const;

  // -- Game volumes -----------------------------------------------------------------------------
  // The neutral zones in play, each once (they join at pre-begin-play and leave when they go), and
  // the instanced meshes whose instances wind volumes recolour (their owners keep them).
  TArray<class AGloamNeutralZoneVolume*> mNeutralZones;
  NOT_REFLECTED TArray<struct FGloamInstancedMeshCluster*> mInstancedMeshClusters;
};

// The running game info: set by Init, cleared when it goes; null outside gameplay.
extern AGloamGameInfo* GCurrentGameInfo;

// The game info of the challenge maps: it starts challenge mode with the game.
class AGloamChallengeModeGameInfo : public AGloamGameInfo {
  DECLARE_CLASS(AGloamChallengeModeGameInfo, AGloamGameInfo, CLASS_Config, GloamGame)

public:
  void Init() override;
  UBOOL IsChallengeModeGame() const override { return TRUE; }

  // -- Set by the navigation data coming or going --
  // The hero's positioning manager drops what it kept of the mesh.
  void OnNavigationDataChanged();
  NOT_REFLECTED FHookRegistration mNavigationChanged;
};

// The front end's game info: its UI components and the input action-map state it ticks. It is
// never the running game info.
class AGloamMenuGameInfo : public AGameInfo {
  DECLARE_CLASS(AGloamMenuGameInfo, AGameInfo, CLASS_Config, GloamGame)

public:
  UGloamUIComponentManager* UIComponentManager = nullptr;
  UGloamActionMapStatus* ActionMapStatus = nullptr;
  // The front end's actions, when its menus run them (their prompts name the bindings).
  UGloamActionMapManager* ActionMapManager = nullptr;

  // The UI components, and the main menu opened on them.
  void Init() override;
  UBOOL Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) override;
  void OnWorldCleanup() override;
};

// The screen's log and warning devices (LogScreen, WarnScreen): they keep the display duration
// they were given and discard the text.
class FGloamScreenMessageDevice {
public:
  FLOAT mDisplayDuration = 0.f;
  INT mMessagesTaken = 0;
  void Write(const FString& _Message, FLOAT _Duration);
};
FGloamScreenMessageDevice& GetScreenLogDevice();
FGloamScreenMessageDevice& GetScreenWarningDevice();

// The current game's progress index; 0 without a game.
INT GetWorldProgressIndex();

// The hero's location while the current game info's record has a hero; FALSE otherwise.
bool GetGloamHeroViewpoint(FVector& _OutViewpoint);
