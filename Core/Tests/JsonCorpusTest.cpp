// Runs the shared JSON parsing corpus through the tokenizer and every cursor operation. Files
// named y_* are valid JSON and must parse; nothing may crash, hang or disagree with itself.
#include "Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path CorpusFolder() {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  if (!Source || !*Source) return {};
  return fs::path(Source) / ".." / "shared" / "testdata" / "JSONTestSuite";
}

std::string ReadFile(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

// Every reading operation, for the sanitizers; the results only have to exist.
void ReadEverything(const FJsonValue& V) {
  const FJsonText Raw = V.GetRawAnsi();
  const FJsonText Decoded = V.GetAnsiString();
  (void)V.GetRawString();
  (void)V.GetString();
  (void)V.GetType();
  (void)V.IsInteger();
  (void)V.GetInt();
  (void)V.GetFloat();
  (void)V.GetBool();
  EXPECT_TRUE(V.TextEquals(*Raw));
  EXPECT_TRUE(V.Equals(*Decoded));
}

struct FWalk {
  INT Visited = 0;
  INT Strings = 0;
};

// Visits every value reachable from the top-level values, iteratively.
FWalk Walk(const FJsonTokens& Tokens, UBOOL bTyped, bool bValid, const std::string& Name) {
  FWalk Result;
  std::vector<FJsonValue> Pending;
  for (FJsonValue Top(Tokens, bTyped); Top.HasToken() && Top.GetIndex() < Tokens.NumUsed(); Top = Top.Next()) {
    Pending.push_back(Top);
  }
  while (!Pending.empty()) {
    const FJsonValue V = Pending.back();
    Pending.pop_back();
    if (++Result.Visited > 4 * Tokens.Num()) {
      ADD_FAILURE() << Name << ": the walk does not end";
      return Result;
    }
    ReadEverything(V);
    const FJsonToken& Token = Tokens.GetData()[V.GetIndex()];
    if (Token.Type == JSONTOKEN_String) ++Result.Strings;
    if (Token.Type == JSONTOKEN_Array) {
      for (FJsonArrayIterator It(V); !It.IsDone(); It.Next()) Pending.push_back(It.GetValue());
    } else if (Token.Type == JSONTOKEN_Object) {
      for (FJsonObjectIterator It(V); !It.IsDone(); It.Next()) {
        Pending.push_back(It.GetKey());
        Pending.push_back(It.GetValue());
        const FJsonValue Found = V.GetMember(*It.GetKey().GetAnsiString());
        if (bValid) {
          EXPECT_TRUE(Found.HasToken()) << Name << ": key " << *It.GetKey().GetRawAnsi();
          EXPECT_LE(Found.GetIndex(), It.GetValue().GetIndex()) << Name;
        }
      }
    }
  }
  return Result;
}

// The tokens form a tree: each container's children follow it one subtree after another, as many
// as its size says, and the last one's subtree ends where the container's does.
void CheckTokens(const FJsonTokens& Tokens, const std::string& Name) {
  const INT Used = Tokens.NumUsed();
  for (INT i = 0; i < Used; ++i) {
    const FJsonToken& Token = Tokens.GetData()[i];
    ASSERT_GT(Token.Next, i) << Name << ": token " << i;
    ASSERT_LE(Token.Next, Used) << Name << ": token " << i;
    ASSERT_EQ(FJsonValue(Tokens, TRUE, i).Next().GetIndex(), Token.Next) << Name << ": token " << i;
    if (Token.Type != JSONTOKEN_Object && Token.Type != JSONTOKEN_Array) {
      ASSERT_EQ(Token.Next, i + 1) << Name << ": token " << i;
      ASSERT_EQ(Token.Size, 0) << Name << ": token " << i;
      continue;
    }
    INT Children = 0;
    INT Child = i + 1;
    for (; Child < Token.Next; Child = Tokens.GetData()[Child].Next) ++Children;
    ASSERT_EQ(Child, Token.Next) << Name << ": token " << i;
    ASSERT_EQ(Children, Token.Size) << Name << ": token " << i;
  }
}

// Each string read back must survive the writer and a second parse unchanged.
void CheckStringsRoundTrip(const FJsonTokens& Tokens, const std::string& Name) {
  for (INT i = 0; i < Tokens.NumUsed(); ++i) {
    if (Tokens.GetData()[i].Type != JSONTOKEN_String) continue;
    const FJsonText Decoded = FJsonValue(Tokens, TRUE, i).GetAnsiString();
    FJsonWriter Writer;
    Writer.WriteString(*Decoded);
    FJsonTokens Again;
    ASSERT_TRUE(Again.Parse(*Writer.GetText())) << Name << ": " << *Writer.GetText();
    EXPECT_STREQ(*FJsonValue(Again, TRUE).GetAnsiString(), *Decoded) << Name;
  }
}

}  // namespace

TEST(JsonCorpus, EveryFileParsesOrFailsCleanly) {
  const fs::path Folder = CorpusFolder();
  if (Folder.empty() || !fs::is_directory(Folder / "test_parsing")) {
    GTEST_SKIP() << "no JSON corpus beside the source tree";
  }
  std::vector<fs::path> Files;
  for (const char* Sub : {"test_parsing", "test_transform"}) {
    if (!fs::is_directory(Folder / Sub)) continue;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Folder / Sub)) {
      if (Entry.is_regular_file() && Entry.path().extension() == ".json") Files.push_back(Entry.path());
    }
  }
  std::sort(Files.begin(), Files.end());
  ASSERT_GT(Files.size(), 300u);

  INT Valid = 0;
  for (const fs::path& Path : Files) {
    const std::string Name = Path.filename().string();
    const std::string Text = ReadFile(Path);
    const bool bMustParse = Name.rfind("y_", 0) == 0;

    FJsonTokens Tokens;
    const UBOOL bParsed = Tokens.Parse(Text.c_str());
    if (bMustParse) {
      EXPECT_TRUE(bParsed) << Name << " (error " << Tokens.GetError() << ")";
      ++Valid;
    }
    CheckTokens(Tokens, Name);
    for (UBOOL bTyped : {TRUE, FALSE}) {
      const FWalk Result = Walk(Tokens, bTyped, bMustParse && bParsed, Name);
      if (bMustParse && bParsed) {
        EXPECT_EQ(Result.Visited, Tokens.NumUsed()) << Name << ": navigation reaches every token once";
      }
    }
    if (bMustParse && bParsed) CheckStringsRoundTrip(Tokens, Name);
  }
  EXPECT_GT(Valid, 90);
}

TEST(JsonCorpus, OddNonStrictTextsStillFormATree) {
  // What the tokenizer accepts outside JSON hangs values under keys in odd places; the tokens must
  // still nest, and every walk end.
  const char* const Texts[] = {
      R"({"a"}:[1],2)", R"({"a":"b":"c"})", R"({"a":1 2})", "[1:2]", "{:}", R"({"a" {"b":1}})",
      R"({"a":[{"b"}:3]:4})", R"([{"a":}],{"b"::1})", "[{]", R"({"a":{"b":{"c"}}}:1:[2]})",
  };
  for (const char* Text : Texts) {
    FJsonTokens Tokens;
    const UBOOL bParsed = Tokens.Parse(Text);
    CheckTokens(Tokens, Text);
    for (UBOOL bTyped : {TRUE, FALSE}) Walk(Tokens, bTyped, false, Text);
    (void)bParsed;
  }
}
