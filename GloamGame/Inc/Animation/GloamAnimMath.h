// Small operations of the animation layer: the game's per-sequence animation data and the queries
// on one record, a sequence's root motion between two times, an oriented box from two points, a
// value split into two clamped shares, a sort order on a record's third float, and walks of a
// tree's children.
#pragma once

#include "GloamSequenceAnimInfo.h"
#include "UnArray.h"
#include "UnBoneAtom.h"
#include "UnMath.h"
#include "UnVector.h"

class USkeletalMesh;

class FAnimTreeInstance;
class UAnimSequence;
struct FAnimChildLink;
struct FAnimNodeConst;
struct FAnimTreeTemplate;

// The record of the sequence in the game info its set refers to; null for a null sequence, a set
// without a game info, or a sequence the info has no record for.
const FGloamSequenceAnimRecord* GetSequenceAnimInfoForActor(const UAnimSequence* _Sequence);
// The horizontal length of the record's root displacement (its third transform's translation).
FLOAT GetDisplacement2D(const FGloamSequenceAnimRecord& _Record);
FLOAT GetMarkerDistance2D(const FGloamSequenceAnimMarker& _Marker);
// The first marker of that kind, in order; FALSE when none has it.
UBOOL FindMarkerAtom(const FGloamSequenceAnimRecord& _Record, INT _Kind, FBoneAtom& _OutAtom);
// The first marker of that kind relative to the record's reference (its first transform): rotation
// reference times the marker's conjugate, translation reference minus the marker's (not rotated).
UBOOL FindMarkerRelativeAtom(const FGloamSequenceAnimRecord& _Record, INT _Kind, FBoneAtom& _OutAtom);
// The first marker's time of that kind; -1 when none has it.
FLOAT FindMarkerValue(const FGloamSequenceAnimRecord& _Record, INT _Kind);

// The root track's motion between two times of the sequence; an interval that wraps over the end
// (start after end) adds the motion to the end and from the start. FALSE, leaving the identity,
// when the track cannot be sampled.
UBOOL GetRootMotionDelta(UAnimSequence* _Sequence, INT _RootTrack, FLOAT _StartTime, FLOAT _EndTime, FBoneAtom& _OutAtom);
// The window in which the sequence's root bone moves, sampled every 1/30 s: X the first sample time
// at which the root differs from the sample before it, Y the time on the backward grid from the
// length after which it no longer changes ((0, length) for a root that never moves or a negative
// length). The root is the mesh's bone 0, its reference pose where the sequence has no track for it;
// each sample is written into _Pose(0).
FVector2D FindRootMotionWindow(UAnimSequence* _Sequence, USkeletalMesh* _Mesh, TArray<FBoneAtom>& _Pose);

struct FGloamOrientedBox {
  FVector Center;
  FVector AxisX = FVector(1.f, 0.f, 0.f);
  FVector AxisY = FVector(0.f, 1.f, 0.f);
  FVector AxisZ = FVector(0.f, 0.f, 1.f);
  // Half the size, per world axis.
  FVector Extent;
};
void MakeOrientedBox(const FVector& _PointA, const FVector& _PointB, const FRotator& _Rotation, FGloamOrientedBox& _OutBox);

// The first share clamped to [_MinFirst, _MaxFirst], the rest to [_MinSecond, _MaxSecond], summed.
FLOAT ClampSplit(FLOAT _Value, FLOAT _Fraction, FLOAT _MinFirst, FLOAT _MaxFirst, FLOAT _MaxSecond, FLOAT _MinSecond);

// A layered settings record: a flag word (position 1; bit 0: enabled) and the values at positions
// 2 to 19. In a layer, position 3 holds the layer's weight.
struct FGloamSettingsLayer {
  DWORD Flags = 0;
  FLOAT Values[18] = {};
  FLOAT& At(INT _Position) { return Values[_Position - 2]; }
  FLOAT At(INT _Position) const { return Values[_Position - 2]; }
};
// The base, enabled, its first value kept only when the base was enabled, then each layer in order
// blended in by its weight (positions 6 and 7 from the first layer alone).
void BlendSettingsLayers(FGloamSettingsLayer& _OutResult, const TArray<FGloamSettingsLayer>& _Layers,
                         const FGloamSettingsLayer& _Base);

// A sort order of 12-byte records by their third float: negative, zero or positive as A's is
// smaller, equal or larger (NaN after every number), a strict weak ordering.
INT CompareByThirdFloat(const FVector& _A, const FVector& _B);

// A node's child link in the tree's link table; null for a child it does not have.
FAnimChildLink* ChildLink(FAnimTreeTemplate& Tree, const FAnimNodeConst& Const, INT Child);
// The node that plays under Node: its active child, that child's, and so on down.
INT FindPlayedNode(FAnimTreeInstance& Tree, INT Node);
