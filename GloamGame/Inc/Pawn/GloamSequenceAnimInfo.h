// The game's info object of an animation set: for each of the set's sequences, the record its
// root-motion extraction keeps (whole-sequence transforms, timed markers, point lists and poses),
// and the factory the engine makes it through when a sequence asks for one.
#pragma once

#include "UnBoneAtom.h"
#include "UnFactory.h"
#include "UnMap.h"
#include "UnObject.h"

class FArchive;
class UAnimSequence;

// The record version written for a record made now.
inline constexpr BYTE SEQANIMRECORD_CurrentVersion = 3;

// A timed point of a sequence; lookups match its kind.
struct FGloamSequenceAnimMarker {
  BYTE Tag = 0;
  FLOAT Time = 0.f;
  BYTE Kind = 4;
  FBoneAtom Transform;
};

// Unset until read.
struct FGloamSequenceAnimPoint {
  FLOAT X = 3.4e38f;
  FLOAT Y = 3.4e38f;
};

struct FGloamSequenceAnimPointSet {
  BYTE Flags = 0;
  TArray<FGloamSequenceAnimPoint> PointsA;
  TArray<FGloamSequenceAnimPoint> PointsB;
};

// One sequence's record. Version decides which fields its stream holds: the second transform from
// 1, the point sets from 2, the poses from 3; it is written back unchanged.
struct FGloamSequenceAnimRecord {
  NOT_REFLECTED BYTE Version = SEQANIMRECORD_CurrentVersion;
  // The first is the sequence's reference, the third its root displacement.
  FBoneAtom Transforms[3];
  TArray<FGloamSequenceAnimMarker> Markers;
  FGloamSequenceAnimPointSet PointSets[4];
  NOT_REFLECTED FBoneAtom PosesA[4];
  NOT_REFLECTED FBoneAtom PosesB[4];

  // The first marker of that kind, in order; null when none has it. A kind outside a byte never
  // matches.
  const FGloamSequenceAnimMarker* FindMarker(INT _Kind) const;
  // A stream whose counts the remaining bytes cannot hold sets the archive's error.
  friend FArchive& operator<<(FArchive& Ar, FGloamSequenceAnimRecord& Record);
};
// Reflected so that content can write a record's transforms; the rest comes from the stream.
DECLARE_STRUCT(FGloamSequenceAnimRecord)

class UGloamSequenceAnimInfo : public UObject {
  DECLARE_CLASS(UGloamSequenceAnimInfo, UObject, 0, GloamGame)

public:
  // 0: the older stream, with a filler byte before the records.
  BYTE FormatVersion = 0;
  // By the full path name of the sequence. Content may set them; saving uses the records' own
  // stream, not the tagged properties.
  TMap<FName, FGloamSequenceAnimRecord> Records;

  // The key a sequence's record is kept under; None for a null sequence.
  static FName MakeRecordKey(const UAnimSequence* _Sequence);
  FGloamSequenceAnimRecord* FindRecord(const UAnimSequence* _Sequence);
  const FGloamSequenceAnimRecord* FindRecord(const UAnimSequence* _Sequence) const;
  // The time of the first marker of that kind; -1 without a record or a marker.
  FLOAT FindMarkerTime(const UAnimSequence* _Sequence, INT _Kind) const;
  virtual void ClearRecords();
  // The sequence it was made for, when that is its outer.
  UAnimSequence* GetSequence() const;

  void Serialize(FArchive& Ar) override;

private:
  // The keys of the sequences looked up: a look-up each frame builds no path. A key is trusted
  // while its sequence still has the name and outer it had.
  struct FKeyMemo {
    FName Key;
    FName Name;
    const UObject* Outer = nullptr;
  };
  NOT_REFLECTED TMap<const UAnimSequence*, FKeyMemo> KeyMemos;
};

class UGloamSequenceAnimInfoFactory : public UFactory {
  DECLARE_CLASS(UGloamSequenceAnimInfoFactory, UFactory, 0, GloamGame)

public:
  UGloamSequenceAnimInfoFactory();
};
