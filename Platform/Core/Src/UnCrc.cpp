// The engine's memory CRC (MSB-first, polynomial 0x04C11DB7), table-driven.
#include "UnCrc.h"

namespace {

struct FCrcTableBuilder {
  DWORD Table[256];
  constexpr FCrcTableBuilder() : Table() {
    for (DWORD i = 0; i < 256; ++i) {
      DWORD Value = i << 24;
      for (int Bit = 0; Bit < 8; ++Bit) {
        Value = (Value & 0x80000000u) ? (Value << 1) ^ 0x04C11DB7u : (Value << 1);
      }
      Table[i] = Value;
    }
  }
};

constexpr FCrcTableBuilder GBuiltTable;

}  // namespace

const DWORD GCRCTable[256] = {
#define E(i) GBuiltTable.Table[i]
#define E8(i) E(i), E(i + 1), E(i + 2), E(i + 3), E(i + 4), E(i + 5), E(i + 6), E(i + 7)
#define E64(i) E8(i), E8(i + 8), E8(i + 16), E8(i + 24), E8(i + 32), E8(i + 40), E8(i + 48), E8(i + 56)
    E64(0), E64(64), E64(128), E64(192)
#undef E64
#undef E8
#undef E
};

DWORD appMemCrc(const void* Data, INT Length, DWORD CRC) {
  const BYTE* Bytes = static_cast<const BYTE*>(Data);
  CRC = ~CRC;
  for (INT i = 0; i < Length; ++i) {
    CRC = (CRC << 8) ^ GCRCTable[(CRC >> 24) ^ Bytes[i]];
  }
  return ~CRC;
}
