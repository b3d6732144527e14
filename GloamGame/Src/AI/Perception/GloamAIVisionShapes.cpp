/*
 * Decides which actors or positions an NPC's vision shapes can see: pies, pies pinched between two
 * angles, cylinders, and composites of other sensors. Update filters targets, tests them in the
 * shape's frame, traces the sight line if the shape asks for it and records what passes;
 * SensePosition answers for one position without recording. The primitives share one update loop
 * and the composites another, which calls back into the sub-sensors. Property edits turn angles
 * and sensor lists into derived fields, which the inside tests and the box gate read.
 */
#include "Perception/GloamAIVisionShapes.h"

#include "GSODoor.h"
#include "GloamAIController.h"
#include "GloamPawn_NPC.h"
#include "Perception/GloamAISightLines.h"
#include "UnClassBuilder.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

IMPLEMENT_CLASS(UGAIVS_PieBase) {
  PROPERTY(mMinRadius, CPF_Edit);
  PROPERTY(mMaxRadius, CPF_Edit);
  PROPERTY(mOpeningAngleInDegrees, CPF_Edit);
  PROPERTY(mOpeningAngle);
}

IMPLEMENT_CLASS(UGAIVS_Pie) { PROPERTY(mHeight, CPF_Edit); }

IMPLEMENT_CLASS(UGAIVS_PinchedPie) {
  PROPERTY(mUpAngleInDegrees, CPF_Edit);
  PROPERTY(mDownAngleInDegrees, CPF_Edit);
  PROPERTY(mUpAngle);
  PROPERTY(mDownAngle);
  PROPERTY(mPinchA);
  PROPERTY(mPinchB);
  PROPERTY(mPinchC);
}

IMPLEMENT_CLASS(UGAIVS_Cylinder) {
  PROPERTY(mHeight, CPF_Edit);
  PROPERTY(mRadius, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamAISubPie, GloamGame) {
  PROPERTY(mOpeningAngle);
  PROPERTY(mMinRadius);
  PROPERTY(mMaxRadius);
  PROPERTY(mHeight);
  PROPERTY_INT(mRaycast);
  PROPERTY(mOffset);
  PROPERTY_INT(mDebugColor);
}

IMPLEMENT_CLASS(UGAIVS_MergedPie) {
  PROPERTY(mSensors, CPF_Edit);
  PROPERTY(mSubPies);
  PROPERTY(mBounds);
}

IMPLEMENT_CLASS(UGAIVS_Additive) { PROPERTY(mSubSensors, CPF_Edit); }

namespace {

UBOOL IgnoresRange(const UGloamAISensorConfig* _Config) { return _Config && _Config->IgnoresRange(); }

UBOOL UsesRaycast(const UGloamAIVisionSensor& _Shape) {
  return (_Shape.mVisionFlags & UGloamAIVisionSensor::bRaycast) != 0;
}

UBOOL HasChanged(const FPropertyChangedEvent& _Event, const TCHAR* _Name) {
  return _Event.Property && _Event.Property->GetFName() == FName(_Name);
}

// The position in the shape's frame, through the memo's inverse when the caller keeps one.
inline FVector ToShapeSpace(const FMatrix& _Matrix, const FVector& _Offset, FGloamAISensorMemo* _Memo, const FVector& _Position) {
  if (_Memo) return _Memo->ShapeInverse(_Matrix, _Offset).TransformFVector(_Position);
  return InverseShapeFrame(_Matrix, _Offset).TransformFVector(_Position);
}

// Where a target is tested: a door by the middle of its parts, anything else by its location.
FVector TargetPosition(const AActor* _Target) {
  if (_Target->IsA(AGSODoor::StaticClass())) {
    const FBox Box = _Target->GetComponentsBoundingBox();
    // A door whose components give no valid box falls back to its location.
    if (Box.IsValid) return Box.GetCenter();
  }
  return _Target->Location;
}

// What the NPC's senses aim at on the target.
FVector SensePoint(AActor* _Target, const FVector& _Position, AGloamPawn* _Npc) {
  const AGloamPawn* Pawn = Cast<AGloamPawn>(_Target);
  // This point serves the trace and the record; the inside test and the sensed value keep to the
  // actor's position.
  return Pawn ? Pawn->GetReferenceBoneLocation(_Npc) : _Position;
}

// While the NPC chases (container 5) the other NPCs no longer hide the target.
EGloamSightLineFilter ChaseAwareFilter(AGloamPawn* _Npc) {
  const AGloamAIController* Controller = _Npc ? Cast<AGloamAIController>(_Npc->Controller) : nullptr;
  return Controller && const_cast<AGloamAIController*>(Controller)->GetCurrentContainerID() == 5
             ? EGloamSightLineFilter::IgnoreTargetAndNPCs
             : EGloamSightLineFilter::IgnoreNPCAndTarget;
}

enum class EPrimitive : BYTE { Pie, PinchedPie, Cylinder };

// The update shared by the three primitives: the skip gates, the shape's inside test, then the
// sight line and the clouds, and the sensed value of every target that passes.
template <class FInside>
INT UpdatePrimitive(UGloamAIVisionSensor& _Shape, EPrimitive _Kind, const FInside& _IsInside, FLOAT _DeltaSeconds,
                    AGloamPawn* _Npc, const FMatrix& _Matrix, const TArray<AActor*>& _Targets,
                    FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll, UGloamAISensorConfig* _Config) {
  // The result is 0 when no target got past ShouldSkipTarget, 1 when some did but none was sensed,
  // and 2 when at least one was.
  INT Result = 1;
  UBOOL bPassedAny = FALSE;
  const UBOOL bIgnoreRange = IgnoresRange(_Config);
  const FMatrix ToLocal = InverseShapeFrame(_Matrix, _Shape.mOffset);
  for (AActor* Target : _Targets) {
    if (!Target || Target == _Npc) continue;
    if (_Shape.ShouldSkipTarget(Target, _Config, _bSenseAll, _Npc, _SensedActors)) continue;
    bPassedAny = TRUE;
    const FVector Position = TargetPosition(Target);
    if (!_IsInside(ToLocal.TransformFVector(Position), bIgnoreRange)) continue;
    const FVector Point = SensePoint(Target, Position, _Npc);
    if (UsesRaycast(_Shape)) {
      FVector Eye = _Matrix.GetOrigin();
      _Shape.GetEyePosition(_Npc, Eye);
      DWORD Channels = GetSensorRaycastChannels(&_Shape, _Npc);
      UBOOL bBlocked;
      if (_Kind == EPrimitive::Pie) {
        // An actor registered with the NPC is not looked for on the pawn channel.
        const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Npc);
        if (NPC && NPC->mRegisteredActors.HasKey(Target)) Channels &= ~GCC_Pawns;
        // In this mode the line must meet the target before anything else, or meet nothing at all;
        // the other shapes take a mode in which any hit the filter lets through blocks.
        bBlocked = IsSightLineTraceBlocked(Eye, Point, Channels, EGloamSightLineFilter::IgnoreNPCGatherAll, _Npc, Target);
      } else {
        bBlocked = IsSightLineTraceBlocked(Eye, Point, Channels, ChaseAwareFilter(_Npc), _Npc, Target);
      }
      if (!bBlocked) bBlocked = _Kind == EPrimitive::Cylinder ? IsSightLineBlocked(Point, Eye) : IsSightLineBlocked(Eye, Point);
      if (bBlocked) continue;
    }
    const FLOAT Value = _Shape.ComputeSensedValue(_Npc, _Config, _Matrix, Position, _DeltaSeconds);
    AddSensedActor(Target, Point, Value, _SensedActors, _Config->mSenseKind);
    Result = 2;
    // A pie asked for a single target stops at the first it senses, so the order of _Targets
    // decides which one is recorded; the other primitives go through the whole list.
    if (_Kind == EPrimitive::Pie && !_bSenseAll) return 2;
  }
  return Result == 2 || bPassedAny ? Result : 0;
}

// The composites run each sub-sensor on one target at a time with bSenseAll, so a target two
// sub-shapes see gets the configuration's value twice. The merged pie gates by its box first.
INT UpdateComposite(const UGAIVS_MergedPie* _Merged, const TArray<UGloamAISensor*>& _SubSensors, FLOAT _DeltaSeconds,
                    AGloamPawn* _Npc, const FMatrix& _Matrix, const TArray<AActor*>& _Targets,
                    FGloamAISensedActors& _SensedActors, UGloamAISensorConfig* _Config) {
  // A copy: a sub-sensor's run may change the array.
  const TArray<UGloamAISensor*> SubSensors = _SubSensors;
  // The box stands for the reach of the merged pies, so it is not applied when the configuration
  // ignores range.
  const UBOOL bGate = _Merged && !IgnoresRange(_Config);
  // No shape offset goes in here: the box already holds each pie's own offset.
  const FMatrix ToLocal = bGate ? _Matrix.Inverse() : FMatrix::Identity;
  INT Result = 0;
  TArray<AActor*> One;
  One.AddItem(nullptr);
  for (AActor* Target : _Targets) {
    if (!Target || Target == _Npc) continue;
    One(0) = Target;
    for (UGloamAISensor* Sensor : SubSensors) {
      if (!Sensor) continue;
      if (bGate && !_Merged->PassesBoxGate(ToLocal.TransformFVector(TargetPosition(Target)))) continue;
      Result = Max(Result, Sensor->Update(_DeltaSeconds, _Npc, _Matrix, One, _SensedActors, TRUE, _Config));
    }
  }
  return Result;
}

constexpr FLOAT DegreesToRadians = 0.017453292f;

}  // namespace

// ----------------------------------------------------------------------------------------------
// Pies.

void UGAIVS_PieBase::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  // Radians from degrees, with 0.0055555557 as 1/180: 90 becomes about 1.5708. Edits of other
  // properties leave the angle alone.
  if (HasChanged(_Event, TEXT("mOpeningAngleInDegrees"))) mOpeningAngle = mOpeningAngleInDegrees * 3.1415927f * 0.0055555557f;
}

namespace {

// Floats in [-1, 1] as integers of the same order (both zeros are 0).
INT OrderedKey(FLOAT _Value) {
  // The bit patterns of negative floats run against their values, so they are mirrored below zero:
  // -1 gives -1065353216 and 1 gives 1065353216. Neighbouring keys are neighbouring floats, which
  // lets FindAngularLimit search by halving.
  INT Bits;
  std::memcpy(&Bits, &_Value, sizeof(Bits));
  return Bits >= 0 ? Bits : INT_MIN - Bits;
}

FLOAT FromOrderedKey(INT _Key) {
  const INT Bits = _Key >= 0 ? _Key : INT_MIN - _Key;
  FLOAT Value;
  std::memcpy(&Value, &Bits, sizeof(Value));
  return Value;
}

DWORD FloatBits(FLOAT _Value) {
  DWORD Bits;
  std::memcpy(&Bits, &_Value, sizeof(Bits));
  return Bits;
}

}  // namespace

// Finds the smallest cosine whose arc cosine still lies within the half angle, so that
// PassesAngularTest needs one comparison per target instead of an acos and gets the same answer. A
// half angle of pi/4 gives about 0.7071.
FLOAT UGAIVS_PieBase::FindAngularLimit(FLOAT _HalfAngle) {
  // A negative or NaN half angle admits no direction; the NaN returned here makes the later >=
  // fail whatever it is compared with.
  if (!(std::acos(1.f) <= _HalfAngle)) return std::numeric_limits<FLOAT>::quiet_NaN();
  if (std::acos(-1.f) <= _HalfAngle) return -1.f;
  // Outside the half angle at Low, within it at High.
  INT Low = OrderedKey(-1.f), High = OrderedKey(1.f);
  // Each round halves the run of floats between the two ends. The keys of -1 and 1 lie 2130706432
  // apart, which still fits an INT, and about 31 rounds leave High on the first float that passes.
  while (High - Low > 1) {
    const INT Middle = Low + (High - Low) / 2;
    if (std::acos(FromOrderedKey(Middle)) <= _HalfAngle) High = Middle;
    else Low = Middle;
  }
  return FromOrderedKey(High);
}

namespace {

// Out of the test's way: it runs once per opening.
[[gnu::noinline, gnu::cold]] QWORD StoreAngularLimit(std::atomic_ref<QWORD> _Cached, FLOAT _HalfAngle) {
  const QWORD Limit = ((QWORD)FloatBits(_HalfAngle) << 32) | FloatBits(UGAIVS_PieBase::FindAngularLimit(_HalfAngle));
  // Relaxed order is enough: the word is complete in itself, and threads that race here with the
  // same angle store the same value.
  _Cached.store(Limit, std::memory_order_relaxed);
  return Limit;
}

}  // namespace

UBOOL UGAIVS_PieBase::PassesAngularTest(const FVector& _Local) const {
  const FLOAT RadiusSquared = _Local.X * _Local.X + _Local.Y * _Local.Y;
  FLOAT ForwardX = _Local.X;
  // Close to the vertical axis there is no direction to normalise, so X stays near 0 and the point
  // is treated as about 90 degrees off forward.
  if (RadiusSquared > 1e-8f) ForwardX /= appSqrt(RadiusSquared);
  // Sensors may run on several threads: the limit and its angle go together in one word.
  const FLOAT HalfAngle = mOpeningAngle * 0.5f;
  std::atomic_ref<QWORD> Cached(mAngularLimit);
  QWORD Limit = Cached.load(std::memory_order_relaxed);
  // The cached word counts only if its angle has the same bits as the current half angle, so a
  // changed mOpeningAngle is picked up by the next test without an explicit reset.
  if ((DWORD)(Limit >> 32) != FloatBits(HalfAngle)) [[unlikely]] Limit = StoreAngularLimit(Cached, HalfAngle);
  const DWORD LimitBits = (DWORD)Limit;
  FLOAT Least;
  std::memcpy(&Least, &LimitBits, sizeof(Least));
  // With an opening of 90 degrees the limit is about 0.7071: (100, 50) gives 0.894 and passes,
  // (50, 100) gives 0.447 and fails. The clamp keeps a direction straight behind, rounded just
  // below -1, within a limit of -1.
  return Clamp(ForwardX, -1.f, 1.f) >= Least;
}

UBOOL UGAIVS_Pie::IsInside(const FVector& _Local, UBOOL _bIgnoreRange) const {
  // Ignoring the range lifts height and radii alike; the opening angle still applies.
  if (!_bIgnoreRange) {
    // The four bounds in one test: whether a point is within reach is hard to foresee, and one
    // branch is missed less often than four.
    const FLOAT RadiusSquared = _Local.X * _Local.X + _Local.Y * _Local.Y;
    // The pie stands on its origin: height runs from 0 to mHeight, not half to each side. Points
    // exactly on a bound are inside.
    const bool bOutside = (_Local.Z < 0.f) | (_Local.Z > mHeight) | (RadiusSquared < mMinRadius * mMinRadius) |
                          (RadiusSquared > mMaxRadius * mMaxRadius);
    if (bOutside) return FALSE;
  }
  return PassesAngularTest(_Local);
}

UBOOL UGAIVS_Pie::SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix,
                                const FVector& _Position, AActor* _TargetActor, FGloamAISensorMemo* _Memo) {
  if (!IsInside(ToShapeSpace(_Matrix, mOffset, _Memo, _Position), IgnoresRange(_Config))) return FALSE;
  if (!UsesRaycast(*this)) return TRUE;
  FVector Eye = _Matrix.GetOrigin();
  GetEyePosition(_Npc, Eye);
  return !IsSightLineTraceBlocked(Eye, _Position, GetSensorRaycastChannels(this, _Npc),
                                  EGloamSightLineFilter::IgnoreNPCAndTarget, _Npc, _TargetActor);
}

INT UGAIVS_Pie::Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix, const TArray<AActor*>& _Targets,
                       FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll, UGloamAISensorConfig* _Config) {
  auto Inside = [this](const FVector& _Local, UBOOL _bIgnoreRange) { return IsInside(_Local, _bIgnoreRange); };
  return UpdatePrimitive(*this, EPrimitive::Pie, Inside, _DeltaSeconds, _Npc, _Matrix, _Targets, _SensedActors,
                         _bSenseAll, _Config);
}

// ----------------------------------------------------------------------------------------------
// Pinched pies.

void UGAIVS_PinchedPie::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  // The triangle is rebuilt on each edit, whichever property changed, because both angles and
  // mMaxRadius go into it.
  Super::PostEditChangeProperty(_Event);
  // The triangle's apex is the shape's apex, where the inside test measures from, whatever the
  // offset. Angles that make no triangle leave none, so the shape senses nothing until they do.
  mPinchA = FVector2D(0.f, 0.f);
  if (!HasValidAngles()) {
    mPinchB = mPinchA;
    mPinchC = mPinchA;
    return;
  }
  mUpAngle = mUpAngleInDegrees * DegreesToRadians;
  mDownAngle = mDownAngleInDegrees * DegreesToRadians;
  // Dividing by the cosine of half the difference lengthens the sides when the pinch tilts up or
  // down. With 30 up, 30 down and a radius of 1000 the length is 1000 and the corners are about
  // (866, 500) and (866, -500).
  const FLOAT Length = mMaxRadius / std::cos((mUpAngle - mDownAngle) * 0.5f);
  mPinchB = mPinchA + FVector2D(std::cos(mUpAngle), std::sin(mUpAngle)) * Length;
  mPinchC = mPinchA + FVector2D(std::cos(-mDownAngle), std::sin(-mDownAngle)) * Length;
}

UBOOL UGAIVS_PinchedPie::HasValidAngles() const {
  const FLOAT Up = mUpAngleInDegrees, Down = mDownAngleInDegrees;
  // The upper edge has to lie above the lower one, which points at -Down: 40 and -20 leave a wedge
  // from 20 to 40 degrees, while 10 and -20 leave none. The limits of 90 keep both edges in front
  // of the apex and the cosine that divides mMaxRadius above zero.
  return Up > -Down && Up > -90.f && Down > -90.f && Up < 90.f && Down < 90.f && Abs(Up - Down) < 180.f;
}

UBOOL UGAIVS_PinchedPie::IsInsidePinch(const FVector2D& _Point) const {
  // Solves W = U * A + V * B, with A the side to the lower corner and B the side to the upper one.
  // For corners (866, -500) and (866, 500) the point (400, 100) gives U about 0.13 and V about
  // 0.33, so it is inside.
  const FVector2D A = mPinchC - mPinchA, B = mPinchB - mPinchA, W = _Point - mPinchA;
  const FLOAT AA = A | A, AB = A | B, AW = A | W, BB = B | B, BW = B | W;
  const FLOAT Denominator = AA * BB - AB * AB;
  // A degenerate triangle has no inside.
  if (Denominator == 0.f) return FALSE;
  const FLOAT K = 1.f / Denominator;
  const FLOAT V = (AA * BW - AB * AW) * K;
  const FLOAT U = (BB * AW - AB * BW) * K;
  return V > 0.f && U > 0.f && U + V < 1.f;
}

UBOOL UGAIVS_PinchedPie::IsInside(const FVector& _Local, UBOOL _bIgnoreRange) const {
  const FLOAT RadiusSquared = _Local.X * _Local.X + _Local.Y * _Local.Y;
  if (!_bIgnoreRange && (RadiusSquared < mMinRadius * mMinRadius || RadiusSquared > mMaxRadius * mMaxRadius)) return FALSE;
  // Only horizontal distance and height go into the triangle, so the same outline holds in each
  // direction within the opening angle. Its far edge still caps the distance when the radii are
  // ignored.
  return PassesAngularTest(_Local) && IsInsidePinch(FVector2D(appSqrt(RadiusSquared), _Local.Z));
}

UBOOL UGAIVS_PinchedPie::SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix,
                                       const FVector& _Position, AActor* _TargetActor, FGloamAISensorMemo* _Memo) {
  if (!IsInside(ToShapeSpace(_Matrix, mOffset, _Memo, _Position), IgnoresRange(_Config))) return FALSE;
  if (!UsesRaycast(*this)) return TRUE;
  // The line runs back to the NPC, which it needs.
  if (!_Npc) return FALSE;
  // This trace runs from the position to the NPC's location, not from the eye that Update uses.
  return !IsSightLineTraceBlocked(_Position, _Npc->Location, GetSensorRaycastChannels(this, _Npc),
                                  EGloamSightLineFilter::IgnoreNPCAndTarget, _Npc, _TargetActor);
}

INT UGAIVS_PinchedPie::Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix,
                              const TArray<AActor*>& _Targets, FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll,
                              UGloamAISensorConfig* _Config) {
  auto Inside = [this](const FVector& _Local, UBOOL _bIgnoreRange) { return IsInside(_Local, _bIgnoreRange); };
  return UpdatePrimitive(*this, EPrimitive::PinchedPie, Inside, _DeltaSeconds, _Npc, _Matrix, _Targets,
                         _SensedActors, _bSenseAll, _Config);
}

// ----------------------------------------------------------------------------------------------
// Cylinders.

UBOOL UGAIVS_Cylinder::IsInside(const FVector& _Local, UBOOL _bIgnoreRange) const {
  // A cylinder has no angle to test, so with the range ignored nothing is left to fail.
  if (_bIgnoreRange) return TRUE;
  return _Local.Z >= 0.f && _Local.Z <= mHeight && _Local.X * _Local.X + _Local.Y * _Local.Y <= mRadius * mRadius;
}

UBOOL UGAIVS_Cylinder::SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix,
                                     const FVector& _Position, AActor* _TargetActor, FGloamAISensorMemo* _Memo) {
  if (!IsInside(ToShapeSpace(_Matrix, mOffset, _Memo, _Position), IgnoresRange(_Config))) return FALSE;
  if (!UsesRaycast(*this)) return TRUE;
  return !IsSightLineTraceBlocked(_Matrix.GetOrigin(), _Position, GetSensorRaycastChannels(this, _Npc),
                                  EGloamSightLineFilter::IgnoreNPCAndTarget, _Npc, _TargetActor);
}

INT UGAIVS_Cylinder::Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix,
                            const TArray<AActor*>& _Targets, FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll,
                            UGloamAISensorConfig* _Config) {
  auto Inside = [this](const FVector& _Local, UBOOL _bIgnoreRange) { return IsInside(_Local, _bIgnoreRange); };
  return UpdatePrimitive(*this, EPrimitive::Cylinder, Inside, _DeltaSeconds, _Npc, _Matrix, _Targets, _SensedActors,
                         _bSenseAll, _Config);
}

// ----------------------------------------------------------------------------------------------
// Merged pies.

void UGAIVS_MergedPie::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (HasChanged(_Event, TEXT("mSensors"))) RebuildSubPies();
}

// mSubPies and mBounds hold copies taken at this moment, so a later edit of a pie reaches them
// only through another rebuild. Both are cleared first, or pies taken off the list would linger in
// them.
void UGAIVS_MergedPie::RebuildSubPies() {
  mBounds = FBox();
  mSubPies.Empty();
  for (UGloamAISensor* Sensor : mSensors) {
    // Only pies have the fields a sub-pie record holds; other shapes would be read as garbage.
    const UGAIVS_Pie* Pie = Cast<UGAIVS_Pie>(Sensor);
    if (!Pie) continue;
    FGloamAISubPie SubPie;
    SubPie.mOpeningAngle = Pie->mOpeningAngle;
    SubPie.mMinRadius = Pie->mMinRadius;
    SubPie.mMaxRadius = Pie->mMaxRadius;
    SubPie.mHeight = Pie->mHeight;
    SubPie.mRaycast = UsesRaycast(*Pie) ? 1 : 0;
    SubPie.mOffset = Pie->mOffset;
    SubPie.mDebugColor = Pie->mDebugColor;
    mSubPies.AddItem(SubPie);
    const FVector Origin = Pie->mOffset;
    const FLOAT Radius = Pie->mMaxRadius;
    // Half the width of the pie at its far corners. An opening of 90 degrees, radius 1000 and
    // height 200 give about 707, and with a zero offset a box of X 0 to 1000, Y -707 to 707 and Z
    // 0 to 200.
    const FLOAT Side = std::sin(Pie->mOpeningAngle * 0.5f) * Radius;
    mBounds += Origin;
    mBounds += Origin + FVector(Radius, Side, 0.f);
    mBounds += Origin + FVector(Radius, -Side, 0.f);
    mBounds += Origin + FVector(0.f, 0.f, Pie->mHeight);
  }
}

UBOOL UGAIVS_MergedPie::PassesBoxGate(const FVector& _Local) const {
  // With no pie in the list nothing was added to the box, and an invalid box lets no position
  // through.
  if (!mBounds.IsValid) return FALSE;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    // The comparisons are strict and the whole test is negated, so a point on a face fails, and so
    // does a NaN coordinate.
    if (!(mBounds.Min[Axis] < _Local[Axis] && _Local[Axis] < mBounds.Max[Axis])) return FALSE;
  }
  return TRUE;
}

UBOOL UGAIVS_MergedPie::SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix,
                                      const FVector& _Position, AActor* _TargetActor, FGloamAISensorMemo* _Memo) {
  const FVector Local = _Memo ? _Memo->Inverse(_Matrix).TransformFVector(_Position) : _Matrix.Inverse().TransformFVector(_Position);
  if (!PassesBoxGate(Local)) return FALSE;
  for (UGloamAISensor* Sensor : mSensors) {
    // Sub-sensors get the untransformed position and the matrix, since the shapes apply their own
    // offsets.
    if (Sensor && Sensor->SensePosition(_Config, _Npc, _Matrix, _Position, _TargetActor, _Memo)) return TRUE;
  }
  return FALSE;
}

INT UGAIVS_MergedPie::Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix,
                             const TArray<AActor*>& _Targets, FGloamAISensedActors& _SensedActors, UBOOL /*_bSenseAll*/,
                             UGloamAISensorConfig* _Config) {
  // The caller's sense-all flag plays no part, because UpdateComposite passes TRUE to each
  // sub-sensor in any case.
  return UpdateComposite(this, mSensors, _DeltaSeconds, _Npc, _Matrix, _Targets, _SensedActors, _Config);
}

// ----------------------------------------------------------------------------------------------
// Additive shapes.

UBOOL UGAIVS_Additive::SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix,
                                     const FVector& _Position, AActor* _TargetActor, FGloamAISensorMemo* _Memo) {
  // The first sensor that sees the position settles the answer, so a cheap shape early in the list
  // can save traces.
  for (UGloamAISensor* Sensor : mSubSensors) {
    if (Sensor && Sensor->SensePosition(_Config, _Npc, _Matrix, _Position, _TargetActor, _Memo)) return TRUE;
  }
  return FALSE;
}

INT UGAIVS_Additive::Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix,
                            const TArray<AActor*>& _Targets, FGloamAISensedActors& _SensedActors, UBOOL /*_bSenseAll*/,
                            UGloamAISensorConfig* _Config) {
  // The null merged pie switches the box gate off, so each sub-sensor is asked about each target.
  return UpdateComposite(nullptr, mSubSensors, _DeltaSeconds, _Npc, _Matrix, _Targets, _SensedActors, _Config);
}
