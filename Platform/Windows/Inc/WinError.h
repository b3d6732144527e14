// Error codes in the shape the port's code tests them, and the calling thread's last-error value.
// Functions that return a status (the registry) return these codes directly; the others return a
// failure value and leave the reason in GetLastError().
#pragma once

#include <cstdint>

// Signed like the registry's status results; never negative, so they compare cleanly with
// GetLastError() too.
enum : int32_t {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_BAD_LENGTH = 24,
  ERROR_WRITE_FAULT = 29,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_BUFFER_OVERFLOW = 111,
  ERROR_INSUFFICIENT_BUFFER = 122,
  ERROR_MOD_NOT_FOUND = 126,
  ERROR_PROC_NOT_FOUND = 127,
  ERROR_BAD_PATHNAME = 161,
  ERROR_ALREADY_EXISTS = 183,
  ERROR_MORE_DATA = 234,
  ERROR_NO_MORE_ITEMS = 259,
  ERROR_KEY_DELETED = 1018,
  ERROR_RESOURCE_NAME_NOT_FOUND = 1814,
};

// COM-style results (CoCreateGuid).
enum : int32_t {
  S_OK = 0,
  E_NOINTERFACE = (int32_t)0x80004002u,
  E_FAIL = (int32_t)0x80004005u,
  E_INVALIDARG = (int32_t)0x80070057u,
  E_OUTOFMEMORY = (int32_t)0x8007000Eu,
};

uint32_t GetLastError();
void SetLastError(uint32_t Code);
