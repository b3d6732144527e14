// The small orderings the localized clouds draw and keep their cells by: the draw records of a
// pass by distance (far first, or near first for the near pass), cells and bare keys by key, and
// the lattice point count of a level of detail's sprite grid. The comparators have the C library
// sort's signature.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

// One cell of a draw pass and its squared distance from the view.
struct FGloamCloudDrawRecord {
  INT ParticleIndex = 0;
  FLOAT DistanceSquared = 0.f;
};

// The passes a cell takes part in: the near pass (its draw bit 2), the far one (bit 1); any other
// pass draws cells of either.
enum EGloamCloudDrawPass : INT {
  CLOUDPASS_Any = 0,
  CLOUDPASS_Near = 2,
  CLOUDPASS_Far = 3,
};

// 1 when the first is nearer or either distance is not a number, -1 when farther, 0 when equal.
int CompareCloudDrawDistanceDescending(const void* _A, const void* _B);
// -1 when the first is nearer or either distance is not a number, 1 when farther, 0 when equal.
int CompareCloudDrawDistanceAscending(const void* _A, const void* _B);
// The cells' keys, first minus second in 32-bit arithmetic.
int CompareCloudParticleCellKeys(const void* _A, const void* _B);
int CompareUnsignedKeys(const void* _A, const void* _B);
// (n + 1) squared, in 32-bit arithmetic.
INT GetCloudGridPointCount(INT _Resolution);

// Sorts a pass's records in place for drawing, in the comparators' order: near first for the near
// pass, far first for the others. Records whose distance is not a number go last (the comparators
// answer them the same way both ways round, which a sort cannot order); equal distances and those
// last records keep the order of their cells.
void SortCloudDrawRecords(TArray<FGloamCloudDrawRecord>& _Records, INT _Pass);
