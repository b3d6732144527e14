/*
 * Free helper functions for the animation nodes, holding no state of their own. Some look up a
 * sequence's record and read markers or displacement from it; others sample the root track to
 * measure motion or find where it begins and ends. The rest split and layer setting values, order
 * vectors for sorting, and walk a blend tree. Results come back as the return value or through an
 * out parameter, and a failed lookup is reported as null, FALSE, INDEX_NONE or -1, which callers
 * have to test.
 */
#include "Animation/GloamAnimMath.h"

#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

// Null is carried through each step, so a missing sequence, a missing set or an info object of
// another class ends in null.
const FGloamSequenceAnimRecord* GetSequenceAnimInfoForActor(const UAnimSequence* _Sequence) {
  const UAnimSet* Set = _Sequence ? _Sequence->GetAnimSet() : nullptr;
  const UGloamSequenceAnimInfo* Info = Set ? Cast<UGloamSequenceAnimInfo>(Set->SequenceAnimInfo) : nullptr;
  return Info ? Info->FindRecord(_Sequence) : nullptr;
}

namespace {
FLOAT PlanarLength(const FVector& _V) { return std::sqrt(_V.X * _V.X + _V.Y * _V.Y); }

// The limit applies to the squared size, so a quaternion shorter than about 1e-4 becomes the
// identity instead of being divided by almost nothing.
FQuat NormalizedOrIdentity(const FQuat& _Q) {
  return _Q.SizeSquared() < 1e-8f ? FQuat(0.f, 0.f, 0.f, 1.f) : _Q.GetNormalized();
}
}  // namespace

// Height is ignored: a translation of (3, 4, 10) gives 5.
FLOAT GetDisplacement2D(const FGloamSequenceAnimRecord& _Record) { return PlanarLength(_Record.Transforms[2].Translation); }

FLOAT GetMarkerDistance2D(const FGloamSequenceAnimMarker& _Marker) { return PlanarLength(_Marker.Transform.Translation); }

UBOOL FindMarkerAtom(const FGloamSequenceAnimRecord& _Record, INT _Kind, FBoneAtom& _OutAtom) {
  const FGloamSequenceAnimMarker* Marker = _Record.FindMarker(_Kind);
  if (!Marker) return FALSE;
  _OutAtom = Marker->Transform;
  return TRUE;
}

// Unlike FindMarkerAtom, this gives the offset from the marker to the record's first transform.
// The translation is a plain difference and is not turned into the marker's frame. Without a
// marker _OutAtom keeps its old contents.
UBOOL FindMarkerRelativeAtom(const FGloamSequenceAnimRecord& _Record, INT _Kind, FBoneAtom& _OutAtom) {
  const FGloamSequenceAnimMarker* Marker = _Record.FindMarker(_Kind);
  if (!Marker) return FALSE;
  const FBoneAtom& Reference = _Record.Transforms[0];
  _OutAtom = FBoneAtom(Reference.Rotation * Marker->Transform.Rotation.Inverse(),
                       Reference.Translation - Marker->Transform.Translation);
  return TRUE;
}

// -1 stands for no marker, which keeps a marker at time 0 distinguishable.
FLOAT FindMarkerValue(const FGloamSequenceAnimRecord& _Record, INT _Kind) {
  const FGloamSequenceAnimMarker* Marker = _Record.FindMarker(_Kind);
  return Marker ? Marker->Time : -1.f;
}

UBOOL GetRootMotionDelta(UAnimSequence* _Sequence, INT _RootTrack, FLOAT _StartTime, FLOAT _EndTime, FBoneAtom& _OutAtom) {
  _OutAtom = FBoneAtom();
  if (!_Sequence) return FALSE;
  FBoneAtom AtZero, AtStart, AtEnd, AtLength;
  if (!_Sequence->SampleTrack(_RootTrack, 0.f, FBoneAtom(), AtZero) ||
      !_Sequence->SampleTrack(_RootTrack, _StartTime, FBoneAtom(), AtStart) ||
      !_Sequence->SampleTrack(_RootTrack, _EndTime, FBoneAtom(), AtEnd)) {
    return FALSE;
  }
  FBoneAtom Delta;
  if (_StartTime <= _EndTime) {
    Delta.Translation = AtEnd.Translation - AtStart.Translation;
    Delta.Rotation = AtEnd.Rotation * AtStart.Rotation.Inverse();
  } else {
    if (!_Sequence->SampleTrack(_RootTrack, _Sequence->SequenceLength, FBoneAtom(), AtLength)) return FALSE;
    Delta.Translation = (AtLength.Translation - AtStart.Translation) + (AtEnd.Translation - AtZero.Translation);
    Delta.Rotation = (AtLength.Rotation * AtStart.Rotation.Inverse()) * (AtEnd.Rotation * AtZero.Rotation.Inverse());
  }
  Delta.Rotation = NormalizedOrIdentity(Delta.Rotation);
  Delta.Scale = 1.f;
  _OutAtom = Delta;
  return TRUE;
}

namespace {

// The root's transform at a time: its track's sample, else its reference pose.
FBoneAtom SampleRootAtom(UAnimSequence* _Sequence, INT _Track, const FBoneAtom& _Reference, FLOAT _Time) {
  FBoneAtom Atom = _Reference;
  // The reference is assigned again after a failed sample, so nothing the call may have written to
  // Atom survives.
  if (_Track != INDEX_NONE && !_Sequence->SampleTrack(_Track, _Time, _Reference, Atom)) Atom = _Reference;
  return Atom;
}

UBOOL RootAtomsEqual(const FBoneAtom& _A, const FBoneAtom& _B) {
  constexpr FLOAT Tolerance = 1e-4f;
  return Abs(_A.Rotation.X - _B.Rotation.X) <= Tolerance && Abs(_A.Rotation.Y - _B.Rotation.Y) <= Tolerance &&
         Abs(_A.Rotation.Z - _B.Rotation.Z) <= Tolerance && Abs(_A.Rotation.W - _B.Rotation.W) <= Tolerance &&
         Abs(_A.Translation.X - _B.Translation.X) <= Tolerance && Abs(_A.Translation.Y - _B.Translation.Y) <= Tolerance &&
         Abs(_A.Translation.Z - _B.Translation.Z) <= Tolerance && Abs(_A.Scale - _B.Scale) <= Tolerance;
}

}  // namespace

// Neighbouring samples 1/30 s apart are compared, forwards for the start and backwards for the
// end, so drift below the tolerance per step counts as standing still. In a clip of length 1 whose
// root moves from 0.2 to 0.6, the first differing sample is near 0.233 and the backward scan
// returns about 0.6.
FVector2D FindRootMotionWindow(UAnimSequence* _Sequence, USkeletalMesh* _Mesh, TArray<FBoneAtom>& _Pose) {
  if (!_Sequence) return FVector2D(0.f, 0.f);
  const FLOAT Length = _Sequence->SequenceLength;
  if (Length < 0.f) return FVector2D(0.f, Length);
  const FBoneAtom Reference = _Mesh && _Mesh->RefSkeleton.Num() > 0 ? _Mesh->RefSkeleton(0).BonePos : FBoneAtom();
  const UAnimSet* Set = _Sequence->GetAnimSet();
  const INT Track = Set && _Mesh && _Mesh->RefSkeleton.Num() > 0 ? Set->FindTrackIndex(_Mesh->RefSkeleton(0).Name) : INDEX_NONE;
  // The caller's array serves as scratch space: it grows only when empty, and only entry 0 is
  // overwritten.
  if (_Pose.Num() < 1) _Pose.AddZeroed(1);
  constexpr FLOAT Step = 1.f / 30.f;
  // The reference points at the shared entry, so callers copy it before sampling again; otherwise
  // an atom would be compared with itself.
  auto Sample = [&](FLOAT _Time) -> const FBoneAtom& {
    _Pose(0) = SampleRootAtom(_Sequence, Track, Reference, _Time);
    return _Pose(0);
  };

  FBoneAtom Previous = Sample(0.f);
  FLOAT Start = 0.f;
  UBOOL bMoved = FALSE;
  for (FLOAT Time = 0.f; Time <= Length; Time += Step) {
    const FBoneAtom Current = Sample(Time);
    if (!RootAtomsEqual(Current, Previous)) {
      Start = Time;
      bMoved = TRUE;
      break;
    }
    Previous = Current;
  }
  if (!bMoved) return FVector2D(0.f, Length);
  if (Start >= Length) return FVector2D(Start, Length);
  Previous = Sample(Length);
  for (FLOAT Time = Length; Time > Start; Time -= Step) {
    const FBoneAtom Current = Sample(Time);
    if (!RootAtomsEqual(Current, Previous)) return FVector2D(Start, Time + Step);
    Previous = Current;
  }
  // Reached when the backward samples, which are counted from Length and so fall on other times
  // than the forward ones, show no difference.
  return FVector2D(Start, Length);
}

void MakeOrientedBox(const FVector& _PointA, const FVector& _PointB, const FRotator& _Rotation, FGloamOrientedBox& _OutBox) {
  const FRotationMatrix Axes(_Rotation);
  _OutBox.Center = (_PointA + _PointB) * 0.5f;
  _OutBox.AxisX = Axes.GetAxis(0);
  _OutBox.AxisY = Axes.GetAxis(1);
  _OutBox.AxisZ = Axes.GetAxis(2);
  _OutBox.Extent = (_PointB - _PointA) * 0.5f;
}

// The second part gets what the first leaves after clamping, then is clamped itself. Note the
// parameter order: minimum before maximum for the first part, maximum before minimum for the
// second. A value of 10 with fraction 0.3, first limits 0 to 2 and second limits 0 to 5 gives 2 +
// 5 = 7.
FLOAT ClampSplit(FLOAT _Value, FLOAT _Fraction, FLOAT _MinFirst, FLOAT _MaxFirst, FLOAT _MaxSecond, FLOAT _MinSecond) {
  const FLOAT First = Clamp(_Value * _Fraction, _MinFirst, _MaxFirst);
  const FLOAT Second = Clamp(_Value - First, _MinSecond, _MaxSecond);
  return First + Second;
}

INT CompareByThirdFloat(const FVector& _A, const FVector& _B) {
  // Keys that only differ by less than 1 must not count as equal: that is no ordering a sort can
  // rely on (a ~ b and b ~ c without a ~ c).
  const UBOOL bANaN = std::isnan(_A.Z);
  const UBOOL bBNaN = std::isnan(_B.Z);
  // Every comparison with NaN is false, so NaN would equal all numbers and break the ordering. It
  // sorts after them instead, and two NaNs are equal.
  if (bANaN || bBNaN) return (bANaN ? 1 : 0) - (bBNaN ? 1 : 0);
  return _A.Z < _B.Z ? -1 : (_A.Z > _B.Z ? 1 : 0);
}

void BlendSettingsLayers(FGloamSettingsLayer& _OutResult, const TArray<FGloamSettingsLayer>& _Layers,
                         const FGloamSettingsLayer& _Base) {
  _OutResult = _Base;
  _OutResult.Flags |= 1u;
  // Position 2 of the base counts only if its flag bit is set, and starts from 0 otherwise. The
  // result's bit is already set here, so _OutResult must not be the same object as _Base.
  _OutResult.At(2) = _Base.At(2) * (FLOAT)(_Base.Flags & 1u);
  // Each layer pulls the running result towards itself, so order matters: from 0, layers of 10 and
  // then 20 at weight 0.5 give 5 and then 12.5.
  for (INT Index = 0; Index < _Layers.Num(); ++Index) {
    const FGloamSettingsLayer& Layer = _Layers(Index);
    const FLOAT Weight = Layer.At(3);
    for (INT Position = 2; Position <= 19; ++Position) {
      // Position 3 is the layer's own weight, so the result keeps the base's. Positions 6 and 7
      // are taken from the first layer alone.
      if (Position == 3) continue;
      if ((Position == 6 || Position == 7) && Index != 0) continue;
      FLOAT& Value = _OutResult.At(Position);
      Value += (Layer.At(Position) - Value) * Weight;
    }
  }
}

// The child pointer in Const is read-only, so it is turned into an index to reach the writable
// link. Const.Children must point into this tree's Links.
FAnimChildLink* ChildLink(FAnimTreeTemplate& Tree, const FAnimNodeConst& Const, INT Child) {
  if (!Const.Children || Child < 0 || Child >= Const.NumChildren) return nullptr;
  const INT Index = (INT)(Const.Children - Tree.Links.GetData()) + Child;
  return Index >= 0 && Index < Tree.Links.Num() ? &Tree.Links[Index] : nullptr;
}

// Follows active children down until a node names none or itself. The depth limit ends the walk
// even if the links form a loop.
INT FindPlayedNode(FAnimTreeInstance& Tree, INT Node) {
  for (INT Depth = 0; Node != INDEX_NONE && Depth < Tree.NumNodes(); ++Depth) {
    const INT Next = Tree.GetHandler(Node).GetActiveChildNode(Tree.GetConst(Node), Tree.GetInstance(Node));
    if (Next == INDEX_NONE || Next == Node) return Node;
    Node = Next;
  }
  return Node;
}
