// A view's post-process settings: the values the effects drawn after the scene read. Cameras,
// volumes and the world supply them; every scene view carries one block.
#pragma once

#include "UnArray.h"
#include "UnColor.h"
#include "UnObjStructs.h"
#include "UnVector.h"

class UCurve;
class UTexture;

// -- Game additions: one record per game effect kind. Each starts with its flags word (bit 0:
// switched on; the depth of field's whole word) and carries the Weight that a layer's fade scales.
// A mask's bits say which values a layer overrides when layers are combined. Member defaults are
// those of a fresh settings block.

struct FGloamPostProcessCloakParams {
  DWORD Flags = 0;
  FLOAT Amount = 0.f;
  FLOAT Weight = 1.f;
  FLOAT Scalar1 = 0.f;
  FLOAT Scalar2 = 0.f;
  FLOAT Scalar3 = 0.f;
  FLOAT Scalar4 = 0.f;
  // Carried and blended, not read by the cloak effect.
  FLOAT Unread[4] = {0.f, 0.f, 0.f, 0.f};
  FLOAT IntensityVector[4] = {1.f, 1.f, 0.f, 0.f};
  FLinearColor TintColor = FLinearColor(0.f, 0.f, 0.f, 1.f);
};
DECLARE_STRUCT(FGloamPostProcessCloakParams)

struct FGloamPostProcessCloakChaseParams {
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  FLOAT Intensity = 0.f;
  FLOAT Gain = 1.f;
  FLOAT Desaturation = 0.f;
};
DECLARE_STRUCT(FGloamPostProcessCloakChaseParams)

// Its arrays make copies deep.
struct FGloamPostProcessCloakDamageParams {
  DWORD Flags = 0;
  // The first counts the layer in the blend.
  FLOAT Values[4] = {1.f, 0.f, 0.f, 0.f};
  // Five bits.
  DWORD Mask = 0;
  TArray<FLOAT> ArrayA;
  TArray<FLOAT> ArrayB;
  QWORD Value64 = 0;
  DWORD Value32 = 0;
};
DECLARE_STRUCT(FGloamPostProcessCloakDamageParams)

struct FGloamPostProcessEyeParams {
  // Bit 1: the layer sets values 3 to 6; bit 2: values 1 and 2.
  enum : DWORD { EYEFLAG_SetsValues3To6 = 0x2, EYEFLAG_SetsValues1And2 = 0x4 };
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  FLOAT Value1 = 0.f;
  FLOAT Value2 = 0.f;
  FLOAT Value3 = 0.f;
  FLOAT Value4 = 0.f;
  FLOAT Value5 = 0.f;
  FLOAT Value6 = 0.f;
};
DECLARE_STRUCT(FGloamPostProcessEyeParams)

struct FGloamPostProcessEyeFadeDistanceParams {
  DWORD Flags = 1;
  FLOAT Weight = 1.f;
  FLOAT Value1 = 0.f;
  FLOAT Value2 = 0.f;
  FLOAT Value3 = 0.f;
  FLOAT Value4 = 0.f;
  FLOAT Value5 = 0.f;
  // Bits 0 to 3 guard values 1 to 4.
  DWORD Mask = 0xF;
};
DECLARE_STRUCT(FGloamPostProcessEyeFadeDistanceParams)

struct FGloamPostProcessBlindParams {
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  FLOAT Amount = 0.f;
  // Bit 0 guards Amount.
  DWORD Mask = 1;
};
DECLARE_STRUCT(FGloamPostProcessBlindParams)

struct FGloamPostProcessWindParams {
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  // Bit 0: the layer sets WindVector.
  DWORD Mask = 0;
  FVector WindVector;
};
DECLARE_STRUCT(FGloamPostProcessWindParams)

struct FGloamPostProcessFogParams {
  // Override groups of a layer; on a blended result bits 0 and 1 say that indoor and outdoor fog
  // are present, and bit 2 is always set.
  enum : DWORD {
    FOGMASK_Indoor = 0x1,
    FOGMASK_Outdoor = 0x2,
    FOGMASK_Color = 0x4,
    FOGMASK_LayerDistance = 0x8,
    FOGMASK_DepthRange = 0x10,
    FOGMASK_HeightRange = 0x20,
  };
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  DWORD Mask = 0;
  // Null keeps the one a lower layer gave.
  UTexture* OutdoorTextures[3] = {nullptr, nullptr, nullptr};
  FLOAT OutdoorIntensity[2] = {0.f, 0.f};
  UTexture* IndoorTextures[3] = {nullptr, nullptr, nullptr};
  FLOAT IndoorIntensity[2] = {0.f, 0.f};
  FColor MidColor;
  FColor HighColor;
  FLOAT ColorMix = 0.f;
  FLOAT LayerDistance = 0.f;
  FLOAT DepthNear = 0.f;
  FLOAT DepthFar = 0.f;
  FLOAT HeightLow = 0.f;
  FLOAT HeightHigh = 0.f;
  UCurve* IntensityCurve = nullptr;
  // Never blended: the base's pass through.
  FLOAT PassValues[4] = {0.f, 0.f, 0.f, 0.f};
};
DECLARE_STRUCT(FGloamPostProcessFogParams)

// A colour-correction tint set: highlights, mid-tones, shadows and the zone scale.
struct FGloamPostProcessTintSet {
  FLinearColor Highlights;
  FLinearColor MidTones;
  FLinearColor Shadows;
  FLOAT ZoneScale = 0.f;
};
DECLARE_STRUCT(FGloamPostProcessTintSet)

struct FGloamPostProcessColorCorrectionParams {
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  FLOAT DepthBlend1 = 0.f;
  FLOAT DepthBlend2 = 0.f;
  FLOAT DepthBlend3 = 0.f;
  FGloamPostProcessTintSet Near = {FLinearColor(1.f, 1.f, 1.f, 0.f), FLinearColor(1.f, 1.f, 1.f, 0.f),
                                   FLinearColor(1.f, 1.f, 1.f, 0.f), 1.f};
  FGloamPostProcessTintSet Far;
};
DECLARE_STRUCT(FGloamPostProcessColorCorrectionParams)

struct FGloamPostProcessDOFParams {
  // Nonzero: switched on.
  DWORD Flags = 0;
  INT BlurSteps = 0;
  FLOAT TranslucencyScale = 1.f;
  FLOAT Weight = 1.f;
  FLOAT FocusDistance = 0.f;
  FLOAT Reserved0 = 0.f;
  FLOAT Reserved1 = 0.f;
  FLOAT FocusParam = 0.f;
  FLOAT BlurStart = 200.f;
  // The blur ends at (BlurRangeFactor + 1) x BlurStart.
  FLOAT BlurRangeFactor = 1.5f;
  FLOAT BackgroundIntensity = 0.5f;
  FLOAT ForegroundIntensity = 0.6f;
  FLOAT LensBabyIntensity = 0.f;
  FLOAT LensBabyPosX = 0.f;
  FLOAT LensBabyPosY = 0.f;
  FLOAT LensBabyShapeX = 1.f;
  FLOAT LensBabyShapeY = 1.f;
  FLOAT LensBabyRadius = 0.2f;
  FLOAT LensBabyFalloff = 0.2f;
  FLOAT LensBabySharpness = 0.f;
};
DECLARE_STRUCT(FGloamPostProcessDOFParams)

struct FGloamPostProcessDOFSimpleParams {
  DWORD Flags = 0;
  // The two blur intensities, then the three distance values.
  FLOAT Value1 = 0.5f;
  FLOAT Value2 = 0.5f;
  FLOAT Value3 = 1000.f;
  FLOAT Value4 = 200.f;
  FLOAT Value5 = 1.5f;
  FLOAT Weight = 1.f;
  // Bit 0 guards Value1, bits 1 to 4 Value2 to Value5.
  DWORD Mask = 0x1F;
};
DECLARE_STRUCT(FGloamPostProcessDOFSimpleParams)

struct FGloamPostProcessLensParams {
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  FLOAT LensStrength = 1.f;
  FLOAT LensSize = 0.5f;
  FLOAT AberrationStrength = 0.f;
  // Bit 0: the lens effect's variant; bits 1 to 3 guard the three values.
  DWORD Mask = 1;
};
DECLARE_STRUCT(FGloamPostProcessLensParams)

struct FGloamPostProcessMotionBlurParams {
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  FLOAT Value1 = 1.f;
  FLOAT Value2 = 1.f;
  FLOAT Value3 = 1.f;
  FLOAT Value4 = 90.f;
  FLOAT Value5 = 10000.f;
  FLOAT Value6 = 0.025f;
};
DECLARE_STRUCT(FGloamPostProcessMotionBlurParams)

struct FGloamPostProcessMotionBlurFakeParams {
  // Options bit 0: the layer's vectors are negated when it is combined.
  enum : DWORD { FAKEBLUR_NegateVectors = 0x1 };
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  DWORD Options = 0;
  FLOAT ValueA = 1.f;
  FVector2D Vectors[4] = {FVector2D(-1.f, -1.f), FVector2D(1.f, -1.f), FVector2D(-1.f, 1.f), FVector2D(1.f, 1.f)};
  FLOAT ValueB = 300.f;
  FLOAT ValueC = 800.f;
  // Bit 0 ValueA, bit 1 the vectors, bit 2 ValueB, bit 3 ValueC.
  DWORD Mask = 0xF;
};
DECLARE_STRUCT(FGloamPostProcessMotionBlurFakeParams)

struct FGloamPostProcessRadialblurParams {
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  FLOAT Intensity = 1.f;
  FLinearColor TintBlurred = FLinearColor(1.f, 1.f, 1.f, 0.f);
  FLinearColor TintUnblurred = FLinearColor(1.f, 1.f, 1.f, 0.f);
  FLOAT Scale = 1.f;
  FLOAT StartRadius = 0.f;
  FLOAT EndRadius = 1.f;
  FLOAT SampleSpacing = 24.f;
  FLOAT CenterX = 0.f;
  FLOAT CenterY = 0.f;
  // Bit 0 Intensity, bit 1 Scale, bit 2 TintBlurred, bit 3 TintUnblurred, bits 4 to 8 StartRadius
  // to CenterY.
  DWORD Mask = 0x1FF;
};
DECLARE_STRUCT(FGloamPostProcessRadialblurParams)

struct FGloamPostProcessProxyLightParams {
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  FLOAT Value = 800.f;
  FColor Color;
  // Bit 0 Value, bit 1 Color.
  DWORD Mask = 3;
};
DECLARE_STRUCT(FGloamPostProcessProxyLightParams)

// One of the pan effect's two layer groups.
struct FGloamPostProcessPanGroup {
  FLOAT Direction[2] = {1.f, 0.f};
  FLOAT Range[2] = {0.f, 1.f};
  FLinearColor TintStart = FLinearColor(1.f, 1.f, 1.f, 0.f);
  FLinearColor TintEnd = FLinearColor(1.f, 1.f, 1.f, 0.f);
  FLOAT AlphaStart[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  FLOAT AlphaEnd[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
};
DECLARE_STRUCT(FGloamPostProcessPanGroup)

// The pan transition's record, read whole by the pan effect.
struct FGloamPostProcessPanParams {
  DWORD Flags = 0;
  FLOAT Weight = 1.f;
  FLOAT Scale = 1.f;
  FLinearColor BackgroundColor = FLinearColor(0.f, 0.f, 0.f, 1.f);
  // Bit 0 swaps the groups' roles.
  DWORD LayerFlags = 1;
  FGloamPostProcessPanGroup GroupA;
  FGloamPostProcessPanGroup GroupB;
};
DECLARE_STRUCT(FGloamPostProcessPanParams)

struct FGloamPostProcessBloomParams {
  // Mask bits by value; values 3 and 4 are guarded by bits 3 and 2.
  enum : DWORD {
    BLOOM_OverrideValue1 = 1u << 0,
    BLOOM_OverrideValue2 = 1u << 1,
    BLOOM_OverrideValue4 = 1u << 2,
    BLOOM_OverrideValue3 = 1u << 3,
    BLOOM_OverrideValue5 = 1u << 4,
    BLOOM_OverrideAll = 0x1f,
  };
  DWORD Flags = 0;
  FLOAT Value1 = 1.1f;
  FLOAT Value2 = 0.25f;
  // The strength.
  FLOAT Value3 = 2.f;
  FLOAT Value4 = 0.f;
  FLOAT Value5 = 0.f;
  FLOAT Weight = 1.f;
  DWORD Mask = BLOOM_OverrideAll;
  // The renderer's own word: the extra repetitions of the wide blur.
  DWORD RendererWord = 0;
};
DECLARE_STRUCT(FGloamPostProcessBloomParams)

// Post-process values a camera may override; the low 8 bits of OverrideFlags say which are set.
struct FPostProcessSettings {
  DWORD OverrideFlags = 0;
  FLOAT BloomScale = 1.f;
  FLOAT DOF_FocusDistance = 0.f;
  FLOAT SceneDesaturation = 0.f;
  FVector SceneHighlights = FVector(1.f, 1.f, 1.f);
  FVector SceneMidTones = FVector(1.f, 1.f, 1.f);
  FVector SceneShadows;

  // Game additions: the game's records, in their fixed order, Cloak first and Bloom last.
  FGloamPostProcessCloakParams Cloak;
  FGloamPostProcessCloakChaseParams CloakChase;
  FGloamPostProcessCloakDamageParams CloakDamage;
  FGloamPostProcessEyeParams Eye;
  FGloamPostProcessEyeFadeDistanceParams EyeFadeDistance;
  FGloamPostProcessBlindParams Blind;
  FGloamPostProcessWindParams Wind;
  FGloamPostProcessFogParams Fog;
  FGloamPostProcessColorCorrectionParams ColorCorrection;
  FGloamPostProcessDOFParams DOF;
  FGloamPostProcessDOFSimpleParams DOFSimple;
  FGloamPostProcessLensParams Lens;
  FGloamPostProcessMotionBlurParams MotionBlur;
  FGloamPostProcessMotionBlurFakeParams MotionBlurFake;
  FGloamPostProcessRadialblurParams Radialblur;
  FGloamPostProcessProxyLightParams ProxyLight;
  FGloamPostProcessPanParams Pan;
  FGloamPostProcessBloomParams Bloom;
};
DECLARE_STRUCT(FPostProcessSettings)
