// Player and challenge level actions: the ghost challenge's phase links and phase messages, the
// owned-item search through nested collections, the loading-map global and the freak-level switch.
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GSOPickUpObject.h"
#include "GloamAIManager.h"
#include "GloamChallengeModeManager.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamSeqAct_EnableFreakLevel.h"
#include "GloamSeqAct_GetInventoryItemFromCollection.h"
#include "GloamSeqAct_GhostChallengePhaseManager.h"
#include "GloamSeqAct_SetLoadingMapDuringTransition.h"
#include "GloamSeqAct_ShowCreditsMenu.h"
#include "GloamSeqAct_ShowFailScreen.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamUICreditsMenuComponent.h"
#include "TestLevelBuilder.h"
#include "UnTargetPoint.h"
#include "UnClassBuilder.h"
#include "UnProp.h"
#include "UnSequenceVariables.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Keeps the ghost-phase messages it hears.
class UPhaseTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UPhaseTestReceiver, UObject, 0, PlayerChallengeActionsTest)

public:
  // Phase number and object list, in the order heard. The list is kept as a bare pointer, for
  // comparison only.
  std::vector<std::pair<INT, void*>> Heard;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // Both the channel and the value count are checked before any value is read, so other messages
    // are dropped.
    if (_Message.Channel == 0x5020002 && _Message.ValueCount == 2) {
      Heard.push_back({_Message.GetValue(0)->GetInteger(), _Message.GetValue(1)->GetPointer()});
    }
  }
};
// The class must list the interface, since the test hands the receiver over as a TScriptInterface.
IMPLEMENT_CLASS(UPhaseTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

// Runs the actions by direct calls on a started game. The tests set impulses and read outputs
// themselves instead of ticking a sequence.
class PlayerChallengeActionsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs once per test, but the package stays registered from one test to the next, so it
    // is registered only the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("PlayerChallengeActionsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PlayerChallengeActionsTest"),
                                           [](FNativePackageContents& P) { P.Class<UPhaseTestReceiver>(); });
    }
    Game = StartGame();
    ASSERT_TRUE(Game);
    // Never added to the level's sequences, so the level's tick does not run the objects made in
    // it.
    Sequence = ConstructObject<USequence>(Level->GetLevel());
  }
  template <class T> T* Make() {
    T* Object = ConstructObject<T>(Sequence);
    Sequence->AddSequenceObject(Object);
    return Object;
  }
  // The phase count edited as the editor edits it.
  static void EditPhaseCount(UGloamSeqAct_GhostChallengePhaseManager* _Action, INT _Count) {
    _Action->mTotalGhostPhases = _Count;
    // Setting the count alone leaves the links as they are; they are rebuilt when the change is
    // reported for this property.
    FPropertyChangedEvent Event;
    Event.Property = FindField<UProperty>(_Action->GetClass(), TEXT("mTotalGhostPhases"));
    ASSERT_TRUE(Event.Property);
    _Action->PostEditChangeProperty(Event);
  }
  // Raises the input just for the call. Lowering it afterwards keeps a later start through another
  // input from seeing two impulses at once.
  static void Start(USequenceOp* _Op, INT _Input = 0) {
    _Op->InputLinks(_Input).bHasImpulse = 1;
    _Op->Activated();
    _Op->InputLinks(_Input).bHasImpulse = 0;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  USequence* Sequence = nullptr;
};

// Goes from 4 phases to 2 and then 3. Shrinking must cut links off the end and keep the remaining
// ones with their variables, not build them all anew.
TEST_F(PlayerChallengeActionsTest, LoweringThePhaseCountKeepsTheFirstPhasesWithTheirVariables) {
  auto* Action = Make<UGloamSeqAct_GhostChallengePhaseManager>();
  EditPhaseCount(Action, 4);
  ASSERT_EQ(Action->VariableLinks.Num(), 4);
  // Remembers which list was linked to which phase, so the links can be compared after each
  // change.
  std::vector<USeqVar_ObjectList*> Lists;
  for (INT Index = 0; Index < 4; ++Index) {
    EXPECT_EQ(Action->VariableLinks(Index).LinkDesc, FString::Printf(TEXT("Phase %d"), Index));
    EXPECT_EQ(Action->VariableLinks(Index).ExpectedType, USeqVar_ObjectList::StaticClass());
    EXPECT_EQ(Action->VariableLinks(Index).MinVars, 0);
    EXPECT_EQ(Action->VariableLinks(Index).MaxVars, 255);
    Lists.push_back(Make<USeqVar_ObjectList>());
    ASSERT_TRUE(Action->LinkVariable(Index, Lists.back()));
  }
  EditPhaseCount(Action, 2);
  ASSERT_EQ(Action->VariableLinks.Num(), 2);
  for (INT Index = 0; Index < 2; ++Index) {
    EXPECT_EQ(Action->VariableLinks(Index).LinkDesc, FString::Printf(TEXT("Phase %d"), Index));
    ASSERT_EQ(Action->VariableLinks(Index).LinkedVariables.Num(), 1);
    EXPECT_EQ(Action->VariableLinks(Index).LinkedVariables(0), Lists[Index]);
  }
  // The third phase returns as a new, empty link. The list it held before the cut does not come
  // back, while phase 0 still has its own.
  EditPhaseCount(Action, 3);
  ASSERT_EQ(Action->VariableLinks.Num(), 3);
  EXPECT_EQ(Action->VariableLinks(2).LinkDesc, TEXT("Phase 2"));
  EXPECT_EQ(Action->VariableLinks(2).LinkedVariables.Num(), 0);
  EXPECT_EQ(Action->VariableLinks(0).LinkedVariables(0), Lists[0]);

  // Another property leaves the links alone.
  Action->mTotalGhostPhases = 1;
  FPropertyChangedEvent Other;
  Other.Property = FindField<UProperty>(Action->GetClass(), TEXT("mCurrentPhase"));
  Action->PostEditChangeProperty(Other);
  EXPECT_EQ(Action->VariableLinks.Num(), 3);
}

// Each start sends the current phase number with that phase's list and then moves on, until the
// promised number is reached.
TEST_F(PlayerChallengeActionsTest, EachStartAnnouncesItsPhaseUntilThePhasesRunOut) {
  auto* Challenge = ConstructObject<UGloamChallengeModeManager>(Game);
  Game->ChallengeModeManager = Challenge;
  // Publisher and subscriber meet on the channel number. The receiver has to be added and
  // subscribed before the first start, or its message would be lost.
  Challenge->mPublisher = ConstructObject<UBroadcastPublisher>(Challenge);
  Challenge->mPublisher->SetChannel(0x5020002);
  auto* Receiver = ConstructObject<UPhaseTestReceiver>(Game);
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(0x5020002);
  ASSERT_TRUE(Challenge->mPublisher->IsSubscribed());
  std::vector<std::pair<INT, void*>>& Heard = Receiver->Heard;

  auto* Action = Make<UGloamSeqAct_GhostChallengePhaseManager>();
  // Three phases promised, two links made: the third goes out without a list.
  EditPhaseCount(Action, 2);
  // Set directly, with no change reported, so the action keeps its two links.
  Action->mTotalGhostPhases = 3;
  // Only phase 0 gets a list. Phase 1 has a link with no variable and phase 2 has no link at all;
  // both must be announced with a null list.
  auto* First = Make<USeqVar_ObjectList>();
  AGSOPickUpObject* PickUp = Level->Spawn<AGSOPickUpObject>(FVector(100, 0, 50));
  ASSERT_TRUE(PickUp);
  First->ObjList.AddItem(PickUp);
  ASSERT_TRUE(Action->LinkVariable(0, First));

  Start(Action, 0);
  EXPECT_TRUE(PickUp->bHidden) << "the first start hides every phase's pick-ups";
  Start(Action, 0);
  Start(Action, 0);
  Start(Action, 0);
  // Four starts give phases 0, 1 and 2 and then nothing. The phase number stops at 3, equal to the
  // total.
  ASSERT_EQ(Heard.size(), 3u) << "a fourth start with three phases publishes nothing";
  EXPECT_EQ(Heard[0], (std::pair<INT, void*>{0, First}));
  EXPECT_EQ(Heard[1], (std::pair<INT, void*>{1, nullptr}));
  EXPECT_EQ(Heard[2], (std::pair<INT, void*>{2, nullptr}));
  EXPECT_EQ(Action->mCurrentPhase, 3);
}

// The search goes through a collection's items and into the collections among them. It needs to
// cope with null items and with collections that contain each other.
TEST_F(PlayerChallengeActionsTest, TheOwnedItemSearchGoesIntoNestedCollectionsAndOutOfLoops) {
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass()));
  ASSERT_TRUE(Hero);
  if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
  auto* Unowned = ConstructObject<UGloamInventoryItemSettings>(Game, FName(TEXT("Flow_Unowned")));
  auto* Spent = ConstructObject<UGloamInventoryItemSettings>(Game, FName(TEXT("Flow_Spent")));
  auto* Owned = ConstructObject<UGloamInventoryItemSettings>(Game, FName(TEXT("Flow_Owned")));
  // An item counts as owned only with a count above zero. Owned has 2, Spent has an entry of 0,
  // and Unowned has no entry at all.
  Hero->mInventory->mItemCounts.Set(Owned->GetFName(), 2);
  Hero->mInventory->mItemCounts.Set(Spent->GetFName(), 0);

  auto* Outer = ConstructObject<UGSOCollection>(Game);
  auto* Inner = ConstructObject<UGSOCollection>(Game);
  // Each holds the other, and the outer itself: the search must still end.
  Outer->mItems.AddItem(nullptr);
  Outer->mItems.AddItem(Unowned);
  Outer->mItems.AddItem(Outer);
  Outer->mItems.AddItem(Inner);
  Inner->mItems.AddItem(Outer);
  Inner->mItems.AddItem(Spent);
  // Nothing in either collection is owned yet, so the search has to walk the whole loop and still
  // return null.
  EXPECT_EQ(UGloamSeqAct_GetInventoryItemFromCollection::FindOwnedItem(Outer, Hero->mInventory), nullptr);
  Inner->mItems.AddItem(Owned);
  // Outer yields nothing itself and leads to Inner, where the loop back to Outer and the spent
  // item are passed over before Owned is found.
  EXPECT_EQ(UGloamSeqAct_GetInventoryItemFromCollection::FindOwnedItem(Outer, Hero->mInventory), Owned);

  auto* Action = Make<UGloamSeqAct_GetInventoryItemFromCollection>();
  auto* Target = Make<USeqVar_Object>();
  Target->ObjValue = Hero;
  Action->LinkVariable(TEXT("Target"), Target);
  Action->mCollection = Outer;
  Action->Activated();
  EXPECT_EQ(Action->mFoundItem, Owned);
  // Output 0 is the found side and output 1 the other; only one of them may get the impulse.
  EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse);
  EXPECT_FALSE(Action->OutputLinks(1).bHasImpulse);
}

TEST_F(PlayerChallengeActionsTest, TheLoadingMapAndFreakLevelActionsSetTheirSwitches) {
  auto* Loading = Make<UGloamSeqAct_SetLoadingMapDuringTransition>();
  // The action writes this name as a string into the level script globals, under the fixed key
  // read below.
  Loading->mQuestLevel = FName(TEXT("Flow_QuestLevel"));
  Loading->Activated();
  EXPECT_EQ(Game->mLevelScriptGlobals.GetString(TEXT("LD_000_Core_GlobalVar.b_TransitionOfficialLoadingMapName")),
            TEXT("Flow_QuestLevel"));

  if (!Game->AIManager) Game->AIManager = ConstructObject<UGloamAIManager>(Game);
  auto* Freak = Make<UGloamSeqAct_EnableFreakLevel>();
  // Input 0 switches the freak level on and input 1 switches it off. Start lowers each impulse, so
  // the second call sees input 1 alone.
  Start(Freak, 0);
  EXPECT_TRUE(Game->AIManager->mbFreakLevelEnabled);
  Start(Freak, 1);
  EXPECT_FALSE(Game->AIManager->mbFreakLevelEnabled);
}

// A latent action: Activated opens the menu, and UpdateOp returns false until the close message
// for that kind of menu has come.
TEST_F(PlayerChallengeActionsTest, TheCreditsActionWaitsForItsOwnMenuToClose) {
  UGloamUIComponentManager* UI = Game->UIComponentManager;
  if (!UI) UI = Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
  // The credits component is registered first, so that there is a menu for the action to open.
  auto* Credits = Cast<UGloamUICreditsMenuComponent>(UI->RegisterComponent(UGloamUICreditsMenuComponent::StaticClass(), UIKIND_CreditsMenu));
  ASSERT_TRUE(Credits);
  auto* Action = Make<UGloamSeqAct_ShowCreditsMenu>();
  auto Closed = [](INT _Kind) {
    // Static because the returned message only points at the value. Each call overwrites it, so
    // use one message before making the next.
    static FBroadcastValue Value;
    Value = FBroadcastValue::MakeInteger(_Kind);
    FBroadcastMessage Message;
    Message.Channel = 0x6010002;
    Message.ValueCount = 1;
    Message.Values = &Value;
    return Message;
  };
  Action->OnMessage(Closed(UIKIND_CreditsMenu));
  EXPECT_FALSE(Action->bMenuClosed) << "heard only while active";

  // No sequence runs this action, so the test sets and clears the active flag by hand. Without it
  // the close messages are ignored.
  Action->bActive = 1;
  Action->Activated();
  EXPECT_EQ(UI->UIState, UIState_Menu) << "the credits menu opens";
  EXPECT_FALSE(Action->UpdateOp(0.1f));
  // Any kind other than the credits menu will do here; the action must compare the kind and go on
  // waiting.
  Action->OnMessage(Closed(37));
  EXPECT_FALSE(Action->UpdateOp(0.1f)) << "another menu closing";
  Action->OnMessage(Closed(UIKIND_CreditsMenu));
  EXPECT_TRUE(Action->UpdateOp(0.1f));
  EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse);
  Action->bActive = 0;
}

// Activated with no custom hardest mode manager, then with a hero alone, and last with a focus
// actor. The place of the fail screen is read from the fail sequence.
TEST_F(PlayerChallengeActionsTest, TheFailScreenIsShownAtTheFocusActorElseAtTheOrigin) {
  auto* Action = Make<UGloamSeqAct_ShowFailScreen>();
  Start(Action, 0);  // no custom hardest mode: nothing to show
  auto* Hardest = ConstructObject<UGloamCustomHardestModeManager>(Game);
  Game->CustomHardestModeManager = Hardest;
  // A hero with no guard about: the origin.
  ASSERT_TRUE(Level->SpawnPawn(FVector(50, 50, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass()));
  // This local hides the fixture's member of the same name. The fail sequence comes with the
  // manager and is not made by the test.
  UGloamCustomHardestModeFailSequence* Sequence = Hardest->mFailSequence;
  ASSERT_TRUE(Sequence);
  // A value other than the origin, so that the zeros expected below prove that the action wrote
  // them.
  Sequence->mFailLocation = FVector(1, 2, 3);
  Start(Action, 0);
  ASSERT_TRUE(Sequence->IsRunning());
  EXPECT_EQ(Sequence->mFailLocation, FVector(0, 0, 0));
  // Starting through input 0 is what asks for the death menu. The second show calls Activated
  // without an impulse, and the flag must then be off.
  EXPECT_TRUE(Sequence->mFlags & UGloamCustomHardestModeFailSequence::FAILFLAG_DeathMenu);
  // Ends the first show, so the second begins from a stopped sequence.
  Sequence->Stop();
  Action->mFocusActor = Level->Spawn<ATargetPoint>(FVector(300, -200, 40));
  ASSERT_TRUE(Action->mFocusActor);
  Action->Activated();
  EXPECT_EQ(Sequence->mFailLocation, FVector(300, -200, 40));
  EXPECT_FALSE(Sequence->mFlags & UGloamCustomHardestModeFailSequence::FAILFLAG_DeathMenu) << "not through input 0";
  Sequence->Stop();
  Game->CustomHardestModeManager = nullptr;
}

}  // namespace
