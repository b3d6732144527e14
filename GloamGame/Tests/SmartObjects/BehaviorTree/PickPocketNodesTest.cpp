// The pickpocketing nodes: the focus pickpocket takes an unaware character's loot slot by slot,
// nearest the view's centre first, with a gauge segment per item; the single steal writes its
// progress and success into the pick-up's properties.
#include "NPCPerceptionTestSupport.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CMessages.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOInteractionSlot.h"
#include "GloamPostProcessManagerWrapper.h"
#include "UnSkeletalMeshComponent.h"
#include "BehaviorTree/GSOBActionPickPocketNodes.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOGameplaySettings.h"
#include "GSOPickUpObject.h"
#include "GloamActionMapManager.h"
#include "GloamAudioManager.h"
#include "FocusTestSupport.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeSettings.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIPickPocket.h"
#include "HeroAimTestSupport.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Just the analog reading is replaced. Group and action locks remain the base class's own, which
// the test about releasing the hold depends on when it checks what the pickpocket locks and
// unlocks.
class UPickPocketTestActions : public UGloamActionMapManager {
  DECLARE_CLASS(UPickPocketTestActions, UGloamActionMapManager, CLASS_Transient, PickPocketTests)

public:
  std::map<FName, FLOAT> Analog;
  // The lookup uses find so that reading an action does not add it to the map. An action no test
  // has set reads 0, the same as a released button.
  FLOAT GetAnalogAction(FName _Action) override {
    auto It = Analog.find(_Action);
    return It == Analog.end() ? 0.f : It->second;
  }
};
IMPLEMENT_CLASS(UPickPocketTestActions) {}

// Hears the hero's 3C messages: the victims of the steals that succeeded.
class UPickPocketSuccessRecorder : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UPickPocketSuccessRecorder, UObject, 0, PickPocketTests)

public:
  std::vector<AGloamPawn_NPCInterface*> Victims;
  UBOOL Handle3CEvent(Gloam3CEvent&) override { return FALSE; }
  // The recorder answers TRUE for the success message alone and leaves other state events
  // unhandled. The victim is stored even when null, so the length of the list counts the
  // successes, whether or not somebody was robbed.
  UBOOL Handle3CStateEvent(const FGameStateEvent& _Event) override {
    const auto* Success = Cast3CMessage<F3CPickPocketSuccessMessage>(_Event);
    if (Success) Victims.push_back(Success->mVictim);
    return Success != nullptr;
  }
};
IMPLEMENT_CLASS(UPickPocketSuccessRecorder) { IMPLEMENTS(IGloam3CEventHandler); }

FName PpName(const TCHAR* _Name) { return FName(_Name); }

class PickPocketNodesTest : public FHeroAimFixture {
protected:
  // The base set-up runs first because the hero, the player and the level used below come from it.
  void SetUp() override {
    FHeroAimFixture::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("PickPocketTests"), [](FNativePackageContents& P) { P.Class<UPickPocketTestActions>();
      P.Class<UPickPocketSuccessRecorder>();
    });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Gauge = Cast<UGloamUIPickPocket>(Game->UIComponentManager->RegisterComponent(UGloamUIPickPocket::StaticClass(), GLOAMUI_PickPocket));
    Game->AudioManager = ConstructObject<UGloamAudioManager>(Game);
    // The global game info is replaced for the length of the test. The old pointer was saved when
    // the fixture was constructed, before this line could overwrite it, and TearDown puts it back.
    GCurrentGameInfo = Game;
    ASSERT_TRUE(SpawnPlayerCamera());
    ASSERT_TRUE(Hero->m3CComponentManager && Hero->m3CComponentManager->Controller);
    Controller3C = Hero->m3CComponentManager->Controller;
    // The first three values drive the timing worked out in the tests: 1 s for the first item, 0.5
    // s more for each later one, and a pause of 0.25 s between items.
    Controller3C->PickPocketSettings = {1.f, 0.5f, 0.25f, 0.2f};
    // The player's action map is replaced before any node runs, so the hold is whatever a test
    // writes into Analog.
    Actions = ConstructObject<UPickPocketTestActions>(Player);
    Player->mActionMapManager = Actions;
    Event.mSource = Hero;
    // The group name has to agree with the one AddConfig and MakePickUp use, since configuration,
    // mesh group and properties are all filed under Default.
    Event.mGroupName = PpName(TEXT("Default"));
  }
  void TearDown() override { GCurrentGameInfo = SavedGameInfo; }

  void EnterFocus() {
    UGloamFocusModeComponent* Focus = Hero->mFocusComponent;
    ASSERT_TRUE(Focus);
    auto* FocusSettings = ConstructObject<UGloamFocusModeSettings>(Level.GetPackage());
    FocusSettings->MaxFocus = 100.f;
    Focus->mSettings = FocusSettings;
    // The component is detached and attached again after its settings were replaced, and focus is
    // refilled before it is switched on, so that it becomes active with the 100 units given here.
    Focus->ConditionalDetach();
    Focus->ConditionalAttach(Level.GetWorld(), Hero, FMatrix::Identity);
    Focus->OnRefillFocusResource();
    SetFocusActive(Focus, TRUE);
  }

  UGloamSmartObjectSystemComponent* MakeComponent(AActor* _Owner) {
    auto* Component = ConstructObject<UGloamSmartObjectSystemComponent>(_Owner);
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    return Component;
  }
  // An instance class is optional. When one is given, an instance of it is added as well and
  // points back to the configuration through mTemplate; with null, as for the single steal, the
  // component gets the configuration alone.
  template <class TConfig> TConfig* AddConfig(UGloamSmartObjectSystemComponent* _Component, UClass* _InstanceClass) {
    auto* Config = ConstructObject<TConfig>(_Component);
    Config->mGroupName = PpName(TEXT("Default"));
    Config->mInstanceClass = _InstanceClass;
    _Component->mConfigDataList.AddItem(Config);
    if (_InstanceClass) {
      auto* Instance = Cast<UGSOConfigDataInstance>(ConstructObject<UObject>(_InstanceClass, _Component));
      Instance->mTemplate = Config;
      _Component->mConfigDataInstances.AddItem(Instance);
    }
    return Config;
  }
  // The action is placed directly on the main stack, with no working stack and no merge, so
  // CanStart is not asked here. Node, tree, instance and stack are all replaced, which lets one
  // test run several steals in turn.
  void RunOn(UGSOBActionNode* _Node, UGloamSmartObjectSystemComponent* _Component) {
    Node = _Node;
    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Tree->mLogicNode = Node;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = _Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    // The arena must have its size before Initialize is called, and the stack must be initialised
    // before its root frame can be given the event and the active node.
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    Stack->GetRootFrame()->Event = &Event;
    Stack->GetRootFrame()->ActiveNode = Node;
    Stack->PushFrame(Node->GetFrameType(), Node);
    // A tick of no time runs the node's start. When RunOn returns, the first item is already
    // chosen or the action has already ended, and no time has been used up.
    Tick(0.f);
  }
  // This drives the node alone, past the flow. A node that completes is merely marked as done; its
  // end runs when a test calls TickFlow.
  void Tick(FLOAT _DeltaTime) { Node->Update(Instance, Stack, _DeltaTime); }
  // Completion clears the active node and sets the pending one, so a finished action fails both
  // conditions even before its end has run.
  UBOOL IsRunning() const { return Stack->GetRootFrame()->ActiveNode == Node && !Stack->GetRootFrame()->PendingCompletedNode; }

  // A character behind which the hero stands, with loot at the given slots and points.
  AGloamPawn_NPC* SpawnVictim(std::initializer_list<std::pair<INT, FVector>> _Loot) {
    // The first number of each pair is the index into the character's carried items, the second is
    // where the item lies. If the character or an item cannot be spawned the result is null, so
    // callers must check it.
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(300, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    if (!NPC) return nullptr;
    for (const auto& [Slot, Where] : _Loot) {
      NPC->mCarriedItems[Slot] = Level.Spawn<AGSOPickUpObject>(Where);
      if (!NPC->mCarriedItems[Slot]) return nullptr;
    }
    return NPC;
  }
  // Component and configuration are made on the victim, since it is he who carries the behaviour.
  // RunOn gives the node its starting tick, so the frame can be inspected as soon as this returns.
  UGSOBActionPickPocketPlayerNode* StartFocusPickpocket(AGloamPawn_NPC* _Victim) {
    auto* Component = MakeComponent(_Victim);
    auto* Config = AddConfig<UGSOConfigDataPickPocket>(Component, UGSOConfigDataPickPocketInstance::StaticClass());
    Config->mGPSettings = ConstructObject<UGSOGameplaySettingsPickPocket>(Component);
    auto* Focus = ConstructObject<UGSOBActionPickPocketPlayerNode>(UObject::GetTransientPackage());
    RunOn(Focus, Component);
    return Focus;
  }
  // The cast holds only while the focus pickpocket is the node under test. The frame is looked up
  // on each call, and tests check it for null before reading it.
  FPickPocketFrame* FocusFrame() const { return static_cast<UGSOBActionPickPocketPlayerNode*>(Node)->FindPickPocketFrame(Stack); }

  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  AGloamGameInfo* Game = nullptr;
  UGloamUIPickPocket* Gauge = nullptr;
  FGloam3CController* Controller3C = nullptr;
  UPickPocketTestActions* Actions = nullptr;
  UGSOBActionNode* Node = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectEvent Event;
};

TEST_F(PickPocketNodesTest, LootScoresSumTheSquaresWithoutWrapping) {
  // The score is pitch squared plus yaw squared, with roll left out: 100 and -200 give 10000 +
  // 40000 = 50000, whatever the roll of 5000. Squaring also makes left and right, and up and down,
  // count alike.
  struct {
    FRotator Direction, View;
    QWORD Score;
  } Cases[] = {
      {FRotator(0, 0, 0), FRotator(0, 0, 0), 0},
      {FRotator(100, -200, 5000), FRotator(0, 0, 0), 50000},
      // Half a turn on both axes: 2 × 32768², past a signed 32-bit sum.
      {FRotator(-32768, -32768, 0), FRotator(0, 0, 0), QWORD(1) << 31},
      {FRotator(0, 0, 0), FRotator(32768, 32768, 0), QWORD(1) << 31},
      // Differences are normalised: 65535 units is one unit short of a turn.
      {FRotator(65535, 0, 0), FRotator(0, 0, 0), 1},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(UGSOBActionPickPocketPlayerNode::ScoreLootDirection(Case.Direction, Case.View), Case.Score)
        << Case.Direction.Pitch << " " << Case.Direction.Yaw;
  }
}

TEST(PickPocketRelativeYawTest, TheHerosYawLessTheVictimsWrapsIntoHalfATurnEachWay) {
  struct {
    INT Hero, Victim, Relative;
  } Cases[] = {
      {100, 50, 50}, {30000, -30000, -5536}, {-30000, 30000, 5536}, {32768, 0, -32768}, {0, 32768, -32768}, {65536 + 10, 0, 10},
  };
  // Worked through: 30000 less -30000 is 60000, and taking off a full turn of 65536 leaves -5536.
  // Exactly half a turn comes out as -32768 from either side, so the result runs from -32768 to
  // 32767.
  for (const auto& Case : Cases) EXPECT_EQ(GetPickPocketRelativeYaw(Case.Hero, Case.Victim), Case.Relative) << Case.Hero << " " << Case.Victim;
}

TEST_F(PickPocketNodesTest, AFocusPickpocketTakesTheSlotsNearestTheViewCentreFirstWithAGrowingSegmentEach) {
  // The camera looks along +X from (0, 0, 150): slot 4 is dead ahead, slot 6 a little right, slot 1
  // further left.
  AGloamPawn_NPC* Victim = SpawnVictim({{1, FVector(200, 120, 150)}, {4, FVector(200, 0, 150)}, {6, FVector(200, -50, 150)}});
  ASSERT_TRUE(Victim);
  EnterFocus();
  // The hold is set before the start because the pickpocket ends once it is released, as the
  // release test shows.
  Actions->Analog[PpName(TEXT("PickpocketHold"))] = 1.f;
  Victim->mPickPocketData = ConstructObject<UObject>(UObject::StaticClass(), Victim);
  // Both yaws are set before the start, since the data sent to the hero's moves is already checked
  // straight after it. -30000 less 30000 is -60000, and adding 65536 gives the 5536 expected
  // below.
  Victim->SetRotation(FRotator(0, 30000, 0));
  Hero->SetRotation(FRotator(0, -30000, 0));
  StartFocusPickpocket(Victim);
  ASSERT_TRUE(FocusFrame());
  EXPECT_EQ(Controller3C->PickPocketState.Victim, Victim);
  EXPECT_EQ(Controller3C->PickPocketState.Active, 1);
  // The hero's next move aims at the victim and carries its pickpocket data.
  EXPECT_EQ(Controller3C->PendingActionData.mTargetActor, Victim);
  EXPECT_EQ(Controller3C->PendingActionData.mTargetMesh, Victim->Mesh);
  // The socket belongs to slot 4, the first item to be taken, so the first reach is aimed at that
  // item and not merely at the character.
  EXPECT_EQ(Controller3C->PendingActionData.mHotspotName, Victim->mCarriedItemSockets[4]);
  EXPECT_EQ(Controller3C->PendingPickPocket.DataBlock, Victim->mPickPocketData);
  EXPECT_EQ(Controller3C->PendingPickPocket.RelativeYaw, 5536) << "-60000 wrapped into one turn";
  // B, B + E and B + 2E over a total of 4.5 s.
  ASSERT_EQ(Gauge->mSegments.Num(), 3);
  // The items take 1, 1.5 and 2 seconds, 4.5 in all. Each segment is its item's share of that
  // total, so the three fill the gauge exactly and grow from one to the next.
  EXPECT_FLOAT_EQ(Gauge->mSegments(0), 1.f / 4.5f);
  EXPECT_FLOAT_EQ(Gauge->mSegments(1), 1.5f / 4.5f);
  EXPECT_FLOAT_EQ(Gauge->mSegments(2), 2.f / 4.5f);
  EXPECT_FLOAT_EQ(FocusFrame()->mTotalDuration, 4.5f);
  EXPECT_EQ(FocusFrame()->mCurrentSlot, 4);

  Tick(1.f);
  EXPECT_EQ(FocusFrame()->mCurrentSlot, 6) << "re-chosen after each item";
  // The pause is kept as a negative timer that counts up to zero. No separate state is needed, but
  // code reading the timer has to expect values below 0.
  EXPECT_FLOAT_EQ(FocusFrame()->mTimer, -0.25f) << "the pause before the next item";
  EXPECT_FLOAT_EQ(FocusFrame()->mItemDuration, 1.5f);
  // The pause of 0.25 s and the second item's 1.5 s make 1.75 s. In the same way the last tick of
  // 2.25 s is the pause and the third item's 2 s.
  Tick(1.75f);
  EXPECT_EQ(FocusFrame()->mCurrentSlot, 1);
  EXPECT_TRUE(IsRunning());
  Tick(2.25f);
  EXPECT_FALSE(IsRunning()) << "no slot remains: it ends in the same tick";
  TArray<INT> Expected;
  for (INT Slot : {4, 6, 1}) Expected.AddItem(Slot);
  // The slots are recorded in the order in which they were taken, by nearness to the view and not
  // by number, so the comparison checks the order as well as the contents.
  EXPECT_EQ(Controller3C->PickPocketState.SlotsTaken, Expected);
}

TEST_F(PickPocketNodesTest, SlotsOfEqualScoreTakeTheEarlierOne) {
  // Mirrored about the view's axis: the same pitch and the same yaw distance.
  AGloamPawn_NPC* Victim = SpawnVictim({{2, FVector(200, 60, 150)}, {5, FVector(200, -60, 150)}});
  ASSERT_TRUE(Victim);
  StartFocusPickpocket(Victim);
  ASSERT_TRUE(FocusFrame());
  // Both items are 60 units off the axis, one to each side, so their scores are equal. A later
  // slot must be strictly better to displace an earlier one, which keeps the choice predictable.
  EXPECT_EQ(FocusFrame()->mCurrentSlot, 2);
}

TEST_F(PickPocketNodesTest, ReleasingTheHoldEndsWithTheItemsTakenSoFar) {
  AGloamPawn_NPC* Victim = SpawnVictim({{0, FVector(200, 0, 150)}, {3, FVector(200, 80, 150)}});
  ASSERT_TRUE(Victim);
  EnterFocus();
  Actions->Analog[PpName(TEXT("PickpocketHold"))] = 1.f;
  // A map with one action per group the pickpocket locks, its own group locked as play has it.
  for (const TCHAR* Action : {TEXT("Attack"), TEXT("Move_Forward"), TEXT("PickpocketHold")}) {
    // The actions need entries in the map before the start, so that the locks it places have
    // something to act on and can be read back.
    Actions->mActionMap.Set(PpName(Action), FGloamActionMapEntry());
  }
  Actions->mGroupMap.Set(PpName(TEXT("MeleeAttack")), TArray<FName>());
  Actions->mGroupMap.Find(PpName(TEXT("MeleeAttack")))->AddItem(PpName(TEXT("Attack")));
  Actions->mGroupMap.Set(PpName(TEXT("PickPocket")), TArray<FName>());
  Actions->mGroupMap.Find(PpName(TEXT("PickPocket")))->AddItem(PpName(TEXT("PickpocketHold")));
  // The pickpocket group begins locked. The start must unlock it, or the hold could not be used,
  // and the end must lock it again; the checks on both sides of the run follow that.
  Actions->LockGroup(PpName(TEXT("PickPocket")), 1);
  StartFocusPickpocket(Victim);
  EXPECT_FALSE(Actions->IsGroupLocked(PpName(TEXT("PickPocket"))));
  EXPECT_TRUE(Actions->IsGroupLocked(PpName(TEXT("MeleeAttack"))));
  EXPECT_TRUE(Actions->IsActionLocked(PpName(TEXT("Move_Forward"))));
  Tick(1.f);
  ASSERT_EQ(Controller3C->PickPocketState.SlotsTaken.Num(), 1);
  // The first item took its full second and is recorded. The release comes during the pause that
  // follows, so no second item is lost or counted.
  Actions->Analog[PpName(TEXT("PickpocketHold"))] = 0.f;
  Tick(0.1f);
  EXPECT_FALSE(IsRunning());
  // The tick above only marked the node as done. This call runs the end, which hides the gauge,
  // clears the active state and restores the locks; the checks below would fail without it.
  Tree->TickFlow(Instance, Stack, 0.f);
  EXPECT_EQ(Controller3C->PickPocketState.Active, 0);
  EXPECT_EQ(Controller3C->PickPocketState.SlotsTaken.Num(), 1) << "kept for whoever hands out the items";
  EXPECT_TRUE(Gauge->IsHidden());
  EXPECT_FALSE(Actions->IsGroupLocked(PpName(TEXT("MeleeAttack")))) << "the end undoes the start's locks";
  EXPECT_FALSE(Actions->IsActionLocked(PpName(TEXT("Move_Forward"))));
  EXPECT_TRUE(Actions->IsGroupLocked(PpName(TEXT("PickPocket"))));
}

TEST_F(PickPocketNodesTest, AnAwareCharacterOrOneWithoutLootIsNoVictim) {
  AGloamPawn_NPC* Victim = SpawnVictim({});
  ASSERT_TRUE(Victim);
  auto* Focus = ConstructObject<UGSOBActionPickPocketPlayerNode>(UObject::GetTransientPackage());
  auto* Component = MakeComponent(Victim);
  // This instance needs no stack, because CanStart is asked directly. RunOn places a node without
  // asking, so awareness could not be tested through StartFocusPickpocket.
  Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
  Instance->Owner = Component;
  SetNPCAware(Victim, TRUE);
  EXPECT_FALSE(Focus->CanStart(Instance, &Event));

  // Awareness is taken back before the second part, so that the empty pockets are the reason left
  // for the pickpocket to end.
  SetNPCAware(Victim, FALSE);
  StartFocusPickpocket(Victim);
  EXPECT_FALSE(IsRunning()) << "nothing to take";
}

TEST_F(PickPocketNodesTest, GaugeProgressOfItemsWithoutTimeIsNoNumberOverZero) {
  FPickPocketFrame Frame;
  Frame.mTotalDuration = 3.f;
  Frame.mDoneDuration = 1.f;
  Frame.mItemDuration = 2.f;
  Frame.mTimer = 1.f;
  // One second into a two-second item is half of it: (1 + 2 × 0.5) / 3 is two thirds of the gauge.
  EXPECT_FLOAT_EQ(UGSOBActionPickPocketPlayerNode::GetGaugeProgress(Frame, 1, 1.f, 1.f), (1.f + 2.f * 0.5f) / 3.f);
  Frame.mTimer = -0.2f;
  EXPECT_FLOAT_EQ(UGSOBActionPickPocketPlayerNode::GetGaugeProgress(Frame, 1, 1.f, 1.f), 1.f / 3.f) << "the pause counts as 0";
  // With a total of 0 the division would give no usable number. Nothing done out of nothing counts
  // as a full gauge, 1, and a negative amount done counts as 0.
  Frame.mTotalDuration = Frame.mItemDuration = 0.f;
  Frame.mDoneDuration = 0.f;
  EXPECT_EQ(UGSOBActionPickPocketPlayerNode::GetGaugeProgress(Frame, 0, 0.f, 0.f), 1.f);
  Frame.mDoneDuration = -1.f;
  EXPECT_EQ(UGSOBActionPickPocketPlayerNode::GetGaugeProgress(Frame, 0, 0.f, 0.f), 0.f);
}

TEST_F(PickPocketNodesTest, ItemsOfNoTimeShareTheGaugeEvenly) {
  // With no time per item the total is 0 and shares cannot be worked out from it. The two items
  // get half the gauge each instead.
  Controller3C->PickPocketSettings = {0.f, 0.f, 0.f, 0.f};
  AGloamPawn_NPC* Victim = SpawnVictim({{0, FVector(200, 0, 150)}, {2, FVector(200, 40, 150)}});
  ASSERT_TRUE(Victim);
  StartFocusPickpocket(Victim);
  ASSERT_EQ(Gauge->mSegments.Num(), 2);
  EXPECT_EQ(Gauge->mSegments(0), 0.5f);
  EXPECT_EQ(Gauge->mSegments(1), 0.5f);
}

TEST_F(PickPocketNodesTest, TheReachKeepsOnlyTheSideAndHeightOfTheItemInTheVictimsFrame) {
  struct {
    FRotator Rotation;
    FVector Point, Offset;
  } Cases[] = {
      {FRotator(0, 0, 0), FVector(110, 20, 30), FVector(0, 20, 30)},
      // Turned to face +Y: the world's +X is on his left (-Y).
      {FRotator(0, 16384, 0), FVector(110, 20, 30), FVector(0, -10, 30)},
      {FRotator(0, -16384, 0), FVector(100, -40, 0), FVector(0, 0, 0)},
  };
  for (const auto& Case : Cases) {
    // The victim stands at (100, 0, 0), so the second point lies at (10, 20, 30) from him. Turned
    // towards +Y, he has 20 of that in front and 10 on his left; the forward part is dropped,
    // leaving (0, -10, 30).
    const FVector Offset = GetPickPocketReachOffset(FVector(100, 0, 0), Case.Rotation, Case.Point);
    EXPECT_NEAR(Offset.X, Case.Offset.X, 1e-3f) << Case.Rotation.Yaw;
    EXPECT_NEAR(Offset.Y, Case.Offset.Y, 1e-3f) << Case.Rotation.Yaw;
    EXPECT_NEAR(Offset.Z, Case.Offset.Z, 1e-3f) << Case.Rotation.Yaw;
  }
}

// -- Single steal -------------------------------------------------------------------------------

class SingleLootPickpocketTest : public PickPocketNodesTest {
protected:
  // A pick-up at (120, 0, 100) whose action "Steal" the hero takes from its zone "Hand", 60 units
  // out of its mesh's socket "Grip".
  void MakePickUp(FLOAT _Duration, FGSOPropertyValue* _Succeed) {
    PickUp = Level.Spawn<AGSOPickUpObject>(FVector(120, 0, 100));
    ASSERT_TRUE(PickUp);
    auto* Mesh = ConstructObject<USkeletalMeshComponent>(PickUp);
    auto* Asset = ConstructObject<USkeletalMesh>(PickUp);
    FSocketTransformRecord Grip;
    Grip.SocketName = PpName(TEXT("Grip"));
    Asset->mSocketTransforms.AddItem(Grip);
    Mesh->SetSkeletalMesh(Asset);
    PickUp->AttachComponent(Mesh);
    FGloamSOMeshGroup Group;
    Group.mGroupName = PpName(TEXT("Default"));
    Group.mMeshComponent = Mesh;
    PickUp->mGroups.AddItem(Group);

    Component = MakeComponent(PickUp);
    PickUp->mSystemComponent = Component;
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    // The fixture owns this list and the interaction slot gets a plain pointer to it, so the list
    // has to live as long as the steal that reads it.
    SlotProperties = std::make_unique<FGSOPropertyList>(PpName(TEXT("DefaultSlotProperty")));
    // The way to the item starts from this name: action Steal in the global configuration, its
    // zone key Hand, the zone of that name, its socket Grip and the group's mesh. The test with
    // missing parts breaks this chain at three points.
    SlotProperties->AddValue(new FGSOPropertyName(FName(NAME_mCurrentActionId), PpName(TEXT("Steal"))));
    Component->mInteractionSlot->mSlotProperties = SlotProperties.get();
    Zone = ConstructObject<UGSOInteractionZone>(Component);
    Zone->mNameId = PpName(TEXT("Hand"));
    Zone->mSocketName = PpName(TEXT("Grip"));
    // Equal least and greatest distances leave a single distance to stand at, 60 units from the
    // grip, which gives the reach test an exact value to expect.
    Zone->mMinDistance = Zone->mMaxDistance = 60.f;
    Zone->mAngle = 360.f;
    Component->mInteractionSlot->mZones.AddItem(Zone);
    Global = ConstructObject<UGSOConfigDataGlobal>(PickUp);
    Global->mGroupName = PpName(TEXT("Default"));
    auto* Steal = ConstructObject<UGSOConfigSubDataAction>(Global);
    Steal->mNameId = PpName(TEXT("Steal"));
    Steal->mInteractionZoneKeys.AddItem(PpName(TEXT("Hand")));
    Global->mActionList.AddItem(Steal);
    // The action list is filled before this call, so that the finished configuration includes
    // Steal.
    Global->FinalizeGlobalData();
    Component->mConfigDataList.AddItem(Global);

    Config = AddConfig<UGSOConfigDataSingleLootPickpocket>(Component, nullptr);
    Config->mDuration = _Duration;
    auto* List = new FGSOPropertyList(PpName(TEXT("Default")));
    List->AddValue(new FGSOPropertyFloat(FName(NAME_mPickpocketProgress), 0.f));
    // The success property is supplied by the caller because its kind varies: bool, integer and
    // byte are all tried, and the node must clear and set each according to its kind.
    List->AddValue(_Succeed);
    Component->mDataSystem->AddProperty(List);
    // Building a pick-up also presses the hold. A test that wants it released has to do so
    // afterwards, or this line would undo it.
    Actions->Analog[PpName(TEXT("Interact_Hold"))] = 1.f;
  }
  void Run() { RunOn(ConstructObject<UGSOBActionSingleLootPickpocketNode>(UObject::GetTransientPackage()), Component); }
  // Building and running are separate steps so that a test can change the pick-up, the
  // configuration or the victim in between. Tests that need no change use this shortcut.
  void StartSteal(FLOAT _Duration, FGSOPropertyValue* _Succeed) {
    MakePickUp(_Duration, _Succeed);
    Run();
  }
  // The end, as the flow runs it once the node reported itself done.
  void FinishFlow() { Tree->TickFlow(Instance, Stack, 0.f); }
  UPickPocketSuccessRecorder* RecordSuccesses() {
    auto* Recorder = ConstructObject<UPickPocketSuccessRecorder>(UObject::GetTransientPackage());
    Hero->m3CComponentManager->AddEventHandler(Recorder);
    return Recorder;
  }
  // The lookup goes through the component of the current pick-up and gives null if the property is
  // missing. The result is the base type, so the caller must cast it to the kind it passed to
  // MakePickUp.
  FGSOPropertyValue* Property(EName _Name) const {
    FGSOPropertyHandle Handle;
    return PickUp->mSystemComponent->FindProperty(Handle, FName(_Name), PpName(TEXT("Default"))) ? Handle.GetValue() : nullptr;
  }
  AGSOPickUpObject* PickUp = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  std::unique_ptr<FGSOPropertyList> SlotProperties;
  UGSOInteractionZone* Zone = nullptr;
  UGSOConfigDataGlobal* Global = nullptr;
  UGSOConfigDataSingleLootPickpocket* Config = nullptr;
};

TEST_F(SingleLootPickpocketTest, AStealOfTwoSecondsHeldForOneAndAHalfIsThreeQuartersDoneAndNotSucceeded) {
  // The property goes in as TRUE, so finding 0 right after the start proves that the node cleared
  // it. A success left over from an earlier steal would otherwise count for this one.
  StartSteal(2.f, new FGSOPropertyBool(FName(NAME_mPickpocketSucceed), TRUE));
  ASSERT_TRUE(IsRunning());
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Property(NAME_mPickpocketSucceed))->Value, 0) << "cleared at the start";
  // Three ticks of 0.5 s make 1.5 s of the 2 s hold, so the progress written is 0.75.
  for (INT Step = 0; Step < 3; ++Step) Tick(0.5f);
  EXPECT_FLOAT_EQ(static_cast<FGSOPropertyFloat*>(Property(NAME_mPickpocketProgress))->Value, 0.75f);
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Property(NAME_mPickpocketSucceed))->Value, 0);
  EXPECT_TRUE(IsRunning());
  Tick(0.5f);
  // The tick before brings the hold to its full 2 s. This one adds no time and merely gives the
  // node another update before success and completion are checked.
  Tick(0.f);
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Property(NAME_mPickpocketSucceed))->Value, 1);
  EXPECT_FALSE(IsRunning());
}

TEST_F(SingleLootPickpocketTest, AnIntegerSuccessPropertyIsWrittenAndReadByItsKind) {
  StartSteal(0.5f, new FGSOPropertyInt(FName(NAME_mPickpocketSucceed), 7));
  EXPECT_EQ(static_cast<FGSOPropertyInt*>(Property(NAME_mPickpocketSucceed))->Value, 0);
  Tick(0.5f);
  Tick(0.f);
  EXPECT_EQ(static_cast<FGSOPropertyInt*>(Property(NAME_mPickpocketSucceed))->Value, 1);
  // The node has reported itself done but its end has not run, so its frame is still on the stack
  // and the success property can be read through it.
  const FSingleLootPickpocketFrame* Frame = static_cast<UGSOBActionSingleLootPickpocketNode*>(Node)->FindSingleLootFrame(Stack);
  ASSERT_TRUE(Frame);
  EXPECT_TRUE(UGSOBActionSingleLootPickpocketNode::IsSucceedSet(Frame->mSucceed));
}

TEST_F(SingleLootPickpocketTest, AStealOfNoDurationSucceedsAtOnceWithoutDividingByIt) {
  StartSteal(0.f, new FGSOPropertyByte(FName(NAME_mPickpocketSucceed), 0));
  Tick(0.1f);
  EXPECT_EQ(static_cast<FGSOPropertyByte*>(Property(NAME_mPickpocketSucceed))->Value, 1);
  EXPECT_FALSE(IsRunning());
}

TEST_F(SingleLootPickpocketTest, ReleasingTheHoldEndsWithoutSuccess) {
  StartSteal(2.f, new FGSOPropertyBool(FName(NAME_mPickpocketSucceed), FALSE));
  Tick(0.5f);
  Actions->Analog[PpName(TEXT("Interact_Hold"))] = 0.f;
  Tick(0.5f);
  EXPECT_FALSE(IsRunning());
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Property(NAME_mPickpocketSucceed))->Value, 0);
  // The 0.5 s held before the release is a quarter of 2 s. The tick in which the hold is found
  // released adds nothing, although another half second passes in it.
  EXPECT_FLOAT_EQ(static_cast<FGSOPropertyFloat*>(Property(NAME_mPickpocketProgress))->Value, 0.25f);
}

TEST_F(SingleLootPickpocketTest, WithoutItsActionOrTheWayToTheItemTheStealEndsAtOnceUntouched) {
  const TCHAR* Cases[] = {TEXT("no global configuration"), TEXT("an unknown action"), TEXT("no zone of that name")};
  for (INT Index = 0; Index < 3; ++Index) {
    const TCHAR* Case = Cases[Index];
    // Each case builds a new pick-up, so one broken link does not carry over to the next. The
    // value 7 is neither the 0 written at the start nor the 1 written on success, so it shows
    // whether the node wrote at all.
    MakePickUp(2.f, new FGSOPropertyInt(FName(NAME_mPickpocketSucceed), 7));
    if (Index == 0) Component->mConfigDataList.RemoveItem(Global);
    if (Index == 1) static_cast<FGSOPropertyName*>(SlotProperties->FindByName(FName(NAME_mCurrentActionId)))->Value = PpName(TEXT("Open"));
    // The action still asks for the zone Hand, which no longer exists under that name. The steal
    // therefore fails at the zone, after its action was found.
    if (Index == 2) Zone->mNameId = PpName(TEXT("Elsewhere"));
    Run();
    EXPECT_FALSE(IsRunning()) << Case;
    EXPECT_EQ(static_cast<FGSOPropertyInt*>(Property(NAME_mPickpocketSucceed))->Value, 7) << Case;
    EXPECT_TRUE(Gauge->IsHidden()) << Case;
  }
}

TEST_F(SingleLootPickpocketTest, APickUpInTheWorldIsReachedForWithKindThreeAndOneOnACharacterWithKindTwo) {
  // The hero at the origin, the pick-up's grip at (120, 0, 100): he stands 60 units short of it.
  Settings->mCollisionRadius = 30.f;
  StartSteal(2.f, new FGSOPropertyBool(FName(NAME_mPickpocketSucceed), FALSE));
  ASSERT_TRUE(IsRunning());
  EXPECT_EQ(Controller3C->PickPocketKind, PICKPOCKETKIND_InWorld);
  const FGloam3CController::FPickUpActionData& Reach = Controller3C->PendingPickUpAction;
  EXPECT_EQ(Reach.Object, PickUp);
  EXPECT_EQ(Reach.Flags, PICKUPACTION_Reach);
  // With a collision radius of 30 the hero stops 2 × 30 = 60 units short of the grip. He comes
  // from the origin and the grip is at X 120, so the offset points back along -X.
  EXPECT_NEAR(Reach.Offset.X, -60.f, 1e-3f) << "twice his radius, from the grip towards where he stands";
  EXPECT_NEAR(Reach.Offset.Y, 0.f, 1e-3f);
  Tick(0.5f);
  ASSERT_TRUE(IsRunning());
  EXPECT_EQ(Controller3C->PendingActionData.mTargetActor, nullptr) << "no victim: the reach toward a character is not sent";

  AGloamPawn_NPC* Victim = SpawnVictim({});
  ASSERT_TRUE(Victim);
  MakePickUp(2.f, new FGSOPropertyBool(FName(NAME_mPickpocketSucceed), FALSE));
  // Basing the pick-up on the character is what makes it his. It has to happen before the run,
  // because the kind of steal is checked immediately after the start.
  PickUp->SetBase(Victim);
  Victim->SetRotation(FRotator(0, 16384, 0));
  Run();
  ASSERT_TRUE(IsRunning());
  EXPECT_EQ(Controller3C->PickPocketKind, PICKPOCKETKIND_OnCharacter);
  EXPECT_EQ(Controller3C->PendingActionData.mTargetActor, Victim);
  EXPECT_EQ(Controller3C->PendingActionData.mLocation, PickUp->Location);
  // This character was given no pickpocket data, so none is passed on. The yaw is still sent: the
  // hero's 0 less the victim's 16384.
  EXPECT_EQ(Controller3C->PendingPickPocket.DataBlock, nullptr);
  EXPECT_EQ(Controller3C->PendingPickPocket.RelativeYaw, -16384);
}

TEST_F(SingleLootPickpocketTest, OnlyASucceededStealTellsTheHerosMovesWhoWasRobbed) {
  // The recorder is attached before either steal, so an empty list after the first one means that
  // no success was sent.
  UPickPocketSuccessRecorder* Recorder = RecordSuccesses();
  StartSteal(2.f, new FGSOPropertyBool(FName(NAME_mPickpocketSucceed), FALSE));
  Actions->Analog[PpName(TEXT("Interact_Hold"))] = 0.f;
  Tick(0.1f);
  FinishFlow();
  EXPECT_TRUE(Recorder->Victims.empty()) << "released before the end";

  // The integer kind that the start clears is the kind the end reads.
  StartSteal(0.5f, new FGSOPropertyInt(FName(NAME_mPickpocketSucceed), 0));
  Tick(0.5f);
  Tick(0.f);
  ASSERT_FALSE(IsRunning());
  // The success message goes out when the flow runs the node's end, so a completed hold alone is
  // not enough for the recorder to hear of it.
  FinishFlow();
  ASSERT_EQ(Recorder->Victims.size(), 1u);
  EXPECT_EQ(Recorder->Victims[0], nullptr) << "a pick-up lying in the world has no victim";
}

TEST_F(SingleLootPickpocketTest, TheStealsEffectBlendsInOverTheHoldAndOutAtTheEnd) {
  Game->PostProcessManagerWrapper = ConstructObject<UGloamPostProcessManagerWrapper>(Game);
  FGloamPostProcessEffectManager* Effects = Game->PostProcessManagerWrapper->mEffectManager;
  ASSERT_TRUE(Effects);
  MakePickUp(2.f, new FGSOPropertyBool(FName(NAME_mPickpocketSucceed), FALSE));
  auto* Effect = ConstructObject<UGloamPostProcessEffectDesc>(Component);
  Effect->BlendInTime = 0.4f;
  Effect->BlendOutTime = 0.3f;
  Effect->Settings.DOF.Flags = 1;
  Effect->Settings.DOF.FocusParam = 3.f;
  // The effect is attached to the configuration after the pick-up is built and before the run,
  // which is why this test does not use StartSteal.
  Config->mPostProcessTemplate = Effect;
  ASSERT_TRUE(SpawnPlayerCamera());
  Run();
  ASSERT_EQ(Effects->mEffects.Num(), 1);
  // The key of the one entry is the effect's handle. It is kept so that the same effect can be
  // found again once the steal has ended.
  const INT Handle = Effects->mEffects.begin()->Key;
  const FGloamPostProcessEffectEntry& Entry = *Effects->FindEffect(Handle);
  EXPECT_EQ(Entry.mContext, Hero);
  EXPECT_FLOAT_EQ(Entry.mBlendInTime, 2.f) << "over the whole hold";
  // The template's 0.4 s blend-in does not become the entry's blend-in, which follows the 2 s
  // hold; it appears as the duration instead. The template's 0.3 s blend-out is applied only when
  // the steal ends.
  EXPECT_FLOAT_EQ(Entry.mDuration, 0.4f);
  EXPECT_FLOAT_EQ(Entry.mBlendOutTime, 0.2f);
  EXPECT_EQ(Entry.mPriority, 722);
  ASSERT_EQ(Effects->mDOFLayers.Num(), 1);
  // Focused at the pick-up, (120, 0, 100) seen from (0, 0, 150).
  const FLOAT Distance = FVector(120.f, 0.f, -50.f).Size();
  const FGloamPostProcessDOFParams& Dof = Effects->mDOFLayers(0).mParams;
  // The distance is the root of 120² + 50², or 130 units from camera to pick-up. Focus and the
  // start of the blur share it, while the template's own focus parameter of 3 is kept.
  EXPECT_FLOAT_EQ(Dof.FocusDistance, Distance);
  EXPECT_FLOAT_EQ(Dof.BlurStart, Distance);
  EXPECT_FLOAT_EQ(Dof.FocusParam, 3.f);
  Actions->Analog[PpName(TEXT("Interact_Hold"))] = 0.f;
  Tick(0.1f);
  FinishFlow();
  // The entry is looked up again by its handle after the end has run. It must still be there,
  // since removing it at once would cut the effect off instead of blending it out.
  const FGloamPostProcessEffectEntry* Leaving = Effects->FindEffect(Handle);
  ASSERT_TRUE(Leaving);
  EXPECT_FLOAT_EQ(Leaving->mBlendOutTime, 0.3f) << "the effect's own blend-out";
  FPostProcessSettings View;
  // The end sets the new blend-out time, but the check for an inactive effect comes after the
  // manager has updated once, here by a hundredth of a second.
  Effects->Update(0.01f, Hero, View);
  EXPECT_TRUE(Effects->IsEffectInactive(Handle)) << "blending out from the next update";
}

}  // namespace
