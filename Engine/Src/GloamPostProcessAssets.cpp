/*
 * Registers the post-process asset classes with the object system and supplies the code that fades
 * an effect's parameter record by a blend weight or copies it out of FPostProcessSettings. The
 * record's type steers everything: FadePostProcessParams and CopyPostProcessParams are overload
 * sets, and an ApplyWeight hook reaches its fade through the type of record it takes. Fades change
 * the record in place and keep no state, so a scaled record must be filled afresh before the next
 * blend. The cloak asset shapes its fade with curves and uses plain scaling when no curve rule
 * applies.
 */
#include "GloamPostProcessAssets.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"

// CONFIG(Engine) ties the class's config values to the Engine ini; CPF_Edit on a property further
// down makes it editable in the editor.
IMPLEMENT_CLASS(UGloamPostProcessAsset) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamPostProcessAssetAll) {
  CONFIG(Engine);
  PROPERTY(Settings, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPostProcessAssetBlind) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetColorCorrection) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetCloakChase) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetCloakDamage) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetDOF) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetDOFSimple) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetLens) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetEyeFadeDistance) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetMotionBlurFake) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetMotionBlur) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetRadialblur) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetWind) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetFog) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetProxyLight) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetPan) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetBloom) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPostProcessAssetSSAO) { CONFIG(Engine); }

// ApplyWeight below reads all four of these. Mode selects the direction that follows the curves: 1
// for blending in, 0 for blending out.
IMPLEMENT_CLASS(UGloamPostProcessAssetCloak) {
  CONFIG(Engine);
  PROPERTY(TintColor, CPF_Edit);
  PROPERTY(CurveA, CPF_Edit);
  PROPERTY(CurveB, CPF_Edit);
  PROPERTY(Mode, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPostProcessAssetEye) {
  CONFIG(Engine);
  PROPERTY(mEyeParams, CPF_Edit);
  PROPERTY(mProxyLightSettings, CPF_Edit);
  // The listing order 1, 0, 2 has no bearing on lookups, since GetCloseCurve and GetCloseBlendTime
  // pick their members by name.
  PROPERTY(mCloseCurve1, CPF_Edit);
  PROPERTY(mCloseCurve0, CPF_Edit);
  PROPERTY(mCloseCurve2, CPF_Edit);
  PROPERTY(mCloseBlendTime1, CPF_Edit);
  PROPERTY(mCloseBlendTime0, CPF_Edit);
  PROPERTY(mCloseBlendTime2, CPF_Edit);
  PROPERTY(mOpenBlendTime, CPF_Edit);
  PROPERTY(mFadeOutBlendTime, CPF_Edit);
  PROPERTY(mFirstColor, CPF_Edit);
  PROPERTY(mSecondColor, CPF_Edit);
  PROPERTY(mThirdColor, CPF_Edit);
  PROPERTY(mNPCColor, CPF_Edit);
  PROPERTY(mDifficultyColors, CPF_Edit);
  PROPERTY(mTintFadeTime, CPF_Edit);
}

// -- Fades and weight hooks ------------------------------------------------------------------------

#define GLOAM_SCALE_WEIGHT_FADE(TRecord) \
  void FadePostProcessParams(TRecord& _Record, FLOAT _Weight) { _Record.Weight *= _Weight; }

GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessBlindParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessColorCorrectionParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessCloakParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessDOFParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessDOFSimpleParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessLensParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessEyeParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessEyeFadeDistanceParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessMotionBlurParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessMotionBlurFakeParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessRadialblurParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessWindParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessFogParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessProxyLightParams)
GLOAM_SCALE_WEIGHT_FADE(FGloamPostProcessBloomParams)

#undef GLOAM_SCALE_WEIGHT_FADE

void FadePostProcessParams(FGloamPostProcessCloakChaseParams& _Record, FLOAT _Weight) { _Record.Intensity *= _Weight; }

// The pan fades by replacing its weight.
void FadePostProcessParams(FGloamPostProcessPanParams& _Record, FLOAT _Weight) { _Record.Weight = _Weight; }

// Leaves the record as it is at every weight. The overload still has to exist, because the hook
// macro below calls FadePostProcessParams for this type too.
void FadePostProcessParams(FGloamPostProcessCloakDamageParams&, FLOAT) {}

// The blend direction is ignored, so blending in and blending out at the same weight give the same
// record. The fade is chosen at compile time from TRecord; a new record type needs its own
// FadePostProcessParams overload before it can be listed here.
#define GLOAM_DEFAULT_WEIGHT_HOOK(TClass, TRecord)                                      \
  void TClass::ApplyWeight(UBOOL /*_bBlendingIn*/, FLOAT _Weight, TRecord& _Record) { \
    FadePostProcessParams(_Record, _Weight);                                            \
  }

// UGloamPostProcessAssetCloak has no entry because its ApplyWeight is written out below; listing
// it as well would define the method twice.
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetBlind, FGloamPostProcessBlindParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetColorCorrection, FGloamPostProcessColorCorrectionParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetCloakChase, FGloamPostProcessCloakChaseParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetCloakDamage, FGloamPostProcessCloakDamageParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetEye, FGloamPostProcessEyeParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetEyeFadeDistance, FGloamPostProcessEyeFadeDistanceParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetLens, FGloamPostProcessLensParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetMotionBlur, FGloamPostProcessMotionBlurParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetMotionBlurFake, FGloamPostProcessMotionBlurFakeParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetRadialblur, FGloamPostProcessRadialblurParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetWind, FGloamPostProcessWindParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetFog, FGloamPostProcessFogParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetProxyLight, FGloamPostProcessProxyLightParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetDOF, FGloamPostProcessDOFParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetDOFSimple, FGloamPostProcessDOFSimpleParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetPan, FGloamPostProcessPanParams)
GLOAM_DEFAULT_WEIGHT_HOOK(UGloamPostProcessAssetBloom, FGloamPostProcessBloomParams)

#undef GLOAM_DEFAULT_WEIGHT_HOOK

// A rule whose curves are missing falls back to the weight's scaling.
void UGloamPostProcessAssetCloak::ApplyWeight(UBOOL _bBlendingIn, FLOAT _Weight, FGloamPostProcessCloakParams& _Record) {
  // This rule leaves the record's Weight alone and expresses the blend through the two
  // intensities. Without CurveB, control drops to the scaling at the end.
  if (_bBlendingIn && Mode == 1 && CurveB) {
    // The weight is stretched over the curve's length: with the last key at 2.0, a weight of 0.25
    // samples the curve at 0.5 and a weight of 1 samples it at the last key.
    const FLOAT Scale = CurveB->GetSafeValueAt(CurveB->GetLastKeyInput() * _Weight);
    _Record.IntensityVector[0] *= Scale;
    _Record.IntensityVector[1] *= Scale;
    return;
  }
  // Both curves are needed here: CurveB gives the length of the fade and CurveA the intensity
  // along it.
  if (!_bBlendingIn && Mode == 0 && CurveA && CurveB) {
    // The weight falls while blending out, so it is inverted to move forward: with a last key at
    // 2.0, weight 1 gives 0, weight 0.75 gives 0.5 and weight 0 gives 2.0.
    const FLOAT Along = CurveB->GetLastKeyInput() * (1.f - _Weight);
    const FLOAT Scale = CurveA->GetSafeValueAt(Along);
    _Record.IntensityVector[0] *= Scale;
    _Record.IntensityVector[1] *= Scale;
    // Unlike the intensities, this value follows the weight in a straight line.
    _Record.Scalar1 *= _Weight;
    // The inverse lookup needs a segment.
    const FLOAT PeakInput = CurveB->Keys.Num() >= 2 ? CurveB->GetInputForOutput(CurveA->GetMaxOutput()) : 0.f;
    // This test also guards the division below: when CurveB has fewer than two keys PeakInput is
    // 0, and any Along of 0 or more takes this branch.
    if (Along >= PeakInput) {
      _Record.TintColor = TintColor;
    } else {
      // The two shares add up to 1. With Along 0.5 and PeakInput 2.0, the record's own colour
      // counts for 0.25 and the asset's for 0.75.
      const FLOAT Own = Along / PeakInput, Asset = (PeakInput - Along) / PeakInput;
      _Record.TintColor = FLinearColor(Own * _Record.TintColor.R + Asset * TintColor.R,
                                       Own * _Record.TintColor.G + Asset * TintColor.G,
                                       Own * _Record.TintColor.B + Asset * TintColor.B,
                                       Own * _Record.TintColor.A + Asset * TintColor.A);
    }
    return;
  }
  // Also reached by the pairings without a curve rule, which are mode 0 blending in, mode 1
  // blending out and any other mode.
  FadePostProcessParams(_Record, _Weight);
}

// Callers must be ready for null, both for a kind outside 0 to 2 and for a curve that was never
// assigned.
UCurve* UGloamPostProcessAssetEye::GetCloseCurve(INT _Kind) const {
  switch (_Kind) {
    case 0: return mCloseCurve0;
    case 1: return mCloseCurve1;
    case 2: return mCloseCurve2;
    default: return nullptr;
  }
}

// Takes the same kinds as GetCloseCurve; an unknown kind gets a time of 0, so check before
// dividing by the result.
FLOAT UGloamPostProcessAssetEye::GetCloseBlendTime(INT _Kind) const {
  switch (_Kind) {
    case 0: return mCloseBlendTime0;
    case 1: return mCloseBlendTime1;
    case 2: return mCloseBlendTime2;
    default: return 0.f;
  }
}

// -- Copy helpers ---------------------------------------------------------------------------------

#define GLOAM_COPY_HELPER(TRecord, Member) \
  void CopyPostProcessParams(const FPostProcessSettings& _Settings, TRecord& _Out) { _Out = _Settings.Member; }

// The type of the output argument selects the settings member, and the whole record is
// overwritten. Fading the copy afterwards leaves the const settings untouched.
GLOAM_COPY_HELPER(FGloamPostProcessBlindParams, Blind)
GLOAM_COPY_HELPER(FGloamPostProcessColorCorrectionParams, ColorCorrection)
GLOAM_COPY_HELPER(FGloamPostProcessCloakParams, Cloak)
GLOAM_COPY_HELPER(FGloamPostProcessCloakChaseParams, CloakChase)
GLOAM_COPY_HELPER(FGloamPostProcessDOFParams, DOF)
GLOAM_COPY_HELPER(FGloamPostProcessDOFSimpleParams, DOFSimple)
GLOAM_COPY_HELPER(FGloamPostProcessLensParams, Lens)
GLOAM_COPY_HELPER(FGloamPostProcessEyeParams, Eye)
GLOAM_COPY_HELPER(FGloamPostProcessEyeFadeDistanceParams, EyeFadeDistance)
GLOAM_COPY_HELPER(FGloamPostProcessMotionBlurParams, MotionBlur)
GLOAM_COPY_HELPER(FGloamPostProcessMotionBlurFakeParams, MotionBlurFake)
GLOAM_COPY_HELPER(FGloamPostProcessRadialblurParams, Radialblur)
GLOAM_COPY_HELPER(FGloamPostProcessWindParams, Wind)
GLOAM_COPY_HELPER(FGloamPostProcessFogParams, Fog)
GLOAM_COPY_HELPER(FGloamPostProcessProxyLightParams, ProxyLight)
GLOAM_COPY_HELPER(FGloamPostProcessPanParams, Pan)
GLOAM_COPY_HELPER(FGloamPostProcessBloomParams, Bloom)

#undef GLOAM_COPY_HELPER
