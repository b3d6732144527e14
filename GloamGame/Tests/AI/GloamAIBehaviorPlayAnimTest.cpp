// The play-animation behaviour under a real behaviour manager and the pawn's action requests: no
// animation, the starting delay and its timer, the request's course to the end, a request that
// will not play, and the sword behaviours' choice of animation.
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamCustomAction.h"
#include "GloamPawnARPlayCA.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// An NPC whose custom animation nodes play whatever they are given.
class ATestPlayAnimNPC : public AGloamPawn_NPC {
  // The package name here matches the one SetUp registers, which is how the class is tied to that
  // native package.
  DECLARE_CLASS(ATestPlayAnimNPC, AGloamPawn_NPC, 0, GloamAIBehaviorPlayAnimTest)

public:
  // Reporting success for whatever it is given lets a request reach the playing state on a pawn
  // that has no mesh or animation nodes set up. The refusal test spawns the base class instead, to
  // go without this override.
  INT PlayCustomAnim(const FCustomActionAnim& /*_Anim*/) override { return 1; }
};
IMPLEMENT_CLASS(ATestPlayAnimNPC) {}

namespace {

// Each test gets a fresh level, pawn, manager and animation. Behaviours advance only when a test
// updates the manager, and requests only when it updates the pawn, so the state between the two
// steps can be checked.
class GloamAIBehaviorPlayAnimTest : public testing::Test {
protected:
  void SetUp() override {
    // Registered before the first StaticClass() call below, so that the test class is known when
    // the pawn is spawned.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorPlayAnimTest"),
                                         [](FNativePackageContents& P) { P.Class<ATestPlayAnimNPC>(); });
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    Pawn = Spawn(ATestPlayAnimNPC::StaticClass(), FVector(0, 0, 100));
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    // The manager needs the controller and the controller needs the manager: Init sets one
    // direction, the assignment after it the other.
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Animation = MakeAnimation(Pawn);
  }

  // Returns null when the spawn or the cast fails, so callers assert on the result before using
  // it.
  AGloamPawn_NPC* Spawn(UClass* _Class, const FVector& _At) {
    return Cast<AGloamPawn_NPC>(Level.SpawnPawn(_At, 30.f, 80.f, NAME_None, _Class, AGloamAIPuppetController::StaticClass()));
  }
  // Builds a one-sequence action owned by the given pawn. Its two-second duration is what the
  // time-left check counts from.
  static UGloamCustomAction* MakeAnimation(AGloamPawn_NPC* _Pawn) {
    UGloamCustomAction* Action = ConstructObject<UGloamCustomAction>(_Pawn);
    Action->SetOwner(_Pawn);
    FCustomActionAnim Anim;
    Anim.AnimName = FName(TEXT("Salute"));
    Action->Anims.AddItem(Anim);
    Action->Duration = 2.f;
    return Action;
  }
  // The behaviour comes back initialised but not started, which leaves room to set its fields
  // before StartBehavior or Start reads them.
  template <class T> T* Make() {
    T* Behavior = ConstructObject<T>(Pawn);
    Behavior->Init(Controller);
    return Behavior;
  }
  // One frame of the NPC: its behaviours, then its action requests.
  void Frame(FLOAT _DeltaSeconds = 0.1f) {
    // The behaviour queues its request during the manager's update and the pawn starts queued
    // requests in its own. In this order a single frame goes from start to playing; reversed, it
    // would take a second one.
    Manager->Update(_DeltaSeconds);
    Pawn->UpdateActionRequests(_DeltaSeconds);
  }
  // The timer is looked up by this function name together with the behaviour object, so timers of
  // different behaviours stay apart.
  static const FName& DelayName() {
    static const FName Name(TEXT("OnStartingDelayCompleted"));
    return Name;
  }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UGloamCustomAction* Animation = nullptr;
};

TEST_F(GloamAIBehaviorPlayAnimTest, WithoutAnAnimationItCompletesOnItsFirstUpdateAndAsksForNothing) {
  auto* Play = Make<UGloamAIBehaviorPlayAnim>();
  Manager->StartBehavior(Play);
  Manager->Update(0.1f);
  EXPECT_EQ(Play->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Done);
  EXPECT_TRUE(Play->mIsSucceeded);
  EXPECT_EQ(Play->mActionRequest, nullptr);
  EXPECT_EQ(Pawn->mQueuedActionRequests.Num(), 0);
  // Before any request: the stored time, nothing left.
  Play->SetCurrentTime(0.75f);
  EXPECT_FLOAT_EQ(Play->GetCurrentTime(), 0.75f);
  EXPECT_FLOAT_EQ(Play->GetTimeLeft(), 0.f);
}

TEST_F(GloamAIBehaviorPlayAnimTest, TheStartingDelayWaitsOnTheWorldInfosTimerAndAnAbortRemovesIt) {
  AWorldInfo* Info = Pawn->GetWorldInfo();
  ASSERT_NE(Info, nullptr);
  // Zero and negative delays both mean no delay: the first update makes the request and no timer
  // is set.
  for (const FLOAT Delay : {0.f, -1.f}) {
    auto* Play = Make<UGloamAIBehaviorPlayAnim>();
    Play->mAnimation = Animation;
    Play->mStartingDelay = Delay;
    Manager->StartBehavior(Play);
    Manager->Update(0.1f);
    EXPECT_EQ(Play->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Requested) << Delay;
    EXPECT_NE(Play->mActionRequest, nullptr) << Delay;
    EXPECT_FALSE(Info->IsTimerActive(DelayName(), Play)) << Delay;
    Play->Complete(0);
  }

  // Waited out: the world's ticks call it back, and the request follows.
  auto* Waited = Make<UGloamAIBehaviorPlayAnim>();
  Waited->mAnimation = Animation;
  Waited->mStartingDelay = 0.5f;
  Manager->StartBehavior(Waited);
  Manager->Update(0.1f);
  EXPECT_EQ(Waited->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Delayed);
  ASSERT_TRUE(Info->IsTimerActive(DelayName(), Waited));
  EXPECT_EQ(Waited->mActionRequest, nullptr);
  // Six ticks of 0.1 s make 0.6 s, past the 0.5 s delay. The callback only moves the state to
  // ready; the request waits for the next manager update.
  Level.Tick(0.1f, 6);
  EXPECT_FALSE(Info->IsTimerActive(DelayName(), Waited));
  EXPECT_EQ(Waited->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Ready);
  Manager->Update(0.1f);
  EXPECT_EQ(Waited->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Requested);
  Waited->Complete(0);

  // Aborted while waiting: the timer goes and the callback never comes.
  auto* Aborted = Make<UGloamAIBehaviorPlayAnim>();
  Aborted->mAnimation = Animation;
  Aborted->mStartingDelay = 0.5f;
  // Started directly, without the manager, which shows that Start itself sets the timer and no
  // update is needed.
  Aborted->Start();
  ASSERT_TRUE(Info->IsTimerActive(DelayName(), Aborted));
  Aborted->Abort();
  EXPECT_FALSE(Info->IsTimerActive(DelayName(), Aborted));
  // A full second is twice the delay, so a surviving timer would have moved the state on to ready.
  Level.Tick(0.1f, 10);
  EXPECT_EQ(Aborted->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Delayed);
}

TEST_F(GloamAIBehaviorPlayAnimTest, TheRequestCarriesTheSettingsPlaysAndEndsTheBehaviourWhenTheAnimationHasEnded) {
  auto* Play = Make<UGloamAIBehaviorPlayAnim>();
  Play->mAnimation = Animation;
  Play->mAnimName = TEXT("Salute");
  Play->mRate = 1.5f;
  // Two flags are set and two left out, so the checks below catch a flag copied to the wrong field
  // as well as one not copied.
  Play->mPlayFlags = UGloamAIBehaviorPlayAnim::PLAYFLAG_BarkOption | UGloamAIBehaviorPlayAnim::PLAYFLAG_Looped;
  Manager->StartBehavior(Play);
  Manager->Update(0.1f);
  // Kept in a local because the behaviour clears its own pointer once the request ends.
  UGloamPawnARPlayCA* Request = Play->mActionRequest;
  ASSERT_NE(Request, nullptr);
  EXPECT_EQ(Play->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Requested);
  EXPECT_EQ(Pawn->mQueuedActionRequests.FindItemIndex(Request), 0);
  EXPECT_EQ(Request->mAnimation, Animation);
  EXPECT_EQ(Request->mAnimName, FString(TEXT("Salute")));
  EXPECT_TRUE(Request->mbLooped && Request->mbBarkOption);
  EXPECT_FALSE(Request->mbPaused || Request->mbHipsFocus);
  EXPECT_FLOAT_EQ(Request->mRate, 1.5f);

  // The pawn starts it: playing, and the controls reach the request.
  Pawn->UpdateActionRequests(0.1f);
  EXPECT_EQ(Play->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Playing);
  EXPECT_EQ(Pawn->mCurrentCustomAction, Animation);
  Play->SetLoop(FALSE);
  Play->SetCurrentTime(0.5f);
  EXPECT_FALSE(Request->mbLooped);
  // Two seconds less the 0.5 just set. The rate of 1.5 plays no part; dividing by it would give
  // 1.0.
  EXPECT_FLOAT_EQ(Play->GetTimeLeft(), 1.5f);
  Frame();
  // A further frame does not bring back the loop flag the behaviour was started with.
  EXPECT_FALSE(Play->GetIsLooped());
  EXPECT_FALSE(Play->mIsSucceeded);

  // The animation ends on the pawn: the request is gone and the behaviour succeeds.
  Pawn->StopCustomAction(Animation);
  // The request notices the stopped animation in this update and detaches itself; the behaviour
  // turns to done only at the manager's next update.
  Pawn->UpdateActionRequests(0.1f);
  EXPECT_TRUE(Request->IsFinished());
  EXPECT_EQ(Play->mActionRequest, nullptr);
  EXPECT_EQ(Pawn->mActiveActionRequests.Num(), 0);
  Manager->Update(0.1f);
  EXPECT_EQ(Play->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Done);
  EXPECT_TRUE(Play->mIsSucceeded);
}

TEST_F(GloamAIBehaviorPlayAnimTest, CompletingWhilePlayingStopsTheAnimationAndARequestThatWillNotPlayStillSucceeds) {
  auto* Play = Make<UGloamAIBehaviorPlayAnim>();
  Play->mAnimation = Animation;
  Manager->StartBehavior(Play);
  Frame();
  ASSERT_EQ(Play->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Playing);
  UGloamPawnARPlayCA* Request = Play->mActionRequest;
  Play->Complete(0);
  // No update runs after Complete, so the request, the pawn's current action and the active list
  // are all cleared within that call.
  EXPECT_TRUE(Request->IsFinished());
  EXPECT_EQ(Pawn->mCurrentCustomAction, nullptr);
  EXPECT_EQ(Pawn->mActiveActionRequests.Num(), 0);
  EXPECT_EQ(Play->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Done);

  // A pawn whose nodes play nothing refuses the animation.
  AGloamPawn_NPC* Plain = Spawn(AGloamPawn_NPC::StaticClass(), FVector(300, 0, 100));
  ASSERT_NE(Plain, nullptr);
  auto* PlainController = Cast<AGloamAIController>(Plain->Controller);
  auto* PlainManager = ConstructObject<UGloamAIBehaviorManager>(Plain);
  PlainManager->Init(PlainController);
  PlainController->mBehaviorManager = PlainManager;
  // Built by hand because Make ties behaviours to the fixture's pawn and controller.
  auto* Refused = ConstructObject<UGloamAIBehaviorPlayAnim>(Plain);
  Refused->Init(PlainController);
  Refused->mAnimation = MakeAnimation(Plain);
  PlainManager->StartBehavior(Refused);
  PlainManager->Update(0.1f);
  Plain->UpdateActionRequests(0.1f);
  // The refused request is dropped in the same update that tried to play it. The behaviour then
  // takes the missing request as the end and succeeds.
  EXPECT_EQ(Refused->mActionRequest, nullptr);
  PlainManager->Update(0.1f);
  EXPECT_EQ(Refused->mPlayState, UGloamAIBehaviorPlayAnim::PLAYSTATE_Done);
  EXPECT_TRUE(Refused->mIsSucceeded);
}

TEST_F(GloamAIBehaviorPlayAnimTest, TheSwordBehavioursTakeTheirTableEntryUnlessGivenAnAnimation) {
  while (Pawn->mAnimationTable.Num() < 23) Pawn->mAnimationTable.AddItem(MakeAnimation(Pawn));
  // Filling the table to 23 entries makes 21 and 22 valid indices. Each added entry is a separate
  // object, so comparing pointers tells which one was taken.
  auto* Draw = Make<UGloamAIBehaviorDrawSword>();
  // The animation is chosen in Start, so no manager update is needed before the check.
  Draw->Start();
  EXPECT_EQ(Draw->mAnimation, Pawn->mAnimationTable(21));
  auto* Sheathe = Make<UGloamAIBehaviorSheatheSword>();
  Sheathe->Start();
  EXPECT_EQ(Sheathe->mAnimation, Pawn->mAnimationTable(22));
  auto* Preset = Make<UGloamAIBehaviorDrawSword>();
  Preset->mAnimation = Animation;
  Preset->Start();
  EXPECT_EQ(Preset->mAnimation, Animation);
  EXPECT_EQ(Preset->HandleStimulusEvent(nullptr), 1);
}

}  // namespace
