// What the window and monitor layers ask of the drawing layer.
#pragma once

#include <cstdint>

#include "WinGdi.h"

// A context of one monitor: its size in pixels and millimetres.
HDC CreateMonitorDC(int32_t Width, int32_t Height, uint32_t WidthMm, uint32_t HeightMm);

// A window is gone: its surface and its contexts with it.
void ForgetWindowSurface(HWND Window);
