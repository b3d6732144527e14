// The trap actions: the player's switch with what it publishes and tells, the lock reset, the
// handwheel winding and the arrow trap's choice of target.
#include "BehaviorTree/Actions/GSOBActionTrapNodes.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOValidationMessage.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOGameplaySettings.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "3C/GloamRopeActor.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"

#include "ActionNodeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Records only the value of each switch call, in order, so a test can compare the whole history at
// once.
class UTestTrapListener : public UObject, public IGSOBActionNodeListener {
  DECLARE_CLASS(UTestTrapListener, UObject, 0, TrapTest)

public:
  NOT_REFLECTED std::vector<INT> Switched;
  void OnToggleSwitch(const FGSOBActionNodeEvent&, INT _Value) override { Switched.push_back(_Value); }
};
IMPLEMENT_CLASS(UTestTrapListener) { IMPLEMENTS(IGSOBActionNodeListener); }

// Receives the broadcasts of two channels and sorts them into two lists, so one class serves both
// the switch test and the arrow test.
class UTestTrapStatistics : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UTestTrapStatistics, UObject, 0, TrapTest)

public:
  NOT_REFLECTED std::vector<UBOOL> Switched;
  // The target pawn of each arrow shot (none when it shot straight).
  NOT_REFLECTED std::vector<UObject*> ShotTargets;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    if (_Message.Channel == BROADCAST_ArrowShot) {
      ShotTargets.push_back(_Message.GetValue(1)->GetObject());
      return;
    }
    if (_Message.Channel != BROADCAST_SwitchToggled) return;
    // A failed assertion returns from this method, so values 1 and 2 are read only from a message
    // that has all three.
    ASSERT_EQ(_Message.ValueCount, 3);
    EXPECT_EQ(_Message.GetValue(1)->Kind, (DWORD)BVK_Name);
    Switched.push_back(_Message.GetValue(2)->GetBoolean());
  }
};
IMPLEMENT_CLASS(UTestTrapStatistics) { IMPLEMENTS(BroadcastReceiver); }

namespace {

FName TrapGroup() { return FName(TEXT("Lid")); }

// The shared test world supplies the object, its component, group, stack, instance and listener.
// This class adds the trap package and the helpers that fill the group and run a node.
class GSOBActionTrapNodesTest : public testing::Test, protected FActionNodeTestWorld<UTestTrapListener> {
protected:
  GSOBActionTrapNodesTest() : FActionNodeTestWorld(TEXT("TrapMap")) {}

  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("TrapTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TrapTest"), [](FNativePackageContents& P) {
        P.Class<UTestTrapListener>();
        P.Class<UTestTrapStatistics>();
      });
    }
    // A failure here is fatal to SetUp, and the test framework then skips the test's body, which
    // would otherwise work on a half-built world.
    ASSERT_TRUE(Build(TrapGroup()));
  }

  // Adds a value to the action's group and returns it typed, so tests can read and reset it
  // without looking it up. Add the values before running a node that works on them.
  template <class T, class V> T* Add(EName _Name, V _Value) {
    auto* Value = new T(FName(_Name), _Value);
    Group->AddValue(Value);
    return Value;
  }
  UBOOL Completed(UGSOBActionNode* _Node) const {
    const FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  // Runs the node's start for the event; TRUE when it completed.
  UBOOL Run(UGSOBActionNode* _Node, FGloamSmartObjectEvent* _Event) {
    Stack->ResetToRoot();
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    // The event stays on the root frame after Run returns, since a played action may go on
    // ticking. The caller's event must therefore outlive the ticks that follow.
    Root->Event = _Event;
    Root->ActiveNode = _Node;
    if (!Stack->PushFrame(_Node->GetFrameType(), _Node)) return FALSE;
    // Only the start is called, not the full update. An action that needs time is thus still
    // active on return, and the test decides when and by how much it ticks.
    _Node->OnActionStart(Instance, Stack);
    return Completed(_Node);
  }
  // An arrow to spawn the trap's shots from, with the settings that launch it, far below.
  AGloamProjectile* ArrowTemplate() {
    auto* Template = Level.Spawn<AGloamProjectile>(FVector(0, 0, -5000));
    // Shots are spawned from this actor, so the settings have to be on it before a node uses it.
    Template->mSettings = ConstructObject<UGloamProjectileSettings>(UObject::GetTransientPackage());
    return Template;
  }
  template <class T> T* MakeNode() {
    T* Node = ConstructObject<T>(UObject::GetTransientPackage());
    Node->mActionTag = TrapGroup();
    return Node;
  }
  // Adds a config and its instance for the trap's group, linked through mTemplate and appended to
  // the component's two lists together. The config is handed out only on request, for tests that
  // have to tune it further.
  template <class TData, class TInstance> TInstance* AddInstance(TData** _OutConfig = nullptr) {
    auto* Config = ConstructObject<TData>(Object);
    Config->mGroupName = TrapGroup();
    Config->mInstanceClass = TInstance::StaticClass();
    auto* Data = ConstructObject<TInstance>(Object);
    Data->mGroupName = TrapGroup();
    Data->mTemplate = Config;
    Component->mConfigDataList.AddItem(Config);
    Component->mConfigDataInstances.AddItem(Data);
    if (_OutConfig) *_OutConfig = Config;
    return Data;
  }

};

TEST_F(GSOBActionTrapNodesTest, TheSwitchPublishesOnlyAChangeButAlwaysTellsItsListeners) {
  auto* Toggled = Add<FGSOPropertyBool>(NAME_mToggled, 0);
  auto* Enabled = Add<FGSOPropertyBool>(NAME_mIsEnabled, 1);
  auto* Receiver = ConstructObject<UTestTrapStatistics>(Level.GetPackage());
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Level.GetPackage());
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_SwitchToggled);
  // Without a working publisher the later check that nothing was published would pass for the
  // wrong reason.
  ASSERT_TRUE(Game->mGameStatisticsPublisher && Game->mGameStatisticsPublisher->IsSubscribed());

  auto* Node = MakeNode<UGSOBActionToggleSwitchPlayerNode>();
  FGloamSmartObjectEvent Request;
  Request.mType = SOAET_Request;
  // Type 0 is the special case at the end of this test, so the ordinary request must not share it.
  ASSERT_NE(Request.mType, 0);

  // Action 1 switches on. The switch is on already, so its listeners are told 1 while the
  // statistics hear nothing; mToggled is still set.
  Node->mSwitchValueAction = 1;
  EXPECT_TRUE(Run(Node, &Request));
  EXPECT_TRUE(Toggled->Value);
  EXPECT_TRUE(Enabled->Value);
  EXPECT_TRUE(Receiver->Switched.empty()) << "setting an enabled switch changes nothing";
  EXPECT_EQ(Listener->Switched, std::vector<INT>{1});

  // Action 0 flips the switch: the first run turns it from 1 to 0, the second back to 1. That
  // gives the statistics FALSE and TRUE, and adds 0 and 1 to what the listeners heard.
  Node->mSwitchValueAction = 0;
  EXPECT_TRUE(Run(Node, &Request));
  EXPECT_TRUE(Run(Node, &Request));
  EXPECT_TRUE(Enabled->Value) << "two toggles bring it back";
  EXPECT_EQ(Receiver->Switched, (std::vector<UBOOL>{FALSE, TRUE}));
  EXPECT_EQ(Listener->Switched, (std::vector<INT>{1, 0, 1}));

  // An event of type 0 (its start of play) changes it unheard by the statistics.
  FGloamSmartObjectEvent Init;
  EXPECT_TRUE(Run(Node, &Init));
  // The flip does happen, from 1 to 0, but the statistics still have the two entries from before.
  EXPECT_FALSE(Enabled->Value);
  EXPECT_EQ(Receiver->Switched.size(), 2u);
  Subscriber->UnsubscribeAll();
}

// Only mIsEnabled exists here. Without mToggled the node has to complete so the tree can go on,
// but it changes no value and calls no listener.
TEST_F(GSOBActionTrapNodesTest, ASwitchWithoutItsToggledMarkCompletesUntouched) {
  auto* Enabled = Add<FGSOPropertyBool>(NAME_mIsEnabled, 1);
  auto* Node = MakeNode<UGSOBActionToggleSwitchPlayerNode>();
  FGloamSmartObjectEvent Request;
  Request.mType = SOAET_Request;
  EXPECT_TRUE(Run(Node, &Request));
  EXPECT_TRUE(Enabled->Value);
  EXPECT_TRUE(Listener->Switched.empty());
}

TEST(GSOAllTumblersLockedTest, OneBitPerTumblerWithoutOverflow) {
  // Each tumbler has one bit from the lowest up, so three give 1 + 2 + 4 = 7. From 31 on the mask
  // stays at the largest signed 32-bit value, because a further bit would be the sign. Counts of
  // zero and below give 0.
  const std::pair<INT, INT> Cases[] = {{-2, 0}, {0, 0}, {1, 1}, {3, 7}, {30, 0x3FFFFFFF}, {31, 0x7FFFFFFF}, {32, 0x7FFFFFFF}, {200, 0x7FFFFFFF}};
  for (const auto& [Count, Mask] : Cases) EXPECT_EQ(GSOAllTumblersLocked(Count), Mask) << Count;
}

TEST_F(GSOBActionTrapNodesTest, TheLockResetRestartsThePickingFromItsTuning) {
  // The three values start away from what the reset must leave, so each check proves a write:
  // index 2 to 0, attempts 1 to 5, locked tumblers 1 to 7.
  auto* Index = Add<FGSOPropertyInt>(NAME_mCurrentTargetIndex, 2);
  auto* Attempts = Add<FGSOPropertyInt>(NAME_mRemainingAttempts, 1);
  auto* Locked = Add<FGSOPropertyInt>(NAME_mTumblerLocked, 1);
  UGSOConfigDataPickingLock* Config = nullptr;
  auto* Lock = AddInstance<UGSOConfigDataPickingLock, UGSOConfigDataPickingLockInstance>(&Config);
  Config->mGPSettings = ConstructObject<UGSOGameplaySettingsPicklock>(Object);
  FGSOPicklockSetting Setting;
  Setting.mId = FName(TEXT("Three"));
  Setting.mTumblerCount = 3;
  Setting.mAttemptCount = 5;
  Config->mGPSettings->mSettings.AddItem(Setting);
  // The instance names its tuning by id, and the reset takes the tumbler and attempt counts from
  // the setting with that id.
  Lock->mSettingId = Setting.mId;

  auto* Node = MakeNode<UGSOBActionResetLockpickNode>();
  FGloamSmartObjectEvent Request;
  EXPECT_TRUE(Run(Node, &Request));
  EXPECT_EQ(Index->Value, 0);
  EXPECT_EQ(Attempts->Value, 5);
  // All three tumblers count as locked again: the mask for 3 is 7.
  EXPECT_EQ(Locked->Value, 7);
  // Three tumblers make 2 the last index, and each gets its own target angle below. The angles
  // themselves are not checked, only their number.
  EXPECT_EQ(Lock->mLastTumblerIndex, 2) << "the lock is rebuilt";
  EXPECT_EQ(Lock->mTargetAngles.Num(), 3);
}

// Gives every handwheel test a complete wheel: both properties, the config instance and a node
// that is not yet started.
class GSOBActionHandwheelTest : public GSOBActionTrapNodesTest {
protected:
  void SetUp() override {
    GSOBActionTrapNodesTest::SetUp();
    Turns = Add<FGSOPropertyFloat>(NAME_mTurnCounter, 0.f);
    Completion = Add<FGSOPropertyFloat>(NAME_mCompletionAmount, 0.f);
    Wheel = AddInstance<UGSOConfigDataHandwheel, UGSOConfigDataHandwheelInstance>();
    // With 4 turns to the end and 2 seconds for a full wind, 2 turns correspond to a completion of
    // 0.5 and to 1 second of winding.
    Wheel->mTurnTarget = 4.f;
    Wheel->mFullBlendTime = 2.f;
    Node = MakeNode<UGSOBActionSetHandwheelToStartNode>();
  }
  // Advances the action by hand. Run must have been called before, since it pushes the frame and
  // makes the node active.
  UBOOL Tick(FLOAT _DeltaTime) {
    Node->OnActionTick(Instance, Stack, _DeltaTime);
    return Completed(Node);
  }
  FGSOPropertyFloat* Turns = nullptr;
  FGSOPropertyFloat* Completion = nullptr;
  UGSOConfigDataHandwheelInstance* Wheel = nullptr;
  UGSOBActionSetHandwheelToStartNode* Node = nullptr;
};

TEST_F(GSOBActionHandwheelTest, TheImmediateEventsSetTheEndAtOnce) {
  Node->mToCompleted = 1;
  for (BYTE Type : {0, 1, 6}) {
    // Put back to a quarter of the way for each type, so the end values cannot be left over from
    // the type before.
    Turns->Value = 1.f;
    Completion->Value = 0.25f;
    FGloamSmartObjectEvent Event;
    Event.mType = Type;
    EXPECT_TRUE(Run(Node, &Event)) << (INT)Type;
    // Completed means the wheel's own target of 4 turns and a completion of 1; both must be
    // reached during the start, without a tick.
    EXPECT_EQ(Turns->Value, 4.f);
    EXPECT_EQ(Completion->Value, 1.f);
  }
}

TEST_F(GSOBActionHandwheelTest, WindingBackTakesThePartOfTheFullTimeStillToGo) {
  // The wheel stands halfway, 2 of 4 turns. mToCompleted is left alone, so it winds back to 0, and
  // the half still to go takes 0.5 * 2 = 1 second, played here as two ticks of 0.5.
  Turns->Value = 2.f;
  Completion->Value = 0.5f;
  FGloamSmartObjectEvent Request;
  Request.mType = SOAET_Request;
  ASSERT_FALSE(Run(Node, &Request)) << "a played wind runs on";
  EXPECT_FALSE(Tick(0.5f));
  // After half of that time only the direction and the bounds are checked, so the test does not
  // depend on the shape of the blend.
  EXPECT_GT(Completion->Value, 0.f);
  EXPECT_LT(Completion->Value, 0.5f);
  EXPECT_LT(Turns->Value, 2.f);
  EXPECT_TRUE(Tick(0.5f)) << "half the wheel winds in half the full time";
  EXPECT_EQ(Turns->Value, 0.f);
  EXPECT_EQ(Completion->Value, 0.f);
}

// Nothing is left to wind, so the time still to go is zero. The start does not complete even then;
// the first tick does, however short, and the completion stays at 1.
TEST_F(GSOBActionHandwheelTest, ACompletedWheelWoundToItsEndStopsOnTheFirstTick) {
  Node->mToCompleted = 1;
  Turns->Value = 4.f;
  Completion->Value = 1.f;
  FGloamSmartObjectEvent Request;
  Request.mType = SOAET_Request;
  EXPECT_FALSE(Run(Node, &Request));
  EXPECT_TRUE(Tick(0.016f));
  EXPECT_EQ(Completion->Value, 1.f);
}

TEST_F(GSOBActionTrapNodesTest, AHandwheelWithoutItsPropertiesEndsAtOnce) {
  AddInstance<UGSOConfigDataHandwheel, UGSOConfigDataHandwheelInstance>();
  // Only the turn counter is added and mCompletionAmount is left out. A complete wheel would run
  // on after this request, so completing at the start shows that the missing property was noticed.
  Add<FGSOPropertyFloat>(NAME_mTurnCounter, 0.f);
  auto* Node = MakeNode<UGSOBActionSetHandwheelToStartNode>();
  FGloamSmartObjectEvent Request;
  Request.mType = SOAET_Request;
  EXPECT_TRUE(Run(Node, &Request)) << "no ticks through empty handles";
}

TEST_F(GSOBActionTrapNodesTest, TheArrowTrapNeedsItsProjectile) {
  auto* Node = MakeNode<UGSOBActionShootArrowNode>();
  TArray<FGSOValidationMessage> Errors;
  Node->Validate(Errors);
  // Stops here unless there is exactly one message, because the next lines index into the list.
  ASSERT_EQ(Errors.Num(), 1);
  EXPECT_EQ(Errors(0).Level, 1);
  EXPECT_EQ(Errors(0).Text, FString(TEXT("GSOBActionShootArrowNode: mProjectileTemplate is invalid!")));
}

// The trap faces +X from (100, 20, 50); the hero stands in its sweep, off its direction by the
// angle seen from above (and higher up, which does not count).
TEST_F(GSOBActionTrapNodesTest, TheArrowTargetsAHeroWithin25DegreesOfItsDirection) {
  Level.AddFloor(FVector(0, 0, -200), 4000.f, 4000.f);
  // The first two heroes stand almost equally far to the side, 300 * sin 20 = 103 and 200 * sin 30
  // = 100, so it is the angle that separates them and not the sideways distance. The third shows
  // that 600 straight ahead is still in reach.
  const struct {
    FLOAT Degrees, Distance;
    UBOOL bTargeted;
  } Cases[] = {{20.f, 300.f, TRUE}, {30.f, 200.f, FALSE}, {0.f, 600.f, TRUE}};
  for (const auto& Case : Cases) {
    const FLOAT Radians = Case.Degrees * PI / 180.f;
    const FVector At = Object->Location + FVector(appCos(Radians), appSin(Radians), 0.f) * Case.Distance + FVector(0, 0, 20);
    auto* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(At, 30.f, 50.f, NAME_None, AGloamPawn_Hero::StaticClass()));
    ASSERT_TRUE(Hero);
    // The node does not return its arrow, so the test notes the projectiles that exist beforehand
    // and looks for a new one afterwards.
    TArray<AGloamProjectile*> Before;
    for (TObjectIterator<AGloamProjectile> It; It; ++It) Before.AddItem(*It);
    auto* Node = MakeNode<UGSOBActionShootArrowNode>();
    // The template is spawned after the snapshot and is a projectile too, so the search below has
    // to leave it out by name.
    Node->mProjectileTemplate = ArrowTemplate();
    FGloamSmartObjectEvent Request;
    Request.mType = SOAET_Request;
    EXPECT_TRUE(Run(Node, &Request));
    AGloamProjectile* Arrow = nullptr;
    for (TObjectIterator<AGloamProjectile> It; It; ++It) {
      // The first spawn of a projectile class makes its default object too.
      if (!Before.ContainsItem(*It) && !It->HasAnyFlags(RF_ClassDefaultObject) && *It != Node->mProjectileTemplate) Arrow = *It;
    }
    ASSERT_TRUE(Arrow) << Case.Degrees;
    EXPECT_TRUE(Arrow->IsInFlight());
    EXPECT_EQ(Arrow->Owner, Object);
    const FVector Heading = Arrow->Velocity.SafeNormal();
    // The hero here has no skeleton: there is no bone to home on, the arrow is only aimed.
    EXPECT_EQ(Arrow->mHomingActor, nullptr) << Case.Degrees;
    if (Case.bTargeted) {
      // The dot product of two unit vectors is 1 only when they point the same way. The height
      // counts here: the angle test ignores it, but the arrow is aimed at the hero's real
      // position.
      EXPECT_NEAR(Heading | (Hero->Location - Object->Location).SafeNormal(), 1.f, 1e-3f) << Case.Degrees;
    } else {
      EXPECT_NEAR(Heading.X, 1.f, 1e-3f) << "along the trap's rotation";
    }
    // Removes this hero so that the next case has only its own one in front of the trap.
    Object->GetWorld()->DestroyActor(Hero);
  }
}

TEST_F(GSOBActionTrapNodesTest, TheArrowPassesOverADeadGuardToTheHeroBehind) {
  Level.AddFloor(FVector(0, 0, -200), 4000.f, 4000.f);
  // Guard and hero both stand straight ahead, at 200 and 500, so the angle favours neither and the
  // nearer one is met first.
  auto* Guard = Cast<AGloamPawn_NPC>(Level.SpawnPawn(Object->Location + FVector(200, 0, 0), 30.f, 50.f, NAME_None, AGloamPawn_NPC::StaticClass()));
  auto* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(Object->Location + FVector(500, 0, 0), 30.f, 50.f, NAME_None, AGloamPawn_Hero::StaticClass()));
  ASSERT_TRUE(Guard && Hero);
  auto* Receiver = ConstructObject<UTestTrapStatistics>(Level.GetPackage());
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Level.GetPackage());
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_ArrowShot);
  // The guard stays in place and only its health changes. At 100 it is the target; at 0 it is
  // passed over and the hero behind it is chosen.
  for (const INT Health : {100, 0}) {
    Guard->Health = Health;
    TArray<AGloamProjectile*> Before;
    for (TObjectIterator<AGloamProjectile> It; It; ++It) Before.AddItem(*It);
    FGloamSmartObjectEvent Request;
    Request.mType = SOAET_Request;
    auto* Node = MakeNode<UGSOBActionShootArrowNode>();
    Node->mProjectileTemplate = ArrowTemplate();
    EXPECT_TRUE(Run(Node, &Request));
    AGloamProjectile* Arrow = nullptr;
    for (TObjectIterator<AGloamProjectile> It; It; ++It) {
      // The first spawn of the class makes its default object too, in whichever slot is free.
      if (!Before.ContainsItem(*It) && !It->HasAnyFlags(RF_ClassDefaultObject)) Arrow = *It;
    }
    ASSERT_TRUE(Arrow);
    // Reading the last element of an empty list is undefined, so the test must stop here if no
    // shot was published.
    ASSERT_FALSE(Receiver->ShotTargets.empty());
    // The list keeps the shots of both rounds, so the last entry is the current one. The casts
    // give both branches one common pointer type.
    EXPECT_EQ(Receiver->ShotTargets.back(), Health > 0 ? static_cast<UObject*>(Guard) : static_cast<UObject*>(Hero)) << Health;
  }
}

TEST_F(GSOBActionTrapNodesTest, RemovingTheRopeDestroysOnlyARopeAndClearsTheAnchor) {
  // The property is the anchor's record of its rope. It starts empty, and the test puts a
  // different actor into it before each run.
  auto* Held = Add<FGSOPropertyObject>(NAME_mRopeActor, static_cast<UObject*>(nullptr));
  AddInstance<UGSOConfigDataRope, UGSOConfigDataRopeInstance>();
  auto* Node = MakeNode<UGSOBActionSpawnRopeNode>();
  // Turns the spawning node into its opposite: it takes the held rope away and creates none.
  Node->mRemoveRope = 1;
  auto* Rope = Level.Spawn<AGloamRopeActor>(FVector(0, 0, 300));
  auto* Other = Level.Spawn<AGloamSmartObject>(FVector(0, 300, 300));
  ASSERT_TRUE(Rope && Other);
  FGloamSmartObjectEvent Request;
  Request.mType = SOAET_Request;

  Held->Value = Rope;
  EXPECT_TRUE(Run(Node, &Request));
  EXPECT_EQ(Held->Value, nullptr);
  EXPECT_TRUE(Rope->bDeleteMe);
  // Anything but a rope is only let go: the property is emptied as before, but the actor itself
  // lives on.
  Held->Value = Other;
  EXPECT_TRUE(Run(Node, &Request));
  EXPECT_EQ(Held->Value, nullptr);
  EXPECT_FALSE(Other->bDeleteMe) << "only a rope is destroyed";
}

}  // namespace
