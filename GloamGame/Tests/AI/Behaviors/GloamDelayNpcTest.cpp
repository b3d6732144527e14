// The delay test: spacing of the delays, distance to the hero, the global alert level, the NPC's
// awareness and the boss; and the context's tear-down.
#include "Behaviors/GloamDelayNpcHsm.h"
#include "GloamAIContainerManager.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

class GloamDelayNpcTest : public testing::Test {
protected:
  void SetUp() override {
    FDelayNpcRegistry::Get() = FDelayNpcRegistry();
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    ASSERT_TRUE(Game->AIManager);
    Game->AIManager->mAlertLevel = 3;
    Near = MakeNPC(FVector(150, 0, 100));
    Far = MakeNPC(FVector(0, 250, 100));
    Other = MakeNPC(FVector(900, 900, 100));
    SetTime(50.f);
  }
  void TearDown() override {
    FDelayNpcRegistry::Get() = FDelayNpcRegistry();
    GCurrentGameInfo = SavedGame;
  }
  AGloamPawn_NPC* MakeNPC(const FVector& _Where) {
    auto* Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(_Where, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                      AGloamAIPuppetController::StaticClass()));
    EXPECT_TRUE(Pawn);
    if (!Pawn) return nullptr;
    if (!Pawn->mContainerManager) Pawn->mContainerManager = ConstructObject<UGloamAIContainerManager>(Pawn);
    Pawn->mContainerManager->mCurrentContainer = 4;
    Pawn->mContainerManager->mRequestedContainer = 4;
    return Pawn;
  }
  void SetTime(FLOAT _Seconds) { GWorld->GetWorldInfo()->TimeSeconds = _Seconds; }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("DelayNpcMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* Near = nullptr;
  AGloamPawn_NPC* Far = nullptr;
  AGloamPawn_NPC* Other = nullptr;
  const FVector Hero = FVector(0, 0, 100);
};

TEST_F(GloamDelayNpcTest, TheFirstDelayGoesAtOnceAndASecondWaitsUnlessAnotherNPCIsBeingDelayed) {
  ASSERT_TRUE(Far && Other);
  SetTime(0.5f);
  EXPECT_TRUE(ShouldDelayNpc(Far, Hero)) << "the level's first delay: the last start lies at -100";

  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  Registry.LastDelayStartTime = 0.5f;
  SetTime(2.f);
  EXPECT_FALSE(ShouldDelayNpc(Far, Hero)) << "within 2 seconds while nobody delays";
  Registry.DelayingNpcs.AddUniqueItem(Other);
  EXPECT_TRUE(ShouldDelayNpc(Far, Hero)) << "another NPC delays already";
  Registry.DelayingNpcs.Empty();
  SetTime(2.5f);
  EXPECT_TRUE(ShouldDelayNpc(Far, Hero)) << "2 seconds later";
}

TEST_F(GloamDelayNpcTest, DistanceAlertLevelAwarenessAndTheBoss) {
  ASSERT_TRUE(Near && Far);
  EXPECT_FALSE(ShouldDelayNpc(Near, Hero)) << "150 units from the hero";
  EXPECT_TRUE(ShouldDelayNpc(Far, Hero)) << "250 units at alert level 3 and awareness 4";
  // Only the plane counts: the hero standing higher changes nothing.
  EXPECT_TRUE(ShouldDelayNpc(Far, Hero + FVector(0, 0, 500)));

  Game->AIManager->mAlertLevel = 2;
  EXPECT_FALSE(ShouldDelayNpc(Far, Hero));
  Game->AIManager->mAlertLevel = 3;
  Far->mContainerManager->mCurrentContainer = 2;
  EXPECT_FALSE(ShouldDelayNpc(Far, Hero)) << "awareness below 4";
  Far->mContainerManager->mCurrentContainer = 5;
  EXPECT_TRUE(ShouldDelayNpc(Far, Hero));
  Far->mNPCKind = 8;
  EXPECT_FALSE(ShouldDelayNpc(Far, Hero)) << "a boss is never delayed";
  EXPECT_FALSE(ShouldDelayNpc(nullptr, Hero));
}

TEST_F(GloamDelayNpcTest, TearDownLeavesThePawnDelayedNowhere) {
  ASSERT_TRUE(Far && Other);
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  Registry.WaitingDelayNpcs.AddUniqueItem(Other);
  Registry.WaitingDelayNpcs.AddUniqueItem(Far);
  Registry.DelayingNpcs.AddUniqueItem(Far);
  Far->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_AnimDelayed;
  FDelayNpcHsmContext Context(nullptr);
  Context.Pawn = Far;
  Context.TearDown();
  EXPECT_EQ(Far->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_AnimDelayed, 0u);
  EXPECT_EQ(Registry.WaitingDelayNpcs.Num(), 1);
  EXPECT_EQ(Registry.WaitingDelayNpcs(0), Other);
  EXPECT_EQ(Registry.DelayingNpcs.Num(), 0);
}

}  // namespace
