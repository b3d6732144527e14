// Collision candidates: the records through which primitives take part in the collision queries
// (a primitive's own physics object record, or a stand-alone proxy that holds a primitive at a
// fixed place), the world's registry of proxies the queries consider beside the collision hash,
// and the engine's list of records brought up to date every world tick.
#pragma once

#include "PhysicsObject.h"
#include "UnArray.h"

struct FBoxSphereBounds;
class UWorld;

// The query layer's candidate record is the physics object record.
using FCollisionCandidate = FPhysicsObject;

// Stand-alone records the queries of a world consider, as they consider the hash's primitives.
// The registry only points at them: whoever adds a record removes it before freeing it.
class FCollisionCandidateRegistry {
public:
  // Once each; a record already in is not added twice.
  void AddCandidate(FCollisionCandidate* Candidate);
  void RemoveCandidate(FCollisionCandidate* Candidate);
  UBOOL Contains(const FCollisionCandidate* Candidate) const { return Candidates.ContainsItem(const_cast<FCollisionCandidate*>(Candidate)); }
  const TArray<FCollisionCandidate*>& GetCandidates() const { return Candidates; }

private:
  TArray<FCollisionCandidate*> Candidates;
};

// The world's registry (made on first use); null without a world. It goes with the world.
FCollisionCandidateRegistry* GetCollisionCandidateRegistry(UWorld* World);

// Sets Record up as a proxy (kind 3) of Primitive that collides at Matrix with Bounds, wherever the
// primitive is. The record keeps its own copy of both. Returns Record.
FCollisionCandidate* InitMoverProxyHandle(FCollisionCandidate& Record, UPrimitiveComponent* Primitive, const FMatrix& Matrix,
                                        const FBoxSphereBounds& Bounds);

// The per-tick refresh list: a record on it is refreshed from its primitive at the start of every
// world tick. Adding marks the record (nothing when it is marked already, or the list is off);
// removing unmarks it (nothing when it is not on the list).
void AddToCollisionRefreshList(FCollisionCandidate* Candidate);
void RemoveFromCollisionRefreshList(FCollisionCandidate* Candidate);
void SetCollisionRefreshListEnabled(UBOOL bEnabled);
INT GetCollisionRefreshListNum();
// The world tick's step (the engine's extensions register it).
void RefreshCollisionCandidates();
void InitCollisionCandidates();
