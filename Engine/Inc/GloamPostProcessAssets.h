// The game's post-process assets: content objects that each supply one kind's parameter record to
// a layer of the post-process effect stack and may reshape it while the layer runs (its update
// hook) and while it blends in or out (its weight hook). The "All" asset holds a whole settings
// block instead. Also the copy helpers that take one kind's record out of a settings block.
#pragma once

#include "UnObject.h"
#include "UnPostProcessSettings.h"

class UCurve;

class UGloamPostProcessAsset : public UObject {
  DECLARE_CLASS(UGloamPostProcessAsset, UObject, CLASS_Abstract | CLASS_Config, Engine)
};

class UGloamPostProcessAssetAll : public UGloamPostProcessAsset {
  DECLARE_CLASS(UGloamPostProcessAssetAll, UGloamPostProcessAsset, CLASS_Config, Engine)

public:
  FPostProcessSettings Settings;
};

// A kind's asset: its update hook (empty in every kind) and its weight hook, which the manager
// calls with the fade w (0..1) of a blending layer. By default the kind's Weight := Weight x w.
#define GLOAM_POSTPROCESS_KIND_ASSET_BODY(TClass, TRecord)                                   \
  DECLARE_CLASS(TClass, UGloamPostProcessAsset, CLASS_Config, Engine)                       \
                                                                                             \
public:                                                                                      \
  typedef TRecord FRecord;                                                                   \
  virtual void UpdateRecord(FLOAT /*_Time*/, FLOAT /*_Duration*/, TRecord& /*_Record*/) {}   \
  virtual void ApplyWeight(UBOOL _bBlendingIn, FLOAT _Weight, TRecord& _Record);

class UGloamPostProcessAssetBlind : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetBlind, FGloamPostProcessBlindParams)
};
class UGloamPostProcessAssetColorCorrection : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetColorCorrection, FGloamPostProcessColorCorrectionParams)
};
class UGloamPostProcessAssetCloakChase : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetCloakChase, FGloamPostProcessCloakChaseParams)
};
class UGloamPostProcessAssetCloakDamage : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetCloakDamage, FGloamPostProcessCloakDamageParams)
};
class UGloamPostProcessAssetDOF : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetDOF, FGloamPostProcessDOFParams)
};
class UGloamPostProcessAssetDOFSimple : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetDOFSimple, FGloamPostProcessDOFSimpleParams)
};
class UGloamPostProcessAssetLens : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetLens, FGloamPostProcessLensParams)
};
class UGloamPostProcessAssetEyeFadeDistance : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetEyeFadeDistance, FGloamPostProcessEyeFadeDistanceParams)
};
class UGloamPostProcessAssetMotionBlurFake : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetMotionBlurFake, FGloamPostProcessMotionBlurFakeParams)
};
class UGloamPostProcessAssetMotionBlur : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetMotionBlur, FGloamPostProcessMotionBlurParams)
};
class UGloamPostProcessAssetRadialblur : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetRadialblur, FGloamPostProcessRadialblurParams)
};
class UGloamPostProcessAssetWind : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetWind, FGloamPostProcessWindParams)
};
class UGloamPostProcessAssetFog : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetFog, FGloamPostProcessFogParams)
};
class UGloamPostProcessAssetProxyLight : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetProxyLight, FGloamPostProcessProxyLightParams)
};
class UGloamPostProcessAssetPan : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetPan, FGloamPostProcessPanParams)
};
class UGloamPostProcessAssetBloom : public UGloamPostProcessAsset {
  GLOAM_POSTPROCESS_KIND_ASSET_BODY(UGloamPostProcessAssetBloom, FGloamPostProcessBloomParams)
};

// The cloak's weight hook follows its two curves (Mode 0 while blending out, Mode 1 while blending
// in); otherwise the record's Weight is scaled.
class UGloamPostProcessAssetCloak : public UGloamPostProcessAsset {
  DECLARE_CLASS(UGloamPostProcessAssetCloak, UGloamPostProcessAsset, CLASS_Config, Engine)

public:
  typedef FGloamPostProcessCloakParams FRecord;
  FLinearColor TintColor;
  UCurve* CurveA = nullptr;
  UCurve* CurveB = nullptr;
  BYTE Mode = 0;

  virtual void UpdateRecord(FLOAT /*_Time*/, FLOAT /*_Duration*/, FGloamPostProcessCloakParams& /*_Record*/) {}
  virtual void ApplyWeight(UBOOL _bBlendingIn, FLOAT _Weight, FGloamPostProcessCloakParams& _Record);
};

// The eye mode's look: the "Eye" record it pushes, its proxy-light layer settings (the game's
// cloak-light layer settings), the closing kinds' curves and blend times (also the closing states'
// shortest durations), the open and fade-out blend times and the tints by kind.
class UGloamPostProcessAssetEye : public UGloamPostProcessAsset {
  DECLARE_CLASS(UGloamPostProcessAssetEye, UGloamPostProcessAsset, CLASS_Config, Engine)

public:
  typedef FGloamPostProcessEyeParams FRecord;
  FGloamPostProcessEyeParams mEyeParams;
  // A class of the game's above this package: its users cast it.
  UObject* mProxyLightSettings = nullptr;
  UCurve* mCloseCurve1 = nullptr;
  UCurve* mCloseCurve0 = nullptr;
  UCurve* mCloseCurve2 = nullptr;
  FLOAT mCloseBlendTime1 = 0.f;
  FLOAT mCloseBlendTime0 = 0.f;
  FLOAT mCloseBlendTime2 = 0.f;
  FLOAT mOpenBlendTime = 0.f;
  FLOAT mFadeOutBlendTime = 0.f;
  FLinearColor mFirstColor;
  FLinearColor mSecondColor;
  FLinearColor mThirdColor;
  FLinearColor mNPCColor;
  FLinearColor mDifficultyColors[4];
  FLOAT mTintFadeTime = 0.f;

  virtual void UpdateRecord(FLOAT /*_Time*/, FLOAT /*_Duration*/, FGloamPostProcessEyeParams& /*_Record*/) {}
  virtual void ApplyWeight(UBOOL _bBlendingIn, FLOAT _Weight, FGloamPostProcessEyeParams& _Record);

  // The closing curve and blend time of kind 0, 1 or 2; null and 0 for another.
  UCurve* GetCloseCurve(INT _Kind) const;
  FLOAT GetCloseBlendTime(INT _Kind) const;
};

// Its kind has no layer list: nothing calls a hook of it.
class UGloamPostProcessAssetSSAO : public UGloamPostProcessAsset {
  DECLARE_CLASS(UGloamPostProcessAssetSSAO, UGloamPostProcessAsset, CLASS_Config, Engine)
};

// The copy helpers: one kind's record out of a settings block, word for word (CloakDamage has none).
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessBlindParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessColorCorrectionParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessCloakParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessCloakChaseParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessDOFParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessDOFSimpleParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessLensParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessEyeParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessEyeFadeDistanceParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessMotionBlurParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessMotionBlurFakeParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessRadialblurParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessWindParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessFogParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessProxyLightParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessPanParams& _Out);
void CopyPostProcessParams(const FPostProcessSettings& _Settings, FGloamPostProcessBloomParams& _Out);

// The fade a layer without an asset takes, which the kinds' weight hooks also apply: the kind's
// fade field scaled by w (CloakChase its Intensity), Pan's Weight replaced by w, CloakDamage none.
void FadePostProcessParams(FGloamPostProcessBlindParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessColorCorrectionParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessCloakParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessCloakChaseParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessCloakDamageParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessDOFParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessDOFSimpleParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessLensParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessEyeParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessEyeFadeDistanceParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessMotionBlurParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessMotionBlurFakeParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessRadialblurParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessWindParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessFogParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessProxyLightParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessPanParams& _Record, FLOAT _Weight);
void FadePostProcessParams(FGloamPostProcessBloomParams& _Record, FLOAT _Weight);

// The asset class of each kind's record.
template <class TRecord> struct TGloamPostProcessAssetOf;
#define GLOAM_POSTPROCESS_ASSET_OF(TRecord, TAsset) \
  template <> struct TGloamPostProcessAssetOf<TRecord> { typedef TAsset Type; };
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessBlindParams, UGloamPostProcessAssetBlind)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessColorCorrectionParams, UGloamPostProcessAssetColorCorrection)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessCloakParams, UGloamPostProcessAssetCloak)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessCloakChaseParams, UGloamPostProcessAssetCloakChase)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessCloakDamageParams, UGloamPostProcessAssetCloakDamage)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessDOFParams, UGloamPostProcessAssetDOF)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessDOFSimpleParams, UGloamPostProcessAssetDOFSimple)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessLensParams, UGloamPostProcessAssetLens)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessEyeParams, UGloamPostProcessAssetEye)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessEyeFadeDistanceParams, UGloamPostProcessAssetEyeFadeDistance)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessMotionBlurParams, UGloamPostProcessAssetMotionBlur)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessMotionBlurFakeParams, UGloamPostProcessAssetMotionBlurFake)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessRadialblurParams, UGloamPostProcessAssetRadialblur)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessWindParams, UGloamPostProcessAssetWind)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessFogParams, UGloamPostProcessAssetFog)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessProxyLightParams, UGloamPostProcessAssetProxyLight)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessPanParams, UGloamPostProcessAssetPan)
GLOAM_POSTPROCESS_ASSET_OF(FGloamPostProcessBloomParams, UGloamPostProcessAssetBloom)
#undef GLOAM_POSTPROCESS_ASSET_OF
