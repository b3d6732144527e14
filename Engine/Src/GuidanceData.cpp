#include "GuidanceData.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGuidanceMaterial) {}

const FGuidanceElement* FGuidanceDataRecord::FindElement(INT _Kind, INT _Index) const {
  if (_Kind < 0 || _Kind >= GUIDANCE_NumKinds) return nullptr;
  if (SourceType != 0 && SourceType != 1 && SourceType != 2 && SourceType != 4) return nullptr;
  const TArray<FGuidanceElement>& List = Elements[_Kind];
  const INT Count = Min(List.Num(), 255);
  return _Index >= 0 && _Index < Count ? &List(_Index) : nullptr;
}

UBOOL FGuidanceDataRecord::GetNodeGuidance(INT _Index, DWORD& _OutTag, BYTE& _OutFlag) const {
  const FGuidanceElement* Element = FindElement(GUIDANCE_Node, _Index);
  if (!Element) return FALSE;
  _OutTag = Element->Tag;
  _OutFlag = Element->Flags;
  return TRUE;
}

UBOOL FGuidanceDataRecord::GetEdgeGuidance(INT _Index, DWORD& _OutTag, BYTE& _OutFlag, BYTE& _OutThird) const {
  const FGuidanceElement* Element = FindElement(GUIDANCE_Edge, _Index);
  if (!Element) return FALSE;
  _OutTag = Element->Tag;
  _OutFlag = Element->Flags & 0x3F;
  _OutThird = (Element->Flags >> 6) & 1;
  return TRUE;
}

UBOOL FGuidanceDataRecord::GetSurfaceGuidance(INT _Index, DWORD& _OutTag, BYTE& _OutFlag) const {
  const FGuidanceElement* Element = FindElement(GUIDANCE_Surface, _Index);
  if (!Element) return FALSE;
  _OutTag = Element->Tag;
  _OutFlag = Element->Flags & 0x7F;
  return TRUE;
}

FGuidanceMaterialRegistry& FGuidanceMaterialRegistry::Get() {
  static FGuidanceMaterialRegistry Registry;
  return Registry;
}

const TArray<UGuidanceMaterial*>* FGuidanceMaterialRegistry::Find(const FGuidanceDataRecord* _Record, INT _Kind) const {
  if (!_Record || !(_Record->RecordFlags & FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials)) return nullptr;
  if (_Kind < 0 || _Kind >= GUIDANCE_NumKinds) return nullptr;
  for (const FEntry& Entry : mEntries) {
    if (Entry.Record == _Record) return &Entry.Lists[_Kind];
  }
  return nullptr;
}

TArray<UGuidanceMaterial*>& FGuidanceMaterialRegistry::FindOrAdd(const FGuidanceDataRecord* _Record, INT _Kind) {
  check(_Kind >= 0 && _Kind < GUIDANCE_NumKinds);
  for (FEntry& Entry : mEntries) {
    if (Entry.Record == _Record) return Entry.Lists[_Kind];
  }
  FEntry Added;
  Added.Record = _Record;
  return mEntries(mEntries.AddItem(Added)).Lists[_Kind];
}

void FGuidanceMaterialRegistry::Remove(const FGuidanceDataRecord* _Record) {
  for (INT Index = mEntries.Num() - 1; Index >= 0; --Index) {
    if (mEntries(Index).Record == _Record) mEntries.Remove(Index);
  }
}
