// The frame search on a panel 100 wide and 100 high above the hero's head: the frame built on the
// object's guidance surface, the target layouts (slot modes, seeded random targets), the pulls to
// completion with the hero told and the message published once, the hand's motion (onto the one
// enabled edge, along edges and round corners, across the frame, under keys and pad), and the
// guards of data that would otherwise divide by zero or draw for ever.
#include "AnimNotifyEvents.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOBActionFrameSearchPlayerNode.h"
#include "GSOGameplaySettings.h"
#include "GSOLogicImplementor.h"
#include "GloamActionMapManager.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HeroAimTestSupport.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "WindowDriverFlags.h"
#include "GuidanceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

// Plays a frame search on a made-up panel, with a hand-built flow in place of the executor and
// maps in place of the controls. The hero's guidance holds the panel's triangles, the settings and
// template shape the layout, and the node writes its progress both to its own frame and to the
// object's named properties, where the tests read it. Start lays out the frame and targets, Tick
// moves the hand, and Restart clears the run so that one test can start several. Properties belong
// to the object, not to the frame, so they outlast a restart.
class UFrameSearchTestInput : public UGloamActionMapManager {
  DECLARE_CLASS(UFrameSearchTestInput, UGloamActionMapManager, CLASS_Transient, FrameSearchTests)

public:
  std::map<FName, FLOAT> Analog;
  std::set<FName> Requested;
  FLOAT GetAnalogAction(FName _Action) override {
    auto It = Analog.find(_Action);
    return It == Analog.end() ? 0.f : It->second;
  }
  // A request stays on through every tick until the test takes it out of the set, unlike a press
  // that is used up.
  UBOOL IsActionRequested(FName _Action) override { return Requested.count(_Action) ? TRUE : FALSE; }
};
IMPLEMENT_CLASS(UFrameSearchTestInput) {}

class UFrameSearchTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UFrameSearchTestReceiver, UObject, 0, FrameSearchTests)

public:
  struct FHeard {
    UObject* Object;
    INT Slot;
  };
  std::vector<FHeard> Heard;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // Messages of other channels are passed over, and the count is checked before the two values
    // are read.
    if (_Message.Channel == BROADCAST_SearchCompleted && _Message.ValueCount == 2)
      Heard.push_back({_Message.GetValue(0)->GetObject(), _Message.GetValue(1)->GetInteger()});
  }
};
IMPLEMENT_CLASS(UFrameSearchTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

// One group name ties together the template, the property list, the node's tag and the mesh
// groups. A lookup under another name would find nothing.
FName SearchGroup() { return FName(TEXT("Default")); }
// Thirty of these ticks make one second, which is how the step counts in the tests are to be read.
constexpr FLOAT Tick30 = 1.f / 30.f;
constexpr FLOAT PanelSize = 100.f;

class FrameSearchPlayerNodeTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("FrameSearchTests"), [](FNativePackageContents& P) {
      P.Class<UFrameSearchTestInput>();
      P.Class<UFrameSearchTestReceiver>();
    });
    Input = ConstructObject<UFrameSearchTestInput>(Player);
    Player->mActionMapManager = Input;

    Object = Level.Spawn<AGloamSmartObject>(FVector(100.f, 0.f, 190.f));
    ASSERT_TRUE(Object);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Component->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(Component);
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    Component->mInteractionSlot->mSlotProperties = Component->mDataSystem->SetUpSlotProperties();

    Settings = ConstructObject<UGSOGameplaySettingsFrameSearch>(Object);
    FFrameSearchSetting Setting;
    Setting.mName = FName(TEXT("Panel"));
    Setting.mTargetRadius = 5.f;
    Setting.mFeedbackMaxSpeed = 1000.f;
    Setting.mMaxHandSpeed = 50.f;
    Setting.mHandAccelerationTime = 0.2f;
    Setting.mCornerTurnTime = 0.3f;
    Setting.mSlideTime = 0.5f;
    // One scale serves the first target only, giving it a radius of 0.4 * 25 = 10; later targets
    // fall back to the plain radius of 5.
    Setting.mRadiusScales = {0.4f};
    Settings->mSettings.AddItem(Setting);
    Template = ConstructObject<UGSOConfigDataFrameSearch>(Object);
    Template->mGroupName = SearchGroup();
    Template->mInstanceClass = UGSOConfigDataFrameSearchInstance::StaticClass();
    Template->mGPSettings = Settings;
    // Both limits lie well above the panel's 100, so the size check passes until a test lowers
    // one.
    Template->mMaxWidth = 200.f;
    Template->mMaxHeight = 200.f;
    // On a side of 100 this leaves 80 for targets inside the frame, from 10 to 90.
    Template->mCornerMargin = 10.f;
    Search = ConstructObject<UGSOConfigDataFrameSearchInstance>(Object);
    Search->SetTemplate(Template);
    // The setting is found by this name, so it has to match the name given to the setting above.
    Search->mSettingId = FName(TEXT("Panel"));
    Component->mConfigDataList.AddItem(Template);
    Component->mConfigDataInstances.AddItem(Search);
    auto* List = new FGSOPropertyList(SearchGroup());
    Template->AddRuntimeProperties(*List, nullptr);
    Component->mDataSystem->AddProperty(List);
    // The seed can be set only now that the property list is in the data system; before that,
    // SetInt would find no property and change nothing.
    SetInt(TEXT("mRandomSeedId"), 1234);

    // The panel: two triangles in the plane x = 100 facing the hero, y and z within 50 of the
    // object; a stray triangle of another owner and one without the search flag beside it.
    const FVector A(100.f, -50.f, 240.f), B(100.f, 50.f, 240.f), C(100.f, -50.f, 140.f), D(100.f, 50.f, 140.f);
    // This triangle and the next share the diagonal from B to C and together cover the whole
    // square.
    AddTriangle(A, B, C, Object, FRAMESEARCH_SurfaceFlag);
    AddTriangle(B, D, C, Object, FRAMESEARCH_SurfaceFlag);
    // This one reaches up to z = 540. If its owner were ignored, the frame would come out 400
    // high, past the limit of 200.
    AddTriangle(A + FVector(0, 0, 300.f), B + FVector(0, 0, 300.f), C, Hero, FRAMESEARCH_SurfaceFlag);
    AddTriangle(A - FVector(0, 0, 20.f), B, C, Object, 0);

    Node = ConstructObject<UGSOBActionFrameSearchPlayerNode>(UObject::GetTransientPackage());
    Node->mActionTag = SearchGroup();
    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Tree->mLogicNode = Node;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(4096);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    Event.mSource = Hero;
    Stack->GetRootFrame()->Event = &Event;
  }

  void AddTriangle(const FVector& _A, const FVector& _B, const FVector& _C, UObject* _Owner, DWORD _Flags) {
    FGloamTraversalEdge Triangle;
    Triangle.Kind = TEK_Triangle;
    Triangle.Start = _A;
    Triangle.End = _B;
    Triangle.Third = _C;
    Triangle.Normal = FVector(-1.f, 0.f, 0.f);
    Triangle.Owner = _Owner;
    Triangle.Flags = _Flags;
    // The triangles are given to the hero's guidance, not to the object; each one names its owner
    // and flags so that the search can pick out its own surface.
    HoldGuidancePoint(*Hero, Triangle);
  }

  FGSOPropertyValue* Property(const TCHAR* _Name) const {
    FGSOPropertyHandle Handle;
    // The pointer leads to the live property, so SetInt can write through it; a name that is not
    // found gives null.
    return Component->FindProperty(Handle, FName(_Name), SearchGroup()) ? Handle.GetValue() : nullptr;
  }
  INT GetInt(const TCHAR* _Name) const {
    const FGSOPropertyValue* Value = Property(_Name);
    // The value -999 stands for a missing property or one of another type, so that a wrong name
    // fails a comparison with 0 or 1 instead of passing for a real value.
    if (!Value) return -999;
    if (Value->GetType() == GSOPROP_Bool) return static_cast<const FGSOPropertyBool*>(Value)->Value;
    return Value->GetType() == GSOPROP_Int ? static_cast<const FGSOPropertyInt*>(Value)->Value : -999;
  }
  FLOAT GetFloat(const TCHAR* _Name) const {
    const FGSOPropertyValue* Value = Property(_Name);
    return Value && Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : -999.f;
  }
  void SetInt(const TCHAR* _Name, INT _Value) {
    if (auto* Value = Property(_Name); Value && Value->GetType() == GSOPROP_Int) static_cast<FGSOPropertyInt*>(Value)->Value = _Value;
  }

  // As the executor starts the action on the flow.
  void Start() {
    Stack->GetRootFrame()->ActiveNode = Node;
    Stack->PushFrame(Node->GetFrameType(), Node);
    // The tick of no time already does the layout and may move the state on, so tests can read the
    // frame straight after Start.
    Tick(0.f);
  }
  void Tick(FLOAT _DeltaTime) { Node->Update(Instance, Stack, _DeltaTime); }
  FFrameSearchFrame* Frame() const { return Node->FindSearchFrame(Stack); }
  // A completed node either waits on the root frame for the flow to take it or has already lost
  // its own frame; both count.
  UBOOL Completed() const { return Stack->GetRootFrame()->PendingCompletedNode == Node || !Frame(); }
  void EndActivation() {
    auto* Notify = ConstructObject<UAnimNotify_OnAnimEndEvent>(UObject::GetTransientPackage());
    // No animation plays here: the end of the activation is reported straight to the node, and
    // each call counts as one end.
    Node->OnInteractantAnimEnd(FName(TEXT("FrameActivation")), Notify, Instance, Stack);
  }
  void Stick(FLOAT _X, FLOAT _Y) {
    // Positive y is the stick pushed up, while y in the frame runs down the panel, so pushing up
    // lowers the hand's y.
    Input->Analog[FName(TEXT("InteractLeftStickX"))] = _X;
    Input->Analog[FName(TEXT("InteractLeftStickY"))] = _Y;
  }
  // The layout of a fresh start: the targets, positions and radii.
  std::vector<FFrameSearchTarget> StartAndReadTargets() {
    Start();
    std::vector<FFrameSearchTarget> Targets;
    // The targets are copied out of the frame, so they can still be compared after Restart has
    // popped it. The list is empty if there is no frame.
    if (FFrameSearchFrame* F = Frame()) Targets.assign(F->mTargets, F->mTargets + F->mTargetCount);
    return Targets;
  }
  void Restart() {
    // The node's own ending needs its frame, so it runs before the pop. The pending completion is
    // then cleared, or the next run would seem finished from the start.
    Node->OnActionEnd(Instance, Stack);
    Stack->PopFrame();
    Stack->GetRootFrame()->PendingCompletedNode = nullptr;
  }

  UFrameSearchTestInput* Input = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOGameplaySettingsFrameSearch* Settings = nullptr;
  UGSOConfigDataFrameSearch* Template = nullptr;
  UGSOConfigDataFrameSearchInstance* Search = nullptr;
  UGSOBActionFrameSearchPlayerNode* Node = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectEvent Event;
};

TEST_F(FrameSearchPlayerNodeTest, TheFrameLiesOnTheObjectsFlaggedSurfaceWithYDownAndTheHandAtItsCentre) {
  Start();
  FFrameSearchFrame* F = Frame();
  ASSERT_TRUE(F);
  // Without edges to follow the first tick goes straight to searching.
  EXPECT_EQ(F->mSearchState, FRAMESEARCH_Searching);
  EXPECT_FALSE(Completed());
  // The hero below the panel: y runs down it, x along world y, z into it.
  EXPECT_NEAR(F->mAxisY.Z, -1.f, 1e-5f);
  EXPECT_NEAR(F->mAxisX.Y, 1.f, 1e-5f);
  EXPECT_NEAR(F->mAxisZ.X, 1.f, 1e-5f);
  // Corner 3 lies at the far end of both axes, so its position gives the frame's width and height.
  EXPECT_NEAR(F->mCorners[3].X, PanelSize, 1e-3f);
  EXPECT_NEAR(F->mCorners[3].Y, PanelSize, 1e-3f);
  const FVector TopLeft = F->mOrigin;
  // The x axis runs along world y and the y axis down world z, so the origin is the corner with
  // the least y and the greatest z.
  EXPECT_NEAR(TopLeft.Y, -50.f, 1e-3f);
  EXPECT_NEAR(TopLeft.Z, 240.f, 1e-3f);
  EXPECT_NEAR(F->mHand.X, 50.f, 1e-3f);
  EXPECT_NEAR(F->mHand.Y, 50.f, 1e-3f);
  EXPECT_EQ(GetInt(TEXT("mEdgeId")), FRAMESEARCH_NoEdge);
}

TEST_F(FrameSearchPlayerNodeTest, SlotModeThreePutsItsTargetOnTheTopBorderAndTellsTheBookcase) {
  auto* Mesh = ConstructObject<USkeletalMeshComponent>(Object);
  FGloamSOMeshGroup Group;
  Group.mGroupName = SearchGroup();
  Group.mMeshComponent = Mesh;
  Object->mGroups.AddItem(Group);
  Search->mTargetMode = 3;
  Search->mSlotCount = 5;
  // Slots count from zero: slot 2 of 5 has its centre at (2 + 0.5) / 5 = 0.5 of the width, so the
  // target lies at 10 + 80 * 0.5 = 50. The mesh is told the number counted from one, which is 3.
  Search->mFixedSlot = 2;
  Start();
  FFrameSearchFrame* F = Frame();
  ASSERT_TRUE(F);
  ASSERT_EQ(F->mTargetCount, 1);
  // Ratio (0.5, 0): inset by the margin along x, none on the border.
  EXPECT_NEAR(F->mTargets[0].X, 10.f + (PanelSize - 20.f) * 0.5f, 1e-3f);
  EXPECT_NEAR(F->mTargets[0].Y, 0.f, 1e-3f);
  EXPECT_NEAR(F->mTargets[0].ActivationRadius, 0.4f * 25.f, 1e-4f);
  INT Index = 0;
  EXPECT_TRUE(Mesh->GetAnimVariableInt(FName(TEXT("BookCase_iIndex")), Index));
  EXPECT_EQ(Index, 3);
}

TEST_F(FrameSearchPlayerNodeTest, TheLastPullTriggersOncePublishesOnceAndCompletesAfterTheSecondActivationEnd) {
  // A publisher the hero already has is kept; one is made only if it is missing, so the test does
  // not depend on how he was spawned.
  if (!Hero->mBroadcastPublisher) {
    Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
    Hero->mBroadcastPublisher->SetChannel(BROADCAST_HeroEvents);
  }
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
  auto* Receiver = ConstructObject<UFrameSearchTestReceiver>(UObject::GetTransientPackage());
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  // The hero publishes on his events' channel; its listeners hear the search's message.
  Subscriber->Subscribe(BROADCAST_HeroEvents);
  // Checked first, so that silence later means the node did not publish, not that nobody was
  // listening.
  ASSERT_TRUE(Hero->mBroadcastPublisher->IsSubscribed());

  Search->mTargetMode = 3;
  Search->mSlotCount = 5;
  Search->mFixedSlot = 2;
  Start();
  Tick(Tick30);
  ASSERT_TRUE(Frame());
  ASSERT_EQ(Frame()->mSearchState, FRAMESEARCH_Searching);
  // The hand is put 2 below the target's centre, well within its radius of 10, which spares the
  // test from steering it there.
  Frame()->mHand = FVector2D(Frame()->mTargets[0].X, Frame()->mTargets[0].Y + 2.f);
  Tick(Tick30);
  EXPECT_EQ(GetInt(TEXT("mCurrentTargetIndex")), 0) << "on the target without a pull nothing happens";
  Input->Requested.insert(FName(TEXT("InteractPullSwitch")));
  Tick(Tick30);
  EXPECT_EQ(GetInt(TEXT("mCurrentTargetIndex")), 1);
  // The pull is withdrawn after a single tick, so that the later ticks show what the node does by
  // itself.
  Input->Requested.clear();
  for (INT Step = 0; Step < 3; ++Step) Tick(Tick30);
  EXPECT_EQ(GetInt(TEXT("mIsTriggered")), 1);
  ASSERT_EQ(Receiver->Heard.size(), 1u) << "published once, however many ticks pass";
  EXPECT_EQ(Receiver->Heard[0].Object, Object);
  EXPECT_EQ(Receiver->Heard[0].Slot, 1);
  // The search is over as soon as the target is pulled, yet the node stays on the flow until the
  // activation has ended. The two states must not be confused.
  EXPECT_FALSE(Node->IsInProgress(Instance, Stack));

  EndActivation();
  Tick(Tick30);
  EXPECT_FALSE(Completed()) << "one end of the activation is not enough";
  EndActivation();
  // The second end is only counted by the callback; the node completes on its next update.
  EXPECT_FALSE(Completed());
  Tick(Tick30);
  EXPECT_TRUE(Completed());
  // The subscription is dropped at the end so that this receiver hears nothing from later tests.
  Subscriber->UnsubscribeAll();
}

TEST_F(FrameSearchPlayerNodeTest, ModeTwoDrawsItsSlotFromTheSeedAndKeepsItInRange) {
  auto* Mesh = ConstructObject<USkeletalMeshComponent>(Object);
  FGloamSOMeshGroup Group;
  Group.mGroupName = SearchGroup();
  Group.mMeshComponent = Mesh;
  Object->mGroups.AddItem(Group);
  Search->mTargetMode = 2;
  Search->mSlotCount = 5;
  std::set<INT> Seen;
  for (const INT Seed : {1, 1234, 77777, 2000000000}) {
    INT Slots[2] = {-1, -1};
    FLOAT Xs[2] = {-1.f, -1.f};
    for (INT Run = 0; Run < 2; ++Run) {
      SetInt(TEXT("mRandomSeedId"), Seed);
      // A draw between the starts must not move the slot.
      appSrand(Run * 31 + 7);
      appRand();
      Start();
      ASSERT_TRUE(Frame());
      ASSERT_EQ(Frame()->mTargetCount, 1) << Seed;
      EXPECT_TRUE(Mesh->GetAnimVariableInt(FName(TEXT("BookCase_iIndex")), Slots[Run]));
      Xs[Run] = Frame()->mTargets[0].X;
      Restart();
    }
    EXPECT_EQ(Slots[0], Slots[1]) << "seed " << Seed;
    EXPECT_EQ(Xs[0], Xs[1]) << "seed " << Seed;
    // With five slots the number told to the mesh runs from 1 to 5, which puts the target's x
    // between 10 + 80 * 0.1 = 18 and 10 + 80 * 0.9 = 82.
    EXPECT_GE(Slots[0], 1) << "seed " << Seed;
    EXPECT_LE(Slots[0], 5) << "seed " << Seed;
    // The slot's column centre on the top border, inside the frame.
    EXPECT_NEAR(Xs[0], 10.f + (PanelSize - 20.f) * ((Slots[0] - 1) * 0.2f + 0.1f), 1e-3f) << "seed " << Seed;
    Seen.insert(Slots[0]);
  }
  // A slot that never changed would pass every check in the loop, so at least two of the four
  // seeds have to differ.
  EXPECT_GT(Seen.size(), 1u) << "the seed chooses the slot";
}

TEST_F(FrameSearchPlayerNodeTest, FixedRatiosOnTheBordersTakeNoMarginAndInsideOnesAreInset) {
  FFrameSearchSetting& Setting = Settings->mSettings(0);
  // Ratios of exactly 0 and 1 land on the borders at 0 and 100. The inner ones use the inset
  // width: 0.25 gives 30 and 0.75 gives 70.
  Setting.mTargets = {FVector2D(0.f, 0.f), FVector2D(1.f, 1.f), FVector2D(0.25f, 0.75f)};
  // There is one feedback scale for three targets: the first gets 10 * 2 = 20, and the others keep
  // a feedback radius equal to their own radius of 5.
  Setting.mFeedbackScales = {2.f};
  const std::vector<FFrameSearchTarget> Targets = StartAndReadTargets();
  ASSERT_EQ(Targets.size(), 3u);
  const struct {
    FLOAT X, Y, Activation, Feedback;
  } Expected[] = {
      // Scaled radius and feedback for the first; the setting's radius for the others.
      {0.f, 0.f, 0.4f * 25.f, 0.4f * 25.f * 2.f},
      {PanelSize, PanelSize, 5.f, 5.f},
      {10.f + 80.f * 0.25f, 10.f + 80.f * 0.75f, 5.f, 5.f},
  };
  for (size_t Index = 0; Index < Targets.size(); ++Index) {
    EXPECT_NEAR(Targets[Index].X, Expected[Index].X, 1e-3f) << Index;
    EXPECT_NEAR(Targets[Index].Y, Expected[Index].Y, 1e-3f) << Index;
    EXPECT_NEAR(Targets[Index].ActivationRadius, Expected[Index].Activation, 1e-4f) << Index;
    EXPECT_NEAR(Targets[Index].FeedbackRadius, Expected[Index].Feedback, 1e-4f) << Index;
  }
  // Random targets without a spacing to keep all stay at the first previous point, the corner.
  Restart();
  Setting.mRandomTargets = 1;
  Setting.mRandomTargetCount = 3;
  // With no spacing asked for, no point has to be drawn to keep a distance, so all three targets
  // stay at the starting corner.
  Setting.mMinTargetSpacing = 0.f;
  const std::vector<FFrameSearchTarget> Random = StartAndReadTargets();
  ASSERT_EQ(Random.size(), 3u);
  for (const FFrameSearchTarget& Target : Random) {
    EXPECT_EQ(Target.X, 0.f);
    EXPECT_EQ(Target.Y, 0.f);
  }
}

TEST_F(FrameSearchPlayerNodeTest, OneSeedGivesTheSameRandomLayoutOnEveryStart) {
  FFrameSearchSetting& Setting = Settings->mSettings(0);
  Setting.mRandomTargets = 1;
  Setting.mRandomTargetCount = 4;
  Setting.mRandomMargin = 0.1f;
  Setting.mMinTargetSpacing = 0.2f;
  Setting.mRadiusScaleMin = 0.2f;
  Setting.mRadiusScaleMax = 0.6f;
  Setting.mFeedbackScaleMin = 1.f;
  Setting.mFeedbackScaleMax = 3.f;
  const std::vector<FFrameSearchTarget> First = StartAndReadTargets();
  ASSERT_EQ(First.size(), 4u);
  Restart();
  // Something else drawn between the starts must not change the layout.
  appSrand(99);
  const std::vector<FFrameSearchTarget> Second = StartAndReadTargets();
  ASSERT_EQ(Second.size(), 4u);
  for (size_t Index = 0; Index < First.size(); ++Index) {
    // The comparison is exact: the same seed must give the same draws in the same order, and so
    // the same numbers to the last bit.
    EXPECT_EQ(First[Index].X, Second[Index].X);
    EXPECT_EQ(First[Index].Y, Second[Index].Y);
    EXPECT_EQ(First[Index].ActivationRadius, Second[Index].ActivationRadius);
    EXPECT_EQ(First[Index].FeedbackRadius, Second[Index].FeedbackRadius);
    // Inside the margin, and within the drawn scales.
    EXPECT_GE(First[Index].X, 10.f + (PanelSize - 20.f) * 0.1f - 1e-3f);
    // The random margin of 0.1 is taken from the inset width, so x stays between 18 and 82. The
    // small allowance covers rounding.
    EXPECT_LE(First[Index].X, 10.f + (PanelSize - 20.f) * 0.9f + 1e-3f);
    EXPECT_GE(First[Index].ActivationRadius, 0.2f * 25.f - 1e-3f);
    EXPECT_LE(First[Index].ActivationRadius, 0.6f * 25.f + 1e-3f);
  }
  Restart();
  // The seed property is read again at every start, so changing it between two runs is enough to
  // get another layout.
  SetInt(TEXT("mRandomSeedId"), 4321);
  const std::vector<FFrameSearchTarget> Other = StartAndReadTargets();
  ASSERT_EQ(Other.size(), 4u);
  EXPECT_NE(Other[0].X, First[0].X) << "another seed, another layout";
}

TEST_F(FrameSearchPlayerNodeTest, DataThatCannotBeLaidOutEndsTheSearchAtOnce) {
  const struct {
    const char* What;
    BYTE Mode;
    INT SlotCount;
    FLOAT Spacing;
    FLOAT MaxWidth;
    DWORD Flags;
  } Cases[] = {
      {"no slots", 2, 0, 0.f, 200.f, 0},
      {"no slots, fixed", 3, 0, 0.f, 200.f, 0},
      {"a spacing no draw reaches", 0, 0, 5.f, 200.f, 0},
      {"random targets on edges none of which is enabled", 0, 0, 0.1f, 200.f, UGSOConfigDataFrameSearch::FRAMESEARCH_FollowEdges},
      {"a surface wider than allowed", 0, 0, 0.f, 99.f, 0},
  };
  for (const auto& Case : Cases) {
    Template->mFrameSearchFlags = Case.Flags;
    Search->mTargetMode = Case.Mode;
    Search->mSlotCount = Case.SlotCount;
    // A spacing above zero also switches the random targets on, so the cases with no spacing test
    // the other guards by themselves.
    Settings->mSettings(0).mRandomTargets = Case.Spacing > 0.f;
    // It takes a second target for a spacing to matter. Positions are ratios from 0 to 1, never
    // more than about 1.41 apart, so a spacing of 5 cannot be met and the drawing has to give up.
    Settings->mSettings(0).mRandomTargetCount = 2;
    Settings->mSettings(0).mMinTargetSpacing = Case.Spacing;
    Template->mMaxWidth = Case.MaxWidth;
    Start();
    EXPECT_TRUE(Completed()) << Case.What;
    ASSERT_TRUE(Frame()) << Case.What;
    // The state never leaves the start: the node asks for its end before any searching, while its
    // frame is still there for Restart to pop.
    EXPECT_EQ(Frame()->mSearchState, FRAMESEARCH_Starting) << Case.What;
    Restart();
  }
}

TEST_F(FrameSearchPlayerNodeTest, AnUnmatchedSettingAndATickOfNoTimeLeaveNoNaNInTheProperties) {
  Search->mSettingId = FName(TEXT("Missing"));
  Start();
  ASSERT_TRUE(Frame());
  // A speed is a distance over time, so a tick of no time is where 0 / 0 could get into the
  // properties. It is tried with the stick at rest and then pushed.
  Tick(0.f);
  Stick(1.f, 0.f);
  Tick(0.f);
  Tick(Tick30);
  for (const TCHAR* Name : {TEXT("mCurrentSpeedX"), TEXT("mCurrentSpeedY"), TEXT("mSearchRatio"), TEXT("mBodyExtensionRatioX"),
                            TEXT("mBodyExtensionRatioY")}) {
    EXPECT_TRUE(std::isfinite(GetFloat(Name))) << Name;
  }
  // Without a matching setting the hand has no speed to move with, so even a full push over a real
  // tick leaves it still.
  EXPECT_EQ(GetFloat(TEXT("mCurrentSpeedX")), 0.f);
}

TEST_F(FrameSearchPlayerNodeTest, WithOnlyEdgeTwoTheHandSlidesToTheBottomAndStaysOnIt) {
  Template->mFrameSearchFlags = UGSOConfigDataFrameSearch::FRAMESEARCH_FollowEdges | UGSOConfigDataFrameSearch::FRAMESEARCH_Edge2Enabled;
  Start();
  ASSERT_TRUE(Frame());
  // One second is twice the slide time of 0.5, so the hand has arrived at the bottom by then
  // without any input.
  for (INT Step = 0; Step < 30; ++Step) Tick(Tick30);
  EXPECT_EQ(GetInt(TEXT("mEdgeId")), 2);
  EXPECT_EQ(Frame()->mSearchState, FRAMESEARCH_Searching);
  EXPECT_NEAR(Frame()->mHand.Y, PanelSize, 1e-3f);
  EXPECT_NEAR(Frame()->mHand.X, 50.f, 1e-3f);
  // Pushed hard up (away from the edge) and then along it into the corners: it never leaves.
  const struct {
    FLOAT X, Y;
  } Pushes[] = {{0.f, 1.f}, {1.f, 0.f}, {-1.f, 0.f}};
  for (const auto& Push : Pushes) {
    Stick(Push.X, Push.Y);
    // Three seconds at up to 50 a second are more than the 80 between the two ends, so each push
    // along the edge runs into its limit.
    for (INT Step = 0; Step < 90; ++Step) Tick(Tick30);
    EXPECT_EQ(GetInt(TEXT("mEdgeId")), 2);
    EXPECT_NEAR(Frame()->mHand.Y, PanelSize, 1e-3f);
    EXPECT_GE(Frame()->mHand.X, 10.f - 1e-3f);
    EXPECT_LE(Frame()->mHand.X, PanelSize - 10.f + 1e-3f);
  }
  EXPECT_NEAR(Frame()->mHand.X, 10.f, 1e-3f) << "held the corner margin away from the end";
}

TEST_F(FrameSearchPlayerNodeTest, AlongAnEdgeIntoAnOpenCornerTheHandTurnsOntoTheNextEdge) {
  Template->mFrameSearchFlags = UGSOConfigDataFrameSearch::FRAMESEARCH_FollowEdges | UGSOConfigDataFrameSearch::FRAMESEARCH_Edge0Enabled |
                                UGSOConfigDataFrameSearch::FRAMESEARCH_Edge1Enabled | UGSOConfigDataFrameSearch::FRAMESEARCH_Edge2Enabled |
                                UGSOConfigDataFrameSearch::FRAMESEARCH_Edge3Enabled;
  Start();
  ASSERT_TRUE(Frame());
  Tick(Tick30);
  // With a single edge the hand goes there by itself, but with four it waits in the middle for the
  // stick.
  EXPECT_EQ(Frame()->mSearchState, FRAMESEARCH_ChooseEdge) << "several edges: the stick chooses";
  // Stick down: the hand goes down the frame onto edge 2.
  Stick(0.f, -1.f);
  for (INT Step = 0; Step < 30; ++Step) Tick(Tick30);
  EXPECT_EQ(GetInt(TEXT("mEdgeId")), 2);
  EXPECT_NEAR(Frame()->mHand.Y, PanelSize, 1e-3f);
  // Along it to the right, into corner 3: round onto edge 1, the margin and 0.1 above the corner.
  Stick(1.f, 0.f);
  // From 50 the hand needs about a second to reach the corner's margin at 90, and the turn takes
  // another 0.3. The rest of the three seconds shows that pushing right does not move it along the
  // upright edge it has come to.
  for (INT Step = 0; Step < 90; ++Step) Tick(Tick30);
  EXPECT_EQ(GetInt(TEXT("mEdgeId")), 1);
  EXPECT_NEAR(Frame()->mHand.X, PanelSize, 1e-3f);
  EXPECT_NEAR(Frame()->mHand.Y, PanelSize - 10.1f, 1e-3f);
}

TEST_F(FrameSearchPlayerNodeTest, FreeMovesRecordTheirDisplacementSoTheSearchRatioAdvances) {
  Start();
  Tick(Tick30);
  ASSERT_EQ(Frame()->mSearchState, FRAMESEARCH_Searching);
  Stick(1.f, 0.f);
  for (INT Step = 0; Step < 10; ++Step) Tick(Tick30);
  EXPECT_GT(Frame()->mHand.X, 50.f);
  // The displacement is kept as the old position less the new one, so a move to the right has a
  // negative x.
  EXPECT_LT(Frame()->mLastDisplacement.X, 0.f) << "old position less new";
  EXPECT_GT(GetFloat(TEXT("mSearchRatio")), 0.f);
  for (INT Step = 0; Step < 120; ++Step) Tick(Tick30);
  // Off the edges no corner margin applies, so the hand runs right up to the border at 100, not to
  // 90.
  EXPECT_NEAR(Frame()->mHand.X, PanelSize, 1e-3f) << "kept inside the frame";
}

TEST_F(FrameSearchPlayerNodeTest, WithNoEdgeEnabledTheHandStaysAtTheCentreWhateverTheInput) {
  Template->mFrameSearchFlags = UGSOConfigDataFrameSearch::FRAMESEARCH_FollowEdges;
  Start();
  ASSERT_TRUE(Frame());
  for (const FLOAT X : {1.f, -1.f, 0.f}) {
    // The second value is 0 for the pushes right and left and 1 for the last case, which makes
    // that one a push straight up.
    Stick(X, 1.f - std::fabs(X));
    for (INT Step = 0; Step < 20; ++Step) Tick(Tick30);
    EXPECT_EQ(Frame()->mSearchState, FRAMESEARCH_ChooseEdge);
    EXPECT_NEAR(Frame()->mHand.X, 50.f, 1e-3f);
    EXPECT_NEAR(Frame()->mHand.Y, 50.f, 1e-3f);
  }
  EXPECT_EQ(GetInt(TEXT("mEdgeId")), FRAMESEARCH_NoEdge);
}

TEST_F(FrameSearchPlayerNodeTest, TheHandCrossesToTheOppositeEdgeOnlyWhenPushedAwayFasterThanEightyPercent) {
  const struct {
    FLOAT Push;
    INT Edge;
    FLOAT X;
  } Cases[] = {{1.f, 3, 0.f}, {0.7f, 1, PanelSize}};
  for (const auto& Case : Cases) {
    Template->mFrameSearchFlags = UGSOConfigDataFrameSearch::FRAMESEARCH_FollowEdges | UGSOConfigDataFrameSearch::FRAMESEARCH_Edge1Enabled |
                                  UGSOConfigDataFrameSearch::FRAMESEARCH_Edge3Enabled;
    Start();
    ASSERT_TRUE(Frame());
    // Right, onto edge 1 at x = W.
    Stick(1.f, 0.f);
    for (INT Step = 0; Step < 30; ++Step) Tick(Tick30);
    ASSERT_EQ(GetInt(TEXT("mEdgeId")), 1);
    ASSERT_NEAR(Frame()->mHand.X, PanelSize, 1e-3f);
    Stick(0.f, 0.f);
    // Half a second with the stick released brings the hand to rest, so the push that follows is
    // judged by its own speed alone.
    for (INT Step = 0; Step < 15; ++Step) Tick(Tick30);
    // Away from it, to the left.
    Stick(-Case.Push, 0.f);
    // A full push reaches all of the maximum speed of 50 and crosses; 0.7 reaches 35, or 70
    // percent, which is not enough, so the hand stays on edge 1.
    for (INT Step = 0; Step < 45; ++Step) Tick(Tick30);
    EXPECT_EQ(GetInt(TEXT("mEdgeId")), Case.Edge) << Case.Push;
    EXPECT_NEAR(Frame()->mHand.X, Case.X, 1e-3f) << Case.Push;
    EXPECT_NEAR(Frame()->mHand.Y, 50.f, 1e-3f) << Case.Push;
    Stick(0.f, 0.f);
    Restart();
    // The edge is a property of the object and survives Restart. Without this the second case
    // would begin on edge 3, where the first one ended.
    SetInt(TEXT("mEdgeId"), FRAMESEARCH_NoEdge);
  }
}

TEST_F(FrameSearchPlayerNodeTest, AKeyboardDiagonalMovesTheHandAtFullSpeedAndAPadDiagonalKeepsItsLength) {
  // The device in use is a global value, so it is kept here and put back at the end for the tests
  // that follow.
  const INT SavedDevice = GUsingKeyboardMouse;
  const struct {
    INT Keyboard;
    FLOAT Speed;
  } Cases[] = {{1, 50.f}, {0, 50.f * 1.4142136f}};
  for (const auto& Case : Cases) {
    GUsingKeyboardMouse = Case.Keyboard;
    Start();
    ASSERT_TRUE(Frame());
    // Starting near the lower left corner leaves room up and to the right, so the border does not
    // stop the hand while its speed is measured.
    Frame()->mHand = FVector2D(5.f, 95.f);
    Stick(1.f, 1.f);
    // Past the acceleration time the hand runs at its target velocity.
    for (INT Step = 0; Step < 10; ++Step) Tick(Tick30);
    // A diagonal of (1, 1) has a length of about 1.41. From keys it is brought back to 1 and gives
    // 50, while from a pad it is used as it is and gives about 70.7.
    EXPECT_NEAR(Frame()->mHandVelocity.Value.Size(), Case.Speed, 1e-2f) << Case.Keyboard;
    EXPECT_GT(Frame()->mHandVelocity.Value.X, 0.f);
    EXPECT_LT(Frame()->mHandVelocity.Value.Y, 0.f) << "up the stick is up the frame";
    Stick(0.f, 0.f);
    Restart();
  }
  GUsingKeyboardMouse = SavedDevice;
}

TEST_F(FrameSearchPlayerNodeTest, AlongAnEdgeTheHandKeepsTheCornerMarginFromBothEndsAndTheLaterBoundWins) {
  const struct {
    FLOAT Width;
    FLOAT ToX;
    FLOAT X;
  } Cases[] = {
      {100.f, -20.f, 10.f}, {100.f, 120.f, 90.f}, {100.f, 30.f, 30.f},
      // Shorter than twice the margin: always end less margin.
      {15.f, 0.f, 5.f},     {15.f, 14.f, 5.f},
  };
  for (const auto& Case : Cases) {
    FFrameSearchFrame F;
    F.mConfiguration = Search;
    const FLOAT Corners[4][2] = {{0.f, 0.f}, {Case.Width, 0.f}, {0.f, 100.f}, {Case.Width, 100.f}};
    F.mCornerCount = 4;
    for (INT Index = 0; Index < 4; ++Index) F.mCorners[Index] = FFrameSearchCorner{(BYTE)Index, Corners[Index][0], Corners[Index][1], 0.f};
    // The edges are worked out from the corners, so all four have to be set before this. No flow
    // or hero is needed, since both functions work on the frame passed to them.
    UGSOBActionFrameSearchPlayerNode::BuildEdges(F);
    F.mHand = FVector2D(Case.Width * 0.5f, 0.f);
    // A move along edge 0 (y = 0), and one that strays off it: the stray part is dropped.
    for (const FLOAT Off : {0.f, 7.f}) {
      const FVector2D C = UGSOBActionFrameSearchPlayerNode::ProjectOnEdge(F, FVector2D(Case.ToX, Off), 0);
      // On a width of 100 the bounds are 10 and 90, so -20 becomes 10 and 120 becomes 90. On a
      // width of 15 they cross, 10 and 5: a target of 0 is first raised to 10 and then lowered to
      // 5, so the order of the two steps decides the result.
      EXPECT_NEAR(C.X, Case.X, 1e-4f) << Case.Width << " " << Case.ToX;
      EXPECT_NEAR(C.Y, 0.f, 1e-4f) << Case.Width << " " << Case.ToX;
    }
  }
}

}  // namespace
