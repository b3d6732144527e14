// The archive's consistency checks: what only a programming error can break. A failed one ends
// the game through the core's fatal check (tests capture the report instead).
#pragma once

#include "CoreTypes.h"
#include "UnErrors.h"

#define archiveCheckf(Expr, ...)                                                           \
  do {                                                                                     \
    if (!(Expr)) [[unlikely]] appFatalCheckFailed(#Expr, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)
