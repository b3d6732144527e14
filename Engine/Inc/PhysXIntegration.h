// The game's layer below the engine's rigid-body code: the process-wide physics objects, one
// physics scene per engine physics scene, the collision filter (shader and disabled actor pairs)
// and the physical-material cache.
#pragma once

#include "CoreTypes.h"
#include "PhysXKit.h"
#include "UnArray.h"
#include "UnSet.h"
#include "UnVector.h"

class AActor;
class FContactCollector;
class FPhysXStepper;
class UPhysicalMaterial;
class UPrimitiveComponent;

// Word 0 of a shape's simulation filter data.
inline constexpr DWORD GLOAM_FILTER_ReportContacts = 1;
inline constexpr DWORD GLOAM_FILTER_NeverCollide = 2;
inline constexpr DWORD GLOAM_FILTER_ModifyRoleDriven = 4;
inline constexpr DWORD GLOAM_FILTER_SweptIntegration = 8;
inline constexpr DWORD GLOAM_FILTER_ModifyRolePartner = 16;

// The pair rules: channels and masks, never-collide, contact reports, contact modification and
// swept integration.
PxFilterFlags GloamFilterShader(PxU32 Attributes0, PxFilterData Data0, PxU32 Attributes1, PxFilterData Data1,
                                PxPairFlags& PairFlags, const void* ConstantBlock, PxU32 ConstantBlockSize);

// Actor pairs whose collisions are suppressed, for the whole process; also the scenes' filter
// callback.
class FDisabledPairFilter : public PxSimulationFilterCallback {
public:
  void SetDisabled(const PxRigidActor* A, const PxRigidActor* B, UBOOL bDisabled);
  void ForgetActor(const PxRigidActor* Actor);
  UBOOL IsDisabled(const PxRigidActor* A, const PxRigidActor* B) const;

  PxFilterFlags pairFound(PxU32 PairID, PxU32 Attributes0, PxFilterData Data0, const PxRigidActor* Actor0,
                          const PxShape* Shape0, PxU32 Attributes1, PxFilterData Data1, const PxRigidActor* Actor1,
                          const PxShape* Shape1, PxPairFlags& PairFlags) override;
  void pairLost(PxU32, PxU32, PxFilterData, PxU32, PxFilterData, bool) override {}
  bool statusChange(PxU32&, PxPairFlags&, PxFilterFlags&) override { return false; }

private:
  struct FPairKey {
    const PxRigidActor* Low = nullptr;
    const PxRigidActor* High = nullptr;
    bool operator==(const FPairKey& Other) const { return Low == Other.Low && High == Other.High; }
    friend DWORD GetTypeHash(const FPairKey& Key) {
      return DWORD(reinterpret_cast<UPTRINT>(Key.Low) * 31u + reinterpret_cast<UPTRINT>(Key.High));
    }
  };
  static FPairKey MakeKey(const PxRigidActor* A, const PxRigidActor* B);
  TSet<FPairKey> Pairs;
};

// Keeps a pose-driven ragdoll's bodies from being pushed towards their parents: contacts of a
// driven body whose normal points away from its parent body are turned around. Runs on the
// simulation threads and only reads the bodies' components and physics assets.
class FGloamContactModifier : public PxContactModifyCallback {
public:
  void onContactModify(PxContactModifyPair* Pairs, PxU32 Count) override;
};

struct FPhysXScene {
  PxScene* Scene = nullptr;
  FPhysXStepper* Stepper = nullptr;
  FContactCollector* Collector = nullptr;
  DWORD Reserved32 = 0;
  QWORD Reserved64[2] = {0, 0};
  // The actors made for this scene's bodies, released with it.
  TArray<PxRigidActor*> Actors;
};

struct FPhysicalMaterialEntry {
  UPhysicalMaterial* EngineMaterial = nullptr;
  PxMaterial* Material = nullptr;
};

class FPhysXManager {
public:
  PxFoundation* Foundation = nullptr;
  PxProfileZoneManager* ProfileZoneManager = nullptr;
  PxPhysics* Physics = nullptr;
  PxCpuDispatcher* Dispatcher = nullptr;
  TArray<FPhysXScene*> Scenes;
  TArray<FPhysicalMaterialEntry> Materials;
  FDisabledPairFilter DisabledPairs;
  FGloamContactModifier ContactModifier;

  // Creates the process's manager (GPhysXManager) once; WorkerThreads 0 steps every scene on the
  // calling thread (tests).
  static FPhysXManager* Init(INT WorkerThreads = 1);
  // Releases everything and clears GPhysXManager.
  static void Shutdown();

  FPhysXScene* CreateScene(const FVector& Gravity);
  void ReleaseScene(FPhysXScene* Scene);
  PxMaterial* GetMaterial(UPhysicalMaterial* EngineMaterial);
  void ReleaseMaterial(UPhysicalMaterial* EngineMaterial);

private:
  TArray<INT>* ListRecord = nullptr;
};

extern FPhysXManager* GPhysXManager;

// The scene wrapper an actor's scene belongs to; null outside a scene of ours.
FPhysXScene* GetPhysXScene(const PxRigidActor* Actor);

void SetPairCollisionDisabled(PxRigidActor* A, PxRigidActor* B, UBOOL bDisabled);
void ForgetActorPairs(PxRigidActor* Actor);

// The engine body an actor was made for: every actor the engine makes carries its body instance
// as its user data (the component's body, an asset's body, an anchor, the level geometry).
class URB_BodyInstance;
inline URB_BodyInstance* GetBodyInstance(const PxRigidActor* Actor) {
  return Actor ? static_cast<URB_BodyInstance*>(Actor->userData) : nullptr;
}

// The contact-modification roles of the bodies of a pose-driven ragdoll (its physics object
// carries PHYSOBJF_PoseDriven): each of its shapes takes both, so its contacts with anything but
// another driven shape reach the contact modifier.
inline constexpr DWORD GLOAM_FILTER_PoseDrivenRoles = GLOAM_FILTER_ModifyRoleDriven | GLOAM_FILTER_ModifyRolePartner;
class USkeletalMeshComponent;
// Word 0 of the shapes of a component's bodies, and the role bits brought in line with the
// component's pose-driven mark on every body of its physics-asset instance that has an actor.
DWORD GetBodyFilterWord0(const UPrimitiveComponent* Component);
void RefreshBodyFilterRoles(USkeletalMeshComponent* Mesh);

// The pre-filter of sweep and overlap queries: keeps (1) or drops (0) each candidate record for a
// query by QueryingActor and returns how many were kept. A candidate passes when its component
// has an owner that is neither the querying actor nor based on it (through the whole base chain),
// the component collides, the owner's trace test lets the query through, and not both the querier
// is interpolating (PHYS_Interpolating) and the owner is world geometry.
struct FPhysicsObject;
INT FBodyQueryFilter(AActor* QueryingActor, const FPhysicsObject* const* Candidates, INT Count, BYTE* OutKeep,
                     DWORD TraceFlags);
