// The built-in map's NPCSpawner12 in a plain run: its guard, NPC_1200, comes 1.5 s into play, its
// level-script event fires once and logs him, and a checkpoint saved after the spawn brings him
// back on load without spawning anyone again.
#include "GloamEngine.h"
#include "GloamPawn_NPC.h"
#include "GloamSaveSlots.h"
#include "GloamSeqEvt_WaypointNPCSpawned.h"
#include "SaveTestSupport.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>


namespace {

constexpr FLOAT GSpawnerMapFrame = 1.f / 30.f;
constexpr const TCHAR* GSpawnedLine = TEXT("Spawner's NPC spawned: NPC_1200");

// The map begun, its level script with it, and its spawner.
class FSpawnerMap {
public:
  FSpawnerMap() {
    if (!Map.IsReady()) return;
    Map.Level.BeginPlay();
    Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("NPCSpawner12"));
    for (UObject* Object : Spawner ? Spawner->GeneratedEvents : TArray<UObject*>()) {
      if (auto* Found = Cast<UGloamSeqEvt_WaypointNPCSpawned>(Object)) Event = Found;
    }
  }
  UBOOL IsReady() const { return Spawner && Event; }

  FLOAT Now() const { return Map.Level.GetWorld()->GetWorldInfo()->TimeSeconds; }
  void TickFor(FLOAT _Seconds) {
    const FLOAT End = Now() + _Seconds;
    while (Now() < End) Map.Level.Tick(GSpawnerMapFrame);
  }
  // The spawner's live NPCs in the level.
  TArray<AGloamPawn_NPC*> SpawnedNPCs() const {
    TArray<AGloamPawn_NPC*> NPCs;
    for (AActor* Actor : Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner) NPCs.AddItem(NPC);
    }
    return NPCs;
  }

  FTestMapWithHero Map;
  AWaypointNPCSpawner* Spawner = nullptr;
  UGloamSeqEvt_WaypointNPCSpawned* Event = nullptr;
};

TEST(TestMapNPCSpawnerTest, ItsGuardNPC_1200ComesOneAndAHalfSecondsInAndIsLoggedOnce) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FSpawnerMap Run;
  ASSERT_TRUE(Run.IsReady()) << "the level script listens to the map's NPCSpawner12";
  FScopedLogCapture Log;
  Run.TickFor(1.4f);
  EXPECT_EQ(Run.SpawnedNPCs().Num(), 0) << "not before his delay";
  EXPECT_FALSE(Run.Spawner->FindSpawnPoint()->mRequested);
  Run.TickFor(1.6f);

  TArray<AGloamPawn_NPC*> NPCs = Run.SpawnedNPCs();
  ASSERT_EQ(NPCs.Num(), 1);
  EXPECT_EQ(NPCs(0)->GetName(), TEXT("NPC_1200"));
  EXPECT_EQ(Run.Spawner->mSpawnedNPCs.Num(), 1);
  EXPECT_TRUE(Run.Spawner->mSpawned);
  EXPECT_EQ(Run.Event->TriggerCount, 1);
  EXPECT_EQ(Run.Event->mSpawnedNPC, NPCs(0));
  // Asked for in the first frame past 1.5 s; set up a few frames later.
  EXPECT_GE(Run.Event->ActivationTime, 1.5f);
  EXPECT_LT(Run.Event->ActivationTime, 1.8f);
  EXPECT_EQ(Log.CountContaining(GSpawnedLine), 1);
}

class TestMapNPCSpawnerCheckpointTest : public FSaveTest {};

TEST_F(TestMapNPCSpawnerCheckpointTest, ACheckpointSavedAfterTheSpawnBringsHimBackWithoutSpawningAgain) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FSpawnerMap Run;
  ASSERT_TRUE(Run.IsReady());
  Run.TickFor(2.5f);
  ASSERT_EQ(Run.SpawnedNPCs().Num(), 1);
  AGloamPawn_NPC* Saved = Run.SpawnedNPCs()(0);
  ASSERT_TRUE(Run.Spawner->mSpawned);
  Engine->SaveCheckpoint(Run.Map.Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bPresent);

  // Before the load the spawner is as it was before its spawn: only its record can stop it.
  Run.Spawner->mSpawned = 0;
  Run.Spawner->SetTickIsDisabled(FALSE);
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();
  EXPECT_TRUE(Run.Spawner->mSpawned) << "from its record";
  EXPECT_TRUE(Run.Spawner->bTickIsDisabled);
  const INT Count = Run.Spawner->mSpawnCount;
  Run.TickFor(3.f);

  TArray<AGloamPawn_NPC*> NPCs = Run.SpawnedNPCs();
  ASSERT_EQ(NPCs.Num(), 1) << "the saved guard, and no other";
  EXPECT_NE(NPCs(0), Saved) << "made again from the controller's record";
  EXPECT_TRUE(Run.Spawner->mSpawned);
  EXPECT_FALSE(Run.Spawner->FindSpawnPoint()->mRequested) << "never asked for again";
  EXPECT_LE(Run.Spawner->mSpawnCount, Count + 1) << "at most the restored guard's name";
  EXPECT_EQ(Run.Spawner->mSpawnedNPCs.Num(), 1);
}

TEST_F(TestMapNPCSpawnerCheckpointTest, ALoadRespawnsEveryControllerUnderItsNameWhateverTheOnesItDestroysAreRenamedTo) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FSpawnerMap Run;
  ASSERT_TRUE(Run.IsReady());
  Run.TickFor(2.5f);
  ASSERT_EQ(Run.SpawnedNPCs().Num(), 1);
  AController* Controller = Run.SpawnedNPCs()(0)->Controller;
  ASSERT_TRUE(Controller);
  const FName SavedName = Controller->GetFName();
  Engine->SaveCheckpoint(Run.Map.Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();

  // As in a run that loads before his spawn: his controller's name is free, and the next name the
  // load's renaming of the live controllers draws is the one his record respawns under.
  Controller->Rename(TEXT("PostGuardControllerGone"), nullptr, REN_DoNotDirty);
  UClass* Class = Controller->GetClass();
  const INT SavedUnique = Class->ClassUnique;
  Class->ClassUnique = SavedName.GetNumber() - 1;
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();
  Class->ClassUnique = Max(Class->ClassUnique, SavedUnique);
  Run.TickFor(1.f);

  TArray<AGloamPawn_NPC*> NPCs = Run.SpawnedNPCs();
  ASSERT_EQ(NPCs.Num(), 1) << "his controller came back from its record";
  ASSERT_TRUE(NPCs(0)->Controller);
  EXPECT_EQ(NPCs(0)->Controller->GetFName(), SavedName);
}

}  // namespace
