/*
 * Checks how a skeletal mesh component makes, updates, suspends and drops the cloth instances for
 * its mesh. Setting a mesh on an attached component gives one slot per cloth entry, and detaching
 * clears them. Updates go through a shared scheduler, which the world's tick opens for batching
 * and closes again. Results are therefore read only after FlushClothUpdates and then
 * FlushRenderingCommands, in that order. The later tests set the draw time and world time by hand
 * to see when cloth stops being updated.
 */
#include "RenderingThread.h"
#include "ShroudCloth.h"
#include "TestLevelBuilder.h"
#include "UnShroudAsset.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// A mesh whose entries wear a two-level cloth asset, then an entry without one.
USkeletalMesh* MakeClothMesh(UObject* Outer, INT ClothEntries) {
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(Outer);
  Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  // All clothed entries share this one asset, so the number of instances follows the entries and
  // not the assets.
  UShroudAsset* Asset = ConstructObject<UShroudAsset>(Mesh);
  Asset->Cloth.Levels.resize(2);
  for (INT i = 0; i < ClothEntries; ++i) {
    FShroudClothEntry Entry;
    Entry.Asset = Asset;
    Mesh->ShroudEntries.AddItem(Entry);
  }
  // The entry without an asset makes the total ClothEntries + 1: asking for 2 gives 3 entries.
  Mesh->ShroudEntries.AddItem(FShroudClothEntry());
  return Mesh;
}

TEST(SkeletalMeshCloth, AttachedComponentsInATickingWorldUpdateTheirClothInBatchesOnceAFrame) {
  FTestLevelBuilder Level;
  USkeletalMesh* Mesh = MakeClothMesh(Level.GetPackage(), 1);
  std::vector<USkeletalMeshComponent*> Components;
  // More instances than one batch holds, so a full batch and a partial one go out.
  for (INT i = 0; i < Shroud::MaxBatchEntries + 1; ++i) {
    ASkeletalMeshActor* Actor = Level.Spawn<ASkeletalMeshActor>(FVector(100.f * i, 0, 0));
    ASSERT_NE(Actor, nullptr);
    Actor->SkeletalMeshComponent->SetSkeletalMesh(Mesh);
    Components.push_back(Actor->SkeletalMeshComponent);
  }
  // Slots line up with the mesh's entries. An entry without cloth keeps a null slot, so code that
  // walks the instances has to check each one for null.
  for (USkeletalMeshComponent* Component : Components) {
    ASSERT_EQ(Component->ClothInstances.Num(), 2) << "one per entry, by entry";
    ASSERT_NE(Component->ClothInstances[0], nullptr);
    EXPECT_EQ(Component->ClothInstances[1], nullptr) << "an entry without an asset has no cloth";
  }
  // Batching is open only inside the tick, so it has to be sampled from a hook that runs there;
  // after Tick returns it would read false.
  UBOOL bBatchingDuringTheTick = FALSE;
  {
    // The registration ends with this block. The hook writes to a local by reference, so it must
    // not outlive the test.
    const FHookRegistration Listening = UWorld::OnComponentsUpdated.Add(
        [&](UWorld*, FLOAT) { bBatchingDuringTheTick = GetClothUpdateScheduler().IsBatching(); });
    Level.BeginPlay();
    Level.Tick(1.f / 30.f, 2);
  }
  // The cloth work is finished first and the rendering commands after it, so the counters read
  // below are final on both sides.
  FlushClothUpdates();
  FlushRenderingCommands();
  EXPECT_TRUE(bBatchingDuringTheTick);
  EXPECT_FALSE(GetClothUpdateScheduler().IsBatching()) << "the window closes with the tick";
  for (USkeletalMeshComponent* Component : Components) {
    const Shroud::FClothInstance* Instance = Component->ClothInstances[0];
    // Two ticks give two simulations, both at level 0, and two render updates. A batch sent twice
    // or a partial batch forgotten would change these numbers for some component.
    EXPECT_EQ(Instance->SimulatedLevels, (std::vector<int>{0, 0}));
    EXPECT_EQ(Instance->RenderObject.Updates, 2);
    EXPECT_EQ(Instance->RenderObject.AppliedLevel, 0);
    EXPECT_EQ(Instance->PendingUpdates.load(), 0);
  }
}

TEST(SkeletalMeshCloth, TheClothFollowsAttachmentAndTheMesh) {
  FTestLevelBuilder Level;
  ASkeletalMeshActor* Actor = Level.Spawn<ASkeletalMeshActor>(FVector());
  ASSERT_NE(Actor, nullptr);
  USkeletalMeshComponent* Component = Actor->SkeletalMeshComponent;
  USkeletalMesh* Plain = ConstructObject<USkeletalMesh>(Level.GetPackage());
  Plain->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  // A mesh without entries and without a cloth asset gives an empty array, not an array of null
  // slots.
  Component->SetSkeletalMesh(Plain);
  EXPECT_EQ(Component->ClothInstances.Num(), 0) << "a mesh without cloth";

  USkeletalMesh* Clothed = MakeClothMesh(Level.GetPackage(), 2);
  // Changing the mesh while attached rebuilds the slots: two with cloth and one null.
  Component->SetSkeletalMesh(Clothed);
  EXPECT_EQ(Component->ClothInstances.Num(), 3);

  // A mesh whose entries are not built yet wears its cloth asset.
  USkeletalMesh* Unbuilt = ConstructObject<USkeletalMesh>(Level.GetPackage());
  Unbuilt->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  // Only the asset is set and ShroudEntries stays empty, so the single instance must come from
  // this field.
  Unbuilt->mShroudAsset = Clothed->ShroudEntries[0].Asset;
  Component->SetSkeletalMesh(Unbuilt);
  ASSERT_EQ(Component->ClothInstances.Num(), 1);
  // The instance points at the asset's own cloth data and does not copy it, so the asset has to
  // outlive the instance.
  EXPECT_EQ(Component->ClothInstances[0]->Asset, &Unbuilt->mShroudAsset->Cloth);

  // Updates in flight end before the instances go.
  OpenClothBatching();
  // The batching window is still open when the detach follows, so the update has to be finished
  // there. Otherwise the scheduler could be left with an instance that is gone.
  Component->UpdateCloth();
  Component->ConditionalDetach();
  EXPECT_EQ(Component->ClothInstances.Num(), 0);
  CloseClothBatching();
  // With no instances left, an update must simply do nothing.
  Component->UpdateCloth();
  // The component kept its mesh while detached, so attaching is enough to make the instance again.
  Component->ConditionalAttach(Level.GetWorld(), Actor, FMatrix::Identity);
  EXPECT_EQ(Component->ClothInstances.Num(), 1);
}

// Whether cloth last drawn at a world time is suspended at another.
struct FSuspendCase {
  const char* Name;
  UBOOL bKeepSimulating;
  FLOAT DrawnAt;  // world time it was last drawn
  FLOAT Now;
  UBOOL bWantSuspended;

  // Writes the times straight into the component and the world info, so no real time has to pass.
  // The suspended flag changes only at the next UpdateCloth or Tick.
  void Place(FTestLevelBuilder& _Level, USkeletalMeshComponent& _Component) const {
    _Component.bClothKeepSimulating = bKeepSimulating;
    _Component.LastRenderTime = DrawnAt;
    _Level.GetWorldInfo()->TimeSeconds = Now;
  }
};

TEST(SkeletalMeshCloth, ClothUnseenForFiveSecondsIsSuspendedUntilDrawnOrKeptSimulating) {
  // The limit is strict: 6 - 1 = 5 seconds still simulates, 6 - 0 = 6 does not. The cases run in
  // order on one component, so the third also shows a suspension being lifted.
  const FSuspendCase Cases[] = {
      {"drawn 5 s ago", FALSE, 1.f, 6.f, FALSE},
      {"unseen for over 5 s", FALSE, 0.f, 6.f, TRUE},
      {"kept simulating", TRUE, 0.f, 6.f, FALSE},
      {"drawn again", FALSE, 5.5f, 6.f, FALSE},
  };
  FTestLevelBuilder Level;
  ASkeletalMeshActor* Actor = Level.Spawn<ASkeletalMeshActor>(FVector());
  ASSERT_NE(Actor, nullptr);
  USkeletalMeshComponent* Component = Actor->SkeletalMeshComponent;
  Component->SetSkeletalMesh(MakeClothMesh(Level.GetPackage(), 1));
  const Shroud::FClothInstance* Instance = Component->ClothInstances[0];
  for (const FSuspendCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Place(Level, *Component);
    // The update count keeps growing over the cases, so each case looks at the difference: 0 when
    // suspended, 1 when not.
    const int Before = Instance->RenderObject.Updates;
    Component->UpdateCloth();
    FlushClothUpdates();
    FlushRenderingCommands();
    EXPECT_EQ(Component->bClothSuspended, Case.bWantSuspended);
    EXPECT_EQ(Instance->RenderObject.Updates - Before, Case.bWantSuspended ? 0 : 1);
  }
}

// Without a mesh the component has nothing to animate, but its tick still spends the frame's
// forces and says whether its cloth would be suspended, as it does with one.
TEST(SkeletalMeshCloth, AComponentWithoutAMeshStillSpendsItsForcesAndTellsWhetherClothIsSuspended) {
  // The flag has to change in both directions: suspended, released, suspended again at 12 - 1 = 11
  // seconds, then released by the keep-simulating flag.
  const FSuspendCase Cases[] = {
      {"unseen for over 5 s", FALSE, 0.f, 6.f, TRUE},
      {"drawn 5 s ago", FALSE, 1.f, 6.f, FALSE},
      {"unseen again", FALSE, 1.f, 12.f, TRUE},
      {"kept simulating", TRUE, 1.f, 12.f, FALSE},
  };
  FTestLevelBuilder Level;
  ASkeletalMeshActor* Actor = Level.Spawn<ASkeletalMeshActor>(FVector());
  ASSERT_NE(Actor, nullptr);
  USkeletalMeshComponent* Component = Actor->SkeletalMeshComponent;
  // Both conditions are needed for the case under test: no mesh, yet attached.
  ASSERT_EQ(Component->SkeletalMesh, nullptr);
  ASSERT_TRUE(Component->IsAttached());
  for (const FSuspendCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Place(Level, *Component);
    // A force left from before the mesh went.
    Component->PendingBoneForces.AddItem(
        USkeletalMeshComponent::FBoneForce{FName(TEXT("Root")), FVector(1.f, 0.f, 0.f), FVector()});
    Component->Tick(0.1f);
    EXPECT_EQ(Component->bClothSuspended, Case.bWantSuspended);
    // A force that stayed in the list would pile up each frame and strike whatever mesh is set
    // later.
    EXPECT_EQ(Component->PendingBoneForces.Num(), 0);
  }
}

}  // namespace
