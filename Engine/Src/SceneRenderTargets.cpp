// The game's scene render targets: the table's kinds, sizes and formats, the supersampled set and
// its resolve, the listing, and the binding of the scene colour and depth to shaders.
#include "SceneRenderTargets.h"

#include "GloamRenderPassSupport.h"
#include "GloamSceneTargetResolve.h"
#include "GpuVendor.h"
#include "GloamShadowAtlas.h"
#include "PdRenderSwitches.h"
#include "PdShaderPlatform.h"
#include "PortServices.h"
#include "ScenePostProcess.h"
#include "SceneRenderingStates.h"
#include "SystemSettings.h"
#include "UnArchive.h"
#include "UnMathBase.h"
#include "UnOutputDevice.h"

// Keeps the scene's textures and surfaces in a table of two sets: set 0 at the normal sizes, and
// set 1 holding references shared with set 0 or, for the supersampled kinds, scaled copies.
// Allocate fixes the sizes and triggers InitDynamicRHI, which fills set 0 and then mirrors it into
// set 1. UpdateSupersampledTargets makes the scaled copies from what set 0 holds, so it has to run
// after that. ResolveSupersampledScene then draws the depth, left eye and G-buffer kinds back down
// into set 0. A lookup that names no set follows a per-thread flag, so the same call can return
// either size.
FSceneRenderTargets GSceneRenderTargets;

IMPLEMENT_SHADER_TYPE(, FSSAAResampleColorPixelShader, TEXT("SSAAResampleColor"), TEXT("Main"), SF_Pixel, 0, 0);
IMPLEMENT_SHADER_TYPE(, FSSAAResampleDepthPixelShader, TEXT("SSAAResampleDepth"), TEXT("Main"), SF_Pixel, 0, 0);

FSSAAResamplePixelShaderBase::FSSAAResamplePixelShaderBase(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  // Without a parameter map there is nothing to look the names up in, so both parameters stay
  // unbound.
  if (!_Init.ParameterMap) return;
  InputTexture.Bind(*_Init.ParameterMap, TEXT("InputTexture"));
  ResParam.Bind(*_Init.ParameterMap, TEXT("ResParam"));
}

// The base class goes first, then the two parameters in this order. The same operators both write
// and read, so changing the order would misread shaders that are already stored.
UBOOL FSSAAResamplePixelShaderBase::Serialize(FArchive& Ar) {
  const UBOOL bOk = FGlobalShader::Serialize(Ar);
  Ar << InputTexture << ResParam;
  return bOk && !Ar.IsError();
}

// Drops only this entry's references. An entry of set 1 that mirrors set 0 holds references of its
// own, so a shared resource lives until both entries are released.
void FSceneRenderTargetEntry::Release() {
  Texture.SafeRelease();
  TextureCube.SafeRelease();
  TextureArray.SafeRelease();
  Surface.SafeRelease();
  for (FSurfaceRHIRef& Face : CubeFaceSurfaces) Face.SafeRelease();
  Value = 0;
}

namespace {

// The kinds whose set-1 entries belong to supersampling.
constexpr INT SupersampledKinds[] = {SRT_SceneColor, SRT_VRLeftEye, SRT_SceneDepthZ, SRT_SceneDepthZFloat,
                                     SRT_MultiLights1, SRT_MultiLights2, SRT_FocusVisionBuffer,
                                     SRT_WorldNormalGBuffer, SRT_LitReflectionGBuffer};

// InitDynamicRHI skips the kinds found here when it mirrors set 0, so their set 1 entries stay
// empty until UpdateSupersampledTargets fills them.
UBOOL IsSupersampledKind(INT _Kind) {
  for (INT Kind : SupersampledKinds) {
    if (Kind == _Kind) return TRUE;
  }
  return FALSE;
}

// A single static entry gives GetEntry something to return by reference for a kind out of range;
// the caller then sees null resources instead of reading outside the table.
const FSceneRenderTargetEntry& EmptyEntry() {
  static const FSceneRenderTargetEntry Empty;
  return Empty;
}

// Nothing of zero size is ever made: a side of 0 leaves the kind empty.
FTexture2DRHIRef MakeTexture(UINT _X, UINT _Y, EPixelFormat _Format, DWORD _Flags, UINT _NumMips = 1) {
  // With no device the result is a null reference too, so code further on tests the reference and
  // need not ask why it is empty.
  if (_X == 0 || _Y == 0 || !GDynamicRHI) return FTexture2DRHIRef();
  return RHICreateTexture2D(_X, _Y, _Format, _NumMips, _Flags);
}

FSurfaceRHIRef MakeSurface(UINT _X, UINT _Y, EPixelFormat _Format, FRHITexture* _Resolve, DWORD _Flags,
                           const TCHAR* _Usage) {
  if (_X == 0 || _Y == 0 || !GDynamicRHI) return FSurfaceRHIRef();
  return RHICreateTargetableSurface(_X, _Y, _Format, _Resolve, _Flags, _Usage);
}

// The texture has to be made first, because the surface takes it as the target it resolves into.
// When a side is 0, both end up null.
void MakeTarget(FSceneRenderTargetEntry& _Entry, UINT _X, UINT _Y, EPixelFormat _Format, DWORD _TextureFlags,
                DWORD _SurfaceFlags, const TCHAR* _Usage) {
  _Entry.Texture = MakeTexture(_X, _Y, _Format, _TextureFlags);
  _Entry.Surface = MakeSurface(_X, _Y, _Format, _Entry.Texture.GetReference(), _SurfaceFlags, _Usage);
}

UBOOL IsStereoscopic3D() { return GetPortServices().GetPortDisplayOption(); }

}  // namespace

FSceneRenderTargets::FSceneRenderTargets() = default;

FSceneRenderTargets::~FSceneRenderTargets() {
  if (IsInitialized()) ReleaseResource();
}

// Changes numbers only. Targets that already exist keep their old size until InitDynamicRHI runs
// again.
void FSceneRenderTargets::SetBufferSize(UINT InSizeX, UINT InSizeY) {
  BufferSizeX = InSizeX;
  BufferSizeY = InSizeY;
  SavedFrameSizeX = InSizeX;
  SavedFrameSizeY = InSizeY;
  // The division drops the remainder and 2 texels are added per side: with a factor of 4, a width
  // of 1282 gives 320 + 2 = 322.
  FilterBufferSizeX = InSizeX / FilterDownsampleFactor + 2;
  FilterBufferSizeY = InSizeY / FilterDownsampleFactor + 2;
  // The floor of 1 matters because MakeTexture and MakeSurface leave a kind empty when a side is
  // 0, which a buffer smaller than the factor would otherwise cause.
  SmallSizeX = Max<UINT>(1, InSizeX / SmallColorBufferDownsampleFactor);
  SmallSizeY = Max<UINT>(1, InSizeY / SmallColorBufferDownsampleFactor);
  TranslucencySizeX = SmallSizeX;
  TranslucencySizeY = SmallSizeY;
  VelocitySizeX = SmallSizeX;
  VelocitySizeY = SmallSizeY;
  // Sides below 4 become 1 and the others are halved rounding down: 3 gives 1, 4 gives 2 and 5
  // gives 2.
  HalfSizeX = InSizeX < 4 ? 1 : InSizeX / 2;
  HalfSizeY = InSizeY < 4 ? 1 : InSizeY / 2;
  AOSizeX = Max<UINT>(1, InSizeX / AODownsampleFactor);
  AOSizeY = Max<UINT>(1, InSizeY / AODownsampleFactor);
}

// A factor of 0 is taken as 1, since SetBufferSize divides by it. The sizes derived from it are
// then worked out again from the current buffer size.
void FSceneRenderTargets::SetSmallColorBufferDownsampleFactor(UINT Factor) {
  SmallColorBufferDownsampleFactor = Factor ? Factor : 1;
  SetBufferSize(BufferSizeX, BufferSizeY);
}

void FSceneRenderTargets::Allocate(UINT Width, UINT Height) {
  // Each side is at least 4, so even a request of 0 by 0 leads to real targets and passes the zero
  // test in InitDynamicRHI.
  const UINT SizeX = Max<UINT>(Width, 4), SizeY = Max<UINT>(Height, 4);
  // A request the same as the buffer (raised as it was) would make the targets again each frame.
  const UBOOL bRequested = GetPortServices().TakeSceneTargetReallocRequest(TRUE);
  // The request was read on its own line above, not inside this test, so the port is asked even
  // when the size has changed as well. Nothing is rebuilt only if the size matches, no request was
  // made and the resource is already initialised.
  if (SizeX == BufferSizeX && SizeY == BufferSizeY && !bRequested && IsInitialized()) return;
  SetBufferSize(SizeX, SizeY);
  // The first call goes through InitResource, which registers the resource and builds it when the
  // device is up. Later calls release everything before building, so old and new targets are not
  // held together. Without a device only the new sizes are kept.
  if (!IsInitialized()) {
    InitResource();
  } else if (GDynamicRHI) {
    ReleaseDynamicRHI();
    InitDynamicRHI();
  }
}

// Fills set 0 from the sizes SetBufferSize stored. InitDynamicRHI calls it with Lock held, and a
// std::mutex cannot be taken twice by one thread, so nothing called from here may lock it again.
// Kinds whose condition fails are not touched, and after a release that means they are empty.
void FSceneRenderTargets::AllocateSet0() {
  const EShaderPlatform Platform = GetRHIShaderPlatform();
  const UBOOL bSM4 = IsShaderModel4OrLater(Platform);
  const UBOOL bSM5 = IsShaderModel5(Platform);
  FSceneRenderTargetEntry* S = Sets[0];
  const UINT X = BufferSizeX, Y = BufferSizeY;

  S[SRT_SceneColorScratch].Release();
  // A surface with no texture behind it. Shaders read depth from the R32F target made next, which
  // is why the resolve also draws this kind from the float depth.
  S[SRT_SceneDepthZ].Surface = MakeSurface(X, Y, PF_DepthStencil, nullptr, 9, TEXT("DefaultDepth"));
  MakeTarget(S[SRT_SceneDepthZFloat], X, Y, PF_R32F, 2, 1, TEXT("DefaultDepthFloat"));
  S[SRT_SmallDepthZ].Surface = MakeSurface(SmallSizeX, SmallSizeY, PF_DepthStencil, nullptr, 1, TEXT("SmallDepth"));
  MakeTarget(S[SRT_SmallDepthZFloat], SmallSizeX, SmallSizeY, PF_R32F, 2, 0, TEXT("SmallDepthFloat"));
  MakeTarget(S[SRT_SceneColor], X, Y, PF_A8R8G8B8, 3, 41, TEXT("DefaultColor"));

  // The eyes' copies: VR, or a monitor the port flags.
  const UBOOL bEyeTargets = VrModeEnabled || GetPortServices().IsAnyMonitorFlagged();
  // These copies are textures without surfaces. The loop needs the shared left eye kinds, from
  // scene colour to focus vision, to stay consecutive in the enum.
  if (bEyeTargets && GSystemSettings.VRSharedViewDistance > 0.f) {
    S[SRT_VRSharedLeftEyeSceneDepthFloat].Texture = MakeTexture(X, Y, PF_R32F, 2);
    for (INT Kind = SRT_VRSharedLeftEyeSceneColor; Kind <= SRT_VRSharedLeftEyeFocusVisionBuffer; ++Kind) {
      S[Kind].Texture = MakeTexture(X, Y, PF_A8R8G8B8, 3);
    }
  }
  if (bEyeTargets) {
    MakeTarget(S[SRT_VRLeftEye], X, Y, PF_A8R8G8B8, 3, 41, TEXT("LeftEye"));
    // The raw surface resolves into the left eye's own texture, so it has to be made after that
    // target. The raw entry's Texture stays null.
    S[SRT_VRLeftEyeRaw].Surface =
        MakeSurface(X, Y, PF_A8R8G8B8, S[SRT_VRLeftEye].Texture.GetReference(), 8, TEXT("LeftEyeRaw"));
  }

  MakeTarget(S[SRT_HitProxy], X, Y, PF_A8R8G8B8, 2, 9, TEXT("HitProxy"));
  MakeTarget(S[SRT_LUTBlend], 256, 16, PF_A8R8G8B8, 2, 8, TEXT("LUTBlend"));
  MakeTarget(S[SRT_TranslucencyBuffer], TranslucencySizeX, TranslucencySizeY, PF_FloatRGBA, 2, 0,
             TEXT("TranslucencyBuffer"));
  MakeTarget(S[SRT_FilterColor], FilterBufferSizeX, FilterBufferSizeY, PF_A16B16G16R16, 2, 9, TEXT("FilterColor"));
  MakeTarget(S[SRT_FilterColor2], FilterBufferSizeX, FilterBufferSizeY, PF_A16B16G16R16, 2, 9, TEXT("FilterColor2"));
  MakeTarget(S[SRT_FogBuffer], SmallSizeX, SmallSizeY, PF_A8R8G8B8, 3, 32, TEXT("FogBuffer"));
  if (bSM4) {
    static const TCHAR* const Names[] = {TEXT("FogBuffer2"), TEXT("SSRBuffer1"), TEXT("SSRBuffer2"), TEXT("SSRBuffer3"),
                                         TEXT("SSRBuffer4")};
    // Relies on five consecutive kinds starting at SRT_FogBuffer2: index 0 is the second fog
    // buffer, and 1 to 4 are the kinds GetKindName lists as ReflectionBuffer to ReflectionBuffer4.
    for (INT Index = 0; Index < 5; ++Index) {
      MakeTarget(S[SRT_FogBuffer2 + Index], SmallSizeX, SmallSizeY, PF_A8R8G8B8, 3, 32, Names[Index]);
    }
  }
  MakeTarget(S[SRT_FocusVisionBuffer], X, Y, PF_A8R8G8B8, 3, 32, TEXT("FocusVisionBuffer"));
  // Shader model 4 and later get a floating-point format that can hold light above 1; older
  // platforms get 8 bits a channel, which clips at 1.
  const EPixelFormat MultiLightsFormat = bSM4 ? PF_FloatRGBA : PF_A8R8G8B8;
  MakeTarget(S[SRT_MultiLights1], X, Y, MultiLightsFormat, 2, 8, TEXT("MultiLights1"));
  MakeTarget(S[SRT_MultiLights2], X, Y, MultiLightsFormat, 2, 8, TEXT("MultiLights2"));
  MakeTarget(S[SRT_DistortionAccumulation], X, Y, PF_A8R8G8B8, 2, 0, TEXT("DistortionAccumulation"));
  MakeTarget(S[SRT_DoFDownsampleBG], SmallSizeX, SmallSizeY, PF_A8R8G8B8, 3, 32, TEXT("DoFDownsampleBG"));
  MakeTarget(S[SRT_DoFDownsampleFG], SmallSizeX, SmallSizeY, PF_A8R8G8B8, 3, 32, TEXT("DoFDownsampleFG"));
  const UINT HalfSmallX = Max<UINT>(1, SmallSizeX / 2), HalfSmallY = Max<UINT>(1, SmallSizeY / 2);
  // Quality 1 blurs at the full small size with 16 bits a channel, any other value at half of it
  // with 8 bits. For a small size of 480 by 270 that is 480 by 270 against 240 by 135. The setting
  // is read only here, so a change takes effect at the next build.
  if (GetPortServices().GetDOFQuality() == 1) {
    MakeTarget(S[SRT_DoFBlurBG], SmallSizeX, SmallSizeY, PF_A16B16G16R16, 2, 129, TEXT("DoFBlurBG"));
    MakeTarget(S[SRT_DoFBlurFG], SmallSizeX, SmallSizeY, PF_A16B16G16R16, 2, 129, TEXT("DoFBlurFG"));
  } else {
    MakeTarget(S[SRT_DoFBlurBG], HalfSmallX, HalfSmallY, PF_A8R8G8B8, 3, 33, TEXT("DoFBlurBG"));
    MakeTarget(S[SRT_DoFBlurFG], HalfSmallX, HalfSmallY, PF_A8R8G8B8, 3, 33, TEXT("DoFBlurFG"));
  }
  MakeTarget(S[SRT_DoFLensBaby], HalfSmallX, HalfSmallY, PF_FloatRGBA, 2, 0, TEXT("DoFLensBaby"));
  MakeTarget(S[SRT_DOFSimpleTmp1], SmallSizeX, SmallSizeY, PF_A8R8G8B8, 3, 32, TEXT("DOFSimple"));
  // The chain halves one side at a time: from a small size of 480 by 270, the first step is 480 by
  // 270, this one 480 by 135, and the last two 240 by 135.
  MakeTarget(S[SRT_DOFSimpleTmp2], SmallSizeX, HalfSmallY, PF_A8R8G8B8, 3, 32, TEXT("DOFSimple"));
  MakeTarget(S[SRT_DOFSimpleTmp3], HalfSmallX, HalfSmallY, PF_A8R8G8B8, 3, 32, TEXT("DOFSimple"));
  MakeTarget(S[SRT_DOFSimple], HalfSmallX, HalfSmallY, PF_A8R8G8B8, 3, 32, TEXT("DOFSimple"));
  // With motion blur off at build time the kind stays empty, so users of the velocity buffer must
  // allow for a null texture.
  if (GSystemSettings.bAllowMotionBlur) {
    MakeTarget(S[SRT_VelocityBuffer], VelocitySizeX, VelocitySizeY, PF_A8R8G8B8, 2, 8, TEXT("VelocityBuffer"));
  }

  // The shadow targets take their size from the shadow atlas, so the buffer size has no effect on
  // them.
  const UINT AtlasX = GetShadowAtlasWidth(), AtlasY = GetShadowAtlasHeight();
  S[SRT_WholeSceneShadowDepthZ].Surface =
      MakeSurface(AtlasX, AtlasY, PF_ShadowDepth, nullptr, 5, TEXT("WholeSceneShadowDepthZ"));
  const EPixelFormat AtlasColorFormat = bSM4 ? PF_G16 : PF_R32F;
  // The colour atlas and its smaller levels are made only when there is no surface yet.
  // ReleaseDynamicRHI clears the entry, so a rebuild through Allocate does make them again.
  if (!S[SRT_WholeSceneShadowDepthColor].Surface) {
    MakeTarget(S[SRT_WholeSceneShadowDepthColor], AtlasX, AtlasY, AtlasColorFormat, 2, 0,
               TEXT("WholeSceneShadowDepthColorRT"));
    if (bSM5 && GetPortServices().GetContactHardeningShadowsEnabled()) {
      // Each level is a target of its own, not a mip of one texture. The first is a third of the
      // atlas width and half its height, and each next one halves both: an atlas of 3072 by 2048
      // gives 1024 by 1024 down to 64 by 64. A side shifted down to 0 leaves that level empty.
      for (INT Level = 0; Level < 5; ++Level) {
        MakeTarget(S[SRT_WholeSceneShadowDepthColorMip1 + Level], (AtlasX / 3) >> Level, (AtlasY / 2) >> Level,
                   AtlasColorFormat, 2, 0, TEXT("WholeSceneShadowDepthColorRTMip"));
      }
    }
  }
  if (GDynamicRHI) S[SRT_StereoFix].Texture = GDynamicRHI->GetStereoFixTexture();
  // On older platforms these kinds stay empty. CopySupersampled and ResolveKind both accept that,
  // so their callers need no platform test.
  if (bSM4) {
    S[SRT_ReflectionSmallDepthZ].Surface =
        MakeSurface(SmallSizeX, SmallSizeY, PF_DepthStencil, nullptr, 0, TEXT("ReflectionSmallDepth"));
    MakeTarget(S[SRT_WorldNormalGBuffer], X, Y, PF_A8R8G8B8, 2, 8, TEXT("WorldNormalGBuffer"));
    MakeTarget(S[SRT_LitReflectionGBuffer], X, Y, PF_A8R8G8B8, 3, 40, TEXT("LitReflectionGBuffer"));
  }
  MakeTarget(S[SRT_SavedFrame], SavedFrameSizeX, SavedFrameSizeY, PF_A8R8G8B8, 2, 0, TEXT("SavedFrame"));
  // Both the 2D kinds and the cube kinds must be consecutive in the enum for
  // MaterialFunctionLayoutCount entries, as they are reached by adding the layout number to the
  // first.
  for (UINT Layout = 0; Layout < MaterialFunctionLayoutCount; ++Layout) {
    MakeTarget(S[SRT_MaterialFunction2DLayout0 + Layout], MaterialFunction2DSize, MaterialFunction2DSize, PF_A8R8G8B8,
               0x80002, 0, TEXT("MatFunc"));
    FSceneRenderTargetEntry& Cube = S[SRT_MaterialFunctionCubeLayout0 + Layout];
    if (GDynamicRHI) Cube.TextureCube = RHICreateTextureCube(MaterialFunctionCubeSize, PF_A8R8G8B8, 1, 2);
    for (FSurfaceRHIRef& Face : Cube.CubeFaceSurfaces) {
      Face = MakeSurface(MaterialFunctionCubeSize, MaterialFunctionCubeSize, PF_A8R8G8B8, Cube.TextureCube.GetReference(),
                         0, TEXT("MatFunc"));
    }
  }
  if (GDynamicRHI) {
    S[SRT_MaterialFunction2DArray].TextureArray = RHICreateTexture2DArray(
        MaterialFunction2DSize, MaterialFunction2DSize, MaterialFunctionLayoutCount, PF_A8R8G8B8, 1, 0x80002);
  }
}

// Returns without building while no size has been set, as happens if the device comes up before
// the first Allocate. The supersampled kinds of set 1 are still empty afterwards.
void FSceneRenderTargets::InitDynamicRHI() {
  if (BufferSizeX == 0 || BufferSizeY == 0 || !GDynamicRHI) return;
  std::lock_guard<std::mutex> Guard(Lock);
  AllocateSet0();
  for (INT Kind = 0; Kind < SRT_NumKinds; ++Kind) {
    // Copying an entry shares its references, so for these kinds a lookup in either set finds the
    // same resource. It has to follow AllocateSet0, or set 1 would mirror what was there before.
    if (!IsSupersampledKind(Kind)) Sets[1][Kind] = Sets[0][Kind];
  }
  // Goes up once for each full build, but not when UpdateSupersampledTargets remakes its copies.
  ++NumAllocations;
}

// Both sets must be emptied: set 1 shares most of its resources with set 0, and its references
// alone would keep them alive.
void FSceneRenderTargets::ReleaseDynamicRHI() {
  std::lock_guard<std::mutex> Guard(Lock);
  for (auto& Set : Sets) {
    for (FSceneRenderTargetEntry& Entry : Set) Entry.Release();
  }
}

// Any nonzero set number means the supersampled set, so a flag can be passed as it is. An unknown
// kind gives the empty entry.
const FSceneRenderTargetEntry& FSceneRenderTargets::GetEntry(INT Kind, INT Set) const {
  if (Kind < 0 || Kind >= SRT_NumKinds) return EmptyEntry();
  return Sets[Set ? 1 : 0][Kind];
}

// Picks the set by the calling thread's flag, so a result fetched before the flag changes may
// belong to the other set.
const FSceneRenderTargetEntry& FSceneRenderTargets::GetEntry(INT Kind) const {
  return GetEntry(Kind, GetPerThreadRenderState().bSupersampled);
}

// Only the left eye has a colour target of its own; the right eye and ordinary views share the
// scene colour.
INT FSceneRenderTargets::GetSceneColorKind() const {
  return GStereoTargetEye == SPC_LeftEye ? SRT_VRLeftEye : SRT_SceneColor;
}

UINT FSceneRenderTargets::GetShadowAtlasSizeX() const { return GetShadowAtlasWidth(); }
UINT FSceneRenderTargets::GetShadowAtlasSizeY() const { return GetShadowAtlasHeight(); }

// The first pair is the atlas size times about 1/√2 and the second is about √2 over the size, so
// each value in the second pair is close to the reciprocal of its partner. A width of 2048 gives
// about 1448.17 and 0.00069. A size of 0 gives 0 instead of a division by zero.
void FSceneRenderTargets::GetShadowAtlasConstants(FLOAT Out[4]) const {
  const FLOAT W = (FLOAT)GetShadowAtlasWidth(), H = (FLOAT)GetShadowAtlasHeight();
  Out[0] = W * 0.70711356f;
  Out[1] = H * 0.70711356f;
  Out[2] = W > 0.f ? 1.4142f / W : 0.f;
  Out[3] = H > 0.f ? 1.4142f / H : 0.f;
}

// ---- supersampling ----

void FSceneRenderTargets::CopySupersampled(INT Kind, FLOAT Factor) {
  // Brings one kind of set 1 in line with set 0 scaled by the factor, and remakes only what no
  // longer fits, so repeated calls with nothing changed create nothing. The caller holds Lock.
  FSceneRenderTargetEntry& Normal = Sets[0][Kind];
  FSceneRenderTargetEntry& Super = Sets[1][Kind];
  // At factor 1 the copies are dropped to free their memory. ResolveSupersampledScene then leaves
  // its flag at 0, and ResolveKind finds no source and draws nothing.
  if (Factor == 1.f) {
    Super.Texture.SafeRelease();
    Super.Surface.SafeRelease();
    return;
  }
  // Sizes are cut to whole texels: 1921 at a factor of 1.5 is 2881.5 and becomes 2881. A resource
  // missing from set 0 gives a wanted size of 0.
  const UINT WantedTextureX = Normal.Texture ? (UINT)((FLOAT)Normal.Texture->SizeX * Factor) : 0;
  const UINT WantedTextureY = Normal.Texture ? (UINT)((FLOAT)Normal.Texture->SizeY * Factor) : 0;
  const UINT WantedSurfaceX = Normal.Surface ? (UINT)((FLOAT)Normal.Surface->SizeX * Factor) : 0;
  const UINT WantedSurfaceY = Normal.Surface ? (UINT)((FLOAT)Normal.Surface->SizeY * Factor) : 0;
  // True when the copy is missing, has the wrong size, or is left over after set 0 lost its
  // texture; in that last case the wanted size is 0 and the copy is released without being
  // replaced.
  const UBOOL bTextureWrong = (!Super.Texture && Normal.Texture) ||
                              (Super.Texture && (Super.Texture->SizeX != WantedTextureX ||
                                                 Super.Texture->SizeY != WantedTextureY));
  if (bTextureWrong) {
    Super.Texture.SafeRelease();
    if (Normal.Texture) {
      Super.Texture = MakeTexture(WantedTextureX, WantedTextureY, Normal.Texture->Format, Normal.Texture->Flags,
                                  Normal.Texture->NumMips);
    }
  } else if (Super.Surface && Super.Surface->SizeX == WantedSurfaceX && Super.Surface->SizeY == WantedSurfaceY) {
    return;
  }
  // Reached when the texture was replaced or the surface does not fit. The surface holds the
  // texture as its resolve target, so a new texture always needs a new surface, even at an
  // unchanged size.
  Super.Surface.SafeRelease();
  if (Normal.Surface) {
    Super.Surface = MakeSurface(WantedSurfaceX, WantedSurfaceY, Normal.Surface->Format, Super.Texture.GetReference(),
                                Normal.Surface->Flags, TEXT("SSAA"));
  }
}

void FSceneRenderTargets::UpdateSupersampledTargets() {
  if (!GDynamicRHI) return;
  const FLOAT Factor = GetPortServices().GetSSAAFactor();
  std::lock_guard<std::mutex> Guard(Lock);
  CopySupersampled(SRT_SceneDepthZ, Factor);
  CopySupersampled(SRT_SceneDepthZFloat, Factor);
  CopySupersampled(SRT_SceneColor, Factor);
  // The raw scene colour of the supersampled set is the scene colour itself.
  Sets[1][SRT_SceneColorRaw].Texture = Sets[1][SRT_SceneColor].Texture;
  // Set again on each update, because the scene colour may just have been remade and the old
  // reference would keep the former target alive. At factor 1 both become null.
  Sets[1][SRT_SceneColorRaw].Surface = Sets[1][SRT_SceneColor].Surface;
  if (IsStereoscopic3D()) CopySupersampled(SRT_VRLeftEye, Factor);
  for (INT Kind : {(INT)SRT_WorldNormalGBuffer, (INT)SRT_LitReflectionGBuffer, (INT)SRT_MultiLights1,
                   (INT)SRT_MultiLights2, (INT)SRT_FocusVisionBuffer}) {
    CopySupersampled(Kind, Factor);
  }
}

// Draws the supersampled texture over the whole of the normal surface. SourceTexture replaces the
// source for a kind that has no texture of its own. Kinds that were never built, or have no copy
// at factor 1, return before any drawing.
void FSceneRenderTargets::ResolveKind(INT Kind, FRHITexture* SourceTexture) {
  if (Kind < 0 || Kind >= SRT_NumKinds) return;
  const FSceneRenderTargetEntry& Normal = Sets[0][Kind];
  const FSceneRenderTargetEntry& Super = Sets[1][Kind];
  FRHITexture* Source = SourceTexture ? SourceTexture : Super.Texture.GetReference();
  if (!Normal.Surface || !Source) return;
  const UBOOL bDepth =
      Normal.Surface->Format == PF_DepthStencil || (Normal.Texture && (Normal.Texture->Flags & TexCreate_DepthStencil));
  // The size comes from the supersampled surface when there is one, even if another texture was
  // passed in. That holds for the scene depth, because its surface and the float depth are both
  // scaled from the same buffer size.
  const UINT SourceX = Super.Surface ? Super.Surface->SizeX : Source->SizeX;
  const UINT SourceY = Super.Surface ? Super.Surface->SizeY : Source->SizeY;
  DrawSceneTargetResampleQuad(Source, 0, 0, SourceX, SourceY, SourceX, SourceY, Normal.Surface, 0, 0,
                              Normal.Surface->SizeX, Normal.Surface->SizeY, bDepth);
  // Back to the scene's own targets.
  RHISetRenderTarget(Sets[0][SRT_SceneColor].Surface, Sets[0][SRT_SceneDepthZ].Surface);
}

void FSceneRenderTargets::ResolveSupersampledScene() {
  FPerThreadRenderState& State = GetPerThreadRenderState();
  // Raised so that the two GetEntry calls below return the supersampled targets; at factor 1 it is
  // 0 and they return the normal ones.
  State.bSupersampled = GetPortServices().GetSSAAFactor() != 1.f ? 1 : 0;
  const FSceneRenderTargetEntry& Depth = GetEntry(SRT_SceneDepthZFloat);
  // Copies the surface into its texture. ResolveKind samples textures, so this must come before
  // the draws or they would read old contents.
  if (Depth.Surface) RHICopyToResolveTarget(Depth.Surface, FALSE);
  const FSceneRenderTargetEntry& Color = GetEntry(GetSceneColorKind());
  if (Color.Surface) RHICopyToResolveTarget(Color.Surface, FALSE);
  // Cleared before the draws, so that later lookups on this thread find the normal targets again.
  State.bSupersampled = 0;
  // The scene depth has no readable texture of its own: it is drawn from the float depth.
  ResolveKind(SRT_SceneDepthZ, Sets[1][SRT_SceneDepthZFloat].Texture.GetReference());
  ResolveKind(SRT_SceneDepthZFloat);
  if (IsStereoscopic3D()) ResolveKind(SRT_VRLeftEye);
  ResolveKind(SRT_WorldNormalGBuffer);
  ResolveKind(SRT_LitReflectionGBuffer);
  // With the port's global flag set, these three kinds are not drawn down and their set 0 targets
  // keep what they had.
  if (!GetPortServices().GetPortGlobalFlag()) {
    ResolveKind(SRT_MultiLights1);
    ResolveKind(SRT_MultiLights2);
    ResolveKind(SRT_FocusVisionBuffer);
  }
}

// ---- the listing ----

FString FSceneRenderTargets::GetKindName(INT Kind) {
  // Indexed by kind, so the names must stay in the order of the enum. A null slot prints as
  // hexadecimal: kind 52 shows as 00000034.
  static const TCHAR* const Names[SRT_NumKinds] = {
      TEXT("FilterColor"), TEXT("SceneColor"), TEXT("SceneColorRaw"), TEXT("VRSharedLeftEyeSceneDepthFloat"),
      TEXT("VRSharedLeftEyeSceneColor"), TEXT("VRSharedLeftEyeWorldNormalGBuffer"),
      TEXT("VRSharedLeftEyeLitReflectionGBuffer"), TEXT("VRSharedLeftEyeFocusVisionBuffer"), TEXT("VRLeftEye"),
      TEXT("VRLeftEyeRaw"), TEXT("SceneColorFixedPoint"), TEXT("SceneColorScratch"), TEXT("SceneDepthZ"),
      TEXT("ReflectionSmallDepthZ"), TEXT("SceneDepthZFloat"), TEXT("SmallDepthZ"), TEXT("SmallDepthZFloat"),
      TEXT("SmallDepthZFloatForeground"), TEXT("WholeSceneShadowDepthZ"), TEXT("WholeSceneShadowDepthColor"),
      TEXT("WholeSceneShadowDepthColorMip1"), TEXT("WholeSceneShadowDepthColorMip2"),
      TEXT("WholeSceneShadowDepthColorMip3"), TEXT("WholeSceneShadowDepthColorMip4"),
      TEXT("WholeSceneShadowDepthColorMip5"), TEXT("LightAttenuation"), TEXT("TranslucencyBuffer"), TEXT("AOInput"),
      TEXT("AOOutput"), TEXT("AOHistory"), TEXT("VelocityBuffer"), TEXT("QuarterSizeSceneColor"),
      TEXT("FogFrontfacesIntegralAccumulation"), TEXT("FogBackfacesIntegralAccumulation"), TEXT("HitProxy"),
      TEXT("FogBuffer"), TEXT("FogBuffer2"), TEXT("ReflectionBuffer"), TEXT("ReflectionBuffer2"),
      TEXT("ReflectionBuffer3"), TEXT("ReflectionBuffer4"), TEXT("FilterColor2"), TEXT("DoFBlurBuffer"),
      TEXT("StereoFix"), TEXT("LUTBlend"), TEXT("MultiLights1"), TEXT("MultiLights2"), TEXT("DistortionAccumulation"),
      TEXT("DoFDownsampleBG"), TEXT("DoFDownsampleFG"), TEXT("DoFBlurBG"), TEXT("DoFBlurFG"), nullptr,
      TEXT("DOFSimple"), TEXT("DOFSimpleTmp1"), TEXT("DOFSimpleTmp2"), TEXT("DOFSimpleTmp3"), TEXT("FocusVisionBuffer"),
      TEXT("SavedFrame"), TEXT("MaterialFunction2DLayout0"), TEXT("MaterialFunction2DLayout1"),
      TEXT("MaterialFunction2DLayout2"), TEXT("MaterialFunction2DLayout3"), TEXT("MaterialFunction2DLayout4"),
      TEXT("MaterialFunction2DLayout5"), TEXT("MaterialFunctionCubeLayout0"), TEXT("MaterialFunctionCubeLayout1"),
      TEXT("MaterialFunctionCubeLayout2"), TEXT("MaterialFunctionCubeLayout3"), TEXT("MaterialFunctionCubeLayout4"),
      TEXT("MaterialFunctionCubeLayout5"), nullptr, TEXT("WorldNormalGBuffer"), TEXT("LitReflectionGBuffer"),
  };
  // The empty string for a kind out of range is also what ends the loop in ListTargets.
  if (Kind < 0 || Kind >= SRT_NumKinds) return FString();
  // The two kinds without a name show their number.
  return Names[Kind] ? FString(Names[Kind]) : FString::Printf(TEXT("%08X"), (UINT)Kind);
}

// Reports the sizes SetBufferSize worked out and does not ask the targets. Kinds without a case
// are listed as 0 by 0, whether or not they have a target.
void FSceneRenderTargets::GetListedSize(INT Kind, UINT& OutX, UINT& OutY) const {
  OutX = OutY = 0;
  switch (Kind) {
    case SRT_FilterColor:
    case SRT_FilterColor2: OutX = FilterBufferSizeX, OutY = FilterBufferSizeY; break;
    case SRT_SceneColor:
    case SRT_SceneColorRaw:
    case SRT_SceneColorFixedPoint:
    case SRT_SceneColorScratch:
    case SRT_SceneDepthZ: OutX = BufferSizeX, OutY = BufferSizeY; break;
    case SRT_TranslucencyBuffer: OutX = TranslucencySizeX, OutY = TranslucencySizeY; break;
    case SRT_AOInput:
    case SRT_AOOutput: OutX = AOSizeX, OutY = AOSizeY; break;
    case SRT_VelocityBuffer: OutX = VelocitySizeX, OutY = VelocitySizeY; break;
    case SRT_FogFrontfacesIntegralAccumulation:
    case SRT_FogBackfacesIntegralAccumulation: OutX = HalfSizeX, OutY = HalfSizeY; break;
    default: break;
  }
}

void FSceneRenderTargets::ListTargets(FOutputDevice& Ar) const {
  // The loop has no bound of its own and stops at the first empty name, which GetKindName returns
  // once the kind reaches SRT_NumKinds.
  for (INT Kind = 0;; ++Kind) {
    const FString Name = GetKindName(Kind);
    if (Name.IsEmpty()) break;
    UINT SizeX = 0, SizeY = 0;
    GetListedSize(Kind, SizeX, SizeY);
    Ar.Logf(TEXT("  %d = %dx%d %s%s"), Kind, (INT)SizeX, (INT)SizeY, *Name,
            Sets[0][Kind].HasTexture() ? TEXT("") : TEXT("  <INVALID>"));
  }
}

// ---- drawing with the resample shaders, and the scene textures of a shader ----

namespace {
// One state for each shader pair, colour at 0 and depth at 1, so the two pairs do not overwrite
// each other in a single slot.
FGloamBoundShaderState GResampleStates[2];
}  // namespace

// Stretches a source rectangle over a destination rectangle. It leaves the destination bound along
// with its viewport and depth state, so the caller has to bind its own targets again, as
// ResolveKind does.
void DrawSceneTargetResampleQuad(FRHITexture* _Source, UINT _SrcX, UINT _SrcY, UINT _SrcSizeX, UINT _SrcSizeY,
                                 UINT _SrcTextureX, UINT _SrcTextureY, FRHISurface* _Destination, UINT _DestX,
                                 UINT _DestY, UINT _DestSizeX, UINT _DestSizeY, UBOOL _bDepth) {
  if (!_Source || !_Destination || !GDynamicRHI) return;
  // For depth, the destination is bound as the depth target with no colour, and the test always
  // passes, so old depth values cannot reject the new ones. For colour no depth is bound and none
  // is written.
  if (_bDepth) {
    RHISetRenderTarget(nullptr, _Destination);
    RHISetDepthState(GetCommonDepthStencilState(CDS_WriteAlways));
  } else {
    RHISetRenderTarget(_Destination, nullptr);
    RHISetDepthState(GetCommonDepthStencilState(CDS_NoWriteAlways));
  }
  RHISetViewport(_DestX, _DestY, 0.f, _DestX + _DestSizeX, _DestY + _DestSizeY, 1.f);
  FGlobalShaderMap* Map = GetGlobalShaderMap(GetRHIShaderPlatform());
  FShader* VertexShader = Map->GetShader(&FScreenVertexShader::StaticType);
  FSSAAResamplePixelShaderBase* PixelShader =
      _bDepth ? (FSSAAResamplePixelShaderBase*)Map->GetShader<FSSAAResampleDepthPixelShader>()
              : (FSSAAResamplePixelShaderBase*)Map->GetShader<FSSAAResampleColorPixelShader>();
  GResampleStates[_bDepth ? 1 : 0].Set(VertexShader, PixelShader);
  if (PixelShader) {
    // Depth is point sampled because blending across an edge makes a depth that belongs to neither
    // side: 10 and 1000 would average to 505. Colour can be filtered.
    SetTextureParameter(PixelShader->InputTexture,
                        GetSceneSamplerState(_bDepth ? SSS_PointClamp : SSS_BilinearClamp), _Source);
    // Texel sizes, destination first and source second: drawing 3840 wide into 1920 passes 1/1920
    // and 1/3840 for x. A side of 0 passes 0.
    const FLOAT ResParam[4] = {_Destination->SizeX ? 1.f / (FLOAT)_Destination->SizeX : 0.f,
                               _Destination->SizeY ? 1.f / (FLOAT)_Destination->SizeY : 0.f,
                               _SrcTextureX ? 1.f / (FLOAT)_SrcTextureX : 0.f,
                               _SrcTextureY ? 1.f / (FLOAT)_SrcTextureY : 0.f};
    SetPixelShaderValue(PixelShader->ResParam, ResParam, sizeof(ResParam));
  }
  DrawDenormalizedQuad((FLOAT)_DestX, (FLOAT)_DestY, (FLOAT)_DestSizeX, (FLOAT)_DestSizeY, (FLOAT)_SrcX, (FLOAT)_SrcY,
                       (FLOAT)_SrcSizeX, (FLOAT)_SrcSizeY, _Destination->SizeX, _Destination->SizeY, _SrcTextureX,
                       _SrcTextureY);
}

// Point sampling covers its own filter value and any value not listed.
INT GetSceneColorSamplerIndex(ESceneColorFilter _Filter) {
  switch (_Filter) {
    case SCF_Bilinear: return SSS_BilinearClamp;
    case SCF_Trilinear: return SSS_TrilinearClamp;
    case SCF_AnisotropicPoint: return SSS_AnisotropicPointClamp;
    case SCF_AnisotropicLinear: return SSS_AnisotropicLinearClamp;
    default: return SSS_PointClamp;
  }
}

// Colour and depth follow the thread's supersampled flag, while the small depth is taken from set
// 0 by number. A missing depth texture leaves that parameter as it was.
void FSceneTextureShaderParameters::Set(UBOOL bMirroredView, INT SceneColorSamplerIndex) const {
  const FSceneRenderTargets& Targets = GSceneRenderTargets;
  SetTextureParameter(SceneColorTextureParameter, GetSceneSamplerState(SceneColorSamplerIndex),
                      Targets.GetSceneColorTexture().GetReference());
  if (FRHITexture* Depth = Targets.GetTexture(SRT_SceneDepthZFloat).GetReference()) {
    SetTextureParameter(SceneDepthTextureParameter, GetSceneSamplerState(SSS_PointClamp), Depth);
  }
  // A mirrored view gets the white texture, which reads as 1 everywhere, in place of the small
  // depth. If there is no small depth at all, neither is set.
  if (FRHITexture* Small = Targets.GetEntry(SRT_SmallDepthZFloat, 0).Texture.GetReference()) {
    SetTextureParameter(SmallDepthTextureParameter, GetSceneSamplerState(SSS_PointClamp),
                        bMirroredView ? GWhiteTexture.TextureRHI.GetReference() : Small);
  }
  SetNvStereoFixTexture(NvStereoFixTextureParameter);
}

void SetNvStereoFixTexture(const FShaderResourceParameter& _Parameter) {
  if (!_Parameter.IsBound()) return;
  NvU8 bEnabled = 0;
  // Stereo counts as on only when the call succeeds and also reports it enabled; the flag starts
  // at 0, so a failed call means off.
  const UBOOL bStereo = NvAPI_Stereo_IsEnabled(&bEnabled) == NVAPI_OK && bEnabled;
  FRHITexture* Fix = GSceneRenderTargets.GetEntry(SRT_StereoFix, 0).Texture.GetReference();
  // The white texture stands in when stereo is off or the fix texture is missing, so a bound
  // parameter is not left without a texture.
  SetTextureParameter(_Parameter, GetSceneSamplerState(SSS_PointClamp),
                      bStereo && Fix ? Fix : GWhiteTexture.TextureRHI.GetReference());
}

FTexture* GetSceneColorTextureForUI() {
  // Made on the first call and kept for the life of the program, so every caller shares one
  // pointer. The texture inside is refreshed only by calling again, which is needed after the
  // targets are rebuilt.
  static FTexture* Texture = new FTexture();
  Texture->TextureRHI = GSceneRenderTargets.GetSceneColorTexture().GetReference();
  return Texture;
}
