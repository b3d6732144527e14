// Small helpers of the navigation code: byte order, the triangle key of the triangle-to-room map,
// and the position query of the room code (the triangle under a point, and whether its terrain
// kinds are the ones asked for).
#pragma once

#include "CoreTypes.h"
#include "KyTriangles.h"

namespace Ky {
class Database;
}

// Reverses the four bytes of a 32-bit value in place (resource data of the other byte order).
void SwapBytes32(DWORD& _Value);

// The key the triangle-to-room map files a triangle under: the low bytes of its cell x, cell y and
// triangle index, highest byte 0.
DWORD MakeTriangleKey(const Ky::TriangleRef& _Triangle);

struct FGloamNavPositionQuery {
  // Navigation coordinates.
  Ky::Vec3 mPosition;
  DWORD mTerrainMask = 0;
  Ky::TriangleRef mTriangles[3];
  const Ky::Database* mNavData = nullptr;
  // Set by MarkTerrainMatch.
  BYTE mbTerrainMatch = 0;
};

// The triangle of the query's navigation data under its position into _Out; FALSE, leaving _Out
// as it was, when there is none.
UBOOL FindTriangleAtPosition(const FGloamNavPositionQuery& _Query, Ky::TriangleRef& _Out);
// The query's terrain-match flag: 1 when the triangle's terrain mask is not all ones and shares a
// bit with the query's mask, else 0. Always TRUE.
UBOOL MarkTerrainMatch(FGloamNavPositionQuery& _Query, const Ky::TriangleRef& _Triangle);
