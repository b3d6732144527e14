// A Windows rectangle from its four edges, for the tests of windows and displays.
#pragma once

#include "WinWindow.h"

#include <cstdint>

inline RECT Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  RECT Result;
  Result.left = Left;
  Result.top = Top;
  Result.right = Right;
  Result.bottom = Bottom;
  return Result;
}
