// The complex interaction base: it runs only for the player, binds itself to the hero's 3C
// controller for as long as it runs, samples the interaction sticks, smooths the free look and
// hands the hero's rotation over and back, and listens to the interactant's animations.
#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamCameraAimComponent.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOInteractants.h"
#include "GSOLogicImplementor.h"
#include "GSOPickLockGameplayActor.h"
#include "GloamActionMapManager.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HeroAimTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Runs one interaction node on a hand-built behaviour-tree flow and reads the outcome from the
// hero, his camera aim, the 3C request and the object's listener list. The fixture joins a smart
// object, a tree instance and an execution stack, with the hero as the source of the flow's event.
// Start, Tick and End play the executor's part: the node's frame exists from Start until End, and
// what a test reads from it must be read in between. Stick values come from a map that the tests
// fill, and rotation overrides are noticed only by LookTick, which stores them until TakePushes
// empties the list.
class UComplexTestAxes : public UGloamActionMapManager {
  DECLARE_CLASS(UComplexTestAxes, UGloamActionMapManager, CLASS_Transient, ComplexNodeTests)

public:
  std::map<FName, FLOAT> Analog;
  FLOAT GetAnalogAction(FName _Action) override {
    // An action the test has not set reads as zero, like a stick at rest, and the lookup adds no
    // entry to the map.
    auto It = Analog.find(_Action);
    return It == Analog.end() ? 0.f : It->second;
  }
};
IMPLEMENT_CLASS(UComplexTestAxes) {}

// An interaction that keeps the base's behaviour, with the free look as the test sets it.
class UComplexTestNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UComplexTestNode, UGSOBActionComplexInteractionNodeBase, 0, ComplexNodeTests)

public:
  UBOOL bFreeLook = TRUE;
  UBOOL AllowsFreeLook() const override { return bFreeLook; }
};
IMPLEMENT_CLASS(UComplexTestNode) {}

FName CxName(const TCHAR* _Name) { return FName(_Name); }

class ComplexInteractionNodeBaseTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    // The package name is the one given in both DECLARE_CLASS lines, and the registration comes
    // before the first object of either class is made.
    UObject::StaticRegisterNativePackage(TEXT("ComplexNodeTests"), [](FNativePackageContents& P) {
      P.Class<UComplexTestAxes>();
      P.Class<UComplexTestNode>();
    });
    ASSERT_TRUE(Hero->m3CComponentManager && Hero->m3CComponentManager->Controller);
    Request = GetInteractionRequest(Hero->m3CComponentManager->Controller);
    ASSERT_TRUE(Request);
    Aim = Hero->mCameraAimComponent;
    ASSERT_TRUE(Aim);
    Axes = ConstructObject<UComplexTestAxes>(Player);
    Player->mActionMapManager = Axes;

    // A smart object under a behaviour-tree logic, whose slot keeps the interactant's
    // animation state.
    Object = Level.Spawn<AGloamSmartObject>(FVector(100.f, 0.f, 90.f));
    ASSERT_TRUE(Object);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Component->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(Component);
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    // The slot's properties are made by the data system, so that has to exist first. They hold the
    // interactant's animation state that the node looks up when it starts.
    Component->mInteractionSlot->mSlotProperties = Component->mDataSystem->SetUpSlotProperties();

    Node = ConstructObject<UComplexTestNode>(UObject::GetTransientPackage());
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
    // The root frame keeps a pointer to the fixture's event, not a copy, so a test can change the
    // source while the node runs and the node's flow sees the change.
    Stack->GetRootFrame()->Event = &Event;
    // The profile settings are reached through a global manager and outlive a test, so the
    // inversion is cleared before and after each one.
    UPlatformManager::Get()->GetProfileSettingsData().SetInvertFlags(0);
  }
  void TearDown() override { UPlatformManager::Get()->GetProfileSettingsData().SetInvertFlags(0); }

  // As the executor starts the action on the flow: its frame, then its first update.
  void Start() {
    Stack->GetRootFrame()->ActiveNode = Node;
    Stack->PushFrame(Node->GetFrameType(), Node);
    // With no time passing, the first update does the node's starting work but leaves the look
    // where it was: the smoothing share is 0 / (0 + 1/6) = 0.
    Tick(0.f);
  }
  void Tick(FLOAT _DeltaTime) { Node->Update(Instance, Stack, _DeltaTime); }
  // The executor's end of a completed node.
  void End() {
    // A successful completion is left for the flow to act on, so the tree has to be ticked
    // afterwards before the node's frame goes away.
    Node->CompleteAction(Instance, Stack, TRUE);
    Tree->TickFlow(Instance, Stack, 0.f);
  }
  // Looked up afresh on every call and null once the frame has been popped, so a test should not
  // hold on to the pointer past End.
  FComplexInteractionFrame* Frame() const { return Node->FindPlayerFrame(Stack); }
  // The rotation overrides pushed since the last call, as (mode, rate).
  std::vector<std::pair<INT, FLOAT>> TakePushes() {
    std::vector<std::pair<INT, FLOAT>> Pushes = Seen;
    Seen.clear();
    return Pushes;
  }
  // One tick, recording a push when the aim got one.
  void LookTick(FLOAT _DeltaTime) {
    // No blend time is negative, so -1 marks that nothing was pushed; a value of zero or more
    // after the tick means a push happened. Two pushes within one tick would show as one, and a
    // plain Tick records none.
    Aim->PendingBlendTime = -1.f;
    Tick(_DeltaTime);
    if (Aim->PendingBlendTime >= 0.f) Seen.emplace_back(Aim->OverrideMode, Aim->PendingBlendTime);
  }

  FGloam3CInteractionRequest* Request = nullptr;
  UGloamCameraAimComponent* Aim = nullptr;
  UComplexTestAxes* Axes = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UComplexTestNode* Node = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectEvent Event;
  std::vector<std::pair<INT, FLOAT>> Seen;
};

TEST_F(ComplexInteractionNodeBaseTest, OnlyThePlayerStartsItAndOnlyOnce) {
  auto* Npc = Level.Spawn<AGSOInteractantKismet>(FVector(-100.f, 0.f, 90.f));
  ASSERT_TRUE(Npc);
  Npc->mInteractantType = IT_NPC;
  const struct {
    const TCHAR* Name;
    UObject* Source;
    UBOOL bRunning;
    UBOOL bStarts;
  } Cases[] = {
      {TEXT("the hero"), Hero, FALSE, TRUE},
      {TEXT("an NPC"), Npc, FALSE, FALSE},
      {TEXT("nobody"), nullptr, FALSE, FALSE},
      {TEXT("the hero, while it runs on a flow"), Hero, TRUE, FALSE},
  };
  for (const auto& Case : Cases) {
    FGloamSmartObjectEvent Offered;
    Offered.mSource = Case.Source;
    // Naming the node as active on the root frame is enough for it to count as running; no frame
    // has to be pushed.
    Stack->GetRootFrame()->ActiveNode = Case.bRunning ? Node : nullptr;
    EXPECT_EQ(Node->CanStart(Instance, &Offered), Case.bStarts) << Case.Name;
  }
}

TEST_F(ComplexInteractionNodeBaseTest, ItBindsTheHeroWhileItRunsAndLetsHimGoAtItsEnd) {
  Start();
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Frame()->Hero, Hero);
  EXPECT_EQ(Frame()->Controller, Player);
  EXPECT_EQ(Request->PlayerInteraction, Node);
  EXPECT_EQ(Request->PlayerInteractionStack, Stack);
  EXPECT_EQ(Request->PlayerInteractionInstance, Instance);
  EXPECT_EQ(Hero->m3CComponentManager->Controller->CurrentMoveKind, GLOAM_PlayerInteractionMoveKind);
  EXPECT_EQ(Frame()->SavedRotationOverrideMode, GSOCOMPLEX_NoRotationOverride) << "no override ran at the start";
  EXPECT_EQ(Frame()->CurrentRotationOverrideMode, GSOCOMPLEX_NoRotationOverride);
  EXPECT_TRUE(Frame()->InteractantAnimState.IsValid()) << "the object's interactant animation state";
  auto* Listener = Cast<UGloamSmartObjectAnimListener>(Frame()->AnimListener);
  ASSERT_TRUE(Listener);
  // The instance and the stack travel with the listener, so an animation event can be traced back
  // to the run it belongs to.
  EXPECT_EQ(Listener->ListenerContext, Instance);
  EXPECT_EQ(Listener->ListenerPayload, Stack);
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 1);

  // The look is set to values other than zero by hand, so that the zeros after End show a reset
  // and not a look that never moved.
  Hero->InteractionLookX = 0.4f;
  Hero->InteractionLookY = -0.2f;
  End();
  EXPECT_FALSE(Frame()) << "its frame went with it";
  EXPECT_EQ(Request->PlayerInteraction, nullptr);
  EXPECT_EQ(Request->PlayerInteractionStack, nullptr);
  // The controller goes back to the plain interaction kind when the node ends, not to the 0 it has
  // when no interaction was ever bound.
  EXPECT_EQ(Hero->m3CComponentManager->Controller->CurrentMoveKind, GLOAM_InteractionMoveKind);
  EXPECT_EQ(Hero->InteractionLookX, 0.f);
  EXPECT_EQ(Hero->InteractionLookY, 0.f);
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0);
}

TEST_F(ComplexInteractionNodeBaseTest, AnOverrideRunningAtTheStartIsTheModeItReturnsTo) {
  // The push has to come before Start, because the node takes note of the running override mode as
  // it starts.
  Aim->PushRotationOverride(AIMOVERRIDE_Centre, 0.f);
  Start();
  EXPECT_EQ(Frame()->SavedRotationOverrideMode, AIMOVERRIDE_Centre);
  EXPECT_EQ(Frame()->CurrentRotationOverrideMode, AIMOVERRIDE_Centre);
}

TEST_F(ComplexInteractionNodeBaseTest, TheFreeLookFollowsThePeekAxesAndGivesTheRotationBackOnceWhenItSettles) {
  Start();
  TakePushes();
  Axes->Analog[CxName(TEXT("InteractLeftStickX"))] = 0.25f;
  Axes->Analog[CxName(TEXT("InteractLeftStickY"))] = -0.75f;
  Axes->Analog[CxName(TEXT("InteractPeekX"))] = 1.f;
  Axes->Analog[CxName(TEXT("InteractPeekY"))] = -0.5f;
  LookTick(0.1f);
  EXPECT_EQ(Frame()->StickX, 0.25f) << "the sticks raw";
  EXPECT_EQ(Frame()->StickY, -0.75f);
  // A tenth of a second closes 0.1 / (0.1 + 1/6) of the way.
  EXPECT_NEAR(Hero->InteractionLookX, 0.375f, 1e-5f);
  EXPECT_NEAR(Hero->InteractionLookY, -0.1875f, 1e-5f);
  LookTick(0.1f);
  // The second tick closes 0.375 of the 0.625 that was left, giving about 0.609. The look nears
  // the stick without passing it.
  EXPECT_NEAR(Hero->InteractionLookX, 0.375f + 0.625f * 0.375f, 1e-5f);
  EXPECT_EQ(TakePushes(), (std::vector<std::pair<INT, FLOAT>>{{GSOCOMPLEX_LookAroundOverride, 0.5f}})) << "looking around, once";

  Axes->Analog[CxName(TEXT("InteractPeekX"))] = 0.f;
  Axes->Analog[CxName(TEXT("InteractPeekY"))] = 0.f;
  INT Ticks = 0;
  // The loop tests the same threshold as the node on both axes, so the push that gives the
  // rotation back is expected on the very tick that ends the loop, and an earlier one fails the
  // assertion inside it. Each tick leaves 0.625 of the look; the limit of 100 ticks stops a look
  // that never settles.
  while (Abs(Hero->InteractionLookX) >= GSOCOMPLEX_LookThreshold || Abs(Hero->InteractionLookY) >= GSOCOMPLEX_LookThreshold) {
    ASSERT_TRUE(TakePushes().empty()) << "still looking around after " << Ticks << " ticks";
    LookTick(0.1f);
    ASSERT_LT(++Ticks, 100);
  }
  EXPECT_EQ(TakePushes(), (std::vector<std::pair<INT, FLOAT>>{{GSOCOMPLEX_NoRotationOverride, 0.5f}})) << "settled: the saved mode back";
  // The look is still shrinking during these ticks, so being below the threshold must not push
  // again.
  for (INT i = 0; i < 5; ++i) LookTick(0.1f);
  EXPECT_TRUE(TakePushes().empty()) << "pushed back once only";
}

TEST_F(ComplexInteractionNodeBaseTest, TheProfilesInversionFlipsEachPeekAxis) {
  const struct {
    BYTE Flags;
    FLOAT SignX, SignY;
  } Cases[] = {{0, 1.f, 1.f}, {PROFILE_InvertYaw, -1.f, 1.f}, {PROFILE_InvertPitch, 1.f, -1.f}};
  Start();
  Axes->Analog[CxName(TEXT("InteractPeekX"))] = 1.f;
  Axes->Analog[CxName(TEXT("InteractPeekY"))] = 1.f;
  for (const auto& Case : Cases) {
    UPlatformManager::Get()->GetProfileSettingsData().SetInvertFlags(Case.Flags);
    // One interaction runs through all the cases, so the look is zeroed to begin each from the
    // same place. The flags change after the start, which means the node has to read them on every
    // tick.
    Hero->InteractionLookX = Hero->InteractionLookY = 0.f;
    // A tick of 1/6 second closes exactly half the way, (1/6) / (1/6 + 1/6), hence the 0.5
    // expected below.
    Tick(1.f / 6.f);
    EXPECT_NEAR(Hero->InteractionLookX, 0.5f * Case.SignX, 1e-5f) << INT(Case.Flags);
    EXPECT_NEAR(Hero->InteractionLookY, 0.5f * Case.SignY, 1e-5f) << INT(Case.Flags);
  }
}

TEST_F(ComplexInteractionNodeBaseTest, WithoutFreeLookOnlyTheSticksAreRead) {
  Node->bFreeLook = FALSE;
  Start();
  TakePushes();
  Axes->Analog[CxName(TEXT("InteractLeftStickX"))] = -1.f;
  Axes->Analog[CxName(TEXT("InteractPeekX"))] = 1.f;
  // The peek axis is held fully over for three ticks, so a look that was read in spite of the
  // switch would show clearly.
  for (INT i = 0; i < 3; ++i) LookTick(0.1f);
  EXPECT_EQ(Frame()->StickX, -1.f);
  EXPECT_EQ(Hero->InteractionLookX, 0.f);
  EXPECT_TRUE(TakePushes().empty());
}

TEST_F(ComplexInteractionNodeBaseTest, AnInteractantThatIsNoHeroLeavesEveryHeroAlone) {
  auto* Stand = Level.Spawn<AGSOInteractantKismet>(FVector(-100.f, 0.f, 90.f));
  ASSERT_TRUE(Stand);
  // The type alone passes the node's check for a player, although this actor is not a hero. That
  // separates being allowed to start from having a hero to bind.
  Stand->mInteractantType = IT_Player;
  Event.mSource = Stand;
  ASSERT_TRUE(Node->CanStart(Instance, &Event));
  // A look of 0.3 with the peek axis held over would change if a tick or the end touched the hero,
  // so it must come through both unaltered.
  Hero->InteractionLookX = 0.3f;
  Axes->Analog[CxName(TEXT("InteractPeekX"))] = 1.f;
  Start();
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Frame()->Hero, nullptr);
  EXPECT_EQ(Frame()->Controller, nullptr);
  Tick(0.1f);
  EXPECT_EQ(Frame()->StickX, 0.f) << "no controller to read from";
  End();
  EXPECT_EQ(Request->PlayerInteraction, nullptr) << "nothing bound the hero's 3C controller";
  EXPECT_EQ(Hero->m3CComponentManager->Controller->CurrentMoveKind, 0);
  EXPECT_EQ(Hero->InteractionLookX, 0.3f) << "not his interaction";
}

TEST_F(ComplexInteractionNodeBaseTest, TheEndZeroesTheLookWhoeverTheInteractantIsByThen) {
  Start();
  Axes->Analog[CxName(TEXT("InteractPeekX"))] = 1.f;
  Tick(0.1f);
  ASSERT_GT(Hero->InteractionLookX, 0.f);
  auto* Npc = Level.Spawn<AGSOInteractantKismet>(FVector(-100.f, 0.f, 90.f));
  ASSERT_TRUE(Npc);
  Npc->mInteractantType = IT_NPC;
  // The event's source changes in the middle of the run. The end therefore has to work on the hero
  // who was bound at the start, not on whoever the event names now.
  Event.mSource = Npc;
  End();
  EXPECT_EQ(Hero->InteractionLookX, 0.f);
}

TEST_F(ComplexInteractionNodeBaseTest, AListenerRegisteredTwiceIsListedTwiceAndUnregisteredAtOnce) {
  Start();
  // Start has registered the listener once already, and this call adds the same object again.
  // Unregistering must take out both entries, or the object would keep telling a run that has
  // ended.
  Node->RegisterAnimListener(Instance, Stack);
  ASSERT_EQ(Component->mInteractantAnimListeners.Num(), 2);
  EXPECT_EQ(Component->mInteractantAnimListeners(0), Component->mInteractantAnimListeners(1)) << "one listener per run";
  Node->UnregisterAnimListener(Instance, Stack);
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0);
}

TEST_F(ComplexInteractionNodeBaseTest, TheInteractantsAnimationStateIsAskedOnlyUnderATreeLogic) {
  Start();
  Node->PlayInteractantAnimState(Instance, Stack, CxName(TEXT("Probe")));
  const auto* State = static_cast<const FGSOPropertyName*>(Frame()->InteractantAnimState.GetValue());
  ASSERT_EQ(State->GetType(), GSOPROP_Name);
  EXPECT_EQ(State->Value, CxName(TEXT("Probe")));
  // Only the logic object is swapped; the property and its pointer stay the same. The second
  // request must therefore leave the first name in place.
  Component->mLogicImplementor = ConstructObject<UGSOLogicImplementor>(Component);
  Node->PlayInteractantAnimState(Instance, Stack, CxName(TEXT("Rest")));
  EXPECT_EQ(State->Value, CxName(TEXT("Probe")));
}

TEST_F(ComplexInteractionNodeBaseTest, AFailureEndsTheInteractionAtOnce) {
  Start();
  // The tree is not ticked after this call, so everything checked below has to be done within the
  // call itself.
  Node->CompletePlayerNode(Instance, Stack, FALSE);
  EXPECT_EQ(Stack->GetRootFrame()->ActiveNode, nullptr);
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, nullptr) << "the flow does not go on";
  EXPECT_EQ(Request->PlayerInteraction, nullptr) << "and the executor will not end it: the hero is let go now";
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0);
}

}  // namespace
