// The built-in map's AI markers: the hotspot, the help spot, the investigation waypoint and the two
// hiding spots join the main room and the AI manager's GUID index as play begins, the hotspot the
// hotspot manager too, which lets go of it once it is destroyed.
#include "GloamAIActor.h"
#include "GloamAIHidingSpot.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHotspotManager.h"
#include "GloamKynapseRoom.h"
#include "TestMapSupport.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapAIActorsTest, TheMapsMarkersJoinTheMainRoomAndTheGuidIndexAsPlayBegins) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestLevelBuilder& Level = Map.Level;
  AGloamGameInfo* Game = Map.Game;
  Level.BeginPlay();

  AGloamKynapseRoom* MainRoom = Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  AGloamHotspot* Hotspot = Level.FindActor<AGloamHotspot>(TEXT("TestHotspot"));
  AGloamNPCHelpSpot* HelpSpot = Level.FindActor<AGloamNPCHelpSpot>(TEXT("TestHelpSpot"));
  AWaypointInvestigation* Waypoint = Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypoint"));
  AGloamAIHidingSpot* HidingSpot = Level.FindActor<AGloamAIHidingSpot>(TEXT("TestAIHidingSpot"));
  AGloamAIHidingSpot* SecondSpot = Level.FindActor<AGloamAIHidingSpot>(TEXT("TestAIHidingSpot2"));
  ASSERT_TRUE(MainRoom && Hotspot && HelpSpot && Waypoint && HidingSpot && SecondSpot);
  ASSERT_TRUE(HidingSpot->mGuid.IsValid()) << "stored with the map";
  ASSERT_TRUE(SecondSpot->mGuid.IsValid() && SecondSpot->mGuid != HidingSpot->mGuid);
  ASSERT_TRUE(Hotspot->mGuid.IsValid()) << "made as the map loaded";
  // The room takes them in once it is initialised.
  for (INT Frame = 0; Frame < 60 && !MainRoom->IsActorInitialized(); ++Frame) Level.Tick();
  ASSERT_TRUE(MainRoom->IsActorInitialized());

  UGloamAIManager* AI = Game->AIManager;
  for (AActor* Marker : {(AActor*)Hotspot, (AActor*)HelpSpot, (AActor*)Waypoint, (AActor*)HidingSpot, (AActor*)SecondSpot}) {
    EXPECT_TRUE(MainRoom->mActors.ContainsItem(Marker)) << *Marker->GetName();
    EXPECT_EQ(AI->FindAIActor(*Marker->GetPersistenceGuid()), Marker) << *Marker->GetName();
  }
  EXPECT_EQ(GetSpatializationRegistry().GetPendingActorCount(), 0);
  EXPECT_EQ(Game->HotspotManager->mHotspots, (TArray<AGloamHotspot*>{Hotspot}));
  EXPECT_EQ(Game->HotspotManager->GetClosestAvailableHotspot(Map.Hero), Hotspot);

  // The help spot leaves room and index when destroyed; the hotspot's entry goes at the next tick
  // after the engine clears it.
  const FGuid HelpGuid = HelpSpot->mGuid;
  ASSERT_TRUE(HelpSpot->Destroy());
  EXPECT_EQ(AI->FindAIActor(HelpGuid), nullptr);
  EXPECT_FALSE(MainRoom->mActors.ContainsItem(HelpSpot));
  ASSERT_TRUE(Hotspot->Destroy());
  UObject::CollectGarbage();
  Level.Tick(1.f / 30.f);
  EXPECT_EQ(Game->HotspotManager->mHotspots.Num(), 0);
  EXPECT_EQ(AI->FindAIActor(Waypoint->mGuid), Waypoint);
}

}  // namespace
