// What the library asks of the platform it runs on, until the game interface is linked: whether
// logging is disabled (never, yet) and where log lines go (the debugger output).
#pragma once

#include <cstdint>

bool ZPlatformIsLoggingDisabled();
void ZPlatformLogOutput(int32_t _Level, const char* _Function, const char* _Line);
