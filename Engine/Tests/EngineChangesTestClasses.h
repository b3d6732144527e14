// Classes of the tests of the makers' engine changes, in their own package "EngineChangesTest", and
// the fixture that registers it beside the engine tests' own.
#pragma once

#include "EngineClasses.h"
#include "GameContent.h"
#include "LevelInfo.h"
#include "PlatformManager.h"
#include "SmartObjectTickManagerInterface.h"
#include "TestPortServices.h"
#include "UnAsyncLoading.h"
#include "UnCommandLine.h"
#include "UnCoreGlobals.h"
#include "UnEngineMaps.h"
#include "UnLevelContent.h"
#include "UnMoviePlayer.h"
#include "UnObjPackage.h"
#include "RHI.h"

#include <gtest/gtest.h>

// A platform manager whose user, sign-in, user check and initialisation the test sets, and which
// records what it was asked.
class UTestPlatformSave : public UPlatformSave {
  DECLARE_CLASS(UTestPlatformSave, UPlatformSave, 0, EngineChangesTest)

public:
  UBOOL bUserAllowed = TRUE;
  UBOOL CheckUser(INT) override { return bUserAllowed; }
};

class UTestPlatformManager : public UPlatformManager {
  DECLARE_CLASS(UTestPlatformManager, UPlatformManager, 0, EngineChangesTest)

public:
  // What the next one made does (class defaults, set by the test before start-up).
  static inline UBOOL bNextInitializes = TRUE;
  static inline UBOOL bNextSignsIn = FALSE;
  static inline UBOOL bNextAllowsUser = TRUE;
  // "SignIn 0", "SelectStorageDevice -1".
  TArray<FString> Calls;

  UBOOL Init() override;
  void SelectStorageDevice(INT _Controller) override;
  void BeginUserSelection(INT _Controller) override;
};

// A smart-object tick manager that records its calls: "Update", "Priority 0", "Tick 0", ...,
// "Components".
class UTestSmartObjectTickManager : public UObject, public ISmartObjectTickManagerInterface {
  DECLARE_CLASS(UTestSmartObjectTickManager, UObject, 0, EngineChangesTest)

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

// A game that makes the recording manager and counts the level-visibility cheat menu's start.
class AChangesTestGameInfo : public AGameInfo {
  DECLARE_CLASS(AChangesTestGameInfo, AGameInfo, 0, EngineChangesTest)

public:
  INT CheatMenuInits = 0;
  void InitLevelVisibilityCheatMenu() override { ++CheatMenuInits; }
  UObject* CreateSmartObjectTickManager() override { return ConstructObject<UTestSmartObjectTickManager>(GetTransientPackage()); }
};

// A level information class of the configuration's.
class UTestLevelInfo : public ULevelInfo {
  DECLARE_CLASS(UTestLevelInfo, ULevelInfo, 0, EngineChangesTest)
};

void RegisterEngineChangesTestNatives();

// A second map beside the built-in one: a floor.
inline constexpr const TCHAR* CHANGES_TEST_MAP_NAME = TEXT("ChangesTestMap");
void BuildChangesTestMap(UWorld* _World, ULevel* _Level);

// A game engine made as start-up makes it (not yet initialised), with the test's port; shut down
// and collected afterwards.
class FEngineChangesTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterEngineChangesTestNatives();
    // The default map is the game's test map.
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    UTestPlatformManager::bNextInitializes = TRUE;
    UTestPlatformManager::bNextSignsIn = FALSE;
    UTestPlatformManager::bNextAllowsUser = TRUE;
    RHIInit(TRUE);
    appSetCmdLine(TEXT(""));
    GIsRequestingExit = FALSE;
    GFullScreenMovie->Reset();
    RegisterLevelBuilder(CHANGES_TEST_MAP_NAME, &BuildChangesTestMap);
    Engine = Cast<UGameEngine>(UEngine::CreateEngine());
    ASSERT_NE(Engine, nullptr);
  }
  void TearDown() override {
    if (Engine) Engine->PreExit();
    Engine = nullptr;
    UObject::CollectGarbage();
    RHIExit();
    GIsRequestingExit = FALSE;
    GFullScreenMovie->Reset();
  }
  void TickFrames(INT _Frames, FLOAT _DeltaSeconds = 1.f / 30.f) {
    for (INT i = 0; i < _Frames; ++i) Engine->Tick(_DeltaSeconds);
  }
  FString CurrentMapName() const { return GWorld ? GWorld->GetOutermost()->GetName() : FString(TEXT("<none>")); }

  FTestPortServices Port;
  UGameEngine* Engine = nullptr;
};
