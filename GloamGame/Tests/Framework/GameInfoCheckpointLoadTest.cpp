// What the game info clears before a checkpoint loads: the time dilation's requests.
#include "GloamGameInfo.h"
#include "GloamPlayerController.h"
#include "GloamPawn.h"
#include "SaveTestSupport.h"
#include "TestLevelBuilder.h"
#include "TimeDilationManager.h"
#include "UnWorldInfo.h"

#include <memory>

namespace {

using GameInfoCheckpointLoadTest = FSaveTest;

// Saves a checkpoint at normal speed, slows the world to 0.25 through the time dilation manager,
// then loads and expects the speed to be 1 again. Saving and loading only place a request, so each
// is followed by ServiceCheckpointRequest, which carries it out.
TEST_F(GameInfoCheckpointLoadTest, AFreezeFrameAskedBeforeALoadDoesNotOutliveIt) {
  FTestLevelBuilder Level(TEXT("TimeDilationCheckpointMap"));
  Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).Build();
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  Level.GetWorldInfo()->Game = Game;
  Game->Init();
  ASSERT_TRUE(Game->TimeDilationManager);
  APawn* Pawn = Level.SpawnPawn(FVector(100, 0, 60), 30.f, 60.f, NAME_None, AGloamPawn::StaticClass(),
                                AGloamPlayerController::StaticClass());
  ASSERT_TRUE(Pawn);
  Level.BeginPlay();
  Engine->SetCurrentSaveSlot(1);
  Engine->SaveCheckpoint(Pawn->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(1, SaveKind_Checkpoint)->bPresent);

  AWorldInfo* Info = Level.GetWorldInfo();
  Game->TimeDilationManager->SetCustomTimeDilation(Info, 0.25f, FName(TEXT("FreezeFrame")));
  // The manager's request reaches the world info during a tick. Asserting 0.25 first matters,
  // because otherwise the final 1 could just mean that the slowdown had never taken effect.
  Level.Tick(1.f / 30.f);
  ASSERT_FLOAT_EQ(Info->TimeDilation, 0.25f);
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();
  Level.Tick(1.f / 30.f);
  EXPECT_FLOAT_EQ(Info->TimeDilation, 1.f);
}

}  // namespace
