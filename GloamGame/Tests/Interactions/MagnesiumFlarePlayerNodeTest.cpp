// The magnesium flare: holding, readying and throwing it change the accepted input actions through
// the 3C name-list messages; the analog trigger re-arms the throw; the throw's end spawns the
// flare's effect at the hero, lowers the flare count and ends the node, once.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CMessages.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectPools.h"
#include "GSOBActionMagnesiumFlarePlayerNode.h"
#include "GSOGameplaySettings.h"
#include "GloamActionMapManager.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnParticleSystemComponent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

#include <map>

class UFlareTestActionMap : public UGloamActionMapManager {
  DECLARE_CLASS(UFlareTestActionMap, UGloamActionMapManager, CLASS_Transient, FlareNodeTests)

public:
  // An action without an entry reads 0, so a trigger that a test never sets counts as released.
  std::map<FName, FLOAT> Analog;
  FLOAT GetAnalogAction(FName _Action) override {
    auto It = Analog.find(_Action);
    return It == Analog.end() ? 0.f : It->second;
  }
};
IMPLEMENT_CLASS(UFlareTestActionMap) {}

// Stands for the hero's current 3C state: keeps the accepted inputs the name lists change.
class UFlareTestInputs : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UFlareTestInputs, UObject, 0, FlareNodeTests)

public:
  // The tests compare this list as a whole, so the order in which names are added matters as well
  // as which names are in it.
  TArray<FName> Accepted;
  UBOOL Handle3CEvent(Gloam3CEvent& /*_Event*/) override { return FALSE; }
  UBOOL Handle3CStateEvent(const FGameStateEvent& _Event) override { return Apply3CNamesMessage(Accepted, _Event); }
};
IMPLEMENT_CLASS(UFlareTestInputs) { IMPLEMENTS(IGloam3CEventHandler); }

// A smart object whose pick-up data is the test's, for any group.
class ATestFlare : public AGloamSmartObject {
  DECLARE_CLASS(ATestFlare, AGloamSmartObject, 0, FlareNodeTests)

public:
  UGSOConfigDataPickUpInstance* Loot = nullptr;
  // Answers only when asked for exactly the pick-up class; a request for another class gets null,
  // and the group is ignored.
  UGSOConfigData* FindConfigDataType(UClass* _Class, FName /*_Group*/) override {
    return _Class == UGSOConfigDataPickUp::StaticClass() ? Loot : nullptr;
  }
};
IMPLEMENT_CLASS(ATestFlare) {}

namespace {

FName FlareName(const TCHAR* _Name) { return FName(_Name); }

TArray<FName> FlareNames(std::initializer_list<const TCHAR*> _Names) {
  TArray<FName> Out;
  for (const TCHAR* Name : _Names) Out.AddItem(FlareName(Name));
  return Out;
}

// Searches the whole world and leaves out effects already marked for destruction, so the count is
// of live effects from any source.
TArray<AGloamFXEvent*> FlareFXEvents(UWorld* _World) {
  TArray<AGloamFXEvent*> Out;
  for (FActorIterator It(_World); It; ++It) {
    if (auto* Effect = Cast<AGloamFXEvent>(*It); Effect && !Effect->IsPendingKill()) Out.AddItem(Effect);
  }
  return Out;
}

class MagnesiumFlarePlayerNodeTest : public testing::Test {
protected:
  // The classes have to be registered before SetUp constructs objects of them. gtest makes a new
  // fixture for each test, so the check keeps the package from being registered again.
  MagnesiumFlarePlayerNodeTest() : Level(TEXT("FlareMap")) {
    if (!UObject::IsNativePackageRegistered(TEXT("FlareNodeTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("FlareNodeTests"), [](FNativePackageContents& P) {
        P.Class<UFlareTestActionMap>();
        P.Class<UFlareTestInputs>();
        P.Class<ATestFlare>();
      });
    }
  }

  void SetUp() override {
    // Saved before anything can fail: gtest runs TearDown even when an ASSERT in SetUp stops it,
    // and TearDown puts this value back.
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Game->SmartObjectPoolsManager = ConstructObject<UGloamSmartObjectPoolsManager>(Game);
    GCurrentGameInfo = Game;

    Hero = Level.Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
    ASSERT_TRUE(Hero);
    Hero->m3CComponentManager = ConstructObject<UGloam3CComponentManager>(Hero);
    Inputs = ConstructObject<UFlareTestInputs>(Hero);
    Hero->m3CComponentManager->AddEventHandler(Inputs);
    Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    if (!Hero->mTargetingComponent) Hero->mTargetingComponent = ConstructObject<UGloamTargetingComponent>(Hero);
    // Cleared so that the interaction flag found after Start must have been set by the node.
    Hero->mTargetingComponent->mTargetingFlags = 0;
    Controller = Level.Spawn<AGloamPlayerController>(FVector(0, 0, 100));
    ASSERT_TRUE(Controller);
    Actions = ConstructObject<UFlareTestActionMap>(Controller);
    Controller->mActionMapManager = Actions;
    // The link is set by hand, without Possess, so none of the work of possession runs in these
    // tests.
    Hero->Controller = Controller;

    Flare = Level.Spawn<ATestFlare>(FVector(50, 0, 100));
    ASSERT_TRUE(Flare);
    Flare->Loot = ConstructObject<UGSOConfigDataPickUpInstance>(Flare);
    FGSOLootEntry Entry;
    Entry.mItem = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage(), FlareName(TEXT("MagnesiumFlare")));
    // A throw takes this many flares: 3 held leave 1, and 1 held leaves 0.
    Entry.mCount = 2;
    Flare->Loot->mInventoryItems.AddItem(Entry);

    // The flare's effect list: the component "FlareFX" names "Burst" twice and "Smoke" once.
    auto* Template = ConstructObject<UGloamSmartObjectTemplateDefinition>(Flare);
    auto* Effects = ConstructObject<UGSOComponentFXEventDescriptor>(Template);
    Effects->mNameId = FlareName(TEXT("FlareFX"));
    for (const TCHAR* Id : {TEXT("Burst"), TEXT("Smoke"), TEXT("Burst")}) {
      FGSOFXEventEntry Effect;
      Effect.mEventId = FlareName(Id);
      Effect.mFXEvent = ConstructObject<UParticleSystem>(Template);
      Effects->mFXEvents.AddItem(Effect);
    }
    Template->mComponentDescriptorList.AddItem(Effects);
    auto* Definition = ConstructObject<UGloamSmartObjectInstanceDefinition>(Flare);
    auto* Listed = ConstructObject<UGSOComponentInstanceFXEventDescriptor>(Definition);
    // The name "FlareFX" stands in the template's component, in this instance entry and in the
    // node's mFXEventComponentName. Change all three together, or the node's name no longer
    // matches the effect list.
    Listed->mNameId = FlareName(TEXT("FlareFX"));
    Definition->mInstanceDescriptorList.AddItem(Listed);
    Definition->mEditionDefinition = Template;
    Flare->mDefinition = Definition;

    Settings = ConstructObject<UGSOGameplaySettingsThrow>(UObject::GetTransientPackage());
    // Differs from the 1 s that readying puts on the timer, so a test can tell a re-armed timer
    // from a fresh one.
    Settings->mSwapDelay = 0.5f;
    Node = ConstructObject<UGSOBActionMagnesiumFlarePlayerNode>(UObject::GetTransientPackage());
    Node->mThrowSettings = Settings;
    Node->mFXEventComponentName = FlareName(TEXT("FlareFX"));
    Node->mFXEventName = FlareName(TEXT("Burst"));

    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Tree->mLogicNode = Node;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Flare;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Event, 4);
    Instance->MainStacks.AddItem(Stack);
    // The instance's owner is the flare; the event's source is where the tree data set up here
    // names the hero. The root frame holds a pointer to the fixture's member, so Event has to live
    // as long as the stack uses it.
    Event.mSource = Hero;
    Stack->GetRootFrame()->Event = &Event;
  }
  void TearDown() override { GCurrentGameInfo = SavedGameInfo; }

  // Does by hand what running the tree would do: makes the node active, pushes a frame of the type
  // it asks for and gives it a first update of zero seconds. Whatever the node should find on
  // entry, such as accepted inputs, item counts or another owner, has to be set before this call.
  void Start() {
    Stack->GetRootFrame()->ActiveNode = Node;
    Stack->PushFrame(Node->GetFrameType(), Node);
    Node->Update(Instance, Stack, 0.f);
  }
  // Looks the frame up on each call instead of keeping a pointer, and the result may be null,
  // which Running relies on.
  FGSOBehaviorThrowFrame* Frame() const { return static_cast<FGSOBehaviorThrowFrame*>(Node->FindPlayerFrame(Stack)); }
  UBOOL Accepts(const TCHAR* _Action) const { return Inputs->Accepted.ContainsItem(FlareName(_Action)); }
  UBOOL Input(const TCHAR* _Action) { return Node->HandleInputAction(Instance, FlareName(_Action)); }
  void Tick(FLOAT _DeltaTime) { Node->Update(Instance, Stack, _DeltaTime); }
  void EndAnimation(const TCHAR* _Name) { Node->HandleAnimationEvent(Instance, FlareName(_Name), TRUE); }
  UBOOL Running() const { return Stack->GetRootFrame()->ActiveNode == Node && Frame() != nullptr; }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UFlareTestInputs* Inputs = nullptr;
  AGloamPlayerController* Controller = nullptr;
  UFlareTestActionMap* Actions = nullptr;
  ATestFlare* Flare = nullptr;
  UGSOGameplaySettingsThrow* Settings = nullptr;
  UGSOBActionMagnesiumFlarePlayerNode* Node = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectEvent Event;
};

TEST_F(MagnesiumFlarePlayerNodeTest, HoldingOpensTheThrowAndReadyingSwapsCancelForItsOwn) {
  // InteractThrowEnter is put in so that its removal can be seen: after Start it is gone, Cancel
  // has kept its place and the five new names follow in the order they were added.
  Inputs->Accepted = FlareNames({TEXT("Cancel"), TEXT("InteractThrowEnter")});
  Start();
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Inputs->Accepted, FlareNames({TEXT("Cancel"), TEXT("Interact"), TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"),
                                     TEXT("InteractThrowReady"), TEXT("InteractThrow")}));
  EXPECT_EQ(Hero->mInventory->mSelectedItem, FlareName(TEXT("MagnesiumFlare")));
  EXPECT_EQ(Game->SmartObjectPoolsManager->GetContextualAction(FlareName(TEXT("InteractThrow"))), FlareName(TEXT("CA_ShowModeUse")));
  EXPECT_TRUE(Hero->mTargetingComponent->mTargetingFlags & TARGETINGFLAG_InteractionEnabled);

  ASSERT_TRUE(Input(TEXT("InteractThrowReady")));
  EXPECT_TRUE(Frame()->ThrowFlags & GSOFLARE_Ready);
  // Readying starts the timer at 1 s, not at the 0.5 s of mSwapDelay, which applies when the throw
  // is re-armed.
  EXPECT_FLOAT_EQ(Frame()->Timer, 1.f);
  EXPECT_FALSE(Accepts(TEXT("Cancel")));
  EXPECT_FALSE(Accepts(TEXT("InteractThrowReady")));
  EXPECT_TRUE(Accepts(TEXT("InteractThrowCancel")));

  // Cancelled: back to holding, with the release action and the cancel open again.
  ASSERT_TRUE(Input(TEXT("InteractThrowCancel")));
  EXPECT_FALSE(Frame()->ThrowFlags & GSOFLARE_Ready);
  // InteractThrowRelease was not open after Start; it is cancelling that opens it.
  EXPECT_TRUE(Accepts(TEXT("InteractThrowRelease")));
  EXPECT_TRUE(Accepts(TEXT("Cancel")));
  EXPECT_FALSE(Accepts(TEXT("InteractThrowCancel")));
  EXPECT_FALSE(Input(TEXT("Jump"))) << "other actions are not the flare's";

  // The node's end closes every action the flare opened.
  Node->OnActionEnd(Instance, Stack);
  // Only Cancel is left. InteractThrowEnter, accepted before the start, is not given back by the
  // node's end.
  EXPECT_EQ(Inputs->Accepted, FlareNames({TEXT("Cancel")}));
}

TEST_F(MagnesiumFlarePlayerNodeTest, ReleaseWhileNotReadyOnlySwapsItselfForReady) {
  Start();
  // Sets up by hand a state where the release is open although the flare is not ready, which the
  // inputs of this test alone would not reach.
  Send3CRemoveNames(Hero, {TEXT("InteractThrowReady")});
  Send3CAddNames(Hero, {TEXT("InteractThrowRelease")});
  ASSERT_TRUE(Input(TEXT("InteractThrowRelease")));
  EXPECT_TRUE(Accepts(TEXT("InteractThrowReady")));
  EXPECT_FALSE(Accepts(TEXT("InteractThrowRelease")));
  EXPECT_FALSE(Frame()->ThrowFlags & GSOFLARE_Ready);
  // The list was empty before Start, so Cancel could only come from the return to holding, which
  // opens it in the test above.
  EXPECT_FALSE(Accepts(TEXT("Cancel"))) << "no return to holding";
}

TEST_F(MagnesiumFlarePlayerNodeTest, OnlyAFullyPressedTriggerKeepsTheThrowOpen) {
  struct FCase {
    FLOAT Trigger;
    // The values close to 1 enclose the tolerance on both sides: a distance of 0.00005 above or
    // below still counts as full, while 0.0002 below does not.
    UBOOL bFull;
  } const Cases[] = {{1.f, TRUE}, {0.99995f, TRUE}, {1.00005f, TRUE}, {0.9998f, FALSE}, {0.f, FALSE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Trigger);
    EXPECT_EQ(UGSOBActionMagnesiumFlarePlayerNode::IsFullyPressed(Case.Trigger), Case.bFull);
  }
  Start();
  ASSERT_TRUE(Input(TEXT("InteractThrowReady")));
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Trigger);
    // Ready again with the throw open, the trigger held at the value for 1.1 s.
    Frame()->ThrowFlags |= GSOFLARE_Ready;
    Frame()->Timer = 1.f;
    // Both names are removed before one is added, so that neither a second InteractThrow nor a
    // release from the previous case remains.
    Send3CRemoveNames(Hero, {TEXT("InteractThrow"), TEXT("InteractThrowRelease")});
    Send3CAddNames(Hero, {TEXT("InteractThrow")});
    Actions->Analog[FlareName(TEXT("InteractThrowAnalog"))] = Case.Trigger;
    // Eleven steps of 0.1 s run past the 1 s timer, so the result does not hang on whether ten
    // steps add up to exactly 1 in floating point.
    for (INT Step = 0; Step < 11; ++Step) Tick(0.1f);
    EXPECT_EQ(Accepts(TEXT("InteractThrow")), Case.bFull);
    EXPECT_EQ(Accepts(TEXT("InteractThrowRelease")), !Case.bFull);
    if (Case.bFull) {
      EXPECT_FLOAT_EQ(Frame()->Timer, 0.5f) << "re-armed to the settings' delay";
    }
  }
  // Pressed again after the release opened: the throw comes back at once.
  Actions->Analog[FlareName(TEXT("InteractThrowAnalog"))] = 1.f;
  Tick(0.1f);
  EXPECT_TRUE(Accepts(TEXT("InteractThrow")));
  EXPECT_FALSE(Accepts(TEXT("InteractThrowRelease")));
}

TEST_F(MagnesiumFlarePlayerNodeTest, TheThrowsEndSpawnsTheEffectTakesTheFlaresAndEndsOnce) {
  // Adds 3 to what the new inventory holds. The 1 expected at the end is 0 + 3 - 2, so it also
  // relies on the inventory starting without flares.
  Hero->mInventory->mItemCounts.Set(FlareName(TEXT("MagnesiumFlare")), Hero->mInventory->GetItemCount(FlareName(TEXT("MagnesiumFlare"))) + 3);
  Start();
  ASSERT_TRUE(Input(TEXT("InteractThrowReady")));
  ASSERT_TRUE(Input(TEXT("InteractThrow")));
  EXPECT_FALSE(Frame()->ThrowFlags & GSOFLARE_Ready);
  EXPECT_FALSE(Accepts(TEXT("InteractThrow")));
  EXPECT_FALSE(Accepts(TEXT("InteractThrowCancel")));

  // The node goes by the animation's name: the end of the readying animation must neither spawn an
  // effect nor finish the node.
  EndAnimation(TEXT("ReadyMagnesiumFlare"));
  EXPECT_TRUE(Running()) << "another animation's end changes nothing";
  EXPECT_EQ(FlareFXEvents(Hero->GetWorld()).Num(), 0);

  EndAnimation(TEXT("ThrowMagnesiumFlare"));
  EXPECT_EQ(FlareFXEvents(Hero->GetWorld()).Num(), 2) << "both entries of the named effect, not the other";
  for (AGloamFXEvent* Effect : FlareFXEvents(Hero->GetWorld())) {
    // The hero's location is the middle of his cylinder. With Z at 100 and an extent of, say, 80,
    // the feet are at 20; raised by half the extent, 40, the effect is at 60, which is 100 - 40.
    EXPECT_FLOAT_EQ(Effect->Location.Z, Hero->Location.Z - Hero->GetCylinderExtent().Z * 0.5f) << "at the feet, raised half the height";
    EXPECT_EQ(Effect->Owner, Flare);
  }
  EXPECT_EQ(Hero->mInventory->GetItemCount(FlareName(TEXT("MagnesiumFlare"))), 1);
  // The node is only marked as completed on the root frame. The fixture never runs the stack, so
  // the node can still be sent the second end below.
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, Node) << "the node ends itself";

  // A second end does nothing more.
  EndAnimation(TEXT("ThrowMagnesiumFlare"));
  // Were the second end handled like the first, there would be 4 effects here and no flare left.
  EXPECT_EQ(FlareFXEvents(Hero->GetWorld()).Num(), 2);
  EXPECT_EQ(Hero->mInventory->GetItemCount(FlareName(TEXT("MagnesiumFlare"))), 1);
}

TEST_F(MagnesiumFlarePlayerNodeTest, TakingMoreFlaresThanHeldLeavesNone) {
  Hero->mInventory->mItemCounts.Set(FlareName(TEXT("MagnesiumFlare")), Hero->mInventory->GetItemCount(FlareName(TEXT("MagnesiumFlare"))) + 1);
  Start();
  // Thrown straight from holding, without readying first; the node accepts that too.
  ASSERT_TRUE(Input(TEXT("InteractThrow")));
  EndAnimation(TEXT("ThrowMagnesiumFlare"));
  // 1 held less the 2 of the loot entry would be -1, so the count has to stop at 0.
  EXPECT_EQ(Hero->mInventory->GetItemCount(FlareName(TEXT("MagnesiumFlare"))), 0) << "lowered by 2, to no less than 0";
}

TEST_F(MagnesiumFlarePlayerNodeTest, AnOwnerThatIsNoSmartObjectSpawnsAndTakesNothingButStillEnds) {
  Hero->mInventory->mItemCounts.Set(FlareName(TEXT("MagnesiumFlare")), Hero->mInventory->GetItemCount(FlareName(TEXT("MagnesiumFlare"))) + 3);
  // A player controller serves as the owner because it is an actor but no smart object, and so has
  // neither pick-up data nor an effect list to offer.
  AActor* Plain = Level.Spawn<AGloamPlayerController>(FVector(80, 0, 100));
  ASSERT_TRUE(Plain);
  Instance->Owner = Plain;
  Start();
  ASSERT_TRUE(Frame());
  ASSERT_TRUE(Input(TEXT("InteractThrow")));
  EndAnimation(TEXT("ThrowMagnesiumFlare"));
  EXPECT_EQ(FlareFXEvents(Hero->GetWorld()).Num(), 0);
  // All 3 flares remain, because the number to take comes from the owner's pick-up data.
  EXPECT_EQ(Hero->mInventory->GetItemCount(FlareName(TEXT("MagnesiumFlare"))), 3);
  // The node still has to complete, or the tree would stay in the throw for good.
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, Node);
}

}  // namespace
