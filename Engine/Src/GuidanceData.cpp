/*
 * Holds the guidance tags and flags of a mesh and answers queries for them by kind and index.
 * BuildRecord condenses the editable shapes into a record and enters the object in a shared live
 * list, which the lookups by mesh and by record search. The registry ties lists of materials to
 * the address of a record. Both hold bare pointers, so BeginDestroy has to take the object out of
 * each.
 */
#include "GuidanceData.h"

#include "UnClassBuilder.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_CLASS(UGuidanceMaterial) {}

IMPLEMENT_STRUCT(FGuidanceNodeShape, Engine) {
  PROPERTY(Position);
  PROPERTY(Normal);
  PROPERTY(Tag);
  PROPERTY(Flag);
}

IMPLEMENT_STRUCT(FGuidanceEdgeShape, Engine) {
  PROPERTY(Start);
  PROPERTY(End);
  PROPERTY(Normal);
  PROPERTY(Tag);
  PROPERTY(Flag);
}

IMPLEMENT_STRUCT(FGuidanceSurfaceShape, Engine) {
  PROPERTY(A);
  PROPERTY(B);
  PROPERTY(C);
  PROPERTY(Normal);
  PROPERTY(Tag);
  PROPERTY(Flag);
}

IMPLEMENT_CLASS(UGuidanceData) {
  PROPERTY(Mesh, CPF_Edit);
  PROPERTY(Nodes, CPF_Edit);
  PROPERTY(Edges, CPF_Edit);
  PROPERTY(Surfaces, CPF_Edit);
}

namespace {

// The guidance of the meshes in memory, built or loaded.
TArray<UGuidanceData*>& LiveGuidance() {
  static TArray<UGuidanceData*> List;
  return List;
}

// Positions and normals stay behind in the shapes. Elements keep the order of the shapes, so an
// index means the same in both, and clearing first lets a rebuild start afresh.
template <class TShape> void AddElements(TArray<FGuidanceElement>& _Out, const TArray<TShape>& _Shapes) {
  _Out.Empty();
  for (const TShape& Shape : _Shapes) {
    FGuidanceElement Element;
    // Only the low 16 bits of a tag survive.
    Element.Tag = (WORD)Shape.Tag;
    Element.Flags = Shape.Flag;
    _Out.AddItem(Element);
  }
}

}  // namespace

void UGuidanceData::BuildRecord() {
  Record.SourceType = 0;
  Record.Owner = this;
  AddElements(Record.Elements[GUIDANCE_Node], Nodes);
  AddElements(Record.Elements[GUIDANCE_Edge], Edges);
  AddElements(Record.Elements[GUIDANCE_Surface], Surfaces);
  // Adding uniquely keeps one entry however often the record is rebuilt.
  LiveGuidance().AddUniqueItem(this);
}

void UGuidanceData::PostLoad() {
  Super::PostLoad();
  BuildRecord();
}

void UGuidanceData::BeginDestroy() {
  LiveGuidance().RemoveItem(this);
  // The registry is keyed by address; a stale entry could be matched by a later record placed at
  // the same spot.
  FGuidanceMaterialRegistry::Get().Remove(&Record);
  Super::BeginDestroy();
}

UGuidanceData* UGuidanceData::FindForMesh(const UStaticMesh* _Mesh) {
  if (!_Mesh) return nullptr;
  for (UGuidanceData* Data : LiveGuidance()) {
    if (Data->Mesh == _Mesh && !Data->IsPendingKill()) return Data;
  }
  return nullptr;
}

UBOOL UGuidanceData::IsGuidanceRecord(const void* _Record) {
  for (const UGuidanceData* Data : LiveGuidance()) {
    // Only addresses are compared and _Record is never read, so any pointer may be passed.
    if (&Data->Record == _Record) return TRUE;
  }
  return FALSE;
}

const FGuidanceElement* FGuidanceDataRecord::FindElement(INT _Kind, INT _Index) const {
  if (_Kind < 0 || _Kind >= GUIDANCE_NumKinds) return nullptr;
  if (SourceType != 0 && SourceType != 1 && SourceType != 2 && SourceType != 4) return nullptr;
  const TArray<FGuidanceElement>& List = Elements[_Kind];
  // At most 255 elements can be reached: in a list of 300, index 254 is the last that answers and
  // 255 gives null.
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
  // One byte carries two values: 0x45 splits into a flag of 5 from the low six bits and a third
  // value of 1 from bit 6.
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
  // Without this flag the answer is null even if FindOrAdd has made an entry, and FindOrAdd does
  // not set it.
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
  // The reference points into mEntries, so a later add or removal may invalidate it.
  return mEntries(mEntries.AddItem(Added)).Lists[_Kind];
}

void FGuidanceMaterialRegistry::Remove(const FGuidanceDataRecord* _Record) {
  // Runs backwards so that a removal does not shift an unvisited entry past the index.
  for (INT Index = mEntries.Num() - 1; Index >= 0; --Index) {
    if (mEntries(Index).Record == _Record) mEntries.Remove(Index);
  }
}
