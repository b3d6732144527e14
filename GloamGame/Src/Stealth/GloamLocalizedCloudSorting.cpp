#include "GloamLocalizedCloudSorting.h"

#include "GloamLocalizedCloudLattice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

namespace {

// The order the comparators above give, made total so that one in-place sort serves: numbers
// first, then the distances that are not numbers; equal distances, and those among themselves, by
// cell, which is the order a pass collects its records in (a merge sort's stable order). Each
// record compares as one 64-bit key, without branches: random distances would mispredict them.
template <bool bNearFirst> struct FCloudDrawOrder {
  static uint64 Key(const FGloamCloudDrawRecord& _Record) {
    // +0 for -0, which the comparators call equal.
    const FLOAT Distance = _Record.DistanceSquared + 0.f;
    uint32 Bits;
    std::memcpy(&Bits, &Distance, sizeof(Bits));
    // The float's order as unsigned order, reversed for far first.
    uint32 Ordered = Bits ^ ((uint32)((int32)Bits >> 31) | 0x80000000u);
    if (!bNearFirst) Ordered = ~Ordered;
    Ordered = std::isnan(Distance) ? 0xFFFFFFFFu : Ordered;
    return ((uint64)Ordered << 32) | (uint64)((uint32)_Record.ParticleIndex ^ 0x80000000u);
  }
  bool operator()(const FGloamCloudDrawRecord& _A, const FGloamCloudDrawRecord& _B) const { return Key(_A) < Key(_B); }
};

}  // namespace

void SortCloudDrawRecords(TArray<FGloamCloudDrawRecord>& _Records, INT _Pass) {
  FGloamCloudDrawRecord* First = _Records.GetData();
  FGloamCloudDrawRecord* Last = First + _Records.Num();
  // In place and with the comparison inlined: the C library's sort calls the comparator through a
  // pointer and a stable partition takes a buffer, every pass of every frame.
  if (_Pass == CLOUDPASS_Near) std::sort(First, Last, FCloudDrawOrder<true>());
  else std::sort(First, Last, FCloudDrawOrder<false>());
}
