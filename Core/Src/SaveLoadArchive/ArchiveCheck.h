// The archive's consistency checks. A failed one ends the game through the core's fatal check;
// the expression is still false afterwards, so callers that get control back (tests capturing the
// report) leave the archive as it was instead of carrying on with bad state.
#pragma once

#include "CoreTypes.h"

#define archiveCheckf(Expr, ...) \
  ((Expr) ? true : (appFailAssertFunc(#Expr, __FILE__, __LINE__, __VA_ARGS__), false))
