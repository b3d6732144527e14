// The hiding spot and the assembly line: the hero held on a smart object, looking round within 45
// degrees; hiding and leaving reported on the hero's bus, the drop prompt following the lock of
// "Cancel", and the line's ride taken back at its end.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamCameraAimComponent.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOBActionAssemblyLinePlayerNode.h"
#include "GSOBActionHidingSpotPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HeroAimTestSupport.h"
#include "UI/GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnDynamicLightEnvironment.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the player-side nodes of the hiding spot and the assembly line by hand, in place of the
// executor that would run them. The fixture builds a smart object with one property list, a prompt
// component and an action map, and ties them to the hero. A test hands its node to Use, which
// wires tree, instance and stack, then calls Start, Tick and End in that order. What the node
// broadcasts comes back through a subscriber as lines of text in Heard, while prompts, locks,
// lights and flags are read from the objects that hold them.
FName HsName(const TCHAR* _Name) { return FName(_Name); }

// The name "Closet" ties the parts together: it is the property list, the event's group and, in
// the last test, the mesh group. Changing it in one place breaks the lookups that join them.
class HidingSpotAssemblyLineTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    ASSERT_TRUE(Hero->m3CComponentManager && Hero->m3CComponentManager->Controller);
    Map = ConstructObject<UGloamActionMapManager>(Player);
    // Both inputs need an entry in the map before a node runs: the rush test writes its press
    // straight into the entry that Find returns, without a null check.
    Map->mActionMap.Set(HsName(TEXT("Cancel")), FGloamActionMapEntry());
    Map->mActionMap.Set(HsName(TEXT("HidingSpotRushOut")), FGloamActionMapEntry());
    Player->mActionMapManager = Map;

    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Prompts = Cast<UGloamUIContextualActionsComponent>(
        Game->UIComponentManager->RegisterComponent(UGloamUIContextualActionsComponent::StaticClass(), GLOAMUI_ContextualActions));
    // The current game is a global that outlives the test, so the old value is kept here for
    // TearDown to put back.
    PreviousGame = GCurrentGameInfo;
    GCurrentGameInfo = Game;

    Object = Level.Spawn<AGloamSmartObject>(FVector(100.f, 0.f, 90.f));
    ASSERT_TRUE(Object);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Component->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(Component);
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    // The slot's properties are made by the data system, so that has to exist first.
    Component->mInteractionSlot->mSlotProperties = Component->mDataSystem->SetUpSlotProperties();
    auto* List = new FGSOPropertyList(HsName(TEXT("Closet")));
    // The flag starts at 0, so a later TRUE from RushedOut shows that the run set it.
    List->AddValue(new FGSOPropertyBool(HsName(TEXT("mRushedOut")), 0));
    Component->mDataSystem->AddProperty(List);

    Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
    Hero->mBroadcastPublisher->SetChannel(BROADCAST_HeroEvents);
    Subscriber = ConstructObject<UBroadcastSubscriber>();
    Receiver = ConstructObject<UBroadcastFunctorReceiver>();
    // Turns one message into one line: the channel number, then the values in their order. Floats
    // are written as rounded hundredths, which lets the tests compare text exactly: 1.25 becomes
    // "float 125". Kinds other than object and float are read as integers, which is how the rush
    // flag ends up as "int 0" or "int 1".
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
      auto* Out = static_cast<std::vector<std::string>*>(_Context);
      std::string Line = std::to_string(_Message->Channel);
      for (INT i = 0; i < _Message->ValueCount; ++i) {
        const FBroadcastValue& Value = _Message->Values[i];
        if (Value.Kind == BVK_Object) Line += std::string(" object ") + (Value.GetObject() ? *Value.GetObject()->GetName() : "none");
        else if (Value.Kind == BVK_Float) Line += " float " + std::to_string(appRound(Value.GetFloat() * 100.f));
        else Line += " int " + std::to_string(Value.GetInteger());
      }
      Out->push_back(Line);
    }, &Heard, FALSE);
    Subscriber->Subscribe(BROADCAST_HeroHidden);
    Subscriber->Subscribe(BROADCAST_HeroUnhidden);
  }
  // Runs even when an ASSERT in SetUp returned early, so Receiver may still be null. The functor
  // holds the address of Heard and has to be unbound before the fixture is destroyed.
  void TearDown() override {
    if (Receiver) Receiver->Unbind();
    GCurrentGameInfo = PreviousGame;
  }

  // Builds a one-node tree with its instance and a main-flow stack around the node. It only
  // prepares the run: no frame is pushed and the node is not updated until Start.
  void Use(UGSOBActionComplexInteractionNodeBase* _Node) {
    Node = _Node;
    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Tree->mLogicNode = Node;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    Event.mSource = Hero;
    Event.mGroupName = HsName(TEXT("Closet"));
    // The root frame gets a pointer to the fixture's own Event, not a copy, so Event has to live
    // as long as the stack is used.
    Stack->GetRootFrame()->Event = &Event;
  }
  // As the executor starts the action: its frame, then its first update.
  void Start() {
    Stack->GetRootFrame()->ActiveNode = Node;
    Stack->PushFrame(Node->GetFrameType(), Node);
    // A step of zero seconds starts the node without adding to the time hidden that the tests sum
    // up.
    Tick(0.f);
  }
  void Tick(FLOAT _DeltaTime) { Node->Update(Instance, Stack, _DeltaTime); }
  // The flow ends the node (the tree's exit, or the executor after a completion).
  void End() { Node->OnActionEnd(Instance, Stack); }
  // The cast and the read are unchecked: they rely on SetUp having added "mRushedOut" to the
  // "Closet" list as a bool.
  UBOOL RushedOut() const {
    return static_cast<FGSOPropertyBool*>(Component->mDataSystem->FindPropertyInList(HsName(TEXT("Closet")), HsName(TEXT("mRushedOut"))))->Value;
  }
  // Builds the same text the functor writes for an object value, leading space included, so it can
  // be appended to a channel number.
  std::string Object1() const { return std::string(" object ") + *Object->GetName(); }
  INT HidingFlag() const { return Hero->m3CComponentManager->Controller->HidingSpotFlag; }
  UBOOL Shown(const TCHAR* _Prompt) const { return Prompts->IsActionRequested(HsName(_Prompt)); }

  UGloamActionMapManager* Map = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGloamGameInfo* PreviousGame = nullptr;
  UGloamUIContextualActionsComponent* Prompts = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOBActionComplexInteractionNodeBase* Node = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectEvent Event;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  std::vector<std::string> Heard;
};

TEST_F(HidingSpotAssemblyLineTest, LeavingAHidingSpotReportsTheTimeHiddenAndNoRush) {
  Use(ConstructObject<UGSOBActionHidingSpotPlayerNode>(UObject::GetTransientPackage()));
  Start();
  EXPECT_EQ(Heard, (std::vector<std::string>{std::to_string(BROADCAST_HeroHidden) + Object1()}));
  EXPECT_TRUE(Shown(TEXT("CA_HidingSpotQuickExit")));
  EXPECT_TRUE(Shown(TEXT("CA_Exit")));
  EXPECT_EQ(HidingFlag(), 1);
  // Five steps of 0.25 s make 1.25 s, which the report below shows as 125. The start's zero step
  // adds nothing.
  for (INT Step = 0; Step < 5; ++Step) Tick(0.25f);
  End();
  ASSERT_EQ(Heard.size(), 2u);
  // The values come in a fixed order: the object, the time hidden, then whether he rushed out,
  // here 0.
  EXPECT_EQ(Heard[1], std::to_string(BROADCAST_HeroUnhidden) + Object1() + " float 125 int 0");
  EXPECT_FALSE(Shown(TEXT("CA_HidingSpotQuickExit")));
  EXPECT_FALSE(Shown(TEXT("CA_Exit")));
  EXPECT_EQ(HidingFlag(), 0);
  End();
  EXPECT_EQ(Heard.size(), 2u) << "a second end reports nothing";
}

TEST_F(HidingSpotAssemblyLineTest, RushingOutCompletesTheNodeAndReportsTheRush) {
  Use(ConstructObject<UGSOBActionHidingSpotPlayerNode>(UObject::GetTransientPackage()));
  Start();
  Tick(0.5f);
  // Half a second without input must not complete the node, so the completion below can be put
  // down to the press.
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, nullptr);
  // A press is simulated by writing the entry's value; the node sees it at its next update.
  Map->mActionMap.Find(HsName(TEXT("HidingSpotRushOut")))->Value = 1.f;
  Tick(0.25f);
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, Node) << "the rush completes the node";
  EXPECT_TRUE(RushedOut());
  End();
  ASSERT_EQ(Heard.size(), 2u);
  // 0.5 s and 0.25 s give 75 hundredths: the update that notices the rush still counts towards the
  // time hidden.
  EXPECT_EQ(Heard[1], std::to_string(BROADCAST_HeroUnhidden) + Object1() + " float 75 int 1");
}

TEST_F(HidingSpotAssemblyLineTest, BothHoldTheViewWithin45DegreesAndOnlyTheLineIsNoCheckpointInteraction) {
  auto* Hiding = ConstructObject<UGSOBActionHidingSpotPlayerNode>(UObject::GetTransientPackage());
  auto* Line = ConstructObject<UGSOBActionAssemblyLinePlayerNode>(UObject::GetTransientPackage());
  // Neither node is given to Use or started, so these answers have to come from the node alone,
  // without a stack or an instance.
  for (UGSOBActionComplexInteractionNodeBase* Each : {static_cast<UGSOBActionComplexInteractionNodeBase*>(Hiding),
                                                      static_cast<UGSOBActionComplexInteractionNodeBase*>(Line)}) {
    FViewLimits Limits;
    ASSERT_TRUE(Each->ProvidesViewLimits());
    Each->GetViewLimits(Limits);
    // A full turn is 65536 rotation units, so 45 degrees, an eighth of it, is 8192.
    EXPECT_EQ(Limits.PitchMin, -8192);
    EXPECT_EQ(Limits.PitchMax, 8192);
    EXPECT_EQ(Limits.YawMin, -8192);
    EXPECT_EQ(Limits.YawMax, 8192);
    EXPECT_TRUE(Limits.Flags & VIEWLIMITS_Set);
    EXPECT_FALSE(Each->AllowsFreeLook());
  }
  EXPECT_TRUE(Hiding->IsInProgress(nullptr, nullptr));
  EXPECT_FALSE(Line->IsInProgress(nullptr, nullptr)) << "a checkpoint on the line does not resume it";
  EXPECT_FALSE(Line->GetCheckpointResumeFlag());
  // The hero's rotation differs from the zero rotation passed in, so the result shows which of the
  // two was used.
  Hero->Rotation = FRotator(100, 2000, 0);
  FRotator Out, Passed(0, 0, 0);
  EXPECT_EQ(Line->GetViewRotation(Out, 0.f, Passed, Hero), FRotator(100, 2000, 0)) << "the line carries the hero's own rotation";
}

TEST_F(HidingSpotAssemblyLineTest, TheStartReleasesARunningOverrideAndHandsTheViewBackAtOnce) {
  UGloamCameraAimComponent* Aim = Hero->mCameraAimComponent;
  ASSERT_TRUE(Aim);
  // Two of the overrides leave the aim in the timed free mode; the other three, and the case with
  // none running, leave it following the pawn's yaw.
  struct {
    INT Override;  // -1: none runs
    BYTE Mode;     // the rotation mode after the release
    FLOAT Blend;   // the blend the aim is asked for (-1: none)
  } Cases[] = {
      {-1, AIMROTATION_PawnYaw, -1.f},
      {AIMOVERRIDE_FollowCameraBone, AIMROTATION_TimedFree, 0.f},
      {AIMOVERRIDE_LookAt, AIMROTATION_PawnYaw, 0.f},
      {AIMOVERRIDE_LookAtPitch, AIMROTATION_PawnYaw, 0.f},
      {AIMOVERRIDE_Centre, AIMROTATION_PawnYaw, 0.f},
      {4, AIMROTATION_TimedFree, 0.f},
  };
  for (const auto& Case : Cases) {
    // Clears what the previous case may have left, so the cases do not depend on their order.
    Aim->PopRotationOverride(-1.f, FALSE);
    Aim->RotationMode = AIMROTATION_PawnYaw;
    // The yaw is 100 when the override is pushed and 900 while it runs. A release that restored
    // the saved view would bring back 100, and the last check of the loop would fail.
    Aim->DesiredViewRotation = FRotator(0, 100, 0);
    if (Case.Override >= 0) Aim->PushRotationOverride(static_cast<BYTE>(Case.Override), 0.7f);
    Aim->DesiredViewRotation = FRotator(0, 900, 0);
    // The value -1 stands for no request. It must survive when no override runs, while a real
    // release replaces it with 0, a handover without blending.
    Aim->PendingBlendTime = -1.f;
    ReleaseRotationOverride(Hero);
    EXPECT_FALSE(Aim->AimFlags & AIMFLAG_RotationOverride) << Case.Override;
    EXPECT_EQ(Aim->RotationMode, Case.Mode) << Case.Override;
    EXPECT_EQ(Aim->PendingBlendTime, Case.Blend) << Case.Override;
    EXPECT_EQ(Aim->DesiredViewRotation, FRotator(0, 900, 0)) << "popped without restoring " << Case.Override;
  }
}

TEST_F(HidingSpotAssemblyLineTest, TheDropPromptShowsExactlyWhileCancelIsNotLocked) {
  Use(ConstructObject<UGSOBActionAssemblyLinePlayerNode>(UObject::GetTransientPackage()));
  Start();
  EXPECT_TRUE(Shown(TEXT("CA_Drop")));
  Map->LockAction(HsName(TEXT("Cancel")), ACTIONLOCK_Gameplay);
  // The prompt is checked after an update, because the node has to run once more to follow a
  // change of the lock.
  Tick(0.1f);
  EXPECT_FALSE(Shown(TEXT("CA_Drop")));
  Map->UnlockAction(HsName(TEXT("Cancel")), ACTIONLOCK_Gameplay);
  Tick(0.1f);
  EXPECT_TRUE(Shown(TEXT("CA_Drop")));
  // The & binds tighter than the ?:, so this reads as (flags & bit) ? FALSE : TRUE and passes when
  // the bit is clear.
  EXPECT_TRUE(Hero->mHeroStateFlags & HEROSTATEFLAG_OnAssemblyLine ? FALSE : TRUE) << "no skeletal mesh: the hero is not attached";
  End();
  EXPECT_FALSE(Shown(TEXT("CA_Drop")));
}

TEST_F(HidingSpotAssemblyLineTest, AStartInsideTheNoDropBoxLocksCancelUntilTheRideEnds) {
  struct FCase {
    FVector Location;
    UBOOL bInside;
  } Cases[] = {
      {FVector(-9200.f, -3980.f, 700.f), TRUE},
      {FVector(-9100.f, -3980.f, 700.f), FALSE},  // on the edge: strictly inside only
      {FVector(-9200.f, -3980.f, 800.f), FALSE},
      {FVector(0.f, 0.f, 90.f), FALSE},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(UGSOBActionAssemblyLinePlayerNode::IsInNoDropBox(Case.Location), Case.bInside) << Case.Location.X;

  Use(ConstructObject<UGSOBActionAssemblyLinePlayerNode>(UObject::GetTransientPackage()));
  // The hero has to stand in the box before Start, since the lock is expected straight from the
  // start's update.
  Hero->Location = Cases[0].Location;
  Start();
  EXPECT_TRUE(Map->IsActionLocked(HsName(TEXT("Cancel"))));
  EXPECT_FALSE(Shown(TEXT("CA_Drop"))) << "no drop inside the box";
  // He is still inside the box here, so the lock is released by the end of the ride and not by his
  // leaving the box.
  End();
  EXPECT_FALSE(Map->IsActionLocked(HsName(TEXT("Cancel")))) << "the end takes back the start's lock";
}

}  // namespace

namespace {

// The line's animated mesh carries the hero: he rides on it, lit and shadowed with it, and the end
// takes all of it back.
TEST_F(HidingSpotAssemblyLineTest, TheLinesAnimatedMeshCarriesTheHeroUntilTheEnd) {
  auto* Carrier = ConstructObject<USkeletalMeshComponent>(Object);
  Object->AttachComponent(Carrier);
  // AddZeroed returns the new item's index. The reference points into the array and holds until
  // the array grows again.
  FGloamSOMeshGroup& Group = Object->mGroups(Object->mGroups.AddZeroed());
  // The same group name as in the event; it is what links this mesh to the interaction.
  Group.mGroupName = HsName(TEXT("Closet"));
  Group.mMeshComponent = Carrier;
  Group.mGroupFlags = SOGROUP_MainMesh;
  // The object and the hero get different light environments, so the checks can tell whose light
  // the carrier uses before and after the end.
  auto* Own = ConstructObject<UDynamicLightEnvironmentComponent>(Object);
  Object->mLightEnvironment = Own;
  Carrier->SetLightEnvironment(Own);
  auto* HeroLight = ConstructObject<UDynamicLightEnvironmentComponent>(Hero);
  if (!Hero->Mesh) {
    Hero->Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Hero->Mesh);
  }
  Hero->Mesh->SetLightEnvironment(HeroLight);

  Use(ConstructObject<UGSOBActionAssemblyLinePlayerNode>(UObject::GetTransientPackage()));
  Start();
  // He is based on the smart object's actor, not on the mesh component that carries him.
  EXPECT_EQ(Hero->Base, Object);
  EXPECT_TRUE(Hero->mHeroStateFlags & HEROSTATEFLAG_OnAssemblyLine);
  EXPECT_EQ(Carrier->LightEnvironment, HeroLight) << "lit with the hero";
  EXPECT_EQ(Carrier->ShadowParent, Hero->Mesh);
  End();
  EXPECT_EQ(Hero->Base, nullptr);
  EXPECT_FALSE(Hero->mHeroStateFlags & HEROSTATEFLAG_OnAssemblyLine);
  EXPECT_EQ(Carrier->LightEnvironment, Own) << "its own light back";
  EXPECT_EQ(Carrier->ShadowParent, nullptr);
}

}  // namespace
