// Levels.
#include "UnLevel.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnLevelContent.h"
#include "UnPhysMaterial.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(ULevel) {
  PROPERTY(Actors);
  PROPERTY(WorldInfo);
  PROPERTY_FORWARD(GameSequences, USequence);
  // Game additions: in the level's data by version (SerializeGameAdditions), not by property.
  PROPERTY_FORWARD(LevelInfo, ULevelInfo, CPF_Transient);
  PROPERTY(mLevelExtraObject, CPF_Transient);
  PROPERTY(mCookedUserData);
}

constinit TMulticastHook<void(ULevel*)> ULevel::OnLevelCreated;
constinit TMulticastHook<void(ULevel*)> ULevel::OnLevelDestroyed;

void ULevel::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  SerializeGameAdditions(Ar);
}

ULevel::ULevel() { Geometry.Level = this; }

// Takes only actors whose outer is this level, and each of them once.
UBOOL ULevel::AddActor(AActor* Actor) {
  if (!Actor || Actor->GetOuter() != this || Actors.ContainsItem(Actor)) return FALSE;
  Actors.AddItem(Actor);
  return TRUE;
}

UBOOL ULevel::RemoveActor(AActor* Actor) {
  if (!Actor) return FALSE;
  const INT Index = Actors.FindItemIndex(Actor);
  if (Index == INDEX_NONE) return FALSE;
  // The slot is emptied, not removed, so the indexes of other actors hold and a loop over the list
  // isn't disturbed. Code that walks Actors must therefore expect null entries.
  Actors[Index] = nullptr;
  return TRUE;
}

// Closes the gaps in place and keeps the order: A, null, B pending kill, C becomes A, C. Indexes
// change here, so it must not run inside a loop over Actors.
void ULevel::CompactActors() {
  INT Kept = 0;
  for (INT i = 0; i < Actors.Num(); ++i) {
    AActor* Actor = Actors[i];
    if (Actor && !Actor->IsPendingKill()) Actors[Kept++] = Actor;
  }
  if (Kept < Actors.Num()) Actors.Remove(Kept, Actors.Num() - Kept);
}

INT ULevel::GetNumActors() const {
  INT Count = 0;
  for (const AActor* Actor : Actors) Count += Actor && !Actor->IsPendingKillActor() ? 1 : 0;
  return Count;
}

void ULevel::BeginDestroy() {
  // Sent first, while the geometry, light volume and owning world are still there for listeners.
  OnLevelDestroyed.Broadcast(this);
  delete PrecomputedLightVolume;
  PrecomputedLightVolume = nullptr;
  Geometry.Empty();
  OwningWorld = nullptr;
  Super::BeginDestroy();
}

// Builds the model on first request and again only when the geometry's revision has changed. The
// same object is refilled, so pointers to it stay good, but node indexes taken from it before a
// rebuild don't.
UModel* ULevel::GetModel() {
  if (Model && ModelRevision == Geometry.GetRevision()) return Model;
  if (!Model) Model = ConstructObject<UModel>(this, NAME_None, RF_Transient);
  if (!Model) return nullptr;
  const TArray<DWORD>& SurfaceFlags = Geometry.GetSolidBoxSurfaceFlags();
  TArray<BYTE> NodeFlags;
  // One byte per solid box, in the order of the boxes, because BuildBSP looks the flags up by box
  // index.
  for (DWORD Flags : SurfaceFlags) NodeFlags.AddItem((Flags & SURFACE_NoVisibilityBlock) ? NF_NotVisBlocking : 0);
  Model->Boxes = Geometry.GetSolidBoxes();
  Model->BuildBSP(NodeFlags.GetData());
  ModelRevision = Geometry.GetRevision();
  return Model;
}

// Model and the surfaces' materials aren't among the class's properties, so they are reported here
// to keep them from being collected while the level uses them.
void ULevel::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (Model) ObjectArray.AddItem(Model);
  for (const FCollisionSurface& Surface : Geometry.GetSurfaces()) {
    if (Surface.PhysMaterial) ObjectArray.AddItem(Surface.PhysMaterial);
  }
}
