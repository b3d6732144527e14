// A goto request on the built-in map's TestWalker, whose bot handle gives it a navigation bot: the
// request's own go-to agent drives the bot there, the pawn walks at the bot's velocity, and the
// request ends once the bot's goal is reached, leaving the bot without the agent.
#include "GloamPawnARGoto.h"
#include "KyBot.h"
#include "KynapseAgents.h"
#include "TestWalkerMapTest.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

// TestWalker, whose bot handle makes it a bot, from begin play.
class TestMapGotoRequestTest : public TestWalkerMapTest {};

TEST_F(TestMapGotoRequestTest, ANPCWithABotWalksItsGotoRequestThroughItsBotsAgent) {

  UGloamPawnARGoto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
  Request->Init(Walker);
  const FVector Destination(-700.f, -300.f, Walker->Location.Z);
  Request->SetDestination(Destination, FALSE);
  Request->Queue();
  Level.Tick(1.f / 20.f);
  ASSERT_TRUE(Request->IsActive());
  ASSERT_NE(Request->mPathTarget, nullptr) << "the bot walks it";
  EXPECT_EQ(Bot->GetCurrentAgent(), Request->mPathTarget) << "the level script's agent made way for it";
  // At the pace the pawn walks without a bot, not the bot's own limit of a runner's.
  const FLOAT WalkSpeed = Walker->GroundSpeed * UGloamPawnARGoto::WalkSpeedShare;
  EXPECT_NEAR(Bot->MaxSpeedKit, WalkSpeed * 0.01f, 1e-4f);
  FLOAT Time = 0.f, Fastest = 0.f;
  while (Time < 10.f && !Request->IsEnded()) {
    Level.Tick(1.f / 20.f);
    Time += 1.f / 20.f;
    Fastest = Max(Fastest, Walker->mDesiredVelocity.Size2D());
  }
  EXPECT_LE(Fastest, WalkSpeed * 1.01f);
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_LT((Walker->Location - Destination).Size2D(), 100.f);
  EXPECT_EQ(Request->mPathTarget, nullptr);
  EXPECT_EQ(Bot->GetCurrentAgent(), nullptr) << "its agent went with the walk";
  EXPECT_TRUE(Walker->mDesiredVelocity.IsNearlyZero());
}

// The map torn down while the request still walks: the world's bots go before the request, which
// must not reach back into its freed bot (the sanitiser build catches it).
TEST_F(TestMapGotoRequestTest, AMapTornDownWhileTheRequestWalksLeavesItsFreedBotAlone) {
  UGloamPawnARGoto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
  Request->Init(Walker);
  Request->SetDestination(FVector(-700.f, 600.f, Walker->Location.Z), FALSE);
  Request->Queue();
  Level.Tick(1.f / 20.f);
  ASSERT_NE(Request->mPathTarget, nullptr);
  ASSERT_FALSE(Request->IsEnded());
}

}  // namespace
