// The game's post-process effect stack. Gameplay code pushes timed effects (a duration, blend-in
// and blend-out times, a priority) under integer handles and fills each with layers, one per
// post-process kind it touches; once per scene view the manager advances the timelines, drops what
// has ended and blends the live layers, kind by kind in priority order, into that view's settings.
#pragma once

#include "GloamPostProcessAssets.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnObject.h"
#include "UnString.h"

class FArchive;

// How an effect enters and leaves: a duration (0 or less: until removed), blend-in and blend-out
// seconds, and its priority (higher blends later, so it has the last word).
struct FGloamPostProcessBlendParams {
  FLOAT Duration = 0.f;
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  INT Priority = 0;
};
DECLARE_STRUCT(FGloamPostProcessBlendParams)

// An effect as content describes it: its blend times and the groups of its settings block that are
// switched on.
class UGloamPostProcessEffectDesc : public UObject {
  DECLARE_CLASS(UGloamPostProcessEffectDesc, UObject, 0, GloamGame)

public:
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  FPostProcessSettings Settings;
  // Bit 0: an effect made from it is active.
  enum : DWORD { EFFECTDESC_InUse = 0x1 };
  NOT_REFLECTED DWORD EffectFlags = 0;
};

// The effect kinds, in the order of the manager's layer lists and of its blend.
enum EGloamCameraEffectKind : INT {
  CAMEFFECT_Blind,
  CAMEFFECT_ColorCorrection,
  CAMEFFECT_Cloak,
  CAMEFFECT_CloakChase,
  CAMEFFECT_CloakDamage,
  CAMEFFECT_DOF,
  CAMEFFECT_DOFSimple,
  CAMEFFECT_Lens,
  CAMEFFECT_Eye,
  CAMEFFECT_EyeFadeDistance,
  CAMEFFECT_MotionBlur,
  CAMEFFECT_MotionBlurFake,
  CAMEFFECT_Radialblur,
  CAMEFFECT_Wind,
  CAMEFFECT_Fog,
  CAMEFFECT_ProxyLight,
  CAMEFFECT_Pan,
  CAMEFFECT_Bloom,
  CAMEFFECT_Count,
};
// The kind's name ("Blind", "ColorCorrection", ...): what an entry is named by its layers and what
// the debug switches match; empty for a number outside the list.
const TCHAR* GetCameraEffectLayerName(INT _Kind);

enum class EGloamPostProcessEffectState : INT { Full = 0, BlendingIn = 1, BlendingOut = 2 };

struct FGloamPostProcessEffectEntry {
  // The kind name of the last layer added under the handle; empty before the first.
  FString mName;
  // When set, the entry shows only in views of this context and dies with it.
  UObject* mContext = nullptr;
  FLOAT mDuration = 0.f;
  FLOAT mBlendInTime = 0.f;
  FLOAT mBlendOutTime = 0.f;
  INT mPriority = 0;
  EGloamPostProcessEffectState mState = EGloamPostProcessEffectState::Full;
  FLOAT mTime = 0.f;
  // A disabled entry's clock runs on; its layers are skipped.
  UBOOL mEnabled = TRUE;
  // Only entries with a blend phase have their state recomputed and their layers faded.
  UBOOL mBlends = FALSE;
  UBOOL mHasDuration = FALSE;
  // Worked out once per Update for all the entry's layers: whether they show in this view, and
  // the fade of a blending entry (0 when it has none).
  UBOOL mShown = FALSE;
  FLOAT mFade = 0.f;
};

// One layer of a kind's list: the owning entry's handle, the kind's record and the asset that
// animates and fades it (kept alive by the manager).
template <class TRecord> struct FGloamPostProcessLayer {
  typedef typename TGloamPostProcessAssetOf<TRecord>::Type FAsset;
  INT mHandle = -1;
  TRecord mParams;
  FAsset* mOwner = nullptr;
  // The owning entry as the manager's map held it when its entries last changed (mEntriesVersion),
  // so that a frame finds it without a look-up; null when the entry was gone.
  const FGloamPostProcessEffectEntry* mEntry = nullptr;
  DWORD mEntryVersion = 0;
};

// Removes every layer of the list whose handle is among _Handles, keeping the rest in order.
template <class TRecord>
void RemoveLayersByHandle(const TArray<INT>& _Handles, TArray<FGloamPostProcessLayer<TRecord>>& _List) {
  for (INT Handle : _Handles) {
    for (INT Index = _List.Num() - 1; Index >= 0; --Index) {
      if (_List(Index).mHandle == Handle) _List.Remove(Index);
    }
  }
}

class FGloamPostProcessEffectManager {
public:
  FGloamPostProcessEffectManager() = default;
  // Its layers link to the entries of its own map.
  FGloamPostProcessEffectManager(const FGloamPostProcessEffectManager&) = delete;
  FGloamPostProcessEffectManager& operator=(const FGloamPostProcessEffectManager&) = delete;

  // The eighteen lists, each ascending by the owning entries' priorities.
  TArray<FGloamPostProcessLayer<FGloamPostProcessBlindParams>> mBlindLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessColorCorrectionParams>> mColorCorrectionLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessCloakParams>> mCloakLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessCloakChaseParams>> mCloakChaseLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessCloakDamageParams>> mCloakDamageLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessDOFParams>> mDOFLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessDOFSimpleParams>> mDOFSimpleLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessLensParams>> mLensLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessEyeParams>> mEyeLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessEyeFadeDistanceParams>> mEyeFadeDistanceLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessMotionBlurParams>> mMotionBlurLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessMotionBlurFakeParams>> mMotionBlurFakeLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessRadialblurParams>> mRadialblurLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessWindParams>> mWindLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessFogParams>> mFogLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessProxyLightParams>> mProxyLightLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessPanParams>> mPanLayers;
  TArray<FGloamPostProcessLayer<FGloamPostProcessBloomParams>> mBloomLayers;
  TMap<INT, FGloamPostProcessEffectEntry> mEffects;
  // Handles start at 1 and are never issued twice; -1 stands for none.
  INT mNextHandle = 1;
  // Counts the changes of the map's entries, which may move them (the layers' links follow it).
  DWORD mEntriesVersion = 1;

  // A new entry under the next handle, written to _Handle too; it has no layer yet (the layer
  // adders and BuildCameraEffectStack add them).
  INT& AddEffect(INT& _Handle, UObject* _Context, const FGloamPostProcessBlendParams& _Params);
  // With a blend-out time above 0 the entry (unless already blending out) fades from where it is
  // over that time and then goes; otherwise it goes at once with its layers.
  void RemoveEffect(const INT& _Handle, FLOAT _BlendOutTime);
  // No entry, or one blending out: a caller may add afresh under its handle.
  UBOOL IsEffectInactive(const INT& _Handle) const;
  UBOOL HasEffect(const INT& _Handle) const;
  UBOOL IsEffectBlending(const INT& _Handle) const;
  UObject* GetEffectContext(const INT& _Handle) const;
  void SetEffectEnabled(const INT& _Handle, INT _bEnabled);
  // Appends the handle of every entry named so (case ignored), in map order; an empty name finds
  // nothing.
  void FindEffectsByName(const FString& _Name, TArray<INT>& _OutHandles) const;
  // The entry shows unless the debug menu's "General.PostProcessEffects" option "Hide <kind>" is on.
  void ApplyDebugVisibility(const INT& _Handle, const TCHAR* _KindName);
  // Advances every clock, drops the entries that ended or whose context went, and blends each
  // kind's live layers into the view's settings. A null view context changes nothing.
  void Update(FLOAT _DeltaTime, UObject* _ViewContext, FPostProcessSettings& _Settings);
  // 0..1: the fade of a blending entry, 1 otherwise.
  static FLOAT GetBlendWeight(const FGloamPostProcessEffectEntry& _Entry);
  void RemoveEffects(const TArray<INT>& _Handles);
  void PurgeDeadContexts();

  FGloamPostProcessEffectEntry* FindEffect(INT _Handle) { return mEffects.Find(_Handle); }
  const FGloamPostProcessEffectEntry* FindEffect(INT _Handle) const { return mEffects.Find(_Handle); }
  // The list of a record's kind.
  template <class TRecord> TArray<FGloamPostProcessLayer<TRecord>>& GetLayerList();
  template <class TRecord> const TArray<FGloamPostProcessLayer<TRecord>>& GetLayerList() const {
    return const_cast<FGloamPostProcessEffectManager*>(this)->GetLayerList<TRecord>();
  }
  // The record of the handle's first layer of that kind, to change in place at once (lists move
  // as layers come and go: look it up each time). Null when there is none.
  template <class TRecord> TRecord* FindLayerParams(INT _Handle) {
    for (FGloamPostProcessLayer<TRecord>& Layer : GetLayerList<TRecord>()) {
      if (Layer.mHandle == _Handle) return &Layer.mParams;
    }
    return nullptr;
  }

  // Garbage collection: dead contexts go first, then every layer's asset is reported.
  void AddReferencedObjects(TArray<UObject*>& _Objects);
  void Serialize(FArchive& Ar);

private:
  template <class TRecord> void BlendLayerList(FPostProcessSettings& _Settings);
  template <class TRecord> void GatherOwners(TArray<UObject*>& _Objects) const;

  // Reused from update to update so that a settled stack blends without allocating.
  TArray<INT> mRemovals;
  TArray<FGloamPostProcessBlindParams> mCountedBlind;
  TArray<FGloamPostProcessColorCorrectionParams> mCountedColorCorrection;
  TArray<FGloamPostProcessCloakParams> mCountedCloak;
  TArray<FGloamPostProcessCloakChaseParams> mCountedCloakChase;
  TArray<FGloamPostProcessCloakDamageParams> mCountedCloakDamage;
  TArray<FGloamPostProcessDOFParams> mCountedDOF;
  TArray<FGloamPostProcessDOFSimpleParams> mCountedDOFSimple;
  TArray<FGloamPostProcessLensParams> mCountedLens;
  TArray<FGloamPostProcessEyeParams> mCountedEye;
  TArray<FGloamPostProcessEyeFadeDistanceParams> mCountedEyeFadeDistance;
  TArray<FGloamPostProcessMotionBlurParams> mCountedMotionBlur;
  TArray<FGloamPostProcessMotionBlurFakeParams> mCountedMotionBlurFake;
  TArray<FGloamPostProcessRadialblurParams> mCountedRadialblur;
  TArray<FGloamPostProcessWindParams> mCountedWind;
  TArray<FGloamPostProcessFogParams> mCountedFog;
  TArray<FGloamPostProcessProxyLightParams> mCountedProxyLight;
  TArray<FGloamPostProcessPanParams> mCountedPan;
  TArray<FGloamPostProcessBloomParams> mCountedBloom;
  template <class TRecord> TArray<TRecord>& GetCountedList();
};

// The manager of the running game info's wrapper; null without a running game info.
FGloamPostProcessEffectManager* GetPostProcessEffectManager();

// The layer adders: the record goes in as a new layer of the live handle, in front of the first
// layer whose entry exists and whose priority is at least the entry's (so among equal priorities
// the newest comes first); the entry takes the kind name and its debug visibility. Nothing for a
// handle without an entry.
template <class TRecord>
void CameraEffectStackAddLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle, const TRecord& _Record,
                               typename TGloamPostProcessAssetOf<TRecord>::Type* _Asset, const TCHAR* _KindName);
void CameraEffectStackAddColorCorrectionLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                              const FGloamPostProcessColorCorrectionParams& _Record,
                                              UGloamPostProcessAssetColorCorrection* _Asset, const TCHAR* _KindName);
void CameraEffectStackAddLensLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                   const FGloamPostProcessLensParams& _Record, UGloamPostProcessAssetLens* _Asset,
                                   const TCHAR* _KindName);
// The 5-word kinds' adder (CloakChase, ProxyLight) and the 8-word kinds' (DOFSimple, Eye,
// EyeFadeDistance, MotionBlur).
void CameraEffectStackAddCloakChaseLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                         const FGloamPostProcessCloakChaseParams& _Record,
                                         UGloamPostProcessAssetCloakChase* _Asset, const TCHAR* _KindName);
void CameraEffectStackAddCloakChaseLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                         const FGloamPostProcessProxyLightParams& _Record,
                                         UGloamPostProcessAssetProxyLight* _Asset, const TCHAR* _KindName);
void CameraEffectStackAddDOFLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                  const FGloamPostProcessDOFSimpleParams& _Record, UGloamPostProcessAssetDOFSimple* _Asset,
                                  const TCHAR* _KindName);
void CameraEffectStackAddDOFLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                  const FGloamPostProcessEyeParams& _Record, UGloamPostProcessAssetEye* _Asset,
                                  const TCHAR* _KindName);
void CameraEffectStackAddDOFLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                  const FGloamPostProcessEyeFadeDistanceParams& _Record,
                                  UGloamPostProcessAssetEyeFadeDistance* _Asset, const TCHAR* _KindName);
void CameraEffectStackAddDOFLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                  const FGloamPostProcessMotionBlurParams& _Record, UGloamPostProcessAssetMotionBlur* _Asset,
                                  const TCHAR* _KindName);
// Every group of the block as a layer of the handle, in the lists' kind order, without assets;
// with _bOnlySwitchedOn only the groups switched on (DOF: its flags word nonzero).
void BuildCameraEffectStack(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                            const FPostProcessSettings& _Settings, UBOOL _bOnlySwitchedOn);
