// The test map's pickpocket victim: in focus mode behind the guard, holding "PickpocketHold", the
// hero takes the loot of slots 1, 4 and 6 one by one (the gauge a segment per item, each longer
// than the one before); at the guard's hip, the purse's "Steal" is one steal that holds
// "Interact_Hold" for its 2 s, and a release before then leaves it undone. The purse's steal starts
// as the player asks for it; nothing in play makes the guard himself a smart object yet, so his
// focus-pickpocket flow is started here on the map's configuration and tree. The loot at his right
// hip is stolen the purse's way and, taken, leaves its slot and is logged by the level script.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "AI/GloamAIManager.h"
#include "BehaviorTree/GSOBActionPickPocketNodes.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOLogicImplementor.h"
#include "GSOPickUpObject.h"
#include "GloamCamera.h"
#include "FocusTestSupport.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeSettings.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIPickPocket.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Moves/Gloam3CLockToNPC.h"
#include "3C/GloamLockToNPCComponent.h"
#include "GloamHeroSettings.h"
#include "UnSkeletalMeshComponent.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnGameInfo.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnPrimitiveComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr FLOAT PickpocketTick = 1.f / 30.f;

class TestMapPickpocketTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Victim = Level->FindActor<AGloamPawn_NPC>(TEXT("TestPickpocketVictim"));
    ASSERT_TRUE(Victim);
    EXPECT_EQ(Victim->Location, FVector(100, 300, 86));
    Purse = Level->FindActor<AGSOPickUpObject>(TEXT("TestPickpocketPurse"));
    ASSERT_TRUE(Purse);
    Player->SpawnPlayerCamera();
    Player->PlayerInput = ConstructObject<UGloamPlayerInput>(Player);
    Level->BeginPlay();
    ASSERT_TRUE(Map.Game->PostProcessManagerWrapper);
    ASSERT_TRUE(Map.Game->UIComponentManager);
    Gauge = Map.Game->UIComponentManager->GetComponent<UGloamUIPickPocket>(GLOAMUI_PickPocket);
    ASSERT_TRUE(Gauge);
    ASSERT_TRUE(Hero->m3CComponentManager && Hero->m3CComponentManager->Controller);
    Controller3C = Hero->m3CComponentManager->Controller;
  }
  void TearDown() override {
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Place(const FVector& _Where, const FRotator& _Facing) {
    Hero->SetLocation(FVector(_Where.X, _Where.Y, Hero->Location.Z));
    Hero->SetRotation(_Facing);
    Player->SetRotation(_Facing);
    Hero->SetPhysics(PHYS_Falling);
  }
  void Tick(INT _Frames = 1) { TickViewedLevel(*Level, Player, PickpocketTick, _Frames); }
  void EnterFocus() {
    UGloamFocusModeComponent* Focus = Hero->mFocusComponent;
    ASSERT_TRUE(Focus);
    if (!Focus->mSettings) {
      auto* FocusSettings = ConstructObject<UGloamFocusModeSettings>(UObject::GetTransientPackage());
      FocusSettings->MaxFocus = 100.f;
      Focus->mSettings = FocusSettings;
    }
    Focus->OnRefillFocusResource();
    SetFocusActive(Focus, TRUE);
  }
  FGSOPropertyValue* PurseProperty(EName _Name) const {
    FGSOPropertyHandle Handle;
    return Purse->FindProperty(Handle, FName(_Name), FName(TEXT("Default"))) ? Handle.Value : nullptr;
  }
  FLOAT Progress() const {
    const FGSOPropertyValue* Value = PurseProperty(NAME_mPickpocketProgress);
    return Value && Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : -1.f;
  }
  INT Succeeded() const {
    const FGSOPropertyValue* Value = PurseProperty(NAME_mPickpocketSucceed);
    return Value && Value->GetType() == GSOPROP_Bool ? static_cast<const FGSOPropertyBool*>(Value)->Value : -1;
  }
  // A flow of the object's behaviour on its group "Default" for the hero, its node the given one.
  struct FFlow {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    FGloamSmartObjectEvent Event;
    UGSOBActionNode* Node = nullptr;
    UBOOL IsRunning() const { return Stack->GetRootFrame()->ActiveNode == Node && !Stack->GetRootFrame()->PendingCompletedNode; }
    void Update(FLOAT _DeltaTime) { Node->Update(Instance, Stack, _DeltaTime); }
  };
  void StartFlow(FFlow& _Flow, UGloamSmartObjectSystemComponent* _Component, UGSOBehaviorSystemNode* _Tree, UGSOBActionNode* _Node) {
    _Flow.Node = _Node;
    _Flow.Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    _Flow.Instance->Tree = _Tree;
    _Flow.Instance->Owner = _Component;
    _Flow.Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    _Flow.Stack->SetArenaSize(1024);
    _Flow.Stack->Initialize(_Flow.Instance, GSOFLOW_Main, 4);
    _Flow.Instance->MainStacks.AddItem(_Flow.Stack);
    _Flow.Event.mSource = Hero;
    _Flow.Event.mGroupName = FName(TEXT("Default"));
    _Flow.Stack->GetRootFrame()->Event = &_Flow.Event;
    ASSERT_TRUE(_Node->CanStart(_Flow.Instance, &_Flow.Event));
    _Flow.Stack->GetRootFrame()->ActiveNode = _Node;
    _Flow.Stack->PushFrame(_Node->GetFrameType(), _Node);
    _Flow.Update(0.f);
  }
  // The map's frame and the flow's, as the object's tree ticks it.
  void Tick(FFlow& _Flow, INT _Frames) {
    for (INT Index = 0; Index < _Frames && _Flow.IsRunning(); ++Index) {
      Tick();
      _Flow.Update(PickpocketTick);
    }
  }

  UGSOBActionSingleLootPickpocketNode* StealNode() const {
    return Cast<UGSOBActionSingleLootPickpocketNode>(UObject::StaticFindObject(
        UGSOBActionSingleLootPickpocketNode::StaticClass(), nullptr, TEXT("GloamSmartObjects.PickpocketPurseTree.Steal")));
  }
  UBOOL Stealing() const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Purse->mSystemComponent->mLogicImplementor);
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return Trees && Trees->FindFlowBySource(Hero, Instance, Stack) && StealNode() && StealNode()->FindSingleLootFrame(Stack);
  }

  // The player stands before the purse, sees "Steal" offered, presses "Interact" and holds
  // "Interact_Hold": the purse's tree starts the steal.
  void StartSteal() {
    Place(FVector(100.f, 430.f, 0.f), FRotator(0, -16384, 0));
    UBOOL bOffered = FALSE;
    for (INT Frames = 0; Frames < 30 && !bOffered; ++Frames) {
      Tick();
      bOffered = IsOfferedToHero(Hero, Purse, TEXT("Steal"));
    }
    ASSERT_TRUE(bOffered) << "the purse's steal is offered to the hero";
    const FName Interact(TEXT("Interact"));
    Actions->Analog[Interact] = 1.f;
    Actions->Analog[FName(TEXT("Interact_Hold"))] = 1.f;
    Tick();
    Actions->Analog.erase(Interact);
    for (INT Frames = 0; Frames < 30 && !Stealing(); ++Frames) Tick();
    ASSERT_TRUE(Stealing()) << "the purse's tree runs the steal";
    EXPECT_EQ(Controller3C->PickPocketKind, PICKPOCKETKIND_OnCharacter) << "the purse hangs at the guard";
    EXPECT_EQ(Controller3C->PendingActionData.mTargetActor, Victim);
    ASSERT_EQ(Gauge->mSegments.Num(), 1);
  }
  // Frames until the steal ends, at most the given number; the frames it ran.
  INT TickWhileStealing(INT _Frames) {
    INT Ran = 0;
    for (; Ran < _Frames && Stealing(); ++Ran) Tick();
    return Ran;
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamPawn_NPC* Victim = nullptr;
  AGSOPickUpObject* Purse = nullptr;
  UGloamUIPickPocket* Gauge = nullptr;
  FGloam3CController* Controller3C = nullptr;
};

TEST_F(TestMapPickpocketTest, AFocusPickpocketTakesTheThreeSlotsWithGrowingSegmentsNearestTheViewFirst) {
  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    EXPECT_EQ(Victim->GetLootInstance(Slot) != nullptr, Slot == 1 || Slot == 4 || Slot == 6) << Slot;
  }
  // Behind the guard, facing his back.
  Place(FVector(20.f, 300.f, 0.f), FRotator(0, 0, 0));
  Tick(10);
  ASSERT_NO_FATAL_FAILURE(EnterFocus());
  Actions->Analog[FName(TEXT("PickpocketHold"))] = 1.f;

  // Nothing in play makes the guard a smart object yet: his focus-pickpocket flow is set up here,
  // on the map's configuration and tree.
  auto* Component = ConstructObject<UGloamSmartObjectSystemComponent>(Victim);
  Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
  auto* Config = Cast<UGSOConfigDataPickPocket>(
      UObject::StaticFindObject(UGSOConfigDataPickPocket::StaticClass(), nullptr, TEXT("GloamSmartObjects.PickPocketVictimConfig")));
  ASSERT_TRUE(Config && Config->mGPSettings);
  Component->mConfigDataList.AddItem(Config);
  auto* ConfigInstance = Cast<UGSOConfigDataInstance>(ConstructObject<UObject>(Config->mInstanceClass, Component));
  ASSERT_TRUE(ConfigInstance);
  ConfigInstance->mTemplate = Config;
  Component->mConfigDataInstances.AddItem(ConfigInstance);
  auto* Tree = Cast<UGSOBehaviorSystemNode>(
      UObject::StaticFindObject(UGSOBehaviorSystemNode::StaticClass(), nullptr, TEXT("GloamSmartObjects.FocusPickpocketTree")));
  ASSERT_TRUE(Tree);
  auto* Node = Cast<UGSOBActionPickPocketPlayerNode>(Tree->mLogicNode);
  ASSERT_TRUE(Node);
  FFlow Flow;
  ASSERT_NO_FATAL_FAILURE(StartFlow(Flow, Component, Tree, Node)) << "an unaware guard";
  ASSERT_TRUE(Flow.IsRunning());
  // The hero's own timings: B = 1, E = 0.5.
  const FGloam3CController::FPickPocketSettings& Settings = Controller3C->PickPocketSettings;
  const FLOAT B = Settings.BaseTime, E = Settings.ExtraTime;
  EXPECT_FLOAT_EQ(B, 1.f);
  EXPECT_FLOAT_EQ(E, 0.5f);
  const FLOAT Total = 3.f * B + 3.f * E;
  ASSERT_EQ(Gauge->mSegments.Num(), 3);
  EXPECT_FLOAT_EQ(Gauge->mSegments(0), B / Total);
  EXPECT_FLOAT_EQ(Gauge->mSegments(1), (B + E) / Total);
  EXPECT_FLOAT_EQ(Gauge->mSegments(2), (B + 2.f * E) / Total);
  EXPECT_FALSE(Gauge->IsHidden());
  EXPECT_EQ(Controller3C->PickPocketState.Victim, Victim);
  EXPECT_EQ(Controller3C->PendingActionData.mTargetActor, Victim);
  EXPECT_EQ(Node->FindPickPocketFrame(Flow.Stack)->mCurrentSlot, 6) << "the loot between his shoulders is nearest the view's centre";

  // Every item, its pause and a margin.
  const INT Frames = appCeil((Total + 2.f * Settings.Pause + 1.f) / PickpocketTick);
  Tick(Flow, Frames);
  EXPECT_FALSE(Flow.IsRunning()) << "no slot remains";
  Tree->TickFlow(Flow.Instance, Flow.Stack, 0.f);
  const TArray<INT>& Taken = Controller3C->PickPocketState.SlotsTaken;
  ASSERT_EQ(Taken.Num(), 3);
  EXPECT_EQ(Taken(0), 6);
  EXPECT_TRUE(Taken.ContainsItem(1) && Taken.ContainsItem(4));
  EXPECT_EQ(Controller3C->PickPocketState.Active, 0);
  EXPECT_TRUE(Gauge->IsHidden());
}

TEST_F(TestMapPickpocketTest, AStealOfTwoSecondsReleasedAfterOneAndAHalfIsThreeQuartersDoneAndNotTaken) {
  ASSERT_NO_FATAL_FAILURE(StartSteal());
  EXPECT_EQ(Succeeded(), 0);
  // Held until the progress reads 1.5 s of the 2.
  for (INT Frames = 0; Frames < 90 && Progress() < 0.75f - 1e-4f; ++Frames) Tick();
  ASSERT_TRUE(Stealing());
  EXPECT_NEAR(Progress(), 0.75f, 1e-3f);
  Actions->Analog.erase(FName(TEXT("Interact_Hold")));
  TickWhileStealing(10);
  EXPECT_FALSE(Stealing()) << "the release ends it";
  EXPECT_NEAR(Progress(), 0.75f, 1e-3f);
  EXPECT_EQ(Succeeded(), 0);
}

TEST_F(TestMapPickpocketTest, AStealHeldItsTwoSecondsTakesThePurse) {
  ASSERT_NO_FATAL_FAILURE(StartSteal());
  const INT Frames = TickWhileStealing(120);
  EXPECT_FALSE(Stealing());
  EXPECT_NEAR(Frames * PickpocketTick, 2.f, 3.f * PickpocketTick) << "the steal lasts its hold";
  EXPECT_FLOAT_EQ(Progress(), 1.f);
  EXPECT_EQ(Succeeded(), 1);
  for (INT Frames = 0; Frames < 90 && Controller3C->CurrentMoveKind != 0; ++Frames) Tick();
  EXPECT_EQ(Controller3C->CurrentMoveKind, 0) << "his hands back, he walks on";
}

TEST_F(TestMapPickpocketTest, TheStealAtTheGuardLocksTheHeroToHimUntilItEnds) {
  ASSERT_NO_FATAL_FAILURE(StartSteal());
  for (INT Frames = 0; Frames < 10 && !IsHeroInLockToNPCState(Hero); ++Frames) Tick();
  ASSERT_TRUE(IsHeroInLockToNPCState(Hero)) << "the steal opens the lock";
  const FGloamLockToNPCMoveData* Lock = GetLockToNPCMoveData(Controller3C);
  ASSERT_TRUE(Lock);
  EXPECT_EQ(Lock->mTarget.mTargetActor, Victim);
  ASSERT_TRUE(Lock->mSettings) << "the hero's component gives the map's settings";
  EXPECT_TRUE(Lock->mCheck);
  const INT YawRange = (INT)(Lock->mSettings->ViewYawRange * 182.04445f);
  EXPECT_EQ(Controller3C->ViewLimits[2], -YawRange);
  EXPECT_EQ(Controller3C->ViewLimits[3], YawRange);
  INT Active = -1;
  ASSERT_TRUE(Hero->Mesh && Hero->Mesh->GetAnimVariableInt(FName(GLOAM_LockToNPCActiveVariable), Active));
  EXPECT_EQ(Active, 1);

  TickWhileStealing(120);
  for (INT Frames = 0; Frames < 30 && IsHeroInLockToNPCState(Hero); ++Frames) Tick();
  EXPECT_FALSE(IsHeroInLockToNPCState(Hero));
  EXPECT_EQ(Succeeded(), 1) << "the lock held for the whole steal";
  ASSERT_TRUE(Hero->Mesh->GetAnimVariableInt(FName(GLOAM_LockToNPCActiveVariable), Active));
  EXPECT_EQ(Active, 0);
  const UGloamHeroSettings* Settings = Hero->mHeroSettings;
  ASSERT_TRUE(Settings);
  EXPECT_EQ(Controller3C->ViewLimits[3], Gloam3CDegreesToRotatorUnits(Settings->m3CViewYawMax)) << "the hero's own limits";
  EXPECT_EQ(Controller3C->ViewLimits[0], Gloam3CDegreesToRotatorUnits(Settings->m3CViewPitchMin));
  EXPECT_EQ(Lock->mSettings, nullptr);
  EXPECT_EQ(Lock->mCheck, nullptr);
}

TEST_F(TestMapPickpocketTest, StealingTheLootAtHisHipTakesItFromItsSlotAndTheLevelScriptLogsIt) {
  auto* Loot = Level->FindActor<AGSOPickUpObject>(TEXT("TestPickpocketLoot1"));
  ASSERT_TRUE(Loot);
  ASSERT_EQ(Victim->GetLootInstance(1), Loot);
  ASSERT_TRUE(Map.Game->AIManager);
  // The hero as the game registers him, and the manager's pickpocket-notice switch on.
  Map.Game->AIManager->mHero = Hero;
  Map.Game->AIManager->mStateFlags |= UGloamAIManager::STATE_PickpocketNotice;
  ASSERT_GT(Victim->mPickpocketNoticeDelay, 0.f) << "the map gives him a delay before he notices";
  FScopedLogCapture Log;

  // Beside his right hip, facing it: "Steal" is offered; "Interact", then "Interact_Hold" held.
  Place(FVector(100.f, 170.f, 0.f), FRotator(0, 16384, 0));
  UBOOL bOffered = FALSE;
  for (INT Frames = 0; Frames < 30 && !bOffered; ++Frames) {
    Tick();
    bOffered = IsOfferedToHero(Hero, Loot, TEXT("Steal"));
  }
  ASSERT_TRUE(bOffered) << "the loot's steal is offered to the hero";
  EXPECT_EQ(Victim->mCarriedItems[1], Loot);
  const FName Interact(TEXT("Interact"));
  Actions->Analog[Interact] = 1.f;
  Actions->Analog[FName(TEXT("Interact_Hold"))] = 1.f;
  Tick();
  Actions->Analog.erase(Interact);
  // Its 2 s and a margin.
  for (INT Frames = 0; Frames < 120 && Victim->mCarriedItems[1]; ++Frames) Tick();
  // The level script runs what the theft fired in the frames after it.
  Tick(2);

  EXPECT_EQ(Victim->mCarriedItems[1], nullptr) << "the slot is cleared";
  EXPECT_EQ(Loot->Base, nullptr) << "the loot is detached from him";
  EXPECT_TRUE(Victim->mCarriedItems[4] && Victim->mCarriedItems[6]) << "the other slots keep theirs";
  EXPECT_TRUE(Log.Contains(TEXT("TestPickpocketVictim robbed at the right hip:")));
  EXPECT_TRUE(Log.Contains(*Loot->GetName())) << "with the item taken";
  EXPECT_FALSE(Log.Contains(TEXT("robbed at the belt")));
  // The player's notice test says nothing here: the theft is only suspected.
  EXPECT_EQ(Victim->mPendingStimulusType, 42);
  EXPECT_GT(Victim->mPendingStimulusDelay, 0.f);
  EXPECT_LE(Victim->mPendingStimulusDelay, Victim->mPickpocketNoticeDelay);
}

}  // namespace
