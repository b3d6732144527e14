// The built-in map played once as a plain run, for as long as README.md's table of it goes: every
// line the table names is logged, those of a timed row after those of every earlier time. The
// level script's console commands reach the game's commands and then the engine's keywords, as in
// a run (the renderer's among them).
#include "GloamEngine.h"
#include "MapRunTable.h"
#include "PdRenderSwitches.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnControllerPlayer.h"
#include "UnOutputDevice.h"
#include "UnRandom.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT RunFrameTime = 1.f / 30.f;

class TestMapRunTest : public ShippedBuilderPairsTest {};

TEST_F(TestMapRunTest, LogsEveryLineOfItsReadmeTableInTheOrderOfItsTimes) {
  const FMapRunTable Table = FMapRunTable::Read(TEXT("GloamTestMap"));
  ASSERT_TRUE(Table.Error.empty()) << Table.Error;
  // The hero's steps as the game ships them; the guards' chances as in a run of their own.
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Startup"), LOAD_None));
  appSrand(1);
  // The scene renderer records in parallel from the start, as on a machine of four threads or more.
  const INT SavedParallelDisabled = GParallelSceneRenderDisabled;
  GParallelSceneRenderDisabled = 0;
  const QWORD SavedFrame = GFrameCounter;
  GFrameCounter = 0;
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    FScopedLogCapture Log;
    FTestMapScriptRun Run(Map, RunFrameTime);
    // After the game's commands, the engine's keywords.
    UGloamEngine* Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
    Engine->AddToRoot();
    FHookRegistration EngineRoute = APlayerController::OnPlayerExec.Add(
        [Engine](APlayerController*, const TCHAR* _Cmd, FOutputDevice& _Ar) { return Engine->ExecEngineCommand(_Cmd, _Ar) != FALSE; });
    LoadShippedAIManagerSettings(Map.Game->AIManager);
    ASSERT_TRUE(Map.Game->AIManager->Settings && LoadShippedConfig(Map.Game->AIManager->Settings, TEXT("DefaultAI.ini")));
    ASSERT_TRUE(Run.Begin());
    Run.RunUntil((FLOAT)Table.LastCheckedSeconds() + 1.f);
    EngineRoute = FHookRegistration();
    Engine->RemoveFromRoot();
    ExpectRunFollowsReadme(TEXT("GloamTestMap"), Log.GetLines());
  }
  GFrameCounter = SavedFrame;
  GParallelSceneRenderDisabled = SavedParallelDisabled;
}

}  // namespace
