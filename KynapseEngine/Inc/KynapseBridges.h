// What the kit calls back through: memory from the engine's allocator, ray casts through the
// engine's line check, and its log lines. Made once, when the kit is started.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"
#include "UnVector.h"

// The kit's trace flags: the world's geometry, stopping at the first hit.
inline constexpr DWORD KYNAPSE_TraceFlags = 0x2286;

// Memory bridge. Plain blocks are 8-byte aligned. An aligned block keeps, in the 4 bytes just
// before the address it hands out, the distance back to the raw block, so it is always aligned to
// at least 4 (the word must lie inside the block).
void* KyBridgeMalloc(SIZE_T _Size);
void* KyBridgeRealloc(void* _Block, SIZE_T _Size);
void KyBridgeFree(void* _Block);
void* KyBridgeAlignedMalloc(SIZE_T _Alignment, SIZE_T _Size);
void KyBridgeAlignedFree(void* _Address);

// Ray-cast bridge, in kit space. A segment with no length is not clear (no trace). Clear: the
// engine's check found nothing; the hit position and normal then come from its result. The swept
// test takes the half-size unconverted, in all three axes.
UBOOL KyBridgeRayCast(const FVector& _KitStart, const FVector& _KitEnd, FVector* _OutPosition, FVector* _OutNormal);
UBOOL KyBridgeSweep(const FVector& _KitStart, const FVector& _KitEnd, FLOAT _HalfSize, FVector* _OutPosition,
                    FVector* _OutNormal);

// Log sink: the kit's report as one line, bounded to 2,048 characters; nothing is written.
FString FormatKynapseLogLine(const ANSICHAR* _File, INT _Line, const ANSICHAR* _Function, const ANSICHAR* _Message,
                             INT _First, INT _Second);

// Starts the kit with the bridges (the ray-cast bridge and the log sink made afresh, the memory
// bridge once per process), and takes the kit's global set-up down again: the log sink and the
// ray-cast bridge go; the memory bridge stays, as kit blocks still out are freed through it.
void StartKitWithBridges();
void StopKitAndBridges();
