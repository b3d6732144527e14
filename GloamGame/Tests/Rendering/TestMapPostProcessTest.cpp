// The built-in map's post-process settings drawn after the player's view: the recorded frame holds
// the indoor fog mask and the fog quad of the chosen permutation, the layered fog, the pan until its progress reaches 1,
// the player's uber effect with the lens passes of the map's depth of field, the rain, and the
// bloom.
#include "GloamPawn_Hero.h"
#include "GloamScenePostProcess.h"
#include "NullRHI.h"
#include "RenderingThread.h"
#include "ScenePostProcess.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnControllerPlayer.h"
#include "UnLocalPlayer.h"
#include "UnSceneProxy.h"
#include "UnShaderPlatform.h"
#include "DebugDraw.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapPostProcessTest, TheFrameHoldsTheMapsPassesAndThePanStopsAtOne) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  RHIInit(TRUE);
  ResetGlobalShaderMaps();
  GSceneRenderTargets.Allocate(1280, 720);
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    UGloamWorldPostProcessSettings* Settings = GetWorldPostProcessSettings(Map.Level.GetWorld());
    ASSERT_TRUE(Settings) << "the map's information names its settings";
    FTestMapScriptRun Run(Map, 1.f / 30.f);
    ASSERT_TRUE(Run.Begin());
    auto* Controller = Cast<APlayerController>(Map.Hero->Controller);
    ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    ASSERT_TRUE(Player && Player->PlayerPostProcess);
    ASSERT_TRUE(Player->FindPostProcessEffect(FName(TEXT("Pan")))) << "the chain carries the pan";
    // As the engine's viewport leaves it: the player's actor and the view it drew.
    if (!Player->Actor) Player->Actor = Controller;
    Player->LastViewRect = FIntRect(0, 0, 1280, 720);

    // What the renderer draws for the view, pass by pass, from the map's settings.
    auto DrawFrame = [&] {
      const INT Before = GetNullRHI()->GetCurrentFrameDrawCalls().Num();
      EXPECT_TRUE(EnqueueGloamViewPostProcess(Player));
      FlushRenderingCommands();
      return GetNullRHI()->GetCurrentFrameDrawCalls().Num() - Before;
    };
    Run.Tick();
    const INT WithPan = DrawFrame();

    FSceneView View;
    View.ViewRect = Player->LastViewRect;
    View.ViewStateId = 1;
    ApplyWorldFogToView(Settings, View);
    GatherIndoorFogVolumes(Map.Level.GetWorld(), View);
    EXPECT_EQ(View.IndoorFogVolumes.Num(), 1) << "the fog room round the start";
    const FGloamViewPostProcessInput Input = MakeViewPostProcessInput(*Settings);
    FGloamPanEffectSceneProxy Pan(nullptr, Settings->GetPanSettings());
    FPostProcessSettings& Block = View.PostProcessSettings;
    ApplyWorldPostProcessBase(*Settings, Block);
    EXPECT_EQ(Block.DOF.Flags, 1u) << "the map's lens depth of field is the view's base";
    EXPECT_EQ(ChooseFogPixelShaderKind(Block.Fog.Mask, View.bGloamLocalizedFog, FALSE), FOG_EVERYWHERE_LOCALIZED);
    const TArray<FPostProcessSceneProxy*> Chain = Player->PlayerPostProcess->CreateSceneProxies(View, &Block);
    ASSERT_EQ(Chain.Num(), 2) << "the uber effect and the rain; the blink is off and the pan makes its own";
    EXPECT_EQ(Chain(0)->Effect->EffectName, FName(TEXT("Uber")));
    EXPECT_EQ(Chain(1)->Effect->EffectName, FName(TEXT("Rain")));
    EXPECT_TRUE(Chain(0)->bFinalEffectInGroup);
    EXPECT_EQ(Chain(0)->DepthPriorityGroup, SDPG_PostProcess);
    FGloamViewPostProcessResult Result;
    EnqueueRenderCommand(TEXT("TestPostProcess"),
                         [&] { Result = RenderGloamViewPostProcess(View, Input, &Pan, Chain); });
    FlushRenderingCommands();
    for (FPostProcessSceneProxy* Proxy : Chain) delete Proxy;
    EXPECT_TRUE(Result.bFog);
    EXPECT_EQ(Result.FogKind, (DWORD)FOG_EVERYWHERE_LOCALIZED);
    EXPECT_TRUE(Result.bLayeredFog);
    EXPECT_EQ(GGloamLayeredFog.GetDrawLayerCount(), 3);
    EXPECT_TRUE(Result.bPan);
    EXPECT_EQ(Result.NumChainEffects, 2);
    // The fog room's indoor mask 2 (front and back faces), fog 1, layered fog 1, pan 1, the uber
    // pass 1 after its lens passes 7 (both blurs), the rain's indoor mask 2 and its pass 1, bloom
    // 1 + 4 blurs.
    EXPECT_EQ(WithPan, 2 + 1 + 1 + 1 + 7 + 1 + 2 + 1 + 5);

    // The level runs the pan's progress to 1 over 4 s: then no proxy is made and it draws no more.
    for (INT Frame = 0; Frame < 130; ++Frame) Run.Tick();
    EXPECT_EQ(Settings->PanProgress, 1.f);
    EXPECT_EQ(DrawFrame(), WithPan - 1);
  }
  GGloamLayeredFog.Reset();
  GSceneRenderTargets.ReleaseResource();
  ResetGlobalShaderMaps();
  FlushRenderingCommands();
  RHIExit();
}

}  // namespace
