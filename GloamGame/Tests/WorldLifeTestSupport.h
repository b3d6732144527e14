// The tests of the world's life: a test package of their own ("WorldLifeTest"), a game info that
// ticks a recording smart-object manager, and a fixture with a world, the test's port and the game's
// engine object (with a PC platform manager whose user is signed in) as GEngine.
#pragma once

#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "PlatformManager.h"
#include "SmartObjectTickManagerInterface.h"
#include "TestLevelBuilder.h"
#include "TestPortServices.h"
#include "UnMoviePlayer.h"

#include <gtest/gtest.h>

#include <memory>

// Records the world tick's calls: "Update", "Priority <group>", "Tick <group>", "Components".
class UWorldLifeTestTickManager : public UObject, public ISmartObjectTickManagerInterface {
  DECLARE_CLASS(UWorldLifeTestTickManager, UObject, 0, WorldLifeTest)

public:
  TArray<FString> Calls;
  void Update() override { Calls.AddItem(FString(TEXT("Update"))); }
  void TickActor(ETickingGroup _Group, ELevelTick, FLOAT) override { Calls.AddItem(FString::Printf("Tick %d", (INT)_Group)); }
  void TickPriorityActor(ETickingGroup _Group, ELevelTick, FLOAT) override {
    Calls.AddItem(FString::Printf("Priority %d", (INT)_Group));
  }
  void UpdateComponents() override { Calls.AddItem(FString(TEXT("Components"))); }
  void SetIsTickable(AActor*, UBOOL) override {}
  void SetTickPriority(AActor*, BYTE) override {}
};

class AWorldLifeTestGameInfo : public AGloamGameInfo {
  DECLARE_CLASS(AWorldLifeTestGameInfo, AGloamGameInfo, 0, WorldLifeTest)

public:
  // Who SwitchToNewPawn was called for.
  TArray<AController*> Switched;
  UObject* CreateSmartObjectTickManager() override;
};

void RegisterWorldLifeTestNatives();

class FWorldLifeTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The world's game, started as the world starts it.
  AWorldLifeTestGameInfo* StartGame();
  UWorldLifeTestTickManager* TickManagerOf(AGameInfo* _Game) const {
    return Cast<UWorldLifeTestTickManager>(_Game->SmartObjectTickManager);
  }

  FTestPortServices Port;
  std::unique_ptr<FTestLevelBuilder> Level;
  UGloamEngine* Engine = nullptr;
  UPlatformManager* Platform = nullptr;
};
