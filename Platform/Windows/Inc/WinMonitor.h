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

// ---- display modes ----

enum : int32_t {
  DISP_CHANGE_SUCCESSFUL = 0,
};

// A display mode: its size in pixels, colour depth and refresh rate.
struct FDevMode {
  uint32_t PelsWidth = 0;
  uint32_t PelsHeight = 0;
  uint32_t BitsPerPel = 0;
  uint32_t DisplayFrequency = 0;
};

// Changes the primary display's mode; with no mode, back to the one stored in the registry (the
// desktop's). The screens here have no modes to change, so every change succeeds and is only
// counted. Takes no lock: the crash path calls it from a signal handler.
int32_t ChangeDisplaySettings(const FDevMode* Mode, uint32_t Flags);
// The changes asked for so far, and how many of them asked for the registry's mode.
uint32_t GetDisplaySettingsChangeCount();
uint32_t GetDisplaySettingsRestoreCount();
