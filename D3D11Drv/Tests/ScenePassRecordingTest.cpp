// The scene render entry on the Direct3D 11 back end: the pass lists recorded by the rendering
// thread and the workers, the passes of the mono, VR and stereoscopic frames, and what keeps a
// family on the classic path.
#include "D3D11Drv.h"
#include "GloamSceneRendering.h"
#include "GloamStereoRendering.h"
#include "GlobalShader.h"
#include "NullRHI.h"
#include "PdParallelSceneRendering.h"
#include "PdRenderSwitches.h"
#include "RHIRecordedPiece.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "SceneRenderingStates.h"
#include "SystemSettings.h"
#include "TestPortServices.h"
#include "UnSceneRendering.h"
#include "UnShaderPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>

namespace {

// A list's marks when threads 0 to _NumThreads - 1 have each recorded their share.
DWORD RecordedBy(INT _NumThreads) {
  DWORD Marks = 0;
  for (INT Thread = 0; Thread < _NumThreads; ++Thread) Marks |= 2u << (2 * Thread);
  return Marks;
}

class ScenePassRecordingTest : public testing::Test {
protected:
  void SetUp() override {
    SavedSettings = GSystemSettings;
    SavedThreads = RenderContextCount;
    SavedDisabled = GParallelSceneRenderDisabled;
    // Contexts for every recording thread a test may use.
    RenderContextCount = MaxSceneRecordingThreads;
    ASSERT_TRUE(CreateD3D11RenderBackEnd());
    SavedPlatform = GetRHIShaderPlatform();
    SetRHIShaderPlatform(SP_PCD3D_SM5);
    GSceneRenderTargets.ReleaseResource();
    GParallelSceneRenderDisabled = 0;
    RenderContextCount = 1;
  }
  void TearDown() override {
    StopSceneRecordingWorkerThreads();
    GSceneRenderTargets.ReleaseResource();
    SetRHIShaderPlatform(SavedPlatform);
    FlushRenderingCommands();
    RHIExit();
    GSystemSettings = SavedSettings;
    RenderContextCount = SavedThreads;
    GParallelSceneRenderDisabled = SavedDisabled;
    VrModeEnabled = 0;
  }

  // A family of views at the origin looking along +X over 320 x 200.
  static FSceneViewFamily MakeFamily(INT _NumViews = 1) {
    FSceneViewFamily Family;
    Family.RenderTargetSizeX = 320;
    Family.RenderTargetSizeY = 200;
    for (INT Index = 0; Index < _NumViews; ++Index) {
      FSceneView View;
      View.ViewRect = FIntRect(0, 0, 320, 200);
      View.SetViewPoint(FVector(0.f, 0.f, 0.f), FRotator());
      View.InitProjection();
      Family.Views.AddItem(View);
    }
    return Family;
  }
  // Static boxes along +X, each with triangles of its own count (1000 + its index); every fourth
  // masked, every fifth translucent; _FarFrom on they lie 5000 units away. One shadowed point light
  // unless the scene is unlit.
  static FSceneSnapshot MakeScene(INT _NumPrimitives, INT _FarFrom = -1, UBOOL _bLit = TRUE) {
    FSceneSnapshot Scene;
    for (INT Index = 0; Index < _NumPrimitives; ++Index) {
      FScenePrimitive Primitive;
      const FLOAT Distance = _FarFrom >= 0 && Index >= _FarFrom ? 5000.f : 200.f + 10.f * Index;
      Primitive.Origin = FVector(Distance, (FLOAT)(Index % 7) * 20.f, 0.f);
      Primitive.BoxExtent = FVector(5.f, 5.f, 5.f);
      Primitive.SphereRadius = 8.7f;
      Primitive.NumTriangles = 1000 + Index;
      Primitive.bMasked = Index % 4 == 1;
      Primitive.bTranslucent = Index % 5 == 2;
      Primitive.bCastShadow = TRUE;
      Scene.Primitives.AddItem(Primitive);
    }
    if (!_bLit) return Scene;
    FSceneLight Light;
    Light.Position = FVector(300.f, 0.f, 200.f);
    Light.Radius = 2000.f;
    Light.bCastShadow = TRUE;
    Scene.Lights.AddItem(Light);
    return Scene;
  }
  static FNullDynamicRHI& RHI() { return *GetNullRHI(); }
  // How many times each scene primitive was drawn since _From (keyed by its triangle count), in
  // the scene's passes or into the shadow atlas.
  static std::map<UINT, INT> PrimitiveDraws(INT _From, UBOOL _bAtlas = FALSE) {
    std::map<UINT, INT> Counts;
    const FRHISurface* Atlas = GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColor, 0).Surface.GetReference();
    const TArray<FNullRHIDrawCall> Draws = RHI().GetCurrentFrameDrawCalls();
    for (INT Index = _From; Index < Draws.Num(); ++Index) {
      if (Draws(Index).NumPrimitives < 1000 || (Draws(Index).RenderTarget == Atlas) != (_bAtlas != FALSE)) continue;
      ++Counts[Draws(Index).NumPrimitives];
    }
    return Counts;
  }
  // One frame of the family.
  std::map<UINT, INT> RenderFrame(FSceneSnapshot _Scene, const FSceneViewFamily& _Family = MakeFamily()) {
    const INT From = RHI().GetCurrentFrameDrawCalls().Num();
    FSceneRenderer Renderer(_Family, std::move(_Scene));
    Renderer.Render();
    LastOcclusionClears = Renderer.Views.Num() ? Renderer.Views[0]->NumOcclusionBatchClears : 0;
    return PrimitiveDraws(From);
  }
  void UseRecordingThreads(INT _NumThreads) {
    RenderContextCount = _NumThreads;
    StartSceneRecordingWorkerThreads(_NumThreads - 1);
    ASSERT_EQ(GetActiveSceneRecordingThreads(), _NumThreads);
  }
  static const FRHIPixelShader* ReprojectionShader() {
    return GetGlobalShaderMap(SP_PCD3D_SM5)->GetShader<FVRStereoRemappingPixelShader>()->GetPixelShader();
  }

  FTestPortServices Port;
  FSystemSettings SavedSettings;
  INT SavedThreads = 1, SavedDisabled = 1;
  EShaderPlatform SavedPlatform = SP_PCD3D_SM3;
  INT LastOcclusionClears = 0;
};

TEST_F(ScenePassRecordingTest, TheRecordingThreadCountLeavesOneHardwareThreadAndStopsAtFive) {
  struct FCase {
    INT HardwareThreads, Recorders;
  } const Cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {6, 5}, {15, 5}, {64, 5}};
  for (const FCase& Case : Cases) {
    EXPECT_EQ(ComputeSceneRecordingThreadCount(Case.HardwareThreads), Case.Recorders) << Case.HardwareThreads;
  }
}

TEST_F(ScenePassRecordingTest, OneRecordingThreadRecordsEveryListAloneAndNoRingIsUsed) {
  std::vector<UINT> Before;
  for (INT Ring = 0; Ring < MaxSceneRecordingWorkers; ++Ring) Before.push_back(GetSceneRecordingRing(Ring).GetWriteOffset());
  const std::map<UINT, INT> Draws = RenderFrame(MakeScene(40));
  for (INT Ring = 0; Ring < MaxSceneRecordingWorkers; ++Ring) {
    EXPECT_EQ(GetSceneRecordingRing(Ring).GetWriteOffset(), Before[Ring]) << Ring;
  }
  EXPECT_EQ(GPendingSceneRecorders.load(), 0);
  EXPECT_EQ(RHI().GetPassListRecordingMarks(SPL_PrePassStatic), RecordedBy(1));
  EXPECT_EQ(RHI().GetPassListRecordingMarks(SPL_BasePassStatic), RecordedBy(1));
  EXPECT_EQ(Draws.size(), 40u) << "every primitive is drawn";
  EXPECT_EQ(LastOcclusionClears, 1);
}

TEST_F(ScenePassRecordingTest, FiveThreadsShareTheListsAndDrawWhatOneThreadDraws) {
  const std::map<UINT, INT> Alone = RenderFrame(MakeScene(300));
  UseRecordingThreads(5);
  for (INT Frame = 0; Frame < 3; ++Frame) {
    const std::map<UINT, INT> Shared = RenderFrame(MakeScene(300));
    EXPECT_EQ(Shared, Alone) << "nothing lost or drawn twice, frame " << Frame;
    EXPECT_EQ(GPendingSceneRecorders.load(), 0);
    for (INT List : {SPL_PrePassStatic, SPL_MultiLights1Static, SPL_BasePassStatic}) {
      EXPECT_EQ(RHI().GetPassListRecordingMarks(List), RecordedBy(5)) << List;
    }
  }
  for (INT Ring = 0; Ring < MaxSceneRecordingWorkers; ++Ring) EXPECT_TRUE(GetSceneRecordingRing(Ring).IsEmpty()) << Ring;
  // An empty scene: every work list is published empty and consumed at once.
  EXPECT_TRUE(RenderFrame(FSceneSnapshot()).empty());
  EXPECT_EQ(RHI().GetPassListRecordingMarks(SPL_PrePassStatic), RecordedBy(5));
}

TEST_F(ScenePassRecordingTest, EachPassCodeRecordsItsListsAndTheLastPassClearsTheOcclusionBatches) {
  UseRecordingThreads(3);
  struct FCase {
    INT Code;
    UBOOL bShadowAtlas, bAfterOpaque, bClearsOcclusion;
  } const Cases[] = {
      {SPC_Mono, TRUE, TRUE, TRUE},           {SPC_VRShared, TRUE, FALSE, FALSE}, {SPC_VRLeftNear, FALSE, TRUE, FALSE},
      {SPC_VRRightNear, FALSE, TRUE, TRUE}, {SPC_LeftEye, TRUE, TRUE, FALSE},   {SPC_RightEye, FALSE, TRUE, TRUE},
  };
  for (const FCase& Case : Cases) {
    FSceneRenderer Renderer(MakeFamily(), MakeScene(30));
    Renderer.AllocateSceneRenderTargets();
    Renderer.InitViews();
    BuildGloamSceneFrame(Renderer);
    RunParallelScenePass(Renderer, Case.Code);
    EXPECT_EQ(RHI().GetPassListRecordingMarks(SPL_WholeSceneShadows) != 0, Case.bShadowAtlas != FALSE) << Case.Code;
    EXPECT_EQ(RHI().GetPassListRecordingMarks(SPL_AfterOpaque) != 0, Case.bAfterOpaque != FALSE) << Case.Code;
    EXPECT_EQ(RHI().GetPassListRecordingMarks(SPL_BasePassStatic), RecordedBy(3)) << Case.Code;
    EXPECT_EQ(Renderer.Views[0]->NumOcclusionBatchClears, Case.bClearsOcclusion ? 1 : 0) << Case.Code;
    if (Case.Code == SPC_VRShared) {
      // Nobody claimed an element of list 11: its counters are where the pass published them.
      const INT Pair = GetPassListCounterPair(SPL_AfterOpaque);
      EXPECT_EQ(Renderer.Views[0]->ClaimCounters[2 * Pair].load(), 100);
    }
    EXPECT_EQ(GPendingSceneRecorders.load(), 0);
  }
}

TEST_F(ScenePassRecordingTest, AFamilyTheParallelPathCannotTakeStaysClassic) {
  struct FCase {
    const char* Name;
    INT NumViews;
    UBOOL bDebugFlag, bIgnoredFlag, bDisabled, bEditor;
    EShaderPlatform Platform;
    UBOOL bParallel;
  } const Cases[] = {
      {"one game view", 1, FALSE, FALSE, FALSE, FALSE, SP_PCD3D_SM5, TRUE},
      {"split screen", 2, FALSE, FALSE, FALSE, FALSE, SP_PCD3D_SM5, FALSE},
      {"a debug view mode", 1, TRUE, FALSE, FALSE, FALSE, SP_PCD3D_SM5, FALSE},
      {"a flag of the ignore mask", 1, FALSE, TRUE, FALSE, FALSE, SP_PCD3D_SM5, TRUE},
      {"the switch", 1, FALSE, FALSE, TRUE, FALSE, SP_PCD3D_SM5, FALSE},
      {"the editor's family", 1, FALSE, FALSE, FALSE, TRUE, SP_PCD3D_SM5, FALSE},
      {"Shader Model 3", 1, FALSE, FALSE, FALSE, FALSE, SP_PCD3D_SM3, FALSE},
  };
  for (const FCase& Case : Cases) {
    SetRHIShaderPlatform(Case.Platform);
    GParallelSceneRenderDisabled = Case.bDisabled ? 1 : 0;
    FSceneViewFamily Family = MakeFamily(Case.NumViews);
    Family.bIsEditor = Case.bEditor;
    // Bit 0 of the first word lies outside the ignore mask, bit 1 inside it.
    if (Case.bDebugFlag) Family.ShowFlags.Words[0] ^= 1u;
    if (Case.bIgnoredFlag) Family.ShowFlags.Words[0] ^= 2u;
    FSceneRenderer Renderer(Family, MakeScene(4));
    EXPECT_EQ(ShouldRenderViewFamilyInParallel(Renderer) != FALSE, Case.bParallel != FALSE) << Case.Name;
    RHI().ResetPassListBookkeeping(1);
    Renderer.Render();
    EXPECT_EQ(RHI().GetPassListRecordingMarks(SPL_PrePassStatic) != 0, Case.bParallel != FALSE) << Case.Name;
  }
}

TEST_F(ScenePassRecordingTest, StereoscopicEyesShareOneShadowAtlas) {
  Port.bStereoscopic3D = TRUE;
  GParallelSceneRenderDisabled = 1;
  FSceneViewFamily Family = MakeFamily();
  Family.Views[0].InitProjection();
  ASSERT_TRUE(Family.Views[0].bHasEyeMatrices);
  const INT ClearsBefore = RHI().GetCurrentFrameClears().Num();
  const INT From = RHI().GetCurrentFrameDrawCalls().Num();
  const std::map<UINT, INT> Draws = RenderFrame(MakeScene(12), Family);
  const FRHISurface* Atlas = GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColor, 0).Surface.GetReference();
  ASSERT_TRUE(Atlas);
  INT AtlasClears = 0;
  const TArray<FNullRHIClear> Clears = RHI().GetCurrentFrameClears();
  for (INT Index = ClearsBefore; Index < Clears.Num(); ++Index) AtlasClears += Clears(Index).RenderTarget == Atlas ? 1 : 0;
  EXPECT_EQ(AtlasClears, 1) << "the right eye reuses the left eye's atlas";
  // Both eyes draw every primitive alike; its shadow is drawn once.
  ASSERT_FALSE(Draws.empty());
  for (const auto& [Primitive, Count] : Draws) EXPECT_EQ(Count % 2, 0) << Primitive;
  const std::map<UINT, INT> Shadows = PrimitiveDraws(From, TRUE);
  ASSERT_FALSE(Shadows.empty());
  for (const auto& [Primitive, Count] : Shadows) EXPECT_EQ(Count, 1) << Primitive;
  EXPECT_EQ(GStereoTargetEye, 1) << "the eye globals are reset after the frame";
  EXPECT_EQ(LastOcclusionClears, 1);
}

TEST_F(ScenePassRecordingTest, VRReprojectsTheSharedFarPartBeforeTheRightEyesNearPass) {
  VrModeEnabled = 1;
  UseRecordingThreads(2);
  const FRHIPixelShader* Remapping = ReprojectionShader();
  auto Frame = [&](FLOAT _SharedDistance, INT& _OutReprojection, INT& _OutLastNear) {
    GSystemSettings.VRSharedViewDistance = _SharedDistance;
    const INT From = RHI().GetCurrentFrameDrawCalls().Num();
    RenderFrame(MakeScene(20, 10));
    const TArray<FNullRHIDrawCall> Draws = RHI().GetCurrentFrameDrawCalls();
    INT Reprojections = 0;
    _OutReprojection = _OutLastNear = -1;
    for (INT Index = From; Index < Draws.Num(); ++Index) {
      const FNullRHIDrawCall& Draw = Draws(Index);
      // The quad (static elements draw with whatever shaders are bound).
      if (Draw.PixelShader == Remapping && Draw.NumPrimitives < 1000) {
        ++Reprojections;
        _OutReprojection = Index;
        EXPECT_EQ(Draw.DepthState, GetCommonDepthStencilState(CDS_WriteAlways)) << "it writes every pixel's depth";
      }
      // A near primitive (the first ten) drawn: the near passes.
      if (Draw.NumPrimitives >= 1000 && Draw.NumPrimitives < 1010) _OutLastNear = Index;
    }
    return Reprojections;
  };
  INT Reprojection = -1, LastNear = -1;
  EXPECT_EQ(Frame(0.f, Reprojection, LastNear), 0) << "each eye renders its whole scene";
  EXPECT_EQ(Frame(3000.f, Reprojection, LastNear), 1);
  EXPECT_GT(LastNear, Reprojection) << "the right eye's near pass follows the reprojection";
  // The far primitives are drawn once, in the shared pass.
  const INT From = RHI().GetCurrentFrameDrawCalls().Num();
  RenderFrame(MakeScene(20, 10, FALSE));
  const std::map<UINT, INT> Draws = PrimitiveDraws(From);
  EXPECT_EQ(Draws.at(1000), 2 * Draws.at(1010)) << "a near primitive is drawn for each eye, a far one once for both";
}

TEST_F(ScenePassRecordingTest, TheWorkersRecordPiecesOnlyWhileMultithreadedRecordingIsOn) {
  UseRecordingThreads(2);
  FDeferredRecordingThreads* Threads = GetDeferredRecordingThreads();
  ASSERT_NE(Threads, nullptr);
  EXPECT_EQ(Threads->GetNumThreads(), 1);
  // "TOGGLEDRC" switched it off, or one context is all there is: nothing is recorded apart.
  GParallelSceneRenderDisabled = 1;
  EXPECT_EQ(Threads->GetNumThreads(), 0);
  GParallelSceneRenderDisabled = 0;
  RenderContextCount = 1;
  EXPECT_EQ(Threads->GetNumThreads(), 0);
  RenderContextCount = 2;
  // A piece goes to the first worker's ring and runs there; stopping runs what is queued.
  std::atomic<INT> RanAt{-1};
  Threads->Run(1, [&RanAt] { RanAt = GetPerThreadRenderState().ContextIndex; });
  StopSceneRecordingWorkerThreads();
  EXPECT_EQ(RanAt.load(), 1);
  EXPECT_EQ(GetDeferredRecordingThreads(), nullptr);
}

// The threads' shares of the pass lists go into the back end's draw records (here with the
// workers, and in the single-threaded form); with multithreaded recording switched off
// ("TOGGLEDRC") the frame takes the classic path and records nothing.
TEST_F(ScenePassRecordingTest, TheListsAreRecordedAsDrawRecordsUnlessMultithreadingIsOff) {
  auto& Rhi = static_cast<D3D11Rhi&>(*GDynamicRHI);
  const std::map<UINT, INT> Alone = RenderFrame(MakeScene(40));
  UseRecordingThreads(3);
  INT Requests = Rhi.GetNumDrawRecordRequests();
  EXPECT_EQ(RenderFrame(MakeScene(40)), Alone);
  EXPECT_GT(Rhi.GetNumDrawRecordRequests(), Requests);
  for (INT Thread = 0; Thread < 3; ++Thread) {
    for (INT List = 0; List < NumScenePassLists; ++List) {
      EXPECT_EQ(Rhi.GetRecordingContext(Thread)->GetNumListedRecords(GetPassListRecordingSlot(List)), 0)
          << "submitted and forgotten: thread " << Thread << ", list " << List;
    }
  }
  GParallelSceneRenderDisabled = 1;
  Requests = Rhi.GetNumDrawRecordRequests();
  const std::map<UINT, INT> Direct = RenderFrame(MakeScene(40));
  EXPECT_FALSE(Direct.empty());
  EXPECT_EQ(Rhi.GetNumDrawRecordRequests(), Requests) << "the classic path draws directly";
}

}  // namespace
