/*
 * Writes small ini files into a test folder, reads them through FConfigFile and FConfigCacheIni,
 * and compares the values, the warnings and the text written back. ConfigTest supplies the folder,
 * a cache and the restoring of two globals; IniCheckTest adds a default chain and a generated file
 * whose ages decide whether it is rebuilt. Data runs from file text to sections, through default
 * chains and typed getters, and back to disk by Flush. Tests that must see the disk use a second
 * cache, since the first answers from memory. The last test covers the process-wide table of file
 * kinds.
 */
#include "UnConfig.h"
#include "UnOutputDevice.h"

#include "ConfigTestFiles.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Order and duplicates are kept, so comparing the result with a std::vector checks both, and gtest
// can print the strings when they differ.
std::vector<std::string> ToStd(const TArray<FString>& In) {
  std::vector<std::string> Out;
  for (const FString& S : In) Out.push_back(*S);
  return Out;
}

// The low byte of each unit goes first: U+0416 becomes 16 04. The length given with the byte order
// mark makes the two bytes explicit.
std::string Utf16Le(const std::u16string& Text, bool bBom = true) {
  std::string Out = bBom ? std::string("\xFF\xFE", 2) : std::string();
  for (const char16_t Unit : Text) {
    Out += (char)(Unit & 0xFF);
    Out += (char)(Unit >> 8);
  }
  return Out;
}

// The high byte goes first: U+00E9 becomes 00 E9. The mark is the reverse of the one in Utf16Le,
// which is how a reader tells the two apart.
std::string Utf16Be(const std::u16string& Text) {
  std::string Out("\xFE\xFF", 2);
  for (const char16_t Unit : Text) {
    Out += (char)(Unit >> 8);
    Out += (char)(Unit & 0xFF);
  }
  return Out;
}

// Restores the start-up globals the check reads.
class FIniCheckGlobals {
public:
  // The values are taken when the fixture is built and put back when it is destroyed. gtest makes
  // a new fixture for each test, so this works even when an ASSERT leaves a test early.
  FIniCheckGlobals() : bForce(GForceRegenerateInis), bNoAuto(GNoAutoIniUpdate) {}
  ~FIniCheckGlobals() {
    GForceRegenerateInis = bForce;
    GNoAutoIniUpdate = bNoAuto;
  }

private:
  UBOOL bForce, bNoAuto;
};

class ConfigTest : public testing::Test {
protected:
  // Members are destroyed in reverse order, so Folder outlives both the cache and the saved
  // globals.
  FConfigTestFolder Folder;
  FConfigCacheIni Cache;
  FIniCheckGlobals Globals;

  // Returns the full path, which is also the name the tests pass to the cache. Writing to a path
  // again replaces the text on disk but does not touch what a cache already holds for it.
  std::string Make(const std::string& Relative, const std::string& Bytes) {
    const std::string File = Folder / Relative;
    FConfigTestFolder::Write(File, Bytes);
    return File;
  }
  // The result of GetArray is ignored, so a missing file, section or key shows up as an empty
  // vector.
  std::vector<std::string> Values(const char* Section, const char* Key, const std::string& File) {
    TArray<FString> Out;
    Cache.GetArray(Section, Key, Out, File.c_str());
    return ToStd(Out);
  }
};

// ---------------------------------------------------------------------------------------------
// Parsing

struct FParseCase {
  const char* Name;
  // A std::string and not a char pointer, because UTF-16 text contains zero bytes: '[' is 5B 00 in
  // little-endian form, and a C string would end there.
  std::string Bytes;
  const char* Section;
  const char* Key;
  std::vector<std::string> Expected;  // empty: the key is absent
};

TEST_F(ConfigTest, ParsesTheIniSyntax) {
  // For "prefixes in one file", K=a gives {a}, +K=a is skipped as a duplicate, +K=b gives {a, b},
  // .K=a adds without looking and gives {a, b, a}, and -K=b leaves {a, a}. In the Western case the
  // single byte E9 is not valid UTF-8, so it is read as U+00E9 and stored as C3 A9.
  const FParseCase Cases[] = {
      {"blanks trimmed", "[S]\n  Key  =   some value \t\n", "S", "Key", {"some value"}},
      {"quotes keep blanks", "[S]\nKey=\"  padded  \"\n", "S", "Key", {"  padded  "}},
      {"one quote is text", "[S]\nKey=\"half\n", "S", "Key", {"\"half"}},
      {"structure value as written", "[S]\nKey=(A=\"x\",B=2)\n", "S", "Key", {"(A=\"x\",B=2)"}},
      {"value holds '='", "[S]\nKey=a=b\n", "S", "Key", {"a=b"}},
      {"value holds ';'", "[S]\nKey=a;b\n", "S", "Key", {"a;b"}},
      {"';' comment", "[S]\n;Key=1\n  ; Key=3\nKey=2\n", "S", "Key", {"2"}},
      {"'#' comment", "[S]\n# Key=1\n", "S", "Key", {}},
      {"CR LF", "[S]\r\nKey=v\r\nOther=w\r\n", "S", "Key", {"v"}},
      {"CR LF, second key", "[S]\r\nKey=v\r\nOther=w\r\n", "S", "Other", {"w"}},
      {"UTF-8 BOM", "\xEF\xBB\xBF[S]\nKey=caf\xC3\xA9\n", "S", "Key", {"caf\xC3\xA9"}},
      {"UTF-16 LE BOM", Utf16Le(u"[S]\r\nKey=caf\u00E9 \u0416\r\n"), "S", "Key", {"caf\xC3\xA9 \xD0\x96"}},
      {"UTF-16 BE BOM", Utf16Be(u"[S]\nKey=\u00E9\n"), "S", "Key", {"\xC3\xA9"}},
      {"not UTF-8: Western", "[S]\nKey=caf\xE9\n", "S", "Key", {"caf\xC3\xA9"}},
      {"repeated key keeps all", "[S]\nPackage=A\nPackage=B\npackage=A\n", "S", "Package", {"A", "B", "A"}},
      {"section with dots", "[Engine.Engine]\nKey=1\n", "engine.ENGINE", "key", {"1"}},
      {"section with blanks", "[ MyObject MyClass ]\nKey=1\n", "MyObject MyClass", "Key", {"1"}},
      {"key with no value", "[S]\nKey=\n", "S", "Key", {""}},
      {"line without '='", "[S]\nJustText\nKey=1\n", "S", "JustText", {}},
      {"key before any section", "Key=1\n[S]\n", "S", "Key", {}},
      {"empty key", "[S]\n=1\n", "S", "", {}},
      {"section continues later", "[S]\nA=1\n[T]\nB=2\n[s]\nA=3\n", "S", "A", {"1", "3"}},
      {"prefixes in one file", "[S]\nK=a\n+K=a\n+K=b\n.K=a\n-K=b\n", "S", "K", {"a", "a"}},
      {"'!' clears, later lines add", "[S]\nK=a\nK=b\n!K=\n+K=c\n", "S", "K", {"c"}},
      {"'!' without '='", "[S]\nK=a\n!K\n", "S", "K", {}},
      {"'-' of a missing value", "[S]\nK=a\n-K=z\n", "S", "K", {"a"}},
      {"'+' matches without regard to case", "[S]\n+K=B\n+K=b\n", "S", "K", {"B"}},
      {"'-' takes every copy, '+' adds again", "[S]\n+K=a\n.K=a\n-K=A\n+K=a\n", "S", "K", {"a"}},
      {"'+' after plain lines", "[S]\nK=x\n+K=y\nK=z\n+K=x\n+K=z\n", "S", "K", {"x", "y", "z"}},
      {"'+' after '!'", "[S]\n+K=a\n!K\n+K=a\n", "S", "K", {"a"}},
  };
  for (const FParseCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FConfigFile File;
    // Parse.ini is overwritten for each case, and the new FConfigFile keeps the sections of one
    // case out of the next.
    ASSERT_TRUE(File.Read(Make("Parse.ini", Case.Bytes).c_str()));
    TArray<FString> Got;
    // A missing section leaves Got empty, so a case that expects nothing passes both when the key
    // is absent and when its section is.
    if (const FConfigSection* Section = File.FindSection(Case.Section)) Section->GetValues(Case.Key, Got);
    EXPECT_EQ(ToStd(Got), Case.Expected);
  }
}

TEST_F(ConfigTest, KeysThatWouldNotReadBackAreRefusedWithAWarning) {
  // Each line's key, written back as it stands, would read as a comment, a section, a command or
  // no key at all.
  const struct {
    // The prefix is stripped before the key is judged: "+#k=1" has the key "#k", which would read
    // back as a comment. Blanks after the prefix go too, so ". -K = 1" has the key "-K".
    const char* Text;
    INT Line;
    INT Kept;  // pairs left in the section
  } Cases[] = {
      {"[e\n.;=", 2, 0},     {"[S]\n+#k=1", 2, 0}, {"[S]\nA=1\n-[x=1", 3, 1}, {"[S]\n++K=1", 2, 0},
      {"[S]\n.!K=1", 2, 0}, {"[S]\n!;K", 2, 0},   {"[S]\n\n=1", 3, 0},       {"[S]\r\n. -K = 1", 2, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    // The capture has to exist before ProcessText runs, because the warning is logged while the
    // text is parsed.
    FScopedLogCapture Log;
    FConfigFile File;
    File.ProcessText(Case.Text);
    ASSERT_EQ(Log.GetLines().size(), 1u) << *Log.GetText();
    EXPECT_EQ(Log.GetLines()[0].Event, NAME_Warning);
    EXPECT_TRUE(Log.Contains(*FString::Printf("Ini line %d ignored", Case.Line))) << *Log.GetText();
    // What is kept reads back the same.
    const FString Written = File.ToText();
    FConfigFile Again;
    Again.ProcessText(Written);
    EXPECT_STREQ(*Again.ToText(), *Written);
    // One section is expected in each case, including "[e", so a header without its closing
    // bracket still opens a section here.
    ASSERT_EQ(File.NumSections(), 1);
    for (const auto& Pair : File.GetSections()) EXPECT_EQ(Pair.Value->Num(), Case.Kept);
  }
}

TEST_F(ConfigTest, ManyAddedValuesParseInLinearTime) {
  // Unique values of one key, as a long list of "+Key=" lines gives them: the values their checks
  // look at grow with the lines, not with their square.
  const auto Lines = [](INT _Count) {
    std::string Text = "[S]\n";
    for (INT i = 0; i < _Count; ++i) Text += "+Key=Value" + std::to_string(i) + "\n";
    // The two last lines test matching in a long list: "value7" differs from Value7 in case alone
    // and is not added, and the removal takes Value9 out.
    return Text + "+Key=value7\n-Key=Value9\n";
  };
  FConfigFile Half;
  Half.ProcessText(Lines(20000).c_str());
  FConfigFile File;
  File.ProcessText(Lines(40000).c_str());
  // The lower limit makes sure the counter is really kept; a counter stuck at 0 would satisfy the
  // comparison below.
  EXPECT_GE(File.UniqueValueSteps, 40000);
  // Twice the lines may cost at most twice the steps. Comparing each new value with all earlier
  // ones would cost about four times as many.
  EXPECT_LE(File.UniqueValueSteps, 2 * Half.UniqueValueSteps) << Half.UniqueValueSteps;
  TArray<FString> Values;
  File.FindSection("S")->GetValues("Key", Values);
  // 40000 unique values, none added by "value7" and one removed, leave 39999. Value0 to Value8
  // keep the places 0 to 8, so place 9 now holds Value10.
  ASSERT_EQ(Values.Num(), 39999);
  EXPECT_STREQ(*Values[9], "Value10");
  EXPECT_STREQ(*Values.Last(), "Value39999");
}

TEST_F(ConfigTest, KeepsSectionAndKeyOrderAsRead) {
  FConfigFile File;
  // Alpha has no keys but must still be listed, and the second b must stay behind a instead of
  // moving up to the first b.
  ASSERT_TRUE(File.Read(Make("Order.ini", "[Zeta]\nb=1\na=2\nb=3\n[Alpha]\n[Mid]\nx=1\n").c_str()));
  TArray<FString> Names;
  File.GetSectionNames(Names);
  EXPECT_EQ(ToStd(Names), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
  std::vector<std::string> Lines;
  for (const auto& Pair : *File.FindSection("Zeta")) Lines.push_back(std::string(*Pair.Key) + "=" + *Pair.Value);
  EXPECT_EQ(Lines, (std::vector<std::string>{"b=1", "a=2", "b=3"}));
}

TEST_F(ConfigTest, ReadOfAMissingFileLeavesTheContents) {
  FConfigFile File;
  // The section is put in by hand so that a failed Read which cleared the object first would be
  // noticed.
  File.FindOrAddSection("Kept").Add("K", "V");
  EXPECT_FALSE(File.Read((Folder / "Missing.ini").c_str()));
  EXPECT_FALSE(File.Read(nullptr));
  EXPECT_NE(File.FindSection("Kept"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Typed getters

TEST_F(ConfigTest, TypedGettersParseWholeValuesAndLeaveDefaultsOnBadOnes) {
  // Quoted keeps its blanks inside the quotes and must still parse as 12. Huge does not fit a
  // 32-bit INT, and Twice shows which of two values a single-value getter takes: the last one, 2.
  const std::string Ini = Make("Typed.ini",
                               "[N]\nInt=42\nNeg=-7\nPlus=+3\nQuoted=\" 12 \"\nTail=12abc\nWord=abc\nEmpty=\n"
                               "Huge=99999999999\nFrac=1.5\nExp=1e3\nDot=.5\nNaN=nan\nInf=inf\n"
                               "Twice=1\nTwice=2\n");
  struct FIntCase {
    const char* Key;
    bool bOk;
    INT Expected;
  };
  const FIntCase IntCases[] = {{"Int", true, 42},     {"Neg", true, -7},    {"Plus", true, 3},   {"Quoted", true, 12},
                               {"Tail", false, 0},    {"Word", false, 0},   {"Empty", false, 0}, {"Huge", false, 0},
                               {"Frac", false, 0},    {"Missing", false, 0}, {"Twice", true, 2}};
  for (const FIntCase& Case : IntCases) {
    SCOPED_TRACE(Case.Key);
    // No case expects 555, so finding it afterwards proves that a failed getter did not write to
    // its output.
    INT Value = 555;
    EXPECT_EQ(Cache.GetInt("N", Case.Key, Value, Ini.c_str()), (UBOOL)Case.bOk);
    EXPECT_EQ(Value, Case.bOk ? Case.Expected : 555);
  }

  struct FFloatCase {
    const char* Key;
    bool bOk;
    DOUBLE Expected;
  };
  // NaN and Inf are refused even though the C library's number parsing accepts those words.
  // "12abc" is refused as well, because the whole value has to be a number.
  const FFloatCase FloatCases[] = {{"Frac", true, 1.5}, {"Neg", true, -7.0},  {"Exp", true, 1000.0}, {"Dot", true, 0.5},
                                   {"Word", false, 0},  {"Tail", false, 0},   {"NaN", false, 0},     {"Inf", false, 0},
                                   {"Empty", false, 0}};
  for (const FFloatCase& Case : FloatCases) {
    SCOPED_TRACE(Case.Key);
    FLOAT Float = 9.f;
    DOUBLE Double = 9.0;
    EXPECT_EQ(Cache.GetFloat("N", Case.Key, Float, Ini.c_str()), (UBOOL)Case.bOk);
    EXPECT_EQ(Cache.GetDouble("N", Case.Key, Double, Ini.c_str()), (UBOOL)Case.bOk);
    // Exact comparison is fine here, as 1.5, -7, 1000 and 0.5 have exact binary forms in both
    // FLOAT and DOUBLE.
    EXPECT_EQ(Float, Case.bOk ? (FLOAT)Case.Expected : 9.f);
    EXPECT_EQ(Double, Case.bOk ? Case.Expected : 9.0);
  }

  // GetString differs from the number getters: when the key is missing it empties the output
  // instead of leaving the old text in it.
  FString Text = "stale";
  EXPECT_FALSE(Cache.GetString("N", "Missing", Text, Ini.c_str()));
  EXPECT_TRUE(Text.IsEmpty());
  EXPECT_FALSE(Cache.GetString("N", "Int", Text, (Folder / "NoSuch.ini").c_str()));
  EXPECT_FALSE(Cache.GetString(nullptr, "Int", Text, Ini.c_str()));
  EXPECT_FALSE(Cache.GetString("N", "Int", Text, nullptr));
}

TEST_F(ConfigTest, GetBoolTakesTheTruthWordsInAnyCase) {
  const std::string Ini = Make("Bool.ini",
                               "[B]\nT1=True\nT2=yes\nT3=ON\nT4=1\nF1=false\nF2=No\nF3=off\nF4=0\n"
                               "X1=2\nX2=maybe\nX3=\n");
  const struct {
    const char* Key;
    bool bOk;
    UBOOL Expected;
  } Cases[] = {{"T1", true, TRUE},  {"T2", true, TRUE},  {"T3", true, TRUE},  {"T4", true, TRUE},
               {"F1", true, FALSE}, {"F2", true, FALSE}, {"F3", true, FALSE}, {"F4", true, FALSE},
               {"X1", false, 7},    {"X2", false, 7},    {"X3", false, 7},    {"None", false, 7}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Key);
    // 7 is neither TRUE nor FALSE, so it reveals whether the getter wrote anything. The key X1
    // holds 2 and must leave it alone: a number other than 0 or 1 is not a truth value.
    UBOOL Value = 7;
    EXPECT_EQ(Cache.GetBool("B", Case.Key, Value, Ini.c_str()), (UBOOL)Case.bOk);
    EXPECT_EQ(Value, Case.Expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Default chains and array lines

TEST_F(ConfigTest, ChildLinesApplyOverTheParentChain) {
  Make("Engine/BaseEngine.ini",
       "[S]\nArr=A\nArr=B\nScalar=base\nKeep=k\nClear=x\nClear=y\nMulti=old\n[OnlyBase]\nK=1\n");
  // The parent path is relative to this file's own folder and uses backslashes: two levels up from
  // Game/Config, then down into Engine.
  Make("Game/Config/MidEngine.ini", "[Configuration]\nBasedOn=..\\..\\Engine\\BaseEngine.ini\n[S]\n+Arr=C\n");
  const std::string Default = Make("Game/Config/DefaultEngine.ini",
                                   "[Configuration]\nBasedOn=MidEngine.ini\n"
                                   "[S]\n+Arr=A\n+Arr=D\n.Arr=A\n-Arr=B\nScalar=child\n!Clear=\n+Clear=new\n"
                                   "Multi=x\nMulti=y\n");
  FConfigFile Built;
  TArray<FString> Chain;
  ASSERT_TRUE(FConfigFile::BuildFromDefaults(Default.c_str(), Built, &Chain));
  // The chain is reported from the root parent to the default file, which is also the order in
  // which the lines are applied.
  EXPECT_EQ(ToStd(Chain), (std::vector<std::string>{Folder / "Engine/BaseEngine.ini", Folder / "Game/Config/MidEngine.ini",
                                                    Default}));

  // Moving the result into the cache gives it a name the getters can use, although no Built.ini
  // exists on disk. Built is not used again after this.
  Cache.SetFile("Built.ini", std::move(Built));
  // The parents give {A, B, C}. In the child +Arr=A changes nothing, +Arr=D gives {A, B, C, D},
  // .Arr=A appends a second A, and -Arr=B leaves {A, C, D, A}.
  EXPECT_EQ(Values("S", "Arr", "Built.ini"), (std::vector<std::string>{"A", "C", "D", "A"}));
  EXPECT_EQ(Values("S", "Scalar", "Built.ini"), (std::vector<std::string>{"child"}));
  EXPECT_EQ(Values("S", "Keep", "Built.ini"), (std::vector<std::string>{"k"}));
  EXPECT_EQ(Values("S", "Clear", "Built.ini"), (std::vector<std::string>{"new"}));
  // The first plain line of the child replaces the parent's "old", and the second is added to the
  // first instead of replacing it.
  EXPECT_EQ(Values("S", "Multi", "Built.ini"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Values("OnlyBase", "K", "Built.ini"), (std::vector<std::string>{"1"}));
  // A replaced key keeps its parent's place; the chain's own links are not kept.
  TArray<FString> Lines;
  ASSERT_TRUE(Cache.GetSection("S", Lines, "Built.ini"));
  // The parent's order was A, B, Scalar. With B removed, Scalar moves up to index 1, and the
  // values the child added come later.
  EXPECT_EQ(ToStd(Lines)[1], "Scalar=child");
  EXPECT_EQ(Cache.Find("Built.ini", FALSE)->FindSection("Configuration"), nullptr);
}

TEST_F(ConfigTest, ParentsResolveBesideTheFileThenFromTheWorkingFolder) {
  Make("Shared/Base.ini", "[S]\nFrom=working folder\n");
  const std::string Default = Make("Config/Default.ini", "[Configuration]\nBasedOn=Shared\\Base.ini\n");
  char Saved[4096];
  ASSERT_NE(getcwd(Saved, sizeof(Saved)), nullptr);
  // The working folder belongs to the whole process. From here until it is restored there are no
  // assertions, because an early return would leave later tests running in the wrong folder; the
  // results are kept in variables and checked afterwards.
  ASSERT_EQ(chdir(Folder.Path.c_str()), 0);
  FConfigFile Built;
  const UBOOL bFromWorking = FConfigFile::BuildFromDefaults(Default.c_str(), Built);
  // Beside the default file wins when both exist.
  Make("Config/Shared/Base.ini", "[S]\nFrom=beside\n");
  FConfigFile Beside;
  const UBOOL bBeside = FConfigFile::BuildFromDefaults(Default.c_str(), Beside);
  ASSERT_EQ(chdir(Saved), 0);

  ASSERT_TRUE(bFromWorking);
  EXPECT_STREQ(*Built.FindSection("S")->FindRef("From"), "working folder");
  ASSERT_TRUE(bBeside);
  EXPECT_STREQ(*Beside.FindSection("S")->FindRef("From"), "beside");
}

TEST_F(ConfigTest, BrokenChainsAreRefused) {
  const std::string Loop = Make("Loop/A.ini", "[Configuration]\nBasedOn=B.ini\n[S]\nK=a\n");
  Make("Loop/B.ini", "[Configuration]\nBasedOn=A.ini\n");
  const std::string Orphan = Make("Orphan.ini", "[Configuration]\nBasedOn=Missing.ini\n[S]\nK=1\n");
  const std::string Self = Make("Self.ini", "[Configuration]\nBasedOn=Self.ini\n");
  // A loop of two files, a missing parent, a file based on itself and a missing default. Each must
  // fail without touching the sections that Out already holds.
  for (const std::string& Default : {Loop, Orphan, Self, Folder / "Absent.ini"}) {
    SCOPED_TRACE(Default);
    FConfigFile Out;
    Out.FindOrAddSection("Untouched");
    EXPECT_FALSE(FConfigFile::BuildFromDefaults(Default.c_str(), Out));
    EXPECT_NE(Out.FindSection("Untouched"), nullptr);
  }
  // A parent named by two files is applied once.
  Make("Diamond/Root.ini", "[S]\n.K=root\n");
  Make("Diamond/Left.ini", "[Configuration]\nBasedOn=Root.ini\n");
  const std::string Top = Make("Diamond/Top.ini", "[Configuration]\nBasedOn=Left.ini\nBasedOn=Root.ini\n");
  FConfigFile Diamond;
  ASSERT_TRUE(FConfigFile::BuildFromDefaults(Top.c_str(), Diamond));
  EXPECT_EQ(Diamond.FindSection("S")->Num(), 1);
}

// ---------------------------------------------------------------------------------------------
// Generated files

class IniCheckTest : public ConfigTest {
protected:
  std::string Base, Default, Generated;
  // Only the two source files are written, and both are dated 100 seconds back. Generated is just
  // a path at this point, so a test that needs the file calls MakeEditedGenerated or lets Check
  // build it.
  void SetUp() override {
    Base = Make("Config/BaseEngine.ini", "[Engine.Engine]\nLanguage=INT\n[Engine.StartupPackages]\n+Package=Core\n");
    Default = Make("Config/DefaultEngine.ini",
                   "[Configuration]\nBasedOn=BaseEngine.ini\n[Engine.StartupPackages]\n+Package=GloamGame\n");
    Generated = Folder / "Config/GloamEngine.ini";
    FConfigTestFolder::SetAge(Base, -100);
    FConfigTestFolder::SetAge(Default, -100);
  }
  // A generated file with a player's change, dated AgeSeconds from now.
  void MakeEditedGenerated(int AgeSeconds) {
    // FRA appears in neither source file. Reading it later means the player's file was kept, while
    // INT means it was rebuilt from the chain.
    FConfigTestFolder::Write(Generated, "[Engine.Engine]\nLanguage=FRA\n");
    FConfigTestFolder::SetAge(Generated, AgeSeconds);
  }
  // Asks the cache and not the disk, so it shows what the running program would see. Value starts
  // empty and stays so if the key is not found.
  std::string CachedLanguage() {
    FString Value;
    Cache.GetString("Engine.Engine", "Language", Value, Generated.c_str());
    return *Value;
  }
  EIniCheckResult Check(INT Mode = INICHECK_Default, const std::string& Other = std::string()) {
    // An empty Other stands for Default. Tests pass another path to try a missing default, a
    // broken chain or an overlay.
    return Cache.CheckIniForOutdatedness(Generated.c_str(), (Other.empty() ? Default : Other).c_str(), Mode);
  }
};

// The "+Package" lines of the chain come out as plain lines, the base file's value first, and the
// Configuration section is gone.
const char* const RebuiltText =
    "[Engine.Engine]\nLanguage=INT\n\n[Engine.StartupPackages]\nPackage=Core\nPackage=GloamGame\n";

TEST_F(IniCheckTest, MissingGeneratedFileIsBuiltFromTheChain) {
  EXPECT_EQ(Check(), INICHECK_Updated);
  EXPECT_EQ(FConfigTestFolder::Read(Generated), RebuiltText);
  EXPECT_EQ(Values("Engine.StartupPackages", "Package", Generated), (std::vector<std::string>{"Core", "GloamGame"}));
  // The build has already been written to disk, so the cached copy must not ask to be flushed
  // again.
  EXPECT_FALSE(Cache.Find(Generated.c_str(), FALSE)->Dirty);
}

TEST_F(IniCheckTest, RebuildsOnlyWhenOlderThanAFileOfTheChainOrForced) {
  struct {
    // Ages are seconds from now, so -50 is newer than -100. In the parent-only row the default
    // stays at -100 from SetUp while the base is at -10, so looking at the default alone would
    // wrongly answer up to date.
    const char* Name;
    int GeneratedAge;
    int BaseAge;
    bool bForce;
    EIniCheckResult Expected;
  } const Cases[] = {
      {"newer than the chain", -10, -100, false, INICHECK_UpToDate},
      {"older than the default", -200, -100, false, INICHECK_Updated},
      {"older than a parent only", -50, -10, false, INICHECK_Updated},
      {"newer but forced", -10, -100, true, INICHECK_Updated},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A new cache for each row keeps the file loaded by one row from answering for the next.
    FConfigCacheIni Fresh;
    FConfigTestFolder::SetAge(Base, Case.BaseAge);
    MakeEditedGenerated(Case.GeneratedAge);
    // Written on each pass, so the forced row cannot leak into a row added after it.
    GForceRegenerateInis = Case.bForce;
    EXPECT_EQ(Fresh.CheckIniForOutdatedness(Generated.c_str(), Default.c_str(), INICHECK_Default), Case.Expected);
    const bool bRebuilt = Case.Expected == INICHECK_Updated;
    EXPECT_EQ(FConfigTestFolder::Read(Generated), bRebuilt ? RebuiltText : "[Engine.Engine]\nLanguage=FRA\n");
    FString Language;
    Fresh.GetString("Engine.Engine", "Language", Language, Generated.c_str());
    EXPECT_STREQ(*Language, bRebuilt ? "INT" : "FRA");
  }
}

TEST_F(IniCheckTest, WithoutAutoUpdateTheConfirmationDecides) {
  // Static, so that the lambda can use them without capturing anything. Asked is set to 0
  // separately because a static keeps its value if the test is repeated in the same process.
  static int Asked;
  static bool bAnswer;
  Asked = 0;
  GNoAutoIniUpdate = TRUE;
  MakeEditedGenerated(-200);

  EXPECT_EQ(Check(), INICHECK_KeptOutdated);  // no confirmation set: keep
  EXPECT_EQ(CachedLanguage(), "FRA");

  // The registration is held in a local variable that lives until the end of the test, so the
  // later checks still find the confirmation in place.
  FHookRegistration Confirmation = GIniUpdateConfirmation.Add([](const TCHAR* GeneratedFile, const TCHAR*) {
    ++Asked;
    EXPECT_NE(std::strstr(GeneratedFile, "GloamEngine.ini"), nullptr);
    return bAnswer;
  });
  bAnswer = false;
  EXPECT_EQ(Check(), INICHECK_KeptOutdated);
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(FConfigTestFolder::Read(Generated), "[Engine.Engine]\nLanguage=FRA\n");

  bAnswer = true;
  EXPECT_EQ(Check(), INICHECK_Updated);
  EXPECT_EQ(Asked, 2);
  EXPECT_EQ(CachedLanguage(), "INT");

  // A missing file, or a forced rebuild, is not asked about.
  std::filesystem::remove(Generated);
  EXPECT_EQ(Check(), INICHECK_Updated);
  GForceRegenerateInis = TRUE;
  // The answer is now no, so an update shows that a forced rebuild went ahead without asking. The
  // count, still 2 at the end, covers the missing file as well.
  bAnswer = false;
  MakeEditedGenerated(-200);
  EXPECT_EQ(Check(), INICHECK_Updated);
  EXPECT_EQ(Asked, 2);
}

TEST_F(IniCheckTest, WithoutADefaultTheGeneratedFileIsUsedAsItIs) {
  MakeEditedGenerated(-200);
  const std::string NoDefault = Folder / "Config/NoSuchDefault.ini";
  EXPECT_EQ(Check(INICHECK_Default, NoDefault), INICHECK_NoDefault);
  EXPECT_EQ(CachedLanguage(), "FRA");

  // A broken chain never replaces the existing file.
  const std::string Orphan = Make("Config/Orphan.ini", "[Configuration]\nBasedOn=Gone.ini\n");
  // Unlike a missing default, a default whose parent is missing counts as a failure, yet the
  // player's file is kept on disk and remains usable through the cache.
  EXPECT_EQ(Check(INICHECK_Default, Orphan), INICHECK_Failed);
  EXPECT_EQ(FConfigTestFolder::Read(Generated), "[Engine.Engine]\nLanguage=FRA\n");
  EXPECT_EQ(CachedLanguage(), "FRA");

  std::filesystem::remove(Generated);
  // Cache has already loaded the generated file, so an unused cache is needed to see what happens
  // when neither the file nor its default exists: the check fails and nothing is cached.
  FConfigCacheIni Fresh;
  EXPECT_EQ(Fresh.CheckIniForOutdatedness(Generated.c_str(), NoDefault.c_str(), INICHECK_Default), INICHECK_Failed);
  EXPECT_EQ(Fresh.Find(Generated.c_str(), FALSE), nullptr);
  EXPECT_EQ(Check(2), INICHECK_Failed);
  EXPECT_EQ(Cache.CheckIniForOutdatedness(nullptr, Default.c_str(), INICHECK_Default), INICHECK_Failed);
}

TEST_F(IniCheckTest, UnwritableGeneratedFileStaysCachedAndDirty) {
  // A plain file takes the name of the folder, so the generated path below it cannot be created
  // whatever the user's permissions are.
  Make("Blocker", "a file where a folder should be");
  Generated = Folder / "Blocker/GloamEngine.ini";
  EXPECT_EQ(Check(), INICHECK_Failed);
  FConfigFile* File = Cache.Find(Generated.c_str(), FALSE);
  ASSERT_NE(File, nullptr);
  // The values were built in memory but did not reach the disk. Staying dirty keeps them marked as
  // unsaved, and the failed Flush below must not drop them from the cache.
  EXPECT_TRUE(File->Dirty);
  EXPECT_EQ(CachedLanguage(), "INT");
  EXPECT_FALSE(Cache.Flush(TRUE));
  EXPECT_NE(Cache.Find(Generated.c_str(), FALSE), nullptr);
}

TEST_F(IniCheckTest, OverlayAppliesWhenNewerOrAfterARebuild) {
  const std::string Overlay =
      Make("Config/D3D11/D3D11Engine.ini", "[Engine.Engine]\nLanguage=D3D\n[Engine.StartupPackages]\n+Package=D3D11Drv\n");
  const std::vector<std::string> WithOverlay{"Core", "GloamGame", "D3D11Drv"};

  // Just rebuilt: the overlay goes on even though the rebuilt file is newer.
  ASSERT_EQ(Check(), INICHECK_Updated);
  // The file has just been generated, so at -50 the overlay is clearly older. By age alone it
  // would be skipped; it is applied because this same cache did the rebuild.
  FConfigTestFolder::SetAge(Overlay, -50);
  EXPECT_EQ(Check(INICHECK_Overlay, Overlay), INICHECK_Updated);
  EXPECT_EQ(Values("Engine.StartupPackages", "Package", Generated), WithOverlay);
  // A second cache reads the file itself and so proves that the overlay was written to disk and
  // not just merged in memory.
  FConfigCacheIni Reread;
  TArray<FString> OnDisk;
  Reread.GetArray("Engine.StartupPackages", "Package", OnDisk, Generated.c_str());
  EXPECT_EQ(ToStd(OnDisk), WithOverlay);

  // Next start: the generated file is newer than the overlay, so the player's changes stay.
  {
    // The new cache has no record of a rebuild, so from here on the ages decide.
    FConfigCacheIni NextStart;
    MakeEditedGenerated(-10);
    EXPECT_EQ(NextStart.CheckIniForOutdatedness(Generated.c_str(), Overlay.c_str(), INICHECK_Overlay),
              INICHECK_UpToDate);
    EXPECT_EQ(FConfigTestFolder::Read(Generated), "[Engine.Engine]\nLanguage=FRA\n");
  }
  // A newer overlay is applied over what the generated file holds.
  {
    FConfigCacheIni NextStart;
    // Age 0 is now, which makes the overlay newer than the generated file at -10.
    FConfigTestFolder::SetAge(Overlay, 0);
    MakeEditedGenerated(-10);
    EXPECT_EQ(NextStart.CheckIniForOutdatedness(Generated.c_str(), Overlay.c_str(), INICHECK_Overlay), INICHECK_Updated);
    FString Language;
    NextStart.GetString("Engine.Engine", "Language", Language, Generated.c_str());
    EXPECT_STREQ(*Language, "D3D");
  }
  // Without automatic updates the confirmation decides here too.
  {
    FConfigCacheIni NextStart;
    // The overlay is still dated now from the block above, so the file counts as outdated. No
    // confirmation is registered, and without one the answer is to keep it.
    MakeEditedGenerated(-10);
    GNoAutoIniUpdate = TRUE;
    EXPECT_EQ(NextStart.CheckIniForOutdatedness(Generated.c_str(), Overlay.c_str(), INICHECK_Overlay),
              INICHECK_KeptOutdated);
    EXPECT_EQ(FConfigTestFolder::Read(Generated), "[Engine.Engine]\nLanguage=FRA\n");
  }
}

TEST_F(IniCheckTest, OverlayThatDoesNotExistChangesNothing) {
  MakeEditedGenerated(-10);
  // The missing overlay is not an error, and the check still loads the generated file, as the next
  // line shows.
  EXPECT_EQ(Check(INICHECK_Overlay, Folder / "Config/D3D11/None.ini"), INICHECK_UpToDate);
  EXPECT_EQ(CachedLanguage(), "FRA");
  EXPECT_FALSE(Cache.Find(Generated.c_str(), FALSE)->Dirty);
  // No generated file to put an overlay on.
  std::filesystem::remove(Generated);
  FConfigCacheIni Fresh;
  const std::string Overlay = Make("Config/D3D11/D3D11Engine.ini", "[S]\nK=1\n");
  // An overlay is not a full set of settings, so it must not become a generated file on its own:
  // the check fails and leaves no file behind.
  EXPECT_EQ(Fresh.CheckIniForOutdatedness(Generated.c_str(), Overlay.c_str(), INICHECK_Overlay), INICHECK_Failed);
  EXPECT_FALSE(std::filesystem::exists(Generated));
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(ConfigTest, WritesBackInOrderAndRoundTrips) {
  const std::string Ini = Make("RoundTrip.ini", "[First]\nA=1\nList=x\nList=y\nB=2\n[Second]\nC=3\n");
  ASSERT_TRUE(Cache.SetString("First", "A", "one", Ini.c_str()));
  // Three values replace two. The new ones take the place of the old list, so B still follows them
  // in the expected text.
  ASSERT_TRUE(Cache.SetArray("First", "List", TArray<FString>{"p", "q", "r"}, Ini.c_str()));
  ASSERT_TRUE(Cache.SetString("Second", "Padded", "  both ends ", Ini.c_str()));
  ASSERT_TRUE(Cache.SetString("Second", "Quoted", "\"in quotes\"", Ini.c_str()));
  // If the line breaks were written as they are, the next read would find a section named Evil.
  // They are written as backslash sequences on one line instead.
  ASSERT_TRUE(Cache.SetString("Second", "Broken", "x\n[Evil]\r\nK=1", Ini.c_str()));
  ASSERT_TRUE(Cache.SetFloat("Third", "F", 0.1f, Ini.c_str()));
  ASSERT_TRUE(Cache.SetFloat("Third", "Whole", 2.f, Ini.c_str()));
  ASSERT_TRUE(Cache.SetDouble("Third", "Tiny", 1e-7, Ini.c_str()));
  ASSERT_TRUE(Cache.SetInt("Third", "I", -12, Ini.c_str()));
  ASSERT_TRUE(Cache.SetBool("Third", "B", TRUE, Ini.c_str()));
  ASSERT_TRUE(Cache.Flush(FALSE));

  // Reading strips one pair of outer quotes, so a value with blanks at its ends gets a pair, and
  // one that is already quoted gets a second pair. A whole FLOAT keeps a decimal part, 2.0.
  const std::string Expected =
      "[First]\nA=one\nList=p\nList=q\nList=r\nB=2\n\n"
      "[Second]\nC=3\nPadded=\"  both ends \"\nQuoted=\"\"in quotes\"\"\nBroken=x\\n[Evil]\\r\\nK=1\n\n"
      "[Third]\nF=0.1\nWhole=2.0\nTiny=1e-07\nI=-12\nB=True\n";
  EXPECT_EQ(FConfigTestFolder::Read(Ini), Expected);

  FConfigCacheIni Reread;
  FString Value;
  EXPECT_TRUE(Reread.GetString("Second", "Padded", Value, Ini.c_str()));
  EXPECT_STREQ(*Value, "  both ends ");
  EXPECT_TRUE(Reread.GetString("Second", "Quoted", Value, Ini.c_str()));
  EXPECT_STREQ(*Value, "\"in quotes\"");
  TArray<FString> Sections;
  Reread.GetSectionNames(Ini.c_str(), Sections);
  EXPECT_EQ(ToStd(Sections), (std::vector<std::string>{"First", "Second", "Third"}));
  FLOAT F = 0;
  DOUBLE Tiny = 0;
  EXPECT_TRUE(Reread.GetFloat("Third", "F", F, Ini.c_str()));
  EXPECT_TRUE(Reread.GetDouble("Third", "Tiny", Tiny, Ini.c_str()));
  // Exact equality: the text 0.1 must turn back into the very same FLOAT, so the digits written
  // have to be enough to identify the value.
  EXPECT_EQ(F, 0.1f);
  EXPECT_EQ(Tiny, 1e-7);
  // Nothing was changed in this cache, so the file is marked by hand to make Flush write it.
  // Identical text shows that reading and writing do not add quotes or blank lines each time
  // round.
  Reread.Dirty(Ini.c_str());
  ASSERT_TRUE(Reread.Flush(FALSE));
  EXPECT_EQ(FConfigTestFolder::Read(Ini), Expected);
}

TEST_F(ConfigTest, SettersRefuseNamesThatWouldNotReadBack) {
  const std::string Ini = Folder / "Refuse.ini";
  // Each key would come back as something else: "A=B" splits at the first '=', "+A" loses its
  // prefix, ";A" becomes a comment, and " A" is trimmed to "A".
  for (const char* Key : {"", "A=B", "A\nB", "+A", "-A", ".A", "!A", ";A", "#A", "[A", " A", "A "}) {
    SCOPED_TRACE(Key);
    EXPECT_FALSE(Cache.SetString("S", Key, "v", Ini.c_str()));
  }
  for (const char* Section : {"", "A]B", "A\nB", " A"}) {
    SCOPED_TRACE(Section);
    EXPECT_FALSE(Cache.SetString(Section, "K", "v", Ini.c_str()));
    // Asking for the section to be created does not get round the name check; the result is null,
    // so a caller has to test it.
    EXPECT_EQ(Cache.GetSectionPrivate(Section, TRUE, FALSE, Ini.c_str()), nullptr);
  }
  EXPECT_FALSE(Cache.SetString("S", nullptr, "v", Ini.c_str()));
  const FConfigFile* File = Cache.Find(Ini.c_str(), FALSE);
  // Both outcomes are accepted, no entry in the cache or an empty clean one, because in either
  // case a flush has nothing to write.
  EXPECT_TRUE(!File || (File->NumSections() == 0 && !File->Dirty));
}

TEST_F(ConfigTest, DirtyTrackingDecidesWhatFlushWrites) {
  const std::string Ini = Make("Dirty.ini", "[S]\nK=v\nL=1\nL=2\n");
  // Dating the file back makes a write visible: even a rewrite with the same text would change the
  // time stamp compared below.
  FConfigTestFolder::SetAge(Ini, -100);
  const auto Stamp = std::filesystem::last_write_time(Ini);

  FString Value;
  Cache.GetString("S", "K", Value, Ini.c_str());
  // Setting the value that is already there succeeds without making the file dirty, so success
  // does not mean that something changed.
  EXPECT_TRUE(Cache.SetString("S", "K", "v", Ini.c_str()));  // same value
  EXPECT_TRUE(Cache.SetArray("S", "L", TArray<FString>{"1", "2"}, Ini.c_str()));
  EXPECT_FALSE(Cache.RemoveKey("S", "Absent", Ini.c_str()));
  EXPECT_FALSE(Cache.Find(Ini.c_str(), FALSE)->Dirty);
  EXPECT_TRUE(Cache.Flush(TRUE));
  EXPECT_EQ(std::filesystem::last_write_time(Ini), Stamp);

  // A detached file is never written; an unloaded one forgets its changes.
  Cache.SetString("S", "K", "detached", Ini.c_str());
  Cache.Detach(Ini.c_str());
  Cache.Flush(TRUE);
  EXPECT_EQ(FConfigTestFolder::Read(Ini), "[S]\nK=v\nL=1\nL=2\n");
  Cache.SetString("S", "K", "unloaded", Ini.c_str());
  Cache.UnloadFile(Ini.c_str());
  // After the unload this getter has to read the file again, so it returns the "v" on disk and not
  // "unloaded".
  Cache.GetString("S", "K", Value, Ini.c_str());
  EXPECT_STREQ(*Value, "v");

  // Flushing one file leaves the others dirty.
  const std::string Other = Folder / "Other.ini";
  Cache.SetString("S", "K", "changed", Ini.c_str());
  Cache.SetString("S", "K", "other", Other.c_str());
  EXPECT_TRUE(Cache.Flush(FALSE, Other.c_str()));
  EXPECT_EQ(FConfigTestFolder::Read(Other), "[S]\nK=other\n");
  EXPECT_TRUE(Cache.Find(Ini.c_str(), FALSE)->Dirty);
  EXPECT_EQ(FConfigTestFolder::Read(Ini), "[S]\nK=v\nL=1\nL=2\n");
}

TEST_F(ConfigTest, RemovingKeysAndSections) {
  const std::string Ini = Make("Remove.ini", "[A]\nK=1\nK=2\nJ=3\n[B]\nX=1\n[C]\nY=1\n");
  // The key is given in lower case and must remove both K lines, leaving J alone.
  EXPECT_TRUE(Cache.RemoveKey("A", "k", Ini.c_str()));
  // Emptying keeps the header, which is why "[B]" is still in the written text, while
  // RemoveSection drops the header too and reports FALSE the second time.
  EXPECT_TRUE(Cache.EmptySection("B", Ini.c_str()));
  EXPECT_TRUE(Cache.RemoveSection("C", Ini.c_str()));
  EXPECT_FALSE(Cache.RemoveSection("C", Ini.c_str()));
  TMultiMap<FString, FString> Replacement;
  // The same key twice is intended: the map keeps both pairs, and they are written in the order
  // they were added.
  Replacement.Add("New", "1");
  Replacement.Add("New", "2");
  EXPECT_TRUE(Cache.SetSection("D", Replacement, Ini.c_str()));
  EXPECT_TRUE(Cache.Flush(FALSE));
  EXPECT_EQ(FConfigTestFolder::Read(Ini), "[A]\nJ=3\n\n[B]\n\n[D]\nNew=1\nNew=2\n");
}

TEST_F(ConfigTest, FilesAreCachedUnderTheirNormalisedName) {
  const std::string Ini = Make("Sub/Norm.ini", "[S]\nK=1\n");
  FConfigFile* Plain = Cache.Find(Ini.c_str(), FALSE);
  ASSERT_NE(Plain, nullptr);
  // The same file with a "." step, a detour through Other and then backslashes. The test makes no
  // Sub/Other folder, so ".." has to be worked out from the text of the path.
  std::string Windows = (Folder / "Sub/./Other/../Norm.ini");
  for (char& C : Windows) {
    if (C == '/') C = '\\';
  }
  EXPECT_EQ(Cache.Find(Windows.c_str(), FALSE), Plain);
  EXPECT_EQ(Cache.Find((Folder / "Sub/Missing.ini").c_str(), FALSE), nullptr);
  // Creating adds an empty entry in memory. It is not dirty and no file appears until something is
  // set and flushed.
  FConfigFile* Created = Cache.Find((Folder / "Sub/Missing.ini").c_str(), TRUE);
  ASSERT_NE(Created, nullptr);
  EXPECT_FALSE(Created->Dirty);
  EXPECT_FALSE(std::filesystem::exists(Folder / "Sub/Missing.ini"));
  // Leading ".." steps have nothing before them to cancel, so they stay; the "." step is dropped
  // and the slashes are turned round.
  EXPECT_STREQ(*FConfigCacheIni::NormalizeFilename("..\\..\\Game\\Config\\.\\X.ini"), "../../Game/Config/X.ini");

  // LoadFile rereads from disk; a file that cannot be read leaves the cache as it was.
  Cache.SetString("S", "K", "memory", Ini.c_str());
  // The unsaved "memory" is thrown away, so loading a file that is already cached loses changes
  // that were not flushed.
  EXPECT_TRUE(Cache.LoadFile(Ini.c_str()));
  FString Value;
  Cache.GetString("S", "K", Value, Ini.c_str());
  EXPECT_STREQ(*Value, "1");
  Cache.SetString("Gone", "K", "kept", (Folder / "Sub/Missing.ini").c_str());
  EXPECT_FALSE(Cache.LoadFile((Folder / "Sub/Missing.ini").c_str()));
  EXPECT_TRUE(Cache.GetString("Gone", "K", Value, (Folder / "Sub/Missing.ini").c_str()));
}

// ---------------------------------------------------------------------------------------------
// Sections for the object system

TEST_F(ConfigTest, PerObjectSectionsAreFoundByClass) {
  // The class has to match as a whole word after the object name: Guard3's class merely ends in
  // the searched name, Guard4's goes on after it, and MyClass has no object name.
  const std::string Ini = Make("PerObject.ini",
                               "[Guard1 GloamAIConfig]\nK=1\n[MyClass]\n[Guard2 GloamAIConfig]\n"
                               "[Guard3 OtherGloamAIConfig]\n[Guard4 GloamAIConfigX]\n");
  TArray<FString> Sections;
  EXPECT_TRUE(Cache.GetPerObjectConfigSections(Ini.c_str(), "GloamAIConfig", Sections));
  EXPECT_EQ(ToStd(Sections), (std::vector<std::string>{"Guard1 GloamAIConfig", "Guard2 GloamAIConfig"}));
  // The last argument limits the number of results. Sections still holds two names from the call
  // before, so a count of 1 also shows that the array is replaced and not added to.
  EXPECT_TRUE(Cache.GetPerObjectConfigSections(Ini.c_str(), "GloamAIConfig", Sections, 1));
  EXPECT_EQ(Sections.Num(), 1);
  EXPECT_FALSE(Cache.GetPerObjectConfigSections(Ini.c_str(), "Nothing", Sections));
  EXPECT_EQ(Sections.Num(), 0);
  EXPECT_STREQ(*FConfigCacheIni::MakePerObjectSectionName("Guard1", "GloamAIConfig"), "Guard1 GloamAIConfig");
}

TEST_F(ConfigTest, GetSectionPrivateCreatesOnlyWhenForcedAndKeepsSectionsInPlace) {
  const std::string Ini = Make("Private.ini", "[Obj MyClass]\nValue=5\n");
  EXPECT_EQ(Cache.GetSectionPrivate("Absent", FALSE, TRUE, Ini.c_str()), nullptr);
  // With the third argument TRUE the section is fetched for reading, and the file stays clean;
  // further down FALSE is passed and the file is found dirty.
  FConfigSection* Section = Cache.GetSectionPrivate("Obj MyClass", FALSE, TRUE, Ini.c_str());
  ASSERT_NE(Section, nullptr);
  EXPECT_FALSE(Cache.Find(Ini.c_str(), FALSE)->Dirty);

  // Sections added later must not move the one held.
  for (int i = 0; i < 200; ++i) Cache.SetInt(*FString::Printf("Added%d", i), "K", i, Ini.c_str());
  EXPECT_STREQ(**Section->Find("Value"), "5");

  FConfigSection* Forced = Cache.GetSectionPrivate("New Section", TRUE, FALSE, Ini.c_str());
  ASSERT_NE(Forced, nullptr);
  // The pair is added to the section directly and not through a cache setter, yet the file has to
  // be dirty afterwards, or a flush would miss the change.
  Forced->Add("Written", "yes");
  EXPECT_TRUE(Cache.Find(Ini.c_str(), FALSE)->Dirty);
  TMultiMap<FString, FString> Copy;
  EXPECT_TRUE(Cache.GetSection("new section", Copy, Ini.c_str()));
  EXPECT_STREQ(*Copy.FindRef("written"), "yes");
}

// ---------------------------------------------------------------------------------------------
// File kinds

TEST(ConfigKindsTest, EngineKindsComeFirstAndAddedKindsFitIn) {
  const std::vector<std::string> EngineKinds{"Compat", "Lightmass", "Engine", "Game", "Input", "UI", "Editor"};
  // At least this many and not exactly, because the table is shared by the whole process and added
  // kinds stay in it. The engine's own kinds must still fill the first places.
  ASSERT_GE(appGetConfigFileKindCount(), (INT)EngineKinds.size());
  for (INT i = 0; i < (INT)EngineKinds.size(); ++i) EXPECT_EQ(appGetConfigFileKind(i).Name, EngineKinds[(size_t)i]);

  FConfigFileKind* Engine = appFindConfigFileKind("engine");
  ASSERT_NE(Engine, nullptr);
  // These are character pointers, so EXPECT_EQ compares addresses: the kind must refer to the
  // global buffer itself and not hold a copy of its text.
  EXPECT_EQ(Engine->GeneratedIni, GEngineIni);
  EXPECT_EQ(Engine->DefaultIni, GDefaultEngineIni);
  EXPECT_EQ(appFindConfigFileKind("Camera"), nullptr);
  EXPECT_EQ(appFindConfigFileKind(nullptr), nullptr);

  FConfigFileKind& AI = appAddConfigFileKind("AI");
  EXPECT_STREQ(AI.GeneratedIni, "");
  snprintf(AI.GeneratedIni, MAX_INI_FILENAME, "../../GloamGame/Config/GloamAI.ini");
  // The reference AI is held while 50 more kinds are added. It must still name the same entry, and
  // adding "ai" must return that entry, with its file name intact, instead of making a second one.
  for (int i = 0; i < 50; ++i) appAddConfigFileKind(*FString::Printf("Kind%d", i));
  EXPECT_EQ(&appAddConfigFileKind("ai"), &AI);
  EXPECT_EQ(appFindConfigFileKind("AI"), &AI);
  EXPECT_STREQ(appFindConfigFileKind("AI")->GeneratedIni, "../../GloamGame/Config/GloamAI.ini");
}

}  // namespace
