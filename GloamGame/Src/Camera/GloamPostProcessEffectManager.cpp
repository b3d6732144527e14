/*
 * Keeps timed, prioritised post-process effects and blends them into a settings block on each
 * update. An effect is an entry in mEffects, reached by handle, with its time, state, priority and
 * context; its parameters live apart as layers, in one list per record type. The entry has to
 * exist before an adder can give it layers. Update ages the entries, removes finished ones, then
 * folds the shown layers of each kind into the matching settings group. Layers cache a pointer to
 * their entry, and mEntriesVersion tells them when to look it up again.
 */
#include "GloamPostProcessEffectManager.h"

#include "Camera/GloamPostProcessBlending.h"
#include "GloamCheatMenuBase.h"
#include "GloamGameInfo.h"
#include "GloamPostProcessManagerWrapper.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"

#include <cmath>

IMPLEMENT_STRUCT(FGloamPostProcessBlendParams, GloamGame) {
  // Zero or less means no time limit: AddEffect then leaves mHasDuration off, and the effect stays
  // until it is removed or its context is pending kill.
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(Priority, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPostProcessEffectDesc) {
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(Settings, CPF_Edit);
}

namespace {

using EState = EGloamPostProcessEffectState;

// Per kind: its place in the lists, its name, its group of the settings block, its list and
// scratch, what switches it on, what makes a faded layer count, and how layers combine.
template <class TRecord> struct TKind;

// KindName is pasted into the CAMEFFECT_ index, the settings member and the name text, so all of
// them must be spelled alike or the specialization won't compile. Bit 0 of Flags alone is the
// switch for these kinds: Flags of 3 is on, Flags of 2 is off.
#define GLOAM_POSTPROCESS_KIND(TRecord, KindName, CountingField, BlendFunction)                           \
  template <> struct TKind<TRecord> {                                                                   \
    static constexpr INT Index = CAMEFFECT_##KindName;                                                   \
    static const TCHAR* Name() { return TEXT(#KindName); }                                              \
    static TRecord& Group(FPostProcessSettings& _Settings) { return _Settings.KindName; }                \
    static const TRecord& Group(const FPostProcessSettings& _Settings) { return _Settings.KindName; }    \
    static UBOOL IsOn(const TRecord& _Record) { return (_Record.Flags & 1) != 0; }                      \
    static FLOAT Counting(const TRecord& _Record) { return _Record.CountingField; }                     \
    static TRecord Blend(const TRecord& _Base, const TArray<TRecord>& _Layers) { return BlendFunction(_Base, _Layers); } \
  };

GLOAM_POSTPROCESS_KIND(FGloamPostProcessBlindParams, Blind, Weight, BlendBlindParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessColorCorrectionParams, ColorCorrection, Weight, BlendColorCorrectionParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessCloakParams, Cloak, Weight, BlendCloakParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessCloakChaseParams, CloakChase, Weight, BlendCloakChaseParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessCloakDamageParams, CloakDamage, Values[0], BlendCloakDamageParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessDOFSimpleParams, DOFSimple, Weight, BlendDOFSimpleParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessLensParams, Lens, Weight, BlendLensParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessEyeParams, Eye, Weight, BlendEyeParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessEyeFadeDistanceParams, EyeFadeDistance, Weight, BlendEyeFadeDistanceParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessMotionBlurParams, MotionBlur, Weight, BlendMotionBlurParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessMotionBlurFakeParams, MotionBlurFake, Weight, BlendMotionBlurFakeParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessRadialblurParams, Radialblur, Weight, BlendRadialblurParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessWindParams, Wind, Weight, BlendWindParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessFogParams, Fog, Weight, BlendFogParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessProxyLightParams, ProxyLight, Weight, BlendProxyLightParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessPanParams, Pan, Weight, BlendPanParams)
GLOAM_POSTPROCESS_KIND(FGloamPostProcessBloomParams, Bloom, Weight, BlendBloomParams)

#undef GLOAM_POSTPROCESS_KIND

// The depth of field takes its whole flags word as its switch.
template <> struct TKind<FGloamPostProcessDOFParams> {
  static constexpr INT Index = CAMEFFECT_DOF;
  static const TCHAR* Name() { return TEXT("DOF"); }
  static FGloamPostProcessDOFParams& Group(FPostProcessSettings& _Settings) { return _Settings.DOF; }
  static const FGloamPostProcessDOFParams& Group(const FPostProcessSettings& _Settings) { return _Settings.DOF; }
  // Differs from the macro-made kinds: a Flags value of 2 is on here, but off for them.
  static UBOOL IsOn(const FGloamPostProcessDOFParams& _Record) { return _Record.Flags != 0; }
  static FLOAT Counting(const FGloamPostProcessDOFParams& _Record) { return _Record.Weight; }
  static FGloamPostProcessDOFParams Blend(const FGloamPostProcessDOFParams& _Base,
                                          const TArray<FGloamPostProcessDOFParams>& _Layers) {
    return BlendDOFParams(_Base, _Layers);
  }
};

// A faded layer counts when its counting field is above this.
constexpr FLOAT CountingFloor = 1e-8f;

// 1 above 1, 0 below 0 and for NaN.
inline FLOAT Clamp01(FLOAT _Value) {
  if (_Value > 1.f) return 1.f;
  // A NaN fails both comparisons and falls through to 0, so a 0 / 0 in a weight calculation gives
  // no weight instead of spreading NaN into the settings.
  if (_Value >= 0.f && _Value <= 1.f) return _Value;
  return 0.f;
}

// Calls _Function with a null pointer of every record type, in the lists' kind order.
template <class TFunction> void ForEachKind(TFunction&& _Function) {
  // The pointers only carry a type and must not be dereferenced; callers recover the record type
  // with remove_pointer_t and decltype. A new kind needs a line here too: without it its layers
  // would not be blended, removed with their effect, or have their assets reported to the garbage
  // collector.
  _Function((FGloamPostProcessBlindParams*)nullptr);
  _Function((FGloamPostProcessColorCorrectionParams*)nullptr);
  _Function((FGloamPostProcessCloakParams*)nullptr);
  _Function((FGloamPostProcessCloakChaseParams*)nullptr);
  _Function((FGloamPostProcessCloakDamageParams*)nullptr);
  _Function((FGloamPostProcessDOFParams*)nullptr);
  _Function((FGloamPostProcessDOFSimpleParams*)nullptr);
  _Function((FGloamPostProcessLensParams*)nullptr);
  _Function((FGloamPostProcessEyeParams*)nullptr);
  _Function((FGloamPostProcessEyeFadeDistanceParams*)nullptr);
  _Function((FGloamPostProcessMotionBlurParams*)nullptr);
  _Function((FGloamPostProcessMotionBlurFakeParams*)nullptr);
  _Function((FGloamPostProcessRadialblurParams*)nullptr);
  _Function((FGloamPostProcessWindParams*)nullptr);
  _Function((FGloamPostProcessFogParams*)nullptr);
  _Function((FGloamPostProcessProxyLightParams*)nullptr);
  _Function((FGloamPostProcessPanParams*)nullptr);
  _Function((FGloamPostProcessBloomParams*)nullptr);
}

// Indexed by the CAMEFFECT_ values, so the order must follow that enum. The array is sized by
// CAMEFFECT_Count: a name left out compiles, but leaves a null pointer at the end.
constexpr const TCHAR* KindNames[CAMEFFECT_Count] = {
    TEXT("Blind"),      TEXT("ColorCorrection"), TEXT("Cloak"),          TEXT("CloakChase"), TEXT("CloakDamage"),
    TEXT("DOF"),        TEXT("DOFSimple"),       TEXT("Lens"),           TEXT("Eye"),        TEXT("EyeFadeDistance"),
    TEXT("MotionBlur"), TEXT("MotionBlurFake"),  TEXT("Radialblur"),     TEXT("Wind"),       TEXT("Fog"),
    TEXT("ProxyLight"), TEXT("Pan"),             TEXT("Bloom"),
};

const TCHAR* const DebugCategory = TEXT("General.PostProcessEffects");

}  // namespace

// An index outside the table, CAMEFFECT_Count included, gives an empty text and not null.
const TCHAR* GetCameraEffectLayerName(INT _Kind) {
  return _Kind >= 0 && _Kind < CAMEFFECT_Count ? KindNames[_Kind] : TEXT("");
}

// Ties a record type to its two member arrays, so that templated code can reach them by type
// alone. These specializations stand ahead of the methods that use them, because a specialization
// has to be declared before a use would instantiate the general template.
#define GLOAM_POSTPROCESS_LISTS(TRecord, KindName)                                                        \
  template <> TArray<FGloamPostProcessLayer<TRecord>>& FGloamPostProcessEffectManager::GetLayerList<TRecord>() { \
    return m##KindName##Layers;                                                                          \
  }                                                                                                      \
  template <> TArray<TRecord>& FGloamPostProcessEffectManager::GetCountedList<TRecord>() { return mCounted##KindName; }

GLOAM_POSTPROCESS_LISTS(FGloamPostProcessBlindParams, Blind)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessColorCorrectionParams, ColorCorrection)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessCloakParams, Cloak)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessCloakChaseParams, CloakChase)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessCloakDamageParams, CloakDamage)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessDOFParams, DOF)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessDOFSimpleParams, DOFSimple)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessLensParams, Lens)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessEyeParams, Eye)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessEyeFadeDistanceParams, EyeFadeDistance)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessMotionBlurParams, MotionBlur)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessMotionBlurFakeParams, MotionBlurFake)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessRadialblurParams, Radialblur)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessWindParams, Wind)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessFogParams, Fog)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessProxyLightParams, ProxyLight)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessPanParams, Pan)
GLOAM_POSTPROCESS_LISTS(FGloamPostProcessBloomParams, Bloom)

#undef GLOAM_POSTPROCESS_LISTS

// == Entries =======================================================================================

INT& FGloamPostProcessEffectManager::AddEffect(INT& _Handle, UObject* _Context, const FGloamPostProcessBlendParams& _Params) {
  // The handle is written to the caller's variable, and the returned reference is that same
  // variable. The new entry has no layers yet, so it changes nothing on screen until an adder is
  // called with this handle.
  const INT Handle = mNextHandle++;
  _Handle = Handle;
  FGloamPostProcessEffectEntry Entry;
  Entry.mContext = _Context;
  Entry.mDuration = _Params.Duration;
  Entry.mBlendInTime = _Params.BlendInTime;
  Entry.mBlendOutTime = _Params.BlendOutTime;
  Entry.mPriority = _Params.Priority;
  // One positive time is enough. With a blend-in of 0 and a blend-out of 0.5 the entry still
  // starts as BlendingIn, and the first Update moves it on to Full, or to BlendingOut if its end
  // is that near.
  Entry.mBlends = _Params.BlendInTime > 0.f || _Params.BlendOutTime > 0.f;
  Entry.mState = Entry.mBlends ? EState::BlendingIn : EState::Full;
  Entry.mHasDuration = _Params.Duration > 0.f;
  mEffects.Set(Handle, Entry);
  // A change to the map can move its entries, so the pointers cached in the layers have to be
  // looked up again. Other code that adds or removes entries must raise this version as well.
  ++mEntriesVersion;
  return _Handle;
}

void FGloamPostProcessEffectManager::RemoveEffect(const INT& _Handle, FLOAT _BlendOutTime) {
  FGloamPostProcessEffectEntry* Entry = FindEffect(_Handle);
  if (!Entry) return;
  // Without a fade time the entry and its layers go at once; otherwise the entry is only rewritten
  // here, and a later Update removes it when the fade has run out.
  if (_BlendOutTime <= 0.f) {
    TArray<INT> Handles;
    Handles.AddItem(_Handle);
    RemoveEffects(Handles);
    return;
  }
  // A fade already running keeps its own length; a second call doesn't restart it.
  if (Entry->mState == EState::BlendingOut) return;
  // The blend-out starts from the weight the blend-in had reached.
  if (Entry->mState == EState::BlendingIn && Entry->mBlendInTime > 0.0001f) {
    // Example: with a blend-in of 2 and mTime at 0.5 the weight is 0.25. For a blend-out of 4,
    // mTime becomes (1 - 0.25) * 4 = 3, and BlendWeightOf then gives 1 - 3 / 4 = 0.25, so there is
    // no jump. The test against 0.0001 keeps the division away from a zero or tiny blend-in time.
    Entry->mTime = (1.f - Entry->mTime / Entry->mBlendInTime) * _BlendOutTime;
  } else {
    Entry->mTime = 0.f;
  }
  // Duration and blend-out time are made equal, so the fade fills the entry's whole remaining
  // life. mState is not touched: Update switches it to BlendingOut once mTime is above mDuration -
  // mBlendOutTime, which is now 0.
  Entry->mHasDuration = TRUE;
  Entry->mBlends = TRUE;
  Entry->mBlendInTime = 0.f;
  Entry->mBlendOutTime = _BlendOutTime;
  Entry->mDuration = _BlendOutTime;
}

// An unknown handle counts as inactive, and so does an effect that is still visible but fading
// out. Use HasEffect to learn whether the entry still exists.
UBOOL FGloamPostProcessEffectManager::IsEffectInactive(const INT& _Handle) const {
  const FGloamPostProcessEffectEntry* Entry = FindEffect(_Handle);
  return !Entry || Entry->mState == EState::BlendingOut;
}

UBOOL FGloamPostProcessEffectManager::HasEffect(const INT& _Handle) const { return FindEffect(_Handle) != nullptr; }

UBOOL FGloamPostProcessEffectManager::IsEffectBlending(const INT& _Handle) const {
  const FGloamPostProcessEffectEntry* Entry = FindEffect(_Handle);
  return Entry && (Entry->mState == EState::BlendingIn || Entry->mState == EState::BlendingOut);
}

UObject* FGloamPostProcessEffectManager::GetEffectContext(const INT& _Handle) const {
  const FGloamPostProcessEffectEntry* Entry = FindEffect(_Handle);
  return Entry ? Entry->mContext : nullptr;
}

// Hides or shows the entry without stopping its clock: a disabled effect goes on ageing and can
// expire. Adding a layer later sets the flag afresh through ApplyDebugVisibility. An unknown
// handle is ignored.
void FGloamPostProcessEffectManager::SetEffectEnabled(const INT& _Handle, INT _bEnabled) {
  if (FGloamPostProcessEffectEntry* Entry = FindEffect(_Handle)) Entry->mEnabled = _bEnabled;
}

// Matches are appended and _OutHandles is not emptied first. The name compared is that of the
// layer added last, since each added layer overwrites mName.
void FGloamPostProcessEffectManager::FindEffectsByName(const FString& _Name, TArray<INT>& _OutHandles) const {
  if (_Name.IsEmpty()) return;
  for (const auto& Pair : mEffects) {
    if (Pair.Value.mName.Equals(_Name)) _OutHandles.AddItem(Pair.Key);
  }
}

// Sets mEnabled from the "Hide" switch of the kind in the cheat menu. The flag belongs to the
// entry, so hiding one kind hides all layers of that effect. With no game or no menu the effect is
// enabled.
void FGloamPostProcessEffectManager::ApplyDebugVisibility(const INT& _Handle, const TCHAR* _KindName) {
  FGloamPostProcessEffectEntry* Entry = FindEffect(_Handle);
  if (!Entry) return;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamCheatMenuBase* Menu = Game ? Game->CheatMenu : nullptr;
  const UBOOL bHidden = Menu && Menu->GetBoolValue(FString(DebugCategory), FString::Printf(TEXT("Hide %s"), _KindName));
  Entry->mEnabled = !bHidden;
}

namespace {
// The per-update pass computes it for every blending entry: kept where the pass can inline it.
inline FLOAT BlendWeightOf(const FGloamPostProcessEffectEntry& _Entry) {
  switch (_Entry.mState) {
    case EState::BlendingIn: return Clamp01(_Entry.mTime / _Entry.mBlendInTime);
    case EState::BlendingOut:
      // The fade covers the last mBlendOutTime of the duration. With a duration of 5, a blend-out
      // of 2 and mTime at 4, the result is 1 - (4 - 3) / 2 = 0.5.
      return 1.f - Clamp01((_Entry.mTime - (_Entry.mDuration - _Entry.mBlendOutTime)) / _Entry.mBlendOutTime);
    default: return 1.f;
  }
}
}  // namespace

// Works from mState as it was last set, so between updates the weight is that of the last Update.
FLOAT FGloamPostProcessEffectManager::GetBlendWeight(const FGloamPostProcessEffectEntry& _Entry) {
  return BlendWeightOf(_Entry);
}

// Takes out the entries first and then, kind by kind, the layers that carry their handles. Handles
// without an entry do no harm to the others. _Handles may be mRemovals itself, so that array must
// not be changed in here.
void FGloamPostProcessEffectManager::RemoveEffects(const TArray<INT>& _Handles) {
  for (INT Handle : _Handles) mEffects.Remove(Handle);
  ++mEntriesVersion;
  ForEachKind([this, &_Handles](auto* _Kind) {
    RemoveLayersByHandle(_Handles, GetLayerList<std::remove_pointer_t<decltype(_Kind)>>());
  });
}

// Handles are gathered first and removed after the loop, because removing from mEffects while
// walking it would upset the iteration.
void FGloamPostProcessEffectManager::PurgeDeadContexts() {
  mRemovals.Reset();
  for (const auto& Pair : mEffects) {
    if (Pair.Value.mContext && Pair.Value.mContext->IsPendingKill()) mRemovals.AddItem(Pair.Key);
  }
  if (mRemovals.Num() > 0) RemoveEffects(mRemovals);
}

// == The frame =====================================================================================

void FGloamPostProcessEffectManager::Update(FLOAT _DeltaTime, UObject* _ViewContext, FPostProcessSettings& _Settings) {
  // Without a view context nothing happens at all: clocks stand still and _Settings is left as it
  // came in.
  if (!_ViewContext) return;
  mRemovals.Reset();
  for (auto& Pair : mEffects) {
    FGloamPostProcessEffectEntry& Entry = Pair.Value;
    if (Entry.mContext && Entry.mContext->IsPendingKill()) {
      Entry.mContext = nullptr;
      mRemovals.AddItem(Pair.Key);
      continue;
    }
    Entry.mTime += _DeltaTime;
    // The comparison is strict, so an entry whose mTime equals mDuration still gets this update;
    // at that point a blend-out has just reached weight 0.
    if (Entry.mHasDuration && Entry.mDuration < Entry.mTime) {
      mRemovals.AddItem(Pair.Key);
      continue;
    }
    if (Entry.mBlends) {
      // Blending out is tested first and wins where the two fades overlap. An entry without a
      // duration never gets here by itself and waits for RemoveEffect. With a blend-out time of 0
      // this test can't pass, as anything past mDuration was dropped above, so BlendWeightOf
      // doesn't divide by that 0.
      if (Entry.mHasDuration && Entry.mDuration - Entry.mBlendOutTime < Entry.mTime) Entry.mState = EState::BlendingOut;
      else if (Entry.mBlendInTime > Entry.mTime) Entry.mState = EState::BlendingIn;
      else Entry.mState = EState::Full;
    }
    // What every layer of the entry needs, once instead of once per layer.
    Entry.mShown = Entry.mEnabled && (!Entry.mContext || Entry.mContext == _ViewContext);
    // The 0 for a full entry is a filler and not a weight: BlendLayerList reads mFade only while
    // the entry is blending in or out.
    Entry.mFade = Entry.mBlends && Entry.mState != EState::Full ? BlendWeightOf(Entry) : 0.f;
  }
  // Has to come before the blending, so that expired effects don't contribute and the layers see
  // the raised version before they use their cached entries.
  if (mRemovals.Num() > 0) RemoveEffects(mRemovals);
  ForEachKind([this, &_Settings](auto* _Kind) { BlendLayerList<std::remove_pointer_t<decltype(_Kind)>>(_Settings); });
}

// Builds this frame's records for one kind in the scratch list, then blends them over the kind's
// group in _Settings. If no layer counts, the group keeps the value it had.
template <class TRecord> void FGloamPostProcessEffectManager::BlendLayerList(FPostProcessSettings& _Settings) {
  using FKind = TKind<TRecord>;
  TArray<FGloamPostProcessLayer<TRecord>>& List = GetLayerList<TRecord>();
  if (List.Num() == 0) return;
  TArray<TRecord>& Counted = GetCountedList<TRecord>();
  Counted.Reset();
  INT Stale = 0;
  for (FGloamPostProcessLayer<TRecord>& Layer : List) {
    // The cached pointer holds only while the version matches. After a change each layer looks its
    // entry up once and then goes on without a map search per frame.
    if (Layer.mEntryVersion != mEntriesVersion) {
      Layer.mEntry = FindEffect(Layer.mHandle);
      Layer.mEntryVersion = mEntriesVersion;
    }
    const FGloamPostProcessEffectEntry* Entry = Layer.mEntry;
    if (!Entry) {
      ++Stale;
      continue;
    }
    if (!Entry->mShown) continue;
    // Animation and fade work on a copy, so mParams keeps its full strength; fading it in place
    // would compound from frame to frame. The reference is taken after AddItem has returned, and
    // nothing is added while it is in use.
    TRecord& Copy = Counted(Counted.AddItem(Layer.mParams));
    // An asset on its way out still fades this frame, then the kind's own fade takes over.
    typename FGloamPostProcessLayer<TRecord>::FAsset* Asset = Layer.mOwner;
    if (Asset) {
      // The local Asset pointer outlives the reset of mOwner, which is why ApplyWeight below can
      // still use it this frame, though UpdateRecord is skipped.
      if (Asset->IsPendingKill()) Layer.mOwner = nullptr;
      else Asset->UpdateRecord(Entry->mTime, Entry->mDuration, Copy);
    }
    if (Entry->mBlends && Entry->mState != EState::Full) {
      if (Asset) Asset->ApplyWeight(Entry->mState == EState::BlendingIn, Entry->mFade, Copy);
      else FadePostProcessParams(Copy, Entry->mFade);
    }
    // Tested after the fade, since the asset or the fade may change both switch and weight. The
    // negated comparison also drops a NaN, which "<= CountingFloor" would let through.
    if (!FKind::IsOn(Copy) || !(FKind::Counting(Copy) > CountingFloor)) Counted.Pop(FALSE);
  }
  if (Stale > 0) {
    // Walks backwards because Remove shifts the later layers down. Each mEntry was refreshed in
    // the loop above, so null here means that the handle has no entry.
    for (INT Index = List.Num() - 1; Index >= 0; --Index) {
      if (!List(Index).mEntry) List.Remove(Index);
    }
  }
  if (Counted.Num() == 0) return;
  TRecord& Group = FKind::Group(_Settings);
  // The group is both the base and the target. Calling Update again with the same block, not
  // refilled, therefore blends over the previous result. The layers arrive in list order, which is
  // ascending priority.
  Group = FKind::Blend(Group, Counted);
}

// == Garbage collection ============================================================================

template <class TRecord> void FGloamPostProcessEffectManager::GatherOwners(TArray<UObject*>& _Objects) const {
  // Only assets are reported, not contexts, so an effect doesn't keep its context alive through
  // this list. Layers added without an asset have nothing to report.
  for (const FGloamPostProcessLayer<TRecord>& Layer : GetLayerList<TRecord>()) {
    if (Layer.mOwner) _Objects.AddItem(Layer.mOwner);
  }
}

// Entries with a dying context are purged first, so that the assets of their layers are not
// reported and held any longer.
void FGloamPostProcessEffectManager::AddReferencedObjects(TArray<UObject*>& _Objects) {
  PurgeDeadContexts();
  ForEachKind([this, &_Objects](auto* _Kind) { GatherOwners<std::remove_pointer_t<decltype(_Kind)>>(_Objects); });
}

void FGloamPostProcessEffectManager::Serialize(FArchive& Ar) {
  // Archives that don't collect references get nothing: the effects are not saved or loaded here.
  if (!Ar.IsObjectReferenceCollector()) return;
  PurgeDeadContexts();
  TArray<UObject*> Owners;
  ForEachKind([this, &Owners](auto* _Kind) { GatherOwners<std::remove_pointer_t<decltype(_Kind)>>(Owners); });
  for (UObject*& Owner : Owners) Ar << Owner;
}

// Null when there is no current game, no wrapper, or no manager in the wrapper, so callers have to
// check the result.
FGloamPostProcessEffectManager* GetPostProcessEffectManager() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamPostProcessManagerWrapper* Wrapper = Game ? Game->PostProcessManagerWrapper : nullptr;
  return Wrapper ? Wrapper->mEffectManager : nullptr;
}

// == Layer adders ==================================================================================

template <class TRecord>
void CameraEffectStackAddLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle, const TRecord& _Record,
                               typename TGloamPostProcessAssetOf<TRecord>::Type* _Asset, const TCHAR* _KindName) {
  FGloamPostProcessEffectEntry* Entry = _Manager.FindEffect(_Handle);
  // An unknown or already removed handle adds no layer, and the caller gets no sign of it.
  if (!Entry) return;
  const TCHAR* Name = _KindName ? _KindName : TKind<TRecord>::Name();
  Entry->mName = Name;
  const INT Priority = Entry->mPriority;
  TArray<FGloamPostProcessLayer<TRecord>>& List = _Manager.GetLayerList<TRecord>();
  INT At = List.Num();
  // Keeps the list in ascending priority. The new layer goes before the first one of equal or
  // higher priority: adding a 5 to 1, 5, 5, 9 puts it at index 1, ahead of the older fives. Layers
  // whose entry is gone are passed over, and with no match the layer goes to the end.
  for (INT Index = 0; Index < List.Num(); ++Index) {
    const FGloamPostProcessEffectEntry* Other = _Manager.FindEffect(List(Index).mHandle);
    if (Other && Other->mPriority >= Priority) {
      At = Index;
      break;
    }
  }
  FGloamPostProcessLayer<TRecord> Layer;
  Layer.mHandle = _Handle;
  Layer.mParams = _Record;
  Layer.mOwner = _Asset;
  List.InsertItem(Layer, At);
  _Manager.ApplyDebugVisibility(_Handle, Name);
}

// The template's body is in this source file, so other source files can link only against the
// record types instantiated here. A new kind needs its own line.
#define GLOAM_INSTANTIATE_ADDER(TRecord)                                                                        \
  template void CameraEffectStackAddLayer<TRecord>(FGloamPostProcessEffectManager&, const INT&, const TRecord&, \
                                                   TGloamPostProcessAssetOf<TRecord>::Type*, const TCHAR*);
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessBlindParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessColorCorrectionParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessCloakParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessCloakChaseParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessCloakDamageParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessDOFParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessDOFSimpleParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessLensParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessEyeParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessEyeFadeDistanceParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessMotionBlurParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessMotionBlurFakeParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessRadialblurParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessWindParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessFogParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessProxyLightParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessPanParams)
GLOAM_INSTANTIATE_ADDER(FGloamPostProcessBloomParams)
#undef GLOAM_INSTANTIATE_ADDER

void CameraEffectStackAddColorCorrectionLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                              const FGloamPostProcessColorCorrectionParams& _Record,
                                              UGloamPostProcessAssetColorCorrection* _Asset, const TCHAR* _KindName) {
  CameraEffectStackAddLayer(_Manager, _Handle, _Record, _Asset, _KindName);
}

void CameraEffectStackAddLensLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                   const FGloamPostProcessLensParams& _Record, UGloamPostProcessAssetLens* _Asset,
                                   const TCHAR* _KindName) {
  CameraEffectStackAddLayer(_Manager, _Handle, _Record, _Asset, _KindName);
}

void CameraEffectStackAddCloakChaseLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                         const FGloamPostProcessCloakChaseParams& _Record,
                                         UGloamPostProcessAssetCloakChase* _Asset, const TCHAR* _KindName) {
  CameraEffectStackAddLayer(_Manager, _Handle, _Record, _Asset, _KindName);
}

void CameraEffectStackAddCloakChaseLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                         const FGloamPostProcessProxyLightParams& _Record,
                                         UGloamPostProcessAssetProxyLight* _Asset, const TCHAR* _KindName) {
  // The record type picks the list, not the function's name: this overload fills the ProxyLight
  // list, and "ProxyLight" is the default name.
  CameraEffectStackAddLayer(_Manager, _Handle, _Record, _Asset, _KindName);
}

void CameraEffectStackAddDOFLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                  const FGloamPostProcessDOFSimpleParams& _Record, UGloamPostProcessAssetDOFSimple* _Asset,
                                  const TCHAR* _KindName) {
  CameraEffectStackAddLayer(_Manager, _Handle, _Record, _Asset, _KindName);
}

void CameraEffectStackAddDOFLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                  const FGloamPostProcessEyeParams& _Record, UGloamPostProcessAssetEye* _Asset,
                                  const TCHAR* _KindName) {
  // Goes to the Eye list and not to a depth of field one; the overloads below likewise follow
  // their record type.
  CameraEffectStackAddLayer(_Manager, _Handle, _Record, _Asset, _KindName);
}

void CameraEffectStackAddDOFLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                  const FGloamPostProcessEyeFadeDistanceParams& _Record,
                                  UGloamPostProcessAssetEyeFadeDistance* _Asset, const TCHAR* _KindName) {
  CameraEffectStackAddLayer(_Manager, _Handle, _Record, _Asset, _KindName);
}

void CameraEffectStackAddDOFLayer(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                                  const FGloamPostProcessMotionBlurParams& _Record, UGloamPostProcessAssetMotionBlur* _Asset,
                                  const TCHAR* _KindName) {
  CameraEffectStackAddLayer(_Manager, _Handle, _Record, _Asset, _KindName);
}

// Splits a whole settings block into layers of one effect. They get no asset, so their fades come
// from FadePostProcessParams. All layers share the entry's time, priority and enabled flag, and
// mName ends up as the last kind added.
void BuildCameraEffectStack(FGloamPostProcessEffectManager& _Manager, const INT& _Handle,
                            const FPostProcessSettings& _Settings, UBOOL _bOnlySwitchedOn) {
  ForEachKind([&](auto* _Kind) {
    using TRecord = std::remove_pointer_t<decltype(_Kind)>;
    const TRecord& Group = TKind<TRecord>::Group(_Settings);
    // The return leaves the lambda for this kind only, and the walk goes on with the next. With
    // _bOnlySwitchedOn off, groups that are switched off get a layer too, which BlendLayerList
    // then drops from the blend each frame.
    if (_bOnlySwitchedOn && !TKind<TRecord>::IsOn(Group)) return;
    CameraEffectStackAddLayer<TRecord>(_Manager, _Handle, Group, nullptr, TKind<TRecord>::Name());
  });
}
