// The small-hurt, stunned-on-ground and unbalanced reactions under a real behaviour manager: which
// overrides they drop, how long the stunned NPC lies, what it opens to the hero from its start to
// its end, the stagger's animations, and the builder that makes the first two.
#include "Behaviors/GloamAIBehaviorInLoopOut.h"
#include "Behaviors/GloamAIBehaviorRagdoll.h"
#include "Behaviors/GloamAIBehaviorSmallHurt.h"
#include "Behaviors/GloamAIBehaviorStunnedGround.h"
#include "Behaviors/GloamAIBehaviorUnbalanced.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIPuppetController.h"
#include "GloamAIRagDollSettings.h"
#include "GloamCustomAction.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamRagdollComponent.h"
#include "Planning/GloamGOAPAction.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "HeldAnimationTestSupport.h"

#include <gtest/gtest.h>

namespace {

using FStunned = UGloamAIBehaviorStunnedGround;

class GloamAIBehaviorHurtTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterHeldTestAnimation();
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Pawn->mRagdollComponent = ConstructObject<UGloamRagdollComponent>(Pawn);
    Pawn->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Pawn);
    Pawn->mNPCDefinition->mRagdollSettings = ConstructObject<UGloamAIRagDollSettings>(Pawn);
  }

  UGloamAIEventOverride* Event(BYTE _Type) {
    auto* Override = ConstructObject<UGloamAIEventOverride>(Pawn);
    Override->mType = _Type;
    return Override;
  }
  template <class T> T* Make() {
    T* Behavior = Cast<T>(ConstructPooledObject(Pawn, T::StaticClass()));
    Behavior->Init(Controller);
    return Behavior;
  }
  UGloamCustomAction* Animation() { return ConstructObject<UHeldTestAnimation>(Pawn); }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
};

TEST_F(GloamAIBehaviorHurtTest, ASmallHurtDropsAnotherSmallHurtAndTheKnockBacksButLetsAStunThrough) {
  UGloamAIBehaviorSmallHurt* Hurt = Make<UGloamAIBehaviorSmallHurt>();
  for (INT Type = 0; Type < 100; ++Type) {
    const UBOOL bDropped = Type == 59 || Type == 61 || Type == 64 || Type == 68 || Type == 72 || Type == 77 || Type == 78;
    EXPECT_EQ(Hurt->HandleOverrideEvent(Event((BYTE)Type)), bDropped ? 2 : 0) << Type;
  }
  EXPECT_EQ(Hurt->HandleOverrideEvent(nullptr), 0);
}

TEST_F(GloamAIBehaviorHurtTest, AStunnedNPCDropsKnockBacksAndStunsUpToItsRecoverLoopAndTakesThemInTheRecovery) {
  FStunned* Stunned = Make<FStunned>();
  ASSERT_TRUE(Stunned->mStateMachine);
  for (INT State = FStunned::STATE_Begin; State <= FStunned::STATE_Done; ++State) {
    Stunned->mStateMachine->mCurrentState = State;
    const INT Expected = State <= FStunned::STATE_RecoverLoop ? 2 : 0;
    EXPECT_EQ(Stunned->HandleOverrideEvent(Event(61)), Expected) << "knock-back in state " << State;
    EXPECT_EQ(Stunned->HandleOverrideEvent(Event(70)), Expected) << "stun in state " << State;
    EXPECT_EQ(Stunned->HandleOverrideEvent(Event(68)), 0) << "small hurt in state " << State;
  }
}

TEST_F(GloamAIBehaviorHurtTest, TheStunnedNPCLiesAtLeastItsLeastTimeUntilAtRestOrItsMostTime) {
  struct FCase {
    FLOAT RestSpeed;
    FLOAT Speed;
    FLOAT LeavesAt;
  } const Cases[] = {
      // A rest speed of 0 never counts as at rest: only the most time ends the lying.
      {0.f, 0.f, 1.f},
      // At rest from the start, but not before the least time.
      {10.f, 0.f, 0.5f},
      // Still moving.
      {10.f, 20.f, 1.f},
  };
  for (const FCase& Case : Cases) {
    FStunned* Stunned = Make<FStunned>();
    Stunned->mMinRagdollTime = 0.5f;
    Stunned->mMaxRagdollTime = 1.f;
    Stunned->mRestSpeed = Case.RestSpeed;
    Stunned->mRagdollDuration = 3.f;
    Manager->StartBehavior(Stunned);
    // Straight to the ragdoll, whatever the knock-back would do.
    Stunned->ChangeState(FStunned::STATE_Ragdoll, FALSE);
    FLOAT Left = -1.f;
    for (INT Step = 0; Step < 8 && Left < 0.f; ++Step) {
      // The body's speed, as its physics would give it.
      Pawn->Velocity = FVector(Case.Speed, 0.f, 0.f);
      Manager->Update(0.25f);
      if (Stunned->GetState() != FStunned::STATE_Ragdoll) {
        Left = Stunned->mRagdollTime;
      } else {
        ASSERT_TRUE(Stunned->mRagdollBehavior);
        EXPECT_EQ(Pawn->mTakedownState, 4);
        // The ragdoll child starts at the update after it was linked.
        if (Stunned->mRagdollBehavior->IsStarted()) {
          EXPECT_EQ(Pawn->mRagdollComponent->GetRagdollState(), 2);
        }
        EXPECT_EQ(Stunned->mRagdollBehavior->mRequest.mLayer, 2);
        EXPECT_FLOAT_EQ(Stunned->mRagdollBehavior->mRequest.mDuration, 3.f);
        EXPECT_EQ(Stunned->mRagdollBehavior->mRagdollAnimID, FStunned::ANIM_GetUpLoopUp) << "fall direction 0";
      }
    }
    EXPECT_FLOAT_EQ(Left, Case.LeavesAt) << "rest speed " << Case.RestSpeed << ", speed " << Case.Speed;
    EXPECT_EQ(Pawn->mTakedownState, 0) << "getting up";
    Manager->DestroyAllBehaviors();
  }
}

TEST_F(GloamAIBehaviorHurtTest, TheKnockBacksEndLeadsToTheRagdollOnlyWhenAskedForAndTheRagdollsEndToTheRecovery) {
  struct FCase {
    BYTE RagdollAfterKnockBack;
    UBOOL bEnded;
    UBOOL bRagdollEnds;
    INT Next;
  } const Cases[] = {
      // Left at 0, the behaviour ends right after the knock-back.
      {0, FALSE, FALSE, FStunned::STATE_Done},
      {1, FALSE, FALSE, FStunned::STATE_Ragdoll},
      {2, FALSE, FALSE, FStunned::STATE_Done},
      // Already ended: no ragdoll after all.
      {1, TRUE, FALSE, FStunned::STATE_Done},
      {0, FALSE, TRUE, FStunned::STATE_RecoverLoop},
  };
  for (const FCase& Case : Cases) {
    FStunned* Stunned = Make<FStunned>();
    auto* Ended = Make<UGloamAIBehaviorInLoopOut>();
    if (Case.bRagdollEnds) Stunned->mRagdollBehavior = Make<UGloamAIBehaviorRagdoll>();
    else Stunned->mKnockBackBehavior = Ended;
    Stunned->mRagdollAfterKnockBack = Case.RagdollAfterKnockBack;
    Stunned->mIsEnded = Case.bEnded;
    Stunned->OnBehaviorEnded(Case.bRagdollEnds ? static_cast<UGloamAIBehavior*>(Stunned->mRagdollBehavior) : Ended, 0);
    EXPECT_EQ(Stunned->mStateMachine->mNextState, Case.Next) << (INT)Case.RagdollAfterKnockBack << " " << Case.bEnded;
    EXPECT_FALSE(Stunned->mKnockBackBehavior) << "forgotten";
    EXPECT_FALSE(Stunned->mRagdollBehavior) << "forgotten";
  }
  // Another behaviour's end changes nothing.
  FStunned* Stunned = Make<FStunned>();
  Stunned->OnBehaviorEnded(Make<UGloamAIBehaviorInLoopOut>(), 0);
  EXPECT_EQ(Stunned->mStateMachine->mNextState, FStunned::STATE_Begin);
}

TEST_F(GloamAIBehaviorHurtTest, TheStunnedNPCIsVulnerableAndOpenToTakedownZeroFromStartToEnd) {
  Pawn->mTakedownEnableMask = 0;
  Pawn->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_Vulnerable;
  FStunned* Stunned = Make<FStunned>();
  Stunned->mRagdollAfterKnockBack = 1;
  Manager->StartBehavior(Stunned);
  Manager->Update(0.1f);
  ASSERT_TRUE(Stunned->IsStarted());
  EXPECT_EQ(Stunned->mRagdollAfterKnockBack, 0) << "cleared by the start";
  EXPECT_TRUE(Pawn->IsVulnerable());
  EXPECT_EQ(Pawn->mTakedownEnableMask & 1, 1);
  Stunned->Complete(0);
  for (INT Pass = 0; Pass < 4; ++Pass) Manager->Update(0.1f);
  EXPECT_TRUE(Stunned->IsEnded());
  EXPECT_FALSE(Manager->mRootBehavior);
  EXPECT_FALSE(Pawn->IsVulnerable());
  EXPECT_EQ(Pawn->mTakedownEnableMask & 1, 0);
  EXPECT_FALSE(Stunned->mRagdollBehavior);
}

TEST_F(GloamAIBehaviorHurtTest, TheStaggerLoopsItsLoopAnimationThenPlaysItsExitWithoutAnEntry) {
  UGloamCustomAction* Loop = Animation();
  UGloamCustomAction* Out = Animation();
  Pawn->mCustomActions[UGloamAIBehaviorUnbalanced::ANIM_StaggerLoop] = Loop;
  Pawn->mCustomActions[UGloamAIBehaviorUnbalanced::ANIM_StaggerOut] = Out;
  auto* Stagger = Make<UGloamAIBehaviorUnbalanced>();
  Stagger->mLoopDuration = 0.5f;
  Manager->StartBehavior(Stagger);
  Manager->Update(0.1f);
  auto* Child = Cast<UGloamAIBehaviorInLoopOut>(Stagger->mSubBehavior);
  ASSERT_TRUE(Child);
  EXPECT_EQ(Child->mInAnimation, nullptr);
  EXPECT_EQ(Child->mLoopAnimation, Loop);
  EXPECT_EQ(Child->mOutAnimation, Out);
  EXPECT_FLOAT_EQ(Child->mLoopDuration, 0.5f);
  Child->Complete(0);
  for (INT Pass = 0; Pass < 4; ++Pass) Manager->Update(0.1f);
  EXPECT_TRUE(Stagger->IsSucceeded() || Stagger->IsEnded());
}

TEST_F(GloamAIBehaviorHurtTest, TheOverrideBuilderMakesTheHurtAndStunnedBehavioursWithTheirEvent) {
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderReactToOverride>(Pawn);
  Builder->SetController(Controller);
  struct FCase {
    BYTE Type;
    UClass* Class;
  } const Cases[] = {{68, UGloamAIBehaviorSmallHurt::StaticClass()}, {70, FStunned::StaticClass()}};
  for (const FCase& Case : Cases) {
    auto* Step = ConstructObject<UGGA_ReactToOverride>(Pawn);
    Step->mOverrideEventType = Case.Type;
    Step->mOverrideEvent = Event(Case.Type);
    auto* Behavior = Cast<UGloamAIBehaviorOverride>(Builder->Build(Step));
    ASSERT_TRUE(Behavior) << (INT)Case.Type;
    EXPECT_EQ(Behavior->GetClass(), Case.Class);
    EXPECT_EQ(Behavior->mOverrideEvent, Step->mOverrideEvent);
    EXPECT_EQ(Behavior->mController, Controller);
  }
}

}  // namespace
