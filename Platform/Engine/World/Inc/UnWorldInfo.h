// World information: the per-level actor that holds the state of the running world when it is
// the persistent level's: its clocks, time dilation, pause state, net mode and gravity.
#pragma once

#include "UnActor.h"

class AGameInfo;
class ULevelStreaming;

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

// Map information of the game's own class; the engine only holds it.
class UMapInfo : public UObject {
  DECLARE_CLASS(UMapInfo, UObject, 0, Engine)
};

class AWorldInfo : public AInfo {
  DECLARE_CLASS(AWorldInfo, AInfo, 0, Engine)

public:
  // Scales the frame time of the world's tick (written each frame by the game's time dilation).
  FLOAT TimeDilation = 1.f;
  FLOAT DemoPlayTimeDilation = 1.f;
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

  AWorldInfo();

  FLOAT GetGravityZ() override;
  APhysicsVolume* GetDefaultPhysicsVolume();
  UMapInfo* GetMapInfo() const { return MyMapInfo; }
  void SetMapInfo(UMapInfo* NewMapInfo) { MyMapInfo = NewMapInfo; }
  // Whether a pause asked for by Pauser counts yet: a pauser, and its delay reached.
  UBOOL IsPausedByPauser() const { return Pauser && (PauseDelay == 0.f || PauseDelay <= TimeSeconds); }

  // Game additions: revisits. The map's epic revisits (each with its map-copy settings) and soft
  // revisits, and the current one of each kind: the epic index comes with the map, the soft
  // revisits are a bit set (bit n: soft revisit n).
  TArray<FCopyMapSettings> mCopyMapSettings;
  TArray<FName> mSoftRevisitList;
  INT CurrentZazeRevisit = 0;
  INT SoftRevisitBits = 0;

  SCRIPT_NATIVE(INT, GetCurrentZazeRevisit, ())
  // The highest soft revisit set; 0 when none is.
  SCRIPT_NATIVE(INT, GetCurrentSoftRevisitID, ())
  // The editor keeps the revisit switches' links in step with the two lists, and offers the
  // streaming levels' packages for the map-copy settings.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};
