// Streaming levels: the world information lists the levels a map is made of beyond its persistent
// level (AWorldInfo::StreamingLevels); each entry says whether its level should be loaded and
// visible, and the world's streaming update (UpdateLevelStreaming, once a frame from the engine's
// tick) loads it in the background, puts it into play, takes it out and lets it go.
//
// The kinds: ULevelStreamingPersistent (the map's own levels after a seamless change: always loaded
// and visible), ULevelStreamingAlwaysLoaded (loaded unless an unload was asked for),
// ULevelStreamingKismet (level scripting sets its flags) and ULevelStreamingDistance (loaded and
// visible while a viewpoint is within MaxDistance of Origin).
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

class ALevelStreamingVolume;
class ULevel;
class UWorld;

// Where a streaming level stands, for the status pages. Values are the engine's.
enum ELevelStreamingStatus : BYTE {
  LEVEL_Unloaded = 0,
  LEVEL_UnloadedButStillAround = 1,
  LEVEL_Loading = 2,
  LEVEL_Loaded = 3,
  LEVEL_MakingVisible = 4,
  LEVEL_Visible = 5,
  LEVEL_VisibleNotRendered = 6,
  LEVEL_Preloading = 7,
};

struct FLevelStreamingStatus {
  FName PackageName;
  ELevelStreamingStatus Status = LEVEL_Unloaded;
};

// The load priorities of streaming levels; the engine's level-streaming priority object replaces
// these names with its own at start-up.
enum ELoadPriorityType : BYTE {
  LPT_Default = 0,
  LPT_MAX = 1,
};
DECLARE_ENUM(ELoadPriorityType)

class ULevelStreaming : public UObject {
  DECLARE_CLASS(ULevelStreaming, UObject, CLASS_Abstract, Engine)

public:
  // The level's package (a map package of the content registry).
  FName PackageName;
  // The level while its package is loaded; null otherwise.
  ULevel* LoadedLevel = nullptr;

  // The flag word; the positions are kept, code outside reads them by bit.
  BITFIELD bShouldBeVisibleInEditor : 1 = 1;  // bit 0
  BITFIELD bBoundingBoxVisible : 1 = 0;       // bit 1
  BITFIELD bLocked : 1 = 0;                   // bit 2
  BITFIELD bIsFullyStatic : 1 = 0;            // bit 3
  // The tickability wanted for the level (bit 4).
  BITFIELD bShouldBeTickable : 1 = 1;
  BITFIELD bDrawOnLevelStatusMap : 1 = 1;  // bit 5
  // A setting of the game's (bit 6).
  BITFIELD bGameSetting6 : 1 = 0;
  // SetEnabled(FALSE): the level does not stream in (bit 7).
  BITFIELD bDisabled : 1 = 0;
  // SetStreamingAllowed(FALSE) on a kind that is not level-scripted (bit 8).
  BITFIELD bStreamingSuppressed : 1 = 0;
  // Left out of saved streaming states (bit 9).
  BITFIELD bExcludeFromSave : 1 = 0;
  // A load is under way (bit 10).
  BITFIELD bHasLoadRequestPending : 1 = 0;
  // The level is in the world's list (bit 11).
  BITFIELD bIsVisible : 1 = 0;
  // What level scripting (and SetShouldBeLoaded) asked for (bits 12 to 14).
  BITFIELD bShouldBeLoaded : 1 = 0;
  BITFIELD bShouldBeVisible : 1 = 0;
  BITFIELD bShouldBlockOnLoad : 1 = 0;
  BITFIELD bSpare15 : 1 = 0;
  BITFIELD bSpare16 : 1 = 0;
  BITFIELD bSpare17 : 1 = 0;
  // SetShouldBeLoaded(FALSE) (bit 18).
  BITFIELD bUnloadRequested : 1 = 0;
  // Level data marks the levels a checkpoint restore unloads before it streams them back.
  BITFIELD bReloadOnCheckpointRestore : 1 = 0;

  // The places the level belongs to (see ALevelStreamingVolume).
  TArray<ALevelStreamingVolume*> StreamingVolumes;
  // How many other entries share this level; positive makes it a shared level.
  INT SharingEntryCount = 0;

  // What the kind answers for one viewpoint.
  virtual UBOOL ShouldBeLoaded(const FVector& ViewLocation);
  virtual UBOOL ShouldBeVisible(const FVector& ViewLocation);
  virtual UBOOL ShouldBlockOnLoad() { return bShouldBlockOnLoad; }
  // Whether a streaming trigger (a volume that lists it) controls the level.
  virtual UBOOL IsReferencedByStreamingTrigger() { return StreamingVolumes.Num() > 0; }
  // The fallback of ShouldBeLoaded for the kinds that stay loaded.
  virtual UBOOL IsAlwaysLoaded() { return FALSE; }
  // Takes over another entry's requested state (a level kept across a map change).
  virtual void CopyStreamingState(const ULevelStreaming* Other);
  // FALSE keeps the level from streaming in, whatever the kind says.
  UBOOL IsStreamingEnabled() const { return !bDisabled && !bStreamingSuppressed; }
  void SetEnabled(UBOOL bEnabled) { bDisabled = !bEnabled; }
  void SetShouldBeLoaded(UBOOL bInShouldBeLoaded) {
    bShouldBeLoaded = bInShouldBeLoaded ? 1 : 0;
    bUnloadRequested = bInShouldBeLoaded ? 0 : 1;
  }
  // FALSE around a flush: a level-scripted level forgets its requests, other kinds hold back until
  // TRUE.
  virtual void SetStreamingAllowed(UBOOL bAllowed);

  // The world's update: every entry of the world information's list against the viewpoints (none:
  // the world's origin counts for the kinds that do not look at views). Loads start in the
  // background (a blocking one is finished at once); loaded levels come into play or leave it; a
  // level that should not be loaded is let go once out of play.
  static void UpdateLevelStreaming(UWorld* World, const TArray<FVector>* ViewLocations = nullptr);
  // The streaming volumes the last update found to contain a view, in the order it met them.
  static const TArray<ALevelStreamingVolume*>& GetVolumesContainingView();
  // The world information's entries in list order with their status (a level made visible comes
  // into play at once, so LEVEL_MakingVisible and the later values are not reported here).
  static void GetLevelStreamingStatus(UWorld* World, TArray<FLevelStreamingStatus>& OutStatus);
  ELevelStreamingStatus GetStatus() const;
  // The entry of the world's list for a package (without regard to case); null when none.
  static ULevelStreaming* FindStreamingLevel(UWorld* World, FName PackageName);

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // Game additions.
  // 0: the usual rules; 1: always loaded and shown; 2: never shown.
  BYTE VisibilityOverride = 0;
  // The load priority chosen in the editor: its place in ELoadPriorityType (whose names the
  // engine's level-streaming priority object sets), and the name and priority it stood for.
  BYTE LoadPriorityType = 0;
  FName LoadPriorityName;
  INT LoadPriority = 0;
  // Takes the name and priority of an edited LoadPriorityType (Engine/).
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  // The persistency's settings its level takes when it streams in (ULevel's flags of those names),
  // and whether the level's record stays once the level is back.
  BITFIELD bExcludedFromPersistency : 1 = 0;
  BITFIELD bProtectedPersistency : 1 = 0;
  BITFIELD bKeepPersistencyRecord : 1 = 0;

private:
  void UpdateState(UWorld* World, UBOOL bWantLoaded, UBOOL bWantVisible, UBOOL bBlock);
  void RequestLoad();
};

// The game's rules over what the kinds answer (the visibility overrides): broadcast by the streaming
// update for every entry with what the kind and the views want; listeners may change both.
extern TMulticastHook<void(ULevelStreaming* Streaming, UBOOL& bInOutShouldBeLoaded, UBOOL& bInOutShouldBeVisible)>
    GLevelStreamingStateHook;

class ULevelStreamingPersistent : public ULevelStreaming {
  DECLARE_CLASS(ULevelStreamingPersistent, ULevelStreaming, 0, Engine)

public:
  UBOOL ShouldBeLoaded(const FVector&) override { return TRUE; }
  UBOOL ShouldBeVisible(const FVector&) override { return TRUE; }
};

class ULevelStreamingAlwaysLoaded : public ULevelStreaming {
  DECLARE_CLASS(ULevelStreamingAlwaysLoaded, ULevelStreaming, 0, Engine)

public:
  UBOOL ShouldBeLoaded(const FVector&) override { return !bUnloadRequested; }
  UBOOL ShouldBeVisible(const FVector& ViewLocation) override { return ShouldBeLoaded(ViewLocation); }
  UBOOL IsAlwaysLoaded() override { return TRUE; }
};

class ULevelStreamingKismet : public ULevelStreaming {
  DECLARE_CLASS(ULevelStreamingKismet, ULevelStreaming, 0, Engine)
};

class ULevelStreamingDistance : public ULevelStreaming {
  DECLARE_CLASS(ULevelStreamingDistance, ULevelStreaming, 0, Engine)

public:
  FVector Origin;
  FLOAT MaxDistance = 10000.f;

  UBOOL ShouldBeLoaded(const FVector& ViewLocation) override;
  UBOOL ShouldBeVisible(const FVector& ViewLocation) override { return ShouldBeLoaded(ViewLocation); }
};
