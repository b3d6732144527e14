// Stereo rendering: the eyes' matrix sets that a view is built with in the stereo modes
// (stereoscopic 3D: the projections differ by the separation; VR: the eyes also take their pitch),
// the eye switch, and the VR right eye's far part reprojected from the shared left-eye buffers.
#pragma once

#include "CoreTypes.h"
#include "GlobalShader.h"
#include "UnMaterialShaderParameters.h"
#include "UnMatrix.h"
#include "UnSceneProxy.h"

class FSceneRenderer;

// Stereoscopic 3D (the port's setting) or VR (the command line's "VR") is on.
UBOOL IsStereoscopic3DOn();
UBOOL IsAnyStereoModeOn();

// An eye's projection (0 left, 1 right) from the view's: P[2][0] moved by -s or +s, P[3][0] set to
// s x c or -(s x c).
FMatrix MakeStereoEyeProjection(const FMatrix& _Projection, FLOAT _Separation, FLOAT _Convergence, INT _Eye);
// VR: the rotation of roll = trunc(-pitch x 182.04445) in the engine's rotator units.
FMatrix MakeVREyeRotation(FLOAT _EyePitchDegrees);
// The view's set-up: the random view offset, and in a stereo mode both eyes' sets.
void BuildStereoViewMatrices(FSceneView& _View);
// Copies an eye's set (0 left, 1 right) into the view's active matrices, origin and eye vector.
void SelectEye(FSceneView& _View, INT _Eye);

// ---- the VR right eye's reprojection ----

class FVRStereoRemappingVertexShader : public FGlobalShader {
  DECLARE_SHADER_TYPE(FVRStereoRemappingVertexShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FVRStereoRemappingVertexShader() = default;
  explicit FVRStereoRemappingVertexShader(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}
};

class FVRStereoRemappingPixelShader : public FGlobalShader {
  DECLARE_SHADER_TYPE(FVRStereoRemappingPixelShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FVRStereoRemappingPixelShader() = default;
  explicit FVRStereoRemappingPixelShader(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  // The shared targets of the calling thread's set, the matrix and the projection's coefficients.
  void SetParameters(const FSceneView& _View) const;

  FShaderResourceParameter SharedSceneDepth, SharedSceneColor, SharedWorldNormalGBuffer, SharedLitReflectionGBuffer,
      SharedFocusVisionBuffer;
  FShaderParameter ReprojectFromLeftToRight, ProjCoefsInvertedScreenRes;
};

// UVToClip x InverseViewProjection(left) x ViewProjection(right) x ClipToUV: a left-eye (u, v,
// depth, 1) to the right eye's (u, v) in homogeneous form.
FMatrix ComputeReprojectFromLeftToRight(const FSceneView& _View);
// The pass, between the left eye's near pass and the right eye's.
void RenderRightEyeReprojection(FSceneRenderer& _Renderer);
