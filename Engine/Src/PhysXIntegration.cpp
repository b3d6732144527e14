/*
 * Connects the engine to PhysX: it starts the SDK, creates and releases scenes and materials, and
 * decides which bodies may touch. Each pair first meets GloamFilterShader, which reads only the
 * shapes' filter words. Pairs that pass go on to the manager's disabled pair set, and those marked
 * for modification reach FGloamContactModifier during the step. The userData pointers lead from
 * SDK objects back to engine ones, so releasing has to clear both directions. Code that changes
 * shapes or actors must first wait for the scene's stepper.
 */
#include "PhysXIntegration.h"

#include "ContactCollector.h"
#include "PhysXStepper.h"
#include "UnMem.h"
#include "UnPhysMaterial.h"
#include "PhysicsObject.h"
#include "UnActor.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

FPhysXManager* GPhysXManager = nullptr;

namespace {

// 16-byte aligned blocks on the engine's allocator; the distance back to the block's start sits
// in the word just before the pointer.
class FPhysXAllocator : public PxAllocatorCallback {
public:
  void* allocate(size_t Size, const char*, const char*, int) override {
    BYTE* Block = static_cast<BYTE*>(appMalloc(Size + 16, 4));
    if (!Block) return nullptr;
    // With blocks aligned to 4, the gap is 4 to 16 bytes, so the word before the pointer always
    // lies inside the block and Size bytes still fit after it. A block at 0x1004 gives 0x1014,
    // rounded down to 0x1010, with 12 stored as the distance.
    BYTE* Aligned = reinterpret_cast<BYTE*>((reinterpret_cast<UPTRINT>(Block) + 16) & ~UPTRINT(15));
    reinterpret_cast<DWORD*>(Aligned)[-1] = DWORD(Aligned - Block);
    return Aligned;
  }
  void deallocate(void* Ptr) override {
    if (!Ptr) return;
    BYTE* Aligned = static_cast<BYTE*>(Ptr);
    appFree(Aligned - reinterpret_cast<DWORD*>(Aligned)[-1]);
  }
};

// Discards every report, so Init and CreateScene find out about failures by testing the returned
// pointers.
class FPhysXSilentErrors : public PxErrorCallback {
public:
  void reportError(int, const char*, const char*, int) override {}
};

// The foundation keeps using both objects until it is released, so they have to outlive the
// manager.
FPhysXAllocator GPhysXAllocator;
FPhysXSilentErrors GPhysXErrors;

constexpr FLOAT PhysXLengthTolerance = 100.f;

}  // namespace

// PhysX may call this from worker threads during the step, so it works from its arguments alone
// and touches no engine object.
PxFilterFlags GloamFilterShader(PxU32, PxFilterData Data0, PxU32, PxFilterData Data1, PxPairFlags& PairFlags,
                                const void*, PxU32) {
  // word1 picks a channel and word2 is the mask of accepted channels. Both sides must agree: a
  // shape with word1 = 3 needs bit 3 (0x8) set in the other's word2, and the reverse test must
  // pass as well.
  if (!(Data0.word2 & (1u << (Data1.word1 % 32))) || !(Data1.word2 & (1u << (Data0.word1 % 32)))) {
    return PxFilterFlag_eSUPPRESS;
  }
  if ((Data0.word0 | Data1.word0) & GLOAM_FILTER_NeverCollide) return PxFilterFlag_eSUPPRESS;
  PairFlags = PxPairFlag_eRESOLVE_CONTACTS;
  if ((Data0.word0 | Data1.word0) & GLOAM_FILTER_ReportContacts) {
    PairFlags = PxPairFlag_eRESOLVE_CONTACTS | PxPairFlag_eNOTIFY_TOUCH_FOUND | PxPairFlag_eNOTIFY_TOUCH_PERSISTS |
                PxPairFlag_eNOTIFY_CONTACT_POINTS;
  }
  const DWORD Union = Data0.word0 | Data1.word0;
  const UBOOL bBothDriven = (Data0.word0 & GLOAM_FILTER_ModifyRoleDriven) && (Data1.word0 & GLOAM_FILTER_ModifyRoleDriven);
  // Modification needs a partner on one side and a driven body on the other. Two driven bodies are
  // left to the ordinary solver.
  if ((Union & GLOAM_FILTER_ModifyRolePartner) && (Union & GLOAM_FILTER_ModifyRoleDriven) && !bBothDriven) {
    PairFlags |= PxPairFlag_eMODIFY_CONTACTS;
  }
  if (Union & GLOAM_FILTER_SweptIntegration) PairFlags |= PxPairFlag_eSWEPT_INTEGRATION_LINEAR;
  // The callback flag is what sends each surviving pair on to FDisabledPairFilter::pairFound.
  // Without it the disabled pairs would never be consulted.
  return PxFilterFlag_eCALLBACK;
}

// -- Contact modification -----------------------------------------------------------------------
namespace {

// Parent stays null when no constraint leads to a valid parent body, and the contact modifier then
// skips the pair.
struct FDrivenBody {
  USkeletalMeshComponent* Mesh = nullptr;
  URB_BodyInstance* Body = nullptr;
  URB_BodyInstance* Parent = nullptr;
};

USkeletalMeshComponent* SkeletalMeshOf(const PxRigidActor* Actor, INT* OutBodyIndex) {
  const URB_BodyInstance* Body = GetBodyInstance(Actor);
  if (!Body) return nullptr;
  *OutBodyIndex = Body->BodyIndex;
  // The index is already written here, so it can be set even when the owner is no skeletal mesh
  // and the result is null.
  return Cast<USkeletalMeshComponent>(Body->OwnerComponent);
}

// The driven body of an actor whose mesh is under the pose drive, and its parent through the
// constraint that names the body's bone first.
UBOOL FindDrivenBody(USkeletalMeshComponent* Mesh, INT BodyIndex, FDrivenBody& Out) {
  const FPhysicsObject* Record = Mesh ? Mesh->PeekPhysicsObject() : nullptr;
  // All the early returns come before Out is written, so a caller can try a second mesh with the
  // same Out.
  if (!Record || !(Record->Flags & PHYSOBJF_PoseDriven)) return FALSE;
  const UPhysicsAsset* Asset = Mesh->PhysicsAsset;
  const UPhysicsAssetInstance* Instance = Mesh->PhysicsAssetInstance;
  if (!Asset || !Instance || !Asset->BodySetup.IsValidIndex(BodyIndex) || !Instance->Bodies.IsValidIndex(BodyIndex)) {
    return FALSE;
  }
  Out.Mesh = Mesh;
  Out.Body = Instance->Bodies[BodyIndex];
  const FName Bone = Asset->BodySetup[BodyIndex] ? Asset->BodySetup[BodyIndex]->BoneName : NAME_None;
  for (const URB_ConstraintSetup* Constraint : Asset->ConstraintSetup) {
    if (!Constraint || Constraint->ConstraintBone1 != Bone) continue;
    const INT ParentIndex = Asset->FindBodyIndex(Constraint->ConstraintBone2);
    if (Instance->Bodies.IsValidIndex(ParentIndex)) Out.Parent = Instance->Bodies[ParentIndex];
    // Only the first constraint that names the bone counts, even when its other bone has no valid
    // body.
    break;
  }
  return TRUE;
}

}  // namespace

// Turns round contacts that would push a pose-driven body away from its parent body, so that the
// solver pushes it back towards the parent instead. This runs inside the simulation step.
void FGloamContactModifier::onContactModify(PxContactModifyPair* Pairs, PxU32 Count) {
  for (PxU32 p = 0; p < Count; ++p) {
    PxContactModifyPair& Pair = Pairs[p];
    if (!Pair.shape[0] || !Pair.shape[1]) continue;
    const DWORD Word0A = Pair.shape[0]->getSimulationFilterData().word0;
    const DWORD Word0B = Pair.shape[1]->getSimulationFilterData().word0;
    const DWORD Union = Word0A | Word0B;
    // Repeats the filter shader's role test on the shapes' present words, since
    // RefreshBodyFilterRoles can change them after the pair was filtered.
    if (!(Union & GLOAM_FILTER_ModifyRolePartner) || !(Union & GLOAM_FILTER_ModifyRoleDriven) ||
        ((Word0A & GLOAM_FILTER_ModifyRoleDriven) && (Word0B & GLOAM_FILTER_ModifyRoleDriven))) {
      continue;
    }
    INT IndexA = INDEX_NONE, IndexB = INDEX_NONE;
    USkeletalMeshComponent* MeshA = SkeletalMeshOf(Pair.actor[0], &IndexA);
    USkeletalMeshComponent* MeshB = SkeletalMeshOf(Pair.actor[1], &IndexB);
    // Contacts within one mesh stay as they are. Two null meshes get past this test but fail in
    // FindDrivenBody.
    if (MeshA && MeshA == MeshB) continue;
    FDrivenBody Driven;
    // The normal points from the second actor towards the first: for the second the roles swap.
    FLOAT Sign = 1.f;
    if (!FindDrivenBody(MeshA, IndexA, Driven)) {
      if (!FindDrivenBody(MeshB, IndexB, Driven)) continue;
      Sign = -1.f;
    }
    if (!Driven.Body || !Driven.Parent) continue;
    // Points from the driven body to its parent when the driven body is the first actor, and the
    // opposite way when it is the second, so one comparison with the normal serves both cases.
    FVector Direction = (Driven.Parent->GetGlobalPose().GetOrigin() - Driven.Body->GetGlobalPose().GetOrigin()) * Sign;
    const FLOAT Length = Direction.Size();
    // Coinciding origins give no direction and would divide by zero. Written this way, the test
    // also rejects a NaN length.
    if (!(Length > 0.f)) continue;
    Direction /= Length;
    const PxVec3 Toward(Direction.X, Direction.Y, Direction.Z);
    PxContactSet& Contacts = Pair.contacts;
    for (PxU32 c = 0; c < Contacts.size(); ++c) {
      // Only overlapping shapes have a negative separation; contacts that are merely close are
      // left alone.
      if (!(Contacts.getSeparation(c) < 0.f)) continue;
      // Both vectors have unit length, so -0.5 is the cosine of 120 degrees. A normal that is 150
      // degrees off (-0.87) is flipped, while one at 90 degrees (0) stays.
      if (Contacts.getNormal(c).dot(Toward) < -0.5f) {
        Contacts.setNormal(c, -Contacts.getNormal(c));
        // The measured depth belonged to the old direction, so a fixed overlap of one unit takes
        // its place.
        Contacts.setSeparation(c, -1.f);
      }
    }
  }
}

// Gives the flag word that GloamFilterShader reads for a component's shapes. A null component
// yields 0, meaning no contact reports and no roles.
DWORD GetBodyFilterWord0(const UPrimitiveComponent* Component) {
  DWORD Word0 = Component && Component->bNotifyRigidBodyCollision ? GLOAM_FILTER_ReportContacts : 0;
  const FPhysicsObject* Record = Component ? Component->PeekPhysicsObject() : nullptr;
  if (Record && (Record->Flags & PHYSOBJF_PoseDriven)) Word0 |= GLOAM_FILTER_PoseDrivenRoles;
  return Word0;
}

// Brings existing shapes in line with the mesh's pose drive flag. The flag has to be changed
// before the call, because the roles are worked out from it here.
void RefreshBodyFilterRoles(USkeletalMeshComponent* Mesh) {
  if (!Mesh || !Mesh->PhysicsAssetInstance) return;
  const DWORD Roles = GetBodyFilterWord0(Mesh) & GLOAM_FILTER_PoseDrivenRoles;
  for (URB_BodyInstance* Body : Mesh->PhysicsAssetInstance->Bodies) {
    PxRigidActor* Actor = Body ? Body->BodyActor : nullptr;
    if (!Actor) continue;
    // The filter reads the shapes during the step.
    if (FPhysXScene* Scene = GetPhysXScene(Actor)) Scene->Stepper->WaitForStep();
    for (PxU32 i = 0; i < Actor->getNbShapes(); ++i) {
      PxShape* Shape = Actor->getShape(i);
      PxFilterData Data = Shape->getSimulationFilterData();
      // Only the role bits are replaced; contact reporting and the other flags in the word keep
      // their values.
      Data.word0 = (Data.word0 & ~GLOAM_FILTER_PoseDrivenRoles) | Roles;
      Shape->setSimulationFilterData(Data);
    }
  }
}

// -- Disabled pairs -----------------------------------------------------------------------------
FDisabledPairFilter::FPairKey FDisabledPairFilter::MakeKey(const PxRigidActor* A, const PxRigidActor* B) {
  // Ordering by address gives (A, B) and (B, A) the same key, so callers may name the pair either
  // way round.
  FPairKey Key;
  Key.Low = A < B ? A : B;
  Key.High = A < B ? B : A;
  return Key;
}

void FDisabledPairFilter::SetDisabled(const PxRigidActor* A, const PxRigidActor* B, UBOOL bDisabled) {
  if (bDisabled) {
    Pairs.Add(MakeKey(A, B));
  } else {
    Pairs.Remove(MakeKey(A, B));
  }
}

// Must run before an actor is released: a later actor at the same address would otherwise inherit
// its disabled pairs.
void FDisabledPairFilter::ForgetActor(const PxRigidActor* Actor) {
  // Keys are gathered first because removing from the set while walking it would upset the
  // iteration.
  TArray<FPairKey> Gone;
  for (const FPairKey& Key : Pairs) {
    if (Key.Low == Actor || Key.High == Actor) Gone.AddItem(Key);
  }
  for (const FPairKey& Key : Gone) Pairs.Remove(Key);
}

UBOOL FDisabledPairFilter::IsDisabled(const PxRigidActor* A, const PxRigidActor* B) const {
  return Pairs.Contains(MakeKey(A, B));
}

PxFilterFlags FDisabledPairFilter::pairFound(PxU32, PxU32, PxFilterData, const PxRigidActor* Actor0, const PxShape*,
                                             PxU32, PxFilterData, const PxRigidActor* Actor1, const PxShape*,
                                             PxPairFlags&) {
  // The default result leaves the pair flags as the filter shader set them.
  return IsDisabled(Actor0, Actor1) ? PxFilterFlag_eSUPPRESS : PxFilterFlag_eDEFAULT;
}

void SetPairCollisionDisabled(PxRigidActor* A, PxRigidActor* B, UBOOL bDisabled) {
  if (GPhysXManager && A && B) GPhysXManager->DisabledPairs.SetDisabled(A, B, bDisabled);
}

void ForgetActorPairs(PxRigidActor* Actor) {
  if (GPhysXManager && Actor) GPhysXManager->DisabledPairs.ForgetActor(Actor);
}

// -- Manager ------------------------------------------------------------------------------------
FPhysXManager* FPhysXManager::Init(INT WorkerThreads) {
  // A second call returns the existing manager and ignores its thread count.
  if (GPhysXManager) return GPhysXManager;
  FPhysXManager* Manager = new FPhysXManager();
  Manager->Foundation = PxCreateFoundation(PX_PHYSICS_VERSION, GPhysXAllocator, GPhysXErrors);
  PxTolerancesScale Scale;
  Scale.length = PhysXLengthTolerance;
  Scale.mass = 150425.f;
  Scale.speed = 2000.f;
  if (Manager->Foundation) {
    Manager->Physics = PxCreatePhysics(PX_PHYSICS_VERSION, *Manager->Foundation, Scale, false, nullptr);
  }
  if (Manager->Physics) {
    PxRegisterArticulations(*Manager->Physics);
    PxRegisterHeightFields(*Manager->Physics);
    PxInitExtensions(*Manager->Physics);
  }
  // A negative count would turn into a huge unsigned number, so it is raised to 0.
  Manager->Dispatcher = PxDefaultCpuDispatcherCreate(PxU32(Max(WorkerThreads, 0)));
  Manager->ListRecord = new TArray<INT>();
  // The manager is published even when the SDK did not start. CreateScene tests Physics for that
  // case and returns null.
  GPhysXManager = Manager;
  return Manager;
}

// Releases in the reverse order of dependence: scenes before the materials and the dispatcher they
// use, the extensions before the physics object, and the foundation last. The global is cleared at
// the end, so calling this again does nothing.
void FPhysXManager::Shutdown() {
  FPhysXManager* Manager = GPhysXManager;
  if (!Manager) return;
  while (Manager->Scenes.Num()) Manager->ReleaseScene(Manager->Scenes.Last());
  for (FPhysicalMaterialEntry& Entry : Manager->Materials) Entry.Material->release();
  delete Manager->ListRecord;
  PxDefaultCpuDispatcherRelease(Manager->Dispatcher);
  PxCloseExtensions();
  if (Manager->Physics) Manager->Physics->release();
  if (Manager->Foundation) Manager->Foundation->release();
  delete Manager;
  GPhysXManager = nullptr;
}

// Returns a wrapper that owns its stepper and contact collector and is freed through ReleaseScene.
// The contact modifier and the disabled pairs belong to the manager and are shared by all its
// scenes.
FPhysXScene* FPhysXManager::CreateScene(const FVector& Gravity) {
  if (!Physics) return nullptr;
  FPhysXScene* Wrapper = new FPhysXScene();
  Wrapper->Stepper = new FPhysXStepper(Wrapper);
  Wrapper->Collector = new FContactCollector();
  PxSceneDesc Desc;
  Desc.gravity = PxVec3(Gravity.X, Gravity.Y, Gravity.Z);
  Desc.simulationEventCallback = Wrapper->Collector;
  Desc.filterShader = GloamFilterShader;
  Desc.contactModifyCallback = &ContactModifier;
  Desc.filterCallback = &DisabledPairs;
  // The margins scale with the length tolerance of 100: this one comes to 1 unit and the
  // correlation distance to 2.5.
  Desc.meshContactMargin = 0.01f * PhysXLengthTolerance;
  Desc.contactCorrelationDistance = 0.025f * PhysXLengthTolerance;
  // Grows with gravity: a gravity of size 1000 gives a threshold of 2000, and slower impacts do
  // not bounce.
  Desc.bounceThresholdVelocity = 2.f * Gravity.Size();
  Desc.flags = 4;
  Desc.cpuDispatcher = Dispatcher;
  Desc.staticStructure = 2;
  Desc.dynamicStructure = 1;
  Desc.dynamicTreeRebuildRateHint = 100;
  Desc.solverBatchSize = 32;
  Desc.sweptIntegrationLinearSpeedFactor = 2.f;
  Desc.sweptIntegrationAngularSpeedFactor = 2.f;
  Desc.nbContactDataBlocks = 0;
  Desc.maxNbContactDataBlocks = 65536;
  Desc.contactReportStreamBufferSize = 8192;
  Wrapper->Scene = Physics->createScene(Desc);
  if (!Wrapper->Scene) {
    // Deleting the stepper does not block here, because its event starts out set and no step was
    // launched.
    delete Wrapper->Stepper;
    delete Wrapper->Collector;
    delete Wrapper;
    return nullptr;
  }
  // GetPhysXScene relies on this link to get from an actor to its wrapper.
  Wrapper->Scene->userData = Wrapper;
  Scenes.AddItem(Wrapper);
  return Wrapper;
}

// Releases a scene with all its actors and cuts the engine's pointers to them. The wrapper is
// deleted here, so the caller's pointer is dead afterwards.
void FPhysXManager::ReleaseScene(FPhysXScene* Wrapper) {
  if (!Wrapper) return;
  Scenes.RemoveItem(Wrapper);
  // A running step still uses the actors and the collector, so it has to finish before any of them
  // go.
  Wrapper->Stepper->WaitForStep();
  for (PxRigidActor* Actor : Wrapper->Actors) {
    DisabledPairs.ForgetActor(Actor);
    // Every body of the scene goes with it; its record and its component no longer have one.
    if (URB_BodyInstance* Body = GetBodyInstance(Actor)) {
      // The body is cleared only if it still refers to this actor; a link to another actor is
      // kept.
      if (Body->BodyActor == Actor) {
        Body->BodyActor = nullptr;
        Body->bHasActor = FALSE;
      }
      if (Body->OwnerComponent && Body->OwnerComponent->BodyActor == Actor) Body->OwnerComponent->BodyActor = nullptr;
      // A body without a component is taken off the root set, which lets garbage collection
      // reclaim it.
      if (!Body->OwnerComponent) Body->RemoveFromRoot();
    }
    Actor->userData = nullptr;
    Actor->release();
  }
  Wrapper->Actors.Empty();
  Wrapper->Scene->release();
  delete Wrapper->Stepper;
  delete Wrapper->Collector;
  delete Wrapper;
}

// Finds or creates the SDK material for an engine material. Null is a valid key and stands for one
// shared default with friction 0.7 and restitution 0.3. The values are copied at creation, so
// later edits to the engine material do not reach a cached entry.
PxMaterial* FPhysXManager::GetMaterial(UPhysicalMaterial* EngineMaterial) {
  for (const FPhysicalMaterialEntry& Entry : Materials) {
    if (Entry.EngineMaterial == EngineMaterial) return Entry.Material;
  }
  const FLOAT Friction = EngineMaterial ? EngineMaterial->Friction : 0.7f;
  const FLOAT Restitution = EngineMaterial ? EngineMaterial->Restitution : 0.3f;
  PxMaterial* Material = Physics->createMaterial(Friction, Friction, Restitution);
  // Friction multiplies and restitution takes the larger value: two default materials meet with
  // friction 0.7 * 0.7 = 0.49 and restitution 0.3.
  Material->FrictionCombine = PxCombineMode::eMULTIPLY;
  Material->RestitutionCombine = PxCombineMode::eMAX;
  Material->userData = EngineMaterial;
  FPhysicalMaterialEntry Entry;
  Entry.EngineMaterial = EngineMaterial;
  Entry.Material = Material;
  Materials.AddItem(Entry);
  return Material;
}

void FPhysXManager::ReleaseMaterial(UPhysicalMaterial* EngineMaterial) {
  for (INT i = 0; i < Materials.Num(); ++i) {
    if (Materials[i].EngineMaterial != EngineMaterial) continue;
    Materials[i].Material->release();
    // The last entry fills the gap, so the order of the list is not kept.
    Materials[i] = Materials.Last();
    Materials.Pop();
    return;
  }
}

// The cache is keyed by address, so the entry must go before another material can be created at
// the same place.
void UPhysicalMaterial::BeginDestroy() {
  if (GPhysXManager) GPhysXManager->ReleaseMaterial(this);
  Super::BeginDestroy();
}

FPhysXScene* GetPhysXScene(const PxRigidActor* Actor) {
  PxScene* Scene = Actor ? Actor->getScene() : nullptr;
  return Scene ? static_cast<FPhysXScene*>(Scene->userData) : nullptr;
}

// Marks in OutKeep which candidates a query by QueryingActor should see and returns how many were
// kept. OutKeep needs room for Count bytes. Candidates without a component or an owner are
// dropped.
INT FBodyQueryFilter(AActor* QueryingActor, const FPhysicsObject* const* Candidates, INT Count, BYTE* OutKeep,
                     DWORD TraceFlags) {
  INT Kept = 0;
  for (INT i = 0; i < Count; ++i) {
    const FPhysicsObject* Record = Candidates[i];
    UPrimitiveComponent* Component = Record ? Record->Component : nullptr;
    AActor* Owner = Component ? Component->GetOwner() : nullptr;
    UBOOL bKeep = Owner && Owner != QueryingActor && Component->ShouldCollide();
    // A chain that loops back on itself ends where it repeats.
    INT Depth = 0;
    // Walks up the Base links so that an actor does not hit what is standing on it, directly or
    // through others. A null querier matches no link.
    for (AActor* Link = Owner; bKeep && Link && Depth < 64; Link = Link->Base, ++Depth) {
      if (Link == QueryingActor) bKeep = FALSE;
    }
    // Asked only of candidates that passed the tests above, so Owner and Component are not null
    // here.
    if (bKeep) bKeep = Owner->ShouldTrace(Component, QueryingActor, TraceFlags);
    // An interpolating querier passes through world geometry (the actor flag 0x200).
    if (bKeep && QueryingActor && QueryingActor->Physics == PHYS_Interpolating && Owner->bWorldGeometry) bKeep = FALSE;
    OutKeep[i] = bKeep ? 1 : 0;
    Kept += bKeep ? 1 : 0;
  }
  return Kept;
}
