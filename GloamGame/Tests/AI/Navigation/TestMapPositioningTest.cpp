// The hero's positioning client on the built-in map: the game info's manager analyses the area
// round the hero as the map runs, and the room's west wall, within the outer ring, walls in the
// sectors that face it.
#include "Navigation/GloamASGPAnalyzer.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapPositioningTest, TheWestWallLeavesTheSectorsFacingItFewerFreeRings) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamASGPManager* Manager = Map.Game->HeroPositionManager;
  ASSERT_NE(Manager, nullptr);
  ASSERT_NE(Map.Game->HeroPositionClient, nullptr);
  EXPECT_EQ(Manager->Client, Map.Game->HeroPositionClient);
  Map.Level.Tick(1.f / 30.f, 10);
  ASSERT_GE(Manager->mAnalysisCount, 1) << "the hero's manager analyses his area as the map ticks";
  EXPECT_GT(Manager->mLastWallCount, 0);
  ASSERT_NE(Manager->mAnalyzer, nullptr);
  EXPECT_FLOAT_EQ(Manager->mAnalyzer->OuterRadius, 6.5f);

  // The hero stands 300 units from the west wall: inside ring 3 (650), outside ring 2 (200).
  const FVector Hero = Map.Hero->Location;
  const INT West = Manager->GetSectorOfLocation(Hero + FVector(-300.f, 0.f, 0.f));
  const INT East = Manager->GetSectorOfLocation(Hero + FVector(300.f, 0.f, 0.f));
  EXPECT_EQ(Manager->GetFreeRings(West), 2);
  EXPECT_EQ(Manager->GetFreeRings(East), 3);
  INT Walled = 0;
  for (INT Sector = 0; Sector < 32; ++Sector) Walled += Manager->GetFreeRings(Sector) < 3;
  EXPECT_GT(Walled, 2);
  EXPECT_LT(Walled, 16) << "only the sectors the wall covers";
  // A sector facing the wall has no ring-3 point; one facing the room has one, on the mesh's plane.
  FVector Point;
  EXPECT_TRUE(Manager->GetSectorPosition(East, 3, TRUE, Point));
  EXPECT_NEAR((Point - Hero).Size2D(), 650.f, 1.f);
  EXPECT_GT(Point.X, Hero.X);
}

}  // namespace

namespace {

TEST(TestMapPositioningTest, TheHerosManagerAnalysesOnceAtRestAndAgainWhenHeIsDriven200UnitsForward) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamASGPManager* Manager = Map.Game->HeroPositionManager;
  ASSERT_NE(Manager, nullptr);
  EXPECT_TRUE(Manager->IsTickable()) << "the engine ticks it while the hero is there";
  const FLOAT Frame = 1.f / 30.f;
  // Play begins: the first tick analyses (the game info switched the counts on) while the hero,
  // spawned above the floor, still drops onto it.
  Map.Level.Tick(Frame, 1);
  EXPECT_EQ(Manager->mAnalysisCount, 1);
  INT Frames = 0;
  while (!Map.Hero->Velocity.IsZero() && Frames++ < 60) Map.Level.Tick(Frame, 1);
  ASSERT_TRUE(Map.Hero->Velocity.IsZero()) << "he lands";
  EXPECT_EQ(Manager->mAnalysisCount, 2) << "once more as he comes to rest";
  Map.Level.Tick(Frame, 30);
  EXPECT_EQ(Manager->mAnalysisCount, 2) << "nothing more while he stands";

  // Driven forward 200 units in one frame, then standing again.
  const FVector Forward = Map.Hero->Rotation.Vector();
  Map.Hero->Velocity = Forward * (200.f / Frame);
  Map.Hero->SetLocation(Map.Hero->Location + Forward * 200.f);
  Map.Level.Tick(Frame, 1);
  Map.Hero->Velocity = FVector(0.f, 0.f, 0.f);
  EXPECT_EQ(Manager->mAnalysisCount, 3) << "again once he moved";
  Map.Level.Tick(Frame, 30);
  EXPECT_EQ(Manager->mAnalysisCount, 3) << "never more in between";
  EXPECT_TRUE(Manager->mManagerFlags & UGloamASGPManager::MANAGER_QuadrantsComputed);
}

}  // namespace

namespace {

// The slots' positions are navigation rays from the analysis's centre: each analysis's own, also
// when the hero moved and rays from the last one's would end elsewhere.
TEST(TestMapPositioningTest, SectorPositionsAreRaysFromTheCentreOfTheirOwnAnalysis) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamASGPManager* Manager = Map.Game->HeroPositionManager;
  ASSERT_NE(Manager, nullptr);
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map.Level.GetWorld());
  Ky::World* Kit = Navigation ? Navigation->GetKitWorld() : nullptr;
  const Ky::Database* Database = Kit ? Kit->GetDatabaseManager().GetDatabase(0) : nullptr;
  ASSERT_TRUE(Database && Database->HasData());
  const FLOAT Frame = 1.f / 30.f;
  Map.Level.Tick(Frame, 40);
  // Every sector's position against the rays from the analyzer's centre; the rays from Other end
  // elsewhere this many times.
  auto CheckEverySector = [&](const char* _When, const Ky::Vec3& _Other) {
    const FGloamASGPAnalyzer& Analyzer = *Manager->mAnalyzer;
    const Ky::Vec3 From(Analyzer.Centre.X, Analyzer.Centre.Y, Analyzer.Centre.Z);
    auto Cast = [&](const Ky::Vec3& _From, const FGloamASGPPoint& _Point) {
      Ky::Vec3 Reached;
      // Where the ray stops, or the ring point when it gets there.
      if (Database->RayCast(_From, Ky::Vec3(_Point.X, _Point.Y, _Point.Z), 0xFFFFFFFFu, &Reached))
        Reached = Ky::Vec3(_Point.X, _Point.Y, _Point.Z);
      return KyKitToEngine(FVector(Reached.X, Reached.Y, Reached.Z));
    };
    INT Elsewhere = 0;
    for (INT Ring = 1; Ring <= 3; ++Ring) {
      for (INT Sector = 0; Sector < 32; ++Sector) {
        FGloamASGPPoint Point;
        if (!Analyzer.GetSectorPoint(Sector, Ring, FALSE, Point)) continue;
        FVector Location;
        EXPECT_TRUE(Manager->GetSectorPosition(Sector, Ring, FALSE, Location)) << _When;
        const FVector Expected = Cast(From, Point);
        EXPECT_EQ(Location, Expected) << _When << ": sector " << Sector << ", ring " << Ring;
        Elsewhere += Cast(_Other, Point) != Expected;
      }
    }
    return Elsewhere;
  };
  const Ky::Vec3 First(Manager->mAnalyzer->Centre.X, Manager->mAnalyzer->Centre.Y, Manager->mAnalyzer->Centre.Z);
  CheckEverySector("standing", First);
  const INT Analyses = Manager->mAnalysisCount;
  // Driven 300 units south in one frame, then standing again.
  const FVector Move(0.f, -300.f, 0.f);
  Map.Hero->Velocity = Move / Frame;
  Map.Hero->SetLocation(Map.Hero->Location + Move);
  Map.Level.Tick(Frame, 1);
  Map.Hero->Velocity = FVector(0.f, 0.f, 0.f);
  ASSERT_GT(Manager->mAnalysisCount, Analyses);
  EXPECT_GT(CheckEverySector("moved", First), 0) << "the rays from where he stood before end elsewhere";
}

}  // namespace
