// The scene render targets: one global table of the buffers the scene passes draw into, by kind,
// in two sets: set 0 the normal targets, set 1 the supersampled copies of the kinds the scene is
// drawn into while supersampling (the others are the set-0 objects). A render resource: its
// targets are made by the dynamic stage for the buffer size and go with it. Rendering thread only,
// but for the supersampled set's update, which holds the table's lock.
//
// The game made the table its own (the kinds, sizes and formats, supersampling, the listing):
// Engine/Src/SceneRenderTargets.cpp.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"
#include "RenderResource.h"

#include <mutex>

class FOutputDevice;

enum ESceneRenderTargetKind : INT {
  SRT_FilterColor = 0,
  SRT_SceneColor = 1,
  SRT_SceneColorRaw = 2,
  SRT_VRSharedLeftEyeSceneDepthFloat = 3,
  SRT_VRSharedLeftEyeSceneColor = 4,
  SRT_VRSharedLeftEyeWorldNormalGBuffer = 5,
  SRT_VRSharedLeftEyeLitReflectionGBuffer = 6,
  SRT_VRSharedLeftEyeFocusVisionBuffer = 7,
  SRT_VRLeftEye = 8,
  SRT_VRLeftEyeRaw = 9,
  SRT_SceneColorFixedPoint = 10,
  SRT_SceneColorScratch = 11,
  SRT_SceneDepthZ = 12,
  SRT_ReflectionSmallDepthZ = 13,
  SRT_SceneDepthZFloat = 14,
  SRT_SmallDepthZ = 15,
  SRT_SmallDepthZFloat = 16,
  SRT_SmallDepthZFloatForeground = 17,
  SRT_WholeSceneShadowDepthZ = 18,
  SRT_WholeSceneShadowDepthColor = 19,
  SRT_WholeSceneShadowDepthColorMip1 = 20,
  SRT_WholeSceneShadowDepthColorMip5 = 24,
  SRT_LightAttenuation = 25,
  SRT_TranslucencyBuffer = 26,
  SRT_AOInput = 27,
  SRT_AOOutput = 28,
  SRT_AOHistory = 29,
  SRT_VelocityBuffer = 30,
  SRT_QuarterSizeSceneColor = 31,
  SRT_FogFrontfacesIntegralAccumulation = 32,
  SRT_FogBackfacesIntegralAccumulation = 33,
  SRT_HitProxy = 34,
  SRT_FogBuffer = 35,
  SRT_FogBuffer2 = 36,
  SRT_ReflectionBuffer = 37,
  SRT_ReflectionBuffer4 = 40,
  SRT_FilterColor2 = 41,
  SRT_DoFBlurBuffer = 42,
  SRT_StereoFix = 43,
  SRT_LUTBlend = 44,
  SRT_MultiLights1 = 45,
  SRT_MultiLights2 = 46,
  SRT_DistortionAccumulation = 47,
  SRT_DoFDownsampleBG = 48,
  SRT_DoFDownsampleFG = 49,
  SRT_DoFBlurBG = 50,
  SRT_DoFBlurFG = 51,
  // The lens-baby depth of field's buffer (no name in the listing).
  SRT_DoFLensBaby = 52,
  SRT_DOFSimple = 53,
  SRT_DOFSimpleTmp1 = 54,
  SRT_DOFSimpleTmp2 = 55,
  SRT_DOFSimpleTmp3 = 56,
  SRT_FocusVisionBuffer = 57,
  SRT_SavedFrame = 58,
  SRT_MaterialFunction2DLayout0 = 59,
  SRT_MaterialFunctionCubeLayout0 = 65,
  // The material functions' six-slice 2-D array (no name in the listing).
  SRT_MaterialFunction2DArray = 71,
  SRT_WorldNormalGBuffer = 72,
  SRT_LitReflectionGBuffer = 73,
  SRT_NumKinds = 74,
};

// One kind's objects in one set. Copying an entry copies every handle with its reference.
struct FSceneRenderTargetEntry {
  FTexture2DRHIRef Texture;
  FTextureCubeRHIRef TextureCube;
  FTexture2DArrayRHIRef TextureArray;
  // The render-target view, resolving into the 2-D or cube texture.
  FSurfaceRHIRef Surface;
  FSurfaceRHIRef CubeFaceSurfaces[6];
  DWORD Value = 0;

  void Release();
  UBOOL HasTexture() const { return Texture || TextureCube || TextureArray; }
};

class FSceneRenderTargets : public FRenderResource {
public:
  FSceneRenderTargets();
  ~FSceneRenderTargets() override;

  // Stores the buffer size and the sizes that follow from it (saved frame, filter, small, half,
  // translucency, velocity, AO).
  void SetBufferSize(UINT InSizeX, UINT InSizeY);
  // A view of another size is drawn (or the port asks the targets to be made again): sets the
  // buffer size, each side at least 4, and makes the targets again. Nothing when the size is the
  // buffer's and nothing is asked.
  void Allocate(UINT Width, UINT Height);
  // Makes every target of the buffer size (nothing while it is 0 x 0), then set 1 as a copy of
  // set 0 but for the supersampled kinds.
  void InitDynamicRHI() override;
  // Every handle of both sets.
  void ReleaseDynamicRHI() override;
  FString GetFriendlyName() const override { return FString(TEXT("FSceneRenderTargets")); }

  // The kind's entry in the set the calling thread draws with (its render state's bSupersampled);
  // an empty one for a kind outside the table.
  const FSceneRenderTargetEntry& GetEntry(INT Kind) const;
  const FSceneRenderTargetEntry& GetEntry(INT Kind, INT Set) const;
  FSurfaceRHIRef GetSurface(INT Kind) const { return GetEntry(Kind).Surface; }
  FTexture2DRHIRef GetTexture(INT Kind) const { return GetEntry(Kind).Texture; }
  // The scene colour of the current set: kind 1, or its left-eye copy (kind 8) while the left eye
  // of stereoscopic 3D renders.
  INT GetSceneColorKind() const;
  FSurfaceRHIRef GetSceneColorSurface() const { return GetSurface(GetSceneColorKind()); }
  FTexture2DRHIRef GetSceneColorTexture() const { return GetTexture(GetSceneColorKind()); }

  // Supersampling: refreshes set 1's copies of the supersampled kinds for the factor (the SSAA
  // update), and, once the opaque scene is drawn, resolves them into set 0.
  void UpdateSupersampledTargets();
  void ResolveSupersampledScene();
  // Draws the kind's set-1 texture (or the source given) into its set-0 surface.
  void ResolveKind(INT Kind, FRHITexture* SourceTexture = nullptr);

  // The listing's name of a kind; empty above the table.
  static FString GetKindName(INT Kind);
  // The "VisualizeTexture" listing: one line per kind until a kind without a name.
  void ListTargets(FOutputDevice& Ar) const;

  // The viewport was resized: the buffer's width is forgotten, so the next Allocate makes the
  // targets again whatever size it asks for.
  void ForgetBufferWidth() { BufferSizeX = 0; }
  UINT GetBufferSizeX() const { return BufferSizeX; }
  UINT GetBufferSizeY() const { return BufferSizeY; }
  UINT GetSmallColorBufferDownsampleFactor() const { return SmallColorBufferDownsampleFactor; }
  // The small targets' factor (2 from construction); the sizes follow at once.
  void SetSmallColorBufferDownsampleFactor(UINT Factor);
  UINT GetSmallSizeX() const { return SmallSizeX; }
  UINT GetSmallSizeY() const { return SmallSizeY; }
  UINT GetFilterBufferSizeX() const { return FilterBufferSizeX; }
  UINT GetFilterBufferSizeY() const { return FilterBufferSizeY; }
  // The whole-scene shadow atlas, and the four values the multi-shadow shaders read of it.
  UINT GetShadowAtlasSizeX() const;
  UINT GetShadowAtlasSizeY() const;
  void GetShadowAtlasConstants(FLOAT Out[4]) const;
  // The kind's reported size in the listing (0 x 0 for kinds that report none).
  void GetListedSize(INT Kind, UINT& OutX, UINT& OutY) const;

  // How many times the targets were made (tests).
  INT GetNumAllocations() const { return NumAllocations; }

private:
  FSceneRenderTargetEntry Sets[2][SRT_NumKinds];
  UINT BufferSizeX = 0;
  UINT BufferSizeY = 0;
  UINT SavedFrameSizeX = 0, SavedFrameSizeY = 0;
  UINT FilterDownsampleFactor = 4;
  UINT FilterBufferSizeX = 0, FilterBufferSizeY = 0;
  UINT SmallColorBufferDownsampleFactor = 2;
  UINT SmallSizeX = 0, SmallSizeY = 0;
  UINT TranslucencySizeX = 0, TranslucencySizeY = 0;
  UINT HalfSizeX = 0, HalfSizeY = 0;
  UINT AODownsampleFactor = 2;
  UINT AOSizeX = 0, AOSizeY = 0;
  UINT VelocitySizeX = 0, VelocitySizeY = 0;
  UINT MaterialFunction2DSize = 256;
  UINT MaterialFunctionCubeSize = 128;
  UINT MaterialFunctionLayoutCount = 6;
  INT NumAllocations = 0;
  // Held while set 1 changes (spin count of 4000 in the original's critical section).
  mutable std::mutex Lock;

  void CopySupersampled(INT Kind, FLOAT Factor);
  void AllocateSet0();
};
extern FSceneRenderTargets GSceneRenderTargets;
