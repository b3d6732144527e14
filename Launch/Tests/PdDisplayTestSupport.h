// What the tests of the displays share: a desktop rectangle and a system display mode (60 Hz
// unless given).
#pragma once

#include "WinMonitor.h"

#include <cstdint>

inline RECT Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  RECT Result;
  Result.left = Left;
  Result.top = Top;
  Result.right = Right;
  Result.bottom = Bottom;
  return Result;
}

inline FSystemDisplayMode SystemMode(uint32_t Width, uint32_t Height, uint32_t Numerator = 60, uint32_t Denominator = 1) {
  FSystemDisplayMode Mode;
  Mode.Width = Width;
  Mode.Height = Height;
  Mode.RefreshNumerator = Numerator;
  Mode.RefreshDenominator = Denominator;
  return Mode;
}
