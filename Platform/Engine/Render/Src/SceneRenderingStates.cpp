/*
 * Keeps the sampler, blend, rasterizer and depth states that scene passes share, and fills the
 * one-texel solid color textures. Fixed states are looked up by index and made together on first
 * request, while the others are found by comparing their initializer with those already kept. The
 * getters all go through one cache object, which is itself a render resource, so releasing it
 * drops the states and a later request makes them again. One mutex covers making the fixed states
 * and another covers the kept lists.
 */
#include "SceneRenderingStates.h"

#include <atomic>
#include <cstring>
#include <mutex>

TGlobalResource<FSolidColorTexture> GWhiteTexture(FColor(255, 255, 255, 255), FALSE);
TGlobalResource<FSolidColorTexture> GBlackTexture(FColor(0, 0, 0, 255), FALSE);
TGlobalResource<FSolidColorTexture> GWhiteTextureCube(FColor(255, 255, 255, 255), TRUE);

namespace {

// Compare stays at SCF_Never for samplers that do no depth comparison, so just the comparison
// entries pass it.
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
  // Releasing has to happen here and not in the base destructor: by then the overridden ReleaseRHI
  // could no longer be reached and the state arrays would be gone.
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
    // Cleared before the states are dropped, so that a later Ensure does not take its early exit
    // and hand out emptied slots.
    bReady.store(false, std::memory_order_release);
    for (FSamplerStateRHIRef& State : Samplers) State.SafeRelease();
    for (FDepthStateRHIRef& State : DepthStates) State.SafeRelease();
    std::lock_guard<std::mutex> Lock(KeptMutex);
    Blends.Release();
    Rasterizers.Release();
    Depths.Release();
  }
  // The scene's recording threads ask at once: the states are made once, by one of them, so
  // none replaces (and frees) a state another has already recorded.
  void Ensure() {
    // The early exit avoids the lock once the states exist. A thread that waited for the lock
    // finds Samplers[0] already set below and makes nothing again.
    if (!GDynamicRHI || bReady.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> Lock(Mutex);
    if (!IsInitialized()) InitResource();
    // Covers a cache that counts as initialized but holds no states, for example when an earlier
    // InitRHI ran before there was an RHI. Samplers[0] stands for the whole set, as InitRHI fills
    // both arrays in one go.
    if (!Samplers[0]) InitRHI();
    bReady.store(Samplers[0] != nullptr, std::memory_order_release);
  }
  FSamplerStateRHIRef Samplers[SSS_Num];
  FDepthStateRHIRef DepthStates[CDS_Num];

  // The states passes ask for by their initializer, made on first use and kept until the RHI goes.
  // Past the fixed room a state is made for the caller alone, so an initializer that changes every
  // frame cannot grow the list without end.
  template <class InitializerType, class RefType> struct TKeptStates {
    static constexpr INT Capacity = 32;
    // Keys[i] describes States[i], and just the first Num pairs are in use. Release resets Num, so
    // old keys may stay behind without being matched.
    InitializerType Keys[Capacity];
    RefType States[Capacity];
    INT Num = 0;
    void Release() {
      for (INT Index = 0; Index < Num; ++Index) States[Index].SafeRelease();
      Num = 0;
    }
  };
  template <class InitializerType, class RefType, class CreateType>
  RefType Find(TKeptStates<InitializerType, RefType>& Kept, const InitializerType& Init, CreateType Create) {
    if (!GDynamicRHI) return RefType();
    // Initializes the cache as a resource first, because the destructor releases the kept states
    // only if it is initialized. Ensure lets go of its own mutex before KeptMutex is taken, so the
    // two are not held together here.
    Ensure();
    std::lock_guard<std::mutex> Lock(KeptMutex);
    for (INT Index = 0; Index < Kept.Num; ++Index) {
      if (SameState(Kept.Keys[Index], Init)) return Kept.States[Index];
    }
    // Creation happens under the lock, so two threads asking for the same initializer cannot both
    // add it. A null result is returned but not kept, so the next request tries again.
    RefType State = Create(Init);
    if (Kept.Num < Kept.Capacity && State) {
      Kept.Keys[Kept.Num] = Init;
      Kept.States[Kept.Num++] = State;
    }
    return State;
  }
  TKeptStates<FBlendStateInitializerRHI, FBlendStateRHIRef> Blends;
  TKeptStates<FRasterizerStateInitializerRHI, FRasterizerStateRHIRef> Rasterizers;
  TKeptStates<FDepthStateInitializerRHI, FDepthStateRHIRef> Depths;

private:
  // Fields are compared one by one, since padding bytes could make a memory compare differ for
  // equal states. A field added to an initializer must be added to its SameState too, or two
  // different states would share one object.
  static bool SameState(const FBlendStateInitializerRHI& A, const FBlendStateInitializerRHI& B) {
    return A.ColorBlendOperation == B.ColorBlendOperation && A.ColorSourceBlendFactor == B.ColorSourceBlendFactor &&
           A.ColorDestBlendFactor == B.ColorDestBlendFactor && A.AlphaBlendOperation == B.AlphaBlendOperation &&
           A.AlphaSourceBlendFactor == B.AlphaSourceBlendFactor && A.AlphaDestBlendFactor == B.AlphaDestBlendFactor &&
           A.AlphaTest == B.AlphaTest && A.AlphaRef == B.AlphaRef;
  }
  static bool SameState(const FRasterizerStateInitializerRHI& A, const FRasterizerStateInitializerRHI& B) {
    return A.FillMode == B.FillMode && A.CullMode == B.CullMode && A.DepthBias == B.DepthBias &&
           A.SlopeScaleDepthBias == B.SlopeScaleDepthBias && A.bAllowMSAA == B.bAllowMSAA;
  }
  static bool SameState(const FDepthStateInitializerRHI& A, const FDepthStateInitializerRHI& B) {
    return A.bEnableDepthWrite == B.bEnableDepthWrite && A.DepthTest == B.DepthTest;
  }
  std::mutex KeptMutex;
  std::mutex Mutex;
  // The release store in Ensure pairs with the acquire load there: a thread that reads true also
  // sees the filled arrays.
  std::atomic<bool> bReady{false};
};

FSceneStateCache& GetStateCache() {
  // Built on the first call, which the language makes thread-safe, so it does not depend on the
  // order of global constructors.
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
    // The two comparison samplers differ in direction as well as filter: this one passes on
    // greater, the point one on less or equal.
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
  // The index is checked before it reaches the array. The pointer returned is borrowed from the
  // cache, which drops its reference in ReleaseRHI, and it is null when there is no RHI.
  if (Index < 0 || Index >= SSS_Num) return nullptr;
  FSceneStateCache& Cache = GetStateCache();
  Cache.Ensure();
  return Cache.Samplers[Index].GetReference();
}

FBlendStateRHIRef GetSceneBlendState(const FBlendStateInitializerRHI& Init) {
  FSceneStateCache& Cache = GetStateCache();
  return Cache.Find(Cache.Blends, Init, [](const FBlendStateInitializerRHI& I) { return RHICreateBlendState(I); });
}

FRasterizerStateRHIRef GetSceneRasterizerState(const FRasterizerStateInitializerRHI& Init) {
  FSceneStateCache& Cache = GetStateCache();
  return Cache.Find(Cache.Rasterizers, Init,
                    [](const FRasterizerStateInitializerRHI& I) { return RHICreateRasterizerState(I); });
}

FDepthStateRHIRef GetSceneDepthState(const FDepthStateInitializerRHI& Init) {
  FSceneStateCache& Cache = GetStateCache();
  return Cache.Find(Cache.Depths, Init, [](const FDepthStateInitializerRHI& I) { return RHICreateDepthState(I); });
}

FDepthStateInitializerRHI GetCommonDepthStencilStateInitializer(INT Index) {
  static const ECompareFunction Tests[CDS_Num] = {CF_LessEqual, CF_Always, CF_LessEqual, CF_Always,
                                                  CF_Equal,     CF_Equal,  CF_Less,      CF_Less};
  // Read in parallel with Tests, so both tables must follow the order of the CDS_ indices. Index 2
  // gives CF_LessEqual without depth writes, index 5 gives CF_Equal with them.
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
  // Packed with alpha in the top byte to suit PF_A8R8G8B8: alpha 255 and red 255 with green and
  // blue 0 give 0xFFFF0000.
  const DWORD Texel = ((DWORD)Color.A << 24) | ((DWORD)Color.R << 16) | ((DWORD)Color.G << 8) | (DWORD)Color.B;
  if (bCube) {
    FTextureCubeRHIRef Cube = RHICreateTextureCube(1, PF_A8R8G8B8, 1, 0);
    // Each of the six faces has its own storage and must be filled separately.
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
  // Made directly instead of through GetSceneSamplerState, so the texture holds its own sampler
  // and does not rely on the cache's lifetime.
  SamplerStateRHI = RHICreateSamplerState(GetSceneSamplerStateInitializer(SSS_PointWrap));
}
