// What the tests of the displays share: a desktop rectangle and a system display mode (60 Hz
// unless given).
#pragma once

#include "TestRect.h"
#include "WinMonitor.h"

#include <cstdint>

inline FSystemDisplayMode SystemMode(uint32_t Width, uint32_t Height, uint32_t Numerator = 60, uint32_t Denominator = 1) {
  FSystemDisplayMode Mode;
  Mode.Width = Width;
  Mode.Height = Height;
  Mode.RefreshNumerator = Numerator;
  Mode.RefreshDenominator = Denominator;
  return Mode;
}
