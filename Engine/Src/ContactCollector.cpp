/*
 * Copies the contacts PhysX reports into its own memory and later passes them to the owning actors
 * as collision notifications. OnContact puts each accepted pair in a chain of arena blocks and
 * lists it in index blocks taken from the same arena. DispatchContacts walks that index in order
 * of arrival, notifies both owners, then frees everything through Reset. ReleasePhysXActor notes a
 * released actor while pairs are queued, so that dispatch compares its pointer but does not follow
 * it.
 */
#include "ContactCollector.h"

#include <cstring>

#include "PhysXIntegration.h"
#include "PhysXStepper.h"
#include "UnActor.h"
#include "UnMem.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"

namespace {
constexpr SIZE_T ArenaAlignment = 16;
// The first bytes of a block link to the next one; allocations start after them, aligned.
constexpr SIZE_T BlockHeader = 16;
}  // namespace

FContactCollector::~FContactCollector() {
  Reset();
  RemovedActors.Empty();
}

// Sizes are rounded up to a multiple of 16, so Top stays aligned: 20 becomes (20 + 15) & ~15 = 32.
// Single allocations are not given back; Reset frees them all at once and runs no destructors.
void* FContactCollector::Allocate(SIZE_T Size) {
  Size = (Size + ArenaAlignment - 1) & ~(ArenaAlignment - 1);
  // After Reset both Top and End are null, so the first request also lands here. A request that
  // does not fit leaves the rest of the current block unused, and earlier pointers stay valid
  // because blocks do not move.
  if (!Top || SIZE_T(End - Top) < Size) {
    // A pair too large for a standard block gets a block of its own size, so no contact is lost.
    const SIZE_T BlockSize = Max<SIZE_T>(ContactArenaBlockSize, Size + BlockHeader);
    // The link is nulled at once because Reset follows it to find the end of the chain.
    BYTE* Block = static_cast<BYTE*>(appMalloc(BlockSize, ArenaAlignment));
    *reinterpret_cast<void**>(Block) = nullptr;
    if (CurrentBlock) {
      *reinterpret_cast<void**>(CurrentBlock) = Block;
    } else {
      FirstBlock = Block;
    }
    CurrentBlock = Block;
    Top = Block + BlockHeader;
    End = Block + BlockSize;
  }
  void* Result = Top;
  Top += Size;
  return Result;
}

void FContactCollector::OnContact(const PxContactPairHeader& Header, const PxContactPair* Pairs, PxU32 NbPairs) {
  // A deleted actor's pointer must not be followed, and dispatch would do so, hence the whole
  // report is dropped.
  if (Header.flags & (PxContactPairHeaderFlag_eDELETED_ACTOR_0 | PxContactPairHeaderFlag_eDELETED_ACTOR_1)) return;
  for (PxU32 i = 0; i < NbPairs; ++i) {
    const PxContactPair& Pair = Pairs[i];
    if (!(Pair.events & ContactReportedEvents) || Pair.contactCount == 0) continue;
    FQueuedContactPair* Queued = new (Allocate(sizeof(FQueuedContactPair))) FQueuedContactPair();
    Queued->Actors[0] = Header.actors[0];
    Queued->Actors[1] = Header.actors[1];
    Queued->Shapes[0] = Pair.shapes[0];
    Queued->Shapes[1] = Pair.shapes[1];
    // The room is sized by contactCount, but later loops go by the number extractContacts says it
    // wrote.
    Queued->Contacts = static_cast<PxContactPairPoint*>(Allocate(sizeof(PxContactPairPoint) * Pair.contactCount));
    Queued->ContactCount = Pair.extractContacts(Queued->Contacts, Pair.contactCount);
    if (!Pair.bHasImpulses) {
      for (DWORD c = 0; c < Queued->ContactCount; ++c) Queued->Contacts[c].impulse = PxVec3();
    }
    // A full index block is kept and a new one linked behind it, which preserves the order of
    // arrival.
    if (!CurrentIndex || CurrentIndex->Count == ContactIndexBlockPairs) {
      FIndexBlock* Index = new (Allocate(sizeof(FIndexBlock))) FIndexBlock();
      if (CurrentIndex) {
        CurrentIndex->Next = Index;
      } else {
        FirstIndex = Index;
      }
      CurrentIndex = Index;
    }
    CurrentIndex->Pairs[CurrentIndex->Count++] = Queued;
  }
}

INT FContactCollector::NumQueuedPairs() const {
  INT Count = 0;
  for (const FIndexBlock* Index = FirstIndex; Index; Index = Index->Next) Count += INT(Index->Count);
  return Count;
}

void FContactCollector::NoteRemovedActor(PxRigidActor* Actor) { RemovedActors.AddUniqueItem(Actor); }

namespace {
struct FContactSide {
  AActor* Owner = nullptr;
  FRigidBodyCollisionInfo Info;
};

// A component, when there is one, decides the owner even if it has none; OwnerActor counts only
// without a component. Owner stays null when nothing is found, and dispatch skips such pairs.
FContactSide SideOf(PxRigidActor* Actor) {
  FContactSide Side;
  if (URB_BodyInstance* Body = GetBodyInstance(Actor)) {
    AActor* Owner = Body->OwnerComponent ? Body->OwnerComponent->GetOwner() : Body->OwnerActor;
    if (Owner) {
      Side.Owner = Owner;
      Side.Info.Actor = Side.Owner;
      Side.Info.Component = Body->OwnerComponent;
      Side.Info.BodyIndex = Body->BodyIndex;
    }
  }
  return Side;
}

UPhysicalMaterial* MaterialOf(const PxShape* Shape, PxU32 FaceIndex) {
  PxMaterial* Material = Shape ? Shape->getMaterialFromInternalFaceIndex(FaceIndex) : nullptr;
  return Material ? static_cast<UPhysicalMaterial*>(Material->userData) : nullptr;
}

FVector ToVector(const PxVec3& V) { return FVector(V.x, V.y, V.z); }
}  // namespace

void FContactCollector::DispatchContacts() {
  for (FIndexBlock* Index = FirstIndex; Index; Index = Index->Next) {
    for (DWORD p = 0; p < Index->Count; ++p) {
      const FQueuedContactPair& Pair = *Index->Pairs[p];
      // This has to come before SideOf, which reads the actor. It is repeated for each pair
      // because a notification can release an actor that later pairs name.
      if (RemovedActors.ContainsItem(Pair.Actors[0]) || RemovedActors.ContainsItem(Pair.Actors[1])) continue;
      FContactSide Sides[2] = {SideOf(Pair.Actors[0]), SideOf(Pair.Actors[1])};
      if (!Sides[0].Owner || !Sides[1].Owner) continue;
      if (Sides[0].Owner->IsPendingKillActor() || Sides[1].Owner->IsPendingKillActor()) continue;
      FCollisionImpactData Impact;
      for (DWORD c = 0; c < Pair.ContactCount; ++c) {
        const PxContactPairPoint& Point = Pair.Contacts[c];
        // Positive separation means a gap, so the point is left out. A separation of -0.02 is
        // reported as a penetration of 0.02.
        if (Point.separation > 0.f) continue;
        FRigidBodyContactInfo Info;
        Info.ContactPosition = ToVector(Point.position);
        Info.ContactNormal = ToVector(Point.normal);
        Info.ContactPenetration = -Point.separation;
        for (INT s = 0; s < 2; ++s) {
          // Velocities are read now, at dispatch, not when the contact was reported.
          Info.ContactVelocity[s] = ToVector(PxRigidBodyExt::getVelocityAtPos(*Pair.Actors[s], Point.position));
        }
        Info.PhysMaterial[0] = MaterialOf(Pair.Shapes[0], Point.internalFaceIndex0);
        Info.PhysMaterial[1] = MaterialOf(Pair.Shapes[1], Point.internalFaceIndex1);
        Impact.ContactInfos.AddItem(Info);
      }
      if (Impact.ContactInfos.Num() == 0) continue;
      Sides[0].Owner->OnRigidBodyCollision(Sides[0].Info, Sides[1].Info, Impact);
      // The second owner is told of the same impact with itself as the first side, so the contact
      // data is swapped along with the two infos.
      Impact.SwapContactOrders();
      // The first notification may have destroyed the other owner.
      if (!Sides[1].Owner->IsPendingKillActor()) {
        Sides[1].Owner->OnRigidBodyCollision(Sides[1].Info, Sides[0].Info, Impact);
      }
    }
  }
  Reset();
}

// Every pointer Allocate returned is invalid after this. The removed actors are cleared as well,
// since the pairs they guarded against are gone.
void FContactCollector::Reset() {
  for (void* Block = FirstBlock; Block;) {
    // The link lies inside the block, so it is read before the block is freed.
    void* Next = *static_cast<void**>(Block);
    appFree(Block);
    Block = Next;
  }
  FirstBlock = CurrentBlock = nullptr;
  Top = End = nullptr;
  FirstIndex = CurrentIndex = nullptr;
  RemovedActors.Reset();
}

// The release comes last because the steps before it still use the actor.
void ReleasePhysXActor(PxRigidActor* Actor) {
  if (!Actor) return;
  if (FPhysXScene* Scene = GetPhysXScene(Actor)) {
    if (Scene->Collector && Scene->Collector->HasQueuedPairs()) Scene->Collector->NoteRemovedActor(Actor);
    Scene->Actors.RemoveItem(Actor);
    if (Scene->Stepper) {
      Scene->Stepper->UntrackActor(Actor);
      if (Actor->getType() == PxActorType::eRIGID_DYNAMIC) {
        Scene->Stepper->ClearKinematicTarget(static_cast<PxRigidDynamic*>(Actor));
      }
    }
  }
  ForgetActorPairs(Actor);
  if (URB_BodyInstance* Body = GetBodyInstance(Actor)) {
    // The field is cleared only if it still names this actor, so another actor already set there
    // is kept.
    if (Body->BodyActor == Actor) Body->BodyActor = nullptr;
    if (Body->OwnerComponent && Body->OwnerComponent->BodyActor == Actor) Body->OwnerComponent->BodyActor = nullptr;
    // The level geometry's records are held by the physics alone.
    if (!Body->OwnerComponent) Body->RemoveFromRoot();
  }
  Actor->userData = nullptr;
  Actor->release();
}
