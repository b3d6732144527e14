// The frame timing the back ends share: the start of drawing a viewport marks a timing pending,
// and the back end's end of that frame takes it, in ticks of the engine's performance counter
// (appCycles64: seconds = ticks x GSecondsPerCycle).
#pragma once

#include <atomic>

#include "CoreTypes.h"

struct FRHIFrameTiming {
  std::atomic<UBOOL> bPending{FALSE};
  QWORD StartTicks = 0;
  // The last timing taken, and how many were.
  QWORD ElapsedTicks = 0;
  DWORD Count = 0;
};
extern FRHIFrameTiming GRHIFrameTiming;

// Marks a timing pending from now; a timing still pending keeps its start.
void RHIBeginFrameTiming();
// When a timing is pending: counts it, stores the ticks since its start and clears the mark;
// TRUE when it took one.
UBOOL RHIEndFrameTiming();
