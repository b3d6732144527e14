// The command line: the engine's command-line buffer, and the parsers the engine reads switches,
// "KEY=value" pairs, tokens and command text with. The parsers also read other text in the same
// shape (console commands, option strings); they never write outside the buffers they are given.
//
// Searches run over the whole text as it stands, quoted values included: "-X=\"a -LOG\"" holds the
// switch LOG. Matching ignores the case of ASCII letters.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

// The buffer holds this many characters, its terminator included.
enum { CMDLINE_MAX_CHARS = 16384 };

// The command line the engine was started with, without the executable's name once start-up has
// stripped it. Empty until set. Set it at start-up (or in a test), not while other threads read it.
const TCHAR* appCmdLine();
// Keeps at most CMDLINE_MAX_CHARS - 1 characters (whole UTF-8 sequences). Null sets it empty.
void appSetCmdLine(const TCHAR* NewCmdLine);

// The command line split once into its words, for code that asks it many questions (start-up).
// A word runs to a blank, tab, CR or LF outside double quotes; a quote that is never closed runs to
// the end. Unlike ParseParam and Parse, which search the whole text, only whole words count: a
// quoted value that holds " -LOG" holds no switch.
class FCommandLineWords {
public:
  FCommandLineWords() = default;
  explicit FCommandLineWords(const TCHAR* CmdLine);

  // The switch test on the words: a word that is '-' or '/' followed by Name, any case.
  UBOOL HasSwitch(const TCHAR* Name) const;
  // The first word that is Key (such as "ENGINEINI="), after an optional '-' or '/' (a Key that
  // begins with one matches only so written), and its value as Parse reads it from that word.
  // FALSE when no word is one.
  UBOOL GetValue(const TCHAR* Key, FString& Value, UBOOL bShouldStopOnComma = TRUE) const;
  UBOOL GetValue(const TCHAR* Key, INT& Value) const;
  UBOOL GetValue(const TCHAR* Key, FLOAT& Value) const;
  // The words in order, quotes kept as written.
  const TArray<FString>& GetWords() const { return Words; }

private:
  // The word whose key part is Key; null when none is.
  const FString* FindKeyWord(const TCHAR* Key) const;

  TArray<FString> Words;
};

// The words of appCmdLine(), split whenever it is set.
const FCommandLineWords& appCmdLineWords();

// The process's command line as Windows hands it over: the arguments, the executable's first,
// joined by blanks. An argument with a blank or a tab (or an empty one) is quoted so that it reads
// back as one: from its '=' on when it is a "KEY=value" pair (KEY="a b", so Parse finds the whole
// value), else whole ("a b").
FString appBuildCmdLine(INT ArgC, const ANSICHAR* const* ArgV);
// The text after the executable's name: a leading quoted word up to its closing quote (the rest
// of the line when there is none) or a leading unquoted word up to a blank or tab, and the blanks
// and tabs behind it.
const TCHAR* appStripExecutableName(const TCHAR* CmdLine);

// The switch test: Param follows '-' or '/' and ends at the end, a blank or a tab.
UBOOL ParseParam(const TCHAR* Stream, const TCHAR* Param);

// "KEY=value" pairs. Match (such as "ENGINEINI=") counts at the start of Stream or after a
// character that is not a letter, digit or '_', so "GAMEINI=" is not found in "DEFGAMEINI=". The
// first such occurrence is read; FALSE when there is none. The text value is what lies between
// double quotes (to the end of Stream when the closing quote is missing), or, unquoted, up to a
// blank, tab, CR or LF, and, with bShouldStopOnComma, a ',' or ')'.
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FString& Value, UBOOL bShouldStopOnComma = TRUE);
// The same value into a buffer of MaxLen TCHARs: always terminated, cut at a character boundary.
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, INT MaxLen, UBOOL bShouldStopOnComma = TRUE);
// Numbers: decimal, an optional sign, then at least one digit (floats: also a fraction and an
// exponent); whatever follows the number is ignored. FALSE, Value untouched, when Match is
// missing, no number follows it, or the number does not fit the type.
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, BYTE& Value);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, SBYTE& Value);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, WORD& Value);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, SWORD& Value);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, INT& Value);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, DWORD& Value);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, QWORD& Value);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, SQWORD& Value);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FLOAT& Value);
// UBOOL is a DWORD, hence its own name: "true"/"false", "yes"/"no", "on"/"off", "1"/"0".
UBOOL ParseUBOOL(const TCHAR* Stream, const TCHAR* Match, UBOOL& OnOff);

// After blanks and tabs, Match as a whole word (not followed by a letter, digit or '_'): moves
// Stream past it and the blanks and tabs after it. Stream is left alone otherwise.
UBOOL ParseCommand(const TCHAR** Stream, const TCHAR* Match);

// The next token after blanks and tabs. A token that starts with '"' is the text up to the closing
// quote, which is consumed (with UseEscape, \" inside it is a quote); any other token runs to a
// blank or tab, and a quoted part inside it (KEY="a b") stays in it, quotes and all. FALSE at the
// end of the text; Str then points at the end.
UBOOL ParseToken(const TCHAR*& Str, FString& Result, UBOOL UseEscape);
// Into a buffer of MaxLen TCHARs, always terminated, cut at a character boundary.
UBOOL ParseToken(const TCHAR*& Str, TCHAR* Result, INT MaxLen, UBOOL UseEscape);
FString ParseToken(const TCHAR*& Str, UBOOL UseEscape);

// One line: up to CR, LF or the end. Exact keeps the line as it is and consumes one line end (CR,
// LF or CR LF). Otherwise, outside double quotes, "//" starts a comment that is dropped and '|'
// ends the command (commands chain with it), and every CR, LF and '|' after it is consumed. FALSE
// only when Stream was already at its end.
UBOOL ParseLine(const TCHAR** Stream, FString& Result, UBOOL Exact = FALSE);
// Skips blanks, tabs, line ends and comment lines (starting with ';') to the next command.
void ParseNext(const TCHAR** Stream);

// The map the command line names: its first token that is not a switch (starting with '-' or '/')
// nor a "KEY=value" pair (a name of letters, digits and '_' followed by '='), quotes removed, with
// any URL options it carries (Map?Game=X). FALSE when there is none.
UBOOL appParseMapName(const TCHAR* CmdLine, FString& MapName);
