/*
 * Keeps a table of indexes per owner object, one entry for each of its instances, with -1 for
 * "none". SerializeIndexTable reads a table from an archive and Register stores it under the
 * owner; the getters answer for unknown owners too. The owner pointer is only a key and doesn't
 * keep the object alive, so Unregister has to be called before the owner goes.
 */
#include "UnInstanceRegistry.h"

#include "UnArchive.h"

#include <unordered_map>

namespace {

// A static inside a function is built on first use, so the map exists even for calls made while
// other statics are being set up.
std::unordered_map<const UObject*, TArray<INT>>& Records() {
  static std::unordered_map<const UObject*, TArray<INT>> Map;
  return Map;
}

constexpr INT IndexedTableLicenseeVersion = 132;

}  // namespace

UBOOL FInstanceRegistry::SerializeIndexTable(FArchive& Ar, INT NumInstances, TArray<INT>& OutIndexes) {
  OutIndexes.Empty();
  INT Size = 0;
  Ar << Size;
  if (Ar.IsError()) return FALSE;
  // The version decides what Size means: a number of indexes from IndexedTableLicenseeVersion on,
  // a number of bytes before it.
  const UBOOL bIndexed = Ar.LicenseeVer() >= IndexedTableLicenseeVersion;
  // Worked out in 64 bits: a Size of 1073741824 times 4 would wrap to 0 in 32 bits and pass the
  // check against the remaining length.
  const SQWORD Bytes = bIndexed ? (SQWORD)Size * (SQWORD)sizeof(INT) : (SQWORD)Size;
  const SQWORD Total = Ar.TotalSize();
  const SQWORD Pos = Ar.Tell();
  // The size comes from the file: a table that cannot fit what is left, or that holds more
  // indexes than instances, is damage, not data.
  if (Size < 0 || (bIndexed && Size > NumInstances)) return FALSE;
  // The check is left out when the archive can't tell its size or position.
  if (Total != INDEX_NONE && Pos != INDEX_NONE && Bytes > Total - Pos) return FALSE;
  // The older block is skipped, not read. It succeeds with no indexes, which Register then turns
  // into -1 for each instance.
  if (!bIndexed) {
    if (Pos != INDEX_NONE) Ar.Seek(Pos + Bytes);
    return TRUE;
  }
  OutIndexes.Reserve(Size);
  for (INT Index = 0; Index < Size; ++Index) {
    INT Value = -1;
    Ar << Value;
    OutIndexes.AddItem(Value);
  }
  return !Ar.IsError();
}

void FInstanceRegistry::Register(const UObject* Owner, INT NumInstances, const TArray<INT>& Indexes) {
  if (!Owner) return;
  TArray<INT>& Table = Records()[Owner];
  Table.Empty();
  Table.Reserve(NumInstances);
  // Fits the table to the instance count: 4 instances with the indexes 7 and 2 store 7, 2, -1, -1,
  // and surplus indexes are dropped.
  for (INT Index = 0; Index < NumInstances; ++Index) Table.AddItem(Indexes.IsValidIndex(Index) ? Indexes(Index) : -1);
}

void FInstanceRegistry::Unregister(const UObject* Owner) { Records().erase(Owner); }

UBOOL FInstanceRegistry::IsRegistered(const UObject* Owner) { return Records().count(Owner) != 0; }

INT FInstanceRegistry::GetNumInstances(const UObject* Owner) {
  const auto It = Records().find(Owner);
  return It == Records().end() ? 0 : It->second.Num();
}

// An unknown owner, an instance out of range and an instance without an index all give -1.
INT FInstanceRegistry::GetIndex(const UObject* Owner, INT Instance) {
  const auto It = Records().find(Owner);
  if (It == Records().end() || !It->second.IsValidIndex(Instance)) return -1;
  return It->second(Instance);
}
