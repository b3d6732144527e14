// What the kit's sources share and its users never see.
#pragma once

namespace Ky {
// Recast and Detour allocate through the kit's allocator (and so the memory bridge); idempotent.
void InstallDetourAllocator();
}  // namespace Ky
