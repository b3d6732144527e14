/*
 * Divides the ground around a client into 32 sectors and three rings and works out how many rings
 * the walls leave free in each sector. Rebuild comes first: it frees the rings and places slots on
 * the outer and middle circles. Code that reads the mesh then gives the slots heights, and
 * MarkWalls takes the facing, clips walls against the circles and lowers the free counts. Slots
 * and directions are indexed by absolute sector, while FreeRings and the sector arguments of the
 * queries count from RotationSectors.
 */
#include "Navigation/GloamASGPAnalyzer.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr FLOAT AnalyzerDegreesToRadians = 3.14159265358979f / 180.f;
// Navigation to world units (the second axis is mirrored).
constexpr FLOAT AnalyzerNavToWorld[3] = {100.f, -100.f, 100.f};
// A clip of a shorter segment (squared) is never inside.
constexpr FLOAT AnalyzerMinClipLengthSquared = 1e-5f;

FLOAT WrapAnalyzerDegrees(FLOAT Angle) {
  Angle = std::fmod(Angle, 360.f);
  return Angle < 0.f ? Angle + 360.f : Angle;
}

// The sector index of an angle before it is taken modulo 32 (65536 steps per sector).
INT RawSectorOfAngle(FLOAT Angle) { return INT(Angle * 5825.4224f + 32767.f) >> 16; }

// Solves |S0 + t (S1 - S0) - C| = R over the first Dims axes; FALSE when no part lies inside.
UBOOL AnalyzerClipRoots(const FGloamASGPPoint& S0, const FGloamASGPPoint& S1, const FGloamASGPPoint& C, FLOAT Radius,
                int Dims, FLOAT& T0, FLOAT& T1) {
  const FLOAT D[3] = {S1.X - S0.X, S1.Y - S0.Y, Dims == 3 ? S1.Z - S0.Z : 0.f};
  const FLOAT F[3] = {S0.X - C.X, S0.Y - C.Y, Dims == 3 ? S0.Z - C.Z : 0.f};
  const FLOAT A = D[0] * D[0] + D[1] * D[1] + D[2] * D[2];
  if (A < AnalyzerMinClipLengthSquared) return FALSE;
  const FLOAT B = 2.f * (F[0] * D[0] + F[1] * D[1] + F[2] * D[2]);
  const FLOAT Cc = F[0] * F[0] + F[1] * F[1] + F[2] * F[2] - Radius * Radius;
  const FLOAT Disc = B * B - 4.f * A * Cc;
  if (Disc < 0.f) return FALSE;
  const FLOAT Root = std::sqrt(Disc);
  T0 = (-B - Root) / (2.f * A);
  T1 = (-B + Root) / (2.f * A);
  // Both roots on one side of [0, 1] mean the segment stops short of the circle or starts beyond
  // it. A segment wholly inside is kept: from -1 to 1 on one axis with radius 2, the roots are
  // -0.5 and 1.5.
  if ((T0 <= 0.f && T1 <= 0.f) || (T0 >= 1.f && T1 >= 1.f)) return FALSE;
  return TRUE;
}

FGloamASGPPoint AnalyzerLerp(const FGloamASGPPoint& A, const FGloamASGPPoint& B, FLOAT T) {
  return {A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y), A.Z + T * (B.Z - A.Z)};
}

}  // namespace

// Gives a counter-clockwise angle from +X without trigonometry: in each 45-degree octant it grows
// linearly with the ratio of the shorter axis to the longer. It is exact at multiples of 45 and up
// to about 4 degrees off between them: (2, 1) gives 22.5, where the true angle is 26.6.
FLOAT DiamondAngle(FLOAT X, FLOAT Y) {
  const FLOAT AX = std::fabs(X), AY = std::fabs(Y);
  if (AX == 0.f && AY == 0.f) return 0.f;
  if (X >= 0.f && Y >= 0.f) return AX >= AY ? 45.f * AY / AX : (2.f - AX / AY) * 45.f;
  if (X < 0.f && Y >= 0.f) return AY >= AX ? (2.f + AX / AY) * 45.f : (4.f - AY / AX) * 45.f;
  if (X < 0.f) return AX >= AY ? (4.f + AY / AX) * 45.f : (6.f - AX / AY) * 45.f;
  return AY >= AX ? (6.f + AX / AY) * 45.f : (8.f - AY / AX) * 45.f;
}

// The roots are solved in X and Y only, but the cut points are interpolated on all three axes and
// so stay on the segment. An end already inside the circle is returned as it is.
UBOOL SegmentCircleClip(const FGloamASGPPoint& S0, const FGloamASGPPoint& S1, const FGloamASGPPoint& Centre,
                        FLOAT Radius, FGloamASGPPoint& OutEntry, FGloamASGPPoint& OutExit) {
  FLOAT T0 = 0.f, T1 = 0.f;
  if (!AnalyzerClipRoots(S0, S1, Centre, Radius, 2, T0, T1)) return FALSE;
  OutEntry = (T0 > 0.f && T0 < 1.f) ? AnalyzerLerp(S0, S1, T0) : S0;
  OutExit = (T1 > 0.f && T1 < 1.f) ? AnalyzerLerp(S0, S1, T1) : S1;
  return TRUE;
}

// Unlike SegmentCircleClip, height counts in the distance, and the result tells which ends were
// cut: a segment that starts inside and leaves gives ASGP_Clip_Inside with
// ASGP_Clip_ExitOnSegment.
INT SegmentSphereClip(const FGloamASGPPoint& S0, const FGloamASGPPoint& S1, const FGloamASGPPoint& Centre,
                      FLOAT Radius, FGloamASGPPoint& OutEntry, FGloamASGPPoint& OutExit) {
  FLOAT T0 = 0.f, T1 = 0.f;
  if (!AnalyzerClipRoots(S0, S1, Centre, Radius, 3, T0, T1)) return ASGP_Clip_None;
  INT Result = ASGP_Clip_Inside;
  OutEntry = S0;
  OutExit = S1;
  if (T0 > 0.f && T0 < 1.f) {
    OutEntry = AnalyzerLerp(S0, S1, T0);
    Result |= ASGP_Clip_EntryOnSegment;
  }
  if (T1 > 0.f && T1 < 1.f) {
    OutExit = AnalyzerLerp(S0, S1, T1);
    Result |= ASGP_Clip_ExitOnSegment;
  }
  return Result;
}

FGloamASGPPoint NearestPointOnSegment(const FGloamASGPPoint& A, const FGloamASGPPoint& B, const FGloamASGPPoint& P) {
  const FLOAT D[3] = {B.X - A.X, B.Y - A.Y, B.Z - A.Z};
  const FLOAT LengthSquared = D[0] * D[0] + D[1] * D[1] + D[2] * D[2];
  if (LengthSquared <= 0.f) return A;
  const FLOAT T = ((P.X - A.X) * D[0] + (P.Y - A.Y) * D[1] + (P.Z - A.Z) * D[2]) / LengthSquared;
  if (T <= 0.f) return A;
  if (T >= 1.f) return B;
  return AnalyzerLerp(A, B, T);
}

FGloamASGPAnalyzer::FGloamASGPAnalyzer(FLOAT SectorAngleHint) {
  // The world centre stays zero until the first analysis: a disturbance's client reads that as
  // "never analysed".
  Centre = {FLT_MAX, FLT_MAX, FLT_MAX};
  const INT Count = SectorAngleHint > 0.f ? INT(std::ceil(360.f / SectorAngleHint)) : SectorCount;
  SectorAngle = 360.f / FLOAT(Count);
  CosSectorAngle = std::cos(SectorAngle * AnalyzerDegreesToRadians);
  for (INT& Rings : FreeRings) Rings = 3;
  ClearSlotsAndDirections();
}

void FGloamASGPAnalyzer::ClearSlotsAndDirections() {
  for (FGloamASGPSlot& Slot : OuterSlots) Slot = FGloamASGPSlot();
  for (FGloamASGPSlot& Slot : MiddleSlots) Slot = FGloamASGPSlot();
  for (FGloamASGPDirection& Direction : SectorDirections) Direction = FGloamASGPDirection();
  for (FGloamASGPDirection& Direction : SectorEdges) Direction = FGloamASGPDirection();
}

// Placed slots keep their old radius until the next Rebuild. MarkWall clips from the outside in,
// so Inner <= Middle <= Outer must hold.
void FGloamASGPAnalyzer::SetRadii(FLOAT Inner, FLOAT Middle, FLOAT Outer, FLOAT Sampling) {
  InnerRadius = Inner;
  MiddleRadius = Middle;
  OuterRadius = Outer;
  SamplingRadius = Sampling;
}

FLOAT FGloamASGPAnalyzer::GetRingRadius(INT Ring) const {
  switch (Ring) {
    case 1: return InnerRadius;
    case 2: return MiddleRadius;
    case 3: return OuterRadius;
    default: return 0.f;
  }
}

// Ring 2 is accepted with a single free ring because GetSectorPoint then draws the point in to
// ring 1. Ring 3 is not drawn in and needs all three.
UBOOL FGloamASGPAnalyzer::RingAccepts(INT Ring, INT FreeRingCount) {
  if (Ring == 1 || Ring == 2) return FreeRingCount >= 1 && FreeRingCount <= 3;
  if (Ring == 3) return FreeRingCount == 3;
  return FALSE;
}

// MarkWalls only ever lowers FreeRings, so without this reset the walls around an earlier centre
// would stay marked. Centre itself is left for MarkWalls to set.
void FGloamASGPAnalyzer::Rebuild(const FGloamASGPPoint& NewCentre) {
  for (INT& Rings : FreeRings) Rings = 3;
  ClearSlotsAndDirections();
  RebuildCentre = NewCentre;
  for (INT Sector = 0; Sector < SectorCount; ++Sector) {
    const FLOAT Middle = FLOAT(Sector) * SectorAngle * AnalyzerDegreesToRadians;
    const FLOAT Edge = (FLOAT(Sector) * SectorAngle - 0.5f * SectorAngle) * AnalyzerDegreesToRadians;
    SectorDirections[Sector] = {std::cos(Middle), std::sin(Middle)};
    SectorEdges[Sector] = {std::cos(Edge), std::sin(Edge)};
  }
  // Four quarters of eight sectors, from the start of the rotated frame.
  for (INT Quarter = 0; Quarter < 4; ++Quarter) {
    for (INT Step = 0; Step < 8; ++Step) {
      const INT Sector = (RotationSectors + Quarter * 8 + Step) & (SectorCount - 1);
      const FGloamASGPDirection& Direction = SectorDirections[Sector];
      for (FGloamASGPSlot* Slot : {&OuterSlots[Sector], &MiddleSlots[Sector]}) {
        const FLOAT Radius = Slot == &OuterSlots[Sector] ? OuterRadius : MiddleRadius;
        // The lowest float lets the first floor found under the slot win the height comparison;
        // Valid stays 0 until one does.
        Slot->Z = -FLT_MAX;
        Slot->Valid = 0;
        Slot->State = 2;
        Slot->X = NewCentre.X + Radius * Direction.Cos;
        Slot->Y = NewCentre.Y + Radius * Direction.Sin;
      }
    }
  }
}

// Adding about half a sector before the shift rounds to the nearest sector, so sector 0 reaches
// from about -5.6 to 5.6 degrees. 90 gives 8, and 360 gives 32, which the mask turns into 0.
INT FGloamASGPAnalyzer::SectorOfAngle(FLOAT Angle) { return RawSectorOfAngle(Angle) & (SectorCount - 1); }

// The result is relative to the rotated frame: with RotationSectors 4, a point at 90 degrees lies
// in absolute sector 8 and gives 4.
INT FGloamASGPAnalyzer::SectorOfPoint(const FGloamASGPPoint& Point) const {
  const FLOAT DX = Point.X - Centre.X, DY = Point.Y - Centre.Y;
  if (DX == 0.f && DY == 0.f) return 0;
  return (SectorOfAngle(DiamondAngle(DX, DY)) - RotationSectors) & (SectorCount - 1);
}

FGloamASGPSlot* FGloamASGPAnalyzer::GetSlot(INT Sector, INT Ring) {
  return const_cast<FGloamASGPSlot*>(static_cast<const FGloamASGPAnalyzer*>(this)->GetSlot(Sector, Ring));
}

// The inner ring has no slots, so ring 1 gives null.
const FGloamASGPSlot* FGloamASGPAnalyzer::GetSlot(INT Sector, INT Ring) const {
  const INT Absolute = (Sector + RotationSectors) & (SectorCount - 1);
  if (Ring == 3) return &OuterSlots[Absolute];
  if (Ring == 2) return &MiddleSlots[Absolute];
  return nullptr;
}

// With one free ring, asking for ring 2 fails when strict and gives ring 1's radius when not. The
// point takes the centre's height, not the mesh's.
UBOOL FGloamASGPAnalyzer::GetSectorPoint(INT Sector, INT Ring, UBOOL bStrict, FGloamASGPPoint& Out) const {
  const INT Free = GetFreeRings(Sector);
  if (bStrict ? Free < Ring : !RingAccepts(Ring, Free)) return FALSE;
  // Not strict, a sector whose outer rings are walled gives its outermost free ring's point.
  const FLOAT Radius = (bStrict || Free >= Ring) ? GetRingRadius(Ring) : GetRingRadius(Free);
  const FGloamASGPDirection& Direction = SectorDirections[(Sector + RotationSectors) & (SectorCount - 1)];
  Out = {Centre.X + Radius * Direction.Cos, Centre.Y + Radius * Direction.Sin, Centre.Z};
  return TRUE;
}

void FGloamASGPAnalyzer::MarkWalls(const FGloamASGPWallSegment* WallsA, INT CountA, const FGloamASGPWallSegment* WallsB,
                                   INT CountB, const FGloamASGPPoint& NavCentre, FLOAT MaxSlopeDegrees,
                                   const FGloamASGPPoint& Forward, FLOAT HalfQuadrantDegrees) {
  // The frame turns with the client's facing.
  RotationSectors = (SectorOfAngle(DiamondAngle(Forward.X, Forward.Y)) - SectorOfAngle(HalfQuadrantDegrees)) &
                    (SectorCount - 1);
  // A facing of 90 degrees (sector 8) with a half quadrant of 45 (sector 4) gives RotationSectors
  // 4, so the facing sits at relative sector 4. Rotation and Centre must be set before the walls,
  // because MarkSpan measures angles from both.
  RotationDegrees = FLOAT(RotationSectors) * SectorAngle;
  Centre = NavCentre;
  WorldCentre = {NavCentre.X * AnalyzerNavToWorld[0], NavCentre.Y * AnalyzerNavToWorld[1], NavCentre.Z * AnalyzerNavToWorld[2]};
  const FLOAT SlopeTangent = std::tan(MaxSlopeDegrees * AnalyzerDegreesToRadians);
  for (INT Index = 0; Index < CountA; ++Index) MarkWall(WallsA[Index], SlopeTangent);
  for (INT Index = 0; Index < CountB; ++Index) MarkWall(WallsB[Index], SlopeTangent);
  // Only slots that a triangle has given a height are converted, so projection has to run before
  // this. Navigation (1.5, 2, 0.3) becomes world (150, -200, 30).
  for (INT Step = 0; Step < SectorCount; ++Step) {
    const INT Sector = (RotationSectors + Step) & (SectorCount - 1);
    for (FGloamASGPSlot* Slot : {&OuterSlots[Sector], &MiddleSlots[Sector]}) {
      if (!Slot->Valid) continue;
      Slot->WorldX = Slot->X * AnalyzerNavToWorld[0];
      Slot->WorldY = Slot->Y * AnalyzerNavToWorld[1];
      Slot->WorldZ = Slot->Z * AnalyzerNavToWorld[2];
    }
  }
}

void FGloamASGPAnalyzer::MarkWall(const FGloamASGPWallSegment& Wall, FLOAT SlopeTangent) {
  const FGloamASGPPoint& P0 = Wall.P0;
  const FGloamASGPPoint& P1 = Wall.P1;
  // The order of a wall's ends decides its face: the centre must lie left of P0 to P1, as the
  // origin does for (1, -1) to (1, 1). Zero lengths are not divided, and a wall without length is
  // dropped by the clip.
  FLOAT DX = P1.X - P0.X, DY = P1.Y - P0.Y;
  if (const FLOAT Length = std::sqrt(DX * DX + DY * DY); Length > 0.f) {
    DX /= Length;
    DY /= Length;
  }
  FLOAT VX = Centre.X - P0.X, VY = Centre.Y - P0.Y;
  if (const FLOAT Length = std::sqrt(VX * VX + VY * VY); Length > 0.f) {
    VX /= Length;
    VY /= Length;
  }
  // Only the face of a border that looks at the centre walls it in.
  if (DX * VY - DY * VX < 0.f) return;
  const FGloamASGPPoint Nearest = NearestPointOnSegment(P0, P1, Centre);
  const FLOAT Height = std::fabs(Nearest.Z - Centre.Z);
  // The ratio is horizontal distance over height: with SlopeTangent 1, a border 2 above the centre
  // counts only from 2 away. At equal height there is nothing to divide by and the border counts.
  if (Height > 0.f) {
    const FLOAT HX = Nearest.X - Centre.X, HY = Nearest.Y - Centre.Y;
    // Borders well above or below the ring plane belong to another floor.
    if (std::sqrt(HX * HX + HY * HY) / Height < SlopeTangent) return;
  }
  FGloamASGPPoint OuterA, OuterB;
  if (!SegmentCircleClip(P0, P1, Centre, OuterRadius, OuterA, OuterB)) return;
  // Each clip works on the piece left by the one before, since a wall that misses a circle cannot
  // reach a smaller one. The limit is the number of rings still free in front of the wall: 2, then
  // 1, then 0.
  MarkSpan(OuterA, OuterB, 2);
  FGloamASGPPoint MiddleA, MiddleB;
  if (!SegmentCircleClip(OuterA, OuterB, Centre, MiddleRadius, MiddleA, MiddleB)) return;
  MarkSpan(MiddleA, MiddleB, 1);
  FGloamASGPPoint InnerA, InnerB;
  if (SegmentCircleClip(MiddleA, MiddleB, Centre, InnerRadius, InnerA, InnerB)) MarkSpan(InnerA, InnerB, 0);
}

void FGloamASGPAnalyzer::MarkSpan(const FGloamASGPPoint& A, const FGloamASGPPoint& B, INT Limit) {
  const FLOAT AngleA = WrapAnalyzerDegrees(DiamondAngle(A.X - Centre.X, A.Y - Centre.Y) - RotationDegrees);
  const FLOAT AngleB = WrapAnalyzerDegrees(DiamondAngle(B.X - Centre.X, B.Y - Centre.Y) - RotationDegrees);
  // Counter-clockwise as seen from the centre: A first when the centre lies left of A-B.
  const FLOAT Side = (B.X - A.X) * (Centre.Y - A.Y) - (B.Y - A.Y) * (Centre.X - A.X);
  FLOAT Start = Side >= 0.f ? AngleA : AngleB;
  FLOAT End = Side >= 0.f ? AngleB : AngleA;
  // A span across the frame's start is unrolled: 350 to 10 becomes 350 to 370, raw sectors 31 to
  // 33, which the mask folds to 31, 0 and 1.
  if (End < Start) End += 360.f;
  const INT First = RawSectorOfAngle(Start);
  const INT Last = RawSectorOfAngle(End);
  for (INT Sector = First; Sector <= Last && Sector < First + SectorCount; ++Sector) {
    INT& Rings = FreeRings[Sector & (SectorCount - 1)];
    // The smallest limit wins, so the order of the walls does not matter.
    if (Limit < Rings) Rings = Limit;
  }
}
