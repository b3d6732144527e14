// The game's level events and conditions: which notifications fire them and which output a
// condition takes.
#include "Broadcast/BroadcastMessage.h"
#include "GloamAudioDialogue.h"
#include "GloamAudioDialogueManager.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamSeqCond_GameState.h"
#include "GloamSeqEvt_ActionHandled.h"
#include "GloamSeqEvt_ChallengeLootCollected.h"
#include "GloamSeqEvt_InventoryItemCountChanged.h"
#include "GloamSeqEvt_VNTrigger.h"
#include "GloamTraversalEdge.h"
#include "GloamVerozada.h"
#include "WorldLifeTestSupport.h"

namespace {

// Builds the event or condition under test inside a running test game, calls it directly and reads
// which outputs carry an impulse, or which fields changed. SetUp starts the game and hangs a new
// sequence on the level, Add places objects in that sequence, and Fired turns the output links
// into a number the tests can compare. Fired leaves the impulses as they are, so a test that
// activates one condition repeatedly clears the links in between. The game object is shared with
// the conditions: tests change its managers and dialogues to steer the answer.
class LevelEventsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use Game without
    // checking it.
    ASSERT_TRUE(Game);
    Sequence = ConstructObject<USequence>(Level->GetLevel());
    Level->GetLevel()->GameSequences.AddItem(Sequence);
  }
  template <class T> T* Add() {
    T* Object = ConstructObject<T>(Sequence);
    Sequence->AddSequenceObject(Object);
    return Object;
  }
  // Which outputs carry an impulse, as a bit mask.
  static INT Fired(const USequenceOp* _Op) {
    INT Mask = 0;
    // Bit n stands for output n: outputs 0 and 2 together would give 1 + 4 = 5. An INT mask has
    // room for the few outputs used here.
    for (INT Index = 0; Index < _Op->OutputLinks.Num(); ++Index) Mask |= _Op->OutputLinks(Index).bHasImpulse ? 1 << Index : 0;
    return Mask;
  }
  AWorldLifeTestGameInfo* Game = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(LevelEventsTest, AVerticalNavigationTriggerFiresOnlyForItsObjectNameAndIndex) {
  // The ledge is a plain sequence object, used for its name: the trigger is matched against the
  // name of the record's owner.
  UObject* Ledge = ConstructObject<USequence>(Level->GetPackage(), FName(TEXT("Ledge_3")));
  FGloamTraversalEdge Record;
  Record.Owner = Ledge;
  Record.ElementIndex = 2;
  struct FCase {
    const TCHAR* Name;
    INT Index;
    UBOOL bEnter;
    INT Expected;
  };
  // Expected is a mask from Fired: 1 is output 0 for entering, 2 is output 1 for leaving. The
  // third case differs in letter case and still matches; the last two miss by index and by name.
  const FCase Cases[] = {
      {TEXT("Ledge_3"), 2, TRUE, 1},
      {TEXT("Ledge_3"), 2, FALSE, 2},
      {TEXT("ledge_3"), 2, TRUE, 1},
      {TEXT("Ledge_3"), 1, TRUE, 0},
      {TEXT("Ledge_4"), 2, TRUE, 0},
  };
  for (const FCase& Case : Cases) {
    // A new event per case, so no impulse from an earlier case can show up in the mask.
    auto* Event = Add<UGloamSeqEvt_VNTrigger>();
    Event->mVNObjectName = FName(Case.Name);
    Event->mVNObjectIndex = Case.Index;
    const UBOOL bFired = Case.bEnter ? Event->NotifyEnter(nullptr, nullptr, Record) : Event->NotifyExit(nullptr, nullptr, Record);
    EXPECT_EQ(bFired, Case.Expected != 0) << Case.Name << " " << Case.Index;
    EXPECT_EQ(Fired(Event), Case.Expected) << Case.Name << " " << Case.Index;
  }
}

TEST_F(LevelEventsTest, ChallengeLootIsHeardOnlyOnItsChannelAndKeepsTheValue) {
  auto* Event = Add<UGloamSeqEvt_ChallengeLootCollected>();
  const FBroadcastValue Values[] = {FBroadcastValue::MakeInteger(250)};
  // The same value on another channel must leave both the trigger count and the stored loot value
  // untouched.
  Event->OnMessage(FBroadcastMessage{0x05010003, 1, Values});
  EXPECT_EQ(Event->TriggerCount, 0);
  EXPECT_EQ(Event->mLootValue, 0);
  Event->OnMessage(FBroadcastMessage{BROADCAST_ChallengeLootCounted, 1, Values});
  EXPECT_EQ(Event->TriggerCount, 1);
  EXPECT_EQ(Event->mLootValue, 250);
}

TEST_F(LevelEventsTest, TheFocusCombatConditionTakesTheCinematicTypesOutputAndNoneWithoutSettings) {
  auto* Condition = Add<UGloamSeqCond_FocusCombatCinematicType>();
  Condition->Activated();
  EXPECT_EQ(Fired(Condition), 0) << "no verozada manager";
  Game->VerozadaManager = ConstructObject<UGloamVerozadaManager>(Game);
  auto* Component = ConstructObject<UGloamFocusCombatVerozadaComponent>(Game->VerozadaManager);
  Game->VerozadaManager->mCurrent = Component;
  Condition->Activated();
  EXPECT_EQ(Fired(Condition), 0) << "type 2 without settings";
  Component->mSettings = ConstructObject<UGloamFocusCombatSettings>(Component);
  // Types 0 and 1 fire the output of the same number, giving masks 1 and 2. Type 3 has no output
  // and gives 0.
  for (BYTE Type : {0, 1, 3}) {
    Component->mSettings->mCinematicType = Type;
    // A bit left over from type 0 would turn the 2 expected for type 1 into 3.
    for (FSeqOpOutputLink& Link : Condition->OutputLinks) Link.bHasImpulse = 0;
    Condition->Activated();
    // The cast makes a failure print the type as a number; a BYTE would be streamed as a
    // character.
    EXPECT_EQ(Fired(Condition), Type <= 1 ? 1 << Type : 0) << (INT)Type;
  }
}

TEST_F(LevelEventsTest, TheDialogueConditionAsksForALineBeingSaid) {
  auto* Condition = Add<UGloamSeqCond_IsDialogActive>();
  auto* Dialogue = ConstructObject<UGloamAudioDialogue>(Game);
  // Gives CurrentLine 0 a line to point at, so the playing flag is the one thing that changes
  // between the two activations.
  Dialogue->mLines.AddZeroed(1);
  Dialogue->CurrentLine = 0;
  Game->DialogueManager->mActiveDialogues.AddItem(Dialogue);
  Condition->Activated();
  EXPECT_EQ(Fired(Condition), 2) << "added but saying nothing";
  Dialogue->mDialogueFlags |= UGloamAudioDialogue::DIALOGUEFLAG_Playing;
  // The first activation fired output 1, so clearing that link is enough for the exact mask of 1
  // below.
  Condition->OutputLinks(1).bHasImpulse = 0;
  Condition->Activated();
  EXPECT_EQ(Fired(Condition), 1);
}

TEST_F(LevelEventsTest, EditorTitlesNameTheirItemOrActionAndFallBackToTheBaseTitle) {
  auto* Count = Add<UGloamSeqEvt_InventoryItemCountChanged>();
  Count->ObjName = TEXT("Item Count Changed");
  EXPECT_EQ(Count->GetDisplayTitle(), FString(TEXT("Item Count Changed")));
  Count->mItem = ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage(), FName(TEXT("Core_Gold")));
  // The item's object name takes the place of the word Item, while the action title further down
  // keeps its whole base title after the quoted name.
  EXPECT_EQ(Count->GetDisplayTitle(), FString(TEXT("Core_Gold Count Changed")));
  auto* Action = Add<UGloamSeqEvt_ActionHandled>();
  Action->ObjName = TEXT("Action Handled");
  EXPECT_EQ(Action->GetDisplayTitle(), FString(TEXT("Action Handled")));
  Action->mActionName = FName(TEXT("Dash"));
  EXPECT_EQ(Action->GetDisplayTitle(), FString(TEXT("\"Dash\" Action Handled")));
}

}  // namespace
