// The flee destination search on the built-in map's mesh, with TestWalker's bot as the one fleeing:
// the arc it samples away from the threat, its first ring, occupied samples, and a bot that cannot
// be placed on the mesh.
#include "GameContent.h"
#include "Navigation/GloamFleeSearch.h"
#include "GloamKynapseRoom.h"
#include "KyBot.h"
#include "KyWorld.h"
#include "KynapseAIController.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnPawn.h"
#include "UnTemplate.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr FLOAT FullArc = 5.4977875f;

class FleeSearchTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
    Level = std::make_unique<FTestLevelBuilder>(TEXT("GloamTestMap"));
    ASSERT_TRUE(PopulateLevel(Level->GetWorld(), Level->GetLevel()));
    UKynapseWorld* Navigation = GetCurrentKynapseWorld(Level->GetWorld());
    ASSERT_NE(Navigation, nullptr);
    if (!Navigation->GetKitWorld()) Navigation->CreateKitWorld();
    Walker = Level->FindActor<APawn>(TEXT("TestWalker"));
    ASSERT_NE(Walker, nullptr);
    Level->BeginPlay();
    Level->Tick(1.f / 20.f);
    auto* Controller = Cast<AKynapseAIController>(Walker->Controller);
    ASSERT_NE(Controller, nullptr);
    Bot = Controller->GetBot();
    ASSERT_TRUE(Bot && Bot->GetBrain() && Bot->GetBrain()->GetDatabase() && Bot->GetWorld());
    // In the open west of the middle, looking east, the threat 5 m west of it.
    Walker->Location = FVector(-300.f, -300.f, Walker->Location.Z);
    Search.Init(3.f, 15.f, FullArc);
    Search.SetBot(Bot);
    Bot->GetBody().SetFrontAndAngles(Ky::Vec3(1.f, 0.f, 0.f));
    Threat = Bot->GetBody().Position - Ky::Vec3(5.f, 0.f, 0.f);
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  APawn* Walker = nullptr;
  KynapseBot* Bot = nullptr;
  FFleeSearch Search;
  Ky::Vec3 Threat;
};

TEST_F(FleeSearchTest, TheSamplesSpreadOverTheArcAwayFromTheThreatAndTheWalkEndsAtTheStart) {
  ASSERT_TRUE(Search.Search(Threat));
  const FFleeGraph& Graph = Search.Graph;
  ASSERT_GE(Graph.RingCount, 1);
  EXPECT_EQ(Graph.Rings[0].Num(), 28) << "the first ring of the full arc";
  ASSERT_GT(Graph.Nodes.Num(), 28);
  FLOAT Widest = 0.f;
  for (INT Id = 1; Id < Graph.Nodes.Num(); ++Id) {
    const FFleeNode& Node = Graph.Nodes[Id];
    EXPECT_LE(Node.Deviation, FullArc / 2.f + 1e-3f) << "node " << Id << " lies in the 45 degrees toward the threat";
    Widest = Max(Widest, Node.Deviation);
  }
  EXPECT_GT(Widest, FullArc / 2.f - 0.25f) << "the arc is covered to its edges";

  // The walk: from the best sample back to the start, each step along a link of the grid.
  ASSERT_GE(Search.Result.Num(), 2);
  EXPECT_EQ(Search.Result.Last(), Graph.Nodes[0].Position);
  EXPECT_GT((Search.Result[0] - Threat).Size(), (Graph.Nodes[0].Position - Threat).Size() + 5.f)
      << "the destination lies well away from the threat";
  FLOAT Best = -1.f;
  for (INT Id = 0; Id < Graph.Nodes.Num(); ++Id) Best = Max(Best, Search.ScoreNode(Graph.Nodes[Id]));
  EXPECT_FLOAT_EQ(Search.BestScore, Best);
  Search.TakeDestination();
  EXPECT_EQ(Search.LastDestination, Search.Result[0]);
}

TEST_F(FleeSearchTest, AnOccupiedSampleScoresNothingAndWhenAllAreTheStartIsTheWholeResult) {
  ASSERT_TRUE(Search.Search(Threat));
  const FFleeNode Sample = Search.Graph.Nodes[Search.Graph.Rings[0][14]];
  const FLOAT Free = Search.ScoreNode(Sample);
  EXPECT_GT(Free, 0.f);

  Ky::Bot Other;
  ASSERT_EQ(Other.Initialize(*Bot->GetWorld(), "FleeSearchTestOther", nullptr), Ky::Ok);
  Other.GetBody().Position = Sample.Position;
  EXPECT_EQ(Search.ScoreNode(Sample), 0.f);

  // A bot so wide that the other stands by every sample, the start too: nothing beats the start.
  Other.GetBody().Position = Bot->GetBody().Position;
  const FLOAT Width = Bot->GetBody().Width;
  Bot->GetBody().Width = 100.f;
  EXPECT_TRUE(Search.Search(Threat));
  Bot->GetBody().Width = Width;
  Other.Detach();
  ASSERT_EQ(Search.Result.Num(), 1);
  EXPECT_EQ(Search.Result[0], Search.Graph.Nodes[0].Position);
}

TEST_F(FleeSearchTest, SamplesOffTheRoomsItMayUseAreDropped) {
  // The room that holds the whole floor: nothing is lost to it.
  AGloamKynapseRoom* Room = Level->FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  ASSERT_NE(Room, nullptr);
  TArray<INT> Rooms;
  Rooms.AddItem(Room->mRoomId);
  GetSpatializationRegistry().CollectRoomPolys(Rooms, Search.AllowedPolys);
  ASSERT_GT(Search.AllowedPolys.Num(), 0);
  ASSERT_TRUE(Search.Search(Threat));
  const INT InRoom = Search.Graph.Nodes.Num();
  Search.AllowedPolys.Reset();
  ASSERT_TRUE(Search.Search(Threat));
  EXPECT_EQ(InRoom, Search.Graph.Nodes.Num());

  // A room list of nothing on this mesh: the start alone is left.
  Search.AllowedPolys.AddItem(~QWORD(0));
  ASSERT_TRUE(Search.Search(Threat));
  EXPECT_EQ(Search.Graph.Nodes.Num(), 1);
  ASSERT_EQ(Search.Result.Num(), 1);
  EXPECT_EQ(Search.Result[0], Search.Graph.Nodes[0].Position);
}

TEST_F(FleeSearchTest, ABotThatCannotBePlacedOnTheMeshFindsNothing) {
  // Far outside the room, beyond the reach of the projection.
  Bot->GetBody().Position = Ky::Vec3(80.f, 80.f, Bot->GetBody().Position.Z);
  EXPECT_FALSE(Search.Search(Threat));
  EXPECT_FALSE(Search.bFound);
  EXPECT_EQ(Search.Result.Num(), 0);

  // Back where it stands, a location it lost is found again.
  FFleeSearch Near;
  Near.Init(3.f, 15.f, FullArc);
  Near.SetBot(Bot);
  const Ky::Vec3 OnMesh = Bot->GetBody().Position;
  Bot->MeshLocation = Ky::NavPoint();
  EXPECT_TRUE(Near.Search(Threat));
  EXPECT_LT((Bot->GetBody().Position - OnMesh).Size(), 0.5f);
}

}  // namespace
