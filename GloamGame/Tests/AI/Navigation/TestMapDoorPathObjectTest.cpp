// The built-in map's door marker: as play begins, the navigation world holds its door path object
// through TestDoor, on the guards' family, and the map's pathdata leads through it.
#include "KyDatabase.h"
#include "KyPathObjects.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapsePathObjects.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(TestMapDoorPathObjectTest, TheDoorMarkersPathObjectIsInTheNavigationWorldFromBeginPlay) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  AKynapseDoor* Marker = Map.Level.FindActor<AKynapseDoor>(TEXT("TestDoorMarker"));
  ASSERT_TRUE(Marker);
  ASSERT_TRUE(Marker->MyDoor);
  EXPECT_EQ(Marker->MyDoor->GetName(), FString(TEXT("TestDoor")));
  Map.Level.BeginPlay();

  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map.Level.GetWorld());
  ASSERT_TRUE(Navigation && Navigation->GetKitWorld());
  const auto* Service = Navigation->GetKitWorld()->FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject);
  ASSERT_TRUE(Service);
  const TArray<FKynapsePathObjectRecord>& Records = Marker->PathObjectComponent->mPathObjects.Records;
  ASSERT_EQ(Records.Num(), 1);
  // Beside it, the map's boundary volume's own ("Boundary").
  const auto& Listed = Service->GetPathObjects();
  ASSERT_EQ(std::count_if(Listed.begin(), Listed.end(),
                          [](const Ky::PathObject* _Each) { return _Each->GetInfo()->Kind != "Boundary"; }),
            1);
  EXPECT_NE(std::find(Listed.begin(), Listed.end(), Records[0].PathObject), Listed.end());
  EXPECT_EQ(Records[0].Info->Kind, "Door");
  EXPECT_EQ(Records[0].Info->FamilyName, "Guards");
  EXPECT_GE(Records[0].Info->Id, Ky::FirstPathObjectId);
  // The guards' radius 0.4: 70 cm west and east of the door.
  const Ky::PathObjectConnection& Connection = *Records[0].Connection;
  EXPECT_NEAR(Connection.Vertices[0].X, 5.3f, 1e-4f);
  EXPECT_NEAR(Connection.Vertices[1].X, 6.7f, 1e-4f);
  EXPECT_NEAR(Connection.Vertices[0].Y, 5.f, 1e-4f);

  // Both of its ends stand on the room's floor.
  Ky::Database* Guards = Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase("Guards");
  ASSERT_TRUE(Guards && Guards->HasData());
  Ky::NavPoint Point;
  EXPECT_EQ(Guards->Locate(Connection.Vertices[0], Point, 0.f, 2.f), Ky::LocateStatus::Inside);
  EXPECT_EQ(Guards->Locate(Connection.Vertices[1], Point, 0.f, 2.f), Ky::LocateStatus::Inside);
}

}  // namespace
