// Local path-finding areas: what they take in, when, and that their database's searches go round it.
#include <gtest/gtest.h>

#include "KyNavigation.h"
#include "KyTestMeshes.h"

namespace {

// Checks the local path-finding service on a U-shaped floor: which areas it accepts, which
// obstacles an area takes into its zones, and when. The fixture cooks the floor, loads it into one
// database and fetches the service without initialising it, so that a test chooses the number of
// areas and whether a wrapper is used. An obstacle added to the world reaches an area's zones
// through a world update or, with the wrapper, through the asynchronous step after it. Path
// searches in the area's database then go by those zones.
class KyLocalPathfindingTest : public testing::Test {
protected:
  void SetUp() override {
    Blob = KyTest::Cook(KyTest::UFloor());
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
    Lpf = static_cast<Ky::LocalPathFindingService*>(KitWorld.ActivateService(Ky::ServiceKind::LocalPathFinding));
  }

  // A wall across the bottom of the U, its base at Z.
  Ky::Obstacle* AddWall(float Z = -0.5f) {
    Ky::ObstacleManager& Obstacles = KitWorld.GetObstacleManager();
    Ky::Obstacle* Wall = Obstacles.CreateObstacle(1, nullptr);
    Ky::ObstacleShape Shape;
    // The outline overshoots the 4 m wide bottom of the U by a metre on both sides (y from -1 to
    // 5), so no way is left round its ends. With the default base it spans heights -0.5 to 2.5 and
    // so takes in the floor at 0.
    Shape.Vertices = {Ky::Vec3(9.f, -1.f, Z), Ky::Vec3(11.f, -1.f, Z), Ky::Vec3(11.f, 5.f, Z), Ky::Vec3(9.f, 5.f, Z)};
    Shape.Height = 3.f;
    Obstacles.UpdateObstacle(Wall, Shape, Ky::Vec3());
    Obstacles.AddObstacle(Wall);
    return Wall;
  }

  // Searches from the top of the left arm to the top of the right one. The way has to run along
  // the bottom, where AddWall builds, so a negative result means the wall counts.
  int PathResult() {
    Ky::PathQuery Query;
    Query.Start = Ky::Vec3(2.f, 18.f, 0.f);
    Query.End = Ky::Vec3(18.f, 18.f, 0.f);
    Ky::Path Way;
    return Data->ComputePath(Query, Way);
  }

  Ky::World KitWorld{nullptr};
  std::vector<unsigned char> Blob;
  Ky::PathdataDescriptor Descriptor;
  Ky::Database* Data = nullptr;
  Ky::LocalPathFindingService* Lpf = nullptr;
};

TEST_F(KyLocalPathfindingTest, TheKitRefusesAreasWithoutRoomNameOrPositiveSizes) {
  EXPECT_EQ(Lpf->CreateArea(Data, 0, "Guards_Near", 0, 1, 0.5f, 1.f, 0.5f, 50, 0), Ky::ErrorRefused) << "not initialised";
  ASSERT_EQ(Lpf->Initialize(2, 128, nullptr), Ky::Ok);
  EXPECT_EQ(Lpf->Initialize(2, 128, nullptr), Ky::ErrorRefused);
  // Each row spoils one argument and keeps the others good, so a refusal can be pinned on that
  // one. NAN has its own row because a plain test for a period of zero or less is false for it.
  const struct {
    Ky::Database* Database;
    int Kind;
    const char* Name;
    float Radius, Tolerance, Period;
  } Refused[] = {{nullptr, 0, "A", 0.5f, 1.f, 1.f}, {Data, 2, "A", 0.5f, 1.f, 1.f}, {Data, 0, "", 0.5f, 1.f, 1.f},
                 {Data, 0, "A", 0.f, 1.f, 1.f},      {Data, 0, "A", 0.5f, -1.f, 1.f}, {Data, 0, "A", 0.5f, 1.f, 0.f},
                 {Data, 0, "A", 0.5f, 1.f, NAN}};
  for (const auto& Case : Refused) {
    EXPECT_EQ(Lpf->CreateArea(Case.Database, Case.Kind, Case.Name, 0, 1, Case.Radius, Case.Tolerance, Case.Period, 50, 0),
              Ky::ErrorInvalidArgument)
        << Case.Kind << " '" << Case.Name << "' " << Case.Radius << " " << Case.Tolerance << " " << Case.Period;
  }
  // The index 0 shows that the refused calls above used up none of the room for two areas.
  EXPECT_EQ(Lpf->CreateArea(Data, 1, "Guards_Near", 0, 1, 0.5f, 1.f, 0.5f, 50, 0), 0);
  EXPECT_EQ(Lpf->CreateArea(Data, 0, "Guards_Far", 0, 1, 0.5f, 1.f, 0.5f, 50, 0), 1);
  EXPECT_EQ(Lpf->CreateArea(Data, 0, "Guards_More", 0, 1, 0.5f, 1.f, 0.5f, 50, 0), Ky::ErrorRefused) << "full";
  EXPECT_EQ(Lpf->FindArea("Guards_Far"), Lpf->GetArea(1));
}

TEST_F(KyLocalPathfindingTest, AnAreaTakesInObstaclesOnItsMeshAndItsDatabaseGoesRoundThem) {
  ASSERT_EQ(Lpf->Initialize(1, 128, nullptr), Ky::Ok);
  ASSERT_EQ(Lpf->CreateArea(Data, 0, "Guards_Near", -1, -1, 0.5f, 1.f, 0.5f, 50, 0), 0);
  Ky::LpfArea* Area = Lpf->GetArea(0);
  Ky::Obstacle* Wall = AddWall();
  EXPECT_EQ(PathResult(), Ky::Ok) << "nothing taken in before the first update";
  // The first update computes at once, although 0.1 s is less than the area's period of 0.5 s.
  KitWorld.Update(0.1f);
  ASSERT_EQ(Area->GetZones().size(), 1u);
  EXPECT_LT(PathResult(), 0) << "the database is not the obstacle manager's: the area alone blocks the way";
  // The wall's side at x = 9 less the radius of 0.5 puts the zone's edge at 8.5: x = 8.7 is inside
  // it and x = 8.3 is outside.
  EXPECT_TRUE(Area->IsSegmentBlocked(Ky::Vec3(8.7f, 2.f, 0.f), Ky::Vec3(8.7f, 3.f, 0.f))) << "grown by the radius";
  EXPECT_FALSE(Area->IsSegmentBlocked(Ky::Vec3(8.3f, 2.f, 0.f), Ky::Vec3(8.3f, 3.f, 0.f)));

  // Gone from the world: the area lets go at its next update, not before its period.
  KitWorld.GetObstacleManager().RemoveObstacle(Wall);
  // 0.3 s after the first computation is still within the period; the next update brings it to 0.6
  // s and the area computes again.
  KitWorld.Update(0.3f);
  EXPECT_EQ(Area->GetZones().size(), 1u);
  KitWorld.Update(0.3f);
  EXPECT_TRUE(Area->GetZones().empty());
  EXPECT_EQ(Area->GetComputationCount(), 2);
  EXPECT_EQ(PathResult(), Ky::Ok);
}

TEST_F(KyLocalPathfindingTest, ObstaclesOffTheAreasHeightOrTerrainAreLeftOut) {
  const struct {
    float WallZ;
    std::uint32_t Mask;
    bool bTaken;
  } Cases[] = {{-0.5f, 1u, true}, {2.5f, 1u, false}, {-0.5f, 2u, false}, {-0.5f, Ky::LpfAllTerrainTypes, true}};
  for (const auto& Case : Cases) {
    // Each case gets a world of its own, so no wall, zone or elapsed period carries over from the
    // one before.
    Ky::World Each{nullptr};
    Ky::Database* Db = Each.GetDatabaseManager().CreateDatabase("Guards");
    ASSERT_EQ(Db->AddPathdata(Descriptor), Ky::Ok);
    auto* Service = static_cast<Ky::LocalPathFindingService*>(Each.ActivateService(Ky::ServiceKind::LocalPathFinding));
    ASSERT_EQ(Service->Initialize(1, 128, nullptr), Ky::Ok);
    ASSERT_EQ(Service->CreateArea(Db, 0, "Guards_Near", -1, -1, 0.5f, 1.f, 0.5f, 50, 0), 0);
    Service->SetAreaTerrainMask(0, Case.Mask);
    Ky::Obstacle* Wall = Each.GetObstacleManager().CreateObstacle(1, nullptr);
    Ky::ObstacleShape Shape;
    const float Z = Case.WallZ;
    Shape.Vertices = {Ky::Vec3(9.f, -1.f, Z), Ky::Vec3(11.f, -1.f, Z), Ky::Vec3(11.f, 5.f, Z), Ky::Vec3(9.f, 5.f, Z)};
    Shape.Height = 3.f;
    Each.GetObstacleManager().UpdateObstacle(Wall, Shape, Ky::Vec3());
    Each.GetObstacleManager().AddObstacle(Wall);
    Each.Update(0.1f);
    EXPECT_EQ(!Service->GetArea(0)->GetZones().empty(), Case.bTaken) << Case.WallZ << " " << Case.Mask;
  }
}

TEST_F(KyLocalPathfindingTest, WithTheWrapperTheWorkWaitsForTheAsynchronousStep) {
  Ky::AsyncQueryService* Queries = Ky::StartThreadedService(&KitWorld);
  ASSERT_NE(Queries, nullptr);
  // The wrapper has to exist before Initialize, which takes it; asking again gives the same one.
  Ky::LpfAsyncWrapper* Wrapper = Lpf->WrapAsyncQueries(Queries);
  EXPECT_EQ(Lpf->WrapAsyncQueries(Queries), Wrapper);
  ASSERT_EQ(Lpf->Initialize(1, 128, Wrapper), Ky::Ok);
  ASSERT_EQ(Lpf->CreateArea(Data, 0, "Guards_Near", -1, -1, 0.5f, 1.f, 0.5f, 50, 0), 0);
  Ky::Obstacle* Wall = AddWall();
  KitWorld.Update(0.1f);
  EXPECT_TRUE(Lpf->GetArea(0)->GetZones().empty());
  EXPECT_EQ(Queries->GetQueuedCount(), 1);
  // 0.6 s is past the period, so another computation would be due, but the first one still waits
  // in the queue.
  KitWorld.Update(0.6f);
  EXPECT_EQ(Queries->GetQueuedCount(), 1) << "one computation at a time per area";
  // The obstacle goes before the step: the step works on what was handed out.
  KitWorld.GetObstacleManager().DestroyObstacle(Wall);
  KitWorld.RunAsyncStep();
  EXPECT_EQ(Lpf->GetArea(0)->GetZones().size(), 1u);
}

}  // namespace
