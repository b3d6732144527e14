/*
 * Passes log lines to OutputDebugString and reports logging as never disabled.
 */
#include "ZPlatform.h"

#include "WinDebugOutput.h"

bool ZPlatformIsLoggingDisabled() { return false; }

void ZPlatformLogOutput(int32_t, const char*, const char* _Line) {
  if (_Line) OutputDebugString(_Line);
}
