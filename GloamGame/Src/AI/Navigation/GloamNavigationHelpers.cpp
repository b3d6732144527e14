/*
 * Helpers for navigation queries: byte swapping, packing a triangle reference into a key, finding
 * the triangle at a position and testing its terrain against a mask.
 */
#include "Navigation/GloamNavigationHelpers.h"

#include "KyDatabase.h"
#include "UnMem.h"

void SwapBytes32(DWORD& _Value) {
  _Value = ((_Value & 0x000000FFu) << 24) | ((_Value & 0x0000FF00u) << 8) | ((_Value & 0x00FF0000u) >> 8) |
           ((_Value & 0xFF000000u) >> 24);
}

DWORD MakeTriangleKey(const Ky::TriangleRef& _Triangle) {
  // Cell (1, 2) with triangle 3 gives 0x030201. Only the low 8 bits count, so triangles 1 and 257
  // share a key.
  return (DWORD(_Triangle.CellX) & 0xFFu) | ((DWORD(_Triangle.CellY) & 0xFFu) << 8) |
         ((DWORD(_Triangle.Triangle) & 0xFFu) << 16);
}

UBOOL FindTriangleAtPosition(const FGloamNavPositionQuery& _Query, Ky::TriangleRef& _Out) {
  if (!_Query.mNavData) return FALSE;
  Ky::PositionQuery Query;
  Query.Position = _Query.mPosition;
  void* Scratch = appMalloc(Ky::PositionQueryScratchSize);
  const UBOOL bFound = Scratch && _Query.mNavData->RunPositionQuery(Query, Scratch, Ky::PositionQueryScratchSize) &&
                       Query.Status == Ky::PositionQuery::StatusFound;
  appFree(Scratch);
  // _Out stays untouched when nothing is found.
  if (bFound) _Out = Query.Result;
  return bFound;
}

UBOOL MarkTerrainMatch(FGloamNavPositionQuery& _Query, const Ky::TriangleRef& _Triangle) {
  const DWORD Mask = _Query.mNavData ? _Query.mNavData->GetTriangleTerrainMask(_Triangle) : 0u;
  // A mask with every bit set counts as no match, not as all terrains.
  _Query.mbTerrainMatch = Mask != 0xFFFFFFFFu && (Mask & _Query.mTerrainMask) != 0 ? 1 : 0;
  return TRUE;
}
