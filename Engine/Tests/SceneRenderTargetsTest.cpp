// The scene render targets: sizes and formats by kind, the supersampled set and its resolve, the
// listing.
#include "GloamSceneTargetResolve.h"
#include "NullRHI.h"
#include "PdRenderSwitches.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "ScenePostProcess.h"
#include "SystemSettings.h"
#include "TestPortServices.h"
#include "UnOutputDevice.h"
#include "UnShaderCompiler.h"
#include "UnShaderPlatform.h"
#include "GlobalShader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each Serialize call becomes one element of Lines, so a test can index the listing by line. The
// text is copied into a std::string and stays valid after the call that sent it.
class FLineCollector : public FOutputDevice {
public:
  void Serialize(const TCHAR* Text, EName) override { Lines.push_back(Text); }
  std::vector<std::string> Lines;
};

// Gives every shader its texture input at sampler 0, so that a draw records what it reads.
class FInputTextureCompiler : public FShaderCompilerBackEnd {
public:
  UBOOL CompileShader(const FShaderCompileInput& _Input, FShaderCompilerOutput& _Output) override {
    // The target is handed back unchanged and one byte stands in for the code. Nothing is really
    // compiled, so only the parameter map carries meaning for the tests.
    _Output.Target = _Input.Target;
    _Output.Code.AddItem(1);
    _Output.ParameterMap.AddParameterAllocation(TEXT("InputTexture"), 0, 0, 1);
    _Output.bSucceeded = TRUE;
    return TRUE;
  }
};

class SceneRenderTargetsTest : public testing::Test {
protected:
  // The RHI comes up first because the target table makes its resources through it. The platform
  // and the system settings are saved before a test changes them, since both are global and
  // TearDown puts them back.
  void SetUp() override {
    RHIInit(TRUE);
    // A table left made by another test starts from nothing.
    GSceneRenderTargets.ReleaseResource();
    SavedPlatform = GetRHIShaderPlatform();
    SetRHIShaderPlatform(SP_PCD3D_SM5);
    SavedSettings = GSystemSettings;
  }
  void TearDown() override {
    // The targets go while the RHI still exists. The size then returns to 0 x 0, so that the next
    // test's first Allocate is a change of size and not a repeat that makes nothing.
    GSceneRenderTargets.ReleaseResource();
    GSceneRenderTargets.SetBufferSize(0, 0);
    // Cleared here as well as by the tests, because a failed ASSERT leaves a test body early but
    // still runs TearDown.
    GetPerThreadRenderState().bSupersampled = 0;
    GSystemSettings = SavedSettings;
    VrModeEnabled = 0;
    SetRHIShaderPlatform(SavedPlatform);
    FlushRenderingCommands();
    RHIExit();
  }
  // Set 0 holds the targets of normal size and set 1 the supersampled ones. The result is a
  // reference, so a test that compares across an update must first copy the pointer it cares
  // about.
  static const FSceneRenderTargetEntry& Entry(INT Kind, INT Set) { return GSceneRenderTargets.GetEntry(Kind, Set); }

  // Stands for the platform side: tests write the supersampling factor, the shadow resolution, the
  // reallocation request and the benchmark flag here. The fixture is built anew for each test, so
  // a value set in one does not reach the next.
  FTestPortServices Port;
  EShaderPlatform SavedPlatform = SP_PCD3D_SM3;
  FSystemSettings SavedSettings;
};

TEST_F(SceneRenderTargetsTest, NothingIsMadeAtZeroAndARequestRaisesEachSideToFour) {
  // Live resources are compared with this count, not with zero, so whatever RHIInit itself made
  // does not matter.
  const INT Before = GetNullRHI()->GetLiveResources().Num();
  GSceneRenderTargets.SetBufferSize(0, 0);
  GSceneRenderTargets.InitResource();
  EXPECT_EQ(GetNullRHI()->GetLiveResources().Num(), Before) << "0 x 0 makes no target of either set";
  EXPECT_FALSE(Entry(SRT_SceneColor, 0).Texture);
  // The sides are raised one by one: 2 becomes 4 and 3 becomes 4.
  GSceneRenderTargets.Allocate(2, 3);
  EXPECT_EQ(GSceneRenderTargets.GetBufferSizeX(), 4u);
  EXPECT_EQ(GSceneRenderTargets.GetBufferSizeY(), 4u);
  ASSERT_TRUE(Entry(SRT_SceneColor, 0).Texture);
  EXPECT_EQ(Entry(SRT_SceneColor, 0).Texture->SizeX, 4u);
  // A request of the same size makes nothing again; the port's request does.
  const INT Allocations = GSceneRenderTargets.GetNumAllocations();
  GSceneRenderTargets.Allocate(2, 3);
  EXPECT_EQ(GSceneRenderTargets.GetNumAllocations(), Allocations);
  // With the size unchanged, the request alone forces one more allocation. The table clears the
  // flag when it takes it; a flag left set would remake every target at each later Allocate.
  Port.bSceneTargetReallocRequest = TRUE;
  GSceneRenderTargets.Allocate(2, 3);
  EXPECT_EQ(GSceneRenderTargets.GetNumAllocations(), Allocations + 1);
  EXPECT_FALSE(Port.bSceneTargetReallocRequest) << "the request is taken";
}

TEST_F(SceneRenderTargetsTest, ACellOfZeroLeavesTheAtlasUnmadeRatherThanEmpty) {
  // These two values together bring the shadow cell down to zero, which would give an atlas with
  // no area.
  GSystemSettings.MaxWholeSceneShadowResolution = 1;
  Port.ShadowResolution = 0;
  GSceneRenderTargets.Allocate(64, 64);
  // Walks all live 2D textures and surfaces, not just the atlas, so a target of any kind made with
  // an empty side fails and is named in the message.
  for (const FNullRHIResourceRecord& Record : GetNullRHI()->GetLiveResources()) {
    if (Record.Type == RRT_Texture2D || Record.Type == RRT_Surface) {
      EXPECT_TRUE(Record.SizeX > 0 && Record.SizeY > 0) << *Record.UsageName;
    }
  }
  EXPECT_FALSE(Entry(SRT_WholeSceneShadowDepthColor, 0).Surface);
  // Leaving out the atlas must not stop the other targets from being made.
  EXPECT_TRUE(Entry(SRT_SceneColor, 0).Surface);
}

TEST_F(SceneRenderTargetsTest, TheSupersampledSetFollowsTheFactorAndFreesOnlyItsOwnCopies) {
  GSceneRenderTargets.Allocate(1920, 1080);
  // At 1.5, 1920 x 1080 becomes 2880 x 1620. Changing the factor does nothing by itself; the set
  // is rebuilt in UpdateSupersampledTargets.
  Port.SSAAFactor = 1.5f;
  GSceneRenderTargets.UpdateSupersampledTargets();
  ASSERT_TRUE(Entry(SRT_SceneColor, 1).Texture);
  EXPECT_EQ(Entry(SRT_SceneColor, 1).Texture->SizeX, 2880u);
  EXPECT_EQ(Entry(SRT_SceneColor, 1).Texture->SizeY, 1620u);
  EXPECT_EQ(Entry(SRT_SceneColor, 1).Surface->Usage, FString(TEXT("SSAA")));
  // In set 1 the raw scene colour is a second name for the scene colour copy, not a copy of its
  // own, so the pair must be rebuilt and dropped together.
  EXPECT_EQ(Entry(SRT_SceneColorRaw, 1).Texture, Entry(SRT_SceneColor, 1).Texture);
  EXPECT_EQ(Entry(SRT_SceneColorRaw, 1).Surface, Entry(SRT_SceneColor, 1).Surface);
  EXPECT_EQ(Entry(SRT_FogBuffer, 1).Surface, Entry(SRT_FogBuffer, 0).Surface) << "not supersampled: the set-0 object";
  EXPECT_EQ(Entry(SRT_SceneDepthZ, 1).Surface->SizeX, 2880u) << "a surface without a texture is copied too";
  // The same factor again rebuilds nothing.
  const FRHITexture* Copy = Entry(SRT_SceneColor, 1).Texture;
  // The same pointer afterwards shows that the copy was kept, which an equal size alone would not.
  GSceneRenderTargets.UpdateSupersampledTargets();
  EXPECT_EQ(Entry(SRT_SceneColor, 1).Texture, Copy);

  // Remembered so that dropping set 1 can be shown to leave the set-0 object alone.
  const FRHITexture* Normal = Entry(SRT_SceneColor, 0).Texture;
  Port.SSAAFactor = 1.f;
  GSceneRenderTargets.UpdateSupersampledTargets();
  // At factor 1 these kinds have neither texture nor surface in set 1. The fog buffer is not in
  // the list, because its set-1 entry was the set-0 object and never a copy.
  for (INT Kind : {SRT_SceneColor, SRT_SceneDepthZ, SRT_SceneDepthZFloat, SRT_MultiLights1, SRT_MultiLights2,
                   SRT_FocusVisionBuffer, SRT_WorldNormalGBuffer, SRT_LitReflectionGBuffer}) {
    EXPECT_FALSE(Entry(Kind, 1).Texture) << Kind;
    EXPECT_FALSE(Entry(Kind, 1).Surface) << Kind;
  }
  EXPECT_EQ(Entry(SRT_SceneColor, 0).Texture, Normal);
  // The calling thread's set picks the entry.
  Port.SSAAFactor = 2.f;
  GSceneRenderTargets.UpdateSupersampledTargets();
  // GetSceneColorTexture takes no set; it reads this per-thread flag. With factor 2 the width is
  // 1920 x 2 = 3840.
  GetPerThreadRenderState().bSupersampled = 1;
  EXPECT_EQ(GSceneRenderTargets.GetSceneColorTexture()->SizeX, 3840u);
}

TEST_F(SceneRenderTargetsTest, ShaderModelThreeHasNoGBuffersAndEightBitMultiLights) {
  struct FCase {
    EShaderPlatform Platform;
    UBOOL bGBuffers;
    EPixelFormat MultiLights;
  } const Cases[] = {{SP_PCD3D_SM3, FALSE, PF_A8R8G8B8}, {SP_PCD3D_SM4, TRUE, PF_FloatRGBA}};
  for (const FCase& Case : Cases) {
    SetRHIShaderPlatform(Case.Platform);
    // Both cases ask for 320 x 200, so without the request the second Allocate would keep the
    // targets made for the first platform.
    Port.bSceneTargetReallocRequest = TRUE;
    GSceneRenderTargets.Allocate(320, 200);
    for (INT Kind : {SRT_WorldNormalGBuffer, SRT_LitReflectionGBuffer, SRT_ReflectionBuffer, SRT_ReflectionBuffer4,
                     SRT_ReflectionSmallDepthZ}) {
      // Both sides are turned into bool, so one line checks presence on Shader Model 4 and absence
      // on Shader Model 3.
      EXPECT_EQ(Entry(Kind, 0).Surface.GetReference() != nullptr, Case.bGBuffers != FALSE) << Kind;
    }
    EXPECT_EQ(Entry(SRT_MultiLights1, 0).Texture->Format, Case.MultiLights);
    // The atlas: 10 x 4 cells of 512 on Shader Model 4, 6 x 3 below.
    EXPECT_EQ(Entry(SRT_WholeSceneShadowDepthColor, 0).Texture->SizeX, Case.bGBuffers ? 5120u : 3072u);
  }
}

TEST_F(SceneRenderTargetsTest, TheListingNamesEveryKindAndStopsAfterTheLast) {
  GSceneRenderTargets.Allocate(1920, 1080);
  FLineCollector Lines;
  GSceneRenderTargets.ListTargets(Lines);
  // One line for each kind from 0 to 73, including kinds without a target, so the line index
  // equals the kind.
  ASSERT_EQ(Lines.Lines.size(), 74u);
  // Not every target has the buffer's size: 482 x 272 is a quarter of 1920 x 1080 plus two on each
  // side.
  EXPECT_EQ(Lines.Lines[0], "  0 = 482x272 FilterColor");
  EXPECT_EQ(Lines.Lines[1], "  1 = 1920x1080 SceneColor");
  EXPECT_EQ(Lines.Lines[2], "  2 = 1920x1080 SceneColorRaw  <INVALID>");
  // A kind without a name is shown as its number in eight hexadecimal digits: 52 is 0x34, and 71
  // below is 0x47.
  EXPECT_EQ(Lines.Lines[52], "  52 = 0x0 00000034");
  EXPECT_EQ(Lines.Lines[71], "  71 = 0x0 00000047");
  EXPECT_EQ(Lines.Lines[73], "  73 = 0x0 LitReflectionGBuffer");
  // 74 is one past the last kind and gives an empty name, not a read beyond the names.
  EXPECT_EQ(FSceneRenderTargets::GetKindName(74), FString());
}

TEST_F(SceneRenderTargetsTest, TheResolveDrawsDepthWithTheDepthShaderAndSkipsTheLayersInABenchmark) {
  static FInputTextureCompiler Compiler;
  SetShaderCompilerBackEnd(&Compiler);
  // Shaders already in the maps would lack the InputTexture binding, and the draws would then
  // record no texture. Emptying the maps makes them compile again through this back end.
  ResetGlobalShaderMaps();
  GSceneRenderTargets.Allocate(64, 32);
  Port.SSAAFactor = 2.f;
  GSceneRenderTargets.UpdateSupersampledTargets();
  // The null RHI's list of draws grows through the frame, so the count taken before the resolve
  // marks where its own draws begin. Only those are returned.
  auto Resolve = [&] {
    const INT Before = GetNullRHI()->GetCurrentFrameDrawCalls().Num();
    GSceneRenderTargets.ResolveSupersampledScene();
    TArray<FNullRHIDrawCall> Draws = GetNullRHI()->GetCurrentFrameDrawCalls();
    TArray<FNullRHIDrawCall> New;
    for (INT Index = Before; Index < Draws.Num(); ++Index) New.AddItem(Draws[Index]);
    return New;
  };
  const TArray<FNullRHIDrawCall> Draws = Resolve();
  // Depth, float depth, the two G-buffers and the three layers.
  ASSERT_EQ(Draws.Num(), 7);
  FGlobalShaderMap* Map = GetGlobalShaderMap(SP_PCD3D_SM5);
  // Draw 0 goes to the depth-stencil target and not to a colour target, which is why it needs the
  // depth shader and not the colour one used for draw 2.
  EXPECT_EQ(Draws(0).DepthStencilTarget, Entry(SRT_SceneDepthZ, 0).Surface.GetReference());
  EXPECT_EQ(Draws(0).BoundShaderState->PixelShader.GetReference(),
            Map->GetShader<FSSAAResampleDepthPixelShader>()->GetPixelShader());
  EXPECT_EQ(Draws(0).Texture0, Entry(SRT_SceneDepthZFloat, 1).Texture.GetReference())
      << "the depth is read from the supersampled float depth";
  EXPECT_EQ(Draws(2).RenderTarget, Entry(SRT_WorldNormalGBuffer, 0).Surface.GetReference());
  EXPECT_EQ(Draws(2).BoundShaderState->PixelShader.GetReference(),
            Map->GetShader<FSSAAResampleColorPixelShader>()->GetPixelShader());
  // The resolve must leave the thread on set 0, or later lookups would pick supersampled entries.
  EXPECT_EQ(GetPerThreadRenderState().bSupersampled, 0);
  Port.bBenchmarkRun = TRUE;
  // The three layers drop out of the seven draws; the two depths and the two G-buffers remain.
  EXPECT_EQ(Resolve().Num(), 4);
  // The back end is removed before the maps are emptied, so that shaders compiled through it do
  // not stay for later tests.
  SetShaderCompilerBackEnd(nullptr);
  ResetGlobalShaderMaps();
}

}  // namespace
