// The scene render entry as the port and the makers changed it: the parallel path for ordinary
// game views (mono, or the two VR eyes with the shared far pass and its reprojection), the
// engine's classic path otherwise (with stereoscopic 3D's two eyes), the changed classic per-group
// renderer, the canvas drawn once per eye in stereoscopic 3D, and the post-processing colour
// target of the left eye.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"
#include "UnSceneRendering.h"

class FSceneRenderer;

// The show-flag bits the parallel path ignores: 0x000000A2, 0x04000290, 0x1C036280, 0.
const FSceneShowFlags& GetParallelShowFlagsIgnoreMask();
// Whether the family takes the parallel path (the switch, not the editor, Shader Model 4 or later,
// one view, the default game show flags outside the ignore mask, a back end with pass lists).
UBOOL ShouldRenderViewFamilyInParallel(const FSceneRenderer& _Renderer);

// The entry: chooses the path, runs the passes, resets the eye globals. Registered on the engine's
// render entry by InstallGloamSceneRendering.
UBOOL RenderViewFamily(FSceneRenderer& _Renderer);
void RenderParallelFrame(FSceneRenderer& _Renderer);
void RenderClassicFrame(FSceneRenderer& _Renderer);
// The classic renderer of one depth-priority group.
void RenderClassicDepthPriorityGroup(FSceneRenderer& _Renderer, UINT _DepthPriorityGroup);
// One scene pass of the parallel path with the per-pass resets before it.
void RunParallelScenePass(FSceneRenderer& _Renderer, INT _PassCode);

// The post-processing colour target: its left-eye copy while stereoscopic 3D's left eye renders.
FSurfaceRHIRef GetPostProcessColorTarget();
void BindPostProcessColorTarget();

// The canvas's eye passes: two (16 then 32) for a flush off the rendering threads while
// stereoscopic 3D is on, else one; each pass's target command sets the eye globals around it and
// hands out the eye's copy of the scene colour.
void GetCanvasFlushEyeCodes(TArray<INT>& _OutEyeCodes);

// Registers the entry, the view set-up's stereo matrices and the canvas's eye passes on the
// engine's hooks (InitEngineExtensions).
void InstallGloamSceneRendering();
