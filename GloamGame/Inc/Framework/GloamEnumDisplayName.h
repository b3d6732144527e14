// Readable names of script enum values for debug texts, console output and menus: the value's
// "DisplayName" metadata, else its name without the enum's generated prefix. Each enum's texts are
// built once, on the first query that finds it, and kept for the process.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

// Never fails: an enum that is not loaded, or a value past its last real value, gives the empty
// text. Game thread only.
FString GetEnumDisplayName(const FString& _EnumName, BYTE _Value);
