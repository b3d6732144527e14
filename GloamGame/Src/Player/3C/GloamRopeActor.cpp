/*
 * Turns the bones of a skeletal mesh into a rope tube and hands it to a dynamic mesh component. A
 * tick first decides whether the rope needs updating; if so, bone positions become the knots and
 * handles of a cubic curve, the curve is sampled, a ring of vertices is placed at each sample, and
 * neighbouring rings are joined by triangles. The stages depend on that order, and the curve's
 * lengths must be computed before it is sampled. The actor also ties a guidance record to its
 * skeletal mesh and withdraws its guidance point from the hero's probe when it is destroyed.
 */
#include "3C/GloamRopeActor.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "AnimNotifyEvents.h"
#include "FMemStack.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "Rendering/GloamDynamicMeshComponent.h"
#include "UnClassBuilder.h"
#include "UnWorldInfo.h"

#include <cmath>

// Off, samples sit at equal steps of the curve parameter, so a short segment gets as many as a
// long one. On, each step is taken as a share of the total length, at the cost of a length search
// per sample.
UBOOL GRopeArcLengthSampling = FALSE;

IMPLEMENT_CLASS(AGloamRopeActor) {
  CONFIG(Engine);
  PROPERTY(mSampleCount, CPF_Edit);
  PROPERTY(mRingSides, CPF_Edit);
  PROPERTY(mRadius, CPF_Edit);
  PROPERTY_BOOL(bDeployAnimEnded, CPF_Transient);
  PROPERTY_BOOL(bProceduralMesh, CPF_Edit);
  PROPERTY(mRopeMeshComponent, CPF_Edit);
  PROPERTY(mBoneNameCount, CPF_Edit);
  PROPERTY(mLength, CPF_Edit);
  PROPERTY(mKnotBoneNames, CPF_Edit);
  PROPERTY(mInHandleBoneNames, CPF_Edit);
  PROPERTY(mOutHandleBoneNames, CPF_Edit);
  // Transient because ResolveBoneNames refills these three arrays from the name lists at
  // PreBeginPlay.
  PROPERTY(mKnotBones, CPF_Transient);
  PROPERTY(mInHandleBones, CPF_Transient);
  PROPERTY(mOutHandleBones, CPF_Transient);
}

// == The curve =========================================================================================

FVector FGloamRopeCurve::Evaluate(INT _Segment, FLOAT _T) const {
  // Cubic Bezier weights, which add up to 1: _T = 0 gives the segment's knot and _T = 1 the next
  // one. The handle that arrives at a knot is stored with that knot, hence InHandles[_Segment +
  // 1].
  const FLOAT S = 1.f - _T;
  return Knots[_Segment] * (S * S * S) + OutHandles[_Segment] * (3.f * _T * S * S) +
         InHandles[_Segment + 1] * (3.f * _T * _T * S) + Knots[_Segment + 1] * (_T * _T * _T);
}

FVector FGloamRopeCurve::Derivative(INT _Segment, FLOAT _T) const {
  // The weights of Evaluate differentiated by _T; they add up to 0. Change both together, or the
  // measured lengths no longer belong to the drawn curve.
  return Knots[_Segment] * (6.f * _T - 3.f - 3.f * _T * _T) + OutHandles[_Segment] * (3.f - 12.f * _T + 9.f * _T * _T) +
         InHandles[_Segment + 1] * (6.f * _T - 9.f * _T * _T) + Knots[_Segment + 1] * (3.f * _T * _T);
}

FLOAT FGloamRopeCurve::SegmentLength(INT _Segment, FLOAT _X) const {
  // Integrates the speed from 0 to _X by the trapezoid rule in ten slices: _X = 0.5 gives slices
  // of 0.05, _X = 0 gives length 0. On curved segments the result is an approximation.
  const FLOAT H = 0.1f * _X;
  FLOAT Sum = 0.f;
  for (INT Step = 0; Step < 10; ++Step) {
    Sum += (Derivative(_Segment, Step * H).Size() + Derivative(_Segment, (Step + 1) * H).Size()) * 0.5f * H;
  }
  return Sum;
}

void FGloamRopeCurve::ComputeLengths() {
  TotalLength = 0.f;
  if (KnotCount <= 0) return;
  // Entry k holds the length from the first knot to knot k, so the caller must provide KnotCount
  // floats. Segments of 40 and 60 units give 0, 40, 100 and a total of 100; a single knot gives a
  // total of 0.
  CumulativeLength[0] = 0.f;
  for (INT Segment = 0; Segment + 1 < KnotCount; ++Segment) {
    CumulativeLength[Segment + 1] = CumulativeLength[Segment] + SegmentLength(Segment, 1.f);
  }
  TotalLength = CumulativeLength[KnotCount - 1];
}

void FGloamRopeCurve::MapParameter(FLOAT _U, INT& _OutSegment, FLOAT& _OutT) const {
  // Each segment gets an equal share of _U whatever its length, and at least two knots are needed.
  // With 4 knots, _U = 0.5 scales to 1.5: segment 1, _T 0.5.
  const FLOAT Scaled = (KnotCount - 1) * _U;
  _OutSegment = static_cast<INT>(std::floor(Scaled));
  _OutT = Scaled - _OutSegment;
  // _U = 1 lands on the last knot, where no segment starts: with 4 knots, segment 3 becomes
  // segment 2 at _T = 1.
  if (_OutSegment > KnotCount - 2) {
    _OutSegment = KnotCount - 2;
    _OutT = 1.f;
  } else if (_OutSegment < 0) {
    _OutSegment = 0;
    _OutT = 0.f;
  }
}

FVector FGloamRopeCurve::PointAt(FLOAT _U) const {
  INT Segment = 0;
  FLOAT T = 0.f;
  MapParameter(_U, Segment, T);
  return Evaluate(Segment, T);
}

FLOAT FGloamRopeCurve::FindParameterForLength(FLOAT _Length) const {
  if (TotalLength <= 0.f) return 0.f;
  const FLOAT Target = Clamp(_Length, 0.f, TotalLength);
  // The first guess treats length as proportional to the parameter. It is already exact at both
  // ends, so a target of 0 or of the full length returns on the first pass.
  FLOAT U = Target / TotalLength;
  FLOAT Low = 0.f, High = 1.f;
  for (INT Step = 0; Step < 10; ++Step) {
    INT Segment = 0;
    FLOAT T = 0.f;
    MapParameter(U, Segment, T);
    const FLOAT Error = CumulativeLength[Segment] + SegmentLength(Segment, T) - Target;
    // A tenth of a unit is close enough. If ten steps don't get there, the last estimate is
    // returned.
    if (Abs(Error) < 0.1f) return U;
    const FLOAT Speed = Derivative(Segment, T).Size();
    // Where a knot and its handles coincide the curve stands still: only the bisection moves on.
    const UBOOL bNewton = Speed > 0.f;
    FLOAT Next = bNewton ? U - Error / Speed : U;
    if (Error > 0.f) {
      // Low and High enclose the answer and close in on it. A step that would reach or pass the
      // far bound is replaced by the midpoint, which keeps U within 0 to 1.
      if (!bNewton || Next <= Low) Next = (Low + U) * 0.5f;
      High = U;
    } else {
      if (!bNewton || Next >= High) Next = (High + U) * 0.5f;
      Low = U;
    }
    U = Next;
  }
  return U;
}

// == The tube ==========================================================================================

INT AGloamRopeActor::SampleCurve(const FGloamRopeCurve& _Curve, INT _SampleCount, FLOAT _Length,
                                 TArray<FVector>& _OutSamples) {
  _OutSamples.Reset();
  // The step is 1 / count: no count, no step.
  if (_SampleCount < 1 || _Curve.KnotCount < 2) return 0;
  // A length of 0 means the whole rope, as does one longer than the curve.
  const FLOAT Length = _Length == 0.f || _Length > _Curve.TotalLength ? _Curve.TotalLength : _Length;
  const FLOAT End = _Curve.FindParameterForLength(Length);
  // Halving the rounded double gives the number of whole steps before End. With 10 samples and End
  // = 0.53 that is 10, then 5, so Count is 7: parameters 0 to 0.5 and then 0.53. With End = 1 the
  // Min holds Count at 11.
  const INT Rounded = static_cast<INT>(std::nearbyint(2.f * _SampleCount * End - 0.5f));
  const INT Count = Min(_SampleCount, (Rounded >> 1) + 1) + 1;
  const FLOAT Step = 1.f / _SampleCount;
  for (INT Index = 0; Index < Count; ++Index) {
    // The cap puts the last sample on End itself. When End falls on a step, such as 0.5 with 10
    // samples, the last two samples coincide, and BuildTubeVertices has to cope with that.
    const FLOAT G = Min(Index * Step, End);
    const FLOAT U = GRopeArcLengthSampling ? _Curve.FindParameterForLength(G * _Curve.TotalLength) : G;
    _OutSamples.AddItem(_Curve.PointAt(U));
  }
  return Count;
}

void AGloamRopeActor::BuildRing(INT _Sides, TArray<FVector>& _OutRing) {
  _OutRing.Reset();
  if (_Sides < 1) return;
  for (INT Side = 0; Side < _Sides; ++Side) {
    const FLOAT Angle = -2.f * PI * Side / _Sides;
    _OutRing.AddItem(FVector(std::cos(Angle), std::sin(Angle), 0.f));
  }
  // The first point is repeated so that the seam has two vertices in one place, one with texture
  // coordinate 0 and one with 1. A ring therefore has _Sides + 1 points, which BuildTubeIndices
  // relies on.
  _OutRing.AddItem(_OutRing(0));
}

namespace {

BYTE PackUnit(FLOAT _Value) {
  // Maps -1 to 0, 0 to 128 and 1 to 255 (255.5 cut down); the clamp catches values slightly
  // outside the unit range.
  const INT Packed = static_cast<INT>(_Value * 127.5f + 128.f);
  return static_cast<BYTE>(Clamp(Packed, 0, 255));
}

FPackedNormal PackDirection(const FVector& _V, BYTE _W) {
  FPackedNormal Packed;
  Packed.X = PackUnit(_V.X);
  Packed.Y = PackUnit(_V.Y);
  Packed.Z = PackUnit(_V.Z);
  Packed.W = _W;
  return Packed;
}

FVector SafeUnit(const FVector& _V) {
  const FLOAT SizeSquared = _V.SizeSquared();
  return SizeSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : _V * (1.f / std::sqrt(SizeSquared));
}

// A side square to the forward axis: the previous side carried along, else one picked from the
// world's X axis (flipped when the rope runs downwards), else its Y axis.
FVector SideFor(const FVector& _Forward, const FVector* _Previous) {
  if (_Previous) {
    // Removing the part of the old side that lies along the new direction turns it as little as
    // possible, so the tube doesn't twist from ring to ring.
    const FVector Carried = SafeUnit(*_Previous - _Forward * (*_Previous | _Forward));
    if (!Carried.IsZero()) return Carried;
  }
  const FVector Reference = _Forward.Z >= 0.f ? FVector(1.f, 0.f, 0.f) : FVector(-1.f, 0.f, 0.f);
  const FVector Side = SafeUnit(Reference - _Forward * (Reference | _Forward));
  if (!Side.IsZero()) return Side;
  // Reached when the rope runs along the X axis, which leaves nothing of the X reference; the Y
  // axis is then square enough to use.
  return SafeUnit(FVector(0.f, 1.f, 0.f) - _Forward * _Forward.Y);
}

void AddRing(TArray<FGloamDynamicMeshVertex>& _Out, const FVector& _Center, const FVector& _Side, const FVector& _Up,
             const FVector& _Forward, const TArray<FVector>& _Ring, FLOAT _Radius, FLOAT _V, const FColor& _Color) {
  const INT Sides = _Ring.Num() - 1;
  for (INT Index = 0; Index < _Ring.Num(); ++Index) {
    const FVector Radial = _Side * _Ring(Index).X + _Up * _Ring(Index).Y;
    // Around the ring: the derivative of the radial direction; the binormal runs along the rope.
    const FVector Tangent = SafeUnit(_Forward ^ Radial);
    const FVector Binormal = _Forward;
    const FVector Normal = Radial;
    // For a unit frame, forward cross radial crossed with forward gives the radial back, so this
    // is 1 and the W byte below becomes 255.
    const FLOAT Determinant = (Tangent ^ Binormal) | Normal;
    FGloamDynamicMeshVertex& Vertex = _Out(_Out.AddItem(FGloamDynamicMeshVertex()));
    Vertex.Position = _Center + Radial * _Radius;
    Vertex.TexCoord[0] = Sides > 0 ? static_cast<FLOAT>(Index) / Sides : 0.f;
    Vertex.TexCoord[1] = _V;
    Vertex.Color = _Color;
    Vertex.TangentX = PackDirection(Tangent, 127);
    Vertex.TangentZ = PackDirection(Normal, Determinant >= 0.f ? 255 : 0);
  }
}

// Texture repeats along the rope, in units.
constexpr FLOAT RopeTextureLength = 100.f;

}  // namespace

void AGloamRopeActor::BuildTubeVertices(const TArray<FVector>& _Samples, const TArray<FVector>& _Ring, FLOAT _Radius,
                                        TArray<FGloamDynamicMeshVertex>& _OutVertices) {
  _OutVertices.Reset();
  const INT Count = _Samples.Num();
  if (Count < 2 || _Ring.Num() < 2) return;
  const FColor Solid(255, 255, 255, 255);
  const FColor LastRing(255, 255, 255, 0);
  const FColor Closing(0, 0, 0, 0);
  FVector Side;
  FVector Forward(0.f, 0.f, -1.f);
  FLOAT Along = 0.f;
  for (INT Index = 0; Index < Count; ++Index) {
    // A ring faces the next sample; the last one has none and reuses the direction from the sample
    // before it.
    FVector Next = Index + 1 < Count ? SafeUnit(_Samples(Index + 1) - _Samples(Index))
                                     : SafeUnit(_Samples(Index) - _Samples(Index - 1));
    // Samples kept at the length's end coincide: the ring keeps the last direction.
    if (Next.IsZero() && Index > 0) Next = Forward;
    Forward = Next;
    Side = SideFor(Forward, Index > 0 ? &Side : nullptr);
    const FVector Up = Forward ^ Side;
    // The texture follows the straight distances between samples, not the curve parameter: 250
    // units of rope end at V = 2.5.
    if (Index > 0) Along += (_Samples(Index) - _Samples(Index - 1)).Size();
    const FLOAT V = Along / RopeTextureLength;
    // The ends close on the axis: a ring of radius 0 before the first and after the last.
    if (Index == 0) AddRing(_OutVertices, _Samples(Index), Side, Up, Forward, _Ring, 0.f, V, Closing);
    AddRing(_OutVertices, _Samples(Index), Side, Up, Forward, _Ring, _Radius, V, Index + 1 < Count ? Solid : LastRing);
    if (Index + 1 == Count) AddRing(_OutVertices, _Samples(Index), Side, Up, Forward, _Ring, 0.f, V, Closing);
  }
}

void AGloamRopeActor::BuildTubeIndices(INT _VertexCount, INT _Sides, TArray<INT>& _OutIndices) {
  _OutIndices.Reset();
  if (_Sides < 1) return;
  const INT RingSize = _Sides + 1;
  // The count must match the rings of BuildTubeVertices. 11 samples with 4 sides make 13 rings
  // with the closing ones, so 65 vertices, 12 rows and 288 indices. No vertices gives -1 rows and
  // no indices.
  const INT Rows = _VertexCount / RingSize - 1;
  for (INT Row = 0; Row < Rows; ++Row) {
    const INT Base = Row * RingSize;
    for (INT E = 1; E <= _Sides; ++E) {
      // Two triangles per side, sharing a diagonal. With 4 sides, the first side of row 0 gives 0,
      // 5, 1 and 1, 5, 6, where 5 is the vertex next to 0 in the following ring. Swapping indices
      // would turn the faces round.
      _OutIndices.AddItem(Base + E - 1);
      _OutIndices.AddItem(Base + _Sides + E);
      _OutIndices.AddItem(Base + E);
      _OutIndices.AddItem(Base + E);
      _OutIndices.AddItem(Base + _Sides + E);
      _OutIndices.AddItem(Base + _Sides + E + 1);
    }
  }
}

// == The actor =========================================================================================

AGloamRopeActor::AGloamRopeActor() {
  mRopeMeshComponent = CreateComponent<UGloamRopeMeshComponent>(TEXT("RopeMeshComponent0"));
  Components.AddItem(mRopeMeshComponent);
  mGuidancePoint.Kind = TEK_Segment;
  mGuidancePoint.Owner = nullptr;
  mGuidancePoint.Flags0 = 0;
  mGuidancePoint.Element = nullptr;
  mGuidancePoint.ElementIndex = 0;
  BindGuidanceSource();
}

void AGloamRopeActor::PostScriptDestroyed() {
  Super::PostScriptDestroyed();
  LeaveHeroGuidance();
}

void AGloamRopeActor::BeginDestroy() {
  Super::BeginDestroy();
  LeaveHeroGuidance();
}

void AGloamRopeActor::LeaveHeroGuidance() {
  // No element means there is no point to withdraw. Both destruction paths call this, so it can
  // run twice for one actor.
  if (!mGuidancePoint.Element) return;
  if (AGloamPawn_Hero* Hero = GetHeroPawn()) {
    if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Hero)) Probe->RemoveRuntimePoint(mGuidancePoint);
  }
}

void AGloamRopeActor::Spawned() {
  Super::Spawned();
  BindGuidanceSource();
}

void AGloamRopeActor::PreBeginPlay() {
  Super::PreBeginPlay();
  BindGuidanceSource();
  ResolveBoneNames();
}

void AGloamRopeActor::BindGuidanceSource() {
  // Called from the constructor, Spawned and PreBeginPlay because it does nothing for the mesh
  // while the component is still null; repeating it writes the same values. The component receives
  // the address of a member, which is valid only while this actor lives.
  mGuidanceRecord.Owner = this;
  if (SkeletalMeshComponent) SkeletalMeshComponent->GuidanceKey = &mGuidanceRecord;
}

void AGloamRopeActor::ResolveBoneNames() {
  mKnotBones.Empty();
  mInHandleBones.Empty();
  mOutHandleBones.Empty();
  auto Find = [this](const TArray<FName>& _Names, INT _Index) {
    // A missing component or a list shorter than mBoneNameCount yields INDEX_NONE, so the three
    // arrays stay equally long and one index means the same knot in each.
    return SkeletalMeshComponent && _Index < _Names.Num() ? SkeletalMeshComponent->MatchRefBone(_Names(_Index)) : INDEX_NONE;
  };
  for (INT Index = 0; Index < mBoneNameCount; ++Index) {
    mKnotBones.AddItem(Find(mKnotBoneNames, Index));
    mInHandleBones.AddItem(Find(mInHandleBoneNames, Index));
    mOutHandleBones.AddItem(Find(mOutHandleBoneNames, Index));
  }
}

void AGloamRopeActor::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  // Must come first: it sets or clears the two flag bits that the next line tests, so an inactive
  // rope is not rebuilt and keeps its last geometry.
  UpdateBoneUpdating();
  if (bProceduralMesh && SkeletalMeshComponent && (SkeletalMeshComponent->SkeletalFlags & 0x24) == 0x24) BuildRopeMesh();
}

void AGloamRopeActor::UpdateBoneUpdating() {
  if (!SkeletalMeshComponent) return;
  const AWorldInfo* Info = GetWorldInfo();
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  const UBOOL bSeen = mRopeMeshComponent && mRopeMeshComponent->GetLastRenderTime() > Now - 1.f;
  // The rope stays active for a second after it was last rendered. Until the deploy animation has
  // ended it is active even when unseen.
  const UBOOL bActive = bProceduralMesh && (bSeen || !bDeployAnimEnded);
  DWORD& Flags = SkeletalMeshComponent->SkeletalFlags;
  Flags = bActive ? (Flags | 0x24u) : (Flags & ~0x24u);
}

void AGloamRopeActor::BuildRopeMesh() {
  if (!mRopeMeshComponent) return;
  TArray<FGloamDynamicMeshVertex>& Vertices = mTubeVertices;
  TArray<INT>& Indices = mTubeIndices;
  Vertices.Reset();
  Indices.Reset();
  const INT BoneCount = SkeletalMeshComponent ? SkeletalMeshComponent->LocalAtoms.Num() : 0;
  // The first bone is skipped and the rest are read in threes: 13 bones give 4 knots. Leftover
  // bones are ignored, and no bones at all gives 0.
  const INT KnotCount = (BoneCount - 1) / 3;
  if (bProceduralMesh && KnotCount > 0) {
    // The curve only points at these stack arrays, which are released at the end of this block;
    // nothing may keep the curve beyond it.
    FMemMark Mark(GMainThreadMemStack);
    FVector* Knots = GMainThreadMemStack.New<FVector>(KnotCount);
    FVector* InHandles = GMainThreadMemStack.New<FVector>(KnotCount);
    FVector* OutHandles = GMainThreadMemStack.New<FVector>(KnotCount);
    FLOAT* Lengths = GMainThreadMemStack.New<FLOAT>(KnotCount);
    const TArray<FBoneAtom>& Atoms = SkeletalMeshComponent->LocalAtoms;
    for (INT Knot = 0; Knot < KnotCount; ++Knot) {
      // Bones are taken by position, not by resolved name, so the skeleton must list knot, in
      // handle and out handle in that order.
      Knots[Knot] = Atoms(3 * Knot + 1).Translation;
      InHandles[Knot] = Atoms(3 * Knot + 2).Translation;
      OutHandles[Knot] = Atoms(3 * Knot + 3).Translation;
    }
    FGloamRopeCurve Curve;
    Curve.KnotCount = KnotCount;
    Curve.Knots = Knots;
    Curve.InHandles = InHandles;
    Curve.OutHandles = OutHandles;
    Curve.CumulativeLength = Lengths;
    Curve.ComputeLengths();
    if (Curve.TotalLength > 0.0001f) {
      SampleCurve(Curve, mSampleCount, mLength, mTubeSamples);
      BuildRing(mRingSides, mTubeRing);
      BuildTubeVertices(mTubeSamples, mTubeRing, mRadius, Vertices);
      BuildTubeIndices(Vertices.Num(), mRingSides, Indices);
    }
  }
  // Also reached with empty arrays, which replaces an earlier rope with nothing when there are no
  // knots or no length.
  mRopeMeshComponent->SetGeometry(Vertices, Indices, FALSE);
}

void AGloamRopeActor::OnAnimationEvent(const FAnimNotifyEventRecord& Event, UAnimNotify_AnimationEvent* Notify) {
  Super::OnAnimationEvent(Event, Notify);
  const UClass* Class = Notify ? Notify->GetClass() : nullptr;
  // The classes are compared exactly, so a notify of a derived class doesn't count. A null notify
  // matches neither.
  if (Class == UAnimNotify_OnAnimEndEvent::StaticClass() || Class == UAnimNotify_OnAnimLoopEndEvent::StaticClass()) {
    bDeployAnimEnded = 1;
  }
}
