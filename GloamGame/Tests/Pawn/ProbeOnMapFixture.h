// The built-in map's level with the hero west of its pillar, facing it, his environment probe
// ticked once: the probe's map tests start here.
#pragma once

#include "GameContent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <memory>

struct FProbeOnMap : ::testing::Test {
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamEnvironmentProbeComponent* Probe = nullptr;

  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
    Level = std::make_unique<FTestLevelBuilder>(TEXT("GloamTestMap"));
    ASSERT_TRUE(PopulateLevel(Level->GetWorld(), Level->GetLevel()));
    // West of the pillar (400, 400), facing it.
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(280, 400, 80), 34.f, 78.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Level->BeginPlay();
    Level->Tick();
    Probe = Hero->mEnvironmentProbe;
    ASSERT_TRUE(Probe);
  }

  const FGloamGuidancePoint* FindPoint(const TArray<FGloamGuidancePoint>& _List, const FVector& _Start) const {
    for (const FGloamGuidancePoint& Point : _List) {
      if (Point.Start.Equals(_Start, 0.01f)) return &Point;
    }
    return nullptr;
  }
};
