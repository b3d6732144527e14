#include "GloamPostProcessEffectManager.h"

#include "GloamGameInfo.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamPostProcessBlendParams, GloamGame) {
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY_INT(Flags, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamCameraEffectLayer, GloamGame) {
  PROPERTY(LayerName, CPF_Edit);
  PROPERTY_BOOL(bEnabled, CPF_Edit);
  PROPERTY(Values, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamCameraEffectStackParams, GloamGame) { PROPERTY(Layers, CPF_Edit); }

IMPLEMENT_CLASS(UGloamPostProcessEffectDesc) {
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(StackParams, CPF_Edit);
}

INT FGloamPostProcessEffectManager::AddEffect(INT& _OutHandle, UObject* _Owner,
                                              const FGloamPostProcessBlendParams& _Params) {
  FEntry Entry;
  Entry.Handle = mNextHandle++;
  Entry.Owner = _Owner;
  Entry.Params = _Params;
  Entry.Priority = (INT)_Params.Flags;
  Entry.TimeLeft = _Params.Duration;
  if (_Params.BlendInTime > 0.f) {
    Entry.State = STATE_BlendingIn;
    Entry.Weight = 0.f;
  }
  mEntries.AddItem(Entry);
  _OutHandle = Entry.Handle;
  return Entry.Handle;
}

INT FGloamPostProcessEffectManager::AddLight(UObject* _Owner, BYTE _Kind, FLOAT _Fade, DWORD _Flags,
                                             const FLOAT* _Words, INT _NumWords, FLOAT _Duration) {
  FGloamPostProcessBlendParams Params;
  Params.Duration = _Duration;
  Params.BlendInTime = _Fade;
  Params.BlendOutTime = _Fade;
  Params.Flags = _Flags;
  INT Handle = -1;
  AddEffect(Handle, _Owner, Params);
  FEntry* Entry = FindEntryMutable(Handle);
  Entry->Kind = _Kind;
  for (INT i = 0; _Words && i < _NumWords; ++i) Entry->Words.AddItem(_Words[i]);
  return Handle;
}

void FGloamPostProcessEffectManager::AddNamedPart(INT _Handle, FName _Part) {
  if (FEntry* Entry = FindEntryMutable(_Handle)) Entry->Parts.AddUniqueItem(_Part);
}

FGloamPostProcessEffectManager::FEntry* FGloamPostProcessEffectManager::FindEntryMutable(INT _Handle) {
  for (FEntry& Entry : mEntries) {
    if (Entry.Handle == _Handle) return &Entry;
  }
  return nullptr;
}

const FGloamPostProcessEffectManager::FEntry* FGloamPostProcessEffectManager::FindEntry(INT _Handle) const {
  return const_cast<FGloamPostProcessEffectManager*>(this)->FindEntryMutable(_Handle);
}

UObject* FGloamPostProcessEffectManager::SetEffectEnabled(INT _Handle, INT _Value) {
  FEntry* Entry = FindEntryMutable(_Handle);
  if (!Entry) return nullptr;
  Entry->Enabled = _Value;
  return Entry->Owner;
}

void FGloamPostProcessEffectManager::RemoveEffect(INT _Handle, FLOAT _BlendOutTime) {
  FEntry* Entry = FindEntryMutable(_Handle);
  if (!Entry) return;
  if (_BlendOutTime <= 0.f) {
    mEntries.Remove(INT(Entry - mEntries.GetData()));
    return;
  }
  if (Entry->State == STATE_BlendingOut) return;
  Entry->State = STATE_BlendingOut;
  Entry->Params.BlendOutTime = _BlendOutTime;
  // Out from where it is: a blend-in cut short starts lower.
  Entry->BlendTime = (1.f - Entry->Weight) * _BlendOutTime;
}

UBOOL FGloamPostProcessEffectManager::IsEffectInactive(INT _Handle) const {
  const FEntry* Entry = FindEntry(_Handle);
  return !Entry || Entry->State == STATE_BlendingOut;
}

void FGloamPostProcessEffectManager::SetEffectPostProcessSettings(INT _Handle, const FPostProcessSettings& _Settings) {
  FEntry* Entry = FindEntryMutable(_Handle);
  if (!Entry) return;
  Entry->bHasPostProcess = TRUE;
  Entry->PostProcess = _Settings;
}

void FGloamPostProcessEffectManager::BuildCameraEffectStack(INT _Handle, const FGloamCameraEffectStackParams& _Params,
                                                            DWORD /*_Flags*/) {
  FEntry* Entry = FindEntryMutable(_Handle);
  if (!Entry) return;
  for (const FGloamCameraEffectLayer& Layer : _Params.Layers) {
    if (!Layer.bEnabled) continue;
    FGloamCameraEffectLayer* Existing = nullptr;
    for (FGloamCameraEffectLayer& Own : Entry->Layers) {
      if (Own.LayerName == Layer.LayerName) Existing = &Own;
    }
    if (Existing) *Existing = Layer;
    else Entry->Layers.AddItem(Layer);
    // The layer lists take the block too, its values as the parameter words.
    const INT Kind = FindCameraEffectKind(Layer.LayerName);
    const INT Words = Kind == INDEX_NONE ? 0 : GetCameraEffectParameterWords(Kind);
    if (Words == 0) continue;
    TArray<DWORD> Parameters;
    Parameters.AddZeroed(Words);
    for (INT Index = 0; Index < Words && Index < Layer.Values.Num(); ++Index) {
      appMemcpy(&Parameters(Index), &Layer.Values(Index), sizeof(DWORD));
    }
    InsertCameraEffectLayer(_Handle, Kind, Parameters.GetData(), Words, 0, GetCameraEffectLayerName(Kind));
    Entry = FindEntryMutable(_Handle);
  }
}

void FGloamPostProcessEffectManager::Tick(FLOAT _DeltaSeconds) {
  // Layers of entries that are gone count for nothing: the lists let them go.
  for (TArray<FGloamCameraEffectLayerRecord>& List : mLayerLists) {
    for (INT Index = List.Num() - 1; Index >= 0; --Index) {
      if (!FindEntryMutable(List(Index).Handle)) List.Remove(Index);
    }
  }
  for (INT Index = mEntries.Num() - 1; Index >= 0; --Index) {
    FEntry& Entry = mEntries(Index);
    if (Entry.State == STATE_BlendingIn) {
      Entry.BlendTime += _DeltaSeconds;
      Entry.Weight = Min(1.f, Entry.BlendTime / Entry.Params.BlendInTime);
      if (Entry.Weight >= 1.f) {
        Entry.State = STATE_Active;
        Entry.BlendTime = 0.f;
      }
    } else if (Entry.State == STATE_BlendingOut) {
      Entry.BlendTime += _DeltaSeconds;
      Entry.Weight = Max(0.f, 1.f - Entry.BlendTime / Entry.Params.BlendOutTime);
      if (Entry.Weight <= 0.f) {
        mEntries.Remove(Index);
        continue;
      }
    }
    if (Entry.Params.Duration > 0.f && Entry.State != STATE_BlendingOut) {
      Entry.TimeLeft -= _DeltaSeconds;
      if (Entry.TimeLeft <= 0.f) {
        if (Entry.Params.BlendOutTime > 0.f) RemoveEffect(Entry.Handle, Entry.Params.BlendOutTime);
        else mEntries.Remove(Index);
      }
    }
  }
}

TArray<DWORD>* FGloamPostProcessEffectManager::FindLayerParameters(INT _Kind, INT _Handle) {
  if (_Kind < 0 || _Kind >= CAMEFFECT_Count || _Handle < 0) return nullptr;
  for (FGloamCameraEffectLayerRecord& Layer : mLayerLists[_Kind]) {
    if (Layer.Handle == _Handle) return &Layer.Parameters;
  }
  return nullptr;
}

FGloamPostProcessEffectManager* GetPostProcessEffectManager() {
  return GCurrentGameInfo ? GCurrentGameInfo->GetPostProcessEffectManager() : nullptr;
}

// The blinding effect.
INT AddBlindEffect(FGloamPostProcessEffectManager& _Manager, INT& _OutHandle, UObject* _Owner, const FGloamPostProcessBlendParams& _Params) {
  const INT Handle = _Manager.AddEffect(_OutHandle, _Owner, _Params);
  static_assert(sizeof(FGloamPostProcessBlendParams) == 4 * sizeof(DWORD), "the blend parameters are the layer's four words");
  DWORD Words[4];
  appMemcpy(Words, &_Params, sizeof(Words));
  _Manager.InsertCameraEffectLayer(Handle, CAMEFFECT_Blind, Words, 4, 0, GetCameraEffectLayerName(CAMEFFECT_Blind));
  return Handle;
}

namespace {
const TCHAR* SetLayerParameters(FGloamPostProcessEffectManager& _Manager, INT _Handle, INT _Kind, const DWORD* _Words,
                                INT _NumWords) {
  if (TArray<DWORD>* Own = _Manager.FindLayerParameters(_Kind, _Handle)) {
    for (INT Word = 0; Word < _NumWords && Word < Own->Num(); ++Word) (*Own)(Word) = _Words[Word];
    return GetCameraEffectLayerName(_Kind);
  }
  return _Manager.InsertCameraEffectLayer(_Handle, _Kind, _Words, _NumWords, 0, GetCameraEffectLayerName(_Kind));
}
}  // namespace

const TCHAR* CameraEffectStackSetFogParameters(FGloamPostProcessEffectManager& _Manager, INT _Handle,
                                               const DWORD (&_Parameters)[33]) {
  return SetLayerParameters(_Manager, _Handle, CAMEFFECT_Fog, _Parameters, 33);
}

const TCHAR* CameraEffectStackSetWindParameters(FGloamPostProcessEffectManager& _Manager, INT _Handle, DWORD _Flags,
                                                const FLOAT (&_Wind)[3]) {
  const FLOAT Weight = 1.f;
  DWORD Words[6] = {_Flags, 0, 1, 0, 0, 0};
  appMemcpy(&Words[1], &Weight, sizeof(DWORD));
  appMemcpy(&Words[3], _Wind, sizeof(_Wind));
  return SetLayerParameters(_Manager, _Handle, CAMEFFECT_Wind, Words, 6);
}
