// The AI and hero actions on a small tree instance of a smart object: the ignore lists they fill,
// the override type's editor and load rules, the alert raise, an NPC's senses, the stimulus that
// tells an NPC the hero vanished, the blink's frame and the interactant's physics mode.
#include "NPCPerceptionTestSupport.h"
#include "BehaviorTree/Actions/GSOBActionAIHeroNodes.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamAIAlertManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HeroScenarioFixture.h"
#include "Stealth/GloamEyeComponent.h"
#include "UnCurve.h"
#include "UnPostProcessChain.h"
#include "UnClass.h"

namespace {

// Runs behaviour-tree action nodes outside a running behaviour, on a one-stack tree instance whose
// owner is a smart object's system component. A test sets a node's fields and, where needed, the
// event's source, then calls Start, which readies the root frame and gives the node its first
// update; Tick carries on a node that is still active. Both report completion from the root frame.
// The effects are then read from what the nodes change: the component's ignore lists, the NPC, the
// hero's eyes or the alert strategy. The current game info is global, so the fixture swaps it in
// and puts it back.
class GSOBActionAIHeroNodesTest : public FHeroScenarioFixture {
protected:
  // The running game info is saved before the first assertion here, because TearDown runs even
  // when SetUp fails and would otherwise restore a null pointer over it.
  void SetUp() override {
    FHeroScenarioFixture::SetUp();
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    SmartObject = Level.Spawn<AGloamSmartObject>(FVector(200.f, 0.f, 50.f));
    ASSERT_TRUE(SmartObject);
    SmartObject->mDefinition = ConstructObject<UGloamSmartObjectInstanceDefinition>(SmartObject);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(SmartObject);
    SmartObject->mSystemComponent = Component;
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    NPC = Level.Spawn<AGloamPawn_NPC>(FVector(300.f, 0.f, 50.f));
    ASSERT_TRUE(NPC);

    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    // The owner links the tree to the object: nodes are handed only the instance and the stack,
    // and the tests look for their results on this component.
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    // The NPC is the default source of the request. Tests that need the hero or the object as the
    // source change this field before they call CanStart or Start.
    Event.mSource = NPC;
    Event.mExecutionMode = SOEVENTMODE_KeptOnMainFlow;
  }
  // The global goes back before the base fixture tears down, so it no longer points at this test's
  // game info by then.
  void TearDown() override {
    GCurrentGameInfo = SavedGameInfo;
    FHeroScenarioFixture::TearDown();
  }

  // Returns TRUE when the node completed within its first update. The root frame is cleared and
  // filled again on each call, so one node can be started several times in a test. The event and
  // the active node must be set, and the node's own frame pushed, before Update runs. The delta of
  // 0 lets a timed node start without using up any of its time.
  UBOOL Start(UGSOBActionNode* _Node) {
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    Root->Clear();
    Root->Event = &Event;
    Root->ActiveNode = _Node;
    Stack->PushFrame(_Node->GetFrameType(), _Node);
    _Node->Update(Instance, Stack, 0.f);
    return Completed(_Node);
  }
  // Continues a node that Start left active. It neither clears the root frame nor pushes a new
  // one, so the time the node has counted so far is kept.
  UBOOL Tick(UGSOBActionNode* _Node, FLOAT _DeltaTime) {
    _Node->Update(Instance, Stack, _DeltaTime);
    return Completed(_Node);
  }
  // Both halves are needed: an empty active slot alone would also fit a root frame on which
  // nothing ran, and the pending node tells which node finished.
  UBOOL Completed(UGSOBActionNode* _Node) const {
    const FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  template <class T> T* Node() { return ConstructObject<T>(UObject::GetTransientPackage()); }
  // The NPC uses the object.
  void Occupy(UObject* _Interactant) {
    SmartObject->mSmartObjectFlags |= SOF_ConstructionValid;
    SmartObject->bHasBegunPlay = 1;
    // A fresh ticket replaces the current one, so a second call changes the user, as when the hero
    // takes the NPC's place.
    auto* Ticket = ConstructObject<UGSOInteractionSlotTicket>(SmartObject);
    Ticket->mInteractant = _Interactant;
    Component->mInteractionSlot->mCurrentTicket = Ticket;
  }
  // Gives -1 for a type without an entry, which no running timer in these tests holds. It stops at
  // the first match and so would not notice a duplicate; the tests check the list's length as
  // well.
  static FLOAT Remaining(const TArray<UGloamSmartObjectSystemComponent::FIgnoreTimer>& _List, BYTE _Type) {
    for (const auto& Entry : _List) {
      if (Entry.mType == _Type) return Entry.mRemaining;
    }
    return -1.f;
  }

  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGloamSmartObject* SmartObject = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  // The root frame keeps a pointer to this event, so it is a member that outlives the Start call
  // and can still be read by later ticks.
  FGloamSmartObjectActionRequestEvent Event;
};

// Adding takes the larger of the old and new times: with 8 s left, 5 s changes nothing and 10 s
// raises it to 10. Removing ignores the seconds, so 3 s with bAdd off drops the entry outright.
TEST_F(GSOBActionAIHeroNodesTest, AFilterKeepsTheLargerRemainingTimeAndRemovesOnlyItsOwnType) {
  struct Case {
    FLOAT Seconds;
    UBOOL bAdd;
    FLOAT Expected;  // -1: no entry
  };
  // The type starts with 8 s left.
  const Case Cases[] = {{5.f, TRUE, 8.f}, {10.f, TRUE, 10.f}, {3.f, FALSE, -1.f}};
  for (const Case& Each : Cases) {
    // Each case begins from an empty list, since the entry left by the one before would otherwise
    // take part in the comparison.
    Component->mIgnoredAIStimulusTypes.Empty();
    Component->IgnoreAIStimulusTypes(4, 8.f, TRUE);
    // Type 9 is a bystander: its 1 s must survive whatever is done to type 4.
    Component->IgnoreAIStimulusTypes(9, 1.f, TRUE);
    Component->IgnoreAIStimulusTypes(4, Each.Seconds, Each.bAdd);
    EXPECT_FLOAT_EQ(Remaining(Component->mIgnoredAIStimulusTypes, 4), Each.Expected) << Each.Seconds;
    EXPECT_FLOAT_EQ(Remaining(Component->mIgnoredAIStimulusTypes, 9), 1.f);
    EXPECT_EQ(Component->mIgnoredAIStimulusTypes.Num(), Each.bAdd ? 2 : 1);
  }
  // Removing a type without an entry changes nothing.
  Component->IgnoreAIStimulusTypes(12, 5.f, FALSE);
  // The last case left only type 9, hence one entry.
  EXPECT_EQ(Component->mIgnoredAIStimulusTypes.Num(), 1);
}

// Each filter node writes to a list of its own on the component. Starting the override filter with
// 8 s and then 5 s leaves a single entry at 8 s, the same larger-time rule as for stimulus types.
TEST_F(GSOBActionAIHeroNodesTest, TheFilterActionsFillTheirOwnListsAndHitTypesFollowTheBitSet) {
  auto* Override = Node<UGSOBActionAIOverrideFilteringNode>();
  Override->mFilterOn = 1;
  Override->mOverrideType = 60;
  Override->mFilterTime = 8.f;
  ASSERT_TRUE(Override->CanStart(Instance, &Event));
  EXPECT_TRUE(Start(Override));
  Override->mFilterTime = 5.f;
  EXPECT_TRUE(Start(Override));
  ASSERT_EQ(Component->mIgnoredAIOverrideTypes.Num(), 1);
  EXPECT_FLOAT_EQ(Remaining(Component->mIgnoredAIOverrideTypes, 60), 8.f);

  auto* Hits = Node<UGSOBActionHitFilteringNode>();
  Hits->mFilterOn = 1;
  // Each set bit becomes an entry whose type is the bit's index, so bits 0 and 24 give two
  // entries, of types 0 and 24, with the same time.
  Hits->mHitTypes = (1u << 0) | (1u << 24);
  Hits->mFilterTime = 2.f;
  EXPECT_TRUE(Start(Hits));
  ASSERT_EQ(Component->mIgnoredHitTypes.Num(), 2);
  EXPECT_FLOAT_EQ(Remaining(Component->mIgnoredHitTypes, 0), 2.f);
  EXPECT_FLOAT_EQ(Remaining(Component->mIgnoredHitTypes, 24), 2.f);
  Hits->mFilterOn = 0;
  // Switching off works bit by bit as well: only type 24 is named, so type 0 stays.
  Hits->mHitTypes = 1u << 24;
  EXPECT_TRUE(Start(Hits));
  ASSERT_EQ(Component->mIgnoredHitTypes.Num(), 1);
  EXPECT_EQ(Component->mIgnoredHitTypes[0].mType, 0);

  auto* Reaction = Node<UGSOBActionPhysicHitFilteringNode>();
  Reaction->mFilterOn = 1;
  Reaction->mPhysicReaction = 3;
  Reaction->mFilterTime = 1.5f;
  EXPECT_TRUE(Start(Reaction));
  EXPECT_FLOAT_EQ(Remaining(Component->mIgnoredPhysicReactions, 3), 1.5f);
  EXPECT_TRUE(Component->mIgnoredAIStimulusTypes.Num() == 0);

  // The NPC-only filters do not start for the hero.
  Event.mSource = Hero;
  EXPECT_FALSE(Override->CanStart(Instance, &Event));
  EXPECT_FALSE(Node<UGSOBActionAIStimulusFilteringNode>()->CanStart(Instance, &Event));
}

// A script enumeration "EAIEventType" of _Count values named AIET_Type0...
void MakeAIHeroEventTypes(INT _Count) {
  // An enumeration of that name is reused if one exists, so a later call changes the values of the
  // same object instead of adding a second one that lookups by name could find.
  UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, TEXT("EAIEventType"), TRUE);
  if (!Enum) Enum = ConstructObject<UEnum>(UObject::GetTransientPackage(), FName(TEXT("EAIEventType")));
  TArray<FName> Names;
  TArray<FString> Display;
  // Names and display strings are filled in step, one empty display string for each name.
  for (INT Index = 0; Index < _Count; ++Index) {
    Names.AddItem(FName(*FString::Printf(TEXT("AIET_Type%d"), Index)));
    Display.AddItem(FString());
  }
  Enum->SetEnums(Names, Display);
}

TEST_F(GSOBActionAIHeroNodesTest, TheOverrideTypeIsResetOutsideTheOverridesAndFollowsItsSavedName) {
  auto* Filter = Node<UGSOBActionAIOverrideFilteringNode>();
  FPropertyChangedEvent Edit;
  Edit.Property = FindField<UProperty>(Filter->GetClass(), FName(TEXT("mOverrideType")));
  ASSERT_TRUE(Edit.Property);
  // The kept range is 58 to 78 with both ends included. Anything outside falls back to 58, from
  // above as well as below: 57 and 79 both become 58.
  const struct {
    BYTE Chosen, Kept;
  } Edits[] = {{40, 58}, {57, 58}, {58, 58}, {78, 78}, {79, 58}};
  for (const auto& Each : Edits) {
    Filter->mOverrideType = Each.Chosen;
    Filter->PostEditChangeProperty(Edit);
    EXPECT_EQ(Filter->mOverrideType, Each.Kept) << INT(Each.Chosen);
  }

  // Eighty values give the names AIET_Type0 to AIET_Type79, so both 64 and 70 can be looked up.
  MakeAIHeroEventTypes(80);
  Filter->mOverrideType = 64;
  Filter->PreSave();
  EXPECT_EQ(Filter->mOverrideTypeName, FName(TEXT("AIET_Type64")));
  // The saved name wins over the saved number on load: the number is still 64 here and becomes 70.
  Filter->mOverrideTypeName = FName(TEXT("AIET_Type70"));
  Filter->PostLoad();
  EXPECT_EQ(Filter->mOverrideType, 70);
  // The saved name left the enumeration.
  Filter->mOverrideTypeName = FName(TEXT("AIET_Gone"));
  Filter->PostLoad();
  // A name that can no longer be found gives 255, which lies outside the override range, instead
  // of keeping the old 70.
  EXPECT_EQ(Filter->mOverrideType, 255);
  // The enumeration outlives this test, so its values are emptied for the tests that follow.
  MakeAIHeroEventTypes(0);
}

TEST_F(GSOBActionAIHeroNodesTest, TheAlertGoesToLevelThreeFromTheObjectAndNeedsItsManager) {
  auto* Alert = Node<UGSOBActionAlertEstateNode>();
  EXPECT_TRUE(Start(Alert)) << "no AI manager: it only completes";
  Game->AIManager = ConstructObject<UGloamAIManager>(Game);
  Game->AIManager->CreateSubObjects();
  UGloamAIAlertManager* Manager = Game->AIManager->AlertManager;
  ASSERT_TRUE(Manager);
  auto* Sector = Cast<UGloamAIAlertStrategySector>(Manager->mStrategy);
  ASSERT_TRUE(Sector);
  // The mode is forced to 0 so that the 3 below can only come from the node.
  Sector->mMode = 0;
  EXPECT_TRUE(Start(Alert));
  EXPECT_EQ(Sector->mMode, 3) << "the alarm spread through the rooms in sector mode 3";
}

// The sensor field is a set of bits: 1 is vision, 2 hearing and 4 touch, so 5 chooses vision and
// touch and 7 all three. Senses outside the set keep their state.
TEST_F(GSOBActionAIHeroNodesTest, SensorSetupSwitchesOnlyTheChosenSensesAndSwitchingOnWaitsOutOverrideStateSix) {
  using N = AGloamPawn_NPC;
  auto* Sensors = Node<UGSOBActionSetupAISensorsNode>();
  NPC->mSenseSwitches = 0;
  Sensors->mActivate = 1;
  Sensors->mSensors = 5;
  ASSERT_TRUE(Sensors->CanStart(Instance, &Event));
  EXPECT_TRUE(Start(Sensors));
  EXPECT_EQ(NPC->mSenseSwitches, N::NPCSENSE_Vision | N::NPCSENSE_Touch);

  // Switching on is refused at override state 6; switching off is not.
  NPC->mOverrideState = N::NPCOVERRIDE_Dead;
  // The refused request for hearing still completes the node, so a tree does not hang on it; only
  // the switches stay as they were.
  Sensors->mSensors = 2;
  EXPECT_TRUE(Start(Sensors));
  EXPECT_EQ(NPC->mSenseSwitches, N::NPCSENSE_Vision | N::NPCSENSE_Touch);
  Sensors->mActivate = 0;
  Sensors->mSensors = 1;
  EXPECT_TRUE(Start(Sensors));
  EXPECT_EQ(NPC->mSenseSwitches, N::NPCSENSE_Touch);
  NPC->mOverrideState = 0;
  Sensors->mActivate = 1;
  Sensors->mSensors = 7;
  EXPECT_TRUE(Start(Sensors));
  EXPECT_EQ(NPC->mSenseSwitches, N::NPCSENSE_Vision | N::NPCSENSE_Hearing | N::NPCSENSE_Touch);
}

TEST_F(GSOBActionAIHeroNodesTest, AVanishedHeroReachesTheUsingNPCAsAStimulusOfSeverityThree) {
  auto* Vanished = Node<UGSOBActionNotifyAIPlayerWasVanished>();
  Event.mSource = SmartObject;
  NPC->mTargetPawn = Hero;
  // The recorder is attached before the first start, so the count of 0 shows that nothing was sent
  // while the object had no user.
  UNPCEventRecorder* Heard = UNPCEventRecorder::ListenTo(NPC);
  EXPECT_TRUE(Start(Vanished)) << "nobody uses the object";
  EXPECT_EQ(Heard->mStimuli.size(), 0u);

  Occupy(NPC);
  Hero->SetLocation(FVector(10.f, 20.f, 30.f));
  Hero->mStimulusVector = FVector(1.f, 2.f, 3.f);
  // The location, the vector and the id all differ, so a mixed-up field would show. The id 7
  // arrives as the stimulus's room id.
  Hero->mStimulusId = 7;
  EXPECT_TRUE(Start(Vanished));
  ASSERT_EQ(Heard->mStimuli.size(), 1u);
  const UGloamAIEventStimulus* Stimulus = Cast<UGloamAIEventStimulus>(Heard->mStimuli[0]);
  ASSERT_NE(Stimulus, nullptr);
  // No camera component: the hero's camera state is inactive.
  EXPECT_EQ(Stimulus->mType, 28);
  EXPECT_EQ(Stimulus->mSeverity, 3);
  EXPECT_EQ(Stimulus->mSource, Hero);
  EXPECT_EQ(Stimulus->mReceiver, NPC);
  EXPECT_EQ(Stimulus->GetOuter(), NPC);
  EXPECT_EQ(Stimulus->mLocation, Hero->Location);
  EXPECT_EQ(Stimulus->mSecondLocation, FVector(1.f, 2.f, 3.f));
  EXPECT_EQ(Stimulus->mRoomID, 7);

  // The hero as the user: nothing is sent.
  Occupy(Hero);
  EXPECT_TRUE(Start(Vanished));
  EXPECT_EQ(Heard->mStimuli.size(), 1u);
}

TEST_F(GSOBActionAIHeroNodesTest, TheBlinkCompletesOnItsFirstTickUnlessItWaitsOutTheBlink) {
  Event.mSource = Hero;
  UGloamEyeComponent* Eyes = Hero->mEyeComponent;
  ASSERT_TRUE(Eyes);
  // A blink of a quarter second, played on a blink effect of its own.
  auto* Curve = ConstructObject<UCurve>();
  // The last key's time, 0.25, is the length of the blink that the waiting node counts down.
  Curve->AddKey(0.f, 0.f);
  Curve->AddKey(0.1f, 1.f);
  Curve->AddKey(0.25f, 0.f);
  Eyes->mSettings = ConstructObject<UGloamEyeSettings>();
  Eyes->mSettings->mCurve = Curve;
  Eyes->mBlinkEffect = ConstructObject<UMaterialEffect>();
  auto* Blink = Node<UGSOBActionBlink>();
  ASSERT_TRUE(Blink->CanStart(Instance, &Event));
  // The start's update runs the first tick.
  EXPECT_TRUE(Start(Blink));
  EXPECT_TRUE(Eyes->IsBlinkRunning());

  Blink->mWait = 1;
  Eyes->StopBlink();
  EXPECT_FALSE(Start(Blink));
  EXPECT_FLOAT_EQ(Blink->GetRemainingTime(Stack), 0.25f);
  // The elapsed time is 0.1, 0.2 and then 0.3 s. The third tick passes 0.25 s but the node is
  // still active after it; completion comes on the fourth.
  EXPECT_FALSE(Tick(Blink, 0.1f));
  EXPECT_FALSE(Tick(Blink, 0.1f));
  EXPECT_FALSE(Tick(Blink, 0.1f));
  EXPECT_TRUE(Tick(Blink, 0.1f));

  // Without a curve the wait has no length.
  Eyes->mSettings->mCurve = nullptr;
  Eyes->StopBlink();
  // The node still has its wait flag set, yet completes at once because there is no time to wait
  // out.
  EXPECT_TRUE(Start(Blink));
}

TEST_F(GSOBActionAIHeroNodesTest, ThePhysicsModeIsPushThroughWhenAuthoritativeElseWalking) {
  auto* Physic = Node<UGSOBActionSetInteractantPhysicAuthoritative>();
  // Falling is neither of the two modes the node sets, so both results must come from the node.
  NPC->SetPhysics(PHYS_Falling);
  Physic->mAuthoritative = 1;
  EXPECT_TRUE(Start(Physic));
  EXPECT_EQ(NPC->Physics, PHYS_PushThrough);
  Physic->mAuthoritative = 0;
  EXPECT_TRUE(Start(Physic));
  EXPECT_EQ(NPC->Physics, PHYS_Walking);
}

// Only the ends of the texts are compared, which leaves the leading part free. The sensor bits of
// 5 are written out as 1, 0, 1, and the time of 2.5 with six decimals.
TEST_F(GSOBActionAIHeroNodesTest, DescriptionsCarryTheirValues) {
  auto* Sensors = Node<UGSOBActionSetupAISensorsNode>();
  Sensors->mActivate = 1;
  Sensors->mSensors = 5;
  FString Text;
  Sensors->GetDescription(Text);
  EXPECT_TRUE(Text.EndsWith(TEXT(", Activate: 1, Vision: 1, Hearing: 0, Touch: 1"))) << *Text;
  auto* Override = Node<UGSOBActionAIOverrideFilteringNode>();
  Override->mFilterOn = 1;
  Override->mOverrideType = 60;
  Override->mFilterTime = 2.5f;
  Override->GetDescription(Text);
  EXPECT_TRUE(Text.EndsWith(TEXT(", 1, 60, 2.500000"))) << *Text;
  EXPECT_EQ(Override->BTI_GetCategory(), FString(TEXT("Event Filtering")));
  EXPECT_EQ(Node<UGSOBActionBlink>()->BTI_GetCategory(), FString(TEXT("Interactant: Player")));
}

}  // namespace
