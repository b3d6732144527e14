// The numeric-token rule the makers' text formats share (channel texts, condition expressions).
#pragma once

#include "CoreTypes.h"

// A first character that is a digit, '-' or '.', then only digits, with at most one '.' in all:
// "-", "." and "3." count, "+1", "1e5" and "3 - 1" do not.
UBOOL IsNumericText(const TCHAR* _Text);
