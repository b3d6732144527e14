/*
 * Supplies value stepping, noise, random streams, intersection tests, plane and triangle queries,
 * a thrown-object sweep and a collision filter. The intersection functions return a hit flag or a
 * point count and write points through out parameters, while the query classes read their inputs
 * from members and leave the result type and geometry there. Noise has shared state:
 * InitGloamNoiseGenerators has to run before GetGloamNoiseGenerator can hand out a generator, and
 * it seeds the ambient stream too. That stream and the noise lattices run apart from appRand,
 * taking no more than seeds from it.
 */
#include "GloamMathHelpers.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnNoisePermutation.h"
#include "UnRandom.h"
#include "UnVolume.h"
#include "UnWorld.h"

#include <cmath>
#include <cstring>
#include <utility>

IMPLEMENT_CLASS(UGloamLinearValues) {}

namespace {

// The nearest integer to _X halved by an arithmetic shift: with 2x - 0.5 this floors x, with
// 2x + 0.5 it rounds it, the way the FPU's rounding store does.
INT HalvedNearest(FLOAT _X) { return (INT)std::nearbyint(_X) >> 1; }

}  // namespace

void StepLinearValue(FGloamLinearValue& _Value, FLOAT _DeltaTime) {
  if (_Value.mCurrent == _Value.mTarget) return;
  const FLOAT Difference = _Value.mTarget - _Value.mCurrent;
  // Only the size of mRate counts; the direction comes from the target. With current 0, target 10,
  // rate -4 and half a second, the step is +2.
  const FLOAT Step = _DeltaTime * Abs(_Value.mRate) * (Difference >= 0.f ? 1.f : -1.f);
  // A step that reaches the target lands on it and stops.
  if (Abs(Difference) > Abs(Step)) {
    _Value.mCurrent += Step;
  } else {
    _Value.mCurrent = _Value.mTarget;
    _Value.mRate = 0.f;
  }
}

// Integrates the spring implicitly: the acceleration is solved for the state at the end of the
// step, which is where the denominator comes from, so long frames do not make it blow up. With
// frequency 1, a step of 0.1, position 0, target 1 and both velocities 0, the acceleration is 25 /
// 2.15 = 11.63, the velocity becomes 1.163 and the position 0.116.
FLOAT StepDampedSpring(FLOAT& _Position, FLOAT& _Velocity, FLOAT _TargetPosition, FLOAT _TargetVelocity,
                       FLOAT _Frequency, FLOAT _DeltaTime) {
  const FLOAT Stiffness = 25.f * _Frequency * _Frequency;
  const FLOAT Damping = 9.f * _Frequency;
  const FLOAT Acceleration = (Stiffness * (_TargetPosition - _Position) +
                              (Stiffness * _DeltaTime + Damping) * (_TargetVelocity - _Velocity)) /
                             (1.f + Damping * _DeltaTime + Stiffness * _DeltaTime * _DeltaTime);
  _Velocity += _DeltaTime * Acceleration;
  // Uses the velocity just updated, as the implicit solution above assumes; swapping the two
  // updates would break that match.
  _Position += _Velocity * _DeltaTime;
  return _Position;
}

// -- Noise ---------------------------------------------------------------------------------------

FLOAT PerlinNoise1D(FLOAT _X) {
  // Negative input mirrors positive input, so the cell index below is never negative.
  const FLOAT X = Abs(_X);
  const FLOAT Floor = std::floor(X);
  // Wrapping before the cast keeps a large input from overflowing INT and the index inside 0 to
  // 255.
  const INT Cell = (INT)std::fmod((DOUBLE)Floor, 256.0);
  const FLOAT T = X - Floor;
  // The quintic fade has zero slope at both ends of a cell, so neighbouring cells join smoothly.
  // At T = 0.5 it is 0.125 * 4 = 0.5.
  const FLOAT Fade = T * T * T * (T * (T * 6.f - 15.f) + 10.f);
  // Gradients of +1 or -1 by the hash's low bit.
  const FLOAT A = (GNoisePermutation[Cell] & 1) ? -T : T;
  const FLOAT B = (GNoisePermutation[(Cell + 1) & 255] & 1) ? -(T - 1.f) : T - 1.f;
  // At whole numbers T and A are 0, so the noise is 0 there. Halfway through a cell the blend is
  // at most 0.5 in size, and doubling stretches that to the full -1 to 1.
  return Clamp((A + Fade * (B - A)) * 2.f, -1.f, 1.f);
}

FLOAT PerlinNoise3D(FLOAT _X, FLOAT _Y, FLOAT _Z) {
  return Clamp(appPerlinNoise3D(Abs(_X), Abs(_Y), Abs(_Z)) * 1.3333334f, -1.f, 1.f);
}

FractalValueNoise::FractalValueNoise(FLOAT _Persistence, INT _OctaveCount)
    : mOctaveCount(Max(_OctaveCount, 0)), mPersistence(_Persistence), mSeed(appRand()) {
  // Needs mOctaveCount already set, since it sizes the amplitude table from it.
  SetPersistence(_Persistence);
  // The lattice has a stream of its own, so filling it leaves appRand's sequence alone.
  FRandomStream Stream(mSeed);
  for (INT Index = 0; Index < 256; ++Index) {
    const FLOAT R = (FLOAT)Stream.RandRange(0, APP_RAND_MAX);
    // Maps the draw to a whole number from -127 to 127: the lowest draw gives -253.5, which rounds
    // to -254 and halves to -127. Sample divides by 127 to get back to -1 to 1.
    mLattice[Index] = (SBYTE)HalvedNearest((R / (FLOAT)APP_RAND_MAX * 2.f - 1.f) * 127.f * 2.f + 0.5f);
  }
}

// Each octave is weighted by the persistence raised to its index, so 0.1 gives 1, 0.1, 0.01 and so
// on. The lattice is untouched, so the noise keeps its shape and only the mix of detail changes.
void FractalValueNoise::SetPersistence(FLOAT _Persistence) {
  mPersistence = _Persistence;
  mAmplitudes.Empty(mOctaveCount);
  mAmplitudes.AddZeroed(mOctaveCount);
  FLOAT Amplitude = 1.f;
  for (INT Octave = 0; Octave < mOctaveCount; ++Octave) {
    mAmplitudes(Octave) = Amplitude;
    Amplitude *= _Persistence;
  }
}

// Sums octaves of smoothed value noise, doubling the frequency each time. The sum is not
// normalised: two octaves at persistence 0.2 can reach 1.2 in size. With no octaves it is 0.
FLOAT FractalValueNoise::Sample(FLOAT _X) const {
  FLOAT Sum = 0.f;
  FLOAT Frequency = 1.f;
  for (INT Octave = 0; Octave < mOctaveCount; ++Octave, Frequency *= 2.f) {
    const FLOAT X = Frequency * _X;
    // This is a floor, also below zero: -0.25 gives -1, which halves to -1, so T is 0.75 and stays
    // measured from the cell's lower edge.
    const INT N = HalvedNearest(2.f * X - 0.5f);
    const FLOAT T = X - (FLOAT)N;
    const FLOAT S = 3.f * T * T - 2.f * T * T * T;
    // Masking wraps negative cells into the lattice too.
    const FLOAT A = mLattice[N & 255] / 127.f;
    const FLOAT B = mLattice[(N + 1) & 255] / 127.f;
    Sum += (A * (1.f - S) + B * S) * mAmplitudes(Octave);
  }
  return Sum;
}

namespace {
FractalValueNoise* GNoiseGenerators[GLOAMNOISE_Count] = {};
}  // namespace

namespace {
// Until InitGloamNoiseGenerators or SeedAmbientRand reseeds it, this stream yields the same
// sequence on each run.
FRandomStream GAmbientRandom(1);
}  // namespace

INT AmbientRand() { return GAmbientRandom.RandRange(0, APP_RAND_MAX); }
FLOAT AmbientFrand() { return GAmbientRandom.GetFraction(); }
void SeedAmbientRand(INT _Seed) { GAmbientRandom.Initialize(_Seed); }

void InitGloamNoiseGenerators() {
  // A filled slot 0 marks the set as made, so a later call neither reseeds the ambient stream nor
  // replaces generators that callers may hold.
  if (GNoiseGenerators[0]) return;
  // Takes its seed before the generators take theirs, and each of them draws once from appRand, so
  // reordering these lines changes which seed goes where.
  SeedAmbientRand(appRand());
  // They live as long as the program.
  GNoiseGenerators[GLOAMNOISE_Look] = new FractalValueNoise(0.1f, 8);
  GNoiseGenerators[GLOAMNOISE_LookVaried] = new FractalValueNoise(0.1f, 8);
  GNoiseGenerators[GLOAMNOISE_HeadRangeYaw] = new FractalValueNoise(0.2f, 2);
  GNoiseGenerators[GLOAMNOISE_HeadRangePitch] = new FractalValueNoise(0.2f, 2);
}

FractalValueNoise* GetGloamNoiseGenerator(INT _Index) {
  // Gives null for an index out of range, and for a valid one while its slot is still unfilled.
  return _Index >= 0 && _Index < GLOAMNOISE_Count ? GNoiseGenerators[_Index] : nullptr;
}

// -- Intersection tests --------------------------------------------------------------------------

UBOOL ClosestPointsBetweenLines(const FVector& _A0, const FVector& _A1, const FVector& _B0, const FVector& _B1,
                                FVector& _OutPointA, FVector& _OutPointB, FLOAT& _OutParamA, FLOAT& _OutParamB) {
  const FVector DA = _A1 - _A0;
  const FVector DB = _B1 - _B0;
  // A line whose two points coincide has no direction, and the function then returns FALSE without
  // touching the outputs.
  auto IsDegenerate = [](const FVector& _D) { return Abs(_D.X) < 1e-8f && Abs(_D.Y) < 1e-8f && Abs(_D.Z) < 1e-8f; };
  if (IsDegenerate(DA) || IsDegenerate(DB)) return FALSE;
  const FVector W = _A0 - _B0;
  const FLOAT AA = DA | DA, AB = DA | DB, BB = DB | DB, AW = DA | W, BW = DB | W;
  // This equals the squared length of DA ^ DB, so it falls to 0 as the lines become parallel and
  // no single closest pair exists.
  const FLOAT Denominator = AA * BB - AB * AB;
  if (Denominator < 1e-8f) return FALSE;
  // The parameters are not clamped, as the lines are infinite; 0 is the first point and 1 the
  // second. For A from (0,0,0) to (2,0,0) and B from (1,-1,5) to (1,1,5) both are 8 / 16 = 0.5,
  // giving (1,0,0) and (1,0,5).
  _OutParamA = (AB * BW - BB * AW) / Denominator;
  _OutParamB = (AA * BW - AB * AW) / Denominator;
  _OutPointA = _A0 + DA * _OutParamA;
  _OutPointB = _B0 + DB * _OutParamB;
  return TRUE;
}

UBOOL SegmentPlaneIntersection(const FVector& _Start, const FVector& _End, const FPlane& _Plane, FVector& _OutPoint) {
  const FLOAT StartDistance = _Plane.PlaneDot(_Start);
  // A start on the plane is the answer whatever the direction, so this comes before the parallel
  // check, which would reject a segment lying in the plane.
  if (Abs(StartDistance) < 1e-4f) {
    _OutPoint = _Start;
    return TRUE;
  }
  const FVector Direction = _End - _Start;
  const FLOAT Along = (FVector)_Plane | Direction;
  if (Abs(Along) < 1e-4f) return FALSE;
  const FLOAT T = -StartDistance / Along;
  // Written even when the result is FALSE, in which case it holds the segment end nearer to the
  // crossing. Only a parallel segment leaves it unset.
  _OutPoint = _Start + Direction * Clamp(T, 0.f, 1.f);
  return T > -1e-4f && T < 1.0001f;
}

// Treats the two points as an infinite line, so the parameters may fall outside 0 to 1. From
// (0,0,0) to (10,0,0) with a sphere of radius 2 at (5,0,0), A is 100, B is -100 and C is 21; the
// root is 40 and the parameters are 0.3 and 0.7.
UBOOL LineSphereIntersection(const FVector& _P0, const FVector& _P1, const FVector& _Centre, FLOAT _Radius,
                             FVector* _OutEntry, FVector* _OutExit, FLOAT* _OutEntryParam, FLOAT* _OutExitParam) {
  if (_Radius <= 1e-4f) return FALSE;
  const FVector D = _P1 - _P0;
  const FVector F = _P0 - _Centre;
  const FLOAT A = D | D;
  const FLOAT B = 2.f * (F | D);
  const FLOAT C = (F | F) - _Radius * _Radius;
  const FLOAT Discriminant = B * B - 4.f * A * C;
  // A mere touch counts as a miss. Two equal points also end here, since A and B are then 0, which
  // keeps the divisions by A from dividing by zero.
  if (Discriminant <= 0.f) return FALSE;
  const FLOAT Root = std::sqrt(Discriminant);
  const FLOAT T0 = (-B - Root) / (2.f * A);
  const FLOAT T1 = (-B + Root) / (2.f * A);
  if (_OutEntry) *_OutEntry = _P0 + D * T0;
  if (_OutExit) *_OutExit = _P0 + D * T1;
  if (_OutEntryParam) *_OutEntryParam = T0;
  if (_OutExitParam) *_OutExitParam = T1;
  return TRUE;
}

UBOOL SegmentSphereClip(const FVector& _Start, const FVector& _End, const FVector& _Centre, FLOAT _Radius,
                        FVector& _OutEntry, FVector& _OutExit) {
  const FVector D = _End - _Start;
  // A segment this short has no usable direction, so it is tested as a point and, when inside,
  // returned as both entry and exit.
  if (Abs(D.X) <= 1e-4f && Abs(D.Y) <= 1e-4f && Abs(D.Z) <= 1e-4f) {
    if ((_Start - _Centre).SizeSquared() >= _Radius * _Radius) return FALSE;
    _OutEntry = _OutExit = _Start;
    return TRUE;
  }
  FLOAT T0 = 0.f, T1 = 0.f;
  if (!LineSphereIntersection(_Start, _End, _Centre, _Radius, nullptr, nullptr, &T0, &T1)) return FALSE;
  // Clamping makes an end inside the sphere its own entry or exit: parameters 0.6 and 1.4 become
  // 0.6 and 1, so the exit is _End.
  T0 = Clamp(T0, 0.f, 1.f);
  T1 = Clamp(T1, 0.f, 1.f);
  // Both crossings beyond the same end: the segment stays outside.
  if (Abs(T1 - T0) <= 1e-8f && (T0 == 0.f || T0 == 1.f)) return FALSE;
  _OutEntry = _Start + D * T0;
  _OutExit = _Start + D * T1;
  return TRUE;
}

// Clips the segment to the cylinder's height first and then to its circle, so the points may lie
// on the caps or be the segment's own ends. Returns -1 when the segment misses the height range, 0
// when it misses the circle, 1 for a touch and 2 for a stretch inside. The points are written only
// for 1 and 2.
INT SegmentCylinderIntersectionSide(const FVector& _Start, const FVector& _End, const FVector& _Centre, FLOAT _Radius,
                                    FLOAT _HalfHeight, FVector _OutPoints[2]) {
  const FVector D = _End - _Start;
  const FLOAT Bottom = _Centre.Z - _HalfHeight;
  const FLOAT Top = _Centre.Z + _HalfHeight;
  FLOAT TMin = 0.f, TMax = 1.f;
  if (Abs(D.Z) < 1e-8f) {
    if (_Start.Z < Bottom || _Start.Z > Top) return -1;
  } else {
    FLOAT TA = (Bottom - _Start.Z) / D.Z;
    FLOAT TB = (Top - _Start.Z) / D.Z;
    // A downward segment meets the top first. From Z 10 to -10 with the cylinder between -2 and 2,
    // TA is 0.6 and TB is 0.4, so they trade places.
    if (TA > TB) std::swap(TA, TB);
    TMin = Max(TMin, TA);
    TMax = Min(TMax, TB);
    if (TMin > TMax) return -1;
  }
  // Low and High follow the segment's direction, not height: Low is the end nearer _Start.
  const FVector Low = _Start + D * TMin;
  const FVector High = _Start + D * TMax;
  // The clipped segment's shadow on the circle.
  const FLOAT DX = High.X - Low.X, DY = High.Y - Low.Y;
  const FLOAT FX = Low.X - _Centre.X, FY = Low.Y - _Centre.Y;
  const FLOAT A = DX * DX + DY * DY;
  const FLOAT C = FX * FX + FY * FY - _Radius * _Radius;
  if (A < 1e-8f) {
    // Upright: inside the circle or not.
    if (C > 0.f) return 0;
    _OutPoints[0] = Low;
    _OutPoints[1] = High;
    return 2;
  }
  const FLOAT B = 2.f * (FX * DX + FY * DY);
  const FLOAT Discriminant = B * B - 4.f * A * C;
  if (Discriminant < 0.f) return 0;
  const FLOAT Root = std::sqrt(Discriminant);
  FLOAT S0 = (-B - Root) / (2.f * A);
  FLOAT S1 = (-B + Root) / (2.f * A);
  // Both crossings lie before the clipped piece or both after it. This must precede the clamping,
  // which would turn such a miss into a point at one end.
  if (S1 < 0.f || S0 > 1.f) return 0;
  if (Root <= 1e-6f) {
    _OutPoints[0] = Low + (High - Low) * S0;
    return 1;
  }
  S0 = Clamp(S0, 0.f, 1.f);
  S1 = Clamp(S1, 0.f, 1.f);
  _OutPoints[0] = Low + (High - Low) * S0;
  _OutPoints[1] = Low + (High - Low) * S1;
  return 2;
}

INT SegmentCylinderIntersection(const FVector& _Start, const FVector& _End, const FVector& _Centre, FLOAT _Radius,
                                FLOAT _HalfHeight, FVector _OutPoints[2]) {
  // Folds the -1 for a height miss into 0, leaving a plain count of points.
  return Max(SegmentCylinderIntersectionSide(_Start, _End, _Centre, _Radius, _HalfHeight, _OutPoints), 0);
}

FLOAT SignedAngleAroundAxis(const FVector& _A, const FVector& _B, const FVector& _Axis) {
  // In radians from -pi to pi, positive when turning from _A to _B follows _A ^ _B along the axis:
  // X to Y around Z gives pi / 2. The lengths of _A and _B cancel out, but _Axis must be a unit
  // vector.
  return std::atan2(_Axis | (_A ^ _B), _A | _B);
}

UBOOL Lines2DIntersection(const FVector2D& _A0, const FVector2D& _A1, const FVector2D& _B0, const FVector2D& _B1,
                          FVector2D& _OutPoint) {
  const FVector2D DA = _A1 - _A0;
  const FVector2D DB = _B1 - _B0;
  const FLOAT Cross = DA.X * DB.Y - DA.Y * DB.X;
  // Parallel lines, coincident ones included, give no point and leave _OutPoint alone.
  if (Abs(Cross) <= 1e-4f) return FALSE;
  const FVector2D W = _B0 - _A0;
  // Not clamped, so the point may lie beyond either pair of ends. For A from (0,0) to (2,0) and B
  // from (1,-1) to (1,1), Cross is 4, T is 0.5 and the point is (1,0).
  const FLOAT T = (W.X * DB.Y - W.Y * DB.X) / Cross;
  _OutPoint = _A0 + DA * T;
  return TRUE;
}

// Builds new axes from the old: X from Z, Y from -X and Z from -Y. This cyclic swap with two sign
// flips keeps the handedness, so the result is still a pure rotation that a rotator can express.
FRotator RotatorRemapAxes(const FMatrix& _Rotation) {
  FMatrix Axes = FMatrix::Identity;
  Axes.SetAxis(0, _Rotation.GetAxis(2));
  Axes.SetAxis(1, -_Rotation.GetAxis(0));
  Axes.SetAxis(2, -_Rotation.GetAxis(1));
  return Axes.Rotator();
}

FRotator RotatorRemapAxes(const FRotator& _Rotation) { return RotatorRemapAxes(FRotationMatrix(_Rotation)); }

// The inverse of RotatorRemapAxes: old X is -Y, old Y is -Z and old Z is X. A change to either
// mapping must be mirrored in the other.
FRotator RotatorUnmapAxes(const FRotator& _Rotation) {
  const FRotationMatrix Rotation(_Rotation);
  FMatrix Axes = FMatrix::Identity;
  Axes.SetAxis(0, -Rotation.GetAxis(1));
  Axes.SetAxis(1, -Rotation.GetAxis(2));
  Axes.SetAxis(2, Rotation.GetAxis(0));
  return Axes.Rotator();
}

// -- Intersection queries ------------------------------------------------------------------------

namespace {

constexpr FLOAT ParallelDot = 0.9999f;
constexpr FLOAT PlaneTolerance = 1e-4f;

// Whether two parallel planes (normal dot C) are one: same facing compares their constants,
// opposite facing their sum.
UBOOL ParallelPlanesCoincide(const FPlane& _Plane0, const FPlane& _Plane1, FLOAT _Dot) {
  const FLOAT Gap = _Dot >= 0.f ? _Plane1.W - _Plane0.W : -(_Plane0.W + _Plane1.W);
  return Abs(Gap) <= PlaneTolerance;
}

void FindPlanesLine(const FPlane& _Plane0, const FPlane& _Plane1, FLOAT _Dot, FVector& _OutPoint,
                    FVector& _OutDirection) {
  const FVector A = _Plane0, B = _Plane1;
  const FLOAT P = _Plane0.W, Q = _Plane1.W;
  // The one point of the line that is a mix of the two normals, hence the nearest to the origin.
  // For the planes X = 3 and Y = 4 it is (3,4,0). Callers must rule out parallel planes first, as
  // the divisor goes to 0 for them.
  _OutPoint = (A * (P - Q * _Dot) + B * (Q - P * _Dot)) / (1.f - _Dot * _Dot);
  // Not normalised: its length is the sine of the angle between the planes.
  _OutDirection = A ^ B;
}

}  // namespace

UBOOL PlanePlaneQuery::Test() {
  const FLOAT Dot = (FVector)mPlane0 | (FVector)mPlane1;
  if (Abs(Dot) >= ParallelDot) {
    mType = ParallelPlanesCoincide(mPlane0, mPlane1, Dot) ? INTERSECTION_Plane : INTERSECTION_Empty;
  } else {
    mType = INTERSECTION_Line;
  }
  return mType != INTERSECTION_Empty;
}

UBOOL PlanePlaneQuery::Find() {
  // Sets mType, which picks the outputs written below; members belonging to another result type
  // keep their earlier values.
  Test();
  const FLOAT Dot = (FVector)mPlane0 | (FVector)mPlane1;
  if (mType == INTERSECTION_Plane) mPlane = mPlane0;
  if (mType == INTERSECTION_Line) FindPlanesLine(mPlane0, mPlane1, Dot, mPoints[0], mDirection);
  return mType != INTERSECTION_Empty;
}

// The answer depends on the contact time, so there is no cheaper test than the full search.
UBOOL MovingPlaneQuery::Test() { return Find(); }

UBOOL MovingPlaneQuery::Find() {
  const FLOAT Dot = (FVector)mPlane0 | (FVector)mPlane1;
  mTime = 0.f;
  // Planes that are not parallel already cross, so the contact is at time 0 whatever the velocity.
  if (Abs(Dot) < ParallelDot) {
    mType = INTERSECTION_Line;
    FindPlanesLine(mPlane0, mPlane1, Dot, mPoints[0], mDirection);
    return TRUE;
  }
  if (ParallelPlanesCoincide(mPlane0, mPlane1, Dot)) {
    mType = INTERSECTION_Plane;
    mPlane = mPlane0;
    return TRUE;
  }
  // The moving plane's constant changes by its normal's share of the velocity per second.
  const FLOAT Closing = (FVector)mPlane1 | mVelocity;
  // The distance still to cover, signed to match Closing. With mPlane0 at Z = 10, mPlane1 at Z = 0
  // and a velocity of 5 upwards, 10 / 5 gives 2 seconds; with mPlane1 facing down both signs flip
  // and the time is still 2.
  const FLOAT Gap = Dot >= 0.f ? mPlane0.W - mPlane1.W : -(mPlane0.W + mPlane1.W);
  mType = INTERSECTION_Empty;
  if (Abs(Closing) <= 1e-8f) return FALSE;
  const FLOAT Time = Gap / Closing;
  // A negative time means the planes are moving apart.
  if (Time < 0.f || Time > mTimeLimit) return FALSE;
  mTime = Time;
  mType = INTERSECTION_Plane;
  mPlane = FPlane((FVector)mPlane1, mPlane1.W + Closing * Time);
  return TRUE;
}

UBOOL LinePlaneQuery::Test() {
  const FLOAT Along = (FVector)mLinePlane | mLineDirection;
  // A line that is not parallel to the plane must cross it somewhere, ahead of or behind mOrigin.
  if (Abs(Along) > PlaneTolerance) {
    mType = INTERSECTION_Point;
  } else {
    mType = Abs(mLinePlane.PlaneDot(mOrigin)) <= PlaneTolerance ? INTERSECTION_Line : INTERSECTION_Empty;
  }
  return mType != INTERSECTION_Empty;
}

UBOOL LinePlaneQuery::Find() {
  Test();
  if (mType == INTERSECTION_Point) {
    // Counted in lengths of mLineDirection from mOrigin, so it is a distance only for a unit
    // direction, and negative when the crossing lies behind.
    mTime = -mLinePlane.PlaneDot(mOrigin) / ((FVector)mLinePlane | mLineDirection);
    mPoints[0] = mOrigin + mLineDirection * mTime;
  } else if (mType == INTERSECTION_Line) {
    mTime = 0.f;
    mPoints[0] = mOrigin;
    mDirection = mLineDirection;
  }
  return mType != INTERSECTION_Empty;
}

UBOOL TrianglePlaneQuery::Test() { return Run(FALSE); }
UBOOL TrianglePlaneQuery::Find() { return Run(TRUE); }

// Sorts the vertices by side of the plane and picks the result type from the counts. Test and Find
// share it; without _bFind only mType is set.
UBOOL TrianglePlaneQuery::Run(UBOOL _bFind) {
  FLOAT Distance[3];
  INT Positive = 0, Negative = 0, Zero = 0;
  for (INT Index = 0; Index < 3; ++Index) {
    Distance[Index] = mTrianglePlane.PlaneDot(mVertices[Index]);
    // Snapping to exactly 0 lets the later comparisons with 0 agree with the counts.
    if (Abs(Distance[Index]) <= mTolerance) Distance[Index] = 0.f;
    if (Distance[Index] > 0.f) ++Positive;
    else if (Distance[Index] < 0.f) ++Negative;
    else ++Zero;
  }
  auto Crossing = [&](INT _A, INT _B) {
    // Called only for vertices strictly on opposite sides, so the divisor is never 0 and T lies
    // between 0 and 1. Distances 3 and -1 give 3 / 4.
    const FLOAT T = Distance[_A] / (Distance[_A] - Distance[_B]);
    return mVertices[_A] + (mVertices[_B] - mVertices[_A]) * T;
  };
  if (Zero == 3) {
    // The whole triangle lies in the plane, so mVertices is the result and mPoints is not written.
    mType = INTERSECTION_Polygon;
    return TRUE;
  }
  if (Positive == 3 || Negative == 3) {
    mType = INTERSECTION_Empty;
    return FALSE;
  }
  if (Zero == 2) {
    // An edge in the plane.
    mType = INTERSECTION_Segment;
    if (_bFind) {
      INT Out = 0;
      for (INT Index = 0; Index < 3; ++Index)
        if (Distance[Index] == 0.f) mPoints[Out++] = mVertices[Index];
    }
    return TRUE;
  }
  if (Zero == 1) {
    INT OnPlane = 0;
    while (Distance[OnPlane] != 0.f) ++OnPlane;
    // The other two vertices: on the same side they leave a touch at one point, on opposite sides
    // their edge crosses the plane as well.
    const INT A = (OnPlane + 1) % 3, B = (OnPlane + 2) % 3;
    if (Positive == 2 || Negative == 2) {
      // Touching at one vertex.
      mType = INTERSECTION_Point;
      if (_bFind) mPoints[0] = mVertices[OnPlane];
    } else {
      mType = INTERSECTION_Segment;
      if (_bFind) {
        mPoints[0] = mVertices[OnPlane];
        mPoints[1] = Crossing(A, B);
      }
    }
    return TRUE;
  }
  // Two on one side, one on the other: the lone vertex's two edges cross.
  mType = INTERSECTION_Segment;
  if (_bFind) {
    INT Lone = 0;
    const UBOOL bLonePositive = Positive == 1;
    while ((Distance[Lone] > 0.f) != bLonePositive) ++Lone;
    mPoints[0] = Crossing(Lone, (Lone + 1) % 3);
    mPoints[1] = Crossing(Lone, (Lone + 2) % 3);
  }
  return TRUE;
}

// -- The thrown-object arc -----------------------------------------------------------------------

INT ThrowTrajectorySweep(const FVector& _Start, const FVector& _Velocity, FLOAT _GravityZ, FLOAT _Drop,
                         const FVector& _Extent, AActor* _IgnoredActor, DWORD _TraceFlags, FLOAT _TimeStep,
                         TArray<FGloamTrajectoryPoint>& _OutPath, FVector& _OutHitLocation, FVector& _OutHitNormal) {
  // Without a step the walk never advances; without gravity there is no apex to fall from.
  if (_TimeStep <= 0.f || _GravityZ == 0.f) return -1;
  // Vertical speed reaches 0 here. With a speed of 1000 and gravity -500 that is 2 seconds, for a
  // rise of 1000.
  const FLOAT ApexTime = -_Velocity.Z / _GravityZ;
  const FLOAT Rise = _GravityZ * 0.5f * ApexTime * ApexTime + _Velocity.Z * ApexTime;
  // Adds the fall from the apex to _Drop below the start. Continuing the example, a drop of 1250
  // makes 2250 / 250 = 9, so 3 seconds of falling and an end at 5.
  const FLOAT EndTime = ApexTime + std::sqrt((Rise + _Drop) / (Abs(_GravityZ) * 0.5f));
  UWorld* World = GWorld;
  FVector Previous = _Start;
  for (FLOAT Time = 0.f; Time <= EndTime; Time += _TimeStep) {
    FVector Point(_Start.X + Time * _Velocity.X, _Start.Y + Time * _Velocity.Y,
                  _Start.Z + _Velocity.Z * Time + _GravityZ * 0.5f * Time * Time);
    FCheckResult Hit;
    // SingleLineCheck returns TRUE when nothing is in the way, hence the negation. Time 0 is
    // skipped because there is no earlier point to sweep from, and without a world the arc is
    // traced with no collision.
    const UBOOL bHit = World && Time > 0.f && !World->SingleLineCheck(Hit, _IgnoredActor, Point, Previous, _TraceFlags, _Extent);
    // The box's hit location is its centre at the contact.
    if (bHit) Point = Hit.Location;
    FGloamTrajectoryPoint& Added = _OutPath(_OutPath.Add());
    Added.Location = Point;
    Added.Kind = TRAJECTORYPOINT_Arc;
    if (bHit) {
      _OutHitLocation = Hit.Location;
      _OutHitNormal = Hit.Normal;
      // The index of the contact point. Points are appended to whatever _OutPath already held, and
      // the index counts those too. A result of -1 leaves the hit outputs untouched.
      return _OutPath.Num() - 1;
    }
    Previous = Point;
  }
  return -1;
}

// -- Physics query filter ------------------------------------------------------------------------

UBOOL FGloamPhysicsQueryFilter::Accept(const FCollisionHashElement& _Element, DWORD /*_TraceFlags*/) const {
  AActor* Actor = _Element.Actor;
  // An element may carry only a component, in which case its owner stands in for the actor.
  if (!Actor && _Element.Component) Actor = _Element.Component->GetOwner();
  // The null check keeps an element without an actor from matching an unset mOwnActor.
  if (Actor && Actor == mOwnActor) return FALSE;
  // Besides the second actor itself, whatever it ignores for blocking is rejected too.
  if (mSecondActor && (Actor == mSecondActor || (Actor && mSecondActor->IgnoreBlockingBy(Actor)))) return FALSE;
  return !(Actor && Actor->IsA(AVolume::StaticClass()));
}

FLOAT NextGameStreamFraction(DWORD& _Seed) {
  // Unsigned overflow wraps, which this generator relies on. The caller keeps the seed, so equal
  // seeds replay equal sequences.
  _Seed = _Seed * 196314165u + 907633515u;
  // The low 23 bits become the mantissa of a float from 1 up to but not including 2; subtracting 1
  // moves that to 0 up to 1. A mantissa of 0x400000 is 1.5 and returns 0.5.
  const DWORD Bits = 0x3F800000u | (_Seed & 0x007FFFFFu);
  FLOAT Value;
  std::memcpy(&Value, &Bits, sizeof(Value));
  return Value - 1.f;
}
