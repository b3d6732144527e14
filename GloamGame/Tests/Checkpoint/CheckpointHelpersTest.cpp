// The restore's world steps: saved streaming requests back onto their entries, and the level
// scripts' tree set up again with the level-loaded events below its top fired once more.
#include "CheckpointHelpers.h"
#include "TestLevelBuilder.h"
#include "UnLevel.h"
#include "UnSequence.h"
#include "UnSequenceActions.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// The fixture puts streaming entries and script sequences into a small test level, runs a restore
// helper on them, and reads back request bits, trigger counts or links. AddEntry registers its
// entry with the world info, where the helper looks for it, and the order of the calls decides
// which of two equal packages is found first.
class CheckpointHelpersTest : public testing::Test {
protected:
  ULevelStreamingKismet* AddEntry(const TCHAR* _Package, UBOOL _bLoaded) {
    auto* Entry = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
    Entry->PackageName = FName(_Package);
    // The three bits start out alike, so a later difference between them can only come from the
    // saved state.
    Entry->bShouldBeLoaded = Entry->bShouldBeVisible = Entry->bShouldBlockOnLoad = _bLoaded ? 1 : 0;
    Level.GetWorldInfo()->StreamingLevels.AddItem(Entry);
    return Entry;
  }
  static UBOOL Requests(const ULevelStreaming* _Entry, UBOOL _bLoad, UBOOL _bVisible, UBOOL _bBlock) {
    return _Entry->bShouldBeLoaded == (_bLoad ? 1u : 0u) && _Entry->bShouldBeVisible == (_bVisible ? 1u : 0u) &&
           _Entry->bShouldBlockOnLoad == (_bBlock ? 1u : 0u);
  }
  template <class T> T* Add(USequence* _Sequence) {
    T* Object = ConstructObject<T>(_Sequence);
    // The function returns a value, so a fatal assertion could not be used here; a failure is
    // recorded and the object is still returned.
    EXPECT_TRUE(_Sequence->AddSequenceObject(Object));
    return Object;
  }
  // A level-loaded event of the sequence, its first output linked to a log action or not.
  USeqEvent_LevelLoaded* AddLoaded(USequence* _Sequence, UBOOL _bConnected) {
    auto* Event = Add<USeqEvent_LevelLoaded>(_Sequence);
    // Zero sets no limit on the number of triggers, so having fired at level start cannot keep the
    // event from firing again.
    Event->MaxTriggerCount = 0;
    if (_bConnected) Event->LinkOutput(0, Add<USeqAct_Log>(_Sequence), 0);
    return Event;
  }

  FTestLevelBuilder Level;
};

TEST_F(CheckpointHelpersTest, SavedStreamingRequestsComeBackForcedOrWhenTheLevelWasVisible) {
  ULevelStreamingKismet* Hidden = AddEntry(TEXT("HiddenAtSave"), TRUE);
  ULevelStreamingKismet* Twin = AddEntry(TEXT("HiddenAtSave"), TRUE);
  ULevelStreamingKismet* Shown = AddEntry(TEXT("ShownAtSave"), FALSE);
  TArray<FSavedStreamingLevelState> States;
  // This state lacks the was-visible bit. Unforced, its load and visible requests are therefore
  // replaced by none at all.
  States.AddItem(FSavedStreamingLevelState{FName(TEXT("HiddenAtSave")), SAVEDSTREAMING_Load | SAVEDSTREAMING_Visible});
  States.AddItem(FSavedStreamingLevelState{FName(TEXT("ShownAtSave")),
                                           SAVEDSTREAMING_Load | SAVEDSTREAMING_BlockOnLoad | SAVEDSTREAMING_WasVisible});
  // No entry has this package, so the state must be passed over without disturbing the others.
  States.AddItem(FSavedStreamingLevelState{FName(TEXT("NotStreamed")), SAVEDSTREAMING_Load});

  ApplySavedStreamingStates(Level.GetWorldInfo(), States, FALSE);
  EXPECT_TRUE(Requests(Hidden, FALSE, FALSE, FALSE)) << "not visible at the save: unloaded";
  EXPECT_TRUE(Requests(Twin, TRUE, TRUE, TRUE)) << "only the first entry of a package";
  // The was-visible bit decides whether the requests come back; it is not a request itself. The
  // saved visible bit is missing, so visibility stays off.
  EXPECT_TRUE(Requests(Shown, TRUE, FALSE, TRUE));

  // This call starts from what the first one left: Hidden goes from no requests to load and
  // visible, without blocking, as saved.
  ApplySavedStreamingStates(Level.GetWorldInfo(), States, TRUE);
  EXPECT_TRUE(Requests(Hidden, TRUE, TRUE, FALSE)) << "forced: its saved requests";
  EXPECT_TRUE(Requests(Shown, TRUE, FALSE, TRUE));
}

TEST_F(CheckpointHelpersTest, TheRootAtDepthZeroFiresOnlyTheNestedSequencesConnectedLevelLoadedEvents) {
  USequence* Root = ConstructObject<USequence>(Level.GetLevel(), FName(TEXT("Main_Sequence")));
  Level.GetLevel()->GameSequences.AddItem(Root);
  USequence* Nested = Add<USequence>(Root);
  USequence* Deeper = Add<USequence>(Nested);
  USeqEvent_LevelLoaded* RootLoaded = AddLoaded(Root, TRUE);
  USeqEvent_LevelLoaded* NestedLoaded = AddLoaded(Nested, TRUE);
  USeqEvent_LevelLoaded* Unconnected = AddLoaded(Nested, FALSE);
  USeqEvent_LevelLoaded* DeeperLoaded = AddLoaded(Deeper, TRUE);
  Level.BeginPlay();
  Root->BeginPlay();
  // Starting play may already have raised the counts. Resetting them makes a count of 1 below mean
  // one firing by the helper.
  for (USeqEvent_LevelLoaded* Event : {RootLoaded, NestedLoaded, Unconnected, DeeperLoaded}) Event->Reset();
  // A level's root sequence linked below the root by its parent only.
  Root->NestedSequences.Empty();

  // Depth 0 marks the top, whose own event is skipped. The nested list was emptied above, so the
  // helper has to rebuild it before going down, or neither NestedLoaded nor DeeperLoaded would
  // fire.
  ReinitSequenceTree(Root, 0);
  EXPECT_EQ(RootLoaded->TriggerCount, 0);
  EXPECT_EQ(NestedLoaded->TriggerCount, 1);
  EXPECT_EQ(Unconnected->TriggerCount, 0);
  EXPECT_EQ(DeeperLoaded->TriggerCount, 1);
  EXPECT_TRUE(Root->NestedSequences.ContainsItem(Nested)) << "rebuilt from its objects";
}

// Only the parent pointer is set beforehand. The first call enters the level's root in both lists
// of its parent, and the second must find it there and add no duplicate.
TEST_F(CheckpointHelpersTest, ALevelsRootSequenceJoinsItsParentOnce) {
  USequence* Root = ConstructObject<USequence>(Level.GetLevel(), FName(TEXT("Main_Sequence")));
  ULevel* Streamed = ConstructObject<ULevel>(Level.GetPackage(), FName(TEXT("StreamedLevel")));
  USequence* LevelRoot = ConstructObject<USequence>(Streamed, FName(TEXT("Streamed_Sequence")));
  Streamed->GameSequences.AddItem(LevelRoot);
  LevelRoot->ParentSequence = Root;
  RelinkLevelSequences(Streamed);
  RelinkLevelSequences(Streamed);
  EXPECT_EQ(Root->SequenceObjects.FindItemIndex(LevelRoot), 0);
  EXPECT_EQ(Root->SequenceObjects.Num(), 1);
  EXPECT_EQ(Root->NestedSequences.Num(), 1);
}

}  // namespace
