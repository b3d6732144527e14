// The involved behaviour under a real behaviour manager: where it starts, whom it looks at in
// each container, its involved animation, the bark path to the reaction toward the hero, and how
// it completes.
#include "Behaviors/GloamAIBehaviorInvolved.h"
#include "Behaviors/GloamAIBehaviorNoticeHeroPresence.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "BystanderBehaviorTestSupport.h"
#include "GloamAIDisturbance.h"
#include "GloamBarkParams.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawnARAnimActionRequest.h"
#include "Planning/GloamGOAPAction.h"

namespace {

using FInvolved = UGloamAIBehaviorInvolved;

// Runs the behaviour under a real manager, since its states, its child animation and its end move
// on through the manager's updates. A test sets the container and files a disturbance first, then
// calls Start, and afterwards reads the state, the sub-behaviour and the pawn's body focus. SetUp
// adds an animation and two extra actors to the base fixture.
class GloamAIBehaviorInvolvedTest : public FBystanderFixture {
protected:
  void SetUp() override {
    FBystanderFixture::SetUp();
    Animation = ConstructObject<UHeldTestAnimation>(Pawn);
    // Every test gets a playable animation, so when none is played it is the flag that held it
    // back, not a missing asset.
    Pawn->mInvolvedAnimation = Animation;
    // Noise, Investigator and the fixture's Hero are three separate actors, so comparing pointers
    // is enough to tell which one was chosen as the focus.
    Noise = Level.Spawn<AGloamPawn_Hero>(FVector(-400.f, 300.f, 100.f));
    Investigator = Level.Spawn<AGloamPawn_Hero>(FVector(0.f, 500.f, 100.f));
  }
  // The flags go in before StartBehavior. Two updates of 0.1 s then let it settle, so callers read
  // its state after 0.2 s.
  FInvolved* Start(DWORD _Flags) {
    FInvolved* Behavior = Take<FInvolved>();
    Behavior->mInvolvedFlags = _Flags;
    Manager->StartBehavior(Behavior);
    Manager->Update(0.1f);
    Manager->Update(0.1f);
    return Behavior;
  }
  // A disturbance caused by Noise, known under the key.
  UGloamAIDisturbance* Disturb(const TCHAR* _Key) {
    UGloamAIDisturbance* Disturbance = ConstructObject<UGloamAIDisturbance>(Pawn);
    Disturbance->Source = Noise;
    // The height is 0 while Noise stands at 100, which tells aiming at the stored location apart
    // from aiming at the actor.
    Disturbance->Location = FVector(-400.f, 300.f, 0.f);
    // The key must suit the reported container: the tests pair SuspiciousDisturbance with 2,
    // AlertDisturbance with 4 and ChaseDisturbance with 5.
    File<UGAIK_Disturbance>(_Key)->mDisturbance = Disturbance;
    return Disturbance;
  }
  // Null means that no play-anim child is running. A child of another class would give null as
  // well.
  UGloamAIBehaviorPlayAnim* Play(FInvolved* _Behavior) const {
    return Cast<UGloamAIBehaviorPlayAnim>(_Behavior->mSubBehavior);
  }

  UHeldTestAnimation* Animation = nullptr;
  AActor* Noise = nullptr;
  AActor* Investigator = nullptr;
};

TEST_F(GloamAIBehaviorInvolvedTest, WithoutTheAnimationBitItOnlyWatchesAndNeverPlaysTheAnimation) {
  Controller->mReportedContainer = 2;
  UGloamAIDisturbance* Disturbance = Disturb(TEXT("SuspiciousDisturbance"));
  FInvolved* Behavior = Start(0);
  EXPECT_EQ(Behavior->GetState(), FInvolved::INVOLVED_Focus);
  EXPECT_EQ(Behavior->mContainerID, 2);
  EXPECT_EQ(Behavior->mDisturbance, Disturbance);
  EXPECT_EQ(Play(Behavior), nullptr);
  EXPECT_EQ(Pawn->GetFocusTarget(NPCFOCUS_Body), Noise);
  // The focus carries the behaviour's own name, which shows that this behaviour set it.
  EXPECT_EQ(Pawn->GetFocusComponent(NPCFOCUS_Body)->mFocusName, Behavior->GetFName());
  // Half a second more, to catch an animation that starts late or a behaviour that ends by itself.
  for (INT i = 0; i < 5; ++i) Manager->Update(0.1f);
  EXPECT_EQ(Play(Behavior), nullptr);
  // An end code of -1 means that no end has been recorded.
  EXPECT_EQ(EndCodeOf(Behavior), -1);
}

TEST_F(GloamAIBehaviorInvolvedTest, WithTheBitItPlaysTheInvolvedAnimationTowardTheDisturbanceAndFinishesWithIt) {
  Controller->mReportedContainer = 4;
  UGloamAIDisturbance* Disturbance = Disturb(TEXT("AlertDisturbance"));
  FInvolved* Behavior = Start(FInvolved::INVOLVEDFLAG_AnimationFirst);
  EXPECT_EQ(Behavior->GetState(), FInvolved::INVOLVED_Animation);
  UGloamAIBehaviorPlayAnim* Anim = Play(Behavior);
  ASSERT_NE(Anim, nullptr);
  EXPECT_EQ(Behavior->mPlayAnimBehavior, Anim);
  EXPECT_EQ(Anim->mAnimation, Animation);
  EXPECT_TRUE(Anim->mPlayFlags & UGloamAIBehaviorPlayAnim::PLAYFLAG_HipsFocus);
  // The hips aim at the disturbance's stored point at height 0, not at the position of the actor
  // that caused it.
  EXPECT_EQ(Anim->mHipsFocusParams, Disturbance->Location);

  // The child is ended by hand, so the test does not depend on how long the animation lasts. One
  // update later the parent has dropped its pointer, and two more let it record its own end.
  Anim->Complete(0);
  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->mPlayAnimBehavior, nullptr);
  Manager->Update(0.1f);
  Manager->Update(0.1f);
  EXPECT_NE(EndCodeOf(Behavior), -1);
}

TEST_F(GloamAIBehaviorInvolvedTest, TheFocusTargetDependsOnTheContainerItStartedIn) {
  // Expected is an index into the array of actors built in the loop, and a null DisturbanceKey
  // files no disturbance.
  struct FCase {
    const char* Name;
    BYTE Container;
    const TCHAR* DisturbanceKey;
    UBOOL bInvestigator;
    UBOOL bFocusActor;
    INT Expected;  // 0 none, 1 the disturbance's actor, 2 the investigator, 3 the preset focus actor
  };
  // The rows also fix the order of preference. The suspicious row offers a disturbance and an
  // investigator and expects 1, so the disturbance wins; the alert row adds a preset actor and
  // expects 3, so the preset beats both. Container 3 is offered two candidates and still takes
  // neither.
  const FCase Cases[] = {
      {"chase, hero unsensed, no disturbance", 5, nullptr, FALSE, FALSE, 0},
      {"chase, hero unsensed, a disturbance", 5, TEXT("ChaseDisturbance"), TRUE, FALSE, 1},
      {"suspicious, unsensed investigator, a disturbance", 2, TEXT("SuspiciousDisturbance"), TRUE, FALSE, 1},
      {"calm, unsensed investigator, no disturbance", 1, nullptr, TRUE, FALSE, 2},
      {"alert, the preset focus actor first", 4, TEXT("AlertDisturbance"), TRUE, TRUE, 3},
      {"alert, nobody at all", 4, nullptr, FALSE, FALSE, 0},
      {"container 3 has no candidate", 3, TEXT("AlertDisturbance"), TRUE, FALSE, 0},
  };
  for (const FCase& Case : Cases) {
    // A new holder drops what earlier cases filed. Without it "alert, nobody at all" would still
    // find the AlertDisturbance and the investigator of the row before.
    Pawn->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(Pawn);
    // The pool hands the same object out again: only this case's ends count.
    Ends->Ends.clear();
    Controller->mReportedContainer = Case.Container;
    if (Case.DisturbanceKey) Disturb(Case.DisturbanceKey);
    if (Case.bInvestigator) File<UGAIK_ActorList>(TEXT("Investigators"))->mActors.AddItem(Investigator);
    FInvolved* Behavior = Take<FInvolved>();
    // The preset has to be set between Take and StartBehavior, which is why this loop does not use
    // Start. The next row expects no target, so the preset must not survive into the pooled
    // object's next use.
    if (Case.bFocusActor) Behavior->mFocusActor = Hero;
    Manager->StartBehavior(Behavior);
    Manager->Update(0.1f);
    Manager->Update(0.1f);
    AActor* const Expected[] = {nullptr, Noise, Investigator, Hero};
    // Asks for the choice directly; the checks below then show that the same choice reached the
    // pawn's body focus.
    EXPECT_EQ(Behavior->ChooseFocusTarget(), Expected[Case.Expected]) << Case.Name;
    if (Case.Expected == 0) {
      // With no target there must be no focus component at all, not one with an empty actor.
      EXPECT_EQ(Pawn->GetFocusComponent(NPCFOCUS_Body), nullptr) << Case.Name << ": the body aims at nothing";
    } else {
      EXPECT_NE(Pawn->GetFocusComponent(NPCFOCUS_Body), nullptr) << Case.Name;
      EXPECT_EQ(Pawn->GetFocusTarget(NPCFOCUS_Body), Expected[Case.Expected]) << Case.Name;
    }
    // Its end resets the focus channels: let it end before the next case starts.
    Behavior->Complete(0);
    // Allows up to four updates and stops once the end is recorded. The assert leaves the whole
    // test on failure, because a behaviour still running would disturb the following cases.
    for (INT i = 0; i < 4 && EndCodeOf(Behavior) == -1; ++i) Manager->Update(0.1f);
    ASSERT_NE(EndCodeOf(Behavior), -1) << Case.Name;
  }
}

TEST_F(GloamAIBehaviorInvolvedTest, OnlyBarksPassedOnByAnNPCReachItAndAReactingKindWithoutABarkGoesBackToWatching) {
  Controller->mReportedContainer = 2;
  Pawn->mNPCKind = 6;
  FInvolved* Behavior = Start(0);
  ASSERT_EQ(Behavior->GetState(), FInvolved::INVOLVED_Focus);

  FGloamBarkParams Own;
  Own.FeedbackType = 3;
  EXPECT_FALSE(Behavior->TryHandleBark(Own));
  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->GetState(), FInvolved::INVOLVED_Focus) << "an unmarked bark changes nothing";

  FGloamBarkParams Passed;
  // Copied from Own, so both barks have feedback type 3 and differ only in what CopyForNPC does to
  // the copy.
  Passed.CopyForNPC(Own, 0);
  // No bark could be made for this pawn: nothing to react with.
  EXPECT_FALSE(Behavior->TryHandleBark(Passed));
  EXPECT_EQ(Behavior->mBarkRequest, nullptr);
  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->mAnimRequest, nullptr);
  EXPECT_TRUE(Pawn->mQueuedActionRequests.Num() == 0);
  // The state is checked only after this second update, so a short pass through another state is
  // allowed as long as it ends in watching.
  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->GetState(), FInvolved::INVOLVED_Focus);
}

TEST_F(GloamAIBehaviorInvolvedTest, WithABarkTheReactionTowardTheHeroIsQueuedAndItsEndLeadsBackToWatching) {
  Controller->mReportedContainer = 2;
  // The reaction writes its code and value into this component's shared request, which is read
  // back below.
  Pawn->mAnimComponent = ConstructObject<UGloamNPCAnimComponent>(Pawn);
  FInvolved* Behavior = Start(0);
  // The bark request is planted by hand and the reaction state entered directly, because
  // TryHandleBark makes no bark for the pawn in this set-up.
  Behavior->mBarkRequest = ConstructObject<UGloamAIBarkRequest>(Pawn);
  Behavior->ChangeState(FInvolved::INVOLVED_Reaction, TRUE);
  Manager->Update(0.1f);
  ASSERT_EQ(Behavior->GetState(), FInvolved::INVOLVED_Reaction);
  UGloamPawnARAnimActionRequest* Request = Behavior->mAnimRequest;
  ASSERT_NE(Request, nullptr);
  EXPECT_EQ(Request->GetOuter(), Pawn);
  EXPECT_EQ(Pawn->mQueuedActionRequests.FindItemIndex(Request) != INDEX_NONE, true);
  EXPECT_EQ(NPCAnimGetSharedRequest(Pawn->mAnimComponent)->mCode, 9);
  // The value is the hero's position relative to the pawn, worked out here by the same call with
  // the same arguments.
  EXPECT_EQ(NPCAnimGetSharedRequest(Pawn->mAnimComponent)->mValue, Pawn->ClassifyPositionOf(Hero, FALSE, TRUE));

  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->GetState(), FInvolved::INVOLVED_Reaction) << "it waits for the request";
  // Leaving the request clears the behaviour's pointer at once, with no manager update between.
  // The return to watching then takes up to two updates.
  Request->Leave(0);
  EXPECT_EQ(Behavior->mAnimRequest, nullptr);
  Manager->Update(0.1f);
  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->GetState(), FInvolved::INVOLVED_Focus);
}

TEST_F(GloamAIBehaviorInvolvedTest, CompletingItStopsTheAnimationAndEndsItThroughItsLastStates) {
  Controller->mReportedContainer = 4;
  FInvolved* Behavior = Start(FInvolved::INVOLVEDFLAG_AnimationFirst);
  UGloamAIBehaviorPlayAnim* Anim = Play(Behavior);
  ASSERT_NE(Anim, nullptr);
  Behavior->Complete(0);
  // Complete marks the behaviour and its child as ended immediately, but their end codes are only
  // recorded during the updates that follow.
  EXPECT_TRUE(Behavior->IsEnded());
  EXPECT_TRUE(Anim->IsEnded());
  for (INT i = 0; i < 4; ++i) Manager->Update(0.1f);
  EXPECT_NE(EndCodeOf(Anim), -1);
  EXPECT_NE(EndCodeOf(Behavior), -1);
  EXPECT_FALSE(Behavior->IsInUse());
  // This call removes entries as well as counting them, so 0 shows that none was left when it was
  // made.
  EXPECT_EQ(Pawn->RemoveActionRequestListenerPair(Behavior), 0) << "its end takes its listener entry off";
}

}  // namespace

namespace {

// The two steps' builders: the involved one always asks for the animation first.
TEST_F(GloamAIBehaviorInvolvedTest, TheBuildersMakeTheirBehavioursOnlyForTheirOwnSteps) {
  auto* InvolvedBuilder = ConstructObject<UGloamAIBehaviorBuilderInvolved>(Pawn);
  InvolvedBuilder->SetController(Controller);
  auto* NoticeBuilder = ConstructObject<UGloamAIBehaviorBuilderNoticeHeroPresence>(Pawn);
  NoticeBuilder->SetController(Controller);
  // Both steps are held as the base action type, so a builder has to tell them apart by their
  // runtime class.
  UGloamGOAPAction* InvolvedStep = ConstructObject<UGGA_Involved>(Pawn);
  UGloamGOAPAction* NoticeStep = ConstructObject<UGGA_NoticeHeroPresence>(Pawn);

  auto* Involved = Cast<FInvolved>(InvolvedBuilder->Build(InvolvedStep));
  ASSERT_NE(Involved, nullptr);
  EXPECT_EQ(Involved->mController, Controller);
  // Masked to the one bit, so the builder may set other flags without failing this.
  EXPECT_EQ(Involved->mInvolvedFlags & FInvolved::INVOLVEDFLAG_AnimationFirst, FInvolved::INVOLVEDFLAG_AnimationFirst);
  // A foreign step must give null rather than a behaviour; the last line checks the same the other
  // way round.
  EXPECT_EQ(InvolvedBuilder->Build(NoticeStep), nullptr);

  UGloamAIBehavior* Notice = NoticeBuilder->Build(NoticeStep);
  ASSERT_NE(Notice, nullptr);
  EXPECT_TRUE(Notice->IsA(UGloamAIBehaviorNoticeHeroPresence::StaticClass()));
  EXPECT_EQ(Notice->mController, Controller);
  EXPECT_EQ(NoticeBuilder->Build(InvolvedStep), nullptr);
}

}  // namespace
