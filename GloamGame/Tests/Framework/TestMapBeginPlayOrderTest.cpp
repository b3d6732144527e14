// The built-in map as the engine loads it: its placed actors begin play as they are placed, before
// the game info is spawned and makes its managers. In its first frames every placed smart object
// and every AI actor that belongs to a room is in its room, the AI manager's registry and the
// smart-object tick manager's lists, and the room hears its lights go out; its points of interest,
// splines, IAV actors and clouds are in their managers.
#include "GloamAIActor.h"
#include "GloamAIManager.h"
#include "GloamElements.h"
#include "GloamIAVComponent.h"
#include "GloamKynapseRoom.h"
#include "GloamLocalizedCloud.h"
#include "GloamMassiveIAVManager.h"
#include "GloamPOIManager.h"
#include "GloamPointOfInterest.h"
#include "GloamSplineActor.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectTickManager.h"
#include "GSOPointLightSource.h"
#include "Data/GSOPropertyHandle.h"
#include "TestMapSupport.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

class TestMapBeginPlayOrderTest : public ::testing::Test, private FSavedGameInfo, private FShippedNPCDefinitionPackages {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
    Level = std::make_unique<FTestLevelBuilder>(TEXT("GloamTestMap"));
    // No game yet: the map's actors are placed, and begin play, first.
    GCurrentGameInfo = nullptr;
    ASSERT_TRUE(PopulateLevel(Level->GetWorld(), Level->GetLevel()));
    Game = Level->Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Level->GetWorldInfo()->Game = Game;
    Game->Init();
    Level->BeginPlay();
    // Its first frames: the room initialises once the actors it waits for have.
    Level->Tick(1.f / 30.f, 2);
  }
  void TearDown() override { Level.reset(); }

  template <class T> TArray<T*> PlacedActors() const {
    TArray<T*> Found;
    for (AActor* Actor : Level->GetLevel()->Actors) {
      if (T* Typed = Cast<T>(Actor); Typed && !Typed->IsPendingKillActor() && Typed->bLoadedWithLevel) Found.AddItem(Typed);
    }
    return Found;
  }
  static UBOOL InRoom(AActor* _Actor, INT _RoomId) {
    const AGloamKynapseRoom* Room = GetRoomByID(_RoomId);
    return Room && Room->mActors.ContainsItem(_Actor);
  }
  UBOOL Ticked(AActor* _Actor) const {
    const auto* Manager = Cast<UGloamSmartObjectTickManager>(Game->SmartObjectTickManager);
    return Manager && (Manager->mTickableActors.ContainsItem(_Actor) || Manager->mPriorityActors.ContainsItem(_Actor) ||
                       Manager->mDormantActors.ContainsItem(_Actor));
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
};

TEST_F(TestMapBeginPlayOrderTest, ActorsPlacedBeforeTheGameJoinItsRoomsRegistriesAndTickManager) {
  const TArray<AGloamSmartObject*> Objects = PlacedActors<AGloamSmartObject>();
  ASSERT_GT(Objects.Num(), 20);
  INT Roomed = 0;
  for (AGloamSmartObject* Object : Objects) {
    SCOPED_TRACE(*Object->GetName());
    EXPECT_TRUE(Game->AIManager->mSmartObjectRegistry.ContainsItem(Object));
    EXPECT_TRUE(Ticked(Object));
    if (Object->IsRoomRegistrationSkipped() || Object->mRoomId == -1) continue;
    EXPECT_TRUE(InRoom(Object, Object->mRoomId));
    ++Roomed;
  }
  EXPECT_GT(Roomed, 20) << "the map's room holds its objects";

  const TArray<AGloamAIActor*> AIActors = PlacedActors<AGloamAIActor>();
  INT Belonging = 0;
  for (AGloamAIActor* Actor : AIActors) {
    if (!Actor->mBelongsToRoom) continue;
    SCOPED_TRACE(*Actor->GetName());
    EXPECT_TRUE(InRoom(Actor, Actor->mRoomID));
    ++Belonging;
  }
  EXPECT_GE(Belonging, 15) << "the waypoints, investigation waypoints, hotspot, help spot and hiding spots";
}

TEST_F(TestMapBeginPlayOrderTest, ItsPointsOfInterestSplinesIAVActorsAndCloudsJoinTheirManagersToo) {
  const TArray<AGloamPointOfInterest*> POIs = PlacedActors<AGloamPointOfInterest>();
  ASSERT_EQ(POIs.Num(), 2);
  EXPECT_EQ(Game->POIManager->GetPOICount(), POIs.Num());
  const TArray<AGloamSplineActor*> Splines = PlacedActors<AGloamSplineActor>();
  ASSERT_EQ(Splines.Num(), 2);
  for (AGloamSplineActor* Spline : Splines) EXPECT_TRUE(Game->SplineActors.ContainsItem(Spline)) << *Spline->GetName();
  auto* Pillars = Level->FindActor<AGloamIAVActor>(TEXT("TestIAVPillars"));
  ASSERT_TRUE(Pillars);
  EXPECT_TRUE(Game->MassiveIAVManager->mIAVActors.ContainsItem(Pillars));
  INT Clouds = 0;
  for (AGloamLocalizedCloud* Cloud : PlacedActors<AGloamLocalizedCloud>()) {
    Clouds += Game->ElementInteractionManager->mClouds.ContainsItem(Cloud) ? 1 : 0;
  }
  EXPECT_GT(Clouds, 0) << "the clouds of the element manager's sizes";
}

TEST_F(TestMapBeginPlayOrderTest, TheRoomHearsTheTorchGoOut) {
  auto* Torch = Level->FindActor<AGSOPointLightSource>(TEXT("TestTorch"));
  ASSERT_TRUE(Torch);
  AGloamKynapseRoom* Room = GetRoomByID(Torch->mRoomId);
  ASSERT_TRUE(Room);
  ASSERT_TRUE(Room->mActors.ContainsItem(Torch));
  FGSOPropertyHandle Lit;
  ASSERT_TRUE(Torch->FindProperty(Lit, FName(TEXT("mIsLit")), FName(TEXT("Default"))));
  ASSERT_EQ(Lit.GetBytePropertyValue(), 1) << "the torch starts lit";
  const FLOAT Before = Room->mAmbientLight;
  Lit.SetIntValue(0, TRUE);
  Level->Tick(1.f / 30.f);
  EXPECT_LT(Room->mAmbientLight, Before) << "the room's light listener heard it";
}

}  // namespace
