// The window driver's native classes (package "WinDrv"), after the Engine library's.
#pragma once

void RegisterWinDrvNatives();
