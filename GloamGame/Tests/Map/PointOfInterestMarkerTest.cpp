// A point of interest's map marker takes the kind of the running objectives that name it: a
// mission's before a job's, a challenge's only in challenge mode; without one it stays off the map.
#include "GloamMissionData.h"
#include "GloamMapViewer.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPointOfInterest.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMapActorComponent.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PointOfInterestMarkerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->mObjectiveManager);
    Manager = Game->mObjectiveManager;
    Point = Level->Spawn<AGloamPointOfInterest>(FVector(0, 0, 50));
    ASSERT_TRUE(Point);
  }
  // A running objective of a goal of the quest data, located at the point.
  UGloamObjective* LocateFor(UObject* _Quest, const char* _Name) {
    auto* Goal = ConstructObject<UGloamObjectiveGoal>(_Quest, FName(*(FString(_Name) + TEXT("Goal"))));
    auto* Objective = ConstructObject<UGloamObjective>(Goal, FName(_Name));
    Goal->mChildren.AddItem(Objective);
    Manager->AddObjective(Goal, FALSE);
    Goal->SetState(GLOAMOBJ_Active, FALSE);
    Objective->SetState(GLOAMOBJ_Active, FALSE);
    Manager->AddObjectiveLocation(Objective, Point, FALSE);
    return Objective;
  }
  UBOOL IsShown() const { return Point->Components.ContainsItem(Point->MiniMapComponent); }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamObjectiveManager* Manager = nullptr;
  AGloamPointOfInterest* Point = nullptr;
};

TEST_F(PointOfInterestMarkerTest, AMissionsObjectiveOutranksAJobsAndGivesTheIcon) {
  Point->RegisterOnMiniMap();
  EXPECT_FALSE(IsShown()) << "no objective names it";
  auto* Job = ConstructObject<UGloamJobData>(Level->GetPackage(), FName(TEXT("Job")));
  auto* Mission = ConstructObject<UGloamMissionData>(Level->GetPackage(), FName(TEXT("Mission")));
  UGloamObjective* JobObjective = LocateFor(Job, "JobStep");
  EXPECT_EQ(Point->GetObjectiveMarkerKind(), AGloamPointOfInterest::OBJMARKER_Job);
  LocateFor(Mission, "MissionStep");
  EXPECT_EQ(Point->GetObjectiveMarkerKind(), AGloamPointOfInterest::OBJMARKER_Main);
  // Shown once, with the kind it had then: a marker already on the map keeps its icon.
  ASSERT_TRUE(IsShown());
  UGloamUIMapActorComponent* Marker = Point->MiniMapComponent;
  EXPECT_EQ(Marker->mObjectiveKind, AGloamPointOfInterest::OBJMARKER_Job);
  EXPECT_EQ(Marker->mIconKind, AGloamPointOfInterest::OBJMARKER_Job + 3);
  EXPECT_EQ(Marker->mMarkerFlags & 3u, 3u);
  EXPECT_EQ(Marker->GetLayerIndex(), GLOAMMAPLAYER_JobObjectives);
  UGloamMapViewer* Viewer = Game->UIComponentManager->GetMapViewer();
  EXPECT_TRUE(Viewer->mMarkers.ContainsItem(Marker)) << "an attached marker is the viewer's";

  Point->HideObjectiveMarker();
  EXPECT_FALSE(IsShown());
  EXPECT_FALSE(Viewer->mMarkers.ContainsItem(Marker));
  Point->RegisterOnMiniMap();
  EXPECT_EQ(Marker->mObjectiveKind, AGloamPointOfInterest::OBJMARKER_Main);
  EXPECT_EQ(Marker->mIconKind, AGloamPointOfInterest::OBJMARKER_Main + 3);
  EXPECT_EQ(Marker->GetLayerIndex(), GLOAMMAPLAYER_MainObjectives);
  (void)JobObjective;
}

}  // namespace
