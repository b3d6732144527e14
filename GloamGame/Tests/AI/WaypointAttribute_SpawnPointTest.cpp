// Spawn points naming an NPC type: their definitions come from the type's package, at once when it
// is in, else when the package registry reports it loaded; a spawner does not spawn from a point
// that still waits.
#include "WaypointAttribute_SpawnPoint.h"

#include "GloamNPCDefinitionPackages.h"
#include "GloamNPCSkinningDefinition.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnContentRegistry.h"
#include "UnObjPackage.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

// A definition package table of the tests' own, so the game's configured one is left alone.
class UTestSpawnPointPackages : public UGloamNPCDefinitionPackagesBase {
  DECLARE_CLASS(UTestSpawnPointPackages, UGloamNPCDefinitionPackagesBase, CLASS_Config, SpawnPointTest)
};
IMPLEMENT_CLASS(UTestSpawnPointPackages) {}

namespace {

// Each test starts with a rooted point of type NPCDT_Guard and a one-entry table that leads to a
// package defined but not yet loaded. Refresh therefore waits for a load report, unless the test
// calls Load(PackageName) first, in which case it resolves within the call.
class WaypointAttributeSpawnPointTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("SpawnPointTest"), [](FNativePackageContents& P) { P.Class<UTestSpawnPointPackages>(); });
    // A package name of each test's own: one loaded by an earlier test is not in already.
    static INT Counter = 0;
    PackageName = FString::Printf(TEXT("SpawnPointTest_NPC%d"), Counter);
    // Only this line advances Counter, so both names share a number: the first test gets
    // SpawnPointTest_NPC0 and SpawnPointTest_Other0, the next one NPC1 and Other1.
    OtherPackageName = FString::Printf(TEXT("SpawnPointTest_Other%d"), Counter++);
    for (const FString& Name : {PackageName, OtherPackageName}) {
      // Both packages hold objects with the same names, Skin and Anims. A lookup in the wrong
      // package would still succeed, so the tests compare object pointers to tell which package a
      // definition came from.
      FContentPackage& Package = FContentRegistry::Get().DefinePackage(*Name);
      Package.AddObject(UGloamNPCSkinningDefinition::StaticClass(), TEXT("Skin"));
      Package.AddObject(UGloamNPCAnimationDefinition::StaticClass(), TEXT("Anims"));
    }
    FGloamNPCDefinitionPackage Entry;
    Entry.mType = FName(TEXT("NPCDT_Guard"));
    Entry.mPackageName = PackageName;
    Entry.mDefinitionName = TEXT("Skin");
    Entry.mSecondAssetName = TEXT("Anims");
    // The table is a class default object and outlasts the test. Emptying it first leaves the
    // guard's entry alone at index 0, where one test rewrites it in place.
    Table()->mNPCDefinitionPackages.Empty();
    Table()->mNPCDefinitionPackages.AddItem(Entry);

    Point = ConstructObject<UWaypointAttribute_SpawnPointNPC>();
    // The fixture's Point is a plain C++ pointer the garbage collector does not follow; without
    // the root reference a collection in the middle of a test could destroy the object.
    Point->AddToRoot();
    Point->mDefinitionPackagesClass = UTestSpawnPointPackages::StaticClass();
    Point->mDefinitionType = NPCDT_Guard;
  }
  void TearDown() override {
    // Pending loads and the registration go first, so no report can reach the point once it is
    // unrooted. The collection follows, and the package definitions are removed last.
    FAsyncPackageLoader::Get().CancelAsyncLoading();
    FAsyncPackageRegistry::Get().Unregister(Point);
    Point->RemoveFromRoot();
    Table()->mNPCDefinitionPackages.Empty();
    UObject::CollectGarbage();
    FContentRegistry::Get().RemovePackageDefinition(*PackageName);
    FContentRegistry::Get().RemovePackageDefinition(*OtherPackageName);
  }

  static UGloamNPCDefinitionPackagesBase* Table() { return UTestSpawnPointPackages::StaticClass()->GetDefaultObject<UGloamNPCDefinitionPackagesBase>(); }
  static UPackage* Load(const FString& _Name) { return UObject::LoadPackage(nullptr, *_Name, LOAD_None); }
  template <class T> static T* Find(UPackage* _Package, const TCHAR* _Name) { return FindObject<T>(_Package, _Name); }
  // The flag says that resolution has run, not that it found anything: a failed load sets it too,
  // with both definitions left null.
  UBOOL IsResolved() const { return (Point->mResolveFlags & UWaypointAttribute_SpawnPoint::SPAWNRESOLVE_Resolved) != 0; }
  // One while the point waits for its package; zero once a report arrives or a refresh drops the
  // wait.
  INT Holds() const { return FAsyncPackageRegistry::Get().GetReferenceCount(PackageName); }

  FString PackageName;
  FString OtherPackageName;
  UWaypointAttribute_SpawnPointNPC* Point = nullptr;
};

TEST_F(WaypointAttributeSpawnPointTest, ATypeNamingNoNPCOrMissingFromTheTableClearsBothAndRegistersNothing) {
  // The other package only supplies definitions to put on the point before each case. Finding null
  // after Refresh then proves they were cleared, not merely never set.
  UPackage* Other = Load(OtherPackageName);
  ASSERT_TRUE(Other);
  const struct {
    BYTE Type;
    UClass* TableClass;
    const char* What;
  } Cases[] = {
      {0, UTestSpawnPointPackages::StaticClass(), "type 0"},
      {70, UTestSpawnPointPackages::StaticClass(), "type 70"},
      {NPCDT_MAX, UTestSpawnPointPackages::StaticClass(), "a type the table lacks"},
      {NPCDT_Guard, nullptr, "no table"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Point->mDefinitionType = Case.Type;
    Point->mDefinitionPackagesClass = Case.TableClass;
    Point->mSkinningDefinition = Find<UGloamNPCSkinningDefinition>(Other, TEXT("Skin"));
    Point->mAnimationDefinition = Find<UGloamNPCAnimationDefinition>(Other, TEXT("Anims"));
    Point->Refresh();
    EXPECT_FALSE(Point->mSkinningDefinition);
    EXPECT_FALSE(Point->mAnimationDefinition);
    EXPECT_FALSE(FAsyncPackageRegistry::Get().IsRegistered(Point));
    EXPECT_EQ(FAsyncPackageLoader::Get().GetNumAsyncPackages(), 0) << "no load was asked for";
    EXPECT_FALSE(Point->mLoadFlags & UWaypointAttribute_SpawnPoint::SPAWNLOAD_Registered);
    // Ready means that no load is outstanding, so a point without definitions is ready as well.
    EXPECT_TRUE(Point->IsReady());
  }
}

TEST_F(WaypointAttributeSpawnPointTest, APackageInAlreadyResolvesAtOnceWithoutALoadReport) {
  UPackage* Package = Load(PackageName);
  ASSERT_TRUE(Package);
  Point->Refresh();
  EXPECT_EQ(Point->mSkinningDefinition, Find<UGloamNPCSkinningDefinition>(Package, TEXT("Skin")));
  EXPECT_EQ(Point->mAnimationDefinition, Find<UGloamNPCAnimationDefinition>(Package, TEXT("Anims")));
  // The two comparisons above would also pass if both sides were null; this check rules that out.
  EXPECT_TRUE(Point->mSkinningDefinition && Point->mAnimationDefinition);
  EXPECT_TRUE(IsResolved());
  // The names are those of the table entry: mDefinitionName gives the skinning name,
  // mSecondAssetName the animation one.
  EXPECT_EQ(Point->mSkinningDefinitionName, "Skin");
  EXPECT_EQ(Point->mAnimationDefinitionName, "Anims");
  EXPECT_FALSE(FAsyncPackageRegistry::Get().IsRegistered(Point)) << "nothing left to report";
  EXPECT_EQ(FAsyncPackageLoader::Get().GetNumAsyncPackages(), 0);
  EXPECT_TRUE(Point->IsReady());
}

TEST_F(WaypointAttributeSpawnPointTest, APendingPackageResolvesOnItsLoadReportAndTheSpawnerWaitsForIt) {
  FTestLevelBuilder Level;
  auto* Spawner = Level.Spawn<AWaypointNPCSpawner>(FVector(0, 0, 100));
  ASSERT_TRUE(Spawner);
  Point->mOwner = Spawner;

  // Nothing has loaded the package yet, so Refresh can only register the point and ask for the
  // load.
  Point->Refresh();
  EXPECT_FALSE(Point->mSkinningDefinition);
  EXPECT_FALSE(IsResolved());
  EXPECT_TRUE(FAsyncPackageRegistry::Get().IsRegistered(Point));
  EXPECT_EQ(Holds(), 1);
  EXPECT_FALSE(Point->IsReady());
  EXPECT_FALSE(Spawner->SpawnController(Point)) << "nothing to spawn from yet";
  // A refused attempt must not mark the point as spawned.
  EXPECT_FALSE(Point->mStateFlags & UWaypointAttribute_SpawnPointNPC::SPAWNPOINTSTATE_Spawned);

  // Finishes the load and delivers its report to the point before returning, so the results can be
  // checked without ticking the level.
  FlushAsyncLoading();
  UPackage* Package = FindObject<UPackage>(nullptr, *PackageName);
  ASSERT_TRUE(Package);
  EXPECT_EQ(Point->mSkinningDefinition, Find<UGloamNPCSkinningDefinition>(Package, TEXT("Skin")));
  EXPECT_EQ(Point->mAnimationDefinition, Find<UGloamNPCAnimationDefinition>(Package, TEXT("Anims")));
  EXPECT_TRUE(IsResolved());
  EXPECT_FALSE(FAsyncPackageRegistry::Get().IsRegistered(Point)) << "the first report drops the registration";
  EXPECT_EQ(Holds(), 0);
  EXPECT_TRUE(Point->IsReady());
}

TEST_F(WaypointAttributeSpawnPointTest, ASecondLoadReportAfterResolutionChangesNothing) {
  Point->Refresh();
  FlushAsyncLoading();
  UGloamNPCSkinningDefinitionBase* Skin = Point->mSkinningDefinition;
  UGloamNPCAnimationDefinitionBase* Anims = Point->mAnimationDefinition;
  ASSERT_TRUE(Skin && Anims);

  // A package with definitions of the same names: a report that resolved again would take them.
  UPackage* Other = Load(OtherPackageName);
  ASSERT_TRUE(Other);
  Point->OnPackageLoaded(Other);
  // A null package is how a failed load is reported; coming after resolution, it must not clear
  // the definitions already found.
  Point->OnPackageLoaded(nullptr);
  EXPECT_EQ(Point->mSkinningDefinition, Skin);
  EXPECT_EQ(Point->mAnimationDefinition, Anims);
  EXPECT_FALSE(FAsyncPackageRegistry::Get().IsRegistered(Point));
}

TEST_F(WaypointAttributeSpawnPointTest, ARefreshToNoTypeDropsAPendingLoadSoItsLateReportResolvesNothing) {
  Point->Refresh();
  ASSERT_EQ(Holds(), 1);
  Point->mDefinitionType = 70;
  // This second refresh has to undo the first one's registration. If the hold stayed at 1, the
  // flush below would still report to the point and fill in the guard's definitions.
  Point->Refresh();
  EXPECT_FALSE(FAsyncPackageRegistry::Get().IsRegistered(Point));
  EXPECT_EQ(Holds(), 0);
  FlushAsyncLoading();
  EXPECT_FALSE(Point->mSkinningDefinition) << "type 70 names no NPC";
  EXPECT_FALSE(Point->mAnimationDefinition);
}

TEST_F(WaypointAttributeSpawnPointTest, AFailedLoadResolvesToNoDefinitions) {
  // The table names a package that goes away before its load runs.
  Point->Refresh();
  ASSERT_TRUE(FAsyncPackageRegistry::Get().IsRegistered(Point));
  // The failure is handed to the point directly, as a report with a null package, so no flush is
  // needed.
  Point->OnPackageLoaded(nullptr);
  // A failure counts as resolved, so the point stops waiting instead of holding its spawner back
  // for good.
  EXPECT_TRUE(IsResolved());
  EXPECT_FALSE(Point->mSkinningDefinition);
  EXPECT_FALSE(Point->mAnimationDefinition);
  EXPECT_FALSE(FAsyncPackageRegistry::Get().IsRegistered(Point));
  EXPECT_TRUE(Point->IsReady()) << "the spawner tries, and finds nothing to spawn";
}

TEST_F(WaypointAttributeSpawnPointTest, AReleasedPackageTakesTheDefinitionsAndDestructionLetsGo) {
  Load(PackageName);
  Point->Refresh();
  ASSERT_TRUE(Point->IsPackageLoaded());
  Point->OnPackageUnloaded(nullptr);
  EXPECT_FALSE(Point->mSkinningDefinition);
  EXPECT_FALSE(Point->mAnimationDefinition);
  EXPECT_FALSE(Point->IsPackageLoaded());

  // One still waiting lets go of its package as it is destroyed.
  auto* Waiting = ConstructObject<UWaypointAttribute_SpawnPointNPC>();
  Waiting->AddToRoot();
  Waiting->mDefinitionPackagesClass = UTestSpawnPointPackages::StaticClass();
  Waiting->mDefinitionType = NPCDT_Guard;
  // Redirects the guard's entry to a package this test has not loaded, so the new point has to
  // wait although PackageName is already in.
  Table()->mNPCDefinitionPackages(0).mPackageName = OtherPackageName;
  UObject::CollectGarbage();
  // Were the package in, Refresh would resolve at once and take no hold, leaving nothing for
  // destruction to release.
  ASSERT_FALSE(FindObject<UPackage>(nullptr, *OtherPackageName)) << "the other package must not be in";
  Waiting->Refresh();
  ASSERT_EQ(FAsyncPackageRegistry::Get().GetReferenceCount(OtherPackageName), 1);
  // The root reference must go first, or the collection would not destroy the object; its hold on
  // the package is released as part of that destruction.
  Waiting->RemoveFromRoot();
  Waiting->MarkPendingKill();
  UObject::CollectGarbage();
  EXPECT_EQ(FAsyncPackageRegistry::Get().GetReferenceCount(OtherPackageName), 0);
}

TEST_F(WaypointAttributeSpawnPointTest, TheSpawnPointsTableIsTheRegularOrTheLightNPCsOne) {
  // Fresh objects are needed here, since SetUp replaced the table class on the fixture's own
  // Point.
  EXPECT_EQ(ConstructObject<UWaypointAttribute_SpawnPointNPC>()->mDefinitionPackagesClass, UGloamNPCDefinitionPackages::StaticClass());
  EXPECT_EQ(ConstructObject<UWaypointAttribute_SpawnPointNPCLite>()->mDefinitionPackagesClass,
            UGloamNPCDefinitionPackagesLite::StaticClass());
}

}  // namespace

namespace {

// The built-in map's route guards: their spawn points name the guard's type, and they are spawned
// in what the definition package table gives it; the other guard's point keeps its content's.
TEST(WaypointAttributeSpawnPointMapTest, TheRouteGuardsWearTheDefinitionsTheirTypeResolvesTo) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  // FindObject only looks among objects in memory, so success here shows the map brought the
  // package in before play begins.
  UPackage* Guards = FindObject<UPackage>(nullptr, TEXT("Guard_NPC"));
  ASSERT_TRUE(Guards);
  auto* Skin = FindObject<UGloamNPCSkinningDefinition>(Guards, TEXT("GuardSkinning"));
  auto* Anims = FindObject<UGloamNPCAnimationDefinition>(Guards, TEXT("GuardAnimations"));
  ASSERT_TRUE(Skin && Anims);
  Map.Level.BeginPlay();


  for (const TCHAR* Name : {TEXT("RouteGuardSpawner"), TEXT("NPCSpawner12"), TEXT("GuardSpawner")}) {
    SCOPED_TRACE(Name);
    auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(Name);
    ASSERT_TRUE(Spawner);
    auto* Point = Cast<UWaypointAttribute_SpawnPointNPC>(Spawner->mAttributes.Num() > 0 ? Spawner->mAttributes(0) : nullptr);
    ASSERT_TRUE(Point);
    // Only GuardSpawner is untyped: its point has NPCDT_None and never gets the resolved flag, yet
    // it carries the same two definitions. The flag, not the pointers, tells the two routes apart.
    const UBOOL bTyped = Spawner->GetFName() != FName(TEXT("GuardSpawner"));
    EXPECT_EQ(Point->mDefinitionType, bTyped ? NPCDT_Guard : NPCDT_None);
    EXPECT_EQ((Point->mResolveFlags & UWaypointAttribute_SpawnPoint::SPAWNRESOLVE_Resolved) != 0, bTyped)
        << "Guard_NPC is in as the map loads: resolved at once";
    EXPECT_EQ(Point->mSkinningDefinition, Skin);
    EXPECT_EQ(Point->mAnimationDefinition, Anims);
    // Ticks in steps of a thirtieth of a second until this spawner's NPC also has a controller, so
    // a pawn still without one is not accepted.
    AGloamPawn_NPC* NPC = Map.WaitForSpawnedNPC(Spawner, 1.f / 30.f, [](AGloamPawn_NPC* _NPC) { return _NPC->Controller != nullptr; });
    ASSERT_TRUE(NPC) << "spawned from what it resolved";
    EXPECT_EQ(NPC->mSkinningDefinition, Skin);
    EXPECT_EQ(NPC->mAnimationDefinition, Anims);
  }
}

}  // namespace
