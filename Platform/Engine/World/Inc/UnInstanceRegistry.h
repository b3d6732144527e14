// The engine's instance registry: components that draw many instances of their own (the game's IAV
// components) register their instance records here once loaded, each with the per-instance index
// table stored beside the component's data (-1: the instance has no entry).
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

class FArchive;
class UObject;

class FInstanceRegistry {
public:
  // The table as a component's data stores it: a 32-bit size, then (licensee versions above 131)
  // one 32-bit index per instance, or (earlier versions) that many bytes the engine skips. FALSE
  // when the size cannot be right (negative, past the archive's end, or more indexes than the
  // component has instances): nothing past the size is read and OutIndexes stays empty.
  static UBOOL SerializeIndexTable(FArchive& Ar, INT NumInstances, TArray<INT>& OutIndexes);

  // A component's instances, with the table read for them (missing entries are -1). Registering
  // again replaces the record.
  static void Register(const UObject* Owner, INT NumInstances, const TArray<INT>& Indexes);
  static void Unregister(const UObject* Owner);
  static UBOOL IsRegistered(const UObject* Owner);
  // The registered instance count (0 when not registered) and an instance's index (-1 none).
  static INT GetNumInstances(const UObject* Owner);
  static INT GetIndex(const UObject* Owner, INT Instance);
};
