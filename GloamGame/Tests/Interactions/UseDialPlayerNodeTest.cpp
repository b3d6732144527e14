// The safe dial node on a safe of its own with three dials of ten numbers: the player turns the
// dial under his hand and moves his hand between the dials through the action map, the test
// ending his hand animations. The dials keep their angles in their own groups' properties.
#include "AnimNotifyEvents.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOBActionUseDialPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HeroAimTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The default step of Update. The loops that wait for a turn allow 20 of these, 2 s in all.
constexpr FLOAT DialTick = 0.1f;
// Each name serves three times: as the dial's property group, its mesh name and its socket name.
const TCHAR* const DialGroups[] = {TEXT("Dial1"), TEXT("Dial2"), TEXT("Dial3")};

// The node runs without an executor. SetUp builds the safe, Start gives the node a fresh flow, and
// Tap, TurnOut and EndHands then play the player and his animations. What the tests check is
// partly in the node's frame, such as the current numbers, and partly in the property groups, such
// as the angles and progress flags.
class UseDialPlayerNodeTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Map = ConstructObject<UGloamActionMapManager>(Player);
    Player->mActionMapManager = Map;
    // The inputs start at 0, so nothing counts as held when the node makes its first update.
    for (const TCHAR* Action : {TEXT("DialNext"), TEXT("DialPrevious"), TEXT("DialUp"), TEXT("DialDown")}) Map->SetActionValue(FName(Action), 0.f);

    Object = Level.Spawn<AGloamSmartObject>(FVector(100.f, 0.f, 90.f));
    ASSERT_TRUE(Object);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Component->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(Component);
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    Component->mInteractionSlot->mSlotProperties = Component->mDataSystem->SetUpSlotProperties();

    Safe = ConstructObject<UGSOConfigDataSafeDial>(Object);
    Safe->mGroupName = FName(TEXT("Safe"));
    Safe->mInstanceClass = UGSOConfigDataSafeDialInstance::StaticClass();
    // Ten positions put the numbers 36 degrees apart.
    Safe->mDialPositionCount = 10;
    // Two ticks of DialTick.
    Safe->mHandUnwindTime = 0.2f;
    Entry = ConstructObject<UGSOConfigDataSafeDialInstance>(Object);
    Entry->SetTemplate(Safe);
    // The angle falls as the number rises: number n stands at (10 - n) * 36 degrees, taken round
    // the circle. This code therefore shows at 36, 0 and 288 degrees.
    Entry->mSuccessCode = TArray<INT>{9, 0, 2};
    Entry->mNextDialAction = FName(TEXT("DialNext"));
    Entry->mPreviousDialAction = FName(TEXT("DialPrevious"));
    Entry->mNumberUpAction = FName(TEXT("DialUp"));
    Entry->mNumberDownAction = FName(TEXT("DialDown"));
    Component->mConfigDataList.AddItem(Safe);
    Component->mConfigDataInstances.AddItem(Entry);
    AddGroup(TEXT("Safe"), Safe);
    auto* Dial = ConstructObject<UGSOConfigDataDial>(Object);
    // The three groups share one dial config, but AddGroup gives each its own property list, so
    // each dial has an mDialAngle of its own.
    for (const TCHAR* Group : DialGroups) {
      Safe->mMeshNameList.AddItem(FName(Group));
      Safe->mSocketNameList.AddItem(FName(Group));
      AddGroup(Group, Dial);
    }

    Node = ConstructObject<UGSOBActionUseDialPlayerNode>(UObject::GetTransientPackage());
    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Tree->mLogicNode = Node;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Component;
    Event.mSource = Hero;
    Event.mGroupName = FName(TEXT("Safe"));
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }
  void AddGroup(const TCHAR* _Group, UGSOConfigData* _Data) {
    // The list has to exist first, because the next line finds it by the same name and has the
    // config add its properties to it.
    Component->mDataSystem->AddProperty(new FGSOPropertyList(FName(_Group)));
    _Data->AddRuntimeProperties(*Component->mDataSystem->FindPropertyList(FName(_Group)), Object);
  }

  // The executor's start, its first update and the tick that finds the hand idle.
  void Start() {
    // A new stack for each start, with the old one taken out of MainStacks, lets one test start
    // the node several times.
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(4096);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.Empty();
    Instance->MainStacks.AddItem(Stack);
    Stack->GetRootFrame()->Event = &Event;
    Stack->GetRootFrame()->ActiveNode = Node;
    Stack->PushFrame(Node->GetFrameType(), Node);
    Update(0.f);
    Update(0.f);
  }
  void Update(FLOAT _DeltaTime = DialTick) { Node->Update(Instance, Stack, _DeltaTime); }
  FGSOSafeDialFrame* Frame() const { return Node->FindSafeDialFrame(Stack); }
  // A completed node stops being the active one before its frame goes, so either sign counts as
  // done.
  UBOOL Completed() const { return !Frame() || Stack->GetRootFrame()->ActiveNode != Node; }
  void Tap(const TCHAR* _Action) {
    Map->SetActionValue(FName(_Action), 1.f);
    Update();
    // Let go after the update and without another one, so the node sees the release in the next
    // Update.
    Map->SetActionValue(FName(_Action), 0.f);
  }
  // The turn runs out: the dial's second, then the hand's unwind.
  void TurnOut() {
    // The limit keeps a turn that never ends from hanging the test. It also covers a missing
    // property, since -999 counts as true.
    for (INT Ticks = 0; Ticks < 20 && Int(TEXT("mDialRotateInProgress")); ++Ticks) Update();
  }
  void EndHands(const TCHAR* _Animation) {
    auto* Notify = ConstructObject<UAnimNotify_OnAnimEndEvent>(UObject::GetTransientPackage());
    Notify->mAnimEventName = FName(_Animation);
    // This reports the end of the hand animation, and the update after it lets the node go on to
    // its next step.
    Node->OnInteractantAnimEnd(FName(_Animation), Notify, Instance, Stack);
    Update();
  }
  FGSOPropertyValue* Property(const TCHAR* _Name, const TCHAR* _Group = TEXT("Safe")) const {
    return Component->mDataSystem->FindPropertyInList(FName(_Group), FName(_Name));
  }
  INT Int(const TCHAR* _Name) const {
    const FGSOPropertyValue* Value = Property(_Name);
    // Whole numbers and flags are both read as INT. A missing property or another type gives -999,
    // so a wrong name fails a comparison with 0 or 1 and cannot pass for a real value.
    if (Value && Value->GetType() == GSOPROP_Int) return static_cast<const FGSOPropertyInt*>(Value)->Value;
    if (Value && Value->GetType() == GSOPROP_Bool) return static_cast<const FGSOPropertyBool*>(Value)->Value;
    return -999;
  }
  FLOAT Float(const TCHAR* _Name, const TCHAR* _Group = TEXT("Safe")) const {
    const FGSOPropertyValue* Value = Property(_Name, _Group);
    return Value && Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : -999.f;
  }
  // Writes straight into the dial's property, without a check, so _Dial must be 0 to 2 and the
  // groups must have been added by SetUp.
  void SetDialAngle(INT _Dial, FLOAT _Degrees) { static_cast<FGSOPropertyFloat*>(Property(TEXT("mDialAngle"), DialGroups[_Dial]))->Value = _Degrees; }

  // Initialised as the fixture is constructed, before any SetUp has run, so it holds the value to
  // go back to.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  UGloamActionMapManager* Map = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOConfigDataSafeDial* Safe = nullptr;
  UGSOConfigDataSafeDialInstance* Entry = nullptr;
  UGSOBActionUseDialPlayerNode* Node = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectEvent Event;
};

TEST_F(UseDialPlayerNodeTest, NumberDownFromZeroTurnsTheDialToNineWithTheHandWithinAHalfTurn) {
  for (INT Dial = 0; Dial < 3; ++Dial) SetDialAngle(Dial, 0.f);
  Start();
  ASSERT_TRUE(Frame());
  EXPECT_FALSE(Completed());
  Tap(TEXT("DialDown"));
  // The number changes with the tap; the angle follows over the next ticks.
  EXPECT_EQ(Frame()->mCurrentNumber[0], 9);
  EXPECT_EQ(Int(TEXT("mDialRotateInProgress")), 1);
  EXPECT_EQ(Int(TEXT("mDialRotateDir")), 0);
  // The dial passes its 0 mark on its way to 36 degrees: the hand never leaves -180..180.
  for (INT Ticks = 0; Ticks < 20 && Int(TEXT("mDialRotateInProgress")); ++Ticks) {
    EXPECT_LE(std::abs(Float(TEXT("mDialHandAngle"))), 180.f);
    Update();
  }
  EXPECT_EQ(Int(TEXT("mDialRotateInProgress")), 0);
  // Nine stands one step from the 0 mark: (10 - 9) * 36 = 36 degrees.
  EXPECT_NEAR(Float(TEXT("mDialAngle"), TEXT("Dial1")), 36.f, 0.01f);
  EXPECT_NEAR(Float(TEXT("mDialHandAngle")), 0.f, 0.01f) << "the hand unwound";
  EXPECT_EQ(Int(TEXT("mDialUnwindHand")), 1);
  // Up from 9 comes back to 0.
  Tap(TEXT("DialUp"));
  EXPECT_EQ(Frame()->mCurrentNumber[0], 0);
  TurnOut();
  // The dial comes back to 0 itself, not to 360.
  EXPECT_NEAR(Float(TEXT("mDialAngle"), TEXT("Dial1")), 0.f, 0.01f);
}

TEST_F(UseDialPlayerNodeTest, PreviousDialFromTheFirstReachesTheLastThroughTheHandsAnimations) {
  for (INT Dial = 0; Dial < 3; ++Dial) SetDialAngle(Dial, 0.f);
  Start();
  Tap(TEXT("DialPrevious"));
  // One back from dial 0 wraps to the last of the three, dial 2.
  EXPECT_EQ(Int(TEXT("mRequestedDial")), 2);
  EXPECT_EQ(Int(TEXT("mDialChangeInProgress")), 1);
  EXPECT_EQ(Int(TEXT("mActiveDial")), 0) << "active once the hand is in";
  Tap(TEXT("DialDown"));
  EXPECT_EQ(Frame()->mCurrentNumber[0], 0) << "no turn while the hand moves";
  // The hand goes out, across and in again, and the active dial changes once the last of the three
  // has ended.
  EndHands(TEXT("DialActionIKOut"));
  EndHands(TEXT("DialActionIKMove"));
  EndHands(TEXT("DialActionIKIn"));
  EXPECT_EQ(Int(TEXT("mActiveDial")), 2);
  EXPECT_EQ(Int(TEXT("mDialChangeInProgress")), 0);
  Tap(TEXT("DialNext"));
  EXPECT_EQ(Int(TEXT("mRequestedDial")), 0) << "next from the last is the first";
}

TEST_F(UseDialPlayerNodeTest, AnActiveDialOutsideTheSafeTurnsNothing) {
  for (INT Dial = 0; Dial < 3; ++Dial) SetDialAngle(Dial, 0.f);
  Start();
  // The dials are 0 to 2, so 5 names none of them. It is written after Start so that the tap meets
  // it.
  static_cast<FGSOPropertyInt*>(Property(TEXT("mActiveDial")))->Value = 5;
  Tap(TEXT("DialUp"));
  EXPECT_EQ(Int(TEXT("mDialRotateInProgress")), 0);
  for (INT Dial = 0; Dial < 3; ++Dial) EXPECT_EQ(Frame()->mCurrentNumber[Dial], 0) << Dial;
}

TEST_F(UseDialPlayerNodeTest, ASafeThatShowsItsCodeCompletesAfterTheFirstTick) {
  // 36, 0 and 288 degrees read as 9, 0 and 2, the success code. No input is needed: the start's
  // own updates find the code and complete the node.
  SetDialAngle(0, 36.f);
  SetDialAngle(1, 0.f);
  SetDialAngle(2, 288.f);
  Start();
  EXPECT_TRUE(Completed());
  EXPECT_EQ(Int(TEXT("mSucceeded")), 1);
}

TEST_F(UseDialPlayerNodeTest, ASafeWithoutPositionsOrDialsOrWithShortNameListsCompletesAtStart) {
  for (INT Dial = 0; Dial < 3; ++Dial) SetDialAngle(Dial, 0.f);
  // The faults are tried one at a time, and each is put right before the next so that it cannot
  // hide behind the one before.
  Safe->mDialPositionCount = 0;
  Start();
  EXPECT_TRUE(Completed());
  EXPECT_EQ(Int(TEXT("mSucceeded")), 0);
  Safe->mDialPositionCount = 10;
  // Two mesh names against a code of three numbers.
  Safe->mMeshNameList.Pop();
  Start();
  EXPECT_TRUE(Completed());
  Safe->mMeshNameList.AddItem(FName(DialGroups[2]));
  Safe->mSocketNameList.Pop();
  Start();
  EXPECT_TRUE(Completed()) << "a socket list shorter than the code";
  Safe->mSocketNameList.AddItem(FName(DialGroups[2]));
  // The name lists are whole again here, so the empty code alone ends the node. It does not count
  // as a code that matches.
  Entry->mSuccessCode.Empty();
  Start();
  EXPECT_TRUE(Completed()) << "a safe of no dials";
  EXPECT_EQ(Int(TEXT("mSucceeded")), 0);
}

}  // namespace
