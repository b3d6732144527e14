// The stance-change behaviour under a real behaviour manager: the stagger of NPCs taking stance 3
// together, a delay given by script, and the stance request's course through the pawn.
#include "Behaviors/GloamAIBehaviorChangeStance.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamGOAPAction.h"
#include "TestLevelBuilder.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Drives stance changes with real pawns, controllers and behaviour managers in a small built
// level. The stagger test calls Start directly and reads the delay the behaviour chose, while the
// request tests go through the manager, which moves the behaviour on with each update. Two clocks
// are at work: the world time set by SetTime decides the stagger, and the deltas passed to Update
// run the delay down. A stance is taken when the pawn updates its queued action requests, so the
// tests step the pawn separately from the manager.
struct FNPC {
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
};

class GloamAIBehaviorChangeStanceTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 5000.f, 5000.f);
    Level.Build();
    // This time is static and outlives a test. Left at a value from an earlier one, it could make
    // the first stance 3 here wait; at 0 with the clock at 10 the gap is ten seconds.
    UGloamAIBehaviorChangeStance::GLastUndelayedStanceTime = 0.f;
    SetTime(10.f);
  }

  FNPC Spawn(const FVector& _Location) {
    FNPC NPC;
    NPC.Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(_Location, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                    AGloamAIPuppetController::StaticClass()));
    EXPECT_NE(NPC.Pawn, nullptr);
    // EXPECT does not leave the function, so this return keeps a failed spawn from being
    // dereferenced. The caller then gets a struct whose controller and manager are null.
    if (!NPC.Pawn) return NPC;
    NPC.Controller = Cast<AGloamAIController>(NPC.Pawn->Controller);
    NPC.Manager = ConstructObject<UGloamAIBehaviorManager>(NPC.Pawn);
    NPC.Manager->Init(NPC.Controller);
    // The controller must point at the same manager the test updates, so that both work on one set
    // of behaviours.
    NPC.Controller->mBehaviorManager = NPC.Manager;
    return NPC;
  }
  // A pawn that can take stances 0 and 3 and has an animation component.
  void GiveStances(AGloamPawn_NPC* _Pawn) {
    auto* Table = ConstructObject<UGloamNPCMovementDefinition>(_Pawn);
    for (BYTE Stance : {0, 3}) {
      FGloamNPCStanceEntry Entry;
      Entry.mStance = Stance;
      Table->mEntries.AddItem(Entry);
    }
    // The override supplies the stances directly, so the pawn needs no NPC definition for this.
    _Pawn->SetStanceTableOverride(Table);
    _Pawn->mAnimComponent = ConstructObject<UGloamNPCAnimComponent>(_Pawn);
    _Pawn->mAnimComponent->mOwnerPawn = _Pawn;
  }
  // Takes a behaviour from the pool and fills it without starting it. The stance and delay are
  // written after Init and before the caller starts it, because the start is where a zero delay
  // may be replaced by a stagger.
  UGloamAIBehaviorChangeStance* Make(const FNPC& _NPC, BYTE _Stance, FLOAT _Delay = 0.f) {
    auto* Behavior = Cast<UGloamAIBehaviorChangeStance>(
        ConstructPooledObject(_NPC.Pawn, UGloamAIBehaviorChangeStance::StaticClass()));
    Behavior->Init(_NPC.Controller);
    Behavior->mTargetStance = _Stance;
    Behavior->mStanceDelay = _Delay;
    return Behavior;
  }
  // Writes the world's clock directly and ticks nothing, so a test can place two starts a chosen
  // fraction of a second apart.
  void SetTime(FLOAT _Seconds) {
    if (AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr) Info->TimeSeconds = _Seconds;
  }

  FTestLevelBuilder Level;
};

TEST_F(GloamAIBehaviorChangeStanceTest, StanceThreeTakenTogetherIsStaggeredUnlessTheHeroIsClose) {
  const FNPC A = Spawn(FVector(0, 0, 100));
  const FNPC B = Spawn(FVector(400, 0, 100));
  const FNPC C = Spawn(FVector(800, 0, 100));

  // Far from the hero (none here): the first goes at once, the second within a second waits.
  UGloamAIBehaviorChangeStance* First = Make(A, 3);
  First->Start();
  EXPECT_LE(First->mStanceDelay, 0.f);
  // Only 0.6 seconds after the first, so inside the one-second gap.
  SetTime(10.6f);
  UGloamAIBehaviorChangeStance* Second = Make(B, 3);
  Second->Start();
  EXPECT_GE(Second->mStanceDelay, 0.15f);
  EXPECT_LE(Second->mStanceDelay, 0.75f);
  // The waiting one did not move the shared time: a second later than the first, one goes again.
  SetTime(11.0f);
  // Measured from the first start the gap is 11.0 - 10.0 = 1.0, which is enough. Had the second
  // start moved the shared time to 10.6, the gap would be 0.4 and this one would wait.
  UGloamAIBehaviorChangeStance* Third = Make(C, 3);
  Third->Start();
  EXPECT_LE(Third->mStanceDelay, 0.f);
  // Other stances never wait.
  UGloamAIBehaviorChangeStance* Other = Make(A, 2);
  Other->Start();
  EXPECT_LE(Other->mStanceDelay, 0.f);

  // With the hero within 300 units neither waits.
  Level.SpawnPawn(FVector(200, 150, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass());
  // Nine seconds after the last undelayed start, so Near1 would go at once anyway. Near2, 0.2
  // seconds later, is the one that shows the effect of the hero.
  SetTime(20.f);
  UGloamAIBehaviorChangeStance* Near1 = Make(A, 3);
  Near1->Start();
  SetTime(20.2f);
  UGloamAIBehaviorChangeStance* Near2 = Make(B, 3);
  Near2->Start();
  EXPECT_LE(Near1->mStanceDelay, 0.f);
  EXPECT_LE(Near2->mStanceDelay, 0.f) << "the hero stands 250 units from both";
  // The one 800 units away still waits.
  SetTime(20.4f);
  // The hero at (200, 150) is about 618 units from C at x 800, beyond the 300, and at most 0.4
  // seconds have passed since the last undelayed start.
  UGloamAIBehaviorChangeStance* Far = Make(C, 3);
  Far->Start();
  EXPECT_GE(Far->mStanceDelay, 0.15f);
}

TEST_F(GloamAIBehaviorChangeStanceTest, TheStanceIsTakenThroughTheRequestAfterTheDelay) {
  const FNPC A = Spawn(FVector(0, 0, 100));
  GiveStances(A.Pawn);
  // A delay given by script is kept, even for stance 3 right after another NPC took it.
  UGloamAIBehaviorChangeStance* Behavior = Make(A, 3, 0.5f);
  Behavior->mStanceFlags = UGloamAIBehaviorChangeStance::STANCEFLAG_Prop1Out;
  A.Manager->StartBehavior(Behavior);
  // A zero step starts the behaviour without using up any of its delay.
  A.Manager->Update(0.f);
  EXPECT_FLOAT_EQ(Behavior->mStanceDelay, 0.5f);
  EXPECT_NE(Behavior->mStanceFlags & UGloamAIBehaviorChangeStance::STANCEFLAG_Raising, 0u) << "from stance 0 up to 3";

  // Together 0.4 of the 0.5 seconds, so no request may exist yet.
  A.Manager->Update(0.3f);
  A.Manager->Update(0.1f);
  EXPECT_EQ(Behavior->mStanceRequest, nullptr) << "still waiting";
  EXPECT_EQ(A.Pawn->mQueuedActionRequests.Num(), 0);
  // The loop is bounded, so a request that never comes fails the ASSERT below and does not hang
  // the test.
  for (INT i = 0; i < 8 && !Behavior->mStanceRequest; ++i) A.Manager->Update(0.1f);
  UGloamPawnARAnimActionRequest* Request = Behavior->mStanceRequest;
  ASSERT_NE(Request, nullptr);
  ASSERT_EQ(A.Pawn->mQueuedActionRequests.Num(), 1);
  EXPECT_EQ(A.Pawn->mQueuedActionRequests(0), Request);
  const FGloamNPCStanceRequest& Stance = *NPCAnimGetStanceRequest(A.Pawn->mAnimComponent);
  // The pointers are compared, not the contents: the queued request refers to the stance data held
  // by the animation component, so that component has to outlive it.
  EXPECT_EQ(Request->mStanceRequest, &Stance);
  EXPECT_EQ(Stance.mStance, 3);
  EXPECT_FALSE(Stance.mbProp0Out);
  EXPECT_TRUE(Stance.mbProp1Out);
  EXPECT_FALSE(Behavior->IsSucceeded()) << "the request has not played yet";

  // The pawn plays the request, not the manager. The behaviour drops its pointer during this call,
  // before its own next update, and reports success only in a later one.
  A.Pawn->UpdateActionRequests(0.1f);
  EXPECT_EQ(A.Pawn->mStance, 3);
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_EQ(Behavior->mStanceRequest, nullptr) << "the ended request is let go";
  for (INT i = 0; i < 3 && !Behavior->IsSucceeded(); ++i) A.Manager->Update(0.1f);
  EXPECT_TRUE(Behavior->IsSucceeded());
}

TEST_F(GloamAIBehaviorChangeStanceTest, CompletingWhileTheRequestIsQueuedLeavesItAndEnds) {
  const FNPC A = Spawn(FVector(0, 0, 100));
  GiveStances(A.Pawn);
  UGloamAIBehaviorChangeStance* Behavior = Make(A, 3);
  A.Manager->StartBehavior(Behavior);
  for (INT i = 0; i < 3 && !Behavior->mStanceRequest; ++i) A.Manager->Update(0.1f);
  // Kept in a local because Complete clears the behaviour's pointer, and the request's end still
  // has to be checked.
  UGloamPawnARAnimActionRequest* Request = Behavior->mStanceRequest;
  ASSERT_NE(Request, nullptr);

  Behavior->Complete(0);
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_EQ(A.Pawn->mQueuedActionRequests.Num(), 0) << "the left request is out of the pawn's queue";
  EXPECT_EQ(Behavior->mStanceRequest, nullptr);
  // The pawn is stepped once more to show that nothing left in its queue can still change the
  // stance.
  A.Pawn->UpdateActionRequests(0.1f);
  EXPECT_EQ(A.Pawn->mStance, 0) << "a request left before it started never plays";
  for (INT i = 0; i < 3 && !Behavior->IsSucceeded(); ++i) A.Manager->Update(0.1f);
  EXPECT_TRUE(Behavior->IsSucceeded());
}

TEST_F(GloamAIBehaviorChangeStanceTest, WithoutAnAnimationComponentItWaitsForTheRequestUntilCompleted) {
  const FNPC A = Spawn(FVector(0, 0, 100));
  // GiveStances is not called here, so no request can be made. Stance 2 is not staggered either,
  // so the behaviour reaches its request state and stays there, blocking a replan, until Complete
  // releases it.
  UGloamAIBehaviorChangeStance* Behavior = Make(A, 2);
  A.Manager->StartBehavior(Behavior);
  for (INT i = 0; i < 4; ++i) A.Manager->Update(0.1f);
  EXPECT_EQ(Behavior->GetState(), UGloamAIBehaviorChangeStance::STANCESTATE_Request);
  EXPECT_FALSE(Behavior->IsSucceeded());
  EXPECT_FALSE(Behavior->AllowsReplan());
  Behavior->Complete(0);
  for (INT i = 0; i < 3 && !Behavior->IsSucceeded(); ++i) A.Manager->Update(0.1f);
  EXPECT_TRUE(Behavior->IsSucceeded());
}

TEST_F(GloamAIBehaviorChangeStanceTest, TheBuilderCopiesTheDesiredStanceAndStowDelay) {
  const FNPC A = Spawn(FVector(0, 0, 100));
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderChangeStance>(A.Pawn);
  Builder->SetController(A.Controller);
  auto* Step = ConstructObject<UGGA_ChangeStance>(A.Pawn);
  Step->mDesiredStance.mStance = 3;
  // The first hand's value becomes the Prop0Out bit, and the exact comparison below also shows
  // that no other flag is set.
  Step->mDesiredStance.mFirstHandOut = 1;
  Step->mStowDelay = 0.4f;
  auto* Behavior = Cast<UGloamAIBehaviorChangeStance>(Builder->Build(Step));
  ASSERT_NE(Behavior, nullptr);
  EXPECT_EQ(Behavior->mTargetStance, 3);
  EXPECT_EQ(Behavior->mStanceFlags, UGloamAIBehaviorChangeStance::STANCEFLAG_Prop0Out);
  EXPECT_FLOAT_EQ(Behavior->mStanceDelay, 0.4f);
  EXPECT_EQ(Builder->Build(ConstructObject<UGGA_Idle>(A.Pawn)), nullptr) << "another step's class";
}

}  // namespace
