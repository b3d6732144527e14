// The mouse: the cursor's position and the swapped-buttons setting.
//
// There is no mouse here. The cursor starts at the screen's origin; it moves where the program puts
// it, always inside the rectangle ClipCursor confines it to (WinWindow.h). The buttons are not
// swapped unless SwapMouseButton swaps them, as a left-handed user's setting does.
//
// Every function may be called from any thread.
#pragma once

#include <cstdint>

#include "WinWindow.h"

// Screen coordinates, inside the clip rectangle when the cursor is confined.
bool GetCursorPos(POINT* Point);
// Moves the cursor there, or to the nearest point inside the clip rectangle.
bool SetCursorPos(int32_t X, int32_t Y);

// Swaps (or restores) the meaning of the left and right buttons; returns whether they were swapped.
bool SwapMouseButton(bool bSwap);

enum : int32_t {
  SM_SWAPBUTTON = 23,
};

// What the system measures: SM_SWAPBUTTON is 1 while the buttons are swapped; 0 for the rest.
int32_t GetSystemMetrics(int32_t Index);

// The cursor back at the origin, the buttons unswapped. For tests.
void ResetCursor();
