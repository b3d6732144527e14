// Pieces of the text forms of property values.
#include "UnPropText.h"

#include "UnCString.h"

namespace PropText {

const TCHAR* SkipBlanks(const TCHAR* P) {
  while (*P && appIsSpace(*P)) ++P;
  return P;
}

const TCHAR* ReadQuoted(const TCHAR* P, FString& Out) {
  Out.Empty();
  if (*P != '"') return nullptr;
  ++P;
  while (*P && *P != '"') {
    // A backslash with nothing after it is kept as plain text. After any letter other than n or t
    // the character stands for itself, so \" adds a quote without ending the loop.
    if (*P == '\\' && P[1]) {
      ++P;
      Out += *P == 'n' ? '\n' : *P == 't' ? '\t' : *P;
    } else {
      Out += *P;
    }
    ++P;
  }
  return *P == '"' ? P + 1 : nullptr;
}

const TCHAR* ReadToken(const TCHAR* P, FString& Out, UBOOL bDelimited) {
  P = SkipBlanks(P);
  const TCHAR* Start = P;
  if (bDelimited) {
    while (*P && *P != ',' && *P != ')') ++P;
  } else {
    while (*P) ++P;
  }
  // P stays on the delimiter while End moves back over blanks: "ab ,c" gives "ab" and returns at
  // the comma. Blanks inside the token are kept.
  const TCHAR* End = P;
  while (End > Start && appIsSpace(End[-1])) --End;
  Out = FString((INT)(End - Start), Start);
  return P;
}

const TCHAR* SkipValue(const TCHAR* P) {
  INT Depth = 0;
  while (*P) {
    if (*P == '"') {
      FString Ignored;
      P = ReadQuoted(P, Ignored);
      if (!P) return nullptr;
      // ReadQuoted already stands past the closing quote, so the increment below would skip a
      // character.
      continue;
    }
    if (*P == '(') {
      ++Depth;
    } else if (*P == ')') {
      // A bracket this value did not open belongs to the enclosing list and is left for the
      // caller. In "(1,2),3" the scan ends at the second comma.
      if (Depth == 0) return P;
      --Depth;
    } else if (*P == ',' && Depth == 0) {
      return P;
    }
    ++P;
  }
  return Depth == 0 ? P : nullptr;
}

void AppendQuoted(FString& Out, const FString& Text) {
  Out += '"';
  for (INT i = 0; i < Text.Len(); ++i) {
    const TCHAR C = Text[i];
    if (C == '"' || C == '\\') Out += '\\';
    if (C == '\n') {
      Out += "\\n";
      continue;
    }
    Out += C;
  }
  Out += '"';
}

UBOOL NeedsQuotes(const FString& Text) {
  if (Text.IsEmpty()) return TRUE;
  for (INT i = 0; i < Text.Len(); ++i) {
    const TCHAR C = Text[i];
    if (C == ',' || C == '(' || C == ')' || C == '"' || C == '\'' || appIsSpace(C)) return TRUE;
  }
  return FALSE;
}

}  // namespace PropText
