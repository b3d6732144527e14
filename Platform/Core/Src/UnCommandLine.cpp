// The command-line buffer and the parsers.
#include "UnCommandLine.h"

#include "UnCString.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Room for the most characters in the widest UTF-8 form. Constant-initialised, so that it can be
// read from anywhere, static initialisers included.
TCHAR GCmdLine[CMDLINE_MAX_CHARS * 4] = {};

// Made on first use: static initialisers may read appCmdLine before the words exist.
FCommandLineWords& CmdLineWords() {
  // Held by pointer and not destroyed at exit, so destructors of static objects can still read the
  // words.
  static FCommandLineWords* Words = new FCommandLineWords();
  return *Words;
}

// Line ends are not blanks here; the parsers that cross lines test for them separately.
bool IsBlank(TCHAR C) { return C == ' ' || C == '\t'; }
bool IsWordChar(TCHAR C) { return appIsAlnum(C) || C == '_'; }

const TCHAR* SkipBlanks(const TCHAR* P) {
  while (IsBlank(*P)) ++P;
  return P;
}

// The text just past Match where it starts a key; null when it never does.
const TCHAR* FindKey(const TCHAR* Stream, const TCHAR* Match) {
  // An empty Match is refused because it would match everywhere.
  if (!Stream || !Match || !*Match) return nullptr;
  const INT Len = appStrlen(Match);
  for (const TCHAR* Found = Stream; (Found = appStrfind(Found, Match)) != nullptr; ++Found) {
    // The character before must not belong to a word: "MAP=" is found in "-MAP=x" but not in
    // "ROADMAP=x". After a rejected hit the search goes on one character later.
    if (Found == Stream || !IsWordChar(Found[-1])) return Found + Len;
  }
  return nullptr;
}

// A quoted value runs to the closing quote, or to the end of the text if there is none, and commas
// do not stop it. Unquoted, "a,b c" gives "a" with bStopOnComma and "a,b" without.
std::string ReadValue(const TCHAR* P, bool bStopOnComma) {
  if (*P == '"') {
    ++P;
    const TCHAR* Close = appStrchr(P, '"');
    return Close ? std::string(P, Close) : std::string(P);
  }
  const TCHAR* End = P;
  while (*End && !IsBlank(*End) && *End != '\r' && *End != '\n' && !(bStopOnComma && (*End == ',' || *End == ')'))) {
    ++End;
  }
  return std::string(P, End);
}

// Decimal digits after an optional sign; false when there are none or they pass 64 bits. Callers
// check the magnitude against their type.
bool ReadInteger(const TCHAR* P, bool& bNegative, QWORD& Magnitude) {
  bNegative = *P == '-';
  if (*P == '-' || *P == '+') ++P;
  if (!appIsDigit(*P)) return false;
  Magnitude = 0;
  for (; appIsDigit(*P); ++P) {
    const QWORD Digit = (QWORD)(*P - '0');
    // Tests before multiplying, so Magnitude never wraps. After 1844674407370955161 a digit of 5
    // just fits 64 bits, while 6 is refused.
    if (Magnitude > (std::numeric_limits<QWORD>::max() - Digit) / 10) return false;
    Magnitude = Magnitude * 10 + Digit;
  }
  // Text after the digits is ignored: "12abc" reads as 12.
  return true;
}

template <class T> UBOOL ParseSigned(const TCHAR* Stream, const TCHAR* Match, T& Value) {
  const TCHAR* P = FindKey(Stream, Match);
  bool bNegative;
  QWORD Magnitude;
  if (!P || !ReadInteger(P, bNegative, Magnitude)) return FALSE;
  // The negative range reaches one further: for SBYTE the limit is 128 with a minus sign and 127
  // without.
  const QWORD Limit = bNegative ? (QWORD)std::numeric_limits<T>::max() + 1 : (QWORD)std::numeric_limits<T>::max();
  if (Magnitude > Limit) return FALSE;
  // Negates in unsigned arithmetic, which also covers the lowest value: 128 becomes -128 for SBYTE
  // without signed overflow.
  Value = bNegative ? (T)(0 - Magnitude) : (T)Magnitude;
  return TRUE;
}

template <class T> UBOOL ParseUnsigned(const TCHAR* Stream, const TCHAR* Match, T& Value) {
  const TCHAR* P = FindKey(Stream, Match);
  bool bNegative;
  QWORD Magnitude;
  if (!P || !ReadInteger(P, bNegative, Magnitude)) return FALSE;
  // "-0" is taken as 0, but "-1" fails instead of wrapping to a large number.
  if ((bNegative && Magnitude != 0) || Magnitude > (QWORD)std::numeric_limits<T>::max()) return FALSE;
  Value = (T)Magnitude;
  return TRUE;
}

// "KEY" of a "KEY=value" token: letters, digits and '_' before the '='.
bool IsKeyValuePair(const FString& Token) {
  const TCHAR* P = *Token;
  if (!IsWordChar(*P)) return false;
  while (IsWordChar(*P)) ++P;
  return *P == '=';
}

// The switch or key part of an argument: an optional '-' or '/', then a word.
bool LooksLikeKey(const std::string& Text) {
  size_t i = (!Text.empty() && (Text[0] == '-' || Text[0] == '/')) ? 1 : 0;
  const size_t Start = i;
  while (i < Text.size() && IsWordChar(Text[i])) ++i;
  // The word must reach the end of the text and must not be empty, so a lone "-" is no key.
  return i > Start && i == Text.size();
}

}  // namespace

// Points at the live buffer, whose contents change with the next appSetCmdLine.
const TCHAR* appCmdLine() { return GCmdLine; }

void appSetCmdLine(const TCHAR* NewCmdLine) {
  const TCHAR* Src = NewCmdLine ? NewCmdLine : "";
  // Set again as it stands (start-up hands the buffer on): the words are split already.
  if (strcmp(Src, GCmdLine) == 0) return;
  // Count characters, not bytes: a UTF-8 character starts at every byte that is not 10xxxxxx.
  INT Chars = 0;
  SIZE_T Bytes = 0;
  for (; Src[Bytes]; ++Bytes) {
    // Stops on the first byte of the character that would be one too many, so Bytes covers only
    // whole characters before it.
    if (((BYTE)Src[Bytes] & 0xC0) != 0x80 && ++Chars > CMDLINE_MAX_CHARS - 1) break;
  }
  Bytes = std::min(Bytes, sizeof(GCmdLine) - 1);
  // Never end inside a character (only malformed text can reach the byte limit).
  for (INT Back = 0; Back < 3 && Bytes > 0 && ((BYTE)Src[Bytes] & 0xC0) == 0x80; ++Back) --Bytes;
  // memmove, because Src may lie inside GCmdLine, as when the result of
  // appStripExecutableName(appCmdLine()) is passed in.
  memmove(GCmdLine, Src, Bytes);
  GCmdLine[Bytes] = 0;
  // Replaces the words inside the same object: references to the object stay valid, but pointers
  // to single words do not.
  CmdLineWords() = FCommandLineWords(GCmdLine);
}

FString appBuildCmdLine(INT ArgC, const ANSICHAR* const* ArgV) {
  std::string Line;
  for (INT i = 0; i < ArgC && ArgV; ++i) {
    if (!ArgV[i]) continue;
    const std::string Arg = ArgV[i];
    if (!Line.empty()) Line += ' ';
    // An empty argument is quoted so that it keeps its place in the line. One that already
    // contains a quote is passed on as it is.
    const bool bNeedsQuotes = Arg.empty() || (Arg.find_first_of(" \t") != std::string::npos && Arg.find('"') == std::string::npos);
    if (!bNeedsQuotes) {
      Line += Arg;
      continue;
    }
    const size_t Equals = Arg.find('=');
    // Quotes go around the value only, so that ReadValue finds one straight after the key:
    // -Name=My Map becomes -Name="My Map". Where blanks come before the '=' or the key is not a
    // plain word, the whole argument is quoted.
    if (Equals != std::string::npos && Equals < Arg.find_first_of(" \t") && LooksLikeKey(Arg.substr(0, Equals))) {
      Line += Arg.substr(0, Equals + 1) + '"' + Arg.substr(Equals + 1) + '"';
    } else {
      Line += '"' + Arg + '"';
    }
  }
  return FString(std::move(Line));
}

// Returns a pointer into CmdLine, not a copy: "My Game" -log, with its quotes, leaves -log.
const TCHAR* appStripExecutableName(const TCHAR* CmdLine) {
  if (!CmdLine) return "";
  const TCHAR* P = CmdLine;
  if (*P == '"') {
    ++P;
    while (*P && *P != '"') ++P;
    if (*P == '"') ++P;
  } else {
    while (*P && !IsBlank(*P)) ++P;
  }
  return SkipBlanks(P);
}

UBOOL ParseParam(const TCHAR* Stream, const TCHAR* Param) {
  if (!Stream || !Param || !*Param) return FALSE;
  const INT Len = appStrlen(Param);
  for (const TCHAR* Found = Stream; (Found = appStrfind(Found, Param)) != nullptr; ++Found) {
    // Needs a prefix before and an end or blank after: "log" is found in "-log", but not in
    // "-logfile" or "-log=1".
    if (Found > Stream && (Found[-1] == '-' || Found[-1] == '/') && (Found[Len] == 0 || IsBlank(Found[Len]))) {
      return TRUE;
    }
  }
  return FALSE;
}

// Value is left alone when the key is missing. A key with nothing after it succeeds with an empty
// value.
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FString& Value, UBOOL bShouldStopOnComma) {
  const TCHAR* P = FindKey(Stream, Match);
  if (!P) return FALSE;
  Value = FString(ReadValue(P, bShouldStopOnComma != 0));
  return TRUE;
}

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, INT MaxLen, UBOOL bShouldStopOnComma) {
  check(Value && MaxLen > 0);
  const TCHAR* P = FindKey(Stream, Match);
  if (!P) return FALSE;
  // The temporary string lives until the end of this statement, so its text outlasts the copy.
  appStrncpy(Value, ReadValue(P, bShouldStopOnComma != 0).c_str(), MaxLen);
  return TRUE;
}

// The integer overloads differ only in the limits of their type, and leave Value unchanged on
// failure: 256 fails for BYTE but fits WORD.
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, BYTE& Value) { return ParseUnsigned(Stream, Match, Value); }
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, SBYTE& Value) { return ParseSigned(Stream, Match, Value); }
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, WORD& Value) { return ParseUnsigned(Stream, Match, Value); }
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, SWORD& Value) { return ParseSigned(Stream, Match, Value); }
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, INT& Value) { return ParseSigned(Stream, Match, Value); }
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, DWORD& Value) { return ParseUnsigned(Stream, Match, Value); }
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, QWORD& Value) { return ParseUnsigned(Stream, Match, Value); }
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, SQWORD& Value) { return ParseSigned(Stream, Match, Value); }

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FLOAT& Value) {
  const TCHAR* P = FindKey(Stream, Match);
  if (!P) return FALSE;
  // Take the decimal number only: the C library would also read hexadecimal, "inf" and "nan".
  const TCHAR* End = P;
  if (*End == '-' || *End == '+') ++End;
  const TCHAR* Digits = End;
  while (appIsDigit(*End)) ++End;
  // Digits on either side of the point are enough: "5." and ".5" are numbers, "." is not.
  bool bHasDigits = End > Digits;
  if (*End == '.') {
    const TCHAR* Fraction = ++End;
    while (appIsDigit(*End)) ++End;
    bHasDigits = bHasDigits || End > Fraction;
  }
  if (!bHasDigits) return FALSE;
  if (*End == 'e' || *End == 'E') {
    const TCHAR* Exponent = End + 1;
    if (*Exponent == '-' || *Exponent == '+') ++Exponent;
    // An 'e' belongs to the number only when digits follow, so "2em" reads as 2.
    if (appIsDigit(*Exponent)) {
      End = Exponent;
      while (appIsDigit(*End)) ++End;
    }
  }
  const DOUBLE Number = appAtod(std::string(P, End).c_str());
  // Checked as DOUBLE before narrowing: 1e39 is finite there but too large for FLOAT, so it fails
  // and leaves Value unchanged.
  if (!std::isfinite(Number) || std::fabs(Number) > (DOUBLE)std::numeric_limits<FLOAT>::max()) return FALSE;
  Value = (FLOAT)Number;
  return TRUE;
}

UBOOL ParseUBOOL(const TCHAR* Stream, const TCHAR* Match, UBOOL& OnOff) {
  const TCHAR* P = FindKey(Stream, Match);
  if (!P) return FALSE;
  // A comma or ')' ends the word here whatever the caller wants. A word in neither list returns
  // FALSE and leaves OnOff as it was.
  const std::string Word = ReadValue(P, true);
  static const TCHAR* const Truths[] = {"true", "yes", "on", "1"};
  static const TCHAR* const Falsehoods[] = {"false", "no", "off", "0"};
  for (const TCHAR* Text : Truths) {
    if (appStricmp(Word.c_str(), Text) == 0) {
      OnOff = TRUE;
      return TRUE;
    }
  }
  for (const TCHAR* Text : Falsehoods) {
    if (appStricmp(Word.c_str(), Text) == 0) {
      OnOff = FALSE;
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL ParseCommand(const TCHAR** Stream, const TCHAR* Match) {
  if (!Stream || !*Stream || !Match || !*Match) return FALSE;
  const TCHAR* P = SkipBlanks(*Stream);
  const INT Len = appStrlen(Match);
  // Matches whole words without regard to case: "GET" accepts "get x" but not "getter". The stream
  // moves on only after a match.
  if (appStrnicmp(P, Match, Len) != 0 || IsWordChar(P[Len])) return FALSE;
  *Stream = SkipBlanks(P + Len);
  return TRUE;
}

UBOOL ParseToken(const TCHAR*& Str, FString& Result, UBOOL UseEscape) {
  // Emptied before any test, so a failed call never leaves an old token behind.
  Result.Empty();
  if (!Str) return FALSE;
  Str = SkipBlanks(Str);
  if (!*Str) return FALSE;
  std::string Out;
  auto IsEscapedQuote = [&](const TCHAR* P) { return UseEscape && P[0] == '\\' && P[1] == '"'; };
  // A token that starts with a quote loses its quotes, while quotes further in are kept: "b c"
  // yields b c, but a="b c" yields a="b c".
  if (*Str == '"') {
    for (++Str; *Str && *Str != '"';) {
      if (IsEscapedQuote(Str)) {
        Out += '"';
        Str += 2;
      } else {
        Out += *Str++;
      }
    }
    if (*Str == '"') ++Str;
  } else {
    while (*Str && !IsBlank(*Str)) {
      if (*Str != '"') {
        Out += *Str++;
        continue;
      }
      // A quoted part inside the token stays as written, blanks and all.
      Out += *Str++;
      while (*Str && *Str != '"') {
        // Copies the backslash here and the quote on the next line, so the escaped quote does not
        // close the part. In a fully quoted token the backslash is dropped instead.
        if (IsEscapedQuote(Str)) Out += *Str++;
        Out += *Str++;
      }
      if (*Str == '"') Out += *Str++;
    }
  }
  Result = FString(std::move(Out));
  // An empty quoted token also succeeds, so callers must go by the return value and not by an
  // empty Result.
  return TRUE;
}

UBOOL ParseToken(const TCHAR*& Str, TCHAR* Result, INT MaxLen, UBOOL UseEscape) {
  check(Result && MaxLen > 0);
  FString Token;
  const UBOOL bGot = ParseToken(Str, Token, UseEscape);
  appStrncpy(Result, *Token, MaxLen);
  return bGot;
}

FString ParseToken(const TCHAR*& Str, UBOOL UseEscape) {
  FString Token;
  ParseToken(Str, Token, UseEscape);
  // End of input and an empty quoted token both come back as empty text here.
  return Token;
}

UBOOL ParseLine(const TCHAR** Stream, FString& Result, UBOOL Exact) {
  Result.Empty();
  if (!Stream || !*Stream || !**Stream) return FALSE;
  const TCHAR* P = *Stream;
  std::string Out;
  bool bQuoted = false;
  bool bComment = false;
  for (; *P && *P != '\r' && *P != '\n'; ++P) {
    // Unless Exact is set, an unquoted '|' ends the line and an unquoted // hides the rest of it,
    // later '|' included. "a|b // c" gives "a", then "b " with its trailing blank.
    if (!Exact && !bQuoted && !bComment) {
      if (*P == '|') break;
      if (P[0] == '/' && P[1] == '/') bComment = true;
    }
    if (bComment) continue;
    if (*P == '"') bQuoted = !bQuoted;
    Out += *P;
  }
  // Exact consumes a single line ending, so blank lines are returned as empty ones. The other
  // branch swallows a whole run of line ends and bars.
  if (Exact) {
    if (*P == '\r') ++P;
    if (*P == '\n') ++P;
  } else {
    while (*P == '\r' || *P == '\n' || *P == '|') ++P;
  }
  *Stream = P;
  Result = FString(std::move(Out));
  return TRUE;
}

void ParseNext(const TCHAR** Stream) {
  if (!Stream || !*Stream) return;
  const TCHAR* P = *Stream;
  for (;;) {
    while (IsBlank(*P) || *P == '\r' || *P == '\n') ++P;
    // A ';' starts a comment that runs to the line end. The loop then skips that line end and
    // looks again, so several comment lines in a row are passed over.
    if (*P != ';') break;
    while (*P && *P != '\r' && *P != '\n') ++P;
  }
  *Stream = P;
}

UBOOL appParseMapName(const TCHAR* CmdLine, FString& MapName) {
  const TCHAR* P = CmdLine;
  FString Token;
  while (ParseToken(P, Token, FALSE)) {
    // Skips switches and pairs: in "-log A=1 Entry" the name is Entry. MapName keeps its value
    // when no token is left.
    if (Token.IsEmpty() || Token[0] == '-' || Token[0] == '/' || IsKeyValuePair(Token)) continue;
    MapName = Token;
    return TRUE;
  }
  return FALSE;
}

FCommandLineWords::FCommandLineWords(const TCHAR* CmdLine) {
  const TCHAR* P = CmdLine ? CmdLine : "";
  for (;;) {
    while (IsBlank(*P) || *P == '\r' || *P == '\n') ++P;
    if (!*P) break;
    const TCHAR* Start = P;
    bool bQuoted = false;
    for (; *P; ++P) {
      if (*P == '"') {
        // The quotes stay in the word and blanks between them do not split it, so -Name="My Map"
        // is one word that Parse can read later.
        bQuoted = !bQuoted;
      } else if (!bQuoted && (IsBlank(*P) || *P == '\r' || *P == '\n')) {
        break;
      }
    }
    // At least one character has been taken by now, so words are never empty and the lookups may
    // read their first character.
    Words.AddItem(FString(std::string(Start, P)));
  }
}

UBOOL FCommandLineWords::HasSwitch(const TCHAR* Name) const {
  if (!Name || !*Name) return FALSE;
  for (const FString& Word : Words) {
    // The rest of the word must equal Name: "-log=1" does not count as the switch "log".
    if ((Word[0] == '-' || Word[0] == '/') && appStricmp(*Word + 1, Name) == 0) return TRUE;
  }
  return FALSE;
}

const FString* FCommandLineWords::FindKeyWord(const TCHAR* Key) const {
  if (!Key || !*Key) return nullptr;
  const INT Len = appStrlen(Key);
  // A key that starts with its own '-' matches the word as written.
  const bool bKeyHasPrefix = *Key == '-' || *Key == '/';
  for (const FString& Word : Words) {
    const TCHAR* Text = *Word;
    if (!bKeyHasPrefix && (*Text == '-' || *Text == '/')) ++Text;
    // Compares only the first Len characters, so Key should carry its '='; "map" alone would also
    // match "mapname=x". The first hit wins, and the pointer returned lies inside Words.
    if (appStrnicmp(Text, Key, Len) == 0) return &Word;
  }
  return nullptr;
}

UBOOL FCommandLineWords::GetValue(const TCHAR* Key, FString& Value, UBOOL bShouldStopOnComma) const {
  const FString* Word = FindKeyWord(Key);
  // Parses within the one word found, so a key inside another argument's value is not picked up.
  // If this word does not parse, later ones are not tried.
  return Word && Parse(**Word, Key, Value, bShouldStopOnComma);
}

UBOOL FCommandLineWords::GetValue(const TCHAR* Key, INT& Value) const {
  const FString* Word = FindKeyWord(Key);
  return Word && Parse(**Word, Key, Value);
}

UBOOL FCommandLineWords::GetValue(const TCHAR* Key, FLOAT& Value) const {
  const FString* Word = FindKeyWord(Key);
  return Word && Parse(**Word, Key, Value);
}

const FCommandLineWords& appCmdLineWords() { return CmdLineWords(); }
