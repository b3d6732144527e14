/*
 * Stores extra animation data for sequences, in records keyed by the sequence's path name, and
 * reads and writes them in a versioned binary form. Lookups go from sequence to key through a
 * memo, and from key to record through the map. Loading checks each stored count against the bytes
 * left and marks the archive as failed when it cannot fit. A failed load leaves no records behind.
 * Saving and loading share the same functions, so the order of the fields in them is the file
 * format.
 */
#include "GloamSequenceAnimInfo.h"

#include "UnAnimSequence.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"

namespace {

// Stream sizes: a bone transform is eight floats; a marker adds its tag, time and kind.
constexpr SQWORD TransformBytes = 8 * sizeof(FLOAT);
// Tag 1, time 4, kind 1 and transform 32 make 38 bytes. These sizes have to follow any change to
// what is streamed, or valid counts may be refused.
constexpr SQWORD MarkerBytes = 1 + sizeof(FLOAT) + 1 + TransformBytes;
constexpr SQWORD PointBytes = 2 * sizeof(FLOAT);

void SerializeTransform(FArchive& Ar, FBoneAtom& Atom) {
  Ar << Atom.Rotation.X << Atom.Rotation.Y << Atom.Rotation.Z << Atom.Rotation.W;
  Ar << Atom.Translation.X << Atom.Translation.Y << Atom.Translation.Z << Atom.Scale;
}

// A stored count is trusted only as far as the bytes left can hold it.
UBOOL IsCountHeld(FArchive& Ar, INT Count, SQWORD ElementBytes) {
  // A damaged count could otherwise ask for a huge allocation. With 1000 bytes left, 100 markers
  // of 38 bytes need 3800 and are refused.
  if (Ar.IsError() || Count < 0) return FALSE;
  const SQWORD Pos = Ar.Tell();
  const SQWORD Size = Ar.TotalSize();
  // An archive that cannot tell its position or size passes unchecked. The product is taken in 64
  // bits, so a large count does not overflow.
  return Pos == INDEX_NONE || Size == INDEX_NONE || (SQWORD)Count * ElementBytes <= Size - Pos;
}

// A count, then each element; loading starts each element from its defaults.
template <class T, class SerializeElement>
void SerializeList(FArchive& Ar, TArray<T>& List, SQWORD ElementBytes, SerializeElement&& Element) {
  INT Count = List.Num();
  Ar << Count;
  if (!Ar.IsLoading()) {
    for (T& Item : List) Element(Item);
    return;
  }
  List.Empty();
  if (!IsCountHeld(Ar, Count, ElementBytes)) {
    Ar.SetError();
    return;
  }
  List.Reserve(Count);
  for (INT Index = 0; Index < Count && !Ar.IsError(); ++Index) Element(List(List.AddItem(T())));
  // A list cut short by an error is dropped whole.
  if (Ar.IsError()) List.Empty();
}

void SerializePoints(FArchive& Ar, TArray<FGloamSequenceAnimPoint>& Points) {
  SerializeList(Ar, Points, PointBytes, [&Ar](FGloamSequenceAnimPoint& Point) { Ar << Point.X << Point.Y; });
}

}  // namespace

// With several markers of one kind, the first in the list wins.
const FGloamSequenceAnimMarker* FGloamSequenceAnimRecord::FindMarker(INT _Kind) const {
  for (const FGloamSequenceAnimMarker& Marker : Markers) {
    if ((INT)Marker.Kind == _Kind) return &Marker;
  }
  return nullptr;
}

FArchive& operator<<(FArchive& Ar, FGloamSequenceAnimRecord& Record) {
  // The version comes first because it decides which of the later fields are in the stream. Saving
  // follows it too: a version 0 record is written without its second transform.
  Ar << Record.Version;
  SerializeTransform(Ar, Record.Transforms[0]);
  if (Record.Version >= 1) SerializeTransform(Ar, Record.Transforms[1]);
  else if (Ar.IsLoading()) Record.Transforms[1] = FBoneAtom::Identity;
  SerializeTransform(Ar, Record.Transforms[2]);
  SerializeList(Ar, Record.Markers, MarkerBytes, [&Ar](FGloamSequenceAnimMarker& Marker) {
    Ar << Marker.Tag << Marker.Time << Marker.Kind;
    SerializeTransform(Ar, Marker.Transform);
  });
  if (Record.Version >= 2) {
    // No count is stored for the sets, so changing their number shifts everything that follows in
    // the stream.
    for (FGloamSequenceAnimPointSet& Set : Record.PointSets) {
      Ar << Set.Flags;
      SerializePoints(Ar, Set.PointsA);
      SerializePoints(Ar, Set.PointsB);
    }
  }
  if (Record.Version >= 3) {
    for (FBoneAtom& Pose : Record.PosesA) SerializeTransform(Ar, Pose);
    for (FBoneAtom& Pose : Record.PosesB) SerializeTransform(Ar, Pose);
  }
  return Ar;
}

IMPLEMENT_STRUCT(FGloamSequenceAnimRecord, GloamGame) { PROPERTY(Transforms); }

IMPLEMENT_CLASS(UGloamSequenceAnimInfo) {
  PROPERTY(FormatVersion);
  // Transient keeps the records out of the property data; Serialize streams them by hand.
  PROPERTY(Records, CPF_Transient);
}

FName UGloamSequenceAnimInfo::MakeRecordKey(const UAnimSequence* _Sequence) {
  // The name splits a trailing "_N" into its number, so "Walk_1" and "Walk_2" stay apart.
  return _Sequence ? FName(*_Sequence->GetPathName()) : FName();
}

FGloamSequenceAnimRecord* UGloamSequenceAnimInfo::FindRecord(const UAnimSequence* _Sequence) {
  if (!_Sequence) return nullptr;
  FKeyMemo* Memo = KeyMemos.Find(_Sequence);
  // Another object may come to live at a remembered address, or the sequence may be renamed, so
  // name and outer are compared before the key is reused. Building the path name is thereby left
  // to first lookups and changes.
  if (!Memo || Memo->Name != _Sequence->GetFName() || Memo->Outer != _Sequence->GetOuter())
    Memo = &KeyMemos.Set(_Sequence, FKeyMemo{MakeRecordKey(_Sequence), _Sequence->GetFName(), _Sequence->GetOuter()});
  // The memo holds the key and not the record, so it stays usable when Records is cleared or
  // reloaded.
  return Records.Find(Memo->Key);
}

const FGloamSequenceAnimRecord* UGloamSequenceAnimInfo::FindRecord(const UAnimSequence* _Sequence) const {
  // Even a const lookup may write to KeyMemos, so it is no read-only call for threads that share
  // this object.
  return const_cast<UGloamSequenceAnimInfo*>(this)->FindRecord(_Sequence);
}

FLOAT UGloamSequenceAnimInfo::FindMarkerTime(const UAnimSequence* _Sequence, INT _Kind) const {
  const FGloamSequenceAnimRecord* Record = FindRecord(_Sequence);
  const FGloamSequenceAnimMarker* Marker = Record ? Record->FindMarker(_Kind) : nullptr;
  // -1 stands for a missing record or marker, which keeps it apart from a marker at time 0.
  return Marker ? Marker->Time : -1.f;
}

// Keeps room for as many records as there were, for refilling.
void UGloamSequenceAnimInfo::ClearRecords() { Records.Empty(Records.Num()); }

void UGloamSequenceAnimInfo::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // FormatVersion is a property, so it is known only after the base call. Format 0 has one extra
  // byte ahead of the count, which has to be consumed to stay in step.
  if (FormatVersion == 0) {
    BYTE Filler = 0;
    Ar << Filler;
  }
  INT Count = Records.Num();
  Ar << Count;
  if (!Ar.IsLoading()) {
    for (auto& Pair : Records) {
      FName Key = Pair.Key;
      Ar << Key << Pair.Value;
    }
    return;
  }
  Records.Empty();
  // A key and a version-0 record take at least this many bytes.
  constexpr SQWORD MinRecordBytes = 1 + 1 + 2 * TransformBytes + sizeof(INT);
  // The minimum is 1 + 1 + 64 + 4 = 70 bytes, so with 700 bytes left a count of 11 is refused.
  if (!IsCountHeld(Ar, Count, MinRecordBytes)) {
    Ar.SetError();
    return;
  }
  for (INT Index = 0; Index < Count && !Ar.IsError(); ++Index) {
    FName Key;
    FGloamSequenceAnimRecord Record;
    Ar << Key << Record;
    // Only a record read to its end is stored; a repeated key replaces the earlier record.
    if (!Ar.IsError()) Records.Set(Key, std::move(Record));
  }
  if (Ar.IsError()) Records.Empty();
}

// Null when this object was not created inside a sequence.
UAnimSequence* UGloamSequenceAnimInfo::GetSequence() const { return Cast<UAnimSequence>(GetOuter()); }

IMPLEMENT_CLASS(UGloamSequenceAnimInfoFactory) {}

UGloamSequenceAnimInfoFactory::UGloamSequenceAnimInfoFactory() { SupportedClass = UGloamSequenceAnimInfo::StaticClass(); }
