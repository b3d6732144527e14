/*
 * Checks how command line text is searched, split, built and stored. The free functions work on
 * raw text: some look for a switch or a key anywhere in the line, others take a stream pointer and
 * move it past what they have read. FCommandLineWords splits the line once and answers from whole
 * words, so the two can differ on the same text. Many tests are tables of lines with expected
 * results, and outputs are often preset to a value no success would give, to show that a failed
 * parse leaves them alone. The engine's own line is one shared buffer, which the tests that set it
 * empty again.
 */
#include "UnCommandLine.h"

#include "UnCString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A match needs a dash or slash right before the word and a blank, tab or the end right after it,
// in either case of letters. A hit that fails does not end the search: in "-nolauncherx
// -nolauncher" the first is refused for its x and the second is found. Quotes get no special
// treatment, so "a -log" in quotes fails only because a quote follows the word.
TEST(CommandLine, SwitchTest) {
  const struct {
    const char* Line;
    const char* Param;
    bool bFound;
  } Cases[] = {
      {"-noinnerexception", "noinnerexception", true},
      {"map -NOINNEREXCEPTION", "noinnerexception", true},
      {"/log -x", "LOG", true},
      {"-log\t-x", "log", true},
      {"-x -log", "log", true},  // at the very end
      {"xlog", "log", false},
      {"x-log", "log", true},  // only the character before the word is looked at
      {"noinnerexception", "noinnerexception", false},
      {"-nolauncherx", "nolauncher", false},
      {"-nolauncherx -nolauncher", "nolauncher", true},
      {"-log=1", "log", false},
      {"-logx -xlog", "log", false},
      {"-log\n", "log", false},  // line ends do not end a switch
      {"-ENGINEINI=\"a -log\"", "log", false},
      {"-ENGINEINI=\"a -log b\"", "log", true},  // quoted values are searched too
      {"", "log", false},
      {"-log", "", false},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(ParseParam(Case.Line, Case.Param), (UBOOL)Case.bFound) << "'" << Case.Line << "' / " << Case.Param;
  }
  EXPECT_FALSE(ParseParam(nullptr, "log"));
}

// The key must not continue a longer word, so GAMEINI= is not found in DEFGAMEINI= or MY_GAMEINI=,
// but the search goes on to a later match. Stopping on commas also stops at a closing bracket, as
// "Fn(Name=x)" gives "x".
TEST(CommandLine, ParseTextValues) {
  const struct {
    const char* Line;
    const char* Match;
    UBOOL bStopOnComma;
    const char* Value;  // null: not found
  } Cases[] = {
      {"-ENGINEINI=\"C:\\My Games\\Gloam Engine.ini\" -log", "ENGINEINI=", FALSE, "C:\\My Games\\Gloam Engine.ini"},
      {"ENGINEINI=\"unterminated value -log", "ENGINEINI=", FALSE, "unterminated value -log"},
      {"-engineini=plain\t-log", "ENGINEINI=", FALSE, "plain"},
      {"KEY=a\rb", "KEY=", FALSE, "a"},
      {"KEY=a\nb", "KEY=", FALSE, "a"},
      {"KEY=", "KEY=", FALSE, ""},
      {"-DEFGAMEINI=def.ini", "GAMEINI=", FALSE, nullptr},
      {"-DEFGAMEINI=def.ini -GAMEINI=game.ini", "GAMEINI=", FALSE, "game.ini"},
      {"MY_GAMEINI=x", "GAMEINI=", FALSE, nullptr},
      {"GAMEINI=first GAMEINI=second", "GAMEINI=", FALSE, "first"},
      {"Name=a,b)", "NAME=", TRUE, "a"},
      {"Name=a,b)", "NAME=", FALSE, "a,b)"},
      {"Fn(Name=x)", "Name=", TRUE, "x"},
      {"-CONFIGSUBDIR=Profile2", "CONFIGSUBDIR=", FALSE, "Profile2"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    // Tells a missing key, which leaves the text alone, from "KEY=", which is found and sets an
    // empty value.
    FString Value("untouched");
    const UBOOL bFound = Parse(Case.Line, Case.Match, Value, Case.bStopOnComma);
    if (!Case.Value) {
      EXPECT_FALSE(bFound);
      EXPECT_STREQ(*Value, "untouched");
    } else {
      EXPECT_TRUE(bFound);
      EXPECT_STREQ(*Value, Case.Value);
    }
  }
}

TEST(CommandLine, ParseIntoABoundedBuffer) {
  // A path switch with no closing quote takes the rest of the line, but no more than fits.
  const std::string Line = "-ENGINEINI=\"" + std::string(2000, 'p');
  TCHAR Value[1024];
  // A cut value still counts as found: 1023 of the 2000 characters fit beside the terminator.
  ASSERT_TRUE(Parse(Line.c_str(), "ENGINEINI=", Value, ARRAY_COUNT(Value), FALSE));
  EXPECT_EQ(appStrlen(Value), 1023);

  // The cut never splits a character: "é" is two bytes and only one of them would fit.
  TCHAR Small[4];
  // Filled with junk so that the comparison holds only if Parse writes the terminator itself.
  memset(Small, 'x', sizeof(Small));
  // Three bytes are free beside the terminator. "ab" takes two, and the third could hold just half
  // of the last character, so it stays unused.
  ASSERT_TRUE(Parse("K=ab\xC3\xA9", "K=", Small, ARRAY_COUNT(Small)));
  EXPECT_STREQ(Small, "ab");
  EXPECT_FALSE(Parse("K=ab", "X=", Small, ARRAY_COUNT(Small)));
}

TEST(CommandLine, ParseNumbers) {
  INT Int = 7;
  EXPECT_TRUE(Parse("-ResX=1920 -ResY=1080", "RESY=", Int));
  EXPECT_EQ(Int, 1080);
  EXPECT_TRUE(Parse("N=-2147483648", "N=", Int));
  // Written as a subtraction because 2147483648 does not fit an INT, so negating it would not be
  // an INT constant.
  EXPECT_EQ(Int, INT(-2147483647 - 1));
  // Reading stops at the first character that is no digit, and what was read before it counts.
  EXPECT_TRUE(Parse("N=12abc", "N=", Int));
  EXPECT_EQ(Int, 12);

  // Nothing numeric, or out of the type's range: FALSE and the value stays.
  Int = 7;
  // A value out of range is refused, not clamped or wrapped. "N= 5" fails because the blank after
  // the equals sign ends the value.
  for (const char* Line : {"N=2147483648", "N=abc", "N=", "N= 5", "N=-", "M=5"}) {
    EXPECT_FALSE(Parse(Line, "N=", Int)) << Line;
    EXPECT_EQ(Int, 7) << Line;
  }

  BYTE Byte = 1;
  EXPECT_TRUE(Parse("B=255", "B=", Byte));
  EXPECT_EQ(Byte, 255);
  // Wrapping would turn 256 into 0 and -1 into 255; both have to fail instead.
  EXPECT_FALSE(Parse("B=256", "B=", Byte));
  EXPECT_FALSE(Parse("B=-1", "B=", Byte));
  SBYTE SByte = 0;
  EXPECT_TRUE(Parse("B=-128", "B=", SByte));
  EXPECT_EQ(SByte, -128);
  EXPECT_FALSE(Parse("B=128", "B=", SByte));
  WORD Word = 0;
  EXPECT_FALSE(Parse("W=65536", "W=", Word));
  SWORD SWord = 0;
  EXPECT_TRUE(Parse("W=-32768", "W=", SWord));
  EXPECT_EQ(SWord, -32768);
  DWORD Dword = 3;
  EXPECT_TRUE(Parse("PREFERPROCESSOR=4294967295", "PREFERPROCESSOR=", Dword));
  EXPECT_EQ(Dword, 4294967295u);
  // An unsigned type refuses a minus sign's value here instead of wrapping to 4294967295, though a
  // plus sign is accepted.
  EXPECT_FALSE(Parse("D=-1", "D=", Dword));
  EXPECT_TRUE(Parse("D=+5", "D=", Dword));
  EXPECT_EQ(Dword, 5u);
  QWORD Qword = 0;
  EXPECT_TRUE(Parse("Q=18446744073709551615", "Q=", Qword));
  EXPECT_EQ(Qword, 18446744073709551615ull);
  EXPECT_FALSE(Parse("Q=18446744073709551616", "Q=", Qword));
  SQWORD Sqword = 0;
  EXPECT_TRUE(Parse("Q=-9223372036854775808", "Q=", Sqword));
  EXPECT_EQ(Sqword, INT64_MIN);
  EXPECT_FALSE(Parse("Q=9223372036854775808", "Q=", Sqword));

  FLOAT Float = 0;
  // The longest numeric start counts: "3e" has no exponent digits and gives 3, and "0x10" gives 0
  // because reading stops at the x. 1e39 is beyond the FLOAT range, and the words inf and nan are
  // not taken as numbers.
  const struct {
    const char* Line;
    bool bOk;
    FLOAT Value;
  } Floats[] = {
      {"F=1.5", true, 1.5f}, {"F=-.25", true, -0.25f}, {"F=2.", true, 2.0f}, {"F=1.5e2x", true, 150.0f},
      {"F=3e", true, 3.0f},  {"F=.", false, 0},        {"F=0x10", true, 0},  {"F=inf", false, 0},
      {"F=1e39", false, 0},  {"F=nan", false, 0},
  };
  for (const auto& Case : Floats) {
    // Set anew for each case: "0x10" succeeds with 0, so only a preset other than 0 can tell that
    // from a failure.
    Float = 42;
    EXPECT_EQ(Parse(Case.Line, "F=", Float), (UBOOL)Case.bOk) << Case.Line;
    EXPECT_FLOAT_EQ(Float, Case.bOk ? Case.Value : 42.0f) << Case.Line;
  }
}

TEST(CommandLine, ParseUBOOLWords) {
  const struct {
    const char* Line;
    bool bOk;
    UBOOL Value;
  } Cases[] = {
      {"B=true", true, TRUE}, {"B=YES", true, TRUE},  {"B=On", true, TRUE},    {"B=1", true, TRUE},
      {"B=false", true, FALSE}, {"B=no", true, FALSE}, {"B=OFF", true, FALSE}, {"B=0", true, FALSE},
      {"B=2", false, 0},        {"B=truex", false, 0}, {"B=", false, 0},       {"B=\"yes\"", true, TRUE},
  };
  for (const auto& Case : Cases) {
    // 7 is neither TRUE nor FALSE, so an untouched value shows. The whole value has to be one of
    // the words: "truex" fails, unlike "12abc" for a number.
    UBOOL Value = 7;
    EXPECT_EQ(ParseUBOOL(Case.Line, "B=", Value), (UBOOL)Case.bOk) << Case.Line;
    EXPECT_EQ(Value, Case.bOk ? Case.Value : 7u) << Case.Line;
  }
}

TEST(CommandLine, ParseCommandTakesWholeWords) {
  const TCHAR* Stream = "  \tQUIT  now";
  // The failed match must not even skip the leading blanks for good, as the next call starts from
  // the same stream. A match then moves past the word and the blanks after it.
  EXPECT_FALSE(ParseCommand(&Stream, "QUI"));
  EXPECT_TRUE(ParseCommand(&Stream, "quit"));
  EXPECT_STREQ(Stream, "now");

  // Letters, digits and underscores continue a word, so none of these is QUIT.
  for (const char* Line : {"QUITTER", "QUIT_NOW", "QUIT2"}) {
    const TCHAR* Other = Line;
    EXPECT_FALSE(ParseCommand(&Other, "QUIT")) << Line;
    // Compares the pointers, not the text: the stream must still point at its first character.
    EXPECT_EQ(Other, Line) << "a failed match leaves the stream";
  }
  const TCHAR* Punctuated = "SET=1";
  EXPECT_TRUE(ParseCommand(&Punctuated, "SET"));
  // Punctuation ends the word but stays in the stream for the caller.
  EXPECT_STREQ(Punctuated, "=1");
}

TEST(CommandLine, ParseTokens) {
  // A quote that opens a token is stripped along with its closing one, while quotes inside a
  // token, as in KEY="a b", stay and only protect the blank.
  const TCHAR* Str = "  plain \"quoted with blanks\" KEY=\"a b\" \"esc \\\"q\\\"\" \"open to the end";
  std::vector<std::string> Tokens;
  FString Token;
  const TCHAR* Escaped = Str;
  while (ParseToken(Escaped, Token, TRUE)) Tokens.push_back(*Token);
  EXPECT_EQ(Tokens, (std::vector<std::string>{"plain", "quoted with blanks", "KEY=\"a b\"", "esc \"q\"", "open to the end"}));
  EXPECT_STREQ(Escaped, "");

  // Without escapes the backslash is text and the first quote closes.
  const TCHAR* Raw = "\"C:\\dir\\\" next";
  EXPECT_STREQ(*ParseToken(Raw, FALSE), "C:\\dir\\");
  EXPECT_STREQ(*ParseToken(Raw, FALSE), "next");

  const TCHAR* Long = "abcdef";
  TCHAR Small[4];
  // The whole token is used up even though only "abc" fits, so the next call finds nothing instead
  // of returning "def".
  EXPECT_TRUE(ParseToken(Long, Small, ARRAY_COUNT(Small), FALSE));
  EXPECT_STREQ(Small, "abc");
  EXPECT_FALSE(ParseToken(Long, Small, ARRAY_COUNT(Small), FALSE));
  EXPECT_STREQ(Small, "");
}

TEST(CommandLine, ParseLinesAndNext) {
  const TCHAR* Stream = "first line\r\n\r\nsay \"a|b // c\" | second // comment | not a command\nlast";
  FString Line;
  std::vector<std::string> Lines;
  while (ParseLine(&Stream, Line)) Lines.push_back(*Line);
  // A bar splits commands only outside quotes, and the blanks around it are kept. A comment drops
  // the rest of its line, including the bar after it, and empty lines are skipped.
  EXPECT_EQ(Lines, (std::vector<std::string>{"first line", "say \"a|b // c\" ", " second ", "last"}));

  const TCHAR* Exact = "a // b | c\r\n\nnext";
  // Exact mode splits at line ends alone, so the bar and the comment marks are ordinary text.
  ASSERT_TRUE(ParseLine(&Exact, Line, TRUE));
  EXPECT_STREQ(*Line, "a // b | c");
  ASSERT_TRUE(ParseLine(&Exact, Line, TRUE));
  EXPECT_STREQ(*Line, "") << "exact mode keeps empty lines";
  ASSERT_TRUE(ParseLine(&Exact, Line, TRUE));
  EXPECT_STREQ(*Line, "next");
  EXPECT_FALSE(ParseLine(&Exact, Line, TRUE));

  const TCHAR* Commands = " \r\n; a comment\n  ;another\r\n\tcommand ; not a comment";
  // Skips blanks, line ends and lines that start with a semicolon. A semicolon after a command is
  // left for that command.
  ParseNext(&Commands);
  EXPECT_STREQ(Commands, "command ; not a comment");
}

TEST(CommandLine, StripsTheExecutableName) {
  const struct {
    const char* Line;
    const char* Rest;
  } Cases[] = {
      {"\"C:\\Program Files\\Gloam\\Gloam.exe\"  -log map", "-log map"},
      {"Gloam.exe\t -log", "-log"},
      {"\"unterminated -log", ""},
      {"Gloam", ""},
      {"\"\"x -log", "x -log"},
      {"", ""},
  };
  // A quoted name ends at its closing quote and not at a blank, so a pair of quotes with nothing
  // between them leaves "x -log". Without a closing quote the name takes the whole line.
  for (const auto& Case : Cases) EXPECT_STREQ(appStripExecutableName(Case.Line), Case.Rest) << Case.Line;
}

TEST(CommandLine, BuildsTheLineFromArgumentsSoThatItParsesBack) {
  const char* Args[] = {"/opt/My Games/Gloam", "-log", "-ENGINEINI=/home/me/My Config/Engine.ini", "two words",
                        "", "-X=\"already\" quoted", "KEY=v", nullptr};
  // The 7 leaves out the closing null. An argument with blanks is quoted, after the equals sign if
  // it is a switch with a value, so that the key can still be found. An empty one becomes a pair
  // of quotes, and one that already holds quotes is passed on as it is.
  const FString Line = appBuildCmdLine(7, Args);
  EXPECT_STREQ(*Line,
               "\"/opt/My Games/Gloam\" -log -ENGINEINI=\"/home/me/My Config/Engine.ini\" \"two words\" \"\" "
               "-X=\"already\" quoted KEY=v");

  const TCHAR* Rest = appStripExecutableName(*Line);
  EXPECT_TRUE(ParseParam(Rest, "log"));
  FString Value;
  ASSERT_TRUE(Parse(Rest, "ENGINEINI=", Value, FALSE));
  EXPECT_STREQ(*Value, "/home/me/My Config/Engine.ini");
}

TEST(CommandLine, BufferKeepsAtMostItsCharacters) {
  const struct {
    std::string Unit;
    INT BytesPerChar;
  } Cases[] = {{"a", 1}, {"\xC3\xA9", 2}, {"\xF0\x9F\x98\x80", 4}};
  for (const auto& Case : Cases) {
    std::string Long;
    for (INT i = 0; i < 20000; ++i) Long += Case.Unit;
    appSetCmdLine(Long.c_str());
    // The limit counts characters, not bytes, so the four-byte unit fills four times the bytes of
    // "a" and is never cut in the middle.
    EXPECT_EQ(appStrlen(appCmdLine()), (CMDLINE_MAX_CHARS - 1) * Case.BytesPerChar);
    EXPECT_EQ(FString(appCmdLine()).LenChars(), CMDLINE_MAX_CHARS - 1);
  }
  appSetCmdLine("-log");
  EXPECT_STREQ(appCmdLine(), "-log");
  appSetCmdLine(nullptr);
  EXPECT_STREQ(appCmdLine(), "");
}

TEST(CommandLine, MapNameIsTheFirstTokenThatIsNoSwitchNorKeyValuePair) {
  const struct {
    const char* Line;
    const char* Map;  // null: none
  } Cases[] = {
      {"TestMap -log", "TestMap"},
      {"-log ENGINEINI=\"a b.ini\" TestMap?Game=Gloam.GameInfo", "TestMap?Game=Gloam.GameInfo"},
      {"/windowed \"Map With Blanks\"", "Map With Blanks"},
      {"-log -nosound", nullptr},
      {"", nullptr},
  };
  // An equals sign alone does not rule a token out: ENGINEINI="a b.ini" is passed over, but
  // TestMap?Game=Gloam.GameInfo is the map.
  for (const auto& Case : Cases) {
    FString Map("none");
    EXPECT_EQ(appParseMapName(Case.Line, Map), (UBOOL)(Case.Map != nullptr)) << Case.Line;
    EXPECT_STREQ(*Map, Case.Map ? Case.Map : "none") << Case.Line;
  }
}

TEST(CommandLine, WordsAreSplitOnceAndOnlyWholeWordsCount) {
  const FCommandLineWords Words("Map?Game=X  -LOG\t/nosound -X=\"a -SILENT\" ENGINEINI=\"My Files/E.ini\" -SECONDS=2.5 "
                                "-PDBENCHMARKREPEAT=3 DEFENGINEINI=D.ini -PATH=\"open");
  // Quoted blanks do not split, so -X="a -SILENT" is one word and SILENT is no switch of its own.
  EXPECT_EQ(Words.GetWords().Num(), 9);
  EXPECT_STREQ(*Words.GetWords()[0], "Map?Game=X");
  struct FSwitchCase {
    const char* Name;
    bool bHas;
  } const Switches[] = {{"log", true}, {"NOSOUND", true}, {"SILENT", false}, {"LO", false}, {"Map?Game=X", false}};
  for (const FSwitchCase& Case : Switches) EXPECT_EQ(Words.HasSwitch(Case.Name) != 0, Case.bHas) << Case.Name;

  FString Value;
  ASSERT_TRUE(Words.GetValue("ENGINEINI=", Value, FALSE));
  EXPECT_STREQ(*Value, "My Files/E.ini");  // the key must start its word: not DEFENGINEINI=
  ASSERT_TRUE(Words.GetValue("defengineini=", Value));
  EXPECT_STREQ(*Value, "D.ini");
  ASSERT_TRUE(Words.GetValue("PATH=", Value));
  EXPECT_STREQ(*Value, "open");  // an open quote runs to the end
  EXPECT_FALSE(Words.GetValue("Game=", Value));  // inside another word
  // A key given with its dash matches only a word written with one; a key without a dash matches
  // both forms, as SECONDS= does below.
  ASSERT_TRUE(Words.GetValue("-SECONDS=", Value));
  EXPECT_STREQ(*Value, "2.5");
  EXPECT_FALSE(Words.GetValue("-ENGINEINI=", Value));  // written without its dash
  FLOAT Seconds = 0.f;
  ASSERT_TRUE(Words.GetValue("SECONDS=", Seconds));
  EXPECT_FLOAT_EQ(Seconds, 2.5f);
  INT Repeat = 0;
  ASSERT_TRUE(Words.GetValue("PDBENCHMARKREPEAT=", Repeat));
  EXPECT_EQ(Repeat, 3);
  // LOG is there as a switch, but with no equals sign it has no value.
  EXPECT_FALSE(Words.GetValue("LOG=", Repeat));

  // The engine's buffer keeps its words.
  appSetCmdLine("-A B=1");
  // The split words must follow each change of the buffer, or this would still see an earlier
  // line.
  EXPECT_TRUE(appCmdLineWords().HasSwitch("a"));
  appSetCmdLine(nullptr);
  EXPECT_EQ(appCmdLineWords().GetWords().Num(), 0);
}
