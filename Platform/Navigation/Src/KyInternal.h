// What the kit's sources share and its users never see.
#pragma once

#include <chrono>

namespace Ky {
// Wall time for the durations the kit measures (updates, time slices).
inline double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Recast and Detour allocate through the kit's allocator (and so the memory bridge); idempotent.
void InstallDetourAllocator();
}  // namespace Ky
