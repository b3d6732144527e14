// The massive IAV manager: its sort by distance, its marking within the category budgets and by
// the script's view point, the frame budget of spawns and releases, forced instantiation and the
// generations that map changes start.
#include "GloamGameInfo.h"
#include "GloamIAVComponent.h"
#include "GloamMassiveIAVManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUICheatMenuCallbacks.h"
#include "TestLevelBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Tests the massive IAV manager by calling its steps by hand on a small built level. The usual
// order is Rebuild, which sorts the actors' components into category lists, then MarkCategory,
// which sets or clears their marks, then ProcessBudget, which spawns the marked and releases the
// unmarked. The steps share the components' mManagerState bits, their render times and the
// manager's pool, so a test that skips a step must set its result itself. The later tests go
// through ForceInstantiation, Tick and the cheat menu callback instead.
class MassiveIAVManagerTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 20000.f, 20000.f);
    Level.Build();
    Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
    Manager = ConstructObject<UGloamMassiveIAVManager>(Level.GetPackage());
    Info = Level.GetWorldInfo();
  }
  // An enabled actor with one component of _Count instances at _At.
  UGloamIAVComponent* AddComponent(const FVector& _At, INT _Count, BYTE _Category = 0) {
    auto* Actor = Level.Spawn<AGloamIAVActor>(_At);
    UGloamIAVComponent* Component = Actor->IAVComponent;
    Component->Category = _Category;
    Component->MeshEntries.AddItem(FGloamIAVMeshEntry());
    Component->MeshEntries(0).Mesh = Mesh;
    Component->PhysicsEntries.AddItem(FGloamIAVPhysicsEntry());
    Component->DisplaySettings.AddItem(FGloamIAVDisplaySettings());
    for (INT Index = 0; Index < _Count; ++Index) {
      FGloamIAVInstance Instance;
      // Ten instances to a row, one unit apart: Index 23 lands 3 along X and 2 along Y. Even 100
      // instances reach only 9 units from _At, so _At decides the order by distance.
      Instance.Location = _At + FVector((FLOAT)(Index % 10), (FLOAT)(Index / 10), 0.f);
      Component->Instances.AddItem(Instance);
    }
    // Called by hand because a component filled in code is not loaded from a package. It must come
    // after the entries and instances are added, so that it finds them all.
    Component->PostLoad();
    Manager->AddIAVActor(Actor);
    return Component;
  }
  void RebuildAt(const FVector& _View) {
    Manager->mViewLocation = _View;
    // Raised before Rebuild so that each call here is a rebuild of its own. The marking tests need
    // this to tell a mark given since the last rebuild from an older one.
    ++Manager->mRebuildCount;
    Manager->Rebuild(Info);
  }
  void MarkAllDrawn(FLOAT _Now) {
    // Sets the render time directly instead of drawing a frame. With _Now at 10 and the tests'
    // limit at 9.5 the components count as just drawn.
    for (AGloamIAVActor* Actor : Manager->mIAVActors) Actor->IAVComponent->LastRenderTime = _Now;
  }
  // Tests the one bit, as mManagerState also holds others, such as the beyond-distance bit and the
  // one for the second render time.
  static UBOOL IsMarked(const UGloamIAVComponent* _Component) {
    return (_Component->mManagerState & IAVSTATE_Marked) != 0;
  }

  FTestLevelBuilder Level{TEXT("MassiveIAVMap")};
  UStaticMesh* Mesh = nullptr;
  UGloamMassiveIAVManager* Manager = nullptr;
  AWorldInfo* Info = nullptr;
};

TEST_F(MassiveIAVManagerTest, TheRebuildSortsByBoxDistanceAndKeepsOnlyWhatIsWithinOrSpawned) {
  // Both tables get the same distance, so the result does not depend on which of them the manager
  // reads.
  Info->MassiveIAVCategories[0].Distance = 1000.f;
  Info->MassiveIAVCategoriesHighEnd[0].Distance = 1000.f;
  UGloamIAVComponent* Far = AddComponent(FVector(3000, 0, 0), 10);
  UGloamIAVComponent* Near = AddComponent(FVector(500, 0, 0), 10);
  // Added after Near and yet expected before it, so the order in the list can come only from the
  // sort.
  UGloamIAVComponent* Inside = AddComponent(FVector(0, 0, 0), 10);
  // Category 1 has no distance: any distance is within it. A stored 7 is category 2.
  UGloamIAVComponent* Unlimited = AddComponent(FVector(15000, 0, 0), 10, 1);
  UGloamIAVComponent* Clamped = AddComponent(FVector(100, 0, 0), 10, 7);
  RebuildAt(FVector(1, 1, 0));
  EXPECT_EQ(Manager->mCategoryComponents[0], TArray<UGloamIAVComponent*>({Inside, Near}));
  EXPECT_EQ(Manager->mCategoryComponents[1], TArray<UGloamIAVComponent*>({Unlimited}));
  EXPECT_EQ(Manager->mCategoryComponents[2], TArray<UGloamIAVComponent*>({Clamped}));
  // Far is beyond its distance but shows nothing, so there is nothing to release and it is in
  // neither list.
  EXPECT_EQ(Manager->mFarComponents.Num(), 0);
  EXPECT_TRUE(Far->mManagerState & IAVSTATE_BeyondDistance);
  EXPECT_FALSE(Near->mManagerState & IAVSTATE_BeyondDistance);

  // A far component that still shows components is kept for release, and loses its mark.
  TArray<UGloamIAVStaticMeshComponent*> Pool;
  // Spawned directly, without marking or budget, to put Far in the state the next rebuild must
  // handle: too far away but still showing components.
  Far->SpawnInstances(Pool, 0);
  Far->mManagerState |= IAVSTATE_Marked;
  RebuildAt(FVector(1, 1, 0));
  EXPECT_EQ(Manager->mFarComponents, TArray<UGloamIAVComponent*>({Far}));
  EXPECT_FALSE(IsMarked(Far));
  // The point is 3 units short of the box along X and within its span along Y and Z, so the
  // squared distance is 3 * 3 = 9.
  EXPECT_EQ(MassiveIAVBoxDistanceSquared(FVector(0, 0, 0), FVector(3, -1, -1), FVector(4, 1, 1)), 9.f);
}

TEST_F(MassiveIAVManagerTest, TheVisibleBudgetKeepsOutAComponentLargerThanItIs) {
  struct FCase {
    INT Count;
    bool bMarked;
  };
  for (const FCase& Case : {FCase{40, false}, FCase{30, true}}) {
    // The component of the case before must not stay in the list, where its instances would count
    // against this case's budget.
    Manager->mIAVActors.Empty();
    FMassiveIAVCategorySettings Settings;
    // The limit is inclusive: 30 instances fill the budget of 30 and are marked, while 40 can't
    // fit even with the whole budget free.
    Settings.VisibleBudget = 30;
    UGloamIAVComponent* Component = AddComponent(FVector(100 * Case.Count, 0, 0), Case.Count);
    RebuildAt(FVector(0, 0, 0));
    MarkAllDrawn(10.f);
    // Three passes, as a component that is too large must stay out on later frames too. The
    // release limit is close to the lowest float, so no render time here falls below it.
    for (INT Frame = 0; Frame < 3; ++Frame) Manager->MarkCategory(0, Settings, -3.4e38f, 9.5f, FALSE);
    EXPECT_EQ(IsMarked(Component), Case.bMarked ? TRUE : FALSE) << Case.Count;
  }
}

TEST_F(MassiveIAVManagerTest, TheOverallBudgetChargesNearestFirstAndRenderTimeMarksOncePerRebuild) {
  UGloamIAVComponent* First = AddComponent(FVector(100, 0, 0), 20);
  UGloamIAVComponent* Second = AddComponent(FVector(200, 0, 0), 20);
  UGloamIAVComponent* Third = AddComponent(FVector(300, 0, 0), 5);
  FMassiveIAVCategorySettings Settings;
  // First takes 20 of the 30 and leaves 10. Second needs 20 and is passed over without being
  // charged, so Third's 5 still fit.
  Settings.InstanceBudget = 30;
  RebuildAt(FVector(0, 0, 0));
  MarkAllDrawn(10.f);
  Manager->MarkCategory(0, Settings, -3.4e38f, 9.5f, FALSE);
  EXPECT_TRUE(IsMarked(First));
  EXPECT_FALSE(IsMarked(Second)) << "20 more do not fit in the 10 left";
  EXPECT_TRUE(IsMarked(Third));
  // Not drawn since: a mark of an earlier rebuild stays only while it shows components.
  TArray<UGloamIAVStaticMeshComponent*> Pool;
  // Only First gets components. That is the one difference between it and Third in the next
  // marking, where both were last drawn at 10.
  First->SpawnInstances(Pool, 0);
  RebuildAt(FVector(0, 0, 0));
  // The render time of 10 lies between the two limits: before 19.5, so not drawn lately, but after
  // 5, so not yet due for release. First stays because it shows components and Third goes because
  // it does not.
  Manager->MarkCategory(0, Settings, 5.f, 19.5f, FALSE);
  EXPECT_TRUE(IsMarked(First));
  EXPECT_FALSE(IsMarked(Third));
  // Drawn longer ago than the release limit: it goes.
  Manager->MarkCategory(0, Settings, 11.f, 19.5f, FALSE);
  EXPECT_FALSE(IsMarked(First));
  // A component judged by its second time is never marked by drawing.
  Second->mManagerState |= IAVSTATE_UseSecondRenderTime;
  // This second time is past the limit of 19.5, as is the render time set below, and still Second
  // must not be marked by the pass.
  Second->mSecondLastRenderTime = 20.f;
  RebuildAt(FVector(0, 0, 0));
  MarkAllDrawn(20.f);
  // Default settings replace the budget of 30, so that budget can't be what keeps Second out this
  // time.
  Manager->MarkCategory(0, FMassiveIAVCategorySettings(), -3.4e38f, 19.5f, FALSE);
  EXPECT_FALSE(IsMarked(Second));
  EXPECT_TRUE(IsMarked(First));
}

// Each distance is tried with the script's view point and then with the engine's. No render time
// is set in either round, so a mark in the first can come only from the distance.
TEST_F(MassiveIAVManagerTest, WithTheScriptViewPointNearComponentsCountAsDrawn) {
  struct FCase {
    FLOAT Distance;
    bool bMarked;
  };
  // 500 itself still counts as near, and 600 does not. One instance per component keeps it at just
  // the distance of its case.
  for (const FCase& Case : {FCase{400.f, true}, FCase{500.f, true}, FCase{600.f, false}}) {
    Manager->mIAVActors.Empty();
    UGloamIAVComponent* Component = AddComponent(FVector(Case.Distance, 0, 0), 1);
    RebuildAt(FVector(0, 0, 0));
    Manager->MarkCategory(0, FMassiveIAVCategorySettings(), -3.4e38f, 9.5f, TRUE);
    EXPECT_EQ(IsMarked(Component), Case.bMarked ? TRUE : FALSE) << Case.Distance;
    // Takes the first component out of the list, so that the second pass judges Plain alone.
    Manager->mIAVActors.Empty();
    Component->mManagerState = 0;
    UGloamIAVComponent* Plain = AddComponent(FVector(Case.Distance, 0, 0), 1);
    RebuildAt(FVector(0, 0, 0));
    Manager->MarkCategory(0, FMassiveIAVCategorySettings(), -3.4e38f, 9.5f, FALSE);
    EXPECT_FALSE(IsMarked(Plain)) << "not drawn, the engine's view point";
  }
}

TEST_F(MassiveIAVManagerTest, TheFrameBudgetBoundsTheSpawnsAndZeroMeansAMillion) {
  struct FCase {
    INT Budget;
    INT Spawned;
  };
  // A component costs 100 instances, and the budget is tested before a spawn, not after. With 150
  // the first leaves 50, which still lets the second start; with 100 nothing is left after the
  // first. Zero and negative budgets give a million, enough for all 50 components.
  for (const FCase& Case : {FCase{0, 50}, FCase{-3, 50}, FCase{150, 2}, FCase{100, 1}}) {
    for (AGloamIAVActor* Actor : Manager->mIAVActors) {
      // The released components go into a local list instead of the manager's, so a case starts
      // without leftovers from the one before.
      TArray<UGloamIAVStaticMeshComponent*> Drop;
      Actor->IAVComponent->ReleaseInstances(Drop, 0);
    }
    Manager->mIAVActors.Empty();
    // The distances run from 100 to 149 in the order of adding, so the first component is the
    // nearest and must be served first.
    for (INT Index = 0; Index < 50; ++Index) AddComponent(FVector(100.f + Index, 0, 0), 100);
    RebuildAt(FVector(0, 0, 0));
    MarkAllDrawn(10.f);
    Manager->MarkCategory(0, FMassiveIAVCategorySettings(), -3.4e38f, 9.5f, FALSE);
    Manager->ProcessBudget(Case.Budget);
    INT Spawned = 0;
    for (UGloamIAVComponent* Component : Manager->mCategoryComponents[0]) Spawned += Component->HasSpawnedComponents() ? 1 : 0;
    EXPECT_EQ(Spawned, Case.Spawned) << Case.Budget;
    EXPECT_TRUE(Manager->mCategoryComponents[0](0)->HasSpawnedComponents()) << "nearest first";
  }
}

TEST_F(MassiveIAVManagerTest, ReleasedComponentsAreReusedUnlessAMapChangeCame) {
  UGloamIAVComponent* Near = AddComponent(FVector(100, 0, 0), 10);
  UGloamIAVComponent* Other = AddComponent(FVector(200, 0, 0), 10);
  RebuildAt(FVector(0, 0, 0));
  MarkAllDrawn(10.f);
  Manager->MarkCategory(0, FMassiveIAVCategorySettings(), -3.4e38f, 9.5f, FALSE);
  Manager->ProcessBudget(0);
  ASSERT_TRUE(Near->HasSpawnedComponents());
  // Kept so that this one component can be followed by its address through release, pooling and
  // the map change.
  UGloamIAVStaticMeshComponent* Shown = Near->mSpawnedComponents(0);
  // Unmarked: released, then pooled at the next processing, which has nothing to spawn.
  Near->mManagerState &= ~IAVSTATE_Marked;
  Manager->ProcessBudget(0);
  EXPECT_FALSE(Near->HasSpawnedComponents());
  // Ten instances of one mesh entry made ten components, so 10 is all that Near had. They wait in
  // this list until the next processing moves them to the pool.
  EXPECT_EQ(Manager->mReleasedComponents.Num(), 10);
  Manager->ProcessBudget(0);
  EXPECT_EQ(Manager->mComponentPool.Num(), 10);
  EXPECT_TRUE(Manager->mComponentPool.ContainsItem(Shown));

  // A map change empties the pool and raises the generation, from 0 to 1 here. Components spawned
  // before it keep the old generation, by which a later release tells them apart.
  Manager->PreCommitMapChange(TEXT("A"), TEXT("B"));
  EXPECT_EQ(Manager->mComponentPool.Num(), 0);
  EXPECT_EQ(Manager->mGeneration, 1);
  // Spawned in the old generation: not back into the pool.
  Other->mManagerState &= ~IAVSTATE_Marked;
  // Two calls, because that is what took Near's components into the pool above. If Other's were
  // going to be pooled, they would be there after the second.
  Manager->ProcessBudget(0);
  Manager->ProcessBudget(0);
  EXPECT_EQ(Manager->mComponentPool.Num(), 0);
  // The next spawn makes new components.
  Near->mManagerState |= IAVSTATE_Marked;
  Manager->ProcessBudget(0);
  ASSERT_TRUE(Near->HasSpawnedComponents());
  EXPECT_NE(Near->mSpawnedComponents(0), Shown);
  // Starting a squeeze-through raises the generation as a map change does, so it too keeps older
  // components out of the pool.
  Manager->BeginSqueezeThrough();
  EXPECT_EQ(Manager->mGeneration, 2);
}

TEST_F(MassiveIAVManagerTest, ForcedInstantiationSpawnsEverythingAndTicksLeaveIt) {
  APawn* Hero = Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                AGloamPlayerController::StaticClass());
  ASSERT_NE(Cast<AGloamPawn_Hero>(Hero), nullptr);
  // 500 units is far less than the 5000 and 6000 of the two components, so only forcing can spawn
  // them.
  Info->MassiveIAVCategories[0].Distance = 500.f;
  Info->MassiveIAVCategoriesHighEnd[0].Distance = 500.f;
  UGloamIAVComponent* Far = AddComponent(FVector(5000, 0, 0), 10);
  UGloamIAVComponent* Disabled = AddComponent(FVector(6000, 0, 0), 10);
  // Cleared after the actor was added, so it is in the manager's list and forcing has to skip it
  // by its flag.
  Cast<AGloamIAVActor>(Disabled->GetOwner())->mFlags &= ~IAVACTOR_Enabled;
  Manager->ForceInstantiation(TRUE);
  EXPECT_TRUE(Far->HasSpawnedComponents());
  EXPECT_FALSE(Disabled->HasSpawnedComponents());
  // An unchanged count after the tick shows that no rebuild ran. A normal rebuild would find Far
  // beyond its distance and have it released.
  const INT Rebuilds = Manager->mRebuildCount;
  Manager->Tick(1.f / 30.f);
  EXPECT_EQ(Manager->mRebuildCount, Rebuilds);
  EXPECT_TRUE(Far->HasSpawnedComponents());
  Manager->ForceInstantiation(FALSE);
  // Switching the forcing off does not release anything itself. It asks for a rebuild, and the
  // next tick does the rest.
  EXPECT_TRUE(Manager->mFlags & MIAVFLAG_RebuildRequested);
  // Beyond its distance it is released by the next tick.
  Manager->Tick(1.f / 30.f);
  EXPECT_FALSE(Far->HasSpawnedComponents());
  // Without actors the pool empties.
  Manager->ProcessBudget(0);
  EXPECT_GT(Manager->mComponentPool.Num(), 0);
  Manager->mIAVActors.Empty();
  Manager->Tick(1.f / 30.f);
  EXPECT_EQ(Manager->mComponentPool.Num(), 0);
}

TEST_F(MassiveIAVManagerTest, TheCheatMenuCallbackSwitchesTheRunningGamesManager) {
  // The pointer is a global that the callback reads, so the old value is kept here and put back at
  // the end.
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  UGloamUICheatMenuCallbacks* Callbacks = GetDefault<UGloamUICheatMenuCallbacks>();
  GCurrentGameInfo = nullptr;
  // There is no running game here, and the call must simply return. The second call below meets a
  // game that has no manager.
  Callbacks->ForceMIAVInstanciation(1);
  auto* Game = Level.Spawn<AGloamGameInfo>(FVector());
  ASSERT_NE(Game, nullptr);
  GCurrentGameInfo = Game;
  Game->MassiveIAVManager = nullptr;
  Callbacks->ForceMIAVInstanciation(1);
  Game->MassiveIAVManager = Manager;
  // No rebuild is run for this component, so its spawned instances show that forcing works from
  // the manager's list of actors.
  UGloamIAVComponent* Component = AddComponent(FVector(100, 0, 0), 3);
  Callbacks->ForceMIAVInstanciation(1);
  EXPECT_TRUE(Manager->IsForcingInstantiation());
  EXPECT_TRUE(Component->HasSpawnedComponents());
  Callbacks->ForceMIAVInstanciation(0);
  EXPECT_FALSE(Manager->IsForcingInstantiation());
  GCurrentGameInfo = Saved;
}

}  // namespace
