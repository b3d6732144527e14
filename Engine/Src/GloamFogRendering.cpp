/*
 * Registers the shaders of two full-screen fog effects, feeds them their parameters and keeps the
 * moving state of the second one, a stack of drifting fog layers. For the post-process fog,
 * presence bits become a shader kind, the fog settings become a struct of pass inputs, and the
 * pixel and vertex shader setters read that struct and the view constants. For the layered fog,
 * the global renderer is configured once, then each frame needs BeginFrame, Setup for a view and
 * Draw for it, in that order. Layer sets outlive the frame because drift is measured from the
 * previous camera.
 */
#include "GloamFogRendering.h"

#include "GloamShaderRegistry.h"

#include "ScenePostProcess.h"
#include "UnArchive.h"
#include "UnMathBase.h"
#include "UnSceneProxy.h"
#include "UnShaderCompiler.h"
#include "SceneRenderingStates.h"
#include "SceneRenderTargets.h"
#include "UnTexture.h"

#include <algorithm>
#include <cmath>

// These kinds compile one entry point of one source file, so only compile-time defines, such as
// those from SetGloamFogDefinitions, can tell them apart.
IMPLEMENT_SHADER_TYPE(template <>, TGloamFogPostProcessPixelShader<FOG_INDOOR>, TEXT("GloamFogIntermediatePixelShader"),
                      TEXT("MainPixelShader"), SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(template <>, TGloamFogPostProcessPixelShader<FOG_OUTDOOR>,
                      TEXT("GloamFogIntermediatePixelShader"), TEXT("MainPixelShader"), SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(template <>, TGloamFogPostProcessPixelShader<FOG_EVERYWHERE>,
                      TEXT("GloamFogIntermediatePixelShader"), TEXT("MainPixelShader"), SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(template <>, TGloamFogPostProcessPixelShader<FOG_INDOOR_LOCALIZED>,
                      TEXT("GloamFogIntermediatePixelShader"), TEXT("MainPixelShader"), SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(template <>, TGloamFogPostProcessPixelShader<FOG_OUTDOOR_LOCALIZED>,
                      TEXT("GloamFogIntermediatePixelShader"), TEXT("MainPixelShader"), SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(template <>, TGloamFogPostProcessPixelShader<FOG_EVERYWHERE_LOCALIZED>,
                      TEXT("GloamFogIntermediatePixelShader"), TEXT("MainPixelShader"), SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamFogPostProcessVertexShader, TEXT("GloamFogIntermediatePixelShader"),
                      TEXT("MainVertexShader"), SF_Vertex, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
// The NG variants have entry points of their own in the same source file, so both generations can
// exist in the shader set at once. There are three kinds here instead of six.
IMPLEMENT_SHADER_TYPE(template <>, TGloamFogPostProcessPixelShaderNG<FOG_INDOOR>,
                      TEXT("GloamFogIntermediatePixelShader"), TEXT("MainPixelShaderNG"), SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(template <>, TGloamFogPostProcessPixelShaderNG<FOG_OUTDOOR>,
                      TEXT("GloamFogIntermediatePixelShader"), TEXT("MainPixelShaderNG"), SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(template <>, TGloamFogPostProcessPixelShaderNG<FOG_EVERYWHERE>,
                      TEXT("GloamFogIntermediatePixelShader"), TEXT("MainPixelShaderNG"), SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamFogPostProcessVertexShaderNG, TEXT("GloamFogIntermediatePixelShader"),
                      TEXT("MainVertexShaderNG"), SF_Vertex, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamLayeredFogPixelShader, TEXT("GloamLayeredFogShader"), TEXT("MainPixelShader"), SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamLayeredFogPixelShaderNG, TEXT("GloamLayeredFogShader"), TEXT("MainPixelShaderNG"),
                      SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
// One vertex shader serves both layered pixel shaders; Draw pairs it with either.
IMPLEMENT_SHADER_TYPE(, FGloamLayeredFogVertexShader, TEXT("GloamLayeredFogShader"), TEXT("MainVertexShader"),
                      SF_Vertex, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);

namespace {

void SetDefinition(FShaderCompilerEnvironment& _Environment, const TCHAR* _Name, DWORD _Value) {
  _Environment.SetDefine(_Name, *FString::Printf(TEXT("%u"), _Value));
}

FSamplerStateRHIParamRef PointClamp() { return GetSceneSamplerState(SSS_PointClamp); }

// A layer texture with its own sampler (bilinear wrap for one made without).
void SetOwnSamplerTexture(const FShaderResourceParameter& _Parameter, const FTexture* _Texture) {
  // With no texture the parameter is left alone, so the slot keeps whatever was bound before.
  if (!_Texture) return;
  FSamplerStateRHIParamRef Sampler =
      _Texture->SamplerStateRHI ? _Texture->SamplerStateRHI.GetReference() : GetSceneSamplerState(SSS_BilinearWrap);
  SetTextureParameter(_Parameter, Sampler, _Texture->TextureRHI.GetReference());
}

}  // namespace

void FGloamFogPostProcessVertexShader::ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
// NEXTGEN is set to 1 for the NG builds and left undefined, not set to 0, for the others.
void FGloamFogPostProcessVertexShaderNG::ModifyCompilationEnvironment(EShaderPlatform,
                                                                      FShaderCompilerEnvironment& _Environment) {
  SetDefinition(_Environment, TEXT("NEXTGEN"), 1);
}
void FGloamLayeredFogPixelShader::ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
void FGloamLayeredFogPixelShaderNG::ModifyCompilationEnvironment(EShaderPlatform,
                                                                 FShaderCompilerEnvironment& _Environment) {
  SetDefinition(_Environment, TEXT("NEXTGEN"), 1);
}

// Relies on the enum order: indoor, outdoor and everywhere as 0, 1 and 2, with their localized
// twins three higher. The remainder by 3 then gives the plain kind. FOG_OUTDOOR_LOCALIZED is 4,
// and 4 % 3 is 1, so INNER_FOG is 0, OUTER_FOG is 1 and LOCALIZED_FOG is 1. FOG_EVERYWHERE passes
// both tests and gets both fogs. Reordering or inserting a kind breaks this and
// ChooseFogPixelShaderKind.
void SetGloamFogDefinitions(FShaderCompilerEnvironment& _Environment, EGloamFogKind _Kind, UBOOL _bNextGen) {
  const DWORD Base = (DWORD)_Kind % 3;
  SetDefinition(_Environment, TEXT("INNER_FOG"), Base != FOG_OUTDOOR ? 1u : 0u);
  SetDefinition(_Environment, TEXT("OUTER_FOG"), Base != FOG_INDOOR ? 1u : 0u);
  SetDefinition(_Environment, TEXT("LOCALIZED_FOG"), (DWORD)_Kind >= FOG_INDOOR_LOCALIZED ? 1u : 0u);
  if (_bNextGen) SetDefinition(_Environment, TEXT("NEXTGEN"), 1);
}

// A mask with neither bit set also yields FOG_INDOOR, so the result alone does not tell whether
// there is any fog. Adding FOG_INDOOR_LOCALIZED turns a plain kind into its localized twin:
// outdoor goes from 1 to 4.
EGloamFogKind ChooseFogPixelShaderKind(DWORD _PresenceMask, UBOOL _bLocalized, UBOOL _bNextGen) {
  DWORD Kind = FOG_INDOOR;
  if (_PresenceMask & FGloamPostProcessFogParams::FOGMASK_Outdoor) {
    Kind = (_PresenceMask & FGloamPostProcessFogParams::FOGMASK_Indoor) ? FOG_EVERYWHERE : FOG_OUTDOOR;
  }
  // The NG shader has no localized instances, so the request is dropped for it.
  if (!_bNextGen && _bLocalized) Kind += FOG_INDOOR_LOCALIZED;
  return (EGloamFogKind)Kind;
}

// Resolves the fog textures to resources that are never null, so the pixel shader setter has
// something to bind in each of the three outdoor and three indoor places.
FGloamFogPassInputs MakeFogPassInputs(const FGloamPostProcessFogParams& _Fog, FLOAT _CurrentTime, UBOOL _bMaskDrawn) {
  FGloamFogPassInputs Inputs;
  auto TextureOf = [_CurrentTime](UTexture* _Texture) -> FTexture* {
    // White stands in for a texture that is null, is not a UTexture2D or has no resource.
    FTexture* Resource = &GWhiteTexture;
    if (const UTexture2D* Texture2D = Cast<UTexture2D>(_Texture); Texture2D && Texture2D->GetResource()) {
      Resource = Texture2D->GetResource();
    }
    // The resource is marked as used at this time; the shared white texture is stamped as well.
    Resource->LastRenderTime = _CurrentTime;
    return Resource;
  };
  for (INT i = 0; i < 3; ++i) {
    Inputs.OutdoorTextures[i] = TextureOf(_Fog.OutdoorTextures[i]);
    Inputs.IndoorTextures[i] = TextureOf(_Fog.IndoorTextures[i]);
  }
  Inputs.LayerDistance = _Fog.LayerDistance;
  Inputs.DepthFar = _Fog.DepthFar;
  Inputs.bMaskDrawn = _bMaskDrawn;
  return Inputs;
}

FGloamFogPixelShaderBase::FGloamFogPixelShaderBase(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {
  const FShaderParameterMap& Map = GetGloamParameterMap(_Init);
  SceneTextures.Bind(Map);
  for (INT i = 0; i < 3; ++i) {
    // Shader names count from 1 and the arrays from 0, so InFogTextures[0] belongs to
    // InFogTexture1.
    InFogTextures[i].Bind(Map, *FString::Printf(TEXT("InFogTexture%d"), i + 1));
    OutFogTextures[i].Bind(Map, *FString::Printf(TEXT("OutFogTexture%d"), i + 1));
  }
  FrontFaceTexture.Bind(Map, TEXT("FrontFaceTexture"));
  BackFaceTexture.Bind(Map, TEXT("BackFaceTexture"));
  LocalizedFogTexture.Bind(Map, TEXT("LocalizedFogTexture"));
  OutBlend.Bind(Map, TEXT("OutBlend"));
  InBlend.Bind(Map, TEXT("InBlend"));
  LocalizedBlend.Bind(Map, TEXT("LocalizedBlend"));
  LayerBlend.Bind(Map, TEXT("LayerBlend"));
  PlaneDistance.Bind(Map, TEXT("PlaneDistance"));
  LayerDepthScale.Bind(Map, TEXT("LayerDepthScale"));
  LayerDepthOffset.Bind(Map, TEXT("LayerDepthOffset"));
  IsIn.Bind(Map, TEXT("IsIn"));
}

// One operator both reads and writes, so this order is the stored format: all indoor textures come
// first, then all outdoor ones, unlike the alternating order in the constructor. Reordering or
// adding a field makes previously saved shaders unreadable unless the minimum package version is
// raised too. The fields are streamed even if the base part reports failure, and the result is
// true only when both the base part and the archive are without error.
UBOOL FGloamFogPixelShaderBase::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << SceneTextures;
  for (INT i = 0; i < 3; ++i) Ar << InFogTextures[i];
  for (INT i = 0; i < 3; ++i) Ar << OutFogTextures[i];
  Ar << FrontFaceTexture << BackFaceTexture << LocalizedFogTexture << OutBlend << InBlend << LocalizedBlend << LayerBlend
     << PlaneDistance << LayerDepthScale << LayerDepthOffset << IsIn;
  return bOk && !Ar.IsError();
}

// Serves both generations, so the flag has to match the shader being set: it decides how slots
// wrap and whether LocalizedBlend and PlaneDistance are sent.
void FGloamFogPixelShaderBase::SetParameters(const FSceneView& _View, const FGloamFogViewConstants& _Constants,
                                             const FGloamFogPassInputs& _Inputs, UBOOL _bNextGen) const {
  SceneTextures.Set(_View.bMirrored, SSS_PointClamp);
  for (INT i = 0; i < 3; ++i) {
    INT Slot = _Constants.LayerSlots[i];
    // Each side has only three textures, so NG slots 3 to 5 reuse 0 to 2: slot 4 takes texture 1.
    // The clamp keeps every other value inside the arrays; without NG a slot of 4 ends at 2.
    if (_bNextGen && Slot >= 3) Slot -= 3;
    Slot = Clamp(Slot, 0, 2);
    SetOwnSamplerTexture(OutFogTextures[i], _Inputs.OutdoorTextures[Slot]);
    SetOwnSamplerTexture(InFogTextures[i], _Inputs.IndoorTextures[Slot]);
  }
  SetTextureParameter(FrontFaceTexture, PointClamp(), GGloamFogIndoorMask.GetMaskTexture(0));
  SetTextureParameter(BackFaceTexture, PointClamp(), GGloamFogIndoorMask.GetMaskTexture(1));
  // The buffer is created on first use. This has to come before the bind below, which reads its
  // TextureRHI.
  if (!GGloamLocalizedFogBuffer.IsInitialized()) GGloamLocalizedFogBuffer.InitResource();
  SetTextureParameter(LocalizedFogTexture, GetSceneSamplerState(SSS_BilinearClamp),
                      GGloamLocalizedFogBuffer.TextureRHI.GetReference());
  SetPixelShaderValue(OutBlend, &_Constants.OutdoorBlend, sizeof(FVector4));
  SetPixelShaderValue(InBlend, &_Constants.IndoorBlend, sizeof(FVector4));
  SetPixelShaderValue(LayerBlend, &_View.LayerBlend, sizeof(FVector4));
  if (!_bNextGen) {
    SetPixelShaderValue(LocalizedBlend, &_Constants.LocalizedBlend, sizeof(FVector4));
    // The floor prevents a division by zero. Plane distances become multiples of the layer
    // distance: a plane at 500 with a layer distance of 1000 gives 0.5.
    const FLOAT D = Max(_Inputs.LayerDistance, 0.0001f);
    const FVector4 Plane(_Constants.Plane[0] / D, _Constants.Plane[1] / D, _Constants.Plane[2] / D, 1.f);
    SetPixelShaderValue(PlaneDistance, &Plane, sizeof(Plane));
  }
  // These two are passed without an address operator because they are arrays, and sizeof then
  // covers all their elements. If they became pointers, only a pointer's worth of bytes would be
  // sent.
  SetPixelShaderValue(LayerDepthScale, _View.LayerDepthScale, sizeof(_View.LayerDepthScale));
  SetPixelShaderValue(LayerDepthOffset, _View.LayerDepthOffset, sizeof(_View.LayerDepthOffset));
  // The flag travels in x of a full four-component value; the other three are padding.
  const FVector4 In(_Inputs.bMaskDrawn ? 1.f : 0.f, 0.f, 0.f, 0.f);
  SetPixelShaderValue(IsIn, &In, sizeof(In));
}

FGloamFogVertexShaderBase::FGloamFogVertexShaderBase(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {
  const FShaderParameterMap& Map = GetGloamParameterMap(_Init);
  ScreenToUV.Bind(Map, TEXT("ScreenToUV"));
  LayerDepthStart.Bind(Map, TEXT("LayerDepthStart"));
  ProjCoefs.Bind(Map, TEXT("ProjCoefs"));
}

// As in the pixel shader, the order of the fields is the stored format.
UBOOL FGloamFogVertexShaderBase::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << ScreenToUV << LayerDepthStart << ProjCoefs;
  return bOk && !Ar.IsError();
}

// The constant layout depends on the generation. NG takes six matrices and two start vectors, with
// the far depth in w of the second; otherwise there are three matrices and one vector that carries
// the far depth in its own w. A flag that doesn't match the bound shader would put the far depth
// where the shader doesn't look for it.
void FGloamFogVertexShaderBase::SetParameters(const FSceneView& _View, const FGloamFogViewConstants& _Constants,
                                              FLOAT _DepthFar, UBOOL _bNextGen) const {
  SetVertexShaderMatrixArray(ScreenToUV, _Constants.ScreenToUV, _bNextGen ? 6 : 3);
  const FLOAT* P = _Constants.Plane;
  const FLOAT* S = _Constants.SecondStart;
  if (_bNextGen) {
    const FVector4 Start[2] = {FVector4(P[0], P[1], P[2], 0.f), FVector4(S[0], S[1], S[2], _DepthFar)};
    SetVertexShaderValue(LayerDepthStart, Start, sizeof(Start));
  } else {
    const FVector4 Start(P[0], P[1], P[2], _DepthFar);
    SetVertexShaderValue(LayerDepthStart, &Start, sizeof(Start));
  }
  // These two projection terms link view depth and device depth: for a perspective matrix, device
  // z is M[2][2] + M[3][2] / view z.
  const FVector4 Coefs(_View.ProjectionMatrix.M[2][2], _View.ProjectionMatrix.M[3][2], 0.f, 0.f);
  SetVertexShaderValue(ProjCoefs, &Coefs, sizeof(Coefs));
}

// Both layered pixel shaders share this constructor, and the type check picks the name under which
// the shader declares its first fog buffer. The second buffer is looked up by the same name for
// both.
FGloamLayeredFogPixelShaderBase::FGloamLayeredFogPixelShaderBase(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  const FShaderParameterMap& Map = GetGloamParameterMap(_Init);
  SceneTextures.Bind(Map);
  FogMidColor.Bind(Map, TEXT("FogMidColor"));
  FogHighColor.Bind(Map, TEXT("FogHighColor"));
  LayerDepthScale.Bind(Map, TEXT("LayerDepthScale"));
  LayerDepthOffset.Bind(Map, TEXT("LayerDepthOffset"));
  LayerBlend.Bind(Map, TEXT("LayerBlend"));
  // The next-generation shader reads two fog buffers.
  FogTexture.Bind(Map, GetType() == &FGloamLayeredFogPixelShaderNG::StaticType ? TEXT("FogTexture1") : TEXT("FogTexture"));
  FogTexture2.Bind(Map, TEXT("FogTexture2"));
  FogHeights.Bind(Map, TEXT("FogHeights"));
}

UBOOL FGloamLayeredFogPixelShaderBase::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << SceneTextures << FogMidColor << FogHighColor << LayerDepthScale << LayerDepthOffset << LayerBlend << FogTexture
     << FogTexture2 << FogHeights;
  return bOk && !Ar.IsError();
}

// Mirroring applies if either the mode or the view asks for it. Colors, heights and layer values
// are read straight from the view, so they must be filled in before the fog is drawn.
void FGloamLayeredFogPixelShaderBase::SetParameters(const FSceneView& _View, EGloamSceneTextureMode _Mode) const {
  SceneTextures.Set(_Mode == GSTM_Mirrored || _View.bMirrored, SSS_PointClamp);
  SetPixelShaderValue(FogMidColor, &_View.FogMidColor, sizeof(FVector4));
  SetPixelShaderValue(FogHighColor, &_View.FogHighColor, sizeof(FVector4));
  SetPixelShaderValue(LayerDepthScale, _View.LayerDepthScale, sizeof(_View.LayerDepthScale));
  SetPixelShaderValue(LayerDepthOffset, _View.LayerDepthOffset, sizeof(_View.LayerDepthOffset));
  SetPixelShaderValue(LayerBlend, &_View.LayerBlend, sizeof(FVector4));
  SetPixelShaderValue(FogHeights, &_View.FogHeights, sizeof(FVector4));
  SetTextureParameter(FogTexture, PointClamp(), GSceneRenderTargets.GetTexture(SRT_FogBuffer).GetReference());
  SetTextureParameter(FogTexture2, PointClamp(), GSceneRenderTargets.GetTexture(SRT_FogBuffer2).GetReference());
}

FGloamLayeredFogVertexShader::FGloamLayeredFogVertexShader(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  ScreenToWorld.Bind(GetGloamParameterMap(_Init), TEXT("ScreenToWorld"));
}

UBOOL FGloamLayeredFogVertexShader::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << ScreenToWorld;
  return bOk && !Ar.IsError();
}

// Update writes only as many entries as there are layers, and the second set only when that
// transform is on. Draw uploads the whole struct, so the remaining matrices reach the shader as
// identity.
FGloamLayeredFogConstants::FGloamLayeredFogConstants() {
  for (FMatrix& Transform : Transforms) Transform = FMatrix::Identity;
  for (FMatrix& Transform : SecondTransforms) Transform = FMatrix::Identity;
}

// Update loops up to this count over fixed-size arrays, so it is clamped here once. Zero is
// allowed and makes those loops do nothing.
FGloamLayeredFogLayerSet::FGloamLayeredFogLayerSet(INT _NumLayers, UBOOL _bSecondTransform)
    : mbSecondTransform(_bSecondTransform), mNumLayers(Clamp(_NumLayers, 0, GloamMaxFogLayers)) {}

namespace {

// A rotator change taken the short way round.
INT WrapRotationDelta(INT _Delta) { return (INT)(SWORD)(WORD)(DWORD)_Delta; }

// Wraps a scroll offset into the range from 0 up to, but not including, 1. For -0.25 the floor is
// -1 and the result 0.75. The last check handles a tiny negative such as -1e-9, where the
// difference rounds to exactly 1 in float and has to become 0.
FLOAT Fraction01(FLOAT _Value) {
  FLOAT Result = _Value - appFloor(_Value);
  if (Result < 0.f) Result += 1.f;
  if (Result >= 1.f) Result -= 1.f;
  return Result;
}

}  // namespace

// Moves the layers by the camera's change since the last call and writes the results for the
// shader; BoundsAndScales is left to Setup. The order matters: drift needs the old camera and the
// old layer depths, then the depths are renewed, and the camera is stored last. A set must serve a
// single view, because a second one would look like a camera jump.
void FGloamLayeredFogLayerSet::Update(const FSceneView& _View, const FGloamLayeredFogUpdate& _Update,
                                      FGloamLayeredFogConstants& _Constants) {
  // The lower limits keep later divisions finite: X divides the camera move, C divides the turn
  // scale, and B - 0.1 stays at 0.9 or above.
  const FLOAT X = Max(_Update.FarDistance, 1.f);
  const FLOAT B = Max(_Update.NearFactor, 1.f);
  const FLOAT C = Max(_Update.Tiling, 1.f);
  // These are the terms of a perspective depth mapping with 0.1 as its near distance and B as its
  // far one: the first plus the second divided by z is 0 at z = 0.1 and 1 at z = B. For B = 10
  // they are about 1.0101 and -0.1010.
  mDepthFactors[0] = B / (B - 0.1f);
  mDepthFactors[1] = -0.1f * B / (B - 0.1f);
  const FLOAT Near = _View.NearClippingDistance;
  const INT Rotation[3] = {_View.ViewRotation.Pitch, _View.ViewRotation.Yaw, _View.ViewRotation.Roll};
  const INT N = mNumLayers;

  // A reset spreads the layers evenly: with N = 4, X = 1000 and Near = 10 the depths are 10, 260,
  // 510 and 760. Depth2 is set only here and keeps that depth, while Depth later follows the far
  // distance. Taking over the camera makes the move and turn below zero, so the layers don't jump.
  // U and V keep their values.
  if (mbReset || _Update.bReset) {
    for (INT i = 0; i < N; ++i) {
      FGloamLayeredFogLayer& Layer = mLayers[i];
      Layer.Index = i;
      Layer.Fraction = (FLOAT)i / (FLOAT)N;
      Layer.Depth = X * (FLOAT)i / (FLOAT)N + Near + 1e-8f;
      Layer.Depth2 = Layer.Depth;
    }
    mCameraLocation = _View.ViewOrigin;
    for (INT i = 0; i < 3; ++i) mRotation[i] = Rotation[i];
  }
  for (INT i = 0; i < N; ++i) {
    mLayers[i].Color[0] = _Update.FogColor.R;
    mLayers[i].Color[1] = _Update.FogColor.G;
    mLayers[i].Color[2] = _Update.FogColor.B;
  }

  // The layers drift with the turn and the move since the last update.
  INT Delta[3];
  for (INT i = 0; i < 3; ++i) Delta[i] = WrapRotationDelta(Rotation[i] - mRotation[i]);
  const FLOAT Theta = ((FLOAT)Rotation[2] + 16535.0f) * 2.f * (FLOAT)PI / 65536.f;
  const FVector Move = _View.ViewOrigin - mCameraLocation;
  // While rendering is frozen, both the drift and the transforms use the frozen view, not the live
  // one.
  const FMatrix& ViewTransform = GGloamFrozenRendering ? GGloamFrozenViewMatrix : _View.ViewMatrix;
  for (INT i = 0; i < N; ++i) {
    FGloamLayeredFogLayer& Layer = mLayers[i];
    // Saved before U and V change, because the second transforms are built from the offsets of the
    // previous update.
    Layer.PrevU = Layer.U;
    Layer.PrevV = Layer.V;
    // A full turn sweeps a circle of 2 pi times the depth, and dividing by C turns that length
    // into texture repeats, so deeper layers scroll faster. At depth 1000 with C = 500 a full turn
    // is about 12.57 repeats.
    const FLOAT Scale = Layer.Depth * 2.f * (FLOAT)PI / C;
    // The yaw change is split between U and V by an angle taken from the roll. A roll change adds
    // only to U, a pitch change only to V.
    const FLOAT TurnU = (FLOAT)Delta[1] * std::cos(Theta) / 65536.f + (FLOAT)Delta[2] * (-1.f / 65536.f);
    const FLOAT TurnV = (FLOAT)Delta[1] * std::sin(Theta) / 65536.f + (FLOAT)Delta[0] * (-2.f / 65536.f);
    const FMatrix Scroll = FTranslationMatrix(FVector(Layer.U, Layer.V, 0.f));
    // TransformNormal ignores translation, so only the rotation of the view acts on the move.
    const FVector LocalMove = Scroll.TransformNormal(ViewTransform.TransformNormal(Move));
    // The move is measured against the far distance and shifts all layers alike: 250 units along
    // the view's X axis at X = 1000 add a quarter repeat. Wrapping keeps the offsets small, so
    // they don't lose float precision over time.
    Layer.U = Fraction01(Layer.U + TurnU * Scale + LocalMove.X / X);
    Layer.V = Fraction01(Layer.V + TurnV * Scale + LocalMove.Y / X);
  }

  // Transforms are stored before the sort and the other arrays after it. They still line up
  // because Fraction rises with the index, so the depths are already in order and the stable sort
  // moves nothing. A different way of assigning fractions would have to keep both in step.
  for (INT i = 0; i < N; ++i) {
    const FMatrix Scroll = FTranslationMatrix(FVector(mLayers[i].U, mLayers[i].V, 0.f));
    _Constants.Transforms[i] = Scroll * ViewTransform;
    if (mbSecondTransform) {
      const FMatrix PrevScroll = FTranslationMatrix(FVector(mLayers[i].PrevU, mLayers[i].PrevV, 0.f));
      _Constants.SecondTransforms[i] = PrevScroll * ViewTransform;
    }
  }

  // Frozen rendering holds depths and densities. Otherwise the depth is derived again from the
  // fraction, so when the far distance goes from 1000 to 2000, the layer at fraction 0.25 moves
  // from 260 to 510 with Near at 10. Without a density curve a layer counts as fully dense.
  if (!GGloamFrozenRendering) {
    for (INT i = 0; i < N; ++i) {
      FGloamLayeredFogLayer& Layer = mLayers[i];
      Layer.Depth = X * Layer.Fraction + Near + 1e-8f;
      Layer.Density = _Update.Density ? Clamp(_Update.Density->Evaluate(Layer.Fraction, Layer.Depth), 0.f, 1.f) : 1.f;
    }
    std::stable_sort(mLayers, mLayers + N,
                     [](const FGloamLayeredFogLayer& A, const FGloamLayeredFogLayer& B) { return A.Depth < B.Depth; });
  }
  for (INT i = 0; i < N; ++i) {
    _Constants.Density[i] = mLayers[i].Density;
    _Constants.Depth[i] = mLayers[i].Depth;
    _Constants.Depth2[i] = mLayers[i].Depth2;
    // The index given at reset stays with its layer, whatever place the layer has in the order.
    _Constants.LayerIndex[i] = (FLOAT)mLayers[i].Index;
    if (mbSecondTransform) _Constants.ThirdArray[i] = mLayers[i].Fraction;
  }
  _Constants.DepthFactors[0] = mDepthFactors[0];
  _Constants.DepthFactors[1] = mDepthFactors[1];

  mbReset = FALSE;
  // Stored only now that the drift has used the old values; the next update measures from here.
  mCameraLocation = _View.ViewOrigin;
  for (INT i = 0; i < 3; ++i) mRotation[i] = Rotation[i];
  mFarDistance = X;
}

FGloamLayeredFogRenderer GGloamLayeredFog;

// A new layer count or second-transform flag reaches only layer sets made afterwards; existing
// ones keep theirs until Reset. The other settings used by Setup are read again on each call. Too
// high a count is cut with a warning, a negative one becomes 0 silently.
void FGloamLayeredFogRenderer::Configure(const FGloamLayeredFogSettings& _Settings) {
  Settings = _Settings;
  if (Settings.NumLayers > GloamMaxFogLayers) {
    warnf(TEXT("Layered fog: %d layers configured, at most %d are drawn"), Settings.NumLayers, GloamMaxFogLayers);
    Settings.NumLayers = GloamMaxFogLayers;
  }
  Settings.NumLayers = Max(Settings.NumLayers, 0);
}

// Has to precede the frame's Setup calls. FindConstants returns the first match, so without the
// clear a view would be drawn with the constants of an earlier frame.
void FGloamLayeredFogRenderer::BeginFrame() { FrameConstants.clear(); }

// Each view gets a new layer set, with the settings of that moment, at its next Setup.
void FGloamLayeredFogRenderer::Reset() {
  LayerSets.clear();
  FrameConstants.clear();
  DrawLayerCount = 0;
}

// Gives null for a view that has had no Setup since the last Reset. The pointer leads into the map
// and doesn't survive a Reset.
FGloamLayeredFogLayerSet* FGloamLayeredFogRenderer::FindLayerSet(QWORD _ViewStateId) {
  const auto It = LayerSets.find(_ViewStateId);
  return It == LayerSets.end() ? nullptr : &It->second;
}

// The pointer leads into this frame's list and must not be kept past BeginFrame.
const FGloamLayeredFogConstants* FGloamLayeredFogRenderer::FindConstants(QWORD _ViewStateId) const {
  for (const auto& Entry : FrameConstants) {
    if (Entry.first == _ViewStateId) return &Entry.second;
  }
  return nullptr;
}

// Views without layered fog leave no entry. DrawLayerCount and ScaleFactors are members that each
// view overwrites, so Draw relies on the copy of the factors in the view's own constants.
void FGloamLayeredFogRenderer::Setup(const FSceneView& _View) {
  if (!_View.bGloamFog || !_View.bGloamLayeredFog) return;
  // Lower is at most -1 and Upper at least 1, so the span is at least 2 and the scale below can't
  // divide by zero. With a value of 0 and offsets of 100 and 300, the center is 100 and the scale
  // 0.005, which maps -100..300 to -1..1.
  const FLOAT Lower = Min(Settings.BoundsValue - Settings.BoundsOffsets[0], -1.f);
  const FLOAT Upper = Max(Settings.BoundsValue + Settings.BoundsOffsets[1], 1.f);

  FrameConstants.emplace_back(_View.ViewStateId, FGloamLayeredFogConstants());
  FGloamLayeredFogConstants& Constants = FrameConstants.back().second;
  Constants.BoundsAndScales[0] = (Lower + Upper) * 0.5f;
  Constants.BoundsAndScales[1] = 2.f / (Upper - Lower);

  // This count feeds the first scale factor; how many layers are updated is up to the layer set.
  DrawLayerCount = GGloamNextGenRendering ? 6 : 3;
  FGloamLayeredFogUpdate Update;
  Update.FarDistance = _View.FarClippingDistance;
  Update.Tiling = Settings.Tiling;
  Update.NearFactor = Settings.NearFactor;
  Update.FogColor = _View.bGloamFogOverrideColor ? _View.GloamFogOverrideColor : Settings.DefaultColor;
  Update.Density = Settings.Density;
  // Keyed by view state id, so each view's layers drift with its own camera.
  auto It = LayerSets.find(_View.ViewStateId);
  if (It == LayerSets.end()) {
    It = LayerSets.emplace(_View.ViewStateId, FGloamLayeredFogLayerSet(Settings.NumLayers, Settings.bSecondTransform))
             .first;
  }
  if (DrawLayerCount > 0) It->second.Update(_View, Update, Constants);

  const FLOAT LayerCount = (FLOAT)Max(It->second.mNumLayers, 1);
  // Both factors are capped at the layer count. Three layers over 1000 units give 0.003. A range
  // of 0 is raised to 1e-4, whose reciprocal of 10000 the cap then cuts to the layer count.
  ScaleFactors[0] = Clamp((FLOAT)DrawLayerCount / Max(_View.FarClippingDistance, 1e-4f), 0.f, LayerCount);
  ScaleFactors[1] = Clamp(1.f / Max(Settings.Range, 1e-4f), 0.f, LayerCount);
  Constants.BoundsAndScales[2] = ScaleFactors[0];
  Constants.BoundsAndScales[3] = ScaleFactors[1];
}

// Returns FALSE before touching any render state if the view has no layered fog or Setup has left
// no constants for it.
UBOOL FGloamLayeredFogRenderer::Draw(const FSceneView& _View) {
  if (!_View.bGloamFog || !_View.bGloamLayeredFog) return FALSE;
  const FGloamLayeredFogConstants* Constants = FindConstants(_View.ViewStateId);
  if (!Constants) return FALSE;
  const UBOOL bHalf = Settings.bHalfResolution;
  // Depth writes are off, so the quad leaves scene depth as it was. At half resolution the test
  // passes everywhere, as the halved rectangle no longer lines up pixel for pixel with a full-size
  // depth buffer.
  FDepthStateInitializerRHI Depth;
  Depth.bEnableDepthWrite = FALSE;
  Depth.DepthTest = bHalf ? CF_Always : CF_LessEqual;
  RHISetDepthState(GetSceneDepthState(Depth));
  RHISetBlendState(GetSceneBlendState(FBlendStateInitializerRHI()));
  RHISetRasterizerState(GetSceneRasterizerState(FRasterizerStateInitializerRHI()));

  const UBOOL bNextGen = GGloamNextGenRendering;
  FShader* VertexShader = FindGloamGlobalShader<FGloamLayeredFogVertexShader>();
  FShader* PixelShader = bNextGen ? (FShader*)FindGloamGlobalShader<FGloamLayeredFogPixelShaderNG>()
                                  : (FShader*)FindGloamGlobalShader<FGloamLayeredFogPixelShader>();
  // Each generation has its own bound state, so switching the global flag doesn't mix the shader
  // pairs.
  BoundStates[bNextGen ? 1 : 0].Set(VertexShader, PixelShader);
  RHISetVertexShaderParameter(0, 0, sizeof(FMatrix), &_View.ViewMatrix);
  // The struct is uploaded as one raw block from offset 0, so its member order, sizes and padding
  // have to match what the shader declares.
  RHISetPixelShaderParameter(0, 0, sizeof(FGloamLayeredFogConstants), Constants);
  SetVertexShaderValue(static_cast<const FGloamLayeredFogVertexShader*>(VertexShader)->ScreenToWorld,
                       &_View.InvViewProjectionMatrix, sizeof(FMatrix));
  static_cast<const FGloamLayeredFogPixelShaderBase*>(PixelShader)->SetParameters(_View, GSTM_Default);

  const UINT Divisor = bHalf ? 2 : 1;
  // Negative values are cut to 0 before the cast, which would otherwise make them huge. Division
  // rounds down: at half resolution a view at 640, 0 of size 1281 by 720 becomes 320, 0 and 640 by
  // 360.
  const UINT MinX = (UINT)Max(_View.ViewRect.Min.X, 0) / Divisor, MinY = (UINT)Max(_View.ViewRect.Min.Y, 0) / Divisor;
  const UINT SizeX = (UINT)Max(_View.ViewRect.Width(), 0) / Divisor, SizeY = (UINT)Max(_View.ViewRect.Height(), 0) / Divisor;
  RHISetViewport(MinX, MinY, 0.f, MinX + SizeX, MinY + SizeY, 1.f);
  DrawGloamQuad(MinX, MinY, SizeX, SizeY, MinX + SizeX, MinY + SizeY);
  return TRUE;
}

// Refers to each shader type registered above and returns their number, 14. A call from elsewhere
// makes a linker that drops unreferenced object files keep this one, and with it the static
// registrations. A new shader type belongs in this list too.
INT RegisterGloamFogShaderTypes() {
  const FShaderType* const Types[] = {
      &TGloamFogPostProcessPixelShader<FOG_INDOOR>::StaticType,
      &TGloamFogPostProcessPixelShader<FOG_OUTDOOR>::StaticType,
      &TGloamFogPostProcessPixelShader<FOG_EVERYWHERE>::StaticType,
      &TGloamFogPostProcessPixelShader<FOG_INDOOR_LOCALIZED>::StaticType,
      &TGloamFogPostProcessPixelShader<FOG_OUTDOOR_LOCALIZED>::StaticType,
      &TGloamFogPostProcessPixelShader<FOG_EVERYWHERE_LOCALIZED>::StaticType,
      &FGloamFogPostProcessVertexShader::StaticType,
      &TGloamFogPostProcessPixelShaderNG<FOG_INDOOR>::StaticType,
      &TGloamFogPostProcessPixelShaderNG<FOG_OUTDOOR>::StaticType,
      &TGloamFogPostProcessPixelShaderNG<FOG_EVERYWHERE>::StaticType,
      &FGloamFogPostProcessVertexShaderNG::StaticType,
      &FGloamLayeredFogPixelShader::StaticType,
      &FGloamLayeredFogPixelShaderNG::StaticType,
      &FGloamLayeredFogVertexShader::StaticType,
  };
  return (INT)(sizeof(Types) / sizeof(Types[0]));
}
