// The play-animation waypoint action: the NPC filter investigations pick it by, the play-once
// behaviour and the attack target it hands on, its movement stop and interaction kind.
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "GloamAIPuppetController.h"
#include "GloamCustomAction.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointPlayAnimAction.h"
#include "WaypointActionTestFixture.h"

#include <gtest/gtest.h>

namespace {

// Drives a play-animation action through its NPC filter, its start and its queries, using the
// level, NPC and context that the base fixture supplies. SetUp makes one action per test, and
// AddAnimation grows that action's list, so a test can look at the empty list first and the filled
// one afterwards. Start answers through three channels: its return value says whether the action
// is already finished, the step receives the behaviour request, and the context receives the
// attack target. The context outlives each step, so the order of the Start calls matters.
class WaypointPlayAnimActionTest : public FWaypointActionTestFixture {
protected:
  WaypointPlayAnimActionTest() : FWaypointActionTestFixture(TEXT("WaypointPlayAnimActionMap")) {}

  void SetUp() override {
    FWaypointActionTestFixture::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so without this check the
    // action would be built on a half-made fixture.
    if (HasFatalFailure()) return;
    // The call is qualified because the member Action hides the fixture's function template of the
    // same name.
    Action = FWaypointActionTestFixture::Action<UWaypointAction_PlayAnim>(
        UWaypointAction::ACTIONFLAG_CanStart | UWaypointAction::ACTIONFLAG_RequiresMovementStop);
  }

  // Appends, never replaces: the order of calls is the order of the list, which decides the
  // results for stop kind and interaction kind.
  void AddAnimation(BYTE _InteractionKind, BYTE _StopKind = 0) {
    FWaypointAnimationEntry Entry;
    Entry.mAnimation = ConstructObject<UGloamCustomAction>(Level.GetPackage());
    Entry.mAnimation->mInteractionKind = _InteractionKind;
    Entry.mAnimation->mStopKind = _StopKind;
    Entry.mParameters.AddItem(FName(TEXT("Idle")));
    Action->Animations.AddItem(Entry);
  }

  UWaypointAction_PlayAnim* Action = nullptr;
};

TEST_F(WaypointPlayAnimActionTest, TheFilterMatchesTheSmartObjectStateAndTheSkinningTypes) {
  struct FCase {
    UBOOL bRequired;
    TArray<BYTE> Types;
    BYTE Skinning;
    UBOOL bInUse;
    UBOOL bAccepted;
  } Cases[] = {
      // Types [0]: every NPC not bound to a smart object, none that is.
      {FALSE, {0}, 0, FALSE, TRUE},
      {FALSE, {0}, 7, FALSE, TRUE},
      {FALSE, {0}, 255, FALSE, TRUE},
      {FALSE, {0}, 7, TRUE, FALSE},
      {FALSE, {}, 3, FALSE, TRUE},
      {FALSE, {}, 3, TRUE, FALSE},
      {TRUE, {}, 3, TRUE, TRUE},
      {TRUE, {}, 3, FALSE, FALSE},
      {FALSE, {2, 5}, 5, FALSE, TRUE},
      {FALSE, {2, 5}, 4, FALSE, FALSE},
      {TRUE, {2, 0}, 9, TRUE, TRUE},
  };
  // The smart-object state has to equal the required one, so FALSE refuses an NPC in use rather
  // than ignoring the state. A 0 anywhere in the types accepts every skinning: {2, 0} takes 9,
  // while {2, 5} refuses 4. An empty list restricts nothing.
  for (const FCase& Case : Cases) {
    Action->mSmartObjectInUseRequired = Case.bRequired;
    Action->mAcceptedSkinningTypes = Case.Types;
    EXPECT_EQ(Action->AcceptsNPC(Case.Skinning, Case.bInUse), Case.bAccepted)
        << "required " << Case.bRequired << ", " << Case.Types.Num() << " types, skinning " << INT(Case.Skinning)
        << ", in use " << Case.bInUse;
  }
}

TEST_F(WaypointPlayAnimActionTest, StartPlaysTheListOnceAndHandsTheTargetToTheRun) {
  AActor* Target = Level.Spawn<AWaypoint>(FVector(500, 0, 50));
  Action->mTarget = Target;
  Action->mTargetMode = 3;

  // Runs before any animation is added, while the context's target is still null. The action
  // already has a target here, so the null afterwards shows that a start without a behaviour hands
  // none on.
  FWaypointActionStep Empty;
  EXPECT_TRUE(Action->Start(Context, Empty)) << "no animations: done at once";
  EXPECT_EQ(Empty.mBehaviorRequest, nullptr);
  EXPECT_EQ(Context->mAttackTarget, nullptr);

  AddAnimation(0);
  struct FCase {
    DWORD AnimationFlags;
    DWORD Expected;
  } Cases[] = {
      {0, UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd},
      {UWaypointAction_AnimationBase::ANIMFLAG_LoopList | UWaypointAction_AnimationBase::ANIMFLAG_Bit2,
       UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd | UGloamAIBehaviorCustomAnimation::CANIM_LoopList |
           UGloamAIBehaviorCustomAnimation::CANIM_FinishAnimOnTimeOut},
  };
  for (const FCase& Case : Cases) {
    Action->AnimationFlags = Case.AnimationFlags;
    FWaypointActionStep Step;
    EXPECT_FALSE(Action->Start(Context, Step));
    auto* Behavior = Cast<UGloamAIBehaviorCustomAnimation>(Step.mBehaviorRequest);
    ASSERT_TRUE(Behavior);
    // CANIM_RandomPause is watched although no case expects it, so the comparison fails if the
    // flag is left set. Bits outside the mask are ignored.
    const DWORD Watched = UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd | UGloamAIBehaviorCustomAnimation::CANIM_LoopList |
                          UGloamAIBehaviorCustomAnimation::CANIM_FinishAnimOnTimeOut |
                          UGloamAIBehaviorCustomAnimation::CANIM_RandomPause;
    EXPECT_EQ(Behavior->mFlags & Watched, Case.Expected) << Case.AnimationFlags;
    EXPECT_EQ(Behavior->mAnimations.Num(), 1);
    EXPECT_TRUE(Step.mFlags & FWaypointActionStep::HandedOver);
    EXPECT_EQ(Step.NothingToReport, 0);
    EXPECT_EQ(Context->mAttackTarget, Target);
    EXPECT_EQ(Context->mAttackMode, 3);
  }

  // The animation stays in the list, so finishing at once can now only come from the missing
  // definition. These two starts strip the shared NPC and context, hence their place at the end.
  NPC->mNPCDefinition = nullptr;
  FWaypointActionStep NoDefinition;
  EXPECT_TRUE(Action->Start(Context, NoDefinition)) << "no behaviour without an NPC definition";
  Context->mPawns.Empty();
  FWaypointActionStep NoPerformer;
  EXPECT_TRUE(Action->Start(Context, NoPerformer));
}

TEST_F(WaypointPlayAnimActionTest, MovementStopAndKindComeFromTheAnimations) {
  // A BYTE stop kind can't be -1, so the 2 read later must have been written by the call.
  INT StopKind = -1;
  EXPECT_FALSE(Action->StopsMovement(Context, StopKind)) << "no animations";
  EXPECT_EQ(Action->GetInteractionKind(), 0);

  // The entries carry stop kinds 2, 0, 0 and interaction kinds 0, 7, 3. The stop kind is read from
  // the first entry alone, while the search for an interaction kind passes over its 0 and ends at
  // 7.
  AddAnimation(0, 2);
  AddAnimation(7);
  AddAnimation(3);
  EXPECT_TRUE(Action->StopsMovement(Context, StopKind));
  EXPECT_EQ(StopKind, 2) << "the first animation's stop kind";
  EXPECT_EQ(Action->GetInteractionKind(), 7) << "the first non-zero kind";
}

}  // namespace
