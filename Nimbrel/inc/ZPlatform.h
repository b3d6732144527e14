// What the library asks of the platform it runs on: whether logging is disabled (a retail game
// linked through the game interface) and where log lines go (the game interface's log, else the
// debugger output).
#pragma once

#include <cstdint>

bool ZPlatformIsLoggingDisabled();
void ZPlatformLogOutput(int32_t _Level, const char* _Function, const char* _Line);
