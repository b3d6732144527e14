// Kit space (Z up) to Detour's (Y up) and back: a rotation, so triangle windings keep their sense.
#pragma once

#include "KyCore.h"

namespace Ky {

struct DetourPoint {
  float V[3];
  explicit DetourPoint(const Vec3& Kit) : V{Kit.X, Kit.Z, -Kit.Y} {}
};

inline Vec3 FromDetour(const float* V) { return Vec3(V[0], -V[2], V[1]); }

}  // namespace Ky
