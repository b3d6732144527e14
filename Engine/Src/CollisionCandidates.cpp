/*
 * Keeps a registry of collision candidates for each world, and one refresh list shared by all
 * worlds. InitCollisionCandidates ties both to the world's events: listed candidates are refreshed
 * as a tick begins, and a world's registry is erased at its cleanup. A destroyed physics object
 * leaves the refresh list by itself, but leaving a registry takes a RemoveCandidate call.
 */
#include "CollisionCandidates.h"

#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <map>

namespace {

// Never destroyed: a world torn down at the program's exit (a static one's) still unregisters
// from them after this file's statics would be gone.
std::map<UWorld*, FCollisionCandidateRegistry>& Registries() {
  static auto* Map = new std::map<UWorld*, FCollisionCandidateRegistry>;
  return *Map;
}

TArray<FCollisionCandidate*>& RefreshList() {
  static auto* List = new TArray<FCollisionCandidate*>;
  return *List;
}

UBOOL GRefreshListEnabled = TRUE;

}  // namespace

void FCollisionCandidateRegistry::AddCandidate(FCollisionCandidate* Candidate) {
  if (Candidate) Candidates.AddUniqueItem(Candidate);
}

void FCollisionCandidateRegistry::RemoveCandidate(FCollisionCandidate* Candidate) { Candidates.RemoveItem(Candidate); }

FCollisionCandidateRegistry* GetCollisionCandidateRegistry(UWorld* World) {
  if (!World) return nullptr;
  // Indexing creates the registry on first request. Map nodes don't move, so the pointer holds
  // until the world's entry is erased.
  return &Registries()[World];
}

FCollisionCandidate* InitMoverProxyHandle(FCollisionCandidate& Record, UPrimitiveComponent* Primitive, const FMatrix& Matrix,
                                        const FBoxSphereBounds& Bounds) {
  Record.bProxy = TRUE;
  Record.ProxyTransform = Matrix;
  Record.ProxyOrigin = Bounds.Origin;
  Record.ProxyExtent = Bounds.BoxExtent;
  Record.ProxyRadius = Bounds.SphereRadius;
  // Init receives the address of the record's own transform, so the proxy fields are filled first.
  Record.Init(PHYSOBJKIND_OwnBounds, Primitive, &Record.ProxyTransform);
  return &Record;
}

FPhysicsObject::~FPhysicsObject() {
  if (bOnRefreshList) RemoveFromCollisionRefreshList(this);
}

void AddToCollisionRefreshList(FCollisionCandidate* Candidate) {
  // The flag on the candidate keeps duplicates out without a search. Disabling the list only stops
  // additions; candidates already on it are still refreshed.
  if (!Candidate || Candidate->bOnRefreshList || !GRefreshListEnabled) return;
  RefreshList().AddItem(Candidate);
  Candidate->bOnRefreshList = TRUE;
}

void RemoveFromCollisionRefreshList(FCollisionCandidate* Candidate) {
  if (!Candidate || !Candidate->bOnRefreshList) return;
  RefreshList().RemoveItem(Candidate);
  Candidate->bOnRefreshList = FALSE;
}

void SetCollisionRefreshListEnabled(UBOOL bEnabled) { GRefreshListEnabled = bEnabled; }

INT GetCollisionRefreshListNum() { return RefreshList().Num(); }

void RefreshCollisionCandidates() {
  for (FCollisionCandidate* Candidate : RefreshList()) Candidate->Refresh();
}

void InitCollisionCandidates() {
  static UBOOL bDone = FALSE;
  if (bDone) return;
  bDone = TRUE;
  UWorld::OnBeginTick.AddPermanent([](UWorld*, ELevelTick, FLOAT, UBOOL) { RefreshCollisionCandidates(); });
  UWorld::OnCleanup.AddPermanent([](UWorld* World) { Registries().erase(World); });
}
