// A goto request on the built-in map's TestWalker, whose bot handle gives it a navigation bot: the
// request's own go-to agent drives the bot there, the pawn walks at the bot's velocity, and the
// request ends once the bot's goal is reached, leaving the bot without the agent.
#include "GameContent.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KynapseAgents.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapGotoRequestTest, ANPCWithABotWalksItsGotoRequestThroughItsBotsAgent) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Level.GetWorld());
  ASSERT_NE(Navigation, nullptr);
  if (!Navigation->GetKitWorld()) Navigation->CreateKitWorld();
  auto* Walker = Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
  ASSERT_NE(Walker, nullptr);
  Level.BeginPlay();
  Level.Tick(1.f / 20.f);
  KynapseBot* Bot = Walker->GetKynapseBot();
  ASSERT_NE(Bot, nullptr) << "its bot handle makes it a bot";

  UGloamPawnARGoto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
  Request->Init(Walker);
  const FVector Destination(-700.f, -300.f, Walker->Location.Z);
  Request->SetDestination(Destination, FALSE);
  Request->Queue();
  Level.Tick(1.f / 20.f);
  ASSERT_TRUE(Request->IsActive());
  ASSERT_NE(Request->mBotAgent, nullptr) << "the bot walks it";
  EXPECT_EQ(Bot->GetCurrentAgent(), Request->mBotAgent) << "the level script's agent made way for it";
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
  EXPECT_EQ(Request->mBotAgent, nullptr);
  EXPECT_EQ(Bot->GetCurrentAgent(), nullptr) << "its agent went with the walk";
  EXPECT_TRUE(Walker->mDesiredVelocity.IsNearlyZero());
}

// The map torn down while the request still walks: the world's bots go before the request, which
// must not reach back into its freed bot (the sanitiser build catches it).
TEST(TestMapGotoRequestTest, AMapTornDownWhileTheRequestWalksLeavesItsFreedBotAlone) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Level.GetWorld());
  ASSERT_NE(Navigation, nullptr);
  if (!Navigation->GetKitWorld()) Navigation->CreateKitWorld();
  auto* Walker = Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
  ASSERT_NE(Walker, nullptr);
  Level.BeginPlay();
  Level.Tick(1.f / 20.f);
  UGloamPawnARGoto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
  Request->Init(Walker);
  Request->SetDestination(FVector(-700.f, 600.f, Walker->Location.Z), FALSE);
  Request->Queue();
  Level.Tick(1.f / 20.f);
  ASSERT_NE(Request->mBotAgent, nullptr);
  ASSERT_FALSE(Request->IsEnded());
}

}  // namespace
