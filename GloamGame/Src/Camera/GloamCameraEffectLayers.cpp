// The post-process effect manager's layer lists: one list per effect kind, ordered by the owning
// entries' priorities, filled from camera effect settings or one layer at a time.
#include "Camera/GloamPostProcessEffectManager.h"

#include "GloamCheatMenuBase.h"
#include "GloamGameInfo.h"

namespace {

// One row per effect kind. Name serves both as the default layer name and as the key
// FindCameraEffectKind compares against, so renaming a row also changes which names resolve.
struct FKindInfo {
  const TCHAR* Name;
  // Exact number of DWORDs a parameter block of this kind must have; InsertCameraEffectLayer
  // refuses another count.
  INT Words;
};

// In the lists' order; CloakDamage's parameters are a record.
constexpr FKindInfo Kinds[CAMEFFECT_Count] = {
    {TEXT("Blind"), 4},       {TEXT("ColorCorrection"), 31}, {TEXT("Cloak"), 19},      {TEXT("CloakChase"), 5},
    {TEXT("CloakDamage"), 0}, {TEXT("DOF"), 20},             {TEXT("DOFSimple"), 8},   {TEXT("Lens"), 6},
    {TEXT("Eye"), 8},         {TEXT("EyeFadeDistance"), 8},  {TEXT("MotionBlur"), 8},  {TEXT("MotionBlurFake"), 15},
    {TEXT("Radialblur"), 18}, {TEXT("Wind"), 6},             {TEXT("Fog"), 33},        {TEXT("ProxyLight"), 5},
    {TEXT("Pan"), 56},        {TEXT("Bloom"), 9},
};

// Reads the cheat menu's toggle for one layer, so "Blind" is looked up as "Hide Blind". A missing
// game, menu, toggle or bound value counts as not hidden.
UBOOL IsLayerHidden(const TCHAR* _LayerName) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamCheatMenuBase* Toggles = Game ? Game->CheatMenu : nullptr;
  if (!Toggles) return FALSE;
  const FGloamCheatParameter* Toggle =
      Toggles->FindParameter(FString(TEXT("General.PostProcessEffects")), FString::Printf("Hide %s", _LayerName));
  return Toggle && Toggle->BoundValue && *Toggle->BoundValue;
}

}  // namespace

// An index out of range gives an empty string rather than null, so the result can be passed on as
// text.
const TCHAR* GetCameraEffectLayerName(INT _Kind) {
  return _Kind >= 0 && _Kind < CAMEFFECT_Count ? Kinds[_Kind].Name : TEXT("");
}

// Returns 0 for an index out of range and also for CloakDamage, so 0 alone does not mean that the
// kind is invalid.
INT GetCameraEffectParameterWords(INT _Kind) { return _Kind >= 0 && _Kind < CAMEFFECT_Count ? Kinds[_Kind].Words : 0; }

// The returned number indexes Kinds and the manager's mLayerLists alike; INDEX_NONE means no row
// has that name.
INT FindCameraEffectKind(FName _LayerName) {
  for (INT Kind = 0; Kind < CAMEFFECT_Count; ++Kind) {
    if (_LayerName == FName(Kinds[Kind].Name)) return Kind;
  }
  return INDEX_NONE;
}

// Null is the answer for CloakDamage too, since its parameters are a record and not a word block;
// callers handle that kind before asking.
const DWORD* FGloamCameraEffectSettings::GetBlock(INT _Kind) const {
  switch (_Kind) {
    case CAMEFFECT_Blind: return Blind;
    case CAMEFFECT_ColorCorrection: return ColorCorrection;
    case CAMEFFECT_Cloak: return Cloak;
    case CAMEFFECT_CloakChase: return CloakChase;
    case CAMEFFECT_DOF: return DOF;
    case CAMEFFECT_DOFSimple: return DOFSimple;
    case CAMEFFECT_Lens: return Lens;
    case CAMEFFECT_Eye: return Eye;
    case CAMEFFECT_EyeFadeDistance: return EyeFadeDistance;
    case CAMEFFECT_MotionBlur: return MotionBlur;
    case CAMEFFECT_MotionBlurFake: return MotionBlurFake;
    case CAMEFFECT_Radialblur: return Radialblur;
    case CAMEFFECT_Wind: return Wind;
    case CAMEFFECT_Fog: return Fog;
    case CAMEFFECT_ProxyLight: return ProxyLight;
    case CAMEFFECT_Pan: return Pan;
    case CAMEFFECT_Bloom: return Bloom;
    default: return nullptr;
  }
}

// With a first word of 2, depth of field counts as enabled but Blind does not, because only bit 0
// is tested there. A kind without a block is off.
UBOOL FGloamCameraEffectSettings::IsEnabled(INT _Kind) const {
  if (_Kind == CAMEFFECT_CloakDamage) return (CloakDamage.Flags & 1) != 0;
  const DWORD* Block = GetBlock(_Kind);
  if (!Block) return FALSE;
  // The depth of field's first word is its flag whole; the others' is bit 0 of the first byte.
  return _Kind == CAMEFFECT_DOF ? Block[0] != 0 : (Block[0] & 1) != 0;
}

// Keeps a list in ascending priority by returning the first place whose owner's priority is not
// below the new one. Among owners with priorities 1, 3, 3, 5, a new 3 goes to index 1, ahead of
// its equals.
INT FGloamPostProcessEffectManager::FindInsertionIndex(INT _Kind, INT _Priority) const {
  const TArray<FGloamCameraEffectLayerRecord>& List = mLayerLists[_Kind];
  for (INT Index = 0; Index < List.Num(); ++Index) {
    const FEntry* Owner = FindEntry(List(Index).Handle);
    // A record whose handle no longer finds an entry has no priority to compare and is stepped
    // over.
    if (Owner && Owner->Priority >= _Priority) return Index;
  }
  return List.Num();
}

void FGloamPostProcessEffectManager::SetEffectPriority(INT _Handle, INT _Priority) {
  FEntry* Entry = FindEntryMutable(_Handle);
  if (!Entry) return;
  // Stored before the records go back, because FindInsertionIndex compares against the owners'
  // current priorities, this entry's included.
  Entry->Priority = _Priority;
  Entry->Params.Flags = (DWORD)_Priority;
  for (INT Kind = 0; Kind < CAMEFFECT_Count; ++Kind) {
    TArray<FGloamCameraEffectLayerRecord>& List = mLayerLists[Kind];
    TArray<FGloamCameraEffectLayerRecord> Own;
    // Walking from the back keeps the indexes still to be visited valid while records are removed.
    for (INT Index = List.Num() - 1; Index >= 0; --Index) {
      if (List(Index).Handle != _Handle) continue;
      Own.InsertItem(List(Index), 0);
      List.Remove(Index);
    }
    // The handle's records have left the list before the first search. Left in place, they would
    // already carry the new priority and could mark a wrong boundary at their old position.
    for (const FGloamCameraEffectLayerRecord& Record : Own) List.InsertItem(Record, FindInsertionIndex(Kind, _Priority));
  }
}

// Visibility belongs to the entry, not the record, so the latest insertion decides it, and a
// hidden layer still stays in its list. The returned pointer refers to the entry's own Name string
// and is only good until that string changes.
const TCHAR* FGloamPostProcessEffectManager::FinishInsertion(FEntry& _Entry, const TCHAR* _LayerName) {
  _Entry.bVisible = !IsLayerHidden(_LayerName);
  return *_Entry.Name;
}

const TCHAR* FGloamPostProcessEffectManager::InsertCameraEffectLayer(INT _Handle, INT _Kind, const DWORD* _Parameters,
                                                                     INT _NumWords, QWORD _LayerValue,
                                                                     const TCHAR* _LayerName) {
  // A handle that names no entry (one removed since) adds nothing.
  FEntry* Entry = FindEntryMutable(_Handle);
  // The checks come before the first write, so a refused call returns null and leaves the entry's
  // count, name and visibility as they were. CloakDamage is turned away because
  // InsertCloakDamageLayer stores its record.
  if (!Entry || _Kind < 0 || _Kind >= CAMEFFECT_Count || _Kind == CAMEFFECT_CloakDamage || !_Parameters ||
      _NumWords != Kinds[_Kind].Words) {
    return nullptr;
  }
  ++Entry->LayerCount;
  Entry->Name = _LayerName ? _LayerName : Kinds[_Kind].Name;
  FGloamCameraEffectLayerRecord Record;
  Record.Handle = _Handle;
  // The words are copied into the record, so the caller's block need not outlive the call.
  for (INT Word = 0; Word < _NumWords; ++Word) Record.Parameters.AddItem(_Parameters[Word]);
  Record.LayerValue = _LayerValue;
  mLayerLists[_Kind].InsertItem(Record, FindInsertionIndex(_Kind, Entry->Priority));
  return FinishInsertion(*Entry, *Entry->Name);
}

// Same steps as InsertCameraEffectLayer, but the parameters go into the CloakDamage member and the
// record's word array gets nothing. The only refusal is a handle without an entry.
const TCHAR* FGloamPostProcessEffectManager::InsertCloakDamageLayer(INT _Handle, const FGloamCloakDamageParams& _Parameters,
                                                                    QWORD _LayerValue) {
  FEntry* Entry = FindEntryMutable(_Handle);
  if (!Entry) return nullptr;
  ++Entry->LayerCount;
  Entry->Name = Kinds[CAMEFFECT_CloakDamage].Name;
  FGloamCameraEffectLayerRecord Record;
  Record.Handle = _Handle;
  Record.CloakDamage = _Parameters;
  Record.LayerValue = _LayerValue;
  mLayerLists[CAMEFFECT_CloakDamage].InsertItem(Record, FindInsertionIndex(CAMEFFECT_CloakDamage, Entry->Priority));
  return FinishInsertion(*Entry, *Entry->Name);
}

// Adds layers in kind order without removing earlier ones, so a second call for the same handle
// adds its layers again. The entry keeps the name and visibility of the last layer inserted: with
// Blind and Fog enabled it ends up named "Fog".
void FGloamPostProcessEffectManager::BuildCameraEffectStack(INT _Handle, const FGloamCameraEffectSettings& _Settings,
                                                            UBOOL _bOnlyEnabled) {
  for (INT Kind = 0; Kind < CAMEFFECT_Count; ++Kind) {
    if (_bOnlyEnabled && !_Settings.IsEnabled(Kind)) continue;
    if (Kind == CAMEFFECT_CloakDamage) {
      InsertCloakDamageLayer(_Handle, _Settings.CloakDamage, 0);
    } else {
      InsertCameraEffectLayer(_Handle, Kind, _Settings.GetBlock(Kind), Kinds[Kind].Words, 0, Kinds[Kind].Name);
    }
  }
}

// The kind must be one whose table row says 8 words, such as DOFSimple; CAMEFFECT_DOF needs 20 and
// would get null.
const TCHAR* CameraEffectStackAddDOFLayer(FGloamPostProcessEffectManager& _Manager, INT _Handle, const DWORD (&_Parameters)[8],
                                          QWORD _LayerValue, INT _Kind) {
  return _Manager.InsertCameraEffectLayer(_Handle, _Kind, _Parameters, 8, _LayerValue, GetCameraEffectLayerName(_Kind));
}

// Five words fit CloakChase and also ProxyLight; a kind of another size gets null.
const TCHAR* CameraEffectStackAddCloakChaseLayer(FGloamPostProcessEffectManager& _Manager, INT _Handle,
                                                 const DWORD (&_Parameters)[5], QWORD _LayerValue, INT _Kind) {
  return _Manager.InsertCameraEffectLayer(_Handle, _Kind, _Parameters, 5, _LayerValue, GetCameraEffectLayerName(_Kind));
}

// The kind is fixed here, and the array size of 31 has to stay equal to the ColorCorrection row's
// word count.
const TCHAR* CameraEffectStackAddColorCorrectionLayer(FGloamPostProcessEffectManager& _Manager, INT _Handle,
                                                      const DWORD (&_Parameters)[31], QWORD _LayerValue) {
  return _Manager.InsertCameraEffectLayer(_Handle, CAMEFFECT_ColorCorrection, _Parameters, 31, _LayerValue,
                                          GetCameraEffectLayerName(CAMEFFECT_ColorCorrection));
}
