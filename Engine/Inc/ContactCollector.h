// Contact reports of one physics scene: copied on the physics worker while substeps run, then
// handed to both owning actors on the game thread once the frame's step is done.
#pragma once

#include "CoreTypes.h"
#include "PhysXKit.h"
#include "UnArray.h"

struct FQueuedContactPair {
  PxRigidActor* Actors[2] = {nullptr, nullptr};
  PxShape* Shapes[2] = {nullptr, nullptr};
  PxContactPairPoint* Contacts = nullptr;
  DWORD ContactCount = 0;
};

inline constexpr DWORD ContactArenaBlockSize = 8192;
inline constexpr DWORD ContactIndexBlockPairs = 128;
inline constexpr PxPairFlags ContactReportedEvents = PxPairFlag_eNOTIFY_TOUCH_FOUND | PxPairFlag_eNOTIFY_TOUCH_PERSISTS |
                                                     PxPairFlag_eNOTIFY_THRESHOLD_FORCE_FOUND |
                                                     PxPairFlag_eNOTIFY_THRESHOLD_FORCE_PERSISTS;

class FContactCollector : public PxSimulationEventCallback {
public:
  FContactCollector() = default;
  ~FContactCollector() override;
  FContactCollector(const FContactCollector&) = delete;
  FContactCollector& operator=(const FContactCollector&) = delete;

  void onContact(const PxContactPairHeader& Header, const PxContactPair* Pairs, PxU32 NbPairs) override {
    OnContact(Header, Pairs, NbPairs);
  }
  void OnContact(const PxContactPairHeader& Header, const PxContactPair* Pairs, PxU32 NbPairs);
  // On the game thread after the step was waited for: both owners of every queued pair are told.
  void DispatchContacts();
  void Reset();
  // An actor about to be released: its queued pairs are dropped at the next dispatch.
  void NoteRemovedActor(PxRigidActor* Actor);

  UBOOL HasQueuedPairs() const { return FirstIndex != nullptr; }
  INT NumQueuedPairs() const;

private:
  struct FIndexBlock {
    FIndexBlock* Next = nullptr;
    FQueuedContactPair* Pairs[ContactIndexBlockPairs] = {};
    DWORD Count = 0;
  };
  void* Allocate(SIZE_T Size);

  void* FirstBlock = nullptr;
  void* CurrentBlock = nullptr;
  BYTE* Top = nullptr;
  BYTE* End = nullptr;
  FIndexBlock* FirstIndex = nullptr;
  FIndexBlock* CurrentIndex = nullptr;
  TArray<PxRigidActor*> RemovedActors;
};

// Releases a physics actor of ours, first noting it with its scene's collector while contacts are
// queued.
void ReleasePhysXActor(PxRigidActor* Actor);
