// A hero in a small map with its player controller and settings, for the tests of its eye height,
// aim and targeting components.
#pragma once

#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnPlayerInput.h"

#include <gtest/gtest.h>

class FHeroAimFixture : public testing::Test {
 protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Hero =
        Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None,
                                              AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Settings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Hero->mHeroSettings = Settings;
    Player = Hero->FindGloamPlayerController();
    ASSERT_TRUE(Player);
    Player->PlayerInput = ConstructObject<UPlayerInput>(Player);
  }

  FTestLevelBuilder Level{TEXT("HeroAimMap")};
  AGloamPawn_Hero* Hero = nullptr;
  UGloamHeroSettings* Settings = nullptr;
  AGloamPlayerController* Player = nullptr;
};
