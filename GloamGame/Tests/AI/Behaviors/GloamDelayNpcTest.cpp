// The delay test: spacing of the delays, distance to the hero, the global alert level, the NPC's
// awareness and the boss; and the context's tear-down.
#include "Behaviors/GloamDelayNpcHsm.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamFocusControlHead.h"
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

// The delay machine on a real behaviour manager, ticked in half seconds.
class GloamDelayNpcMachineTest : public GloamDelayNpcTest {
protected:
  void SetUp() override {
    GloamDelayNpcTest::SetUp();
    ASSERT_TRUE(Far);
    Controller = Cast<AGloamAIController>(Far->Controller);
    ASSERT_TRUE(Controller);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Far);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Delay = Cast<UGloamAIBehaviorDelayNpc>(ConstructPooledObject(Far, UGloamAIBehaviorDelayNpc::StaticClass()));
    ASSERT_TRUE(Delay);
    Delay->Init(Controller);
    ASSERT_TRUE(Delay->mDelayContext);
    Delay->SetDelayTarget(FVector(0, 0, 400));
    Manager->StartBehavior(Delay);
  }
  void Tick() {
    Time += 0.5f;
    SetTime(Time);
    Manager->Update(0.5f);
  }
  UBOOL IsIn(INT _StateTypeId) const { return Delay->mMachine && Delay->mMachine->IsInState(_StateTypeId); }

  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UGloamAIBehaviorDelayNpc* Delay = nullptr;
  FLOAT Time = 50.f;
};

TEST_F(GloamDelayNpcMachineTest, ATurningNPCOutlastsItsDelayThenHoldsCompletesAndLeavesTheRegistry) {
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  FDelayNpcHsmContext& Context = *Delay->mDelayContext;
  EXPECT_EQ(Context.Target, FVector(0, 0, Far->Location.Z)) << "the hero's place at the pawn's floor height";
  EXPECT_EQ(Registry.DelayingNpcs.FindItemIndex(Far), 0);
  EXPECT_NE(Far->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_AnimDelayed, 0u);
  EXPECT_FLOAT_EQ(Registry.LastDelayStartTime, 50.f);

  Tick();
  Tick();
  Tick();
  // 1.5 seconds: the delay ran out, but a turning NPC does not complete by it.
  EXPECT_TRUE(IsIn(DelayTurnState::StaticStateTypeId()));
  EXPECT_LT(Context.Duration, 0.f);
  EXPECT_FALSE(Delay->mIsSucceeded);

  Tick();
  EXPECT_EQ(Context.bIntroDone, 1) << "the turn is over once its 1.5 seconds have passed";
  EXPECT_FALSE(Delay->mIsSucceeded);
  // The next frame the root sees the turn over and the delay run out: the behaviour succeeds and
  // the manager ends it in the same update.
  Tick();
  EXPECT_EQ(Delay->mDelayContext, nullptr);
  EXPECT_EQ(Delay->mMachine, nullptr);
  EXPECT_EQ(Registry.DelayingNpcs.Num(), 0);
  EXPECT_EQ(Far->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_AnimDelayed, 0u);
}

TEST_F(GloamDelayNpcMachineTest, WithTheAlertsTurnSwitchTheNPCQueuesActsAndLeavesTheQueue) {
  Game->AIManager->mAlertFlags = UGloamAIManager::ALERTFLAG_SeveralParticipants;
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  FDelayNpcHsmContext& Context = *Delay->mDelayContext;
  // Already facing the target: the head focus reaches it at once, before the delay runs out.
  Tick();
  Delay->OnFocusReached(ConstructObject<UGloamFocusControlHead>());
  for (INT Step = 0; Step < 8 && !IsIn(DelayActState::StaticStateTypeId()); ++Step) Tick();
  ASSERT_TRUE(IsIn(DelayActState::StaticStateTypeId()));
  EXPECT_NE(Context.QueueState, 0);
  EXPECT_EQ(Context.ActionKind, 8);
  // This pawn has nothing to play the action with: it is over at once and the NPC leaves the queue.
  EXPECT_EQ(Context.bActionDone, 1);

  // The action runs out after 1.5 seconds: the NPC leaves the queue and, its delay long over,
  // completes.
  for (INT Step = 0; Step < 4 && Delay->mDelayContext && Context.QueueState == 1; ++Step) Tick();
  EXPECT_EQ(Registry.WaitingDelayNpcs.Num(), 0);
  for (INT Step = 0; Step < 2 && Delay->mDelayContext; ++Step) Tick();
  EXPECT_EQ(Delay->mDelayContext, nullptr);
  EXPECT_EQ(Registry.DelayingNpcs.Num(), 0);
}

}  // namespace
