// A cloud over an open floor, with settings of four types: "Smoke" (blocks sight and shadows
// light), "Fog" (sight only), "DryIce" and "WetDryIce" (the reaction's pair).
#pragma once

#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudLattice.h"
#include "GloamLocalizedCloudParticle.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

class FCloudFixture : public testing::Test {
protected:
  enum : INT { Smoke = 0, Fog = 1, DryIce = 2, WetDryIce = 3 };

  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
    Settings = ConstructObject<UGloamLocalizedCloudParticle>(Level.GetPackage());
    Settings->CellSize = 45.f;
    Settings->ProbeSize = 30.f;
    Settings->TimeStep = 0.05f;
    AddType(TEXT("Smoke"), 0x600 | 0x200, 1.f);
    AddType(TEXT("Fog"), 0x200, 1.f);
    AddType(TEXT("DryIce"), 0, 1.f);
    // Long-lived, so that its fresh age fits a byte.
    AddType(TEXT("WetDryIce"), 0, 1.f, 60.f);
    Settings->Sanitize();
    Cloud = Level.Spawn<AGloamLocalizedCloud>(Origin);
    ASSERT_TRUE(Cloud);
    Cloud->Settings = Settings;
  }

  void AddType(const TCHAR* _Name, DWORD _ElementMask, FLOAT _SightDensity, FLOAT _Lifetime = 10.f) {
    FGloamLocalizedCloudType Type;
    Type.Name = FName(_Name);
    Type.ElementMask = _ElementMask;
    Type.SightDensity = _SightDensity;
    Type.Lifetime = _Lifetime;
    Type.DissipationRate = 0.5f;
    Settings->CloudTypes.AddItem(Type);
  }

  // A grid of the settings' spacing, centred near the origin, away from the floor.
  FGloamCloudGrid MakeGrid() const { return FGloamCloudGrid(Origin, Settings->CellSize, Settings->ProbeSize, FALSE); }
  // The world point of lattice coordinates of a grid.
  static FVector PointOf(const FGloamCloudGrid& _Grid, INT _I, INT _J, INT _K) { return _Grid.LatticeToWorld(_I, _J, _K); }
  static FGloamCloudCell& CellAt(FGloamCloudGrid& _Grid, const FVector& _Point) {
    const INT Index = _Grid.FindCellAt(_Point);
    EXPECT_NE(Index, INDEX_NONE);
    return _Grid.Cells[Index];
  }
  // One cloud tick and its components' ticks.
  void TickCloud(FLOAT _Seconds = 0.02f) { Cloud->Tick(_Seconds, LEVELTICK_All); }

  FTestLevelBuilder Level{TEXT("CloudMap")};
  const FVector Origin{0.f, 0.f, 500.f};
  UGloamLocalizedCloudParticle* Settings = nullptr;
  AGloamLocalizedCloud* Cloud = nullptr;
};
