// IAV components: their proxy and material queries, what loading keeps of stored instances (bad
// indexes, the renderer versions of the data, a damaged registry table), cooking for one renderer,
// and spawning instances as components and releasing them.
#include "GloamIAVComponent.h"
#include "GloamIAVSceneProxy.h"
#include "RenderingThread.h"
#include "PhysXIntegration.h"
#include "RigidBodyPhysics.h"
#include "TestLevelBuilder.h"
#include "UnActor.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnInstanceRegistry.h"
#include "UnMaterial.h"
#include "UnObjArchive.h"
#include "UnPhysMaterial.h"
#include "UnShaderPlatform.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Records the spawns it is told of.
class UIAVSpawnRecorder : public UObject, public IGloamIAVSpawnListener {
  DECLARE_CLASS(UIAVSpawnRecorder, UObject, 0, IAVComponentTest)

public:
  std::vector<std::pair<UGloamIAVStaticMeshComponent*, DWORD>> mSpawns;
  // Keeps the calls in order with the value each came with, so a test can check how often it was
  // told as well as what.
  void OnIAVInstanceSpawned(UGloamIAVStaticMeshComponent* _Component, DWORD _Value) override {
    mSpawns.emplace_back(_Component, _Value);
  }
};
IMPLEMENT_CLASS(UIAVSpawnRecorder) {}

namespace {

// Saved is initialised before the constructor's body runs, so it holds the platform from before
// the change. The destructor puts it back even when an ASSERT leaves the test early.
struct FScopedShaderPlatform {
  const EShaderPlatform Saved = GetRHIShaderPlatform();
  explicit FScopedShaderPlatform(EShaderPlatform _Platform) { SetRHIShaderPlatform(_Platform); }
  ~FScopedShaderPlatform() { SetRHIShaderPlatform(Saved); }
};

// Works like the platform scope above, for the flag that tells a cooked game from one that is not.
// Scopes used one after another must not overlap, or the later one saves the earlier one's value.
struct FScopedSeekFree {
  const UBOOL Saved = GUseSeekFreeLoading;
  explicit FScopedSeekFree(UBOOL _bOn) { GUseSeekFreeLoading = _bOn; }
  ~FScopedSeekFree() { GUseSeekFreeLoading = Saved; }
};

// Sets up a component with one entry in each of the mesh, physics and display tables, but no
// instances. Tests add those and then call PostLoad or another step themselves, since adding alone
// registers and spawns nothing.
class IAVComponentTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs for every test of the fixture in the same process, while the package must be
    // registered just once.
    if (!UObject::IsNativePackageRegistered(TEXT("IAVComponentTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("IAVComponentTest"), [](FNativePackageContents& P) { P.Class<UIAVSpawnRecorder>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
    Mesh->Materials.AddItem(ConstructObject<UMaterial>(Level.GetPackage()));
    Actor = Level.Spawn<AGloamIAVActor>(FVector(500, 0, 0));
    Component = Actor->IAVComponent;
    Component->MeshEntries.AddItem(FGloamIAVMeshEntry());
    Component->MeshEntries(0).Mesh = Mesh;
    Component->PhysicsEntries.AddItem(FGloamIAVPhysicsEntry());
    Component->DisplaySettings.AddItem(FGloamIAVDisplaySettings());
  }
  // Instance N stands at X 500 + 10 * N, so 500, 510 and 520 for three. The tests use X to tell
  // which instances survived and in what order.
  void AddInstances(INT _Count) {
    for (INT Index = 0; Index < _Count; ++Index) {
      FGloamIAVInstance Instance;
      Instance.Location = FVector(500.f + Index * 10.f, 0.f, 10.f);
      Component->Instances.AddItem(Instance);
    }
  }
  // A fresh component loaded from the bytes.
  UGloamIAVComponent* Load(const TArray<BYTE>& _Bytes, INT _LicenseeVersion) {
    UGloamIAVComponent* Loaded = ConstructObject<UGloamIAVComponent>(Level.GetPackage());
    FObjectReader Reader(_Bytes);
    // The version is set before Serialize because it decides which fields are expected in the
    // bytes.
    Reader.SetLicenseeVer(_LicenseeVersion);
    Loaded->Serialize(Reader);
    // Taken before PostLoad, as the position shows whether Serialize read exactly what was saved.
    // Each Load overwrites it, so a test looks at it before loading again.
    LoadedAtEnd = Reader.Tell() == Reader.TotalSize();
    Loaded->PostLoad();
    return Loaded;
  }
  // Writes the fixture's component in the layout of the given version; the same version has to be
  // passed to Load.
  TArray<BYTE> Save(INT _LicenseeVersion) {
    TArray<BYTE> Bytes;
    FObjectWriter Writer(Bytes);
    Writer.SetLicenseeVer(_LicenseeVersion);
    Component->Serialize(Writer);
    return Bytes;
  }

  FTestLevelBuilder Level{TEXT("IAVComponentMap")};
  UStaticMesh* Mesh = nullptr;
  AGloamIAVActor* Actor = nullptr;
  UGloamIAVComponent* Component = nullptr;
  UBOOL LoadedAtEnd = FALSE;
};

TEST_F(IAVComponentTest, OnlyAComponentWithInstancesHasAProxyAndItsCategoryFlagReachesIt) {
  EXPECT_EQ(Component->CreateSceneProxy(), nullptr);
  AddInstances(1);
  // Categories above 2 read as the last one.
  Level.GetWorldInfo()->MassiveIAVCategories[2].DisplayFlags = 1;
  // Category 9 is read as 2, the one category whose display flag was set above.
  Component->Category = 9;
  FIAVSceneProxy* Proxy = static_cast<FIAVSceneProxy*>(Component->CreateSceneProxy());
  ASSERT_NE(Proxy, nullptr);
  EXPECT_TRUE(Proxy->HasCategoryDisplayFlag());
  // The proxy was never handed to a scene, so the test deletes it.
  delete Proxy;
  // Category 1 keeps its default flags, so the new proxy must come without the flag.
  Component->Category = 1;
  Proxy = static_cast<FIAVSceneProxy*>(Component->CreateSceneProxy());
  EXPECT_FALSE(Proxy->HasCategoryDisplayFlag());
  delete Proxy;
}

TEST_F(IAVComponentTest, MaterialsComeFromTheLODOverrideThenTheOverrideThenTheMesh) {
  AddInstances(1);
  UMaterial* Own = Cast<UMaterial>(Mesh->Materials(0));
  UMaterial* Override = ConstructObject<UMaterial>(Level.GetPackage());
  UMaterial* LODOverride = ConstructObject<UMaterial>(Level.GetPackage());
  FGloamIAVMeshEntry& Entry = Component->MeshEntries(0);
  // The arguments are the material index, the LOD and the instance index.
  EXPECT_EQ(Component->GetInstanceMaterial(0, 0, 0), Own);
  Entry.Materials.AddItem(Override);
  EXPECT_EQ(Component->GetInstanceMaterial(0, 0, 0), Override);
  // Two LOD entries are added but only LOD 1 gets a material, so LOD 0 can be tested afterwards
  // with a null one.
  Entry.LODMaterials.AddItem(FGloamIAVLODMaterials());
  Entry.LODMaterials.AddItem(FGloamIAVLODMaterials());
  Entry.LODMaterials(1).Materials.AddItem(LODOverride);
  EXPECT_EQ(Component->GetInstanceMaterial(0, 1, 0), LODOverride);
  // A null LOD entry does not hide the override.
  Entry.LODMaterials(0).Materials.AddItem(nullptr);
  EXPECT_EQ(Component->GetInstanceMaterial(0, 0, 0), Override);
  // Material index 1 lies past the LOD list, the override list and the mesh's single material, so
  // nothing is left to fall back on.
  EXPECT_EQ(Component->GetInstanceMaterial(1, 0, 0), nullptr);
  // The instance count is the first index past the end; both queries answer null for it.
  EXPECT_EQ(Component->GetInstanceMaterial(0, 0, Component->Instances.Num()), nullptr);
  EXPECT_EQ(Component->GetInstancePhysicalMaterial(Component->Instances.Num()), nullptr);
}

TEST_F(IAVComponentTest, LoadingDropsInstancesWhoseIndexesPassTheirTables) {
  struct FCase {
    const char* What;
    BYTE FGloamIAVInstance::*Field;
    BYTE Value;
    bool bKept;
  };
  // A pointer to member lets one loop set a different index field in each case. Each table holds
  // one entry, so 1 is the first index past it.
  const FCase Cases[] = {
      {"mesh index one past", &FGloamIAVInstance::MeshIndex, 1, false},
      {"physics index one past", &FGloamIAVInstance::PhysicsIndex, 1, false},
      {"display index one past", &FGloamIAVInstance::DisplayIndex, 1, false},
      {"listener index one past", &FGloamIAVInstance::ListenerIndex, 1, false},
      {"listener none", &FGloamIAVInstance::ListenerIndex, IAVLISTENER_None, true},
      {"listener 0", &FGloamIAVInstance::ListenerIndex, 0, true},
  };
  // One list makes listener index 0 valid; the none value refers to no list and so must not count
  // as out of range.
  Component->SpawnListeners.AddItem(FGloamIAVSpawnListenerList());
  for (const FCase& Case : Cases) {
    // Each case starts again from instances at 500 and 510, whatever the last one dropped.
    Component->Instances.Empty();
    AddInstances(2);
    Component->Instances(0).*Case.Field = Case.Value;
    Component->PostLoad();
    ASSERT_EQ(Component->Instances.Num(), Case.bKept ? 2 : 1) << Case.What;
    // The damaged index is on the first instance, so X 510 in front proves that this one went and
    // the good one stayed.
    EXPECT_EQ(Component->Instances(0).Location.X, Case.bKept ? 500.f : 510.f) << Case.What;
    // The registry's count has to follow the dropping, or its indexes would no longer match the
    // instances.
    EXPECT_EQ(FInstanceRegistry::GetNumInstances(Component), Component->Instances.Num()) << Case.What;
  }
}

TEST_F(IAVComponentTest, OutsideCookedGamesInstancesWithoutAMeshGoAtLoad) {
  AddInstances(3);
  Component->MeshEntries.AddItem(FGloamIAVMeshEntry());
  // Entry 1 exists but has no mesh, so the index itself is in range and only the missing mesh can
  // remove the instance.
  Component->Instances(1).MeshIndex = 1;
  {
    // The inner block ends this scope, restoring the flag, before the next one saves it.
    FScopedSeekFree Cooked(TRUE);
    Component->PostLoad();
    EXPECT_EQ(Component->Instances.Num(), 3);
  }
  FScopedSeekFree NotCooked(FALSE);
  Component->PostLoad();
  ASSERT_EQ(Component->Instances.Num(), 2);
  // The last record takes the removed one's place.
  EXPECT_EQ(Component->Instances(1).Location.X, 520.f);
  // Bounds round what is left, and the component's are the box's.
  Component->UpdateBounds();
  // The instances left stand at 500 and 520, which gives a centre of 510 and a half width of 10.
  EXPECT_NEAR(Component->Bounds.Origin.X, 510.f, 0.01f);
  EXPECT_NEAR(Component->Bounds.BoxExtent.X, 10.f, 0.01f);
}

TEST_F(IAVComponentTest, OlderSavesReadOnlyTheDataTheirVersionHeld) {
  AddInstances(2);
  for (FGloamIAVInstance& Instance : Component->Instances) {
    // Each instance gets all three kinds of data, so the counts after loading show which kinds the
    // version carried.
    Instance.OlderLODData.AddItem(FStaticMeshComponentLODInfo());
    Instance.OlderLODData(0).LightMapData = {1, 2};
    Instance.CurrentLODData.AddItem(FStaticMeshComponentLODInfo());
    Instance.CookedData = {7, 7, 7};
  }
  struct FCase {
    INT Version;
    bool bCurrent;
    bool bCooked;
  };
  // Versions 60 and 61 lie on either side of the change that adds the cooked bytes. The current
  // renderer's data is absent at 61 and present at 90; the cases do not fix where in between it
  // begins.
  for (const FCase& Case : {FCase{59, false, false}, FCase{60, false, false}, FCase{61, false, true},
                            FCase{90, true, true}, FCase{148, true, true}}) {
    // Saving and loading use one version, so ending exactly at the last byte shows that writer and
    // reader agree on the layout.
    UGloamIAVComponent* Loaded = Load(Save(Case.Version), Case.Version);
    EXPECT_TRUE(LoadedAtEnd) << Case.Version;
    ASSERT_EQ(Loaded->Instances.Num(), 2) << Case.Version;
    EXPECT_FALSE(Loaded->mbDataDamaged) << Case.Version;
    EXPECT_EQ(Loaded->Instances(1).OlderLODData.Num(), 1) << Case.Version;
    EXPECT_EQ(Loaded->Instances(1).CurrentLODData.Num(), Case.bCurrent ? 1 : 0) << Case.Version;
    EXPECT_EQ(Loaded->Instances(1).CookedData.Num(), Case.bCooked ? 3 : 0) << Case.Version;
    EXPECT_TRUE(FInstanceRegistry::IsRegistered(Loaded)) << Case.Version;
  }
  // Before 59 there is no registry table: the saved bytes end with the instances' data.
  EXPECT_EQ(Save(59).Num() - Save(58).Num(), 4);
}

TEST_F(IAVComponentTest, ARegistryTableThatCannotFitMarksTheDataDamaged) {
  AddInstances(2);
  struct FCase {
    const char* What;
    INT Version;
    INT Size;
    INT TrailingBytes;
    bool bDamaged;
  };
  // At 148 the size counts indexes of 4 bytes: 2 need 8 bytes, so 4 are too few, and 3 are more
  // than the 2 instances even with all 12 bytes there. At 120 it counts bytes to skip: 6 fit, 1000
  // do not.
  const FCase Cases[] = {
      {"two indexes", 148, 2, 8, false},
      {"no indexes", 148, 0, 0, false},
      {"more indexes than instances", 148, 3, 12, true},
      {"indexes past the end", 148, 2, 4, true},
      {"a negative size", 148, -1, 0, true},
      {"bytes skipped", 120, 6, 6, false},
      {"a skip past the end", 120, 1000, 6, true},
  };
  for (const FCase& Case : Cases) {
    TArray<BYTE> Bytes = Save(Case.Version);
    // The saved table is one zero word: put the case's size there, and its bytes after it.
    std::memcpy(Bytes.GetData() + Bytes.Num() - 4, &Case.Size, 4);
    for (INT Byte = 0; Byte < Case.TrailingBytes; ++Byte) Bytes.AddItem(0);
    UGloamIAVComponent* Loaded = Load(Bytes, Case.Version);
    EXPECT_EQ(Loaded->mbDataDamaged, Case.bDamaged ? TRUE : FALSE) << Case.What;
    // Damaged data leaves the component empty and unregistered instead of half loaded.
    EXPECT_EQ(Loaded->Instances.Num(), Case.bDamaged ? 0 : 2) << Case.What;
    EXPECT_EQ(FInstanceRegistry::IsRegistered(Loaded), Case.bDamaged ? FALSE : TRUE) << Case.What;
    EXPECT_TRUE(Loaded->mRegistryIndexes.Num() == 0 || !Case.bDamaged) << Case.What;
  }
  TArray<BYTE> Bytes = Save(148);
  const INT Two = 2;
  std::memcpy(Bytes.GetData() + Bytes.Num() - 4, &Two, 4);
  for (INT Index : {-1, 5}) {
    // The index is appended byte by byte in the machine's own order, as the size was copied above.
    for (INT Part = 0; Part < 4; ++Part) Bytes.AddItem(((const BYTE*)&Index)[Part]);
  }
  UGloamIAVComponent* Loaded = Load(Bytes, 148);
  // A negative index is kept as it was stored, unlike a negative size, which marks the data
  // damaged.
  EXPECT_EQ(FInstanceRegistry::GetIndex(Loaded, 0), -1);
  EXPECT_EQ(FInstanceRegistry::GetIndex(Loaded, 1), 5);
}

TEST_F(IAVComponentTest, CookingForOneRendererKeepsItsInstancesAndTheTablesTheyUse) {
  AddInstances(3);
  UStaticMesh* Other = ConstructObject<UStaticMesh>(Level.GetPackage());
  Component->MeshEntries.AddItem(FGloamIAVMeshEntry());
  Component->MeshEntries(1).Mesh = Other;
  Component->PhysicsEntries.AddItem(FGloamIAVPhysicsEntry());
  Component->PhysicsEntries(1).Flags = IAVPHYS_Collision;
  // Instance 0 is for the current renderer only and instance 1 for the older only, with its own
  // mesh and physics entry; instance 2 keeps the default, which the first pass must leave in
  // place.
  Component->Instances(0).Availability = IAVAVAIL_CurrentOnly;
  Component->Instances(1).MeshIndex = 1;
  Component->Instances(1).PhysicsIndex = 1;
  Component->Instances(1).Availability = IAVAVAIL_OlderOnly;
  Component->Instances(1).CurrentLODData.AddItem(FStaticMeshComponentLODInfo());
  Component->Instances(1).OlderLODData.AddItem(FStaticMeshComponentLODInfo());
  // FALSE asks for the older renderer generation.
  Component->StripForRendererGeneration(FALSE);
  // The current-generation instance went; the older one kept its own data only.
  ASSERT_EQ(Component->Instances.Num(), 2);
  // Removing instance 0 moves the last record into its place, so the order becomes 520, 510.
  EXPECT_EQ(Component->Instances(0).Location.X, 520.f);
  EXPECT_EQ(Component->Instances(1).Location.X, 510.f);
  EXPECT_EQ(Component->Instances(1).CurrentLODData.Num(), 0);
  EXPECT_EQ(Component->Instances(1).OlderLODData.Num(), 1);
  // Both meshes and physics entries are still used; now drop the other mesh's instance too.
  Component->Instances(0).Availability = IAVAVAIL_CurrentOnly;
  Component->Instances(1).Availability = IAVAVAIL_Every;
  Component->StripForRendererGeneration(FALSE);
  ASSERT_EQ(Component->Instances.Num(), 1);
  ASSERT_EQ(Component->MeshEntries.Num(), 1);
  EXPECT_EQ(Component->MeshEntries(0).Mesh, Other);
  ASSERT_EQ(Component->PhysicsEntries.Num(), 1);
  EXPECT_EQ(Component->PhysicsEntries(0).Flags, IAVPHYS_Collision);
  // The entries nobody uses were removed and the rest moved down, so the remaining instance's mesh
  // and physics indexes must change from 1 to 0 with them.
  EXPECT_EQ(Component->Instances(0).MeshIndex, 0);
  EXPECT_EQ(Component->Instances(0).PhysicsIndex, 0);
}

TEST_F(IAVComponentTest, SpawningShowsEachAvailableInstanceAsAComponentAndTellsItsListeners) {
  // The platform is set before anything is spawned, because it decides which instances are
  // available and which LOD data they use.
  FScopedShaderPlatform Older(SP_PCD3D_SM3);
  AddInstances(3);
  Component->Instances(1).Availability = IAVAVAIL_CurrentOnly;
  Component->Instances(2).Rotation = FRotator(0, 16384, 0);
  Component->Instances(2).Scale3D = FVector(2, 2, 2);
  auto* Recorder = ConstructObject<UIAVSpawnRecorder>(Level.GetPackage());
  auto* Gone = ConstructObject<UIAVSpawnRecorder>(Level.GetPackage());
  // A listener pending kill stays in the list but must not be called.
  Gone->MarkPendingKill();
  Component->SpawnListeners.AddItem(FGloamIAVSpawnListenerList());
  Component->SpawnListeners(0).Listeners.AddItem(FGloamIAVSpawnListener{Recorder, 77});
  Component->SpawnListeners(0).Listeners.AddItem(FGloamIAVSpawnListener{Gone, 78});
  Component->Instances(2).ListenerIndex = 0;
  Component->PostLoad();

  TArray<UGloamIAVStaticMeshComponent*> Pool;
  // The pool is empty, so the components are newly made; the 3 is the generation they are spawned
  // in, compared again on release.
  Component->SpawnInstances(Pool, 3);
  // The array runs parallel to the instances, so an instance that is not shown leaves a null
  // instead of shifting the later ones.
  ASSERT_EQ(Component->mSpawnedComponents.Num(), 3);
  EXPECT_EQ(Component->mSpawnedComponents(1), nullptr) << "a current-generation instance on an older renderer";
  UGloamIAVStaticMeshComponent* Third = Component->mSpawnedComponents(2);
  ASSERT_NE(Third, nullptr);
  EXPECT_EQ(Third->StaticMesh, Mesh);
  EXPECT_EQ(Third->GetOwner(), Actor);
  EXPECT_EQ(Third->mIAVActor, Actor);
  // The component points at the instance's own LOD data and holds no copy, so the instances must
  // not be moved or removed while it is spawned.
  EXPECT_EQ(Third->mInstanceLODData, &Component->Instances(2).OlderLODData);
  EXPECT_NEAR(Third->LocalToWorld.GetOrigin().X, 520.f, 0.01f);
  EXPECT_NEAR(Third->LocalToWorld.GetScaleVector().X, 2.f, 0.01f);
  EXPECT_EQ(Third->CollideActors, 0u);
  // Only instance 2 names a listener list, so spawning two components still makes a single call.
  ASSERT_EQ(Recorder->mSpawns.size(), 1u);
  EXPECT_EQ(Recorder->mSpawns[0].first, Third);
  EXPECT_EQ(Recorder->mSpawns[0].second, 77u);
  EXPECT_TRUE(Gone->mSpawns.empty());
  EXPECT_EQ(Component->mSpawnGeneration, 3);
  EXPECT_FALSE(Third->IsPendingKillOrActorGone());

  // Released in the same generation they return for reuse; spawned in an older one they do not.
  TArray<UGloamIAVStaticMeshComponent*> Released;
  Component->ReleaseInstances(Released, 3);
  // Three slots but two components: the null of instance 1 is not handed back.
  EXPECT_EQ(Released.Num(), 2);
  EXPECT_FALSE(Component->HasSpawnedComponents());
  EXPECT_FALSE(Third->IsAttached());
  EXPECT_FALSE(Actor->Components.ContainsItem(Third));
  EXPECT_EQ(Third->StaticMesh, nullptr);
  // A copy, because spawning takes the components out of Released and the check below needs to
  // know which they were.
  const TArray<UGloamIAVStaticMeshComponent*> Pooled = Released;
  Component->SpawnInstances(Released, 3);
  EXPECT_EQ(Released.Num(), 0) << "spawning takes the pool's components first";
  EXPECT_TRUE(Pooled.ContainsItem(Component->mSpawnedComponents(2)));
  TArray<UGloamIAVStaticMeshComponent*> AfterMapChange;
  // They were spawned in generation 3 and are released in 4, so none may go back for reuse.
  Component->ReleaseInstances(AfterMapChange, 4);
  EXPECT_EQ(AfterMapChange.Num(), 0);
}

TEST_F(IAVComponentTest, ASpawnedComponentIsGoneWithItsActor) {
  AddInstances(1);
  Component->PostLoad();
  TArray<UGloamIAVStaticMeshComponent*> Pool;
  Component->SpawnInstances(Pool, 0);
  UGloamIAVStaticMeshComponent* Spawned = Component->mSpawnedComponents(0);
  ASSERT_NE(Spawned, nullptr);
  // Only the actor is marked here, not the component, so the answer has to come from looking at
  // the owner.
  Actor->bDeleteMe = 1;
  EXPECT_TRUE(Spawned->IsPendingKillOrActorGone());
  EXPECT_FALSE(Spawned->IsValidComponent());
  // Cleared again so that the fixture goes down with an ordinary actor.
  Actor->bDeleteMe = 0;
}

TEST_F(IAVComponentTest, InCookedGamesEachCollidingInstanceGetsABodyOnceThereIsAPhysicsScene) {
  FScopedSeekFree Cooked(TRUE);
  // Remembers whether this test started the physics manager, so that it shuts down only what it
  // started itself.
  const UBOOL bOwnPhysics = GPhysXManager == nullptr;
  if (bOwnPhysics) FPhysXManager::Init(0);
  // The box serves twice: its mesh gives the instances a shape, and its own rigid body later
  // brings the world's physics scene into being.
  AStaticMeshActor* Box = Level.SpawnStaticMeshBox(FBox(FVector(-20, -20, 180), FVector(20, 20, 220)));
  ASSERT_NE(Box, nullptr);
  Component->MeshEntries(0).Mesh = Box->StaticMeshComponent->StaticMesh;
  Component->PhysicsEntries.AddItem(FGloamIAVPhysicsEntry());
  Component->PhysicsEntries(1).Flags = IAVPHYS_Collision;
  AddInstances(3);
  Component->Instances(0).PhysicsIndex = 1;
  Component->Instances(2).PhysicsIndex = 1;
  Component->PostLoad();
  // There is a slot for each instance, colliding or not, so a slot and its instance share an
  // index; bRequested marks those that want a body.
  ASSERT_EQ(Component->mBodies.Num(), 3);
  EXPECT_TRUE(Component->mBodies(0).bRequested);
  EXPECT_FALSE(Component->mBodies(1).bRequested);
  // No scene yet: nothing is made.
  Component->InitComponentRBPhys(FALSE);
  EXPECT_TRUE(Component->mBodies(0).Body == nullptr);
  Box->Physics = PHYS_RigidBody;
  // Creating the box's body makes the scene that the check below looks for.
  Box->StaticMeshComponent->InitComponentRBPhys(FALSE);
  ASSERT_TRUE(GetWorldPhysXScene(Level.GetWorld()) != nullptr);
  // The earlier call left the requested slots empty but still requested, so calling again now
  // fills them.
  Component->InitComponentRBPhys(FALSE);
  EXPECT_TRUE(Component->mBodies(0).Body != nullptr);
  EXPECT_TRUE(Component->mBodies(1).Body == nullptr);
  EXPECT_TRUE(Component->mBodies(2).Body != nullptr);
  // An instance that stops colliding loses its body; termination releases the rest.
  Component->Instances(2).PhysicsIndex = 0;
  Component->RefreshBodySlots();
  EXPECT_TRUE(Component->mBodies(2).Body == nullptr);
  Component->TermComponentRBPhys(nullptr);
  EXPECT_TRUE(Component->mBodies(0).Body == nullptr);
  // The order matters: the bodies go first, then the scene that held them, and the manager last.
  Box->StaticMeshComponent->TermComponentRBPhys(nullptr);
  ReleaseWorldPhysXScene(Level.GetWorld());
  if (bOwnPhysics) FPhysXManager::Shutdown();
}

TEST(IAVStaticMeshProxyTest, TheFirstViewThatAsksShowsIt) {
  FTestLevelBuilder Level(TEXT("IAVProxyMap"));
  auto* Component = ConstructObject<UGloamIAVStaticMeshComponent>(Level.GetPackage());
  FGloamIAVStaticMeshSceneProxy Proxy(Component);
  FSceneView View;
  EXPECT_FALSE(Proxy.IsShownInstance());
  // Asking has a side effect: the first call marks the instance as shown and answers dynamic,
  // later ones answer static. The result is therefore kept in a constant, since asking once more
  // for each check would change the answer.
  const FPrimitiveViewRelevance First = Proxy.GetViewRelevance(&View);
  EXPECT_TRUE(First.bDynamicRelevance);
  EXPECT_FALSE(First.bStaticRelevance);
  EXPECT_TRUE(Proxy.IsShownInstance());
  const FPrimitiveViewRelevance Then = Proxy.GetViewRelevance(&View);
  EXPECT_TRUE(Then.bStaticRelevance);
  EXPECT_FALSE(Then.bDynamicRelevance);
}

}  // namespace
