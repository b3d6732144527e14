// Vectors, planes, spheres, boxes and rotators; matrices and quats are in UnMathMatrix.cpp.
#include "UnArchive.h"
#include "UnMath.h"
#include "UnNoisePermutation.h"

#include <cmath>

namespace {
// A full turn is 65536 rotation units, so 32768 units are pi radians.
constexpr DOUBLE RotUnitToRadD = 3.14159265358979323846 / 32768.0;
}

// Any Angle is accepted; the mask wraps it into one turn. For 16384, Quarter is 0 and the quadrant
// 1, giving sine 1 and cosine 0. For -16384 the mask gives 49152, quadrant 3, so sine -1 and
// cosine 0.
void appRotUnitsSinCos(INT Angle, FLOAT& OutSin, FLOAT& OutCos) {
  // Reduce to a quarter turn and rotate the result by the quadrant, so that whole quarter turns
  // give exact 0 and 1. "0.0 - x" rather than "-x" keeps zeros positive.
  const INT Unit = Angle & 0xFFFF;
  // Whole quarter turns (a level pawn's pitch and roll) need no trigonometry.
  const INT Quarter = Unit & 0x3FFF;
  const DOUBLE Rest = (DOUBLE)Quarter * RotUnitToRadD;
  const DOUBLE S = Quarter ? std::sin(Rest) : 0.0;
  const DOUBLE C = Quarter ? std::cos(Rest) : 1.0;
  switch (Unit >> 14) {
    case 0: OutSin = (FLOAT)S; OutCos = (FLOAT)C; break;
    case 1: OutSin = (FLOAT)C; OutCos = (FLOAT)(0.0 - S); break;
    case 2: OutSin = (FLOAT)(0.0 - S); OutCos = (FLOAT)(0.0 - C); break;
    default: OutSin = (FLOAT)(0.0 - C); OutCos = (FLOAT)S; break;
  }
}

// FVector.

FVector FVector::RotateAngleAxis(INT Angle, const FVector& Axis) const {
  FLOAT S, C;
  appRotUnitsSinCos(Angle, S, C);
  const FLOAT XX = Axis.X * Axis.X, YY = Axis.Y * Axis.Y, ZZ = Axis.Z * Axis.Z;
  const FLOAT XY = Axis.X * Axis.Y, YZ = Axis.Y * Axis.Z, ZX = Axis.Z * Axis.X;
  const FLOAT XS = Axis.X * S, YS = Axis.Y * S, ZS = Axis.Z * S;
  const FLOAT OMC = 1.f - C;
  return FVector((OMC * XX + C) * X + (OMC * XY - ZS) * Y + (OMC * ZX + YS) * Z,
                 (OMC * XY + ZS) * X + (OMC * YY + C) * Y + (OMC * YZ - XS) * Z,
                 (OMC * ZX - YS) * X + (OMC * YZ + XS) * Y + (OMC * ZZ + C) * Z);
}

// Needs this vector at unit length: only then does the subtraction below remove all of the part
// along it. For (0,0,1) the start is (1,0,0), which is already perpendicular, and the cross
// product gives Axis2 = (0,-1,0).
void FVector::FindBestAxisVectors(FVector& Axis1, FVector& Axis2) const {
  // Start from the world axis least parallel to this one.
  const FLOAT NX = Abs(X), NY = Abs(Y), NZ = Abs(Z);
  Axis1 = (NZ > NX && NZ > NY) ? FVector(1.f, 0.f, 0.f) : FVector(0.f, 0.f, 1.f);
  Axis1 = (Axis1 - *this * (Axis1 | *this)).SafeNormal();
  Axis2 = Axis1 ^ *this;
}

// Pitch is measured against the horizontal length, so it stays within a quarter turn up or down. A
// direction says nothing about roll, hence 0.
FRotator FVector::Rotation() const {
  return FRotator(appRound(appAtan2(Z, appSqrt(X * X + Y * Y)) * RAD_TO_UNR_ROT_MAXWORD),
                  appRound(appAtan2(Y, X) * RAD_TO_UNR_ROT_MAXWORD), 0);
}

// The line is endless in both directions, and Direction may have any non-zero length because it is
// normalised here.
FLOAT PointDistToLine(const FVector& Point, const FVector& Direction, const FVector& Origin, FVector& OutClosestPoint) {
  const FVector Dir = Direction.SafeNormal();
  OutClosestPoint = Origin + Dir * ((Point - Origin) | Dir);
  return (Point - OutClosestPoint).Size();
}

// Finds which region around the triangle holds the point: the corners and edges are tested first,
// and what is left projects inside. D1 to D6 are the offsets from A, B and C projected on AB and
// AC, and each edge test reuses them.
FVector ClosestPointOnTriangle(const FVector& Point, const FVector& A, const FVector& B, const FVector& C) {
  const FVector AB = B - A, AC = C - A, AP = Point - A;
  const FLOAT D1 = AB | AP, D2 = AC | AP;
  if (D1 <= 0.f && D2 <= 0.f) return A;
  const FVector BP = Point - B;
  const FLOAT D3 = AB | BP, D4 = AC | BP;
  if (D3 >= 0.f && D4 <= D3) return B;
  const FLOAT VC = D1 * D4 - D3 * D2;
  // VC, like VB and VA below, is an unscaled barycentric weight; at zero or less the point lies on
  // or beyond the edge opposite that corner. With D1 = 1 and D3 = -3 the closest point is 1/4 of
  // the way from A to B.
  if (VC <= 0.f && D1 >= 0.f && D3 <= 0.f) return A + AB * (D1 / (D1 - D3));
  const FVector CP = Point - C;
  const FLOAT D5 = AB | CP, D6 = AC | CP;
  if (D6 >= 0.f && D5 <= D6) return C;
  const FLOAT VB = D5 * D2 - D1 * D6;
  if (VB <= 0.f && D2 >= 0.f && D6 <= 0.f) return A + AC * (D2 / (D2 - D6));
  const FLOAT VA = D3 * D6 - D5 * D4;
  // Both differences are measured from B and from C along the edge BC, so their share of the sum
  // is the fraction of the way from B.
  if (VA <= 0.f && (D4 - D3) >= 0.f && (D5 - D6) >= 0.f) return B + (C - B) * ((D4 - D3) / ((D4 - D3) + (D5 - D6)));
  const FLOAT Denominator = VA + VB + VC;
  // A triangle with almost no area would make the division below blow up.
  if (Abs(Denominator) < 1e-12f) return A;
  const FLOAT V = VB / Denominator, W = VC / Denominator;
  return A + AB * V + AC * W;
}

FVector ClosestPointOnSegment(const FVector& Point, const FVector& Start, const FVector& End) {
  const FVector Segment = End - Start;
  const FLOAT Dot = (Point - Start) | Segment;
  // This also catches a segment of zero length, whose Dot is 0, so the division below never sees a
  // zero length.
  if (Dot <= 0.f) return Start;
  const FLOAT LengthSquared = Segment.SizeSquared();
  if (Dot >= LengthSquared) return End;
  return Start + Segment * (Dot / LengthSquared);
}

// Minimises the distance between A1 + D1 * S and A2 + D2 * T with both fractions held in 0 to 1.
// Segments shorter than the tolerance are treated as points, which keeps A and E out of the
// divisions when they are near zero.
void SegmentDistToSegment(const FVector& A1, const FVector& B1, const FVector& A2, const FVector& B2,
                          FVector& OutP1, FVector& OutP2) {
  const FVector D1 = B1 - A1;
  const FVector D2 = B2 - A2;
  const FVector R = A1 - A2;
  const FLOAT A = D1 | D1;
  const FLOAT E = D2 | D2;
  const FLOAT F = D2 | R;
  FLOAT S = 0.f;
  FLOAT T = 0.f;
  if (A <= SMALL_NUMBER && E <= SMALL_NUMBER) {
    // Both are points.
  } else if (A <= SMALL_NUMBER) {
    T = Clamp(F / E, 0.f, 1.f);
  } else {
    const FLOAT C = D1 | R;
    if (E <= SMALL_NUMBER) {
      S = Clamp(-C / A, 0.f, 1.f);
    } else {
      const FLOAT B = D1 | D2;
      const FLOAT Denominator = A * E - B * B;
      // Parallel segments: any point of the first will do, its start first.
      S = Denominator > SMALL_NUMBER ? Clamp((B * F - C * E) / Denominator, 0.f, 1.f) : 0.f;
      // The best T for the S just chosen. If it leaves 0 to 1 it is pinned to that end, and S must
      // then be solved again for the pinned end point.
      T = (B * S + F) / E;
      if (T < 0.f) {
        T = 0.f;
        S = Clamp(-C / A, 0.f, 1.f);
      } else if (T > 1.f) {
        T = 1.f;
        // With T = 1 the best S is (B - C) / A; with T = 0 above, the B term drops out.
        S = Clamp((B - C) / A, 0.f, 1.f);
      }
    }
  }
  OutP1 = A1 + D1 * S;
  OutP2 = A2 + D2 * T;
}

// Covers a share of the remaining distance, so the motion slows as it nears the target: speed 10
// over 0.05 seconds goes half way. The clamp stops a long frame from overshooting, and a speed of
// zero or less jumps straight to Target.
FVector VInterpTo(const FVector& Current, const FVector& Target, FLOAT DeltaTime, FLOAT InterpSpeed) {
  if (InterpSpeed <= 0.f) return Target;
  const FVector Dist = Target - Current;
  if (Dist.SizeSquared() < KINDA_SMALL_NUMBER) return Target;
  return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
}

// Moves a fixed distance per second: speed 100 over 0.1 seconds is a step of 10, or 0.4 of the way
// when 25 remain. Unlike VInterpTo, a speed of zero stays at Current.
FVector VInterpConstantTo(const FVector& Current, const FVector& Target, FLOAT DeltaTime, FLOAT InterpSpeed) {
  const FVector Delta = Target - Current;
  const FLOAT DeltaSize = Delta.Size();
  const FLOAT MaxStep = InterpSpeed * DeltaTime;
  if (DeltaSize > MaxStep) {
    return MaxStep > 0.f ? Current + Delta * (MaxStep / DeltaSize) : Current;
  }
  return Target;
}

FArchive& operator<<(FArchive& Ar, FVector& V) { return Ar << V.X << V.Y << V.Z; }
FArchive& operator<<(FArchive& Ar, FVector2D& V) { return Ar << V.X << V.Y; }
FArchive& operator<<(FArchive& Ar, FVector4& V) { return Ar << V.X << V.Y << V.Z << V.W; }

// FPlane and FSphere.

FPlane::FPlane(const FVector& A, const FVector& B, const FVector& C) : FVector(((B - A) ^ (C - A)).SafeNormal()) {
  W = A | GetNormal();
}

FPlane FPlane::TransformBy(const FMatrix& M) const {
  // Normals go by the inverse transpose, so a scaling transform keeps them perpendicular.
  const FMatrix Inv = M.InverseSafe();
  const FVector NewNormal = FVector(Inv.M[0][0] * X + Inv.M[0][1] * Y + Inv.M[0][2] * Z,
                                    Inv.M[1][0] * X + Inv.M[1][1] * Y + Inv.M[1][2] * Z,
                                    Inv.M[2][0] * X + Inv.M[2][1] * Y + Inv.M[2][2] * Z)
                                .SafeNormal();
  // Normal times W is a point on the plane as long as the normal has unit length. Moving that
  // point and projecting it on the new normal gives the new W.
  const FVector NewPoint = M.TransformFVector(GetNormal() * W);
  return FPlane(NewNormal, NewPoint | NewNormal);
}

// Treats the points as an endless line, so the result may lie outside the stretch between them.
// Heights 0 and 10 against a level plane at W = 4 meet at 0.4 of the way. A line parallel to the
// plane returns Point1.
FVector FLinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FPlane& Plane) {
  const FVector Line = Point2 - Point1;
  const FLOAT Denominator = Line | Plane.GetNormal();
  if (Denominator == 0.f) return Point1;
  return Point1 + Line * ((Plane.W - (Point1 | Plane.GetNormal())) / Denominator);
}

FArchive& operator<<(FArchive& Ar, FPlane& P) { return Ar << P.X << P.Y << P.Z << P.W; }

// Centred on the points' bounding box, with the farthest point as radius. It holds all the points
// but is not necessarily the smallest such sphere.
FSphere::FSphere(const FVector* Points, INT Count) {
  if (Count <= 0) return;
  const FBox Box(Points, Count);
  Center = Box.GetCenter();
  FLOAT MaxDistSquared = 0.f;
  for (INT i = 0; i < Count; ++i) MaxDistSquared = Max(MaxDistSquared, FDistSquared(Points[i], Center));
  W = appSqrt(MaxDistSquared);
}

FSphere FSphere::TransformBy(const FMatrix& M) const {
  // The largest axis scale is used, so under uneven scaling the sphere still encloses its
  // transformed content.
  return FSphere(M.TransformFVector(Center), W * M.GetMaximumAxisScale());
}

FArchive& operator<<(FArchive& Ar, FSphere& S) { return Ar << S.Center << S.W; }

// FBox.

FBox::FBox(const FVector* Points, INT Count) {
  for (INT i = 0; i < Count; ++i) *this += Points[i];
}

FBox FBox::TransformBy(const FMatrix& M) const {
  if (!IsValid) return FBox();
  FBox Result;
  for (INT Corner = 0; Corner < 8; ++Corner) {
    // Each bit of Corner picks Max or Min on one axis: 5 is binary 101, so Max.X, Min.Y, Max.Z.
    // The result is the axis-aligned box around all eight images, so a rotated box usually grows.
    const FVector Point((Corner & 1) ? Max.X : Min.X, (Corner & 2) ? Max.Y : Min.Y, (Corner & 4) ? Max.Z : Min.Z);
    const FVector4 Projected = M.TransformFVector4(FVector4(Point, 1.f));
    // Projective matrices give W other than 1; a corner at W = 0 has no finite image.
    if (Projected.W == 1.f) {
      Result += FVector(Projected);
    } else if (Projected.W != 0.f) {
      Result += FVector(Projected) / Projected.W;
    }
  }
  return Result;
}

FArchive& operator<<(FArchive& Ar, FBox& Box) { return Ar << Box.Min << Box.Max << Box.IsValid; }

// Integer points.

FArchive& operator<<(FArchive& Ar, FIntPoint& P) { return Ar << P.X << P.Y; }
FArchive& operator<<(FArchive& Ar, FIntRect& R) { return Ar << R.Min << R.Max; }

// FRotator.

FRotator::FRotator(const FQuat& Q) { *this = Q.Rotator(); }

// Roll turns about this direction and so does not affect it. Pitch 0 with yaw 16384 gives exactly
// (0,1,0).
FVector FRotator::Vector() const {
  FLOAT SP, CP, SY, CY;
  appRotUnitsSinCos(Pitch, SP, CP);
  appRotUnitsSinCos(Yaw, SY, CY);
  return FVector(CP * CY, CP * SY, SP);
}

FQuat FRotator::Quaternion() const {
  // Roll about -X, then pitch about -Y, then yaw about Z, so the quat matches FRotationMatrix.
  const DOUBLE HalfUnitToRad = RotUnitToRadD * 0.5;
  // Normalising first matters because the angle is halved: a yaw of 65536 would otherwise give a
  // half turn and the negated quat, where 0 gives the identity.
  const DOUBLE P = (DOUBLE)NormalizeAxis(Pitch) * HalfUnitToRad;
  const DOUBLE Y = (DOUBLE)NormalizeAxis(Yaw) * HalfUnitToRad;
  const DOUBLE R = (DOUBLE)NormalizeAxis(Roll) * HalfUnitToRad;
  const DOUBLE SP = std::sin(P), CP = std::cos(P);
  const DOUBLE SY = std::sin(Y), CY = std::cos(Y);
  const DOUBLE SR = std::sin(R), CR = std::cos(R);
  return FQuat((FLOAT)(CR * SP * SY - SR * CP * CY), (FLOAT)(-CR * SP * CY - SR * CP * SY),
               (FLOAT)(CR * CP * SY - SR * SP * CY), (FLOAT)(CR * CP * CY + SR * SP * SY));
}

FRotator FRotator::GetInverse() const { return Quaternion().Inverse().Rotator(); }

FVector FRotator::RotateVector(const FVector& V) const { return FRotationMatrix(*this).TransformNormal(V); }

FVector FRotator::UnrotateVector(const FVector& V) const {
  return FRotationMatrix(*this).InverseTransformNormalNoScale(V);
}

FVector FRotator::Euler() const {
  // The vector holds degrees as X roll, Y pitch, Z yaw, while FRotator's constructor takes pitch,
  // yaw, roll. MakeFromEuler reverses this mapping, so the two must change together.
  return FVector(appRotUnitsToDegrees(Roll), appRotUnitsToDegrees(Pitch), appRotUnitsToDegrees(Yaw));
}

FRotator FRotator::MakeFromEuler(const FVector& Euler) {
  return FRotator(appDegreesToRotUnits(Euler.Y), appDegreesToRotUnits(Euler.Z), appDegreesToRotUnits(Euler.X));
}

FRotator RLerp(const FRotator& A, const FRotator& B, FLOAT Alpha, UBOOL bShortestPath) {
  // From yaw 60000 to 2000 the plain difference is -58000; normalised it is 7536, so half way is
  // 63768, across the wrap. Without bShortestPath the turn goes the long way round.
  const FRotator Delta = bShortestPath ? (B - A).GetNormalized() : B - A;
  return A + Delta * Alpha;
}

FRotator RInterpTo(const FRotator& Current, const FRotator& Target, FLOAT DeltaTime, FLOAT InterpSpeed) {
  if (InterpSpeed <= 0.f) return Target;
  const FRotator Delta = (Target - Current).GetNormalized();
  // Angles that differ by whole turns count as equal, and Target's own values are returned.
  if (Delta.IsZero()) return Target;
  return Current + Delta * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
}

FArchive& operator<<(FArchive& Ar, FRotator& R) { return Ar << R.Pitch << R.Yaw << R.Roll; }

// Perlin's reference permutation.
const BYTE GNoisePermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

namespace {

// The mask wraps every index, so the sums of up to a few hundred built below stay inside the 256
// entries.
inline INT NoisePerm(INT I) { return GNoisePermutation[I & 255]; }
inline DOUBLE NoiseFade(DOUBLE T) { return T * T * T * (T * (T * 6.0 - 15.0) + 10.0); }
inline DOUBLE NoiseLerp(DOUBLE T, DOUBLE A, DOUBLE B) { return A + T * (B - A); }
// The dot product of the offset with one of twelve edge gradients (four repeated).
inline DOUBLE NoiseGrad(INT Hash, DOUBLE X, DOUBLE Y, DOUBLE Z) {
  const INT H = Hash & 15;
  const DOUBLE U = H < 8 ? X : Y;
  const DOUBLE V = H < 4 ? Y : (H == 12 || H == 14 ? X : Z);
  // The two low bits choose the signs: hash 0 gives X + Y, and hash 5 gives -X + Z.
  return ((H & 1) == 0 ? U : -U) + ((H & 2) == 0 ? V : -V);
}

}  // namespace

// Blends the gradients of the eight cell corners along X, then Y, then Z. On whole-number
// coordinates the result is 0, because the only corner with any weight has a zero offset.
FLOAT appPerlinNoise3D(FLOAT InX, FLOAT InY, FLOAT InZ) {
  DOUBLE X = InX, Y = InY, Z = InZ;
  const DOUBLE FX = std::floor(X), FY = std::floor(Y), FZ = std::floor(Z);
  // The pattern repeats every 256 units. Floor keeps negative input continuous: -0.25 falls in
  // cell -1, masked to 255, with offset 0.75.
  const INT XI = (INT)FX & 255, YI = (INT)FY & 255, ZI = (INT)FZ & 255;
  X -= FX;
  Y -= FY;
  Z -= FZ;
  const DOUBLE U = NoiseFade(X), V = NoiseFade(Y), W = NoiseFade(Z);
  // Chained look-ups hash each corner: the first letter stands for the X side, the second for the
  // Y side, and adding 1 to the final index moves to the far Z side.
  const INT A = NoisePerm(XI) + YI, AA = NoisePerm(A) + ZI, AB = NoisePerm(A + 1) + ZI;
  const INT B = NoisePerm(XI + 1) + YI, BA = NoisePerm(B) + ZI, BB = NoisePerm(B + 1) + ZI;
  return (FLOAT)NoiseLerp(
      W,
      NoiseLerp(V, NoiseLerp(U, NoiseGrad(NoisePerm(AA), X, Y, Z), NoiseGrad(NoisePerm(BA), X - 1, Y, Z)),
                NoiseLerp(U, NoiseGrad(NoisePerm(AB), X, Y - 1, Z), NoiseGrad(NoisePerm(BB), X - 1, Y - 1, Z))),
      NoiseLerp(V, NoiseLerp(U, NoiseGrad(NoisePerm(AA + 1), X, Y, Z - 1), NoiseGrad(NoisePerm(BA + 1), X - 1, Y, Z - 1)),
                NoiseLerp(U, NoiseGrad(NoisePerm(AB + 1), X, Y - 1, Z - 1),
                          NoiseGrad(NoisePerm(BB + 1), X - 1, Y - 1, Z - 1))));
}
