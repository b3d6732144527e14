// The lock-picking node on the test map's locked door: the hero asks for "PickLock", the tree
// starts the node, and the test plays the stick, the trigger and the ends of the hero's animations.
// The lock's progress goes to the door's properties and comes back from them; a forced failure
// with the last attempt relocks the lock; the end of the last tumbler opens it, tells the hero's
// 3C machine and publishes the statistics message.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Moves/Gloam3CInteraction.h"
#include "AnimNotifyEvents.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOBActionApproachExitNodes.h"
#include "GSOBActionPicklockingPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GameContent.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUILockpick.h"
#include "LockPickTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnGameInfo.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

// Hears what the hero's 3C machine is told.
class UPicklockTest3CHandler : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UPicklockTest3CHandler, UObject, 0, PicklockNodeTests)

public:
  INT Succeeded = 0;
  // Counts only the lock-picking event; As gives null for any other kind, which is passed over.
  // The check inside has to be an EXPECT, because a fatal ASSERT can't be used in a function that
  // returns a value.
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override {
    if (const auto* Picked = _Event.As<FLockpickSucceeded3CEvent>()) {
      EXPECT_EQ(Picked->mFlags, 1u);
      ++Succeeded;
    }
    return FALSE;
  }
};
IMPLEMENT_CLASS(UPicklockTest3CHandler) { IMPLEMENTS(IGloam3CEventHandler); }

namespace {

FName LockName(const TCHAR* _Name) { return FName(_Name); }

constexpr FLOAT Tick = 1.f / 30.f;

// The target is given in degrees and the pick's angle in radians, and the result is in degrees.
// For 350 and 10 the plain difference is 340, so the short way is 360 - 340 = 20; for 300 and 90
// it is 360 - 210 = 150. The largest possible distance is 180.
TEST(PicklockTargetZoneTest, TheDistanceToATargetGoesTheShortWayRound) {
  constexpr FLOAT Degrees = 3.14159265f / 180.f;
  const struct {
    FLOAT Target, Angle, Distance;
  } Cases[] = {{350.f, 10.f, 20.f}, {10.f, 350.f, 20.f}, {180.f, 0.f, 180.f}, {60.f, 60.f, 0.f}, {0.f, 359.f, 1.f}, {300.f, 90.f, 150.f}};
  for (const auto& Case : Cases) {
    EXPECT_NEAR(UGSOBActionPicklockingPlayerNode::GetTargetDistance(Case.Target, Case.Angle * Degrees), Case.Distance, 1e-3f)
        << Case.Target << " and " << Case.Angle;
  }
}

// Drives the door's node through its tree. A test writes the saved progress, calls Start, which
// also brings the hero through his approach, then sets AimAt and Trigger and lets time pass with
// Update or UpdateFor. Animation ends don't come by themselves; the test has to send them with
// EndAnimation.
class PicklockingPlayerNodeTest : public testing::Test {
protected:
  PicklockingPlayerNodeTest() {
    // Done in the constructor, which runs before SetUp, so the handler's class is registered by
    // the time SetUp constructs one.
    UObject::StaticRegisterNativePackage(TEXT("PicklockNodeTests"), [](FNativePackageContents& P) {
      P.Class<UPicklockTest3CHandler>();
    });
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Game = Map.Game;
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Level->BeginPlay();
    // Smart objects start on the world's first tick.
    Level->Tick(Tick);
    ASSERT_TRUE(Hero->m3CComponentManager);
    Heard = ConstructObject<UPicklockTest3CHandler>(Hero);
    // The handler is attached before any test starts the lock, so its count covers the whole run
    // of the node.
    Hero->m3CComponentManager->mEventHandlers.AddItem(Heard);

    Door = Level->FindActor<AGloamSmartObject>(TEXT("TestLockedDoor"));
    ASSERT_TRUE(Door);
    ASSERT_TRUE(Door->IsConstructionValid());
    Trees = Cast<UGSOLogicBTImplementor>(Door->mSystemComponent->mLogicImplementor);
    ASSERT_TRUE(Trees);
    Lock = Cast<UGSOConfigDataPickingLockInstance>(
        Door->mSystemComponent->FindConfigData(UGSOConfigDataPickingLock::StaticClass(), LockName(TEXT("Door")), TRUE));
    ASSERT_TRUE(Lock);
    // The tests count on three tumblers: masks such as 0x7 and 0x6, a last index of 2 and loops up
    // to 3 all rest on it.
    ASSERT_EQ(Lock->mTargetAngles.Num(), 3);
  }
  void TearDown() override {
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  // The hero asks the door for "PickLock", as his interaction does.
  void Start(UBOOL _bRunning = TRUE) {
    // The request is a member and not a local, because the tree is given its address and goes on
    // running after this function has returned.
    Request.InitSmartObjectEvent(SOAET_Request, 0, Hero, LockName(TEXT("PickLock")), 0, 0, SOEVENTMODE_KeptOnMainFlow, LockName(TEXT("Door")), 0);
    FGloamSORequestResult Result;
    Trees->ProcessActionEvent(&Request, FName(), Result);
    Update(Tick);
    // The door's tree walks the hero up first: his approach ends once its timeline has run out
    // and his animation has ended.
    auto* Approach = Cast<UGSOBActionInteractantPlayerApproachPlayAnim>(UObject::StaticFindObject(
        UGSOBActionInteractantPlayerApproachPlayAnim::StaticClass(), nullptr, TEXT("GloamSmartObjects.LockedDoorTree.Approach")));
    ASSERT_TRUE(Approach);
    // At most 90 frames, three seconds, so an approach that never ends can't hang the test. The
    // loop stops as soon as the approach has no frame left, either because the tree moved on or
    // because the hero's flow is gone.
    for (INT Frames = 0; Frames < 90; ++Frames) {
      UGSOBehaviorTreeInstance* Instance = nullptr;
      UGSOBehaviorExecutionStack* Stack = nullptr;
      const FGSOPlayerApproachFrame* Walk = Trees->FindFlowBySource(Hero, Instance, Stack) ? Approach->FindApproachFrame(Stack) : nullptr;
      if (!Walk) break;
      // The animation's end is sent only once the timeline has run out, since the approach waits
      // for both.
      if (Walk->mElapsed >= Walk->mCompletion) EndHeroAnimation(Door, Hero, TEXT("LockPick_Approach"));
      Update(Tick);
    }
    // Pass FALSE when the node may already have completed by now, as with the switch that opens
    // locks; a missing frame is then no failure.
    if (_bRunning) {
      ASSERT_TRUE(Frame()) << "the tree started the node";
    }
  }
  void Update(FLOAT _DeltaTime = Tick) { Trees->Tick(_DeltaTime); }
  void UpdateFor(FLOAT _Seconds) {
    // The small margin keeps rounding in the summed time from adding a tick: 0.9 s gives 27 ticks.
    // A time between two ticks is rounded up, so 0.55 s gives 17 ticks, or 0.567 s.
    for (FLOAT Time = 0.f; Time < _Seconds - 1e-4f; Time += Tick) Update();
  }
  // Null when the hero has no flow in the door's trees. The tests use that as the sign that the
  // node has completed, so look the frame up again after every update.
  FPicklockFrame* Frame() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    if (!Trees->FindFlowBySource(Hero, Instance, Stack)) return nullptr;
    return Node() ? Node()->FindPicklockFrame(Stack) : nullptr;
  }
  UGSOBActionPicklockingPlayerNode* Node() const {
    return Cast<UGSOBActionPicklockingPlayerNode>(UObject::StaticFindObject(UGSOBActionPicklockingPlayerNode::StaticClass(), nullptr,
                                                                            TEXT("GloamSmartObjects.LockedDoorTree.PickLock")));
  }
  // The hero's animation tree ends the state.
  void EndAnimation(FName _State) {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    ASSERT_TRUE(Trees->FindFlowBySource(Hero, Instance, Stack));
    // No animation plays in the test. A notify carrying the state's name is handed directly to the
    // node's handler, which needs the hero's flow to be still running.
    auto* Notify = ConstructObject<UAnimNotify_OnAnimEndEvent>(UObject::GetTransientPackage());
    Notify->mAnimEventName = _State;
    Node()->OnInteractantAnimEnd(_State, Notify, Instance, Stack);
  }
  void AimAt(FLOAT _Degrees) { Actions->AimAt(_Degrees); }
  void Trigger(FLOAT _Value) { Actions->Trigger(_Value); }

  FGSOPropertyValue* Property(const TCHAR* _Name) const { return FindDoorProperty(Door, _Name); }
  INT IntProperty(const TCHAR* _Name) const { return GetDoorIntProperty(Door, _Name); }
  // Takes int properties only; a missing property or one of another type stops the helper with a
  // failure that names it.
  void SetIntProperty(const TCHAR* _Name, INT _Value) {
    FGSOPropertyValue* Value = Property(_Name);
    ASSERT_TRUE(Value && Value->GetType() == GSOPROP_Int) << _Name;
    static_cast<FGSOPropertyInt*>(Value)->Value = _Value;
  }
  FLOAT FloatProperty(const TCHAR* _Name) const { return GetDoorFloatProperty(Door, _Name); }
  UBOOL IsUnlocked() const { return IsDoorUnlocked(Door); }

  // Sets the current tumbler: on its target zone with the trigger full for the hold time, then
  // the trigger let go and the tumbler's animation ended.
  void SetCurrentTumbler() {
    // Kept before the trigger is pulled, because the node moves on to the next tumbler when the
    // hold time is over and not when the animation ends.
    const INT Tumbler = Frame()->mCurrentTumbler;
    AimAt(Frame()->mTargetAngles[Tumbler]);
    // The pick turns there at its limited speed.
    for (INT Ticks = 0; Ticks < 30 && !(Frame()->mTargetZoneFlags & PICKZONE_OnZone); ++Ticks) Update();
    ASSERT_TRUE(Frame()->mTargetZoneFlags & PICKZONE_OnZone) << "tumbler " << Tumbler;
    Trigger(1.f);
    // Slightly more than the hold time of 0.5 s: 17 ticks, two more than the 15 needed.
    UpdateFor(0.55f);
    ASSERT_TRUE(!Frame() || Frame()->mCurrentTumbler != Tumbler) << "tumbler " << Tumbler << " set";
    // The trigger is let go before the animation's end is sent and the tree ticked, so the release
    // is seen and the next tumbler can be worked on right away.
    Trigger(0.f);
    EndAnimation(Node()->mTumblerSetAnimState);
    Update();
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  FLockPickTestMap Map;
  ULockPickTestActionMap* Actions = nullptr;
  UPicklockTest3CHandler* Heard = nullptr;
  AGloamSmartObject* Door = nullptr;
  UGSOLogicBTImplementor* Trees = nullptr;
  UGSOConfigDataPickingLockInstance* Lock = nullptr;
  FGloamSmartObjectEvent Request;
};

// 0x6 is binary 110: tumbler 0 is set, 1 and 2 are still locked. No current index is written, so
// the start finds its tumbler from the bits, the lowest one still locked.
TEST_F(PicklockingPlayerNodeTest, TheStartTakesTheLocksProgressFromItsProperties) {
  // Tumbler 0 set, two attempts left.
  SetIntProperty(TEXT("mTumblerLocked"), 0x6);
  SetIntProperty(TEXT("mRemainingAttempts"), 2);
  ASSERT_NO_FATAL_FAILURE(Start());
  const FPicklockFrame* Run = Frame();
  EXPECT_EQ(Run->mCurrentTumbler, 1);
  EXPECT_EQ(Run->mLastTumbler, 2);
  EXPECT_EQ(Run->mRemainingAttempts, 2);
  EXPECT_EQ(Run->mTumblerLocked[0], 0);
  EXPECT_EQ(Run->mTumblerLocked[1], 1);
  EXPECT_EQ(Run->mTumblerLocked[2], 1);
  EXPECT_EQ(Run->mCameraShakeKind, PICKLOCK_NoShake);
  EXPECT_FLOAT_EQ(Run->mTargetAngles[2], 300.f);
  EXPECT_FLOAT_EQ(Run->mForcingTimes[1], 1.5f);
  EXPECT_FLOAT_EQ(Run->mTolerances[2], 10.f) << "scale 1, no upgrade";
  EXPECT_FLOAT_EQ(Run->mShakeTolerances[2], 20.f);
  EXPECT_EQ(Run->mLockInstance, Lock);
  // The HUD shows the lock as it stands.
  UGloamUILockpick* HUD = Game->UIComponentManager->GetComponent<UGloamUILockpick>(GLOAMUI_Lockpick);
  ASSERT_TRUE(HUD);
  EXPECT_FALSE(HUD->IsHidden());
  EXPECT_EQ(HUD->GetTumblerCount(), 3);
  EXPECT_EQ(HUD->mCurrentTumbler, 1);
  EXPECT_TRUE(HUD->IsTumblerCompleted(0));
  EXPECT_FALSE(HUD->IsTumblerCompleted(1));
}

// With 0x4 only tumbler 2 is still locked and one attempt is left. The failure must lock tumblers
// 0 and 1 again too and send the pick back to the first.
TEST_F(PicklockingPlayerNodeTest, AFailureWithTheLastAttemptRelocksEveryTumblerAndRefillsTheAttempts) {
  SetIntProperty(TEXT("mTumblerLocked"), 0x4);
  SetIntProperty(TEXT("mRemainingAttempts"), 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(Frame()->mCurrentTumbler, 2);
  // Off the target zone (at 300): forcing for tumbler 2's 2 seconds costs the attempt.
  AimAt(120.f);
  Trigger(1.f);
  UpdateFor(1.9f);
  EXPECT_EQ(Frame()->mRemainingAttempts, 1);
  // 1.9 s of the 2 s needed are 0.95 of the way, so the attempt isn't lost yet. The next 0.2 s
  // bring the total to 2.1 s.
  EXPECT_GT(Frame()->mFailProgress, 0.9f);
  UpdateFor(0.2f);
  const FPicklockFrame* Run = Frame();
  EXPECT_EQ(Run->mCurrentTumbler, 0);
  // The attempt is charged and the count refilled at the moment of failure, while the slip is
  // still playing; the properties checked below already agree with the frame.
  EXPECT_EQ(Run->mRemainingAttempts, 3) << "the setting's attempts";
  for (INT Index = 0; Index < 3; ++Index) EXPECT_EQ(Run->mTumblerLocked[Index], 1) << Index;
  EXPECT_FALSE(Run->mPicklockFlags & PICKLOCK_Ready) << "the slip plays";
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x7);
  EXPECT_EQ(IntProperty(TEXT("mRemainingAttempts")), 3);
  EXPECT_EQ(IntProperty(TEXT("mCurrentTargetIndex")), 0);
}

// At half trigger the progress grows by 0.5 / 0.5 s, which is 1 a second, so 0.9 s give about 0.9.
// A further 0.15 s pass 1 and set the tumbler, where a full trigger would have needed only 0.5 s.
TEST_F(PicklockingPlayerNodeTest, HalfTheTriggerTakesTwiceTheHoldTimeAndTheTriggerMustBeLetGoAfterASet) {
  ASSERT_NO_FATAL_FAILURE(Start());
  AimAt(60.f);
  Update();
  ASSERT_TRUE(Frame()->mTargetZoneFlags & PICKZONE_OnZone);
  Trigger(0.5f);
  // The setting's hold time is 0.5 s.
  UpdateFor(0.9f);
  EXPECT_EQ(Frame()->mCurrentTumbler, 0);
  EXPECT_NEAR(Frame()->mSetProgress, 0.9f, 0.05f);
  UpdateFor(0.15f);
  ASSERT_EQ(Frame()->mCurrentTumbler, 1);
  // The bit of tumbler 0 is cleared as soon as the hold time is over, before the animation's end
  // is sent.
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x6);
  EXPECT_TRUE(Frame()->mTargetZoneFlags & PICKZONE_MustRelease);
  // With the trigger still held, nothing advances, even once the animation ended.
  EndAnimation(Node()->mTumblerSetAnimState);
  const FLOAT Spent = FloatProperty(TEXT("mTimeSpent"));
  // The pick is aimed at the next target for a full second, twice the hold time, so only the held
  // trigger can explain that nothing advances.
  AimAt(Frame()->mTargetAngles[1]);
  UpdateFor(1.f);
  EXPECT_FLOAT_EQ(FloatProperty(TEXT("mTimeSpent")), Spent);
  EXPECT_EQ(Frame()->mHoldTime, 0.f);
  EXPECT_EQ(Frame()->mCameraShakeKind, PICKLOCK_NoShake);
  // The first tick after the release clears the flag. Time is expected to count again by the
  // second one, hence the two updates.
  Trigger(0.f);
  Update();
  EXPECT_FALSE(Frame()->mTargetZoneFlags & PICKZONE_MustRelease);
  Update();
  EXPECT_GT(FloatProperty(TEXT("mTimeSpent")), Spent);
}

TEST_F(PicklockingPlayerNodeTest, TheLastTumblerOpensTheLockTellsTheHeroAndPublishesTheTimeSpent) {
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
  auto* Receiver = ConstructObject<ULockPickTestReceiver>(UObject::GetTransientPackage());
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  // Subscribed before the lock is started, so the message sent on opening can't be missed.
  Subscriber->Subscribe(BROADCAST_LockPicked);
  ASSERT_NO_FATAL_FAILURE(Start());
  for (INT Tumbler = 0; Tumbler < 3; ++Tumbler) SetCurrentTumbler();
  EXPECT_FALSE(Frame()) << "the node completed";
  EXPECT_TRUE(IsUnlocked());
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0);
  // The index ends one past the last tumbler, 2 + 1 = 3, and every bit of the mask is cleared.
  EXPECT_EQ(IntProperty(TEXT("mCurrentTargetIndex")), 3);
  EXPECT_EQ(Heard->Succeeded, 1);
  ASSERT_EQ(Receiver->Picked.size(), 1u);
  EXPECT_EQ(Receiver->Picked[0].Lock, Door);
  EXPECT_EQ(Receiver->Picked[0].FocusKind, (DWORD)BVK_Boolean);
  EXPECT_FALSE(Receiver->Picked[0].bFocusUsed);
  EXPECT_NEAR(Receiver->Picked[0].TimeSpent, FloatProperty(TEXT("mTimeSpent")), 1e-5f);
  // Three tumblers held for 0.5 s each make 1.5 s at least; the ticks of turning and the overrun
  // of each hold come on top.
  EXPECT_GT(Receiver->Picked[0].TimeSpent, 1.5f);
  UGloamUILockpick* HUD = Game->UIComponentManager->GetComponent<UGloamUILockpick>(GLOAMUI_Lockpick);
  ASSERT_TRUE(HUD);
  EXPECT_TRUE(HUD->IsHidden());
  EXPECT_TRUE(HUD->mbClosedOpen);
  // The subscriber was made in the transient package and not in the level, so the test ends its
  // subscription itself.
  Subscriber->UnsubscribeAll();
}

TEST_F(PicklockingPlayerNodeTest, TheOpenLocksSwitchOpensALockOfAnyTumblerCountAndBoundsWhatItSaves) {
  // Twelve tumblers: the lock is past its last one whatever the count.
  Lock->mLastTumblerIndex = 11;
  // The four lists are lengthened to twelve entries by repeating their last value. Without this
  // the last tumbler would be bounded by the lists' three entries and the lock would not count as
  // having twelve.
  for (TArray<FLOAT>* List : {&Lock->mTargetAngles, &Lock->mTargetValuesA, &Lock->mTargetValuesB, &Lock->mTargetValuesC}) {
    while (List->Num() < 12) List->AddItem(List->Last());
  }
  Game->SmartObjectManager->DebugFlags |= GSODEBUG_OpenLocks;
  // Called with FALSE because the lock can be open, and its frame gone, before Start would check
  // for it.
  Start(FALSE);
  Update();
  Game->SmartObjectManager->DebugFlags &= ~GSODEBUG_OpenLocks;
  EXPECT_FALSE(Frame());
  EXPECT_TRUE(IsUnlocked());
  // One past the last index again: 11 + 1 = 12.
  EXPECT_EQ(IntProperty(TEXT("mCurrentTargetIndex")), 12);
}

// The switch is on only from the start to the tick that draws the lines; the component keeps them,
// so they are read after it is off. Angles are stored in radians, while the text gives degrees.
TEST_F(PicklockingPlayerNodeTest, TheAngleDisplayShowsThePickAndEveryTumblersTarget) {
  Game->SmartObjectManager->DebugFlags |= GSODEBUG_LockPickAngles;
  ASSERT_NO_FATAL_FAILURE(Start());
  AimAt(60.f);
  Update();
  Game->SmartObjectManager->DebugFlags &= ~GSODEBUG_LockPickAngles;
  UGSOPicklockDebugDrawComponent* Display = nullptr;
  for (UActorComponent* Component : Hero->Components) {
    if (auto* Each = Cast<UGSOPicklockDebugDrawComponent>(Component)) Display = Each;
  }
  ASSERT_TRUE(Display);
  // The pick on the target zone, three targets, and the current one with its tolerance either side.
  ASSERT_EQ(Display->mLines.Num(), 7);
  EXPECT_EQ(Display->mLines(0).Color, FColor(0, 255, 0));
  EXPECT_NEAR(Display->mLines(1).Angle, 60.f * 3.14159265f / 180.f, 1e-4f);
  EXPECT_NEAR(Display->mLines(6).Angle, 80.f * 3.14159265f / 180.f, 1e-4f);
  EXPECT_EQ(Display->mText.Left(20), FString(TEXT("Current Angle: 60.00")));
}

TEST_F(PicklockingPlayerNodeTest, ALastTumblerPastTheInstancesListsIsBoundedByThem) {
  // The instance names more tumblers than its lists hold.
  Lock->mLastTumblerIndex = 5;
  // 0x3F has six bits, matching a last index of 5, but the lists hold three entries. The last
  // tumbler becomes 2, and the mask written back keeps only the three low bits, 0x7.
  SetIntProperty(TEXT("mTumblerLocked"), 0x3F);
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(Frame()->mTumblerSlots, 3);
  EXPECT_EQ(Frame()->mLastTumbler, 2);
  Update();
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x7) << "only the tumblers the lists hold";
}

// Starts the same lock twice in one level with an early end in between. The first run sets tumbler
// 0, and the second must go on at tumbler 1 with the time already spent.
TEST_F(PicklockingPlayerNodeTest, LeavingAfterOneTumblerKeepsItsProgressForTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(Start());
  FGloam3CController* Controller = Hero->m3CComponentManager->Controller;
  ASSERT_TRUE(Controller);
  EXPECT_EQ(Controller->CurrentMoveKind, GLOAM_PlayerInteractionMoveKind) << "while he picks";
  SetCurrentTumbler();
  ASSERT_EQ(Frame()->mCurrentTumbler, 1);
  // The player leaves: the tree ends the flow.
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  ASSERT_TRUE(Trees->FindFlowBySource(Hero, Instance, Stack));
  // The flow is ended directly with FALSE, not through the last tumbler, so the lock stays closed
  // and the hero's 3C machine is told of no success.
  Node()->CompletePlayerNode(Instance, Stack, FALSE);
  Update();
  EXPECT_EQ(Controller->CurrentMoveKind, GLOAM_InteractionMoveKind) << "after";
  EXPECT_FALSE(IsUnlocked());
  EXPECT_EQ(Heard->Succeeded, 0);
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x6);
  // Leaving costs no attempt; only a failure does.
  EXPECT_EQ(IntProperty(TEXT("mRemainingAttempts")), 3);
  const FLOAT Spent = FloatProperty(TEXT("mTimeSpent"));
  EXPECT_GT(Spent, 0.f);

  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(Frame()->mCurrentTumbler, 1);
  EXPECT_EQ(Frame()->mTumblerLocked[0], 0);
  // The trigger has been at zero since tumbler 0 was set, so the new start adds nothing and the
  // time must match exactly.
  EXPECT_EQ(FloatProperty(TEXT("mTimeSpent")), Spent);
}

}  // namespace
