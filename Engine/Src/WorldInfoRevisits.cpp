// The world information's revisit state, as script and the revisit switches read it.
#include "UnAsyncLoading.h"
#include "UnCoreGlobals.h"
#include "UnWorldInfo.h"

INT AWorldInfo::GetCurrentZazeRevisit() { return mCurrentZazeRevisit; }

// The epic revisit is a copy of the map: its index is the map's, script cannot move it.
void AWorldInfo::SetCurrentZazeRevisit(INT /*_Revisit*/) {}

INT AWorldInfo::GetCurrentSoftRevisitValue() { return mCurrentSoftRevisitValue; }

void AWorldInfo::SetCurrentSoftRevisitValue(INT _Value) { mCurrentSoftRevisitValue = _Value; }

INT AWorldInfo::GetCurrentSoftRevisitID() {
  const DWORD Mask = (DWORD)mCurrentSoftRevisitValue;
  // No soft revisit set: the first, so that a switch can use the answer as an index.
  if (Mask == 0) return 0;
  INT Highest = 31;
  while (!(Mask & (1u << Highest))) --Highest;
  return Highest;
}

void AWorldInfo::SetCurrentSoftRevisitID(INT _ID) {
  // The editor's map shows the revisit its designer chose; only play changes it.
  if (GIsEditor) return;
  mCurrentSoftRevisitValue = (INT)(1u << ((DWORD)_ID & 31u));
}

UBOOL AWorldInfo::IsDoingAsyncLoading() { return ::IsAsyncLoading(); }
