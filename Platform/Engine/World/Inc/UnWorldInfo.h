// World information: the per-level actor that holds the state of the running world when it is
// the persistent level's: its clocks, time dilation, pause state, net mode and gravity.
#pragma once

#include "UnActor.h"

class AGameInfo;
class ULevelStreaming;
class UStringAsset;

// The engine's network modes.
enum ENetMode : BYTE {
  NM_Standalone = 0,
  NM_DedicatedServer = 1,
  NM_ListenServer = 2,
  NM_Client = 3,
  NM_MAX = 4,
};
DECLARE_ENUM(ENetMode)

// Actors that are information rather than things: no collision, never drawn.
class AInfo : public AActor {
  DECLARE_CLASS(AInfo, AActor, CLASS_Abstract, Engine)

public:
  AInfo();
};

// Game additions: the map-copy settings of one epic revisit, the level packages its copy of the
// map is made from, into, and with.
struct FCopyMapSettings {
  FName mDisplayName;
  FName mMapSource;
  FName mMapDest;
  TArray<FName> mMapsToShare;
  TArray<FName> mMapsToRemove;
  TArray<FName> mMapsToCopyWithoutContent;
};
DECLARE_STRUCT(FCopyMapSettings)

// Game additions (Engine/Src/ActorRecords.cpp): what the world information keeps in records: the
// switch distances of the table in use, the reflection values and the world's game time.
struct FWorldInfoPersistentRecord {
  FLOAT SwitchDistances[3] = {};
  FLOAT ReflectionValues[3] = {};
  FLOAT TimeSeconds = 0.f;
};
DECLARE_STRUCT(FWorldInfoPersistentRecord)

// Game additions: one category of the massive IAV system's settings (one table per renderer
// generation, three categories each): the category's overall instance budget, the budget of its
// components visible now (below 1: no limit), the distance within which its components are spawned
// (0 or less: no limit) and display flags (bit 0 goes to the batch proxies).
struct FMassiveIAVCategorySettings {
  INT InstanceBudget = 0;
  INT VisibleBudget = 0;
  FLOAT Distance = 0.f;
  DWORD DisplayFlags = 0;
};
DECLARE_STRUCT(FMassiveIAVCategorySettings)

// Map information of the game's own class; the engine only holds it.
class UMapInfo : public UObject {
  DECLARE_CLASS(UMapInfo, UObject, 0, Engine)

public:
  // The map check's findings about it.
  virtual void CheckForErrors() {}
};

class AWorldInfo : public AInfo {
  DECLARE_CLASS(AWorldInfo, AInfo, 0, Engine)

public:
  // Scales the frame time of the world's tick (written each frame by the game's time dilation).
  FLOAT TimeDilation = 1.f;
  FLOAT DemoPlayTimeDilation = 1.f;
  // What game time runs at against real time now.
  FLOAT GetEffectiveTimeDilation() const { return TimeDilation * DemoPlayTimeDilation; }
  // Game time: dilated, frozen while paused.
  FLOAT TimeSeconds = 0.f;
  // Real time: undilated, also while paused.
  FLOAT RealTimeSeconds = 0.f;
  FLOAT AudioTimeSeconds = 0.f;
  // The dilated frame time of the current tick.
  FLOAT DeltaSeconds = 0.f;
  // Who paused the game (null: not paused), and the game time from which the pause counts.
  AActor* Pauser = nullptr;
  FLOAT PauseDelay = 0.f;
  ENetMode NetMode = NM_Standalone;
  // A client asks the game to wait for asynchronous loading (it pauses the world).
  BITFIELD bRequestedBlockOnAsyncLoading : 1 = 0;
  // Set once the world began play.
  BITFIELD bBegunPlay : 1 = 0;
  // Set while the world's first frames run (before any actor ticked).
  BITFIELD bStartup : 1 = 1;
  // Gravity: the world's own when set, else the global, else the default.
  FLOAT DefaultGravityZ = -520.f;
  FLOAT GlobalGravityZ = 0.f;
  FLOAT WorldGravityZ = 0.f;
  // Actors falling below this height are lost.
  FLOAT KillZ = -262143.f;
  FString Title;
  UMapInfo* MyMapInfo = nullptr;
  // The physics volume where no other is (made on first use).
  APhysicsVolume* DefaultPhysicsVolume = nullptr;
  // The game rules of the world being played (AGameInfo::SpawnGameInfo sets it); null in none.
  AGameInfo* Game = nullptr;
  // The levels streamed into the world beside its persistent level (UnStreaming.h).
  TArray<ULevelStreaming*> StreamingLevels;
  // The persistent map the last seamless map change committed; None before any.
  FName CommittedPersistentLevelName;

  AWorldInfo();

  FLOAT GetGravityZ() override;
  APhysicsVolume* GetDefaultPhysicsVolume();
  // The map information of the map in play: after a seamless map change (the first streaming level
  // is the map's persistent entry, with its level loaded) that level's world information's, else
  // this one's.
  UMapInfo* GetMapInfo() const;
  void SetMapInfo(UMapInfo* NewMapInfo) { MyMapInfo = NewMapInfo; }
  // The engine's map-check findings about the world information: the map information's own, and
  // "Map should have KillZ set." while KillZ keeps its default.
  void CheckEngineWorldInfoErrors();
  // Whether a pause asked for by Pauser counts yet: a pauser, and its delay reached.
  UBOOL IsPausedByPauser() const { return Pauser && (PauseDelay == 0.f || PauseDelay <= TimeSeconds); }

  // Game additions (Engine/Src/WorldInfo.cpp).
  // The object path of the level's navigation world, and that world (a UKynapseWorld of the
  // navigation integration), loaded from it when the level's information loads.
  FString KynapseWorldName;
  UObject* KynapseWorld = nullptr;
  // The class of the navigation integration's world (a subclass of UKynapseWorld) the map asks for,
  // and that class, loaded when a world is created (null when unnamed or not loadable).
  FString NavigationWorldClassName;
  UClass* NavigationWorldClass = nullptr;
  // World creation: NavigationWorldClass from NavigationWorldClassName.
  void LoadNavigationWorldClass();
  // The first of the game's post-process volumes in the editor, by ascending priority; the volumes
  // link and unlink themselves.
  NOT_REFLECTED AActor* GamePostProcessVolumes = nullptr;
  // The map's localised texts (its section is GetMapIniSectionName's).
  UStringAsset* MapStringAsset = nullptr;
  // What the map check reports as out of date.
  BITFIELD bGuidancesBuilt : 1 = 0;
  BITFIELD bSpatializationNeedsRebuild : 1 = 0;
  BITFIELD bDialogBuilt : 1 = 0;
  BITFIELD bNavigationNeedsRebuild : 1 = 0;
  NOT_REFLECTED UBOOL bMIAVNeedsRebuild = FALSE;
  NOT_REFLECTED UBOOL bHasInvestigationErrors = FALSE;
  // The text the bark-voice warning shows.
  NOT_REFLECTED FString BarkVoiceBuildNote;
  // Non-zero: the cheat menu offers the level selection.
  NOT_REFLECTED INT LevelSelectionWord = 0;
  // While set, the rebuild flags keep their values (the rebuilds in progress set them at the end).
  BITFIELD bRebuildFlagsLocked : 1 = 0;
  void SetSpatializationNeedsRebuild(UBOOL bNeedsRebuild);
  void SetNavigationNeedsRebuild(UBOOL bNeedsRebuild);
  void Serialize(FArchive& Ar) override;
  // The map is the front end's: the engine's default map (without regard to case).
  static UBOOL IsMenuLevel(const FString& MapName);
  // The game's findings (rebuild warnings, or a second world information), the engine's, then
  // clashing light identities.
  void CheckForErrors() override;
  // Game additions (Engine/Src/ActorRecords.cpp): the switch distances of the lower and the higher
  // rendering feature levels (the shader platforms 4 to 8 use the second table), the reflection
  // values (the level scripts set the first two), and the records that keep them.
  static constexpr INT NumSwitchDistances = 3;
  FLOAT SwitchDistances[NumSwitchDistances] = {};
  FLOAT SwitchDistancesHighEnd[NumSwitchDistances] = {};
  FLOAT ReflectionValues[3] = {};
  // The switch-distance table the renderer uses now.
  FLOAT* GetSwitchDistanceTable();
  SCRIPT_NATIVE(UBOOL, ShouldSaveForPersistency, ())
  SCRIPT_NATIVE(UBOOL, ShouldSaveForCheckpoint, ())
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FWorldInfoPersistentRecord & Record))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (FWorldInfoPersistentRecord & Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FWorldInfoPersistentRecord & Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (FWorldInfoPersistentRecord & Record))
  UBOOL MayRecord() const override { return TRUE; }
  // Game additions: revisits (Engine/Src/WorldInfoRevisits.cpp). The map's epic revisits (each
  // with its map-copy settings) and soft revisits, and the current one of each kind: the epic index
  // comes with the map, the soft revisits are a bit set (bit n: soft revisit n) that script sets.
  TArray<FCopyMapSettings> mCopyMapSettings;
  TArray<FName> mSoftRevisitList;
  INT mCurrentZazeRevisit = 0;
  INT mCurrentSoftRevisitValue = 0;

  SCRIPT_NATIVE(INT, GetCurrentZazeRevisit, ())
  // Does nothing: the epic-revisit index comes only from the map.
  SCRIPT_NATIVE(void, SetCurrentZazeRevisit, (INT _Revisit))
  SCRIPT_NATIVE(INT, GetCurrentSoftRevisitValue, ())
  SCRIPT_NATIVE(void, SetCurrentSoftRevisitValue, (INT _Value))
  // The highest soft revisit set; 0 when none is.
  SCRIPT_NATIVE(INT, GetCurrentSoftRevisitID, ())
  // The mask of that one soft revisit (ID modulo 32); the editor keeps the mask as it is.
  SCRIPT_NATIVE(void, SetCurrentSoftRevisitID, (INT _ID))
  // Whether the engine has asynchronous package loads outstanding.
  SCRIPT_NATIVE(UBOOL, IsDoingAsyncLoading, ())
  // The editor keeps the revisit switches' links in step with the two lists, and offers the
  // streaming levels' packages for the map-copy settings.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  // Game additions: what every NPC difficulty curve of the map is multiplied by.
  FLOAT NPCCurveFactor = 1.f;
  // Game additions: the views stamp draw times after the world's tick, so a primitive drawn every
  // frame is a frame behind the world's time when the tick looks. While switched on, checks that
  // ask whether a primitive is still seen let it be this many seconds behind.
  BITFIELD bUseRenderTimeAllowance : 1 = 0;
  FLOAT RenderTimeAllowance = 0.f;
  // The earliest last render time that still counts as seen now.
  FLOAT GetSeenRenderTime() const { return TimeSeconds - (bUseRenderTimeAllowance ? RenderTimeAllowance : 0.f); }
  // Game additions: what level streaming measures its distances from, as the level scripts choose
  // it (mode 2: StreamingTargetActor).
  AActor* StreamingTargetActor = nullptr;
  BYTE StreamingTargetMode = 0;
  // Game additions: the massive IAV manager's settings, read every frame. The per-frame instance
  // budget (0 or less: 1,000,000), the release delay in seconds (0 or less: no release by time),
  // the distance the viewer moves before the components are sorted again, and the category tables
  // of the older and the current-generation renderers (shader platforms 4 to 8).
  static constexpr INT NumMassiveIAVCategories = 3;
  INT MassiveIAVFrameBudget = 0;
  FLOAT MassiveIAVReleaseDelay = 0.f;
  FLOAT MassiveIAVRebuildDistance = 0.f;
  FMassiveIAVCategorySettings MassiveIAVCategories[NumMassiveIAVCategories];
  FMassiveIAVCategorySettings MassiveIAVCategoriesHighEnd[NumMassiveIAVCategories];
  // While set the manager leaves the spawned components as they are.
  BITFIELD bMassiveIAVSuspended : 1 = 0;
  // The category table the renderer uses now.
  const FMassiveIAVCategorySettings* GetMassiveIAVCategoryTable() const;
  // Game additions: what the sound world's outside room takes when it is made: its reverb
  // environment, its room tone (a UGloamAudioRT of the game) and its priority among the rooms.
  FString OutsideEnvironmentName;
  UObject* OutsideRoomTone = nullptr;
  INT OutsidePriority = 0;
};
