// A hero in a small map with its player controller and settings, for the tests of its eye height,
// aim and targeting components.
#pragma once

#include "GloamCamera.h"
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

  // The player's camera at (0, 0, 150) looking along +X with a 90-degree view; null when it could
  // not be spawned.
  AGloamCamera* SpawnPlayerCamera() {
    AGloamCamera* Camera = Level.Spawn<AGloamCamera>(FVector(0, 0, 150));
    if (!Camera) return nullptr;
    Camera->CameraCache.POV.Location = FVector(0.f, 0.f, 150.f);
    Camera->CameraCache.POV.Rotation = FRotator(0, 0, 0);
    Camera->CameraCache.POV.FOV = 90.f;
    Player->PlayerCamera = Camera;
    return Camera;
  }

  FTestLevelBuilder Level{TEXT("HeroAimMap")};
  AGloamPawn_Hero* Hero = nullptr;
  UGloamHeroSettings* Settings = nullptr;
  AGloamPlayerController* Player = nullptr;
};
