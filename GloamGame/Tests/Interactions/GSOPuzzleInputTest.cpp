// What the puzzles share of the input: the directional latch that turns one press into one step,
// and the action groups they take over at the gameplay lock level while they run.
#include "GSOPuzzleInput.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamSmartObjectDebugSettings.h"
#include "TestLevelBuilder.h"
#include "UnObject.h"

#include <gtest/gtest.h>

namespace {

// Drives the input latch and the conduct's begin and end calls against a transient action map,
// with no puzzle node running. The latch function takes its latched name and consumed flag by
// reference, so the fixture keeps both between calls and each Update() goes on from what the last
// one left. A latch test sets action values, calls Update() once per simulated tick and reads the
// two back. The lock tests look at the LockFlags of the map's entries.
FName PzName(const TCHAR* _Name) { return FName(_Name); }

class GSOPuzzleInputTest : public testing::Test {
protected:
  void SetUp() override {
    Map = ConstructObject<UGloamActionMapManager>(UObject::GetTransientPackage());
    for (const TCHAR* Action : {TEXT("Right"), TEXT("Left"), TEXT("Up"), TEXT("Down")}) Map->SetActionValue(PzName(Action), 0.f);
  }
  void Hold(const TCHAR* _Action, FLOAT _Value = 1.f) { Map->SetActionValue(PzName(_Action), _Value); }
  void Update() {
    // The argument order is the priority: Right, Left, Up, Down. With Down and Left both held,
    // Left is latched although Down was pressed first.
    GSOPuzzle::UpdateInputLatch(PzName(TEXT("Right")), PzName(TEXT("Left")), PzName(TEXT("Up")), PzName(TEXT("Down")), Map, Latched, Consumed);
  }

  UGloamActionMapManager* Map = nullptr;
  FName Latched;
  DWORD Consumed = 0;
};

TEST_F(GSOPuzzleInputTest, APressStaysLatchedUntilTheNodeActsAndClearsOnlyOnceReleased) {
  Hold(TEXT("Up"));
  Update();
  EXPECT_EQ(Latched, PzName(TEXT("Up")));
  Hold(TEXT("Up"), 0.f);
  Update();
  EXPECT_EQ(Latched, PzName(TEXT("Up"))) << "a press the node could not act on waits for it";

  // Setting this plays the node having acted on the press. Up has to be held again first, since a
  // consumed press that is already released clears at the next update.
  Consumed = 1;
  Hold(TEXT("Up"));
  Hold(TEXT("Right"));
  Update();
  EXPECT_EQ(Latched, PzName(TEXT("Up"))) << "while consumed and still held, a press of another action changes nothing";
  EXPECT_EQ(Consumed, 1u);
  Hold(TEXT("Up"), 0.f);
  Update();
  EXPECT_TRUE(Latched.IsNone()) << "released: the latch clears";
  EXPECT_EQ(Consumed, 0u);
  // Right has been held all along, but the update that clears the latch does not also fill it, so
  // a second one is needed.
  Update();
  EXPECT_EQ(Latched, PzName(TEXT("Right"))) << "and takes the next press on the following tick";
}

TEST_F(GSOPuzzleInputTest, TheFirstRequestedActionInOrderIsLatchedAndLockedOnesAreNotRequested) {
  Hold(TEXT("Down"));
  Hold(TEXT("Left"));
  Update();
  EXPECT_EQ(Latched, PzName(TEXT("Left")));

  Latched = FName();
  // Left keeps its value of 1 here. Only the lock on its group stops it from being requested,
  // which makes Down the first in order.
  Map->mGroupMap.Set(PzName(TEXT("Medallion")), TArray<FName>{PzName(TEXT("Left"))});
  Map->LockGroup(PzName(TEXT("Medallion")), GSOPuzzle::GroupLockLevel);
  Update();
  EXPECT_EQ(Latched, PzName(TEXT("Down")));

  Latched = FName();
  GSOPuzzle::UpdateInputLatch(PzName(TEXT("Right")), PzName(TEXT("Left")), PzName(TEXT("Up")), PzName(TEXT("Down")), nullptr, Latched, Consumed);
  EXPECT_TRUE(Latched.IsNone()) << "without a map nothing is requested";
}

TEST_F(GSOPuzzleInputTest, TheConductLocksTheMenusAndUnlocksTheMedallionAtLevelSixAndTheEndUndoesIt) {
  // A lock level is one bit of LockFlags: level 6 is 1 << 6 = 64, so locks of different levels
  // stand side by side in one entry.
  const DWORD PuzzleLevel6 = 1u << 6;
  const DWORD Script = 1u << ACTIONLOCK_Script;
  for (const TCHAR* Group : {TEXT("ToolsMenu"), TEXT("UIMiniMap"), TEXT("Medallion")}) {
    Map->SetActionValue(PzName(Group), 0.f);
    Map->mGroupMap.Set(PzName(Group), TArray<FName>{PzName(Group)});
  }
  // Medallion starts locked at the puzzles' own level, so the conduct's unlock shows as 0 and its
  // end as the bit set again.
  Map->LockGroup(PzName(TEXT("Medallion")), 6);
  // A lock of another level is not the puzzles' to touch.
  Map->LockGroup(PzName(TEXT("UIMiniMap")), ACTIONLOCK_Script);
  auto Flags = [&](const TCHAR* _Group) { return Map->mActionMap.Find(PzName(_Group))->LockFlags; };

  GSOPuzzle::BeginInputConduct(Map);
  EXPECT_EQ(Flags(TEXT("ToolsMenu")), PuzzleLevel6);
  EXPECT_EQ(Flags(TEXT("UIMiniMap")), PuzzleLevel6 | Script);
  EXPECT_EQ(Flags(TEXT("Medallion")), 0u);
  GSOPuzzle::EndInputConduct(Map);
  EXPECT_EQ(Flags(TEXT("ToolsMenu")), 0u);
  EXPECT_EQ(Flags(TEXT("UIMiniMap")), Script);
  EXPECT_EQ(Flags(TEXT("Medallion")), PuzzleLevel6);
  GSOPuzzle::BeginInputConduct(nullptr);
  GSOPuzzle::EndInputConduct(nullptr);
}

TEST(GSOPuzzleDebugTest, Bit4096OfTheGameInfosDebugSettingsStartsThePuzzlesSolved) {
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  GCurrentGameInfo = nullptr;
  EXPECT_FALSE(GSOPuzzle::StartsSolved()) << "no game running";
  FTestLevelBuilder Level(TEXT("PuzzleDebugMap"));
  GCurrentGameInfo = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(GCurrentGameInfo);
  GCurrentGameInfo->SmartObjectDebugSettings = ConstructObject<UGloamSmartObjectDebugSettings>(GCurrentGameInfo);
  // 4096 is bit 12, 0x1000, and 0xFFFFEFFF has every bit set but that one, so no other flag can
  // start the puzzles solved.
  GCurrentGameInfo->SmartObjectDebugSettings->mFlags = 0xFFFFEFFF;
  EXPECT_FALSE(GSOPuzzle::StartsSolved());
  GCurrentGameInfo->SmartObjectDebugSettings->mFlags = 4096;
  EXPECT_TRUE(GSOPuzzle::StartsSolved());
  GCurrentGameInfo = Saved;
}

}  // namespace
