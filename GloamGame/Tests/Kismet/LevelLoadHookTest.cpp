// The level scripts' content patches run by the level-load hook: each finds its map by name and
// changes its objects once they are all there.
#include "GloamLevelLoadHook.h"
#include "GloamSaveCheckpointAction.h"
#include "TestLevelBuilder.h"
#include "UnTargetPoint.h"
#include "UnSequence.h"
#include "UnSequenceActions.h"
#include "UnSequenceVariables.h"

#include <gtest/gtest.h>

namespace {

// Builds small levels under chosen map names, fills them with objects carrying the names the hook
// looks for, calls OnLevelLoaded directly and checks what was changed. The puzzle script keeps
// pointers to the objects it creates, so a test can compare the action's links before and after.
// Names decide the outcome throughout: the map name selects the patch and the object names select
// what it touches. Several tests call the hook twice on one level, since a patch may find its
// objects missing at first or its work already done.
struct FSafePuzzleScript {
  explicit FSafePuzzleScript(FTestLevelBuilder& _Level) {
    USequence* Sequence = ConstructObject<USequence>(_Level.GetLevel(), FName(TEXT("Main_Sequence")));
    _Level.GetLevel()->GameSequences.AddItem(Sequence);
    // The variables and the action sit one sequence below the main one, so the hook has to find
    // them inside a nested sequence.
    Nested = ConstructObject<USequence>(Sequence, FName(TEXT("Room")));
    Sequence->AddSequenceObject(Nested);
    Variable = ConstructObject<USeqVar_Object>(Nested, FName(TEXT("SeqVar_Object_34")));
    Other = ConstructObject<USeqVar_Object>(Nested, FName(TEXT("SeqVar_Object_35")));
    Action = ConstructObject<USeqAct_ChangeCollision>(Nested, FName(TEXT("SeqAct_ChangeCollision_1")));
    Nested->AddSequenceObject(Variable);
    Nested->AddSequenceObject(Other);
    Nested->AddSequenceObject(Action);
    // Variable is linked twice, on both sides of Other. Removing just the first match, or skipping
    // an element after a removal, would leave more than Other behind.
    Action->VariableLinks(0).LinkedVariables.AddItem(Variable);
    Action->VariableLinks(0).LinkedVariables.AddItem(Other);
    Action->VariableLinks(0).LinkedVariables.AddItem(Variable);
  }
  // Returns the action's own array, so a test sees the links as they are after the hook has run.
  TArray<USequenceVariable*>& Linked() const { return Action->VariableLinks(0).LinkedVariables; }
  USequence* Nested = nullptr;
  USeqVar_Object* Variable = nullptr;
  USeqVar_Object* Other = nullptr;
  USeqAct_ChangeCollision* Action = nullptr;
};

TEST(LevelLoadHookTest, TheSafePuzzlesVariableLeavesTheCollisionActionOnTheFirstLoadAndInAnyCase) {
  FGloamLevelLoadHook* Hook = InstallGloamLevelLoadHook();
  for (const TCHAR* Map : {TEXT("040_B_SafePuzzle-LD"), TEXT("040_b_safepuzzle-ld")}) {
    FTestLevelBuilder Level(Map);
    FSafePuzzleScript Script(Level);
    Hook->OnLevelLoaded(Level.GetWorld(), Level.GetLevel());
    EXPECT_EQ(Script.Linked(), TArray<USequenceVariable*>({Script.Other})) << Map << ": every occurrence goes";
    // The second call finds no link to remove and must leave Other in place, so the patch can be
    // repeated without harm to the result.
    Hook->OnLevelLoaded(Level.GetWorld(), Level.GetLevel());
    EXPECT_EQ(Script.Linked(), TArray<USequenceVariable*>({Script.Other})) << Map << ": nothing left to remove";
  }
  // One character longer than the patched name: the whole map name has to match, not just its
  // beginning. The three links therefore stay.
  FTestLevelBuilder Other(TEXT("040_B_SafePuzzle-LD2"));
  FSafePuzzleScript Script(Other);
  Hook->OnLevelLoaded(Other.GetWorld(), Other.GetLevel());
  EXPECT_EQ(Script.Linked().Num(), 3) << "another map";
}

TEST(LevelLoadHookTest, TheMansionsWaypointMovesOnlyWhenBothActorsExist) {
  FGloamLevelLoadHook* Hook = InstallGloamLevelLoadHook();
  FTestLevelBuilder Level(TEXT("005_A_Mansion02-LD"));
  AActor* Spawner = Level.Spawn<ATargetPoint>(FVector(100, 200, 300), FRotator(), FName(TEXT("WaypointNPCSpawner_0")));
  // The spawner exists but the waypoint does not, so this call has to cope with half of the pair.
  Hook->OnLevelLoaded(Level.GetWorld(), Level.GetLevel());
  EXPECT_EQ(Spawner->Location, FVector(100, 200, 300)) << "no waypoint: nothing changes";
  AActor* Waypoint = Level.Spawn<ATargetPoint>(FVector(0, 0, 0), FRotator(), FName(TEXT("Waypoint_6")));
  // With both actors there, the waypoint is moved onto the spawner's location and leaves the
  // origin where it was spawned.
  Hook->OnLevelLoaded(Level.GetWorld(), Level.GetLevel());
  EXPECT_EQ(Waypoint->Location, FVector(100, 200, 300));
}

TEST(LevelLoadHookTest, TheFlowMapsCheckpointSkipsWhenACheckpointIsHeldAndOnlyThere) {
  FGloamLevelLoadHook* Hook = InstallGloamLevelLoadHook();
  // Both maps get a checkpoint action of the same name, so the map name is what decides whether
  // the flag is set.
  const struct {
    const TCHAR* Map;
    UBOOL bPatched;
  } Cases[] = {{TEXT("005_A_X-Flow"), TRUE}, {TEXT("005_A_Mansion02-LD"), FALSE}};
  for (const auto& Case : Cases) {
    const TCHAR* Map = Case.Map;
    FTestLevelBuilder Level(Map);
    USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
    Level.GetLevel()->GameSequences.AddItem(Sequence);
    auto* Checkpoint = ConstructObject<USeqAct_Checkpoint>(Sequence, FName(TEXT("SeqAct_Checkpoint_15")));
    Sequence->AddSequenceObject(Checkpoint);
    Hook->OnLevelLoaded(Level.GetWorld(), Level.GetLevel());
    EXPECT_EQ((Checkpoint->mCheckpointFlags & CHECKPOINTACT_SkipWhenCheckpointHeld) != 0, Case.bPatched) << Map;
  }
}

}  // namespace
