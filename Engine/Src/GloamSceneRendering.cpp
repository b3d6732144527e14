/*
 * Chooses how a view family is drawn and runs the frame. InstallGloamSceneRendering hooks
 * RenderViewFamily into the scene renderer; that picks the parallel path for a plain single-view
 * game scene and the classic path otherwise. Both allocate targets, initialise views and build the
 * Gloam frame once, then draw one or more passes for the eyes. GScenePassCode and GStereoTargetEye
 * tell the rest of the renderer which eye is current, so code that changes them must put the
 * neutral values back. The canvas hooks use the same globals to repeat a flush for each eye.
 */
#include "GloamSceneRendering.h"

#include "GloamSceneTargetResolve.h"
#include "GloamStereoRendering.h"
#include "PdParallelSceneRendering.h"
#include "PdRenderSwitches.h"
#include "PdShaderPlatform.h"
#include "PortServices.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "SystemSettings.h"
#include "UnCanvas.h"
#include "UnCoreGlobals.h"

const FSceneShowFlags& GetParallelShowFlagsIgnoreMask() {
  // These bits are switched on in a family's flags before the comparison with the game defaults,
  // so a family that has one of them off still matches. That works only while the defaults have
  // every one of these bits on.
  static const FSceneShowFlags Mask = {{0x000000A2u, 0x04000290u, 0x1C036280u, 0x00000000u}};
  return Mask;
}

UBOOL ShouldRenderViewFamilyInParallel(const FSceneRenderer& _Renderer) {
  const FSceneShowFlags Flags = _Renderer.ViewFamily.ShowFlags | GetParallelShowFlagsIgnoreMask();
  // The null device records no pass lists: its scenes stay on the classic path.
  const UBOOL bPassLists = GDynamicRHI && GDynamicRHI->GetThreadRenderContext(0) != nullptr;
  // The flags must equal the defaults exactly outside the ignore mask, so one unusual flag is
  // enough to select the classic path. A single view is required because the parallel code works
  // on Views[0] alone.
  return GParallelSceneRenderDisabled == 0 && !GIsEditor && !_Renderer.ViewFamily.bIsEditor &&
         IsShaderModel4OrLater(GetRHIShaderPlatform()) && _Renderer.Views.Num() == 1 && Flags == GDefaultGameShowFlags &&
         bPassLists;
}

UBOOL RenderViewFamily(FSceneRenderer& _Renderer) {
  if (ShouldRenderViewFamilyInParallel(_Renderer)) {
    // Raised only while the parallel frame runs. A new early exit between here and the reset would
    // leave other code believing that frame is still active.
    GParallelSceneRenderActive = 1;
    if (GDynamicRHI) GDynamicRHI->ResetPassListBookkeeping(GetActiveSceneRecordingThreads());
    RenderParallelFrame(_Renderer);
    GParallelSceneRenderActive = 0;
    return TRUE;
  }
  GParallelSceneRenderActive = 0;
  RenderClassicFrame(_Renderer);
  // TRUE on both paths tells the hook that the family has been drawn.
  return TRUE;
}

// ---- the parallel path ----

namespace {

void CopyTarget(INT _Destination, INT _Source) {
  FRHITexture* Source = GSceneRenderTargets.GetTexture(_Source).GetReference();
  FRHITexture* Destination = GSceneRenderTargets.GetTexture(_Destination).GetReference();
  // If either texture was not allocated the copy is skipped without a report, and the destination
  // keeps its old contents.
  if (Source && Destination) RHICopyTexture(Destination, Source);
}

// The scene colour drawn into the left eye's target.
void CopySceneColorToLeftEye() {
  const FSceneRenderTargetEntry& Color = GSceneRenderTargets.GetEntry(SRT_SceneColor);
  const FSceneRenderTargetEntry& Eye = GSceneRenderTargets.GetEntry(SRT_VRLeftEye, 0);
  if (!Color.Texture || !Eye.Surface) return;
  // A resampling draw rather than a plain copy, because the eye's target may differ in size from
  // the scene colour.
  DrawSceneTargetResampleQuad(Color.Texture, 0, 0, Color.Texture->SizeX, Color.Texture->SizeY, Color.Texture->SizeX,
                              Color.Texture->SizeY, Eye.Surface, 0, 0, Eye.Surface->SizeX, Eye.Surface->SizeY, FALSE);
  RHICopyToResolveTarget(Eye.Surface, FALSE);
}

}  // namespace

// Clears what the previous pass recorded before recording the next. A frame comes through here
// once in mono, twice for separate eyes and three times with a shared far part, so the resets
// cannot move out to the frame level.
void RunParallelScenePass(FSceneRenderer& _Renderer, INT _PassCode) {
  if (GDynamicRHI) GDynamicRHI->ResetPassListBookkeeping(GetActiveSceneRecordingThreads());
  _Renderer.Views[0]->ResetRecordingWords();
  BeginSceneRecordingFrameAllocation();
  RenderScenePassParallel(_Renderer, _PassCode);
}

void RenderParallelFrame(FSceneRenderer& _Renderer) {
  if (_Renderer.Views.Num() == 0) return;
  FViewInfo& Info = *_Renderer.Views[0];
  FSceneView& View = *Info.View;
  GScenePassCode = SPC_Mono;
  _Renderer.AllocateSceneRenderTargets();
  const FLOAT Shared = GSystemSettings.VRSharedViewDistance;
  // The distance at which the view is split into far and near parts; 0 asks for no split.
  _Renderer.InitViews(VrModeEnabled ? Shared : 0.f);
  BuildGloamSceneFrame(_Renderer);

  // Eye 0 is selected again afterwards, so the view never leaves this function on the right eye.
  auto RightEye = [&](INT _Code) {
    SelectEye(View, 1);
    RunParallelScenePass(_Renderer, _Code);
    SelectEye(View, 0);
  };
  if (!VrModeEnabled) {
    // The negated comparison also sends a NaN distance to this branch. Focus vision draws the full
    // scene for each eye even when a shared distance is set.
    RunParallelScenePass(_Renderer, SPC_Mono);
  } else if (!(Shared > 0.f) || (View.RenderFlags & VIEWFLAG_FocusVision)) {
    SelectEye(View, 0);
    RunParallelScenePass(_Renderer, SPC_LeftEye);
    // Must happen before the right eye is drawn, which reuses the same scene colour target.
    CopySceneColorToLeftEye();
    RightEye(SPC_RightEye);
  } else {
    // The far part once, from the left eye, kept for the right eye.
    Info.UseVisibilityVariant(VVV_FarRange);
    SelectEye(View, 0);
    RunParallelScenePass(_Renderer, SPC_VRShared);
    // The far results are saved now because the near pass for the left eye draws into these same
    // targets.
    CopyTarget(SRT_VRSharedLeftEyeSceneDepthFloat, SRT_SceneDepthZFloat);
    CopyTarget(SRT_VRSharedLeftEyeSceneColor, SRT_SceneColor);
    CopyTarget(SRT_VRSharedLeftEyeWorldNormalGBuffer, SRT_WorldNormalGBuffer);
    CopyTarget(SRT_VRSharedLeftEyeLitReflectionGBuffer, SRT_LitReflectionGBuffer);
    if (View.RenderFlags & VIEWFLAG_FocusVision) CopyTarget(SRT_VRSharedLeftEyeFocusVisionBuffer, SRT_FocusVisionBuffer);
    // Then the near parts of each eye, the right eye's far part reprojected first.
    Info.UseVisibilityVariant(VVV_NearRange);
    RunParallelScenePass(_Renderer, SPC_VRLeftNear);
    // The left eye is finished and put away first, since the right eye is then built up in the
    // scene colour. The reprojection still runs with eye 0 selected; RightEye switches over only
    // for its own pass.
    CopySceneColorToLeftEye();
    RenderRightEyeReprojection(_Renderer);
    RightEye(SPC_VRRightNear);
  }
  GScenePassCode = SPC_Mono;
}

// ---- the classic path ----

namespace {

UBOOL IsInGroup(const FSceneRenderer& _Renderer, const FSceneDrawElement& _Element, UINT _Group) {
  const BYTE Group = _Renderer.Scene.Primitives[_Element.PrimitiveIndex].DepthPriorityGroup;
  // There are just two buckets: primitives of any group other than foreground are drawn with the
  // world, so none is left out.
  return _Group == SDPG_Foreground ? Group == SDPG_Foreground : Group != SDPG_Foreground;
}

// Filters every work list in place and keeps the order of what remains. The removed elements are
// lost, so the lists are rebuilt before each Draw.
void KeepGroup(FSceneRenderer& _Renderer, FViewInfo& _View, UINT _Group) {
  for (TArray<FSceneDrawElement>& Work : _View.WorkLists) {
    TArray<FSceneDrawElement> Kept;
    for (const FSceneDrawElement& Element : Work) {
      if (IsInGroup(_Renderer, Element, _Group)) Kept.AddItem(Element);
    }
    Work = Kept;
  }
}

}  // namespace

void RenderClassicDepthPriorityGroup(FSceneRenderer& _Renderer, UINT _DepthPriorityGroup) {
  FPerThreadRenderState& State = GetPerThreadRenderState();
  const UBOOL bWorld = _DepthPriorityGroup == SDPG_World;
  for (FViewInfo* Info : _Renderer.Views) {
    FViewInfo& View = *Info;
    if (bWorld) {
      // The right eye of stereoscopic 3D reuses the left eye's atlas.
      if (!(IsStereoscopic3DOn() && GStereoTargetEye == SPC_RightEye) && _Renderer.GloamFrame) {
        GatherWholeSceneShadowCasters(_Renderer);
        TArray<FGloamProjectedShadow*> Shadows;
        // The list borrows pointers to shadows owned by the frame, taken once the casters have
        // been gathered.
        for (FGloamProjectedShadow& Shadow : _Renderer.GloamFrame->Shadows) Shadows.AddItem(&Shadow);
        RenderShadowAtlas(Shadows, _Renderer.GloamFrame->ShadowCasterElements);
      }
      GSceneRenderTargets.UpdateSupersampledTargets();
      // A factor of 1 means no supersampling. The flag is raised for the world group only and
      // dropped again at its resolve.
      State.bSupersampled = GetPortServices().GetSSAAFactor() != 1.f ? 1 : 0;
    }
    // Build, filter, set up, draw: the filter needs freshly built lists, and the draws need the
    // list's state.
    auto Draw = [&](INT _List) {
      BuildPassListWorkLists(_Renderer, View, _List);
      KeepGroup(_Renderer, View, _DepthPriorityGroup);
      SetUpPassList(_Renderer, _List);
      const INT Pair = GetPassListCounterPair(_List);
      // Each counter pair owns two neighbouring work lists, so pair 3 draws lists 6 and 7. A
      // negative pair draws nothing, though the set-up has already run.
      for (INT Work = 0; Pair >= 0 && Work < 2; ++Work) {
        for (const FSceneDrawElement& Element : View.WorkLists[2 * Pair + Work]) {
          DrawPassListElement(_Renderer, _List, Element);
        }
      }
    };
    // The pass index lives in per-thread state shared by the draws, so it is set before each group
    // of lists and returned to 0 at the end.
    State.RenderPassIndex = -1;
    Draw(SPL_PrePassStatic);
    _Renderer.FinishRenderingPrePass();
    if (bWorld) {
      State.RenderPassIndex = 1;
      Draw(SPL_MultiLights1Equal);
      Draw(SPL_MultiLights1EqualSecond);
      Draw(SPL_MultiLights2Static);
    }
    State.RenderPassIndex = 2;
    Draw(SPL_BasePassStatic);
    _Renderer.DrawDynamicPrimitives(View, _DepthPriorityGroup);
    State.RenderPassIndex = 0;
    Draw(SPL_Translucency);
    _Renderer.FinishRenderingSceneColor();
    // Resolving at the end of the world group lets the foreground group draw over the resolved
    // scene. The flag is cleared first, so the resolve itself does not run as supersampled.
    if (bWorld && State.bSupersampled == 1) {
      State.bSupersampled = 0;
      GSceneRenderTargets.ResolveSupersampledScene();
    }
  }
  State.RenderPassIndex = 0;
  State.bSupersampled = 0;
}

void RenderClassicFrame(FSceneRenderer& _Renderer) {
  _Renderer.AllocateSceneRenderTargets();
  _Renderer.InitViews();
  BuildGloamSceneFrame(_Renderer);
  const UBOOL bStereo = IsStereoscopic3DOn();
  const INT NumPasses = bStereo ? 2 : 1;
  // Targets, views and the Gloam frame above are shared by both eyes. The left eye has to go
  // first, because the right one reuses the shadow atlas it rendered.
  for (INT Pass = 0; Pass < NumPasses; ++Pass) {
    if (bStereo) {
      const INT Eye = Pass == 0 ? SPC_LeftEye : SPC_RightEye;
      GStereoTargetEye = Eye;
      // SelectEye takes the index 0 or 1, whereas the globals hold the SPC eye codes.
      for (FViewInfo* Info : _Renderer.Views) SelectEye(*Info->View, Pass);
      GScenePassCode = Eye;
    }
    RenderClassicDepthPriorityGroup(_Renderer, SDPG_World);
    RenderClassicDepthPriorityGroup(_Renderer, SDPG_Foreground);
    _Renderer.RenderTextureVisualisation();
  }
  // Waits until both eyes are drawn, so the second pass still has the batches.
  for (FViewInfo* Info : _Renderer.Views) _Renderer.ClearOcclusionQueryBatches(*Info);
  if (bStereo) {
    // Back to eye 0 and the neutral codes; the value 1 is also what the canvas hook restores after
    // a flush.
    for (FViewInfo* Info : _Renderer.Views) SelectEye(*Info->View, 0);
    GStereoTargetEye = 1;
    GScenePassCode = SPC_Mono;
  }
}

// ---- the post-processing target and the canvas ----

FSurfaceRHIRef GetPostProcessColorTarget() {
  // Only the left eye has a target of its own here; the right eye and mono both use the scene
  // colour.
  const INT Kind = IsStereoscopic3DOn() && GStereoTargetEye == SPC_LeftEye ? SRT_VRLeftEye : SRT_SceneColor;
  return GSceneRenderTargets.GetSurface(Kind);
}

void BindPostProcessColorTarget() { RHISetRenderTarget(GetPostProcessColorTarget(), nullptr); }

void GetCanvasFlushEyeCodes(TArray<INT>& _OutEyeCodes) {
  _OutEyeCodes.Empty();
  // Off the rendering thread a stereo canvas is flushed once per eye. On it an eye may already be
  // current, so the single code 1 means to keep that one.
  if (IsStereoscopic3DOn() && !IsInRenderingThread()) {
    _OutEyeCodes.AddItem(SPC_LeftEye);
    _OutEyeCodes.AddItem(SPC_RightEye);
  } else {
    _OutEyeCodes.AddItem(1);
  }
}

namespace {

// A target that is the scene colour or its left-eye copy becomes the eye's own.
FRHISurface* EyeSurface(FRHISurface* _Surface, INT _Eye) {
  FRHISurface* SceneColor = GSceneRenderTargets.GetEntry(SRT_SceneColor, 0).Surface.GetReference();
  FRHISurface* LeftEye = GSceneRenderTargets.GetEntry(SRT_VRLeftEye, 0).Surface.GetReference();
  if (!_Surface || (_Surface != SceneColor && _Surface != LeftEye)) return _Surface;
  // Passing the scene colour with the left code gives the left-eye surface, and passing the
  // left-eye surface with another code gives the scene colour. If no left-eye surface exists, the
  // scene colour serves both.
  return _Eye == SPC_LeftEye && LeftEye ? LeftEye : SceneColor;
}

}  // namespace

void InstallGloamSceneRendering() {
  // Static so that the registrations outlive this call. The first one stands for all four, which
  // makes a second call do nothing.
  static FHookRegistration Entry, ViewSetUp, EyeCodes, EyeTargets;
  if (Entry.IsActive()) return;
  Entry = FSceneRenderer::OnRenderViewFamily.Add([](FSceneRenderer& _Renderer) { return RenderViewFamily(_Renderer) != FALSE; });
  ViewSetUp = FSceneView::OnProjectionInitialized.Add([](FSceneView& _View) { BuildStereoViewMatrices(_View); });
  EyeCodes = FCanvas::OnChooseEyeCodes.Add([](TArray<INT>& _OutEyeCodes) {
    GetCanvasFlushEyeCodes(_OutEyeCodes);
    return true;
  });
  EyeTargets = FCanvas::OnSetEyeRenderTarget.Add(
      [](INT _EyeCode, FSurfaceRHIParamRef _Surface, UINT _SizeX, UINT _SizeY, UBOOL _bFinished) {
        if (_bFinished) {
          // Code 1 never changed the globals, so there is nothing to undo and the frame's current
          // eye stays selected.
          if (_EyeCode != 1) GStereoTargetEye = GScenePassCode = 1;
          return true;
        }
        if (_EyeCode != 1) GStereoTargetEye = GScenePassCode = _EyeCode;
        // Under code 1 the surface is still matched to an eye, namely the one the frame is drawing
        // now.
        const INT Eye = _EyeCode != 1 ? _EyeCode : GStereoTargetEye;
        // With no surface the bound target stays in place, but the viewport is set all the same.
        if (FRHISurface* Target = EyeSurface(_Surface, Eye)) RHISetRenderTarget(Target, nullptr);
        RHISetViewport(0, 0, 0.f, _SizeX, _SizeY, 1.f);
        return true;
      });
}
