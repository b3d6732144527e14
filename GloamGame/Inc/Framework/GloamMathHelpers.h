// Math the NPCs' animation and focus, the player's movement and the instance system share: a
// value that moves toward a target at a fixed rate, a damped spring step, gradient and value
// noise, intersection tests, small intersection queries, rotator axis remaps, the thrown-object
// arc and a physics query filter. Distances in world units, angles in radians unless stated.
#pragma once

#include "CollisionQuery.h"
#include "UnArray.h"
#include "UnMatrix.h"
#include "UnObject.h"
#include "UnPlane.h"
#include "UnRotator.h"
#include "UnVector.h"

class AActor;

// The game's own 32-bit random stream, x <- x * 196314165 + 907633515, for draws that must repeat
// from their seed: each draw is the low 23 bits of the new x as the mantissa of a float in [1, 2),
// minus 1.
FLOAT NextGameStreamFraction(DWORD& _Seed);

// Script home of the linear value helpers; no fields of its own.
class UGloamLinearValues : public UObject {
  DECLARE_CLASS(UGloamLinearValues, UObject, 0, GloamGame)
};

// A value moving toward its target at mRate units per second (the rate's sign is not used).
struct FGloamLinearValue {
  FLOAT mCurrent = 0.f;
  FLOAT mTarget = 0.f;
  FLOAT mRate = 0.f;

  void Reset() { mCurrent = mTarget = mRate = 0.f; }
  // Sits on _Value, at rest.
  void Init(FLOAT _Value) {
    mCurrent = mTarget = _Value;
    mRate = 0.f;
  }
  void SetTarget(FLOAT _Target, FLOAT _Rate) {
    mTarget = _Target;
    mRate = _Rate;
  }
};

// Moves the value one time step toward its target; landing on it stops the rate.
void StepLinearValue(FGloamLinearValue& _Value, FLOAT _DeltaTime);

// One implicit step of a spring-damper toward the target position and velocity (stiffness 25·f²,
// damping 9·f), stable for large steps. Returns the new position.
FLOAT StepDampedSpring(FLOAT& _Position, FLOAT& _Velocity, FLOAT _TargetPosition, FLOAT _TargetVelocity,
                       FLOAT _Frequency, FLOAT _DeltaTime);

// Improved gradient noise of |x|, in [-1, 1].
FLOAT PerlinNoise1D(FLOAT _X);
// Improved gradient noise of the coordinates' absolute values, in [-1, 1].
FLOAT PerlinNoise3D(FLOAT _X, FLOAT _Y, FLOAT _Z);

// Octaves of smoothly interpolated lattice values, octave i at frequency 2^i weighted
// persistence^i. The lattice comes from a seed drawn from appRand.
class FractalValueNoise {
public:
  FractalValueNoise(FLOAT _Persistence, INT _OctaveCount);

  FLOAT Sample(FLOAT _X) const;
  // The amplitudes follow the new persistence.
  void SetPersistence(FLOAT _Persistence);

  INT GetOctaveCount() const { return mOctaveCount; }
  FLOAT GetPersistence() const { return mPersistence; }
  INT GetSeed() const { return mSeed; }
  const SBYTE* GetLattice() const { return mLattice; }

private:
  INT mOctaveCount;
  FLOAT mPersistence;
  INT mSeed;
  SBYTE mLattice[256];
  TArray<FLOAT> mAmplitudes;
};

// The generators the NPCs sample for their whole run: look noise (persistence 0.1, 8 octaves;
// the second one's persistence is set before each sample) and head-range noise of their focus
// (persistence 0.2, 2 octaves).
enum EGloamNoiseGenerator {
  GLOAMNOISE_Look = 0,
  GLOAMNOISE_LookVaried = 1,
  GLOAMNOISE_HeadRangeYaw = 2,
  GLOAMNOISE_HeadRangePitch = 3,
  GLOAMNOISE_Count = 4,
};
// Builds the four generators (once; later calls keep them).
void InitGloamNoiseGenerators();
// Null before InitGloamNoiseGenerators or for an index out of range.
FractalValueNoise* GetGloamNoiseGenerator(INT _Index);
// The draws of what only dresses the world (flames, the townspeople's picks and timers): a stream
// of their own, seeded from appRand with the noise generators, so that they never move the game's
// sequence that the guards' chances follow. 0..32767, as appRand.
INT AmbientRand();
// 0 <= value < 1.
FLOAT AmbientFrand();
void SeedAmbientRand(INT _Seed);
// Look noise is sampled in radians, head-range noise in degrees; rotator units per each.
inline constexpr FLOAT NOISE_RadiansToRotator = 10430.219f;
inline constexpr FLOAT NOISE_DegreesToRotator = 182.04445f;

// -- Intersection tests --------------------------------------------------------------------------

// The closest points of the line through A0, A1 and the line through B0, B1, with their
// parameters along A1 - A0 and B1 - B0. FALSE for a degenerate or parallel pair.
UBOOL ClosestPointsBetweenLines(const FVector& _A0, const FVector& _A1, const FVector& _B0, const FVector& _B1,
                                FVector& _OutPointA, FVector& _OutPointB, FLOAT& _OutParamA, FLOAT& _OutParamB);
// Where the segment meets the plane (a start on the plane is the answer; the point is clamped to
// the segment). FALSE when parallel or the crossing lies off the segment.
UBOOL SegmentPlaneIntersection(const FVector& _Start, const FVector& _End, const FPlane& _Plane, FVector& _OutPoint);
// The line through the two points against the sphere; every output may be null.
UBOOL LineSphereIntersection(const FVector& _P0, const FVector& _P1, const FVector& _Centre, FLOAT _Radius,
                             FVector* _OutEntry, FVector* _OutExit, FLOAT* _OutEntryParam, FLOAT* _OutExitParam);
// The stretch of the segment that lies inside the sphere.
UBOOL SegmentSphereClip(const FVector& _Start, const FVector& _End, const FVector& _Centre, FLOAT _Radius,
                        FVector& _OutEntry, FVector& _OutExit);
// The segment against an upright cylinder: 0 none, 1 a touching point, 2 entry and exit.
INT SegmentCylinderIntersection(const FVector& _Start, const FVector& _End, const FVector& _Centre, FLOAT _Radius,
                                FLOAT _HalfHeight, FVector _OutPoints[2]);
// The same, with -1 when the segment does not reach the cylinder's height band.
INT SegmentCylinderIntersectionSide(const FVector& _Start, const FVector& _End, const FVector& _Centre, FLOAT _Radius,
                                    FLOAT _HalfHeight, FVector _OutPoints[2]);
// The angle from A to B around the axis, signed by the axis.
FLOAT SignedAngleAroundAxis(const FVector& _A, const FVector& _B, const FVector& _Axis);
// The lines through A0, A1 and B0, B1 in the plane. FALSE when parallel.
UBOOL Lines2DIntersection(const FVector2D& _A0, const FVector2D& _A1, const FVector2D& _B0, const FVector2D& _B1,
                          FVector2D& _OutPoint);

// The rotator of the basis whose X axis is the rotation's Z axis, Y its negated X axis and Z its
// negated Y axis (a mesh bone's axes in the view's order).
FRotator RotatorRemapAxes(const FMatrix& _Rotation);
FRotator RotatorRemapAxes(const FRotator& _Rotation);
// The inverse: X the negated Y axis, Y the negated Z axis, Z the X axis.
FRotator RotatorUnmapAxes(const FRotator& _Rotation);

// -- Intersection queries ------------------------------------------------------------------------

enum EGloamIntersectionType {
  INTERSECTION_Empty = 0,
  INTERSECTION_Point = 1,
  INTERSECTION_Segment = 2,
  INTERSECTION_Line = 3,
  INTERSECTION_Polygon = 4,
  INTERSECTION_Plane = 5,
  INTERSECTION_Other = 7,
};

// Test only decides the type; Find also fills the result. Both answer whether the type is not
// empty.
class FGloamIntersectionQuery {
public:
  virtual ~FGloamIntersectionQuery() = default;
  virtual UBOOL Test() = 0;
  virtual UBOOL Find() = 0;

  INT mType = INTERSECTION_Other;
  // A contact time or a line parameter.
  FLOAT mTime = 0.f;
  // Points of a point or segment result; a line's point.
  FVector mPoints[2];
  FVector mDirection;
  FPlane mPlane;
};

// Planes are N·X = W with unit normals.
class PlanePlaneQuery : public FGloamIntersectionQuery {
public:
  PlanePlaneQuery(const FPlane& _Plane0, const FPlane& _Plane1) : mPlane0(_Plane0), mPlane1(_Plane1) {}
  UBOOL Test() override;
  UBOOL Find() override;

  const FPlane& mPlane0;
  const FPlane& mPlane1;
};

// The second plane moves at the velocity; mTime is the first contact within [0, limit].
class MovingPlaneQuery : public FGloamIntersectionQuery {
public:
  MovingPlaneQuery(const FPlane& _Plane0, const FPlane& _Plane1, const FVector& _Velocity, FLOAT _TimeLimit)
      : mPlane0(_Plane0), mPlane1(_Plane1), mVelocity(_Velocity), mTimeLimit(_TimeLimit) {}
  UBOOL Test() override;
  UBOOL Find() override;

  const FPlane& mPlane0;
  const FPlane& mPlane1;
  FVector mVelocity;
  FLOAT mTimeLimit;
};

// A point at mTime along the direction, or the whole line lying in the plane.
class LinePlaneQuery : public FGloamIntersectionQuery {
public:
  LinePlaneQuery(const FVector& _Origin, const FVector& _Direction, const FPlane& _Plane)
      : mOrigin(_Origin), mLineDirection(_Direction), mLinePlane(_Plane) {}
  UBOOL Test() override;
  UBOOL Find() override;

  const FVector& mOrigin;
  const FVector& mLineDirection;
  const FPlane& mLinePlane;
};

// Empty, a touching vertex, an edge in the plane or the crossing segment (a point or segment
// result), or the whole triangle in the plane (polygon).
class TrianglePlaneQuery : public FGloamIntersectionQuery {
public:
  TrianglePlaneQuery(const FVector _Vertices[3], const FPlane& _Plane, FLOAT _Tolerance)
      : mVertices(_Vertices), mTrianglePlane(_Plane), mTolerance(_Tolerance) {}
  UBOOL Test() override;
  UBOOL Find() override;

  const FVector* mVertices;
  const FPlane& mTrianglePlane;
  FLOAT mTolerance;

private:
  UBOOL Run(UBOOL _bFind);
};

// -- The thrown-object arc -----------------------------------------------------------------------

struct FGloamTrajectoryPoint {
  FVector Location;
  INT Kind = 0;
};
enum { TRAJECTORYPOINT_Arc = 5 };

// Steps the arc from the start under gravity (on Z) until it has fallen _Drop below the start
// past its apex, sweeping the box of half-size _Extent from point to point (the ignored actor does
// not collide). Returns the path index of the first hit with its location and normal, or -1
// when the arc ends without one, when the time step is not above 0 or there is no gravity.
INT ThrowTrajectorySweep(const FVector& _Start, const FVector& _Velocity, FLOAT _GravityZ, FLOAT _Drop,
                         const FVector& _Extent, AActor* _IgnoredActor, DWORD _TraceFlags, FLOAT _TimeStep,
                         TArray<FGloamTrajectoryPoint>& _OutPath, FVector& _OutHitLocation, FVector& _OutHitNormal);

// -- Physics query filter ------------------------------------------------------------------------

// Keeps a candidate unless it belongs to the filter's own actor, to a volume, or (with a second
// actor set) to the second actor or to what the second actor does not block against.
class FGloamPhysicsQueryFilter : public FCollisionQueryFilter {
public:
  explicit FGloamPhysicsQueryFilter(AActor* _OwnActor, AActor* _SecondActor = nullptr)
      : mOwnActor(_OwnActor), mSecondActor(_SecondActor) {}
  UBOOL Accept(const FCollisionHashElement& _Element, DWORD _TraceFlags) const override;

  AActor* mOwnActor;
  AActor* mSecondActor;
};
