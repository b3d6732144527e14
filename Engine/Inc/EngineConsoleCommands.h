// The makers' additions to the engine's console commands: the navigation and platform-manager
// links of the Exec chain, the words they added after "STAT", and their keywords after the
// engine's own list (texture pool, mouse speed, level visibility, render recording). The switches
// live here; the stats overlay and the level-streaming page read them.
#pragma once

#include "CoreTypes.h"

// "STAT LEVELS 1": the level-streaming page's grouped summary.
extern UBOOL GShowLevelGroupSummary;
// "STAT CHUNKS": read by nothing.
extern UBOOL GShowChunkStats;
// "STAT NPCTYPES", "STAT KYNAPSE": pages of the stats overlay.
extern UBOOL GShowNPCTypeStats;
extern UBOOL GShowKynapseStats;
// The texture pool, in bytes; 0 or less is unlimited. A back end with a device sizes it when it is
// made; without one, start-up sets it from "PoolSize" (megabytes) of the section
// "TextureStreaming" of the engine configuration. 64-bit: pools of 2 GiB and more fit.
extern SQWORD TexturePoolSize;
// The largest pool "TexturePoolSize" sets: the megabytes whose bytes still fit a 32-bit count.
inline constexpr INT MaxTexturePoolSizeMB = 2047;
// The back ends' memory report: the pool size minus what is used, not below 0.
INT GetTexturePoolAvailableBytes(INT _UsedBytes);

// Reads the pool size from the configuration (start-up does it once the engine is made).
void InitTexturePoolSize();
