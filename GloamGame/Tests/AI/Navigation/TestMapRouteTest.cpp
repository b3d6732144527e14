// The built-in map's patrol route: after loading, its root builds the route's action path, labels
// its waypoints in the order the route is walked and registers with the action-path manager; the
// investigation waypoints hold a graph instead. A checkpoint's room record keeps the route's state
// under the root's name.
#include "GloamGameInfo.h"
#include "GloamInvestigationGraph.h"
#include "GloamKynapseRoom.h"
#include "Navigation/ActionPath.h"
#include "TestMapSupport.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapRouteTest, TheRootBuildsLabelsAndRegistersItsRouteAndTheRoomRecordKeepsIt) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestLevelBuilder& Level = Map.Level;
  Level.BeginPlay();
  AWaypoint* A = Level.FindActor<AWaypoint>(TEXT("RouteA"));
  AWaypoint* B = Level.FindActor<AWaypoint>(TEXT("RouteB"));
  AWaypoint* C = Level.FindActor<AWaypoint>(TEXT("RouteC"));
  ASSERT_TRUE(A && B && C);

  UActionPathObject* Path = A->GetActionPath();
  ASSERT_NE(Path, nullptr);
  EXPECT_EQ(Path->mRootWaypoint, A);
  EXPECT_FALSE(Path->IsA(UInvestigationGraph::StaticClass()));
  EXPECT_EQ(B->GetActionPath(), Path);
  EXPECT_EQ(C->GetActionPath(), Path);
  const AWaypoint* Order[] = {A, B, C};
  for (INT Label = 0; Label < 3; ++Label) {
    EXPECT_EQ(Order[Label]->GetLabel(), Label) << *Order[Label]->GetName();
    EXPECT_EQ(Path->GetNodeAtIndex(Label), InterfaceCast<IWaypointInterface>(const_cast<AWaypoint*>(Order[Label])));
  }
  UActionPathManager* Manager = Map.Game->ActionPathManager;
  ASSERT_NE(Manager, nullptr);
  EXPECT_TRUE(Manager->mRegisteredWaypoints.ContainsItem(A));
  EXPECT_FALSE(Manager->mRegisteredWaypoints.ContainsItem(B)) << "only the root registers";
  EXPECT_EQ(Manager->FindNodeByName(FName(TEXT("RouteC")), nullptr), InterfaceCast<IWaypointInterface>(C));

  auto* Investigation = Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypoint"));
  ASSERT_NE(Investigation, nullptr);
  EXPECT_TRUE(Investigation->GetActionPath() && Investigation->GetActionPath()->IsA(UInvestigationGraph::StaticClass()));

  // The room's record carries the route's state under its root's name.
  AGloamKynapseRoom* MainRoom = Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  ASSERT_NE(MainRoom, nullptr);
  for (INT Frame = 0; Frame < 60 && !MainRoom->IsActorInitialized(); ++Frame) Level.Tick();
  FGloamKynapseRoomRecord Record;
  MainRoom->CreatePersistentRecord(Record);
  EXPECT_NE(Record.mActionPathStates.Find(A->GetFName()), nullptr);

  // Once their spawners have spawned them, the room holds both route guards beside its waypoints.
  AWaypointNPCSpawner* Spawners[] = {Level.FindActor<AWaypointNPCSpawner>(TEXT("RouteGuardSpawner")),
                                     Level.FindActor<AWaypointNPCSpawner>(TEXT("NPCSpawner12"))};
  for (INT Frame = 0; Frame < 150; ++Frame) Level.Tick();
  EXPECT_TRUE(MainRoom->mActors.ContainsItem(A));
  for (AWaypointNPCSpawner* Spawner : Spawners) {
    ASSERT_TRUE(Spawner && Spawner->mSpawnedNPCs.Num() == 1);
    EXPECT_TRUE(MainRoom->mActors.ContainsItem(Spawner->mSpawnedNPCs(0))) << *Spawner->GetName();
  }
}

}  // namespace
