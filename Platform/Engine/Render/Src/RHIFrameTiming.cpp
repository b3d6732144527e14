#include "RHIFrameTiming.h"

#include "UnClock.h"

FRHIFrameTiming GRHIFrameTiming;

// Frames begin and end on the rendering thread; the mark is atomic for readers elsewhere.
void RHIBeginFrameTiming() {
  if (GRHIFrameTiming.bPending.load()) return;
  GRHIFrameTiming.StartTicks = appCycles64();
  GRHIFrameTiming.bPending.store(TRUE);
}

UBOOL RHIEndFrameTiming() {
  if (!GRHIFrameTiming.bPending.load()) return FALSE;
  ++GRHIFrameTiming.Count;
  const QWORD Now = appCycles64();
  GRHIFrameTiming.bPending.store(FALSE);
  GRHIFrameTiming.ElapsedTicks = Now - GRHIFrameTiming.StartTicks;
  return TRUE;
}
