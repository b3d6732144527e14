/*
 * Describes the post-process settings to the property system, so that their fields can be found by
 * name, loaded and edited; there is no rendering logic here. Each effect has its own parameter
 * structure, and FPostProcessSettings gathers one field per effect next to a few loose scene
 * values. A member without a line in its block is unknown to the property system, so a new effect
 * needs both its own block and a line in FPostProcessSettings.
 */
#include "UnPostProcessSettings.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnTexture.h"

IMPLEMENT_STRUCT(FGloamPostProcessCloakParams, Engine) {
  // Registered as one integer, so its bits are edited together as a number and not as separate
  // booleans. The Flags and Mask words of the structures below work the same way.
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Amount, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(Scalar1, CPF_Edit);
  PROPERTY(Scalar2, CPF_Edit);
  PROPERTY(Scalar3, CPF_Edit);
  PROPERTY(Scalar4, CPF_Edit);
  PROPERTY(Unread, CPF_Edit);
  PROPERTY(IntensityVector, CPF_Edit);
  PROPERTY(TintColor, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessCloakChaseParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(Intensity, CPF_Edit);
  PROPERTY(Gain, CPF_Edit);
  PROPERTY(Desaturation, CPF_Edit);
}

// The only Params structure here without a Weight, so code that treats the effects alike cannot
// count on finding one.
IMPLEMENT_STRUCT(FGloamPostProcessCloakDamageParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Values, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
  PROPERTY(ArrayA, CPF_Edit);
  PROPERTY(ArrayB, CPF_Edit);
  PROPERTY_INT(Value32, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessEyeParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(Value1, CPF_Edit);
  PROPERTY(Value2, CPF_Edit);
  PROPERTY(Value3, CPF_Edit);
  PROPERTY(Value4, CPF_Edit);
  PROPERTY(Value5, CPF_Edit);
  PROPERTY(Value6, CPF_Edit);
}

// Separate from FGloamPostProcessEyeParams although the field names repeat: Value1 here and Value1
// there are different properties, told apart only by the structure that holds them.
IMPLEMENT_STRUCT(FGloamPostProcessEyeFadeDistanceParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(Value1, CPF_Edit);
  PROPERTY(Value2, CPF_Edit);
  PROPERTY(Value3, CPF_Edit);
  PROPERTY(Value4, CPF_Edit);
  PROPERTY(Value5, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessBlindParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(Amount, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessWindParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
  PROPERTY(WindVector, CPF_Edit);
}

// Outdoor and indoor each have their own textures and intensity, while the colours, layer
// distance, depth range and height range are registered once for the whole effect.
IMPLEMENT_STRUCT(FGloamPostProcessFogParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
  PROPERTY(OutdoorTextures, CPF_Edit);
  PROPERTY(OutdoorIntensity, CPF_Edit);
  PROPERTY(IndoorTextures, CPF_Edit);
  PROPERTY(IndoorIntensity, CPF_Edit);
  PROPERTY(MidColor, CPF_Edit);
  PROPERTY(HighColor, CPF_Edit);
  PROPERTY(ColorMix, CPF_Edit);
  PROPERTY(LayerDistance, CPF_Edit);
  PROPERTY(DepthNear, CPF_Edit);
  PROPERTY(DepthFar, CPF_Edit);
  PROPERTY(HeightLow, CPF_Edit);
  PROPERTY(HeightHigh, CPF_Edit);
  PROPERTY(IntensityCurve, CPF_Edit);
  PROPERTY(PassValues, CPF_Edit);
}

// A plain set of tints with no Flags or Weight of its own, unlike the Params structures, so it
// cannot be switched or weighted by itself.
IMPLEMENT_STRUCT(FGloamPostProcessTintSet, Engine) {
  PROPERTY(Highlights, CPF_Edit);
  PROPERTY(MidTones, CPF_Edit);
  PROPERTY(Shadows, CPF_Edit);
  PROPERTY(ZoneScale, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessColorCorrectionParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(DepthBlend1, CPF_Edit);
  PROPERTY(DepthBlend2, CPF_Edit);
  PROPERTY(DepthBlend3, CPF_Edit);
  PROPERTY(Near, CPF_Edit);
  PROPERTY(Far, CPF_Edit);
}

// Has its own Flags and Weight, apart from those of FGloamPostProcessDOFSimpleParams;
// FPostProcessSettings holds both, so setting one leaves the other as it was.
IMPLEMENT_STRUCT(FGloamPostProcessDOFParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(BlurSteps, CPF_Edit);
  PROPERTY(TranslucencyScale, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(FocusDistance, CPF_Edit);
  // The two reserved fields are registered and editable like their neighbours, so they are part of
  // the structure's property list and removing them changes it.
  PROPERTY(Reserved0, CPF_Edit);
  PROPERTY(Reserved1, CPF_Edit);
  PROPERTY(FocusParam, CPF_Edit);
  PROPERTY(BlurStart, CPF_Edit);
  PROPERTY(BlurRangeFactor, CPF_Edit);
  PROPERTY(BackgroundIntensity, CPF_Edit);
  PROPERTY(ForegroundIntensity, CPF_Edit);
  PROPERTY(LensBabyIntensity, CPF_Edit);
  PROPERTY(LensBabyPosX, CPF_Edit);
  PROPERTY(LensBabyPosY, CPF_Edit);
  PROPERTY(LensBabyShapeX, CPF_Edit);
  PROPERTY(LensBabyShapeY, CPF_Edit);
  PROPERTY(LensBabyRadius, CPF_Edit);
  PROPERTY(LensBabyFalloff, CPF_Edit);
  PROPERTY(LensBabySharpness, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessDOFSimpleParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Value1, CPF_Edit);
  PROPERTY(Value2, CPF_Edit);
  PROPERTY(Value3, CPF_Edit);
  PROPERTY(Value4, CPF_Edit);
  PROPERTY(Value5, CPF_Edit);
  // Weight follows the values here and in FGloamPostProcessBloomParams, while most Params
  // structures have it right after Flags. Reach it by name, not by its position in the list.
  PROPERTY(Weight, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessLensParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(LensStrength, CPF_Edit);
  PROPERTY(LensSize, CPF_Edit);
  PROPERTY(AberrationStrength, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessMotionBlurParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(Value1, CPF_Edit);
  PROPERTY(Value2, CPF_Edit);
  PROPERTY(Value3, CPF_Edit);
  PROPERTY(Value4, CPF_Edit);
  PROPERTY(Value5, CPF_Edit);
  PROPERTY(Value6, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessMotionBlurFakeParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  // A third integer word beside Flags and Mask; the three are separate properties.
  PROPERTY_INT(Options, CPF_Edit);
  PROPERTY(ValueA, CPF_Edit);
  PROPERTY(Vectors, CPF_Edit);
  PROPERTY(ValueB, CPF_Edit);
  PROPERTY(ValueC, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
}

// The lower-case b in Radialblur recurs in the member name in FPostProcessSettings, and both
// spellings have to match their declarations.
IMPLEMENT_STRUCT(FGloamPostProcessRadialblurParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(Intensity, CPF_Edit);
  PROPERTY(TintBlurred, CPF_Edit);
  PROPERTY(TintUnblurred, CPF_Edit);
  PROPERTY(Scale, CPF_Edit);
  PROPERTY(StartRadius, CPF_Edit);
  PROPERTY(EndRadius, CPF_Edit);
  PROPERTY(SampleSpacing, CPF_Edit);
  // The centre is two separate properties, not one vector, so X and Y are set one by one.
  PROPERTY(CenterX, CPF_Edit);
  PROPERTY(CenterY, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessProxyLightParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(Value, CPF_Edit);
  PROPERTY(Color, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
}

// Like the tint set, this has no Flags or Weight; FGloamPostProcessPanParams carries those. Tint
// and alpha each come as a start and an end value.
IMPLEMENT_STRUCT(FGloamPostProcessPanGroup, Engine) {
  PROPERTY(Direction, CPF_Edit);
  PROPERTY(Range, CPF_Edit);
  PROPERTY(TintStart, CPF_Edit);
  PROPERTY(TintEnd, CPF_Edit);
  PROPERTY(AlphaStart, CPF_Edit);
  PROPERTY(AlphaEnd, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessPanParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(Scale, CPF_Edit);
  PROPERTY(BackgroundColor, CPF_Edit);
  // A second flag word, independent of Flags above.
  PROPERTY_INT(LayerFlags, CPF_Edit);
  PROPERTY(GroupA, CPF_Edit);
  PROPERTY(GroupB, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamPostProcessBloomParams, Engine) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Value1, CPF_Edit);
  PROPERTY(Value2, CPF_Edit);
  PROPERTY(Value3, CPF_Edit);
  PROPERTY(Value4, CPF_Edit);
  PROPERTY(Value5, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY_INT(Mask, CPF_Edit);
  PROPERTY_INT(RendererWord, CPF_Edit);
}

// The fields up to SceneShadows lack CPF_Edit, so the property editor does not offer them,
// although they are registered and can be found by name. The effect structures after them are all
// editable.
IMPLEMENT_STRUCT(FPostProcessSettings, Engine) {
  PROPERTY_INT(OverrideFlags);
  PROPERTY(BloomScale);
  // Not the same field as FocusDistance inside DOF; in the same way BloomScale is separate from
  // the values inside Bloom. Changing one does not change the other.
  PROPERTY(DOF_FocusDistance);
  PROPERTY(SceneDesaturation);
  PROPERTY(SceneHighlights);
  PROPERTY(SceneMidTones);
  PROPERTY(SceneShadows);
  PROPERTY(Cloak, CPF_Edit);
  PROPERTY(CloakChase, CPF_Edit);
  PROPERTY(CloakDamage, CPF_Edit);
  PROPERTY(Eye, CPF_Edit);
  PROPERTY(EyeFadeDistance, CPF_Edit);
  PROPERTY(Blind, CPF_Edit);
  PROPERTY(Wind, CPF_Edit);
  PROPERTY(Fog, CPF_Edit);
  PROPERTY(ColorCorrection, CPF_Edit);
  PROPERTY(DOF, CPF_Edit);
  PROPERTY(DOFSimple, CPF_Edit);
  PROPERTY(Lens, CPF_Edit);
  PROPERTY(MotionBlur, CPF_Edit);
  PROPERTY(MotionBlurFake, CPF_Edit);
  PROPERTY(Radialblur, CPF_Edit);
  PROPERTY(ProxyLight, CPF_Edit);
  PROPERTY(Pan, CPF_Edit);
  PROPERTY(Bloom, CPF_Edit);
}
