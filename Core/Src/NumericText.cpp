/*
 * Accepts a leading digit, minus or dot, then digits with at most one dot overall: "-1.5" passes,
 * "1.2.3" and "+1" fail.
 */
#include "NumericText.h"

#include "UnCString.h"

UBOOL IsNumericText(const TCHAR* _Text) {
  if (!_Text || !*_Text) return FALSE;
  const TCHAR First = _Text[0];
  if (!appIsDigit(First) && First != '-' && First != '.') return FALSE;
  UBOOL bDot = First == '.';
  for (const TCHAR* Cursor = _Text + 1; *Cursor; ++Cursor) {
    if (*Cursor == '.') {
      if (bDot) return FALSE;
      bDot = TRUE;
    } else if (!appIsDigit(*Cursor)) {
      return FALSE;
    }
  }
  return TRUE;
}
