// Streaming levels and the world's streaming update.
#include "UnStreaming.h"

#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// Broadcast for each entry being updated, after its own wishes are worked out and before they are
// applied. Listeners get both wishes by reference and may turn either over. A wish for visible
// without loaded is dropped afterwards, so a listener that wants a level shown must leave both
// set.
constinit TMulticastHook<void(ULevelStreaming* Streaming, UBOOL& bInOutShouldBeLoaded, UBOOL& bInOutShouldBeVisible)>
    GLevelStreamingStateHook;

IMPLEMENT_CLASS(ULevelStreaming) {
  PROPERTY(PackageName, CPF_Edit);
  PROPERTY(LoadedLevel, CPF_Transient);
  PROPERTY_BOOL(bShouldBeVisibleInEditor, CPF_Edit);
  PROPERTY_BOOL(bBoundingBoxVisible);
  PROPERTY_BOOL(bLocked);
  PROPERTY_BOOL(bIsFullyStatic, CPF_Edit);
  PROPERTY_BOOL(bShouldBeTickable, CPF_Edit);
  PROPERTY_BOOL(bDrawOnLevelStatusMap, CPF_Edit);
  PROPERTY_BOOL(bGameSetting6, CPF_Edit);
  PROPERTY_BOOL(bDisabled);
  PROPERTY_BOOL(bStreamingSuppressed, CPF_Transient);
  PROPERTY_BOOL(bExcludeFromSave, CPF_Edit);
  PROPERTY_BOOL(bHasLoadRequestPending, CPF_Transient);
  PROPERTY_BOOL(bIsVisible, CPF_Transient);
  PROPERTY_BOOL(bShouldBeLoaded, CPF_Transient);
  PROPERTY_BOOL(bShouldBeVisible, CPF_Transient);
  PROPERTY_BOOL(bShouldBlockOnLoad, CPF_Transient);
  PROPERTY_BOOL(bSpare15);
  PROPERTY_BOOL(bSpare16);
  PROPERTY_BOOL(bSpare17);
  PROPERTY_BOOL(bUnloadRequested, CPF_Transient);
  PROPERTY_BOOL(bReloadOnCheckpointRestore, CPF_Edit);
  PROPERTY(StreamingVolumes, CPF_Edit);
  PROPERTY(SharingEntryCount, CPF_Edit);
  PROPERTY(VisibilityOverride);
  PROPERTY_ENUM(LoadPriorityType, ELoadPriorityType, CPF_Edit);
  PROPERTY(LoadPriorityName);
  PROPERTY(LoadPriority);
  PROPERTY_BOOL(bExcludedFromPersistency);
  PROPERTY_BOOL(bProtectedPersistency);
  PROPERTY_BOOL(bKeepPersistencyRecord);
}

IMPLEMENT_ENUM(ELoadPriorityType, Engine, "LPT_Default", "LPT_MAX")

IMPLEMENT_CLASS(ULevelStreamingPersistent) {}
IMPLEMENT_CLASS(ULevelStreamingAlwaysLoaded) {}
IMPLEMENT_CLASS(ULevelStreamingKismet) {}
IMPLEMENT_CLASS(ULevelStreamingDistance) {
  PROPERTY(Origin, CPF_Edit);
  PROPERTY(MaxDistance, CPF_Edit);
}

UBOOL ULevelStreaming::ShouldBeLoaded(const FVector&) { return bShouldBeLoaded; }

// The flag alone does not show a level: ShouldBeLoaded must agree for the same view.
UBOOL ULevelStreaming::ShouldBeVisible(const FVector& ViewLocation) {
  return bShouldBeVisible && ShouldBeLoaded(ViewLocation);
}

// Takes over the wishes and switches but neither LoadedLevel nor a pending request, so this entry
// still does its own loading. A null source changes nothing.
void ULevelStreaming::CopyStreamingState(const ULevelStreaming* Other) {
  if (!Other) return;
  bShouldBeLoaded = Other->bShouldBeLoaded;
  bShouldBeVisible = Other->bShouldBeVisible;
  bShouldBlockOnLoad = Other->bShouldBlockOnLoad;
  bUnloadRequested = Other->bUnloadRequested;
  bDisabled = Other->bDisabled;
}

// For a Kismet entry, disallowing clears its wishes, and allowing it again does not bring them
// back: they have to be set anew. Other entries keep their wishes and only have the suppressed
// flag switched, so allowing them undoes it.
void ULevelStreaming::SetStreamingAllowed(UBOOL bAllowed) {
  if (IsA(ULevelStreamingKismet::StaticClass())) {
    if (!bAllowed) {
      bShouldBeLoaded = 0;
      bShouldBeVisible = 0;
      bShouldBlockOnLoad = 0;
    }
    return;
  }
  bStreamingSuppressed = bAllowed ? 0 : 1;
}

// Compares squares, which spares the root; a view exactly at MaxDistance still counts. With
// MaxDistance 1000 and a view 600 away along X and 800 along Y, 360000 + 640000 equals 1000000, so
// the level is wanted. The bShouldBeLoaded flag is not consulted.
UBOOL ULevelStreamingDistance::ShouldBeLoaded(const FVector& ViewLocation) {
  const FVector Delta = ViewLocation - Origin;
  return Delta.X * Delta.X + Delta.Y * Delta.Y + Delta.Z * Delta.Z <= MaxDistance * MaxDistance;
}

// Reporting the level keeps it from being collected while this entry holds it; UpdateState clears
// LoadedLevel to end that.
void ULevelStreaming::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (LoadedLevel) ObjectArray.AddItem(LoadedLevel);
}

// Returns the first entry with the name if several share it.
ULevelStreaming* ULevelStreaming::FindStreamingLevel(UWorld* World, FName InPackageName) {
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Info || InPackageName.IsNone()) return nullptr;
  for (ULevelStreaming* Streaming : Info->StreamingLevels) {
    if (Streaming && Streaming->PackageName == InPackageName) return Streaming;
  }
  return nullptr;
}

// The order of the tests decides the answer: a level held outranks a pending request, and only
// then is memory searched. That search walks the ULevel objects, so it is left for last.
// bIsVisible is as fresh as the latest UpdateState that reached it.
ELevelStreamingStatus ULevelStreaming::GetStatus() const {
  if (LoadedLevel) return bIsVisible ? LEVEL_Visible : LEVEL_Loaded;
  if (bHasLoadRequestPending) return LEVEL_Loading;
  // Let go, but not collected yet.
  if (!PackageName.IsNone()) {
    if (UPackage* Package = FindObject<UPackage>(nullptr, *PackageName.ToString())) {
      for (TObjectIterator<ULevel> It; It; ++It) {
        if (It->GetOutermost() == Package) return LEVEL_UnloadedButStillAround;
      }
    }
  }
  return LEVEL_Unloaded;
}

void ULevelStreaming::GetLevelStreamingStatus(UWorld* World, TArray<FLevelStreamingStatus>& OutStatus) {
  OutStatus.Empty();
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Info) return;
  for (ULevelStreaming* Streaming : Info->StreamingLevels) {
    if (!Streaming) continue;
    FLevelStreamingStatus Status;
    Status.PackageName = Streaming->PackageName;
    Status.Status = Streaming->GetStatus();
    OutStatus.AddItem(Status);
  }
}

// Does nothing while a request is pending or a level is held, so it can be called at every update.
// A package found in memory but not fully loaded still goes through the asynchronous path.
void ULevelStreaming::RequestLoad() {
  if (bHasLoadRequestPending || LoadedLevel || PackageName.IsNone()) return;
  // A level already in memory comes at once.
  if (UPackage* Package = FindObject<UPackage>(nullptr, *PackageName.ToString())) {
    if (Package->IsFullyLoaded()) {
      LoadedLevel = FindOrCreatePackageLevel(Package);
      return;
    }
  }
  // Raised before queuing, so that a callback running inside the call would have its clearing of
  // the flag stand.
  bHasLoadRequestPending = 1;
  // The entry may be collected before the load completes (its world left play): the callback
  // finds it again by its index and name rather than holding on to it.
  const INT SelfIndex = GetIndex();
  const FName SelfName = GetFName();
  ULevelStreaming* Self = this;
  const UBOOL bQueued = LoadPackageAsync(PackageName, [SelfIndex, SelfName, Self](FName, UPackage* Package) {
    // Self is only compared, not followed, until the object table shows that its slot still holds
    // that address. The name then tells the entry from another object made later at the same slot
    // and address.
    if (UObject::GetIndexedObject(SelfIndex) != Self || Self->GetFName() != SelfName || Self->IsPendingKill()) return;
    // Cleared for a null package too, so a failed load is asked for again at the next update that
    // wants the level.
    Self->bHasLoadRequestPending = 0;
    if (Package) Self->LoadedLevel = FindOrCreatePackageLevel(Package);
  });
  if (!bQueued) {
    bHasLoadRequestPending = 0;
    debugf(NAME_Warning, "Streaming level %s: no package %s", *GetName(), *PackageName.ToString());
  }
}

// Moves the entry towards its wishes as far as it can get now. While the load is still running it
// stops at the check for LoadedLevel, and a later update carries on from there.
void ULevelStreaming::UpdateState(UWorld* World, UBOOL bWantLoaded, UBOOL bWantVisible, UBOOL bBlock) {
  if (bWantLoaded && !LoadedLevel) {
    RequestLoad();
    // Waiting here gives the callback the chance to fill LoadedLevel, so the level can enter the
    // world within this same call.
    if (bBlock && bHasLoadRequestPending) FlushAsyncLoading(PackageName);
  }
  if (!LoadedLevel) return;

  const UBOOL bInWorld = World->ContainsLevel(LoadedLevel);
  if (bWantVisible && !bInWorld) {
    // A level belongs to one world at a time, and AddLevel would refuse one that has an owner.
    if (LoadedLevel->GetOwningWorld()) {
      debugf(NAME_Warning, "Streaming level %s: its level is in another world", *GetName());
      return;
    }
    World->AddLevel(LoadedLevel);
    // A level comes into play filled once: its world information marks it.
    if (!LoadedLevel->WorldInfo) PopulateLevel(World, LoadedLevel);
  } else if (!bWantVisible && bInWorld) {
    World->RemoveLevel(LoadedLevel);
  }
  // Read back from the world instead of taken from the wish, since AddLevel and RemoveLevel can
  // refuse; the persistent level, for one, is not removed.
  bIsVisible = World->ContainsLevel(LoadedLevel) ? 1 : 0;

  // Out of play and not wanted: let it go; the collector takes it.
  if (!bWantLoaded && !bIsVisible) LoadedLevel = nullptr;
}

namespace {
// The result of the latest update, shared by all worlds: each update that finds a world info
// empties and refills it.
TArray<ALevelStreamingVolume*> GVolumesContainingView;
}  // namespace

const TArray<ALevelStreamingVolume*>& ULevelStreaming::GetVolumesContainingView() { return GVolumesContainingView; }

// Works in two passes. The volumes holding a view are gathered first, so that the entries' own
// tests and the hook's listeners can read the finished list in the second.
void ULevelStreaming::UpdateLevelStreaming(UWorld* World, const TArray<FVector>* ViewLocations) {
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Info) return;
  TArray<FVector> Origin;
  // Without views, one default vector stands in, so the loops below still run once and entries
  // driven by their flags alone are served.
  if (!ViewLocations || ViewLocations->Num() == 0) {
    Origin.AddItem(FVector());
    ViewLocations = &Origin;
  }
  GVolumesContainingView.Empty();
  for (const ULevelStreaming* Streaming : Info->StreamingLevels) {
    if (!Streaming) continue;
    for (ALevelStreamingVolume* Volume : Streaming->StreamingVolumes) {
      // A volume shared by several entries is tested until it is found to hold a view, and listed
      // once.
      if (!Volume || Volume->IsPendingKill() || GVolumesContainingView.ContainsItem(Volume)) continue;
      for (const FVector& View : *ViewLocations) {
        if (Volume->Encompasses(View)) {
          GVolumesContainingView.AddItem(Volume);
          break;
        }
      }
    }
  }
  // Entries added while updating are updated next frame.
  const TArray<ULevelStreaming*> Entries = Info->StreamingLevels;
  for (ULevelStreaming* Streaming : Entries) {
    if (!Streaming || Streaming->IsPendingKill()) continue;
    UBOOL bWantLoaded = FALSE;
    UBOOL bWantVisible = FALSE;
    // A disabled entry is not skipped: it goes on with both wishes off, so its level is taken out
    // of the world and let go unless a listener of the hook says otherwise.
    if (Streaming->IsStreamingEnabled()) {
      for (const FVector& View : *ViewLocations) {
        // One view that wants the level is enough.
        bWantLoaded = bWantLoaded || Streaming->ShouldBeLoaded(View);
        bWantVisible = bWantVisible || Streaming->ShouldBeVisible(View);
      }
    }
    GLevelStreamingStateHook.Broadcast(Streaming, bWantLoaded, bWantVisible);
    bWantVisible = bWantVisible && bWantLoaded;
    Streaming->UpdateState(World, bWantLoaded, bWantVisible, bWantLoaded && Streaming->ShouldBlockOnLoad());
  }
}
