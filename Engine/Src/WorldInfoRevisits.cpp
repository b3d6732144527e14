// The world information's revisit state, as script and the revisit switches read it.
#include "UnWorldInfo.h"

INT AWorldInfo::GetCurrentZazeRevisit() { return CurrentZazeRevisit; }

INT AWorldInfo::GetCurrentSoftRevisitID() {
  const DWORD Mask = (DWORD)SoftRevisitBits;
  // No soft revisit set: the first, so that a switch can use the answer as an index.
  if (Mask == 0) return 0;
  INT Highest = 31;
  while (!(Mask & (1u << Highest))) --Highest;
  return Highest;
}
