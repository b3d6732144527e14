// Pieces of the text forms of property values, shared by the properties and structs.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

namespace PropText {

// Past blanks and line breaks.
const TCHAR* SkipBlanks(const TCHAR* P);
// At '"': reads the quoted text, undoing \" and \\ (and \n, \t); returns past the closing
// quote, or null when it never closes.
const TCHAR* ReadQuoted(const TCHAR* P, FString& Out);
// A bare token: up to ',' or ')' (or a blank) when delimited, else to the end; outer blanks
// trimmed.
const TCHAR* ReadToken(const TCHAR* P, FString& Out, UBOOL bDelimited);
// Past one value of any kind when delimited: to the ',' or ')' that ends it at depth 0, with
// quotes and brackets honoured. Null when a quote or bracket never closes.
const TCHAR* SkipValue(const TCHAR* P);
// Text in double quotes with '"' and '\' escaped.
void AppendQuoted(FString& Out, const FString& Text);
// Whether a bare token would read back differently (empty, or with delimiters, quotes, blanks).
UBOOL NeedsQuotes(const FString& Text);

}  // namespace PropText
