// The fixed-size memory writer: writes into a caller's buffer of fixed capacity (a block inside
// a larger record, such as the engine object's block of the profile). A write that does not fit
// sets the error and writes nothing, and nothing is written after that, so the caller finds the
// bytes that fitted, whole, and the error.
#pragma once

#include "CoreTypes.h"
#include "UnArchiveMemory.h"
#include "UnString.h"

class FFixedSizeMemoryWriter : public FBufferWriter {
public:
  FFixedSizeMemoryWriter(void* InData, SQWORD InCapacity, UBOOL bIsPersistent = FALSE);

  void Serialize(void* V, SQWORD Length) override;
  FString GetArchiveName() const { return FString("FFixedSizeMemoryWriter"); }

  // The bytes written (the end of the furthest write) and the room there is.
  SQWORD Num() { return TotalSize(); }
  SQWORD GetCapacity() const { return Capacity; }

private:
  SQWORD Capacity;
};
