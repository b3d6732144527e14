// A level's navigation data: the pathdata actor carries, per pathdata family, the cooked blob of
// its level and pours it into the navigation world's database of the family's name when the level
// enters play (begin play for the persistent level, the streaming hook for the others), and takes
// it out when the level leaves. The kit keeps its own copy of what it loaded, so the actor's blobs
// may go at any time.
#pragma once

#include "UnActor.h"
#include "UnHook.h"

class ULevel;
class UKynapsePathdataFamily;
class UKynapseWorld;
namespace Ky {
struct PathdataDescriptor;
}  // namespace Ky

// One family's pathdata.
struct FKynapsePathdataEntry {
  UKynapsePathdataFamily* Family = nullptr;
  // Kept for the offline generation; not read here.
  INT GenerationValue = 0;
  TArray<BYTE> PathdataBlob;
  // The blob of the shader platforms 4 to 8.
  TArray<BYTE> PathdataBlobAlt;
  // 0 not loaded, 1 loaded from PathdataBlob, 2 from PathdataBlobAlt.
  INT LoadState = 0;
};
DECLARE_STRUCT(FKynapsePathdataEntry)

enum EKynapsePathdataLoadState : INT {
  KPLS_NotLoaded = 0,
  KPLS_Loaded = 1,
  KPLS_LoadedAlt = 2,
};

class AKynapsePathdata : public AActor {
  DECLARE_CLASS(AKynapsePathdata, AActor, CLASS_Placeable, KynapseEngine)

public:
  TArray<FKynapsePathdataEntry> Pathdata;

  // Loads each entry not loaded yet into the world's database of its family (made when missing).
  SCRIPT_NATIVE(INT, AddToKynapseWorld, (UKynapseWorld * _World))
  // Unloads each loaded entry from its family's database.
  SCRIPT_NATIVE(INT, RemoveFromKynapseWorld, (UKynapseWorld * _World))
  // Parses the entry's blob for this platform into the kit's descriptor; FALSE for an empty blob
  // or one the kit refuses.
  virtual UBOOL GetPathdataDescriptor(FKynapsePathdataEntry& _Entry, Ky::PathdataDescriptor& _OutDescriptor);
  SCRIPT_NATIVE(UBOOL, IsInLevel, (ULevel * _Level))

  // The persistent level's pathdata joins the current navigation world.
  void PostBeginPlay() override;
  // The blobs go; the kit keeps what it loaded until its world is rebuilt.
  void BeginDestroy() override;

  // Told after an add or a remove that loaded or unloaded data in the world (the game drops what it
  // kept of the mesh).
  static TMulticastHook<void(UKynapseWorld*)> OnNavigationDataChanged;
};

// The platform test of the blob choice: the renderer's shader platform is 4 to 8.
UBOOL UsesAltPathdataBlob();
// The level's first pathdata actor not pending destruction; else, with the flag, the persistent
// level's.
AKynapsePathdata* FindLevelPathdata(ULevel* _Level, UBOOL _bFallBackToPersistent);
// The level-streaming entry: the level's pathdata leaves or joins the current navigation world.
void OnLevelStreamed(ULevel* _Level, UBOOL _bRemoved);
