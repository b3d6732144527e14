#include "SceneRenderingStates.h"

#include <cstring>

TGlobalResource<FSolidColorTexture> GWhiteTexture(FColor(255, 255, 255, 255), FALSE);
TGlobalResource<FSolidColorTexture> GBlackTexture(FColor(0, 0, 0, 255), FALSE);
TGlobalResource<FSolidColorTexture> GWhiteTextureCube(FColor(255, 255, 255, 255), TRUE);

namespace {

FSamplerStateInitializerRHI Sampler(ESamplerFilter Filter, ESamplerAddressMode U, ESamplerAddressMode V,
                                    ESamplerAddressMode W, ESamplerCompareFunction Compare = SCF_Never) {
  FSamplerStateInitializerRHI Init;
  Init.Filter = Filter;
  Init.AddressU = U;
  Init.AddressV = V;
  Init.AddressW = W;
  Init.SamplerComparisonFunction = Compare;
  return Init;
}

// The states of the current RHI, made when first asked for; the RHI's release lets them go.
class FSceneStateCache : public FRenderResource {
public:
  ~FSceneStateCache() override {
    if (IsInitialized()) ReleaseResource();
  }
  void InitRHI() override {
    if (!GDynamicRHI) return;
    for (INT Index = 0; Index < SSS_Num; ++Index) Samplers[Index] = RHICreateSamplerState(GetSceneSamplerStateInitializer(Index));
    for (INT Index = 0; Index < CDS_Num; ++Index) {
      DepthStates[Index] = RHICreateDepthState(GetCommonDepthStencilStateInitializer(Index));
    }
  }
  void ReleaseRHI() override {
    for (FSamplerStateRHIRef& State : Samplers) State.SafeRelease();
    for (FDepthStateRHIRef& State : DepthStates) State.SafeRelease();
  }
  void Ensure() {
    if (!GDynamicRHI) return;
    if (!IsInitialized()) InitResource();
    if (!Samplers[0]) InitRHI();
  }
  FSamplerStateRHIRef Samplers[SSS_Num];
  FDepthStateRHIRef DepthStates[CDS_Num];
};

FSceneStateCache& GetStateCache() {
  static FSceneStateCache Cache;
  return Cache;
}

}  // namespace

FSamplerStateInitializerRHI GetSceneSamplerStateInitializer(INT Index) {
  switch (Index) {
    case SSS_PointClamp: return Sampler(SF_Point, AM_Clamp, AM_Clamp, AM_Clamp);
    case SSS_BilinearClamp: return Sampler(SF_Bilinear, AM_Clamp, AM_Clamp, AM_Clamp);
    case SSS_PointWrap: return Sampler(SF_Point, AM_Wrap, AM_Wrap, AM_Wrap);
    case SSS_BilinearWrap: return Sampler(SF_Bilinear, AM_Wrap, AM_Wrap, AM_Wrap);
    case SSS_CompareBilinearClamp: return Sampler(SF_Bilinear, AM_Clamp, AM_Clamp, AM_Clamp, SCF_Greater);
    case SSS_ComparePointClamp: return Sampler(SF_Point, AM_Clamp, AM_Clamp, AM_Clamp, SCF_LessEqual);
    case SSS_AnisotropicLinearBorder: return Sampler(SF_AnisotropicLinear, AM_Border, AM_Border, AM_Clamp);
    case SSS_AnisotropicLinearClamp: return Sampler(SF_AnisotropicLinear, AM_Clamp, AM_Clamp, AM_Clamp);
    case SSS_AnisotropicPointClamp: return Sampler(SF_AnisotropicPoint, AM_Clamp, AM_Clamp, AM_Clamp);
    case SSS_TrilinearClamp: return Sampler(SF_Trilinear, AM_Clamp, AM_Clamp, AM_Clamp);
    case SSS_BilinearWrapClampW: return Sampler(SF_Bilinear, AM_Wrap, AM_Wrap, AM_Clamp);
    default: return FSamplerStateInitializerRHI();
  }
}

FSamplerStateRHIParamRef GetSceneSamplerState(INT Index) {
  if (Index < 0 || Index >= SSS_Num) return nullptr;
  FSceneStateCache& Cache = GetStateCache();
  Cache.Ensure();
  return Cache.Samplers[Index].GetReference();
}

FDepthStateInitializerRHI GetCommonDepthStencilStateInitializer(INT Index) {
  static const ECompareFunction Tests[CDS_Num] = {CF_LessEqual, CF_Always, CF_LessEqual, CF_Always,
                                                  CF_Equal,     CF_Equal,  CF_Less,      CF_Less};
  static const UBOOL Writes[CDS_Num] = {TRUE, FALSE, FALSE, TRUE, FALSE, TRUE, FALSE, TRUE};
  FDepthStateInitializerRHI Init;
  if (Index < 0 || Index >= CDS_Num) return Init;
  Init.bEnableDepthWrite = Writes[Index];
  Init.DepthTest = Tests[Index];
  return Init;
}

FDepthStateRHIParamRef GetCommonDepthStencilState(INT Index) {
  if (Index < 0 || Index >= CDS_Num) return nullptr;
  FSceneStateCache& Cache = GetStateCache();
  Cache.Ensure();
  return Cache.DepthStates[Index].GetReference();
}

void FSolidColorTexture::InitRHI() {
  if (!GDynamicRHI) return;
  const DWORD Texel = ((DWORD)Color.A << 24) | ((DWORD)Color.R << 16) | ((DWORD)Color.G << 8) | (DWORD)Color.B;
  if (bCube) {
    FTextureCubeRHIRef Cube = RHICreateTextureCube(1, PF_A8R8G8B8, 1, 0);
    for (UINT Face = 0; Face < 6; ++Face) {
      UINT Stride = 0;
      if (void* Data = RHILockTextureCubeFace(Cube, Face, 0, TRUE, Stride)) memcpy(Data, &Texel, sizeof(Texel));
      RHIUnlockTextureCubeFace(Cube, Face, 0);
    }
    TextureRHI = Cube.GetReference();
  } else {
    FTexture2DRHIRef Texture = RHICreateTexture2D(1, 1, PF_A8R8G8B8, 1, 0);
    UINT Stride = 0;
    if (void* Data = RHILockTexture2D(Texture, 0, TRUE, Stride)) memcpy(Data, &Texel, sizeof(Texel));
    RHIUnlockTexture2D(Texture, 0);
    TextureRHI = Texture.GetReference();
  }
  SamplerStateRHI = RHICreateSamplerState(GetSceneSamplerStateInitializer(SSS_PointWrap));
}
