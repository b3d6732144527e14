// A byte-vector archive for the container tests: saves by appending, loads from Bytes and fails
// (zero-filling) on a read past the end, as a real reader does. bKnowsSize=false hides the size,
// as a stream that cannot tell its length would.
#pragma once

#include "UnArchive.h"

#include <cstring>
#include <vector>

class FContainerTestArchive : public FArchive {
public:
  std::vector<BYTE> Bytes;
  size_t Pos = 0;
  bool bKnowsSize = true;

  static FContainerTestArchive Saver() {
    FContainerTestArchive Ar;
    Ar.ArIsSaving = true;
    return Ar;
  }
  static FContainerTestArchive Loader(std::vector<BYTE> InBytes, bool bInKnowsSize = true) {
    FContainerTestArchive Ar;
    Ar.ArIsLoading = true;
    Ar.Bytes = std::move(InBytes);
    Ar.bKnowsSize = bInKnowsSize;
    return Ar;
  }
  FContainerTestArchive() = default;
  FContainerTestArchive(FContainerTestArchive&& Other)
      : Bytes(std::move(Other.Bytes)), Pos(Other.Pos), bKnowsSize(Other.bKnowsSize) {
    ArIsLoading = Other.ArIsLoading;
    ArIsSaving = Other.ArIsSaving;
  }

  void Serialize(void* V, SQWORD Length) override {
    if (IsLoading()) {
      if (IsError() || Length > (SQWORD)(Bytes.size() - Pos)) {
        SetError();
        if (Length > 0) memset(V, 0, (size_t)Length);
        return;
      }
      if (Length > 0) memcpy(V, Bytes.data() + Pos, (size_t)Length);
      Pos += (size_t)Length;
    } else if (Length > 0) {
      const BYTE* P = static_cast<const BYTE*>(V);
      Bytes.insert(Bytes.end(), P, P + Length);
    }
  }
  SQWORD Tell() override { return bKnowsSize ? (SQWORD)Pos : (SQWORD)INDEX_NONE; }
  SQWORD TotalSize() override { return bKnowsSize ? (SQWORD)Bytes.size() : (SQWORD)INDEX_NONE; }
};

// Little-endian INT bytes, for building archive contents by hand.
inline void AppendInt(std::vector<BYTE>& Bytes, INT Value) {
  for (INT i = 0; i < 4; ++i) Bytes.push_back((BYTE)((DWORD)Value >> (8 * i)));
}
