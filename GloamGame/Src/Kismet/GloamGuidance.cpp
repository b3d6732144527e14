#include "GloamGuidance.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamGuidanceMode, GloamGame) { PROPERTY(Values); }

IMPLEMENT_STRUCT(FGloamGuidance, GloamGame) {
  PROPERTY(Modes);
  PROPERTY(ActiveValues);
  PROPERTY(ActiveMode);
}

UBOOL FGloamGuidance::ApplyModeSettings(INT _Mode) {
  if (!Modes.IsValidIndex(_Mode)) return FALSE;
  ActiveValues = Modes[_Mode].Values;
  ActiveMode = _Mode;
  return TRUE;
}
