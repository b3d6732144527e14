// Points on the navigation mesh: whether a point stands on a usable triangle, a point moved onto the
// mesh and off its obstacles, and the nearest mesh point within a search box (optionally inside one
// navigation room). Points are in world units; game thread only (the box query's buffer is shared).
#pragma once

#include "CoreTypes.h"
#include "KyTriangles.h"
#include "UnVector.h"

namespace Ky {
class Database;
class World;
}  // namespace Ky

// Who asks: the navigation world it stands in and the obstacle layers that block it (0: none).
struct FGloamNavMeshAgent {
  Ky::World* mWorld = nullptr;
  DWORD mObstacleLayers = 0;
};

struct FGloamNavMeshQueryOptions {
  // World units above and below the point the search box reaches.
  FLOAT mHeightTolerance = 0.f;
  // The room whose triangles may be chosen; -1: any.
  INT mRoomFilter = -1;
};

// _Point moved _Distance toward the triangle's centroid, stopping there: a triangle smaller than the
// step keeps the point inside it. Navigation units.
Ky::Vec3 MoveTowardTriangleCentroid(const Ky::Vec3& _Point, const Ky::Vec3 _Corners[3], FLOAT _Distance);

// How many triangles the box query of FindNearestNavMeshPoint looks at; the rest are not seen.
inline constexpr INT GloamNavMeshBoxQueryCapacity = 100;

// TRUE when the navigation data of the agent's world has a triangle under the point that no
// obstacle of the agent's layers covers; the triangle into _OutTriangle when given.
UBOOL FindNavTriangleAt(const FVector& _Point, const FGloamNavMeshAgent* _Agent, Ky::TriangleRef* _OutTriangle);

// Onto the current world's mesh: the triangle under the point (else the nearest, the point moved a
// little toward its middle), off the agent's obstacles. TRUE when the point was moved; the
// triangle found is written in any case.
UBOOL SnapToNavMesh(FVector& _Point, const FGloamNavMeshAgent* _Agent, Ky::TriangleRef* _OutTriangle);

// The nearest point of the navigation data within _SearchRadius (world units) horizontally and the
// options' height tolerance vertically, triangles at or above the point costing more; TRUE with
// the point moved there and its triangle. _bHeroSafe keeps to triangles of actual rooms unless the
// AI manager's hero checks say the hero is out of territory.
UBOOL FindNearestNavMeshPoint(FVector& _Point, FLOAT _SearchRadius, const FGloamNavMeshAgent* _Agent,
                              const Ky::Database* _NavData, const FGloamNavMeshQueryOptions& _Options,
                              Ky::TriangleRef* _OutTriangle, UBOOL _bHeroSafe);
