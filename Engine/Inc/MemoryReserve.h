// The engine's allocate-once buffer reserve: one block kept for work that must not fail for want
// of memory once it has started (a menu's level action runs on it). Ensure allocates it the first
// time and does nothing afterwards; the block stays for the process.
#pragma once

#include "CoreTypes.h"

struct FMemoryReserve {
  // 4 MiB and 128 bytes, its usable start aligned to 16; a table of 1,024 entries; 16 records.
  static constexpr SIZE_T BlockSize = 4 * 1024 * 1024 + 128;
  static constexpr INT TableEntries = 1024;
  static constexpr INT RecordCount = 16;

  static void Ensure();
  static UBOOL IsAllocated();
  // The usable start of the block; null before Ensure.
  static void* GetBlock();
};
