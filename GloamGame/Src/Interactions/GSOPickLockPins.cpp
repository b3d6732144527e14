#include "GSOPickLockPins.h"

#include "GSOPicklockFrame.h"

void GSOPickLockPinStep(FPicklockFrame& /*_Frame*/, UBOOL /*_bInitial*/, FLOAT /*_DeltaSeconds*/) {}
