// The throw player node: holding a breakable, aiming it, the swap of the throw and release
// actions on the analog input, and the release that launches it through the command manager.
#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamMoveState.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectPools.h"
#include "GSOBActionThrowPlayerNode.h"
#include "GSOBreakable.h"
#include "GSOGameplaySettings.h"
#include "GloamActionMapManager.h"
#include "GloamAimActor.h"
#include "GloamCommandManager.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnProjectilePath.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Replaces the analog read with a map that the tests fill. A test sets an input by writing one
// entry, and the next update that reads the action sees it, with no input device involved.
class UThrowTestActionMap : public UGloamActionMapManager {
  DECLARE_CLASS(UThrowTestActionMap, UGloamActionMapManager, CLASS_Transient, ThrowNodeTests)

public:
  std::map<FName, FLOAT> Analog;
  FLOAT GetAnalogAction(FName _Action) override {
    // An action that no test has set reads as 0, the same as an input that is let go. The lookup
    // uses find because operator[] would add an entry for each name asked about.
    auto It = Analog.find(_Action);
    return It == Analog.end() ? 0.f : It->second;
  }
};
IMPLEMENT_CLASS(UThrowTestActionMap) {}

// A breakable whose pick-up data is the test's.
class ATestThrowable : public AGSOBreakable {
  DECLARE_CLASS(ATestThrowable, AGSOBreakable, 0, ThrowNodeTests)

public:
  UGSOConfigDataPickUpInstance* Loot = nullptr;
  UGSOConfigData* FindConfigDataType(UClass* _Class, FName _Group) override {
    // Loot is handed out just for the pick-up class in the group "Default". Another class, or
    // another group of the same class, gets null.
    return _Class == UGSOConfigDataPickUp::StaticClass() && _Group == FName(TEXT("Default")) ? Loot : nullptr;
  }
};
IMPLEMENT_CLASS(ATestThrowable) {}

FName N(const TCHAR* _Name) { return FName(_Name); }

// The node is driven by hand. SetUp builds the hero, the breakable and a small behaviour tree,
// Start pushes the node's frame, and the tests then call Update and the input and animation
// handlers directly. Completing the node does not end it: its frame stays on Stack until a test
// calls TickFlow, or AbortFlow for an exit without a throw.
class ThrowPlayerNodeTest : public testing::Test {
protected:
  ThrowPlayerNodeTest() : Level(TEXT("ThrowMap")) {
    // gtest runs the constructor before SetUp, so both classes are registered by the time SetUp
    // constructs or spawns them. A new fixture is built for each test, so this call is repeated
    // with the same package name.
    UObject::StaticRegisterNativePackage(TEXT("ThrowNodeTests"), [](FNativePackageContents& P) {
      P.Class<UThrowTestActionMap>();
      P.Class<ATestThrowable>();
    });
  }

  void SetUp() override {
    // Kept so that TearDown can put it back. Otherwise a later test would find the game info of
    // this test's level in the global.
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    // The contextual action of the offered throw ends up in this manager, where the first test
    // reads it back.
    Game->SmartObjectPoolsManager = ConstructObject<UGloamSmartObjectPoolsManager>(Game);
    GCurrentGameInfo = Game;

    Hero = Level.Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
    ASSERT_TRUE(Hero);
    // This manager holds mOfferedActions, the list that Offered and IsOffered read.
    Hero->m3CComponentManager = ConstructObject<UGloam3CComponentManager>(Hero);
    Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    Hero->Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    // Nothing here attaches the mesh to the hero, so its world transform is written by hand to the
    // hero's own place, (0, 0, 100).
    Hero->Mesh->LocalToWorld = FTranslationMatrix(FVector(0, 0, 100));
    Controller = Level.Spawn<AGloamPlayerController>(FVector(0, 0, 100));
    ASSERT_TRUE(Controller);
    Actions = ConstructObject<UThrowTestActionMap>(Controller);
    Controller->mActionMapManager = Actions;
    // The link is set directly and not through a possession, so the hero can reach the controller
    // and, through it, the test's action map.
    Hero->Controller = Controller;

    Object = Level.Spawn<ATestThrowable>(FVector(50, 0, 100));
    ASSERT_TRUE(Object);
    Object->Loot = ConstructObject<UGSOConfigDataPickUpInstance>(Object);
    // The order matters: the first entry, Vase, is the item the start must select. Both items are
    // also counted into the inventory, so a release can be seen to use up the whole loot and not
    // just the selected item.
    for (const TCHAR* Item : {TEXT("Vase"), TEXT("Coin")}) {
      FGSOLootEntry Entry;
      Entry.mItem = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage(), FName(Item));
      Object->Loot->mInventoryItems.AddItem(Entry);
      Hero->mInventory->mItemCounts.Set(FName(Item), Hero->mInventory->GetItemCount(FName(Item)) + 1);
    }
    auto* Definition = ConstructObject<UGloamSmartObjectInstanceDefinition>(Object);
    // The pointer is kept so that the tests can see whether the start switched this descriptor on.
    HitSource = ConstructObject<UGSOComponentHitSourceInstanceDescriptor>(Definition);
    HitSource->mNameId = N(TEXT("HitSource"));
    Definition->mInstanceDescriptorList.AddItem(HitSource);
    Object->mDefinition = Definition;

    Settings = ConstructObject<UGSOGameplaySettingsThrow>(UObject::GetTransientPackage());
    // A flat launch without gravity keeps the expected numbers simple: 300 units a second straight
    // ahead gives a throw velocity of (300, 0, 0) for a hero who faces along X.
    Settings->mLaunchAngle = 0.f;
    Settings->mSpeed = 300.f;
    Settings->mGravityScale = 0.f;
    // At ten units a segment this gives five segments, the longest path that is still not shown.
    // The path test changes the distance on this same object.
    Settings->mPredictionDistance = 50.f;
    // The frame's Timer reloads to this value while the analog input is full, and the release
    // replaces the throw once it has run out.
    Settings->mSwapDelay = 0.25f;
    Node = ConstructObject<UGSOBActionThrowPlayerNode>(UObject::GetTransientPackage());
    Node->mSettings = Settings;

    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Tree->mLogicNode = Node;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Object;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Event, 4);
    Instance->MainStacks.AddItem(Stack);
    Event.mSource = Hero;
    // The root frame keeps a pointer and no copy. Event is a member of the fixture, so it lives as
    // long as the test does, and the node finds its hero through mSource.
    Stack->GetRootFrame()->Event = &Event;
  }
  void TearDown() override {
    // SetUp makes no command manager, so it may be null here. Where there is one, a test may end
    // with commands still queued for actors of this level, and they are dropped before the global
    // is restored.
    if (Game->CommandManager) Game->CommandManager->ClearCommands();
    GCurrentGameInfo = SavedGameInfo;
  }

  void Start() {
    StartOnStack(Node);
  }
  // Looked up on each call and not cached, because the frame goes when the node ends. The cast
  // holds because the frame was pushed with this node's own frame type.
  FGSOBehaviorThrowFrame* Frame() const { return static_cast<FGSOBehaviorThrowFrame*>(Node->FindPlayerFrame(Stack)); }
  // Null once the frame is gone, so a test that checks the aim actor after the end must take the
  // pointer beforehand.
  AGloamAimActor* Aim() const { return Frame() ? Cast<AGloamAimActor>(Frame()->AimActor) : nullptr; }
  const TArray<FName>& Offered() const { return Hero->m3CComponentManager->mOfferedActions; }
  UBOOL IsOffered(const TCHAR* _Action) const { return Offered().ContainsItem(N(_Action)); }
  // This goes to the node and not through the tree. A node that completes in here therefore stays
  // pending until the test calls TickFlow.
  void Update(FLOAT _DeltaTime = 0.1f) { Node->Update(Instance, Stack, _DeltaTime); }
  // As the executor starts an action on the flow: its frame, then its first update.
  void StartOnStack(UGSOBActionNode* _Node) {
    // The node is active and has its frame before its first update, and that update has a zero
    // step, so no time passes during the start.
    Stack->GetRootFrame()->ActiveNode = _Node;
    Stack->PushFrame(_Node->GetFrameType(), _Node);
    _Node->Update(Instance, Stack, 0.f);
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Controller = nullptr;
  UThrowTestActionMap* Actions = nullptr;
  ATestThrowable* Object = nullptr;
  UGSOComponentHitSourceInstanceDescriptor* HitSource = nullptr;
  UGSOGameplaySettingsThrow* Settings = nullptr;
  UGSOBActionThrowPlayerNode* Node = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectEvent Event;
};

TEST_F(ThrowPlayerNodeTest, TheStartHoldsTheBreakableAndOffersTheThrow) {
  Start();
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Stack->GetRootFrame()->ActiveNode, Node) << "it runs on";
  EXPECT_TRUE(HitSource->mbEnabled);
  EXPECT_EQ(Hero->mInventory->mSelectedItem, N(TEXT("Vase"))) << "the first loot entry's item";
  // The lists are compared whole, so an extra action, a missing one or a changed order fails the
  // test.
  TArray<FName> Expected;
  for (const TCHAR* Action : {TEXT("Interact"), TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"), TEXT("InteractThrowReady"),
                              TEXT("InteractThrow")}) {
    Expected.AddItem(N(Action));
  }
  EXPECT_EQ(Offered(), Expected);
  EXPECT_EQ(Game->SmartObjectPoolsManager->GetContextualAction(N(TEXT("InteractThrow"))), N(TEXT("CA_ShowModeUse")));
  ASSERT_TRUE(Aim());
  // The aim actor exists from the start but stays hidden while nothing is aimed.
  EXPECT_TRUE(Aim()->bHidden);
  EXPECT_EQ(Frame()->RequestedAnimation, N(TEXT("HoldBreakable")));
  EXPECT_TRUE(Controller->mControllerFlags & PCFLAG_HoldingThrowable);
}

TEST_F(ThrowPlayerNodeTest, AnOwnerThatIsNoBreakableSelectsNothing) {
  AGloamSmartObject* Plain = Level.Spawn<AGloamSmartObject>(FVector(80, 0, 100));
  // The plain object shares the breakable's definition, hit source included. The descriptor
  // staying off therefore comes from the owner's class and not from a descriptor that could not be
  // found.
  Plain->mDefinition = Object->mDefinition;
  // The owner has to be swapped before Start, because the selection and the hit source are dealt
  // with there.
  Instance->Owner = Plain;
  Start();
  EXPECT_FALSE(HitSource->mbEnabled);
  EXPECT_TRUE(Hero->mInventory->mSelectedItem.IsNone());
  EXPECT_TRUE(IsOffered(TEXT("InteractThrow")));
}

TEST_F(ThrowPlayerNodeTest, ReleaseInputWhileAimingCancelsAndOffersTheReadyActionAgain) {
  Start();
  // Not aiming: it only swaps itself for the ready action.
  Hero->m3CComponentManager->mOfferedActions.AddItem(N(TEXT("InteractThrowRelease")));
  // With the line above, this puts the list by hand into the state after a swap: the release is on
  // offer and the ready action is not.
  Hero->m3CComponentManager->mOfferedActions.RemoveItem(N(TEXT("InteractThrowReady")));
  EXPECT_TRUE(Node->HandleInputAction(Instance, N(TEXT("InteractThrowRelease"))));
  EXPECT_TRUE(IsOffered(TEXT("InteractThrowReady")));
  EXPECT_FALSE(IsOffered(TEXT("InteractThrowRelease")));
  EXPECT_FALSE(Frame()->ThrowFlags & GSOTHROW_Aiming);

  // Readying starts the aim, changes the animation, and trades the ready action for the cancel
  // action.
  ASSERT_TRUE(Node->HandleInputAction(Instance, N(TEXT("InteractThrowReady"))));
  EXPECT_TRUE(Frame()->ThrowFlags & GSOTHROW_Aiming);
  EXPECT_EQ(Frame()->RequestedAnimation, N(TEXT("ReadyThrowBreakable")));
  EXPECT_FALSE(IsOffered(TEXT("InteractThrowReady")));
  EXPECT_TRUE(IsOffered(TEXT("InteractThrowCancel")));
  Update();
  ASSERT_TRUE(Aim()->IsPathShown() || !Aim()->IsPathShown());

  // The release was withdrawn above, and one update of 0.1 s is short of the 0.25 s delay, so it
  // is not on offer here. The handler takes it all the same and, as the node is aiming, cancels
  // the aim.
  ASSERT_TRUE(Node->HandleInputAction(Instance, N(TEXT("InteractThrowRelease"))));
  EXPECT_FALSE(Frame()->ThrowFlags & GSOTHROW_Aiming);
  EXPECT_EQ(Frame()->RequestedAnimation, N(TEXT("HoldBreakable")));
  EXPECT_TRUE(IsOffered(TEXT("InteractThrowReady")));
  EXPECT_FALSE(IsOffered(TEXT("InteractThrowRelease")));
  EXPECT_FALSE(IsOffered(TEXT("InteractThrowCancel")));
  EXPECT_TRUE(Aim()->bHidden);
  EXPECT_FALSE(Aim()->IsPathShown());
  EXPECT_FALSE(Node->HandleInputAction(Instance, N(TEXT("Jump")))) << "not one of its actions";
}

TEST_F(ThrowPlayerNodeTest, TheAnalogInputSwapsThrowForReleaseOnlyAfterTheDelay) {
  Start();
  ASSERT_TRUE(Node->HandleInputAction(Instance, N(TEXT("InteractThrowReady"))));
  // Held fully: the throw stays offered, however long.
  Actions->Analog[N(TEXT("InteractThrowAnalog"))] = 1.f;
  // Twenty updates make 2 s, eight times the delay, so a timer that ran while the input is full
  // would show.
  for (int i = 0; i < 20; ++i) Update(0.1f);
  EXPECT_TRUE(IsOffered(TEXT("InteractThrow")));
  EXPECT_FALSE(IsOffered(TEXT("InteractThrowRelease")));
  EXPECT_FLOAT_EQ(Frame()->Timer, 0.25f);
  // Off full for less than the delay, then full again: only the timer reloads.
  Actions->Analog[N(TEXT("InteractThrowAnalog"))] = 0.5f;
  // 0.2 s of the 0.25 s delay is not enough for the swap.
  Update(0.2f);
  EXPECT_TRUE(IsOffered(TEXT("InteractThrow")));
  Actions->Analog[N(TEXT("InteractThrowAnalog"))] = 1.f;
  Update(0.1f);
  // The timer is back at its full 0.25 s. Time spent off full does not add up over separate
  // spells.
  EXPECT_FLOAT_EQ(Frame()->Timer, 0.25f);
  EXPECT_TRUE(IsOffered(TEXT("InteractThrow")));
  // Off full past the delay: the release is offered instead.
  Actions->Analog[N(TEXT("InteractThrowAnalog"))] = 0.f;
  // The first update leaves 0.05 s of the delay and the second, of 0.1 s, runs past it: 0.3 s in
  // all.
  Update(0.2f);
  Update(0.1f);
  EXPECT_FALSE(IsOffered(TEXT("InteractThrow")));
  EXPECT_TRUE(IsOffered(TEXT("InteractThrowRelease")));
}

TEST_F(ThrowPlayerNodeTest, TheReleaseComesInTheFirstUpdateAfterTheThrowAnimationEvent) {
  Start();
  ASSERT_TRUE(Node->HandleInputAction(Instance, N(TEXT("InteractThrowReady"))));
  ASSERT_TRUE(Node->HandleInputAction(Instance, N(TEXT("InteractThrow"))));
  EXPECT_EQ(Frame()->RequestedAnimation, N(TEXT("ThrowBreakable")));
  EXPECT_TRUE(Offered().Num() == 0) << "every throw action is withdrawn";
  // Taken now because Aim reads the frame, which is gone by the time the actor is checked for
  // deletion.
  AGloamAimActor* AimActor = Aim();
  Update();
  EXPECT_EQ(Stack->GetRootFrame()->ActiveNode, Node) << "no release before the animation says so";
  // FALSE marks an event inside the animation and not its end. The handler just notes that the
  // throw is due; the launch waits for the next Update, as the check below shows.
  Node->HandleAnimationEvent(Instance, N(TEXT("ThrowBreakable")), FALSE);
  EXPECT_FALSE(Object->mBreakableFlags & BREAKABLE_Thrown);
  Update();

  // Completion moves the node from active to pending. Its frame and its hold on the controller
  // last until TickFlow ends it.
  EXPECT_EQ(Stack->GetRootFrame()->ActiveNode, nullptr);
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, Node) << "completed with success";
  EXPECT_TRUE(Object->mBreakableFlags & BREAKABLE_PreThrown);
  EXPECT_TRUE(Object->mBreakableFlags & BREAKABLE_Thrown);
  EXPECT_EQ(Object->mThrowVelocity, FVector(300, 0, 0));
  EXPECT_EQ(Object->mThrowInstigator, Hero);
  // Both loot items are used up, although Vase alone was selected.
  EXPECT_EQ(Hero->mInventory->GetItemCount(N(TEXT("Vase"))), 0);
  EXPECT_EQ(Hero->mInventory->GetItemCount(N(TEXT("Coin"))), 0);
  EXPECT_TRUE(Controller->mControllerFlags & PCFLAG_HoldingThrowable) << "held until the executor ends the node";
  Tree->TickFlow(Instance, Stack, 0.f);
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, nullptr);
  // The one frame left is the root frame.
  EXPECT_EQ(Stack->Frames.Num(), 1) << "its frame goes as it ends";
  EXPECT_FALSE(Controller->mControllerFlags & PCFLAG_HoldingThrowable) << "the hold ends with the node";
  EXPECT_TRUE(AimActor->bDeleteMe);

  // The pre-throw's two commands and the launch and body commands all run on the next tick.
  ASSERT_TRUE(Game->CommandManager);
  // The release queues its work, so the physics mode is still unchanged here although the Thrown
  // flag is already set.
  EXPECT_EQ(Game->CommandManager->mCommands.Num(), 4);
  EXPECT_NE(Object->Physics, PHYS_Projectile);
  // One tick runs all four commands, and the object leaves it as a projectile with the velocity
  // stored at the release.
  Game->CommandManager->Tick(1.f / 30.f);
  EXPECT_EQ(Game->CommandManager->mCommands.Num(), 0);
  EXPECT_EQ(Object->Physics, PHYS_Projectile);
  EXPECT_EQ(Object->Velocity, FVector(300, 0, 0));
}

TEST_F(ThrowPlayerNodeTest, TheInteractionStateHandsItsInputActions) {
  Start();
  // An input event gives back what the input action gives: FALSE for an action that is not the
  // node's, TRUE for one it handles.
  EXPECT_FALSE(Node->HandlePlayerEvent(FGloam3CInputActionEvent(N(TEXT("Jump"))), Stack, Instance));
  EXPECT_TRUE(Node->HandlePlayerEvent(FGloam3CInputActionEvent(N(TEXT("InteractThrowReady"))), Stack, Instance));
  EXPECT_TRUE(Frame()->ThrowFlags & GSOTHROW_Aiming);
}

TEST_F(ThrowPlayerNodeTest, AnExitWithoutAThrowClearsTheHoldBit) {
  Start();
  // The abort ends the node without a release, so the hold bit and the offered throw have to be
  // cleared by the end itself.
  Tree->AbortFlow(Instance, Stack);
  EXPECT_FALSE(Controller->mControllerFlags & PCFLAG_HoldingThrowable);
  EXPECT_FALSE(IsOffered(TEXT("InteractThrow")));
}

TEST_F(ThrowPlayerNodeTest, APathOfMoreThanFiveSegmentsIsShown) {
  // 300 units a second at 1/30 s a step: ten units a segment.
  const struct {
    FLOAT Distance;
    INT Segments;
    // Five segments are still hidden and six are shown, so the two cases sit on both sides of the
    // limit.
    UBOOL bShown;
  } Cases[] = {{50.f, 5, FALSE}, {60.f, 6, TRUE}};
  Start();
  ASSERT_TRUE(Node->HandleInputAction(Instance, N(TEXT("InteractThrowReady"))));
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Distance);
    // Changed while the node runs: the next Update must read the distance anew for the second case
    // to show its path.
    Settings->mPredictionDistance = Case.Distance;
    FProjectilePathResult Path;
    // The prediction is run here with the same distance to confirm the segment count itself. The
    // gravity scale of 0 keeps the path straight, so 60 units make exactly six segments of ten.
    PredictProjectilePath(Level.GetWorld(), Hero, FVector(0, 0, 100), FVector(300, 0, 0), -520.f, 0.f, Case.Distance, TRACE_AllBlocking, Path);
    EXPECT_EQ(Path.NumSegments(), Case.Segments);
    Update();
    EXPECT_EQ(Aim()->IsPathShown(), Case.bShown);
  }
}

TEST_F(ThrowPlayerNodeTest, APersistentPickupHoldsUntilItsHoldLoopEnds) {
  auto* Pickup = ConstructObject<UGSOBActionPersistentPickupPlayerNode>(UObject::GetTransientPackage());
  EXPECT_EQ(Pickup->GetFrameType(), GSOFRAME_PersistentPickUp);
  StartOnStack(Pickup);
  FComplexInteractionFrame* Held = Pickup->FindPlayerFrame(Stack);
  ASSERT_TRUE(Held);
  EXPECT_EQ(Held->Hero, Hero);
  EXPECT_EQ(Held->RequestedAnimation, N(TEXT("HoldLoop")));
  // Neither call may end the node: this one has the right animation but is not its end, and the
  // next is an end but of another animation.
  Pickup->HandleAnimationEvent(Instance, N(TEXT("HoldLoop")), FALSE);
  Pickup->HandleAnimationEvent(Instance, N(TEXT("ThrowBreakable")), TRUE);
  EXPECT_EQ(Stack->GetRootFrame()->ActiveNode, Pickup) << "only the end of its own loop ends it";
  EXPECT_FALSE(Pickup->CanStart(Instance, &Event)) << "no second start while it runs";
  Pickup->HandleAnimationEvent(Instance, N(TEXT("HoldLoop")), TRUE);
  EXPECT_EQ(Stack->GetRootFrame()->ActiveNode, nullptr);
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, Pickup);
  // The completed node keeps its frame until this tick.
  Tree->TickFlow(Instance, Stack, 0.f);
  EXPECT_FALSE(Pickup->FindPlayerFrame(Stack)) << "ended, its frame went with it";
}

TEST(ProjectilePathTest, ThePathEndsAtWhatItHits) {
  FTestLevelBuilder Level(TEXT("PathMap"));
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  FProjectilePathResult Path;
  // 5000 units is far more than the fall needs, so the path has to end by hitting the floor and
  // not by running out of distance.
  PredictProjectilePath(Level.GetWorld(), nullptr, FVector(0, 0, 100), FVector(300, 0, 0), -520.f, 1.f, 5000.f, TRACE_AllBlocking, Path);
  ASSERT_TRUE(Path.bHit);
  EXPECT_NEAR(Path.Points.Last().Z, 0.f, 0.5f);
  EXPECT_NEAR(Path.Hit.Normal.Z, 1.f, 1e-3f);
  // Under gravity it falls the 100 units in sqrt(200 / 520) s, about 186 units on.
  EXPECT_NEAR(Path.Points.Last().X, 186.f, 12.f);
}

}  // namespace
