// Room boundary volumes: the "Boundary" path objects their component makes for each navigation
// database when it is attached (where the two ends lie, what the objects carry, their ids) and
// takes back when it is detached.
#include "KyDatabase.h"
#include "KyPathObjects.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "Navigation/GloamBoundaryPathObject.h"
#include "Navigation/GloamRoomBoundaryVolume.h"
#include "TestLevelBuilder.h"
#include "UnObjBase.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace RoomBoundaryVolumeTests {

// A floor of 40 x 40 m at height 0 and a navigation world of two families, "Guards" (1.8) and
// "Civilians" (1.2), whose databases are empty.
class GloamRoomBoundaryVolumeTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage(), FName(TEXT("Navigation")));
    for (const auto& [Name, Height] : {std::pair{TEXT("Guards"), 1.8f}, std::pair{TEXT("Civilians"), 1.2f}}) {
      auto* Family = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(Name));
      Family->Height = Height;
      Navigation->PathdataFamilies.AddItem(Family);
    }
    Navigation->CreateKitWorld();
    ASSERT_NE(Navigation->GetKitWorld(), nullptr);
    Level.GetWorldInfo()->KynapseWorld = Navigation;
  }

  // A boundary volume placed as the level's data places one: its box in its own space.
  AGloamRoomBoundaryVolume* SpawnBoundary(const FVector& _Location, INT _Yaw, const FBox& _Box) {
    auto* Template = Cast<AGloamRoomBoundaryVolume>(UObject::StaticConstructObject(
        AGloamRoomBoundaryVolume::StaticClass(), UObject::GetTransientPackage(), NAME_None, RF_ArchetypeObject));
    Template->BrushComponent->BrushBox = _Box;
    return Cast<AGloamRoomBoundaryVolume>(Level.GetWorld()->SpawnActor(
        AGloamRoomBoundaryVolume::StaticClass(), NAME_None, _Location, FRotator(0, _Yaw, 0), Template));
  }
  const std::vector<Ky::PathObject*>& Listed() const {
    return Navigation->GetKitWorld()->FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject)->GetPathObjects();
  }
  UBOOL IsListed(const Ky::PathObject* _Object) const {
    return std::find(Listed().begin(), Listed().end(), _Object) != Listed().end();
  }

  FTestLevelBuilder Level;
  UKynapseWorld* Navigation = nullptr;
};

TEST_F(GloamRoomBoundaryVolumeTest, TheEndsLieAlongTheVolumesForwardAxisBeyondItsBoxAndOnTheFloor) {
  // The box is 40 deep along its own X and 200 wide: turned a quarter, its world box is 200 along X.
  const FBox Box(FVector(-20, -100, -100), FVector(20, 100, 100));
  const struct {
    const TCHAR* What;
    FVector Location;
    INT Yaw;
    FVector First, Second;  // navigation space
  } Cases[] = {
      {TEXT("facing X"), FVector(0, 0, 100), 0, FVector(1.4f, 0, 0.5f), FVector(-1.4f, 0, 0.5f)},
      {TEXT("turned a quarter"), FVector(0, 0, 100), 16384, FVector(0, -3.f, 0.5f), FVector(0, 3.f, 0.5f)},
      // No floor under it: the ends keep their height.
      {TEXT("off the floor"), FVector(5000, 0, 100), 0, FVector(51.4f, 0, 1.f), FVector(48.6f, 0, 1.f)},
  };
  for (const auto& Case : Cases) {
    AGloamRoomBoundaryVolume* Volume = SpawnBoundary(Case.Location, Case.Yaw, Box);
    ASSERT_TRUE(Volume && Volume->mBoundaryComponent) << Case.What;
    ASSERT_EQ(Volume->mBoundaryComponent->mPathObjects.Num(), 2) << Case.What;
    const auto& Ends = Volume->mBoundaryComponent->mPathObjects[0]->GetConnection()->Vertices;
    ASSERT_EQ(Ends.size(), 2u) << Case.What;
    for (const auto& [Got, Want] : {std::pair{Ends[0], Case.First}, std::pair{Ends[1], Case.Second}}) {
      EXPECT_NEAR(Got.X, Want.X, 1e-3f) << Case.What;
      EXPECT_NEAR(Got.Y, Want.Y, 1e-3f) << Case.What;
      EXPECT_NEAR(Got.Z, Want.Z, 1e-2f) << Case.What;
    }
    ASSERT_TRUE(Volume->Destroy());
  }
}

TEST_F(GloamRoomBoundaryVolumeTest, EachDatabaseGetsATwoWayBoundaryPathObjectWithAFreshId) {
  const INT FirstId = Ky::PeekPathObjectId();
  AGloamRoomBoundaryVolume* Volume = SpawnBoundary(FVector(0, 0, 100), 0, FBox(FVector(-20, -150, -80), FVector(20, 150, 80)));
  ASSERT_TRUE(Volume && Volume->mBoundaryComponent);
  const TArray<GloamBoundaryPathObject*>& Made = Volume->mBoundaryComponent->mPathObjects;
  ASSERT_EQ(Made.Num(), 2);
  const struct {
    const char* Family;
    FLOAT Height;
  } Families[] = {{"Guards", 1.8f}, {"Civilians", 1.2f}};
  for (INT i = 0; i < 2; ++i) {
    const GloamBoundaryPathObject* PathObject = Made[i];
    EXPECT_EQ(PathObject->GetId(), FirstId + i) << "one shared counter, one id each";
    EXPECT_EQ(PathObject->GetInfo()->Id, PathObject->GetId());
    EXPECT_EQ(PathObject->GetInfo()->Kind, "Boundary");
    EXPECT_EQ(PathObject->GetInfo()->FamilyName, Families[i].Family);
    EXPECT_FLOAT_EQ(PathObject->GetInfo()->FamilyHeight, Families[i].Height);
    EXPECT_EQ(PathObject->GetOwnerActor(), Volume);
    EXPECT_TRUE(IsListed(PathObject));
    // Both ways; as wide as the larger side of the box, as high as the box.
    const Ky::PathObjectConnection* Connection = PathObject->GetConnection();
    ASSERT_EQ(Connection->Links.size(), 2u);
    EXPECT_EQ(Connection->Links[0].From, Connection->Links[1].To);
    EXPECT_EQ(Connection->Links[0].To, Connection->Links[1].From);
    EXPECT_FLOAT_EQ(Connection->HalfWidth, 3.f);
    EXPECT_FLOAT_EQ(Connection->Height, 1.6f);
    EXPECT_EQ(PathObject->GetControl()->GetKind(), Ky::PathObjectControlKind::Plain);
  }
  EXPECT_EQ(Ky::PeekPathObjectId(), FirstId + 2);
}

TEST_F(GloamRoomBoundaryVolumeTest, DetachingTakesThePathObjectsOutOfTheNavigationWorld) {
  AGloamRoomBoundaryVolume* Volume = SpawnBoundary(FVector(0, 0, 100), 0, FBox(FVector(-20, -100, -100), FVector(20, 100, 100)));
  ASSERT_TRUE(Volume && Volume->mBoundaryComponent);
  ASSERT_EQ(Listed().size(), 2u);
  Volume->ClearComponents();
  EXPECT_EQ(Volume->mBoundaryComponent->mPathObjects.Num(), 0);
  EXPECT_TRUE(Listed().empty());
  // Attached again, it makes a new set.
  Volume->UpdateComponents();
  EXPECT_EQ(Volume->mBoundaryComponent->mPathObjects.Num(), 2);
  EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(GloamRoomBoundaryVolumeTest, WithoutNavigationDataNothingIsMadeAndADetachKeepsTheList) {
  Level.GetWorldInfo()->KynapseWorld = nullptr;
  AGloamRoomBoundaryVolume* Bare = SpawnBoundary(FVector(0, 0, 100), 0, FBox(FVector(-20, -100, -100), FVector(20, 100, 100)));
  ASSERT_TRUE(Bare && Bare->mBoundaryComponent);
  EXPECT_EQ(Bare->mBoundaryComponent->mPathObjects.Num(), 0);

  Level.GetWorldInfo()->KynapseWorld = Navigation;
  AGloamRoomBoundaryVolume* Volume = SpawnBoundary(FVector(0, 500, 100), 0, FBox(FVector(-20, -100, -100), FVector(20, 100, 100)));
  ASSERT_TRUE(Volume && Volume->mBoundaryComponent);
  ASSERT_EQ(Volume->mBoundaryComponent->mPathObjects.Num(), 2);
  // The navigation data goes first: the detach leaves the list as it is.
  Level.GetWorldInfo()->KynapseWorld = nullptr;
  Volume->ClearComponents();
  EXPECT_EQ(Volume->mBoundaryComponent->mPathObjects.Num(), 2);
  Level.GetWorldInfo()->KynapseWorld = Navigation;
}

}  // namespace RoomBoundaryVolumeTests
