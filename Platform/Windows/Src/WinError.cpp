#include "WinError.h"

namespace {
thread_local uint32_t GLastError = ERROR_SUCCESS;
}

uint32_t GetLastError() { return GLastError; }

void SetLastError(uint32_t Code) { GLastError = Code; }
