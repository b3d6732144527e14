#include "GloamLocalizedCloudSorting.h"

#include "GloamLocalizedCloudLattice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int CompareCloudDrawDistanceDescending(const void* _A, const void* _B) {
  const FLOAT A = static_cast<const FGloamCloudDrawRecord*>(_A)->DistanceSquared;
  const FLOAT B = static_cast<const FGloamCloudDrawRecord*>(_B)->DistanceSquared;
  if (A > B) return -1;
  if (A == B) return 0;
  return 1;
}

int CompareCloudDrawDistanceAscending(const void* _A, const void* _B) {
  const FLOAT A = static_cast<const FGloamCloudDrawRecord*>(_A)->DistanceSquared;
  const FLOAT B = static_cast<const FGloamCloudDrawRecord*>(_B)->DistanceSquared;
  if (A > B) return 1;
  if (A == B) return 0;
  return -1;
}

int CompareCloudParticleCellKeys(const void* _A, const void* _B) {
  return (int)(static_cast<const FGloamCloudCell*>(_A)->Key - static_cast<const FGloamCloudCell*>(_B)->Key);
}

int CompareUnsignedKeys(const void* _A, const void* _B) {
  return (int)(*static_cast<const DWORD*>(_A) - *static_cast<const DWORD*>(_B));
}

INT GetCloudGridPointCount(INT _Resolution) {
  const DWORD Side = (DWORD)_Resolution + 1u;
  return (INT)(Side * Side);
}

void SortCloudDrawRecords(TArray<FGloamCloudDrawRecord>& _Records, INT _Pass) {
  FGloamCloudDrawRecord* First = _Records.GetData();
  FGloamCloudDrawRecord* Last = First + _Records.Num();
  FGloamCloudDrawRecord* Numbers =
      std::stable_partition(First, Last, [](const FGloamCloudDrawRecord& _Record) { return !std::isnan(_Record.DistanceSquared); });
  const size_t Sorted = (size_t)(Numbers - First);
  if (Sorted < 2) return;
  std::qsort(First, Sorted, sizeof(FGloamCloudDrawRecord),
             _Pass == CLOUDPASS_Near ? CompareCloudDrawDistanceAscending : CompareCloudDrawDistanceDescending);
}
