// The built-in map's player-control branch: at 1 s the level script locks the hero's "Dash" at
// its own level and logs the running game's difficulty and mission; the lock outlasts the cut
// scene staged later.
#include "GloamActionMapManager.h"
#include "GloamDifficultyManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT ControlFrame = 1.f / 30.f;

INT ControlCountLines(const FScopedLogCapture& _Log, const FString& _Text) {
  INT Count = 0;
  for (const FOutputDeviceMemory::FLine& Line : _Log.GetLines()) Count += Line.Text == _Text;
  return Count;
}

TEST(TestMapPlayerControlTest, DashIsLockedAtTheScriptLevelAndTheGameStateIsLogged) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  // As the player's input set-up makes it: the shipped groups.
  Player->InitInputSystem();
  ASSERT_TRUE(Player->mActionMapManager);
  UGloamActionMapManager* Actions = Player->mActionMapManager;
  ASSERT_TRUE(Map.Game->DifficultyManager);
  Map.Game->DifficultyManager->mCurrentIndex = 2;
  FTestMapScriptRun Run(Map, ControlFrame);
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  for (INT Frame = 0; Frame < appTrunc(0.9f / ControlFrame); ++Frame) Run.Tick();
  EXPECT_FALSE(Actions->IsActionLocked(FName(TEXT("Dash"))));
  for (INT Frame = 0; Frame < appTrunc(0.3f / ControlFrame); ++Frame) Run.Tick();
  EXPECT_EQ(ControlCountLines(Log, TEXT("Dash locked")), 1);
  EXPECT_EQ(ControlCountLines(Log, TEXT("Difficulty 2")), 1);
  EXPECT_EQ(ControlCountLines(Log, TEXT("Mission 0")), 1) << "no save slot: no mission";
  EXPECT_TRUE(Actions->IsActionLocked(FName(TEXT("Dash"))));
  EXPECT_FALSE(Actions->IsActionLocked(FName(TEXT("Move_Forward")))) << "only the action of its group";
  // Past the cut scene's end.
  for (INT Frame = 0; Frame < appTrunc(11.f / ControlFrame); ++Frame) Run.Tick();
  EXPECT_TRUE(Actions->IsActionLocked(FName(TEXT("Dash"))));
  Actions->UnlockAction(FName(TEXT("Dash")), ACTIONLOCK_Script);
  EXPECT_FALSE(Actions->IsActionLocked(FName(TEXT("Dash")))) << "held by the script level alone";
}

}  // namespace
