// The delay test (spacing of the delays, distance to the hero, the global alert level, the NPC's
// awareness and the boss), the registry's care of gone pawns and map changes, and the delay machine:
// who takes the acting turn, who waits, and when each completes.
#include "Behaviors/GloamDelayNpcHsm.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamNPCAnimComponent.h"
#include "GloamAIPuppetController.h"
#include "GloamGameInfo.h"
#include "GloamNPCAnimRequests.h"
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
    // A guard: the kind of NPC that may take the acting turn.
    Pawn->mNPCVariant = 2;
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

// A destroyed pawn that never left its delay, and a map change, leave nobody listed: a dead acting
// pawn would hold the turn for good.
TEST_F(GloamDelayNpcTest, GonePawnsAndAMapChangeLeaveTheListsEmpty) {
  ASSERT_TRUE(Far && Other && Near);
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  Registry.WaitingDelayNpcs.AddUniqueItem(Far);
  Registry.DelayingNpcs.AddUniqueItem(Far);
  Registry.DelayingNpcs.AddUniqueItem(Other);
  ASSERT_TRUE(GWorld->DestroyActor(Far));
  Registry.DropGonePawns();
  EXPECT_EQ(Registry.WaitingDelayNpcs.Num(), 0);
  ASSERT_EQ(Registry.DelayingNpcs.Num(), 1);
  EXPECT_EQ(Registry.DelayingNpcs(0), Other);

  Registry.WaitingDelayNpcs.AddUniqueItem(Near);
  Registry.LastDelayStartTime = 49.f;
  GWorld->CleanupWorld();
  EXPECT_EQ(Registry.WaitingDelayNpcs.Num(), 0);
  EXPECT_EQ(Registry.DelayingNpcs.Num(), 0);
  EXPECT_FLOAT_EQ(Registry.LastDelayStartTime, -100.f) << "the new map's first delay may start at once";
}

// Delay machines on real behaviour managers, ticked in half seconds; each NPC has its animation
// component, whose orient request turns it (nothing ticks it here: a turn lasts its 1.5 seconds).
class GloamDelayNpcMachineTest : public GloamDelayNpcTest {
protected:
  struct FDelayed {
    AGloamPawn_NPC* Pawn = nullptr;
    UGloamAIBehaviorManager* Manager = nullptr;
    UGloamAIBehaviorDelayNpc* Delay = nullptr;
    FDelayNpcHsmContext* Context() const { return Delay ? Delay->mDelayContext : nullptr; }
    UBOOL IsIn(INT _StateTypeId) const { return Delay && Delay->mMachine && Delay->mMachine->IsInState(_StateTypeId); }
  };

  void SetUp() override {
    GloamDelayNpcTest::SetUp();
    ASSERT_TRUE(Far && Other);
    First = StartDelay(Far);
    Second = StartDelay(Other);
    ASSERT_TRUE(First.Context() && Second.Context());
  }
  FDelayed StartDelay(AGloamPawn_NPC* _Pawn) {
    FDelayed Run;
    Run.Pawn = _Pawn;
    _Pawn->EnsureAnimComponent();
    _Pawn->mHeadBonePosition = _Pawn->Location + FVector(0, 0, 70);
    auto* Controller = Cast<AGloamAIController>(_Pawn->Controller);
    EXPECT_TRUE(Controller);
    if (!Controller) return Run;
    Run.Manager = ConstructObject<UGloamAIBehaviorManager>(_Pawn);
    Run.Manager->Init(Controller);
    Controller->mBehaviorManager = Run.Manager;
    Run.Delay = Cast<UGloamAIBehaviorDelayNpc>(ConstructPooledObject(_Pawn, UGloamAIBehaviorDelayNpc::StaticClass()));
    if (!Run.Delay) return Run;
    Run.Delay->Init(Controller);
    Run.Delay->SetDelayTarget(FVector(0, 0, 400));
    Run.Manager->StartBehavior(Run.Delay);
    return Run;
  }
  // One frame: the first NPC updates before the second.
  void Tick() {
    Time += 0.5f;
    SetTime(Time);
    for (FDelayed* Run : {&First, &Second}) {
      if (Run->Manager) Run->Manager->Update(0.5f);
    }
  }
  void AllowTurns() { Game->AIManager->mAlertFlags = UGloamAIManager::ALERTFLAG_SeveralParticipants; }

  FDelayed First;
  FDelayed Second;
  FLOAT Time = 50.f;
};

TEST_F(GloamDelayNpcMachineTest, ATurningNPCOutlastsItsDelayThenWaitsCompletesAndLeavesTheRegistry) {
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  FDelayNpcHsmContext& Context = *First.Context();
  EXPECT_EQ(Context.Target, FVector(0, 0, Far->Location.Z + 70)) << "the hero's place at the NPC's head height";
  EXPECT_NE(Registry.DelayingNpcs.FindItemIndex(Far), INDEX_NONE);
  EXPECT_NE(Far->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_AnimDelayed, 0u);
  EXPECT_FLOAT_EQ(Registry.LastDelayStartTime, 50.f);
  Tick();
  const FGloamNPCOrientRequest* Orient = NPCAnimGetOrientRequest(Far->mAnimComponent);
  ASSERT_TRUE(Orient);
  EXPECT_TRUE(Orient->IsActive()) << "the turn runs the orient request";
  EXPECT_EQ(Orient->mTurn.mHandlerFlags & 0x2Fu, 0xFu) << "bits 0 to 3 set, bit 5 clear";
  EXPECT_FLOAT_EQ(Orient->mTurn.mAngleTolerance, 2.746582f);

  Tick();
  Tick();
  // 1.5 seconds: the delay ran out, but a turning NPC does not complete by it.
  EXPECT_TRUE(First.IsIn(DelayTurnState::StaticStateTypeId()));
  EXPECT_LT(Context.Duration, 0.f);
  EXPECT_FALSE(First.Delay->mIsSucceeded);

  Tick();
  EXPECT_EQ(Context.bIntroDone, 1) << "the turn is over once its 1.5 seconds have passed";
  // The next frame the root sees the turn over and the delay run out: the behaviour succeeds and
  // the manager ends it in the same update.
  Tick();
  EXPECT_FALSE(Orient->IsActive()) << "leaving the turn stops the orient request";
  EXPECT_EQ(First.Delay->mDelayContext, nullptr);
  EXPECT_EQ(Registry.DelayingNpcs.FindItemIndex(Far), INDEX_NONE);
  EXPECT_EQ(Far->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_AnimDelayed, 0u);
}

// Both turned in the same frame: the first to update takes the turn and looks (mode 8); the second
// is blocked for the rest of its delay and completes once its timer is below 0.
TEST_F(GloamDelayNpcMachineTest, OfTwoNPCsTheFirstTakesTheTurnAndTheBlockedSecondCompletesByItsTimer) {
  AllowTurns();
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  FDelayNpcHsmContext& Acting = *First.Context();
  FDelayNpcHsmContext& Blocked = *Second.Context();
  Acting.Duration = Blocked.Duration = 3.f;
  Acting.bIntroDone = Blocked.bIntroDone = 1;
  Tick();
  EXPECT_EQ(Acting.QueueState, FDelayNpcHsmContext::QUEUE_Acting);
  ASSERT_EQ(Registry.WaitingDelayNpcs.Num(), 1);
  EXPECT_EQ(Registry.WaitingDelayNpcs(0), Far);
  EXPECT_EQ(Blocked.QueueState, FDelayNpcHsmContext::QUEUE_None);
  EXPECT_EQ(Blocked.bOthersWaiting, 1);
  Tick();
  EXPECT_TRUE(First.IsIn(DelayActState::StaticStateTypeId()));
  EXPECT_EQ(Acting.ActionKind, 8);
  EXPECT_FLOAT_EQ(Far->mLastReactionTime, 51.f) << "acting is a reaction";
  EXPECT_TRUE(Second.IsIn(DelayHoldState::StaticStateTypeId()));
  EXPECT_EQ(Blocked.ActionKind, 1);

  // The act runs out after 1.5 seconds and the turn is free again; the second never takes it.
  for (INT Step = 0; Step < 4; ++Step) Tick();
  EXPECT_EQ(Registry.WaitingDelayNpcs.Num(), 0);
  EXPECT_EQ(Acting.QueueState, FDelayNpcHsmContext::QUEUE_Left);
  EXPECT_EQ(Blocked.QueueState, FDelayNpcHsmContext::QUEUE_None);
  EXPECT_NE(Second.Delay->mDelayContext, nullptr) << "still within its 3 seconds";
  for (INT Step = 0; Step < 2 && Second.Delay->mDelayContext; ++Step) Tick();
  EXPECT_EQ(Second.Delay->mDelayContext, nullptr) << "completed once its timer fell below 0";
  EXPECT_EQ(Registry.DelayingNpcs.Num(), 0);
}

// Nobody acts without the alert's turn switch, nor an NPC that is no guard, holds a smart object,
// or, with the alert's kind-six switch, is not of kind six; each completes by its timer.
TEST_F(GloamDelayNpcMachineTest, WhoNeverTakesTheTurn) {
  const struct {
    const char* What;
    DWORD Flags;
    BYTE Variant;
    BYTE Kind;
    BYTE Expected;
  } Cases[] = {
      {"bit 23 clear", 0, 2, 0, FDelayNpcHsmContext::QUEUE_None},
      {"not a guard", UGloamAIManager::ALERTFLAG_SeveralParticipants, 1, 0, FDelayNpcHsmContext::QUEUE_None},
      {"bit 24 without kind six", UGloamAIManager::ALERTFLAG_SeveralParticipants | UGloamAIManager::ALERTFLAG_KindSixParticipant, 2,
       0, FDelayNpcHsmContext::QUEUE_None},
      {"bit 24 and kind six", UGloamAIManager::ALERTFLAG_SeveralParticipants | UGloamAIManager::ALERTFLAG_KindSixParticipant, 2, 6,
       FDelayNpcHsmContext::QUEUE_Acting},
  };
  for (const auto& Case : Cases) {
    FDelayNpcRegistry::Get() = FDelayNpcRegistry();
    First = StartDelay(Far);
    ASSERT_TRUE(First.Context()) << Case.What;
    Game->AIManager->mAlertFlags = Case.Flags;
    Far->mNPCVariant = Case.Variant;
    Far->mNPCKind = Case.Kind;
    First.Context()->bIntroDone = 1;
    First.Manager->Update(0.5f);
    EXPECT_EQ(First.Context()->QueueState, Case.Expected) << Case.What;
    if (Case.Expected == FDelayNpcHsmContext::QUEUE_None) {
      for (INT Step = 0; Step < 3 && First.Delay->mDelayContext; ++Step) First.Manager->Update(0.6f);
      EXPECT_EQ(First.Delay->mDelayContext, nullptr) << Case.What << ": completed once its 1 second ran out";
    }
    First.Manager->DestroyAllBehaviors();
  }
}

TEST_F(GloamDelayNpcMachineTest, DeletingTheActingNPCsContextFreesTheTurn) {
  AllowTurns();
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  First.Context()->bIntroDone = 1;
  Second.Context()->bIntroDone = 1;
  Second.Context()->Duration = 5.f;
  First.Manager->Update(0.5f);
  ASSERT_EQ(Registry.WaitingDelayNpcs.FindItemIndex(Far), 0);
  First.Delay->DeleteHSMContext();
  EXPECT_EQ(Registry.WaitingDelayNpcs.Num(), 0);
  EXPECT_EQ(Registry.DelayingNpcs.FindItemIndex(Far), INDEX_NONE);
  Second.Manager->Update(0.5f);
  EXPECT_EQ(Second.Context()->QueueState, FDelayNpcHsmContext::QUEUE_Acting) << "the turn was free";
}

// The fault the registry guards against: an acting pawn destroyed without leaving its delay.
TEST_F(GloamDelayNpcMachineTest, ADestroyedActingPawnDoesNotHoldTheTurn) {
  AllowTurns();
  AGloamPawn_NPC* Gone = MakeNPC(FVector(-500, -500, 100));
  ASSERT_TRUE(Gone);
  FDelayNpcRegistry::Get().WaitingDelayNpcs.AddUniqueItem(Gone);
  ASSERT_TRUE(GWorld->DestroyActor(Gone));
  First.Context()->bIntroDone = 1;
  First.Manager->Update(0.5f);
  EXPECT_EQ(First.Context()->bOthersWaiting, 0);
  EXPECT_EQ(First.Context()->QueueState, FDelayNpcHsmContext::QUEUE_Acting);
}

}  // namespace
