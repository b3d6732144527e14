// The hotspot manager: what its radius, random and closest queries return, the unlisted hotspots it
// keeps to itself, and how destroyed hotspots leave its lists.
#include "GloamAIActor.h"
#include "GloamGameInfo.h"
#include "GloamHotspotManager.h"
#include "UnRandom.h"
#include "WorldLifeTestSupport.h"

#include <set>

namespace {

class HotspotManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->HotspotManager;
    ASSERT_NE(Manager, nullptr) << "made with the game info's managers";
    Requester = Level->Spawn<AGloamHotspot>(FVector(0, 0, 0));
    ASSERT_NE(Requester, nullptr);
  }
  AGloamHotspot* Register(const FVector& _At, UBOOL _bUnlisted = FALSE) {
    AGloamHotspot* Hotspot = Level->Spawn<AGloamHotspot>(_At);
    Hotspot->mIsUnlisted = _bUnlisted;
    Manager->RegisterHotspot(Hotspot);
    return Hotspot;
  }
  // Destroyed, and the engine's collection clears the references to it.
  void Destroy(AGloamHotspot* _Hotspot) {
    ASSERT_TRUE(_Hotspot->Destroy());
    UObject::CollectGarbage();
  }

  AGloamGameInfo* Game = nullptr;
  UGloamHotspotManager* Manager = nullptr;
  AGloamHotspot* Requester = nullptr;
};

TEST_F(HotspotManagerTest, OfEquallyDistantHotspotsTheClosestIsTheFirstListed) {
  EXPECT_EQ(Manager->GetClosestAvailableHotspot(Requester), nullptr) << "none listed";
  AGloamHotspot* A = Register(FVector(300, 0, 0));
  AGloamHotspot* B = Register(FVector(0, 300, 0));
  AGloamHotspot* C = Register(FVector(0, 0, -300));
  EXPECT_EQ(Manager->GetClosestAvailableHotspot(Requester), A);
  // Full 3D distances: C moved a little closer along Z wins.
  C->Location = FVector(0, 0, -299);
  EXPECT_EQ(Manager->GetClosestAvailableHotspot(Requester), C);
  // An unlisted hotspot closer than all is never the answer.
  Register(FVector(10, 0, 0), TRUE);
  EXPECT_EQ(Manager->GetClosestAvailableHotspot(Requester), C);
  (void)B;
}

TEST_F(HotspotManagerTest, TheRadiusQueriesTakeOnlyHotspotsStrictlyInsideAndKeepTheCallersList) {
  AGloamHotspot* OnTheEdge = Register(FVector(200, 0, 0));
  AGloamHotspot* Inside = Register(FVector(0, 199.5f, 0));
  Register(FVector(0, 0, 50), TRUE);
  Register(FVector(500, 0, 0));
  TArray<AGloamHotspot*> Found;
  Found.AddItem(Requester);
  Manager->GetAllHotspotsInRadius(FVector(0, 0, 0), 200.f, Found);
  EXPECT_EQ(Found, (TArray<AGloamHotspot*>{Requester, Inside}));
  for (INT i = 0; i < 20; ++i) EXPECT_EQ(Manager->GetRandomAvailableHotspotInRadius(nullptr, FVector(0, 0, 0), 200.f), Inside);
  EXPECT_EQ(Manager->GetRandomAvailableHotspotInRadius(nullptr, FVector(1000, 1000, 0), 100.f), nullptr);
  (void)OnTheEdge;
}

TEST_F(HotspotManagerTest, AnUnlistedHotspotIsRegisteredButNeverHandedOut) {
  AGloamHotspot* Unlisted = Register(FVector(10, 0, 0), TRUE);
  EXPECT_EQ(Manager->mHotspots, (TArray<AGloamHotspot*>{Unlisted}));
  EXPECT_EQ(Manager->mAvailableHotspots.Num(), 0);
  EXPECT_EQ(Manager->GetRandomAvailableHotspot(nullptr), nullptr);
  EXPECT_EQ(Manager->GetClosestAvailableHotspot(Requester), nullptr);
  TArray<AGloamHotspot*> Found;
  Manager->GetAllHotspotsInRadius(FVector(0, 0, 0), 1000.f, Found);
  EXPECT_EQ(Found.Num(), 0);
}

TEST_F(HotspotManagerTest, UnregisteringTakesEveryCopyFromTheRegistryAndTheFirstFromTheAvailableList) {
  AGloamHotspot* A = Register(FVector(100, 0, 0));
  AGloamHotspot* B = Register(FVector(200, 0, 0));
  Manager->RegisterHotspot(A);
  Manager->UnregisterHotspot(A);
  EXPECT_EQ(Manager->mHotspots, (TArray<AGloamHotspot*>{B}));
  EXPECT_EQ(Manager->mAvailableHotspots, (TArray<AGloamHotspot*>{B, A}));
  // Not listed: nothing changes.
  Manager->UnregisterHotspot(Requester);
  EXPECT_EQ(Manager->mAvailableHotspots, (TArray<AGloamHotspot*>{B, A}));
}

TEST_F(HotspotManagerTest, TheRandomPickIsTheGamesGeneratorModuloTheCandidates) {
  AGloamHotspot* Hotspots[] = {Register(FVector(100, 0, 0)), Register(FVector(200, 0, 0)), Register(FVector(300, 0, 0))};
  // The same seed gives the same pick as the game's generator: appRand, not the C library's.
  for (INT Seed : {1, 7, 12345}) {
    appSrand(Seed);
    const INT Expected = appRand() % 3;
    appSrand(Seed);
    EXPECT_EQ(Manager->GetRandomAvailableHotspot(nullptr), Hotspots[Expected]) << "seed " << Seed;
  }
  std::set<AGloamHotspot*> Seen;
  for (INT i = 0; i < 60; ++i) Seen.insert(Manager->GetRandomAvailableHotspot(nullptr));
  EXPECT_EQ(Seen.size(), 3u) << "every candidate can come up";
}

TEST_F(HotspotManagerTest, ADestroyedHotspotIsSkippedAndTheLastEntryTakesItsPlace) {
  AGloamHotspot* A = Register(FVector(100, 0, 0));
  AGloamHotspot* B = Register(FVector(200, 0, 0));
  AGloamHotspot* C = Register(FVector(300, 0, 0));
  AGloamHotspot* D = Register(FVector(400, 0, 0));
  ASSERT_NO_FATAL_FAILURE(Destroy(B));
  EXPECT_EQ(Manager->mAvailableHotspots, (TArray<AGloamHotspot*>{A, nullptr, C, D})) << "the engine cleared the reference";
  // The closest query leaves the null where it is.
  EXPECT_EQ(Manager->GetClosestAvailableHotspot(Requester), A);
  EXPECT_EQ(Manager->mAvailableHotspots.Num(), 4);
  // A random query purges it: D moves into B's place.
  EXPECT_NE(Manager->GetRandomAvailableHotspot(nullptr), nullptr);
  EXPECT_EQ(Manager->mAvailableHotspots, (TArray<AGloamHotspot*>{A, D, C}));
  // Two gaps, the last of them at the end: the swap looks at the moved entry again.
  ASSERT_NO_FATAL_FAILURE(Destroy(A));
  ASSERT_NO_FATAL_FAILURE(Destroy(C));
  TArray<AGloamHotspot*> Found;
  Manager->GetAllHotspotsInRadius(FVector(0, 0, 0), 1000.f, Found);
  EXPECT_EQ(Found, (TArray<AGloamHotspot*>{D}));
  EXPECT_EQ(Manager->mAvailableHotspots, (TArray<AGloamHotspot*>{D}));

  // The registry keeps its nulls until the engine ticks it; then it holds what is left.
  EXPECT_EQ(Manager->mHotspots.Num(), 4);
  EXPECT_TRUE(Manager->IsTickable());
  Level->Tick(1.f / 30.f);
  EXPECT_EQ(Manager->mHotspots, (TArray<AGloamHotspot*>{D}));
  ASSERT_NO_FATAL_FAILURE(Destroy(D));
  Level->Tick(1.f / 30.f);
  EXPECT_EQ(Manager->mHotspots.Num(), 0);
  EXPECT_FALSE(Manager->IsTickable()) << "an empty registry needs no tick";
}

}  // namespace
