// What the behaviour tests built on a bare level share: a floor of 4000 x 4000 and a game info
// with its managers, the current game info while the test runs.
#pragma once

#include "GloamGameInfo.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

class FGameLevelTest : public testing::Test {
protected:
  explicit FGameLevelTest(const TCHAR* _MapName) : Level(_MapName) {}

  // Asserts on the way: a caller's SetUp checks HasFatalFailure() after it.
  void StartGameLevel() {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
};
