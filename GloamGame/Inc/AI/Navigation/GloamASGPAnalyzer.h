// The area around a positioning client, cut into 32 angular sectors and three rings: how many
// rings of each sector are free of walls, and one candidate point per sector on each of the two
// outer rings. Everything but the world-unit copies is in navigation units. Angles are pseudo-angles
// (DiamondAngle) so that classifying a wall costs no trigonometry.
#pragma once

#include "CoreTypes.h"

// A 2D or 3D point in navigation units, laid out as three floats.
struct FGloamASGPPoint {
  FLOAT X = 0.f, Y = 0.f, Z = 0.f;
};

struct FGloamASGPWallSegment {
  FGloamASGPPoint P0, P1;
};
static_assert(sizeof(FGloamASGPWallSegment) == 24);

// A candidate point on a ring.
struct FGloamASGPSlot {
  FLOAT X = 0.f, Y = 0.f, Z = 0.f;
  // -1 once the mesh gave the slot a height.
  FLOAT Marker = 0.f;
  FLOAT WorldX = 0.f, WorldY = 0.f, WorldZ = 0.f;
  BYTE Valid = 0;
  // 2 until the client judged it; 1 usable, 0 not.
  BYTE State = 0;
  BYTE Pad[2] = {0, 0};
};
static_assert(sizeof(FGloamASGPSlot) == 32);

struct FGloamASGPDirection {
  FLOAT Cos = 0.f, Sin = 0.f;
};

// The rings of a wall that is not taken: see SegmentCircleClip.
enum : INT { ASGP_Clip_None = 0, ASGP_Clip_Inside = 1, ASGP_Clip_EntryOnSegment = 2, ASGP_Clip_ExitOnSegment = 4 };

// Monotonic in the true angle of (X, Y), in degrees [0, 360); exact on multiples of 45.
FLOAT DiamondAngle(FLOAT X, FLOAT Y);

// The stretch of segment S0-S1 inside the circle of Radius round Centre (2D); FALSE when none.
UBOOL SegmentCircleClip(const FGloamASGPPoint& S0, const FGloamASGPPoint& S1, const FGloamASGPPoint& Centre,
                        FLOAT Radius, FGloamASGPPoint& OutEntry, FGloamASGPPoint& OutExit);
// The same against a sphere: 0 when no part is inside, else ASGP_Clip_Inside plus the flags of the
// end points that lie strictly inside the segment.
INT SegmentSphereClip(const FGloamASGPPoint& S0, const FGloamASGPPoint& S1, const FGloamASGPPoint& Centre,
                      FLOAT Radius, FGloamASGPPoint& OutEntry, FGloamASGPPoint& OutExit);
// The point of A-B nearest to P (3D, clamped to the segment).
FGloamASGPPoint NearestPointOnSegment(const FGloamASGPPoint& A, const FGloamASGPPoint& B, const FGloamASGPPoint& P);

struct FGloamASGPAnalyzer {
  enum { SectorCount = 32 };

  FGloamASGPPoint WorldCentre;
  FGloamASGPPoint Centre;
  FLOAT InnerRadius = 0.f;
  FLOAT MiddleRadius = 0.f;
  FLOAT OuterRadius = 0.f;
  FLOAT SamplingRadius = 0.f;
  FLOAT SectorAngle = 0.f;
  FLOAT CosSectorAngle = 0.f;
  INT RotationSectors = 0;
  FLOAT RotationDegrees = 0.f;
  FGloamASGPPoint RebuildCentre;
  INT FreeRings[SectorCount];
  // Indexed by absolute sector.
  FGloamASGPSlot OuterSlots[SectorCount];
  FGloamASGPSlot MiddleSlots[SectorCount];
  FGloamASGPDirection SectorDirections[SectorCount];
  FGloamASGPDirection SectorEdges[SectorCount];

  explicit FGloamASGPAnalyzer(FLOAT SectorAngleHint = 11.25f);

  void SetRadii(FLOAT Inner, FLOAT Middle, FLOAT Outer, FLOAT Sampling);
  FLOAT GetRingRadius(INT Ring) const;
  // Whether a sector with that many free rings can give a point on the ring.
  static UBOOL RingAccepts(INT Ring, INT FreeRingCount);

  void Rebuild(const FGloamASGPPoint& NewCentre);
  static INT SectorOfAngle(FLOAT Angle);
  // In the rotated frame.
  INT SectorOfPoint(const FGloamASGPPoint& Point) const;
  INT GetFreeRings(INT Sector) const { return FreeRings[Sector & (SectorCount - 1)]; }
  // Rings 2 and 3 only; Sector in the rotated frame.
  FGloamASGPSlot* GetSlot(INT Sector, INT Ring);
  const FGloamASGPSlot* GetSlot(INT Sector, INT Ring) const;
  UBOOL GetSectorPoint(INT Sector, INT Ring, UBOOL bStrict, FGloamASGPPoint& Out) const;

  void MarkWalls(const FGloamASGPWallSegment* WallsA, INT CountA, const FGloamASGPWallSegment* WallsB, INT CountB,
                 const FGloamASGPPoint& NavCentre, FLOAT MaxSlopeDegrees, const FGloamASGPPoint& Forward,
                 FLOAT HalfQuadrantDegrees);
  void MarkWall(const FGloamASGPWallSegment& Wall, FLOAT SlopeTangent);

private:
  void ClearSlotsAndDirections();
  void MarkSpan(const FGloamASGPPoint& A, const FGloamASGPPoint& B, INT Limit);
};
static_assert(sizeof(FGloamASGPAnalyzer) == 2756);
