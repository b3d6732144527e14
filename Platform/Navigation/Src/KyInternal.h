// What the kit's sources share and its users never see.
#pragma once

#include <chrono>
#include <vector>

#include "KyCore.h"

namespace Ky {
// Wall time for the durations the kit measures (updates, time slices).
inline double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Recast and Detour allocate through the kit's allocator (and so the memory bridge); idempotent.
void InstallDetourAllocator();

// Plane geometry of outlines (obstacles, local path-finding zones): whether 2-D segments [A, B]
// and [C, D] cross (touching counts), and whether a point lies inside a polygon.
bool SegmentsCross2D(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& D);
bool InsidePolygon2D(const std::vector<Vec3>& Polygon, const Vec3& Point);
}  // namespace Ky
