// The screens attached to the system and which of them a window is on.
//
// There are no real displays here: the system has the screens set by SetSystemMonitors, by
// default one of 1920 x 1080 pixels at (0, 0), which is the primary one.
#pragma once

#include <cstdint>
#include <vector>

#include "WinWindow.h"

// A monitor handle; null is no monitor. Each SetSystemMonitors hands out new handles, so a handle
// of an earlier set matches nothing.
enum HMONITOR : uintptr_t {};

enum : uint32_t {
  MONITOR_DEFAULTTONULL = 0,
  MONITOR_DEFAULTTOPRIMARY = 1,
  MONITOR_DEFAULTTONEAREST = 2,
};

// Replaces the screens by these rectangles (screen coordinates; the first is the primary screen)
// and returns their handles in the same order.
std::vector<HMONITOR> SetSystemMonitors(const std::vector<RECT>& MonitorRects);
// Back to the one default screen; returns its handle.
HMONITOR ResetSystemMonitors();

// The screen sharing the largest area with the window (the first of equals); a window without
// area counts as the point of its top-left corner. On none: null, the primary screen or the
// nearest one, as the flag asks. Null without screens and for a handle that is not a window.
HMONITOR MonitorFromWindow(HWND Window, uint32_t Flags);
HMONITOR MonitorFromRect(const RECT* Rect, uint32_t Flags);
