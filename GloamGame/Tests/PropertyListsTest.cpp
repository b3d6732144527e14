// Every member of a registered class or struct that a property could hold is in its property
// list, or is marked NOT_REFLECTED: a member left out of the list silently never reaches saves,
// configuration or script. The game's test program registers the Core, Engine and game packages;
// the declarations are read from the sources (GLOAM_SOURCE_DIR). Test classes are left alone.
#include "GloamGameNatives.h"
#include "UnClass.h"
#include "UnObject.h"
#include "UnProp.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct FSourceFile {
  std::string Path;
  std::string Code;  // comments and string literals blanked out, line breaks kept
};

// Comments and string or character literals become spaces, so braces and semicolons in them
// do not count.
std::string BlankCommentsAndLiterals(const std::string& Text) {
  std::string Out = Text;
  for (size_t i = 0; i < Out.size(); ++i) {
    if (Out.compare(i, 2, "//") == 0) {
      while (i < Out.size() && Out[i] != '\n') Out[i++] = ' ';
    } else if (Out.compare(i, 2, "/*") == 0) {
      const size_t End = Out.find("*/", i + 2);
      const size_t Stop = End == std::string::npos ? Out.size() : End + 2;
      for (; i < Stop; ++i) {
        if (Out[i] != '\n') Out[i] = ' ';
      }
      --i;
    } else if (Out[i] == '"' || Out[i] == '\'') {
      const char Quote = Out[i];
      for (++i; i < Out.size() && Out[i] != Quote; ++i) {
        if (Out[i] == '\\') Out[i++] = ' ';
        if (i < Out.size() && Out[i] != '\n') Out[i] = ' ';
      }
    }
  }
  return Out;
}

// Headers, and sources (test classes are declared in them).
std::vector<FSourceFile> ReadSources(const fs::path& Root) {
  std::vector<FSourceFile> Files;
  for (auto It = fs::recursive_directory_iterator(Root); It != fs::recursive_directory_iterator(); ++It) {
    const std::string Name = It->path().filename().string();
    if (It->is_directory() && (Name.rfind("build", 0) == 0 || Name[0] == '.')) {
      It.disable_recursion_pending();
      continue;
    }
    if (!It->is_regular_file() || (It->path().extension() != ".h" && It->path().extension() != ".cpp")) continue;
    std::ifstream In(It->path());
    std::stringstream Text;
    Text << In.rdbuf();
    Files.push_back({It->path().string(), BlankCommentsAndLiterals(Text.str())});
  }
  return Files;
}

bool IsIdentChar(char C) { return std::isalnum((unsigned char)C) || C == '_'; }

std::string Trim(const std::string& Text) {
  const size_t First = Text.find_first_not_of(" \t\r\n");
  if (First == std::string::npos) return std::string();
  return Text.substr(First, Text.find_last_not_of(" \t\r\n") - First + 1);
}

// The index just past the brace that closes the one at Open.
size_t MatchBrace(const std::string& Code, size_t Open) {
  INT Depth = 0;
  for (size_t i = Open; i < Code.size(); ++i) {
    if (Code[i] == '{') ++Depth;
    if (Code[i] == '}' && --Depth == 0) return i + 1;
  }
  return Code.size();
}

// Where each class or struct is defined ("class Name ... {" or "struct Name ... {", not a
// declaration): the first definition of the name in the order of the files, a keyword's before the
// next's. One pass over the sources, however many types are looked up.
struct FDefinition {
  const FSourceFile* File = nullptr;
  size_t Open = 0;  // the body's brace
};

std::unordered_map<std::string, FDefinition> IndexDefinitions(const std::vector<FSourceFile>& Files) {
  std::unordered_map<std::string, FDefinition> Index;
  for (const FSourceFile& File : Files) {
    const std::string& Code = File.Code;
    // An alignment may stand between the keyword and the name.
    for (const std::string Keyword : {"class ", "struct ", "struct alignas(16) "}) {
      for (size_t At = Code.find(Keyword); At != std::string::npos; At = Code.find(Keyword, At + 1)) {
        if (At > 0 && IsIdentChar(Code[At - 1])) continue;
        size_t NameEnd = At + Keyword.size();
        while (NameEnd < Code.size() && IsIdentChar(Code[NameEnd])) ++NameEnd;
        if (NameEnd == At + Keyword.size()) continue;
        const size_t Stop = Code.find_first_of(";{", NameEnd);
        if (Stop == std::string::npos || Code[Stop] != '{') continue;
        Index.emplace(Code.substr(At + Keyword.size(), NameEnd - At - Keyword.size()), FDefinition{&File, Stop});
      }
    }
  }
  return Index;
}

// The body of the type's definition, and the file that holds it.
bool FindBody(const std::unordered_map<std::string, FDefinition>& Index, const std::string& CppName,
              std::string& OutBody, std::string& OutPath) {
  const auto Found = Index.find(CppName);
  if (Found == Index.end()) return false;
  const std::string& Code = Found->second.File->Code;
  const size_t Stop = Found->second.Open;
  OutBody = Code.substr(Stop + 1, MatchBrace(Code, Stop) - Stop - 2);
  OutPath = Found->second.File->Path;
  return true;
}

// The body's declarations at its own level, each without its terminator: function bodies,
// access labels and the class macros (which end without a semicolon) are left out.
std::vector<std::string> SplitDeclarations(const std::string& Body) {
  std::vector<std::string> Out;
  std::string Current;
  INT Parens = 0;
  for (size_t i = 0; i < Body.size(); ++i) {
    const char C = Body[i];
    if (C == '(') ++Parens;
    if (C == ')') --Parens;
    if (Parens == 0 && C == '{') {
      const std::string Head = Trim(Current);
      const size_t End = MatchBrace(Body, i);
      // A function's body ends the declaration; a braced initialiser or nested type is part of it.
      if (Head.find('(') != std::string::npos && Head.find('=') == std::string::npos) {
        Current.clear();
      } else {
        Current += Body.substr(i, End - i);
      }
      i = End - 1;
      continue;
    }
    if (Parens == 0 && C == ';') {
      Out.push_back(Trim(Current));
      Current.clear();
      continue;
    }
    if (Parens == 0 && C == ':' && (i + 1 >= Body.size() || Body[i + 1] != ':') && (i == 0 || Body[i - 1] != ':')) {
      const std::string Head = Trim(Current);
      for (const char* Label : {"public", "protected", "private"}) {
        if (Head.size() >= strlen(Label) && Head.compare(Head.size() - strlen(Label), std::string::npos, Label) == 0) {
          Current = Head.substr(0, Head.size() - strlen(Label));
          break;
        }
      }
      if (Trim(Current).empty()) {
        Current.clear();
        continue;
      }
    }
    Current += C;
    // A macro invocation on a line of its own (DECLARE_CLASS(...), SCRIPT_EVENT(...)) ends there.
    if (Parens == 0 && C == ')') {
      const std::string Head = Trim(Current);
      size_t NameEnd = 0;
      while (NameEnd < Head.size() && (std::isupper((unsigned char)Head[NameEnd]) || Head[NameEnd] == '_' ||
                                       std::isdigit((unsigned char)Head[NameEnd]))) {
        ++NameEnd;
      }
      if (NameEnd > 1 && NameEnd < Head.size() && Head[NameEnd] == '(') Current.clear();
    }
  }
  return Out;
}

struct FMember {
  std::string Type;
  std::string Name;
};

// The member a declaration declares ("INT Count = 3", "BITFIELD bOn : 1", "FName Tags[4]"), if
// it declares a data member.
bool ParseMember(std::string Decl, FMember& Out) {
  for (const char* Skip : {"typedef", "using", "friend", "static", "enum", "struct", "class", "union", "template",
                           "virtual", "explicit", "operator", "constexpr", "inline", "~", "NOT_REFLECTED"}) {
    const size_t At = Decl.find(Skip);
    const size_t Len = strlen(Skip);
    if (At != std::string::npos && (At == 0 || !IsIdentChar(Decl[At - 1])) &&
        (Skip[0] == '~' || At + Len >= Decl.size() || !IsIdentChar(Decl[At + Len]))) {
      return false;
    }
  }
  INT Angles = 0;
  size_t Stop = Decl.size();
  for (size_t i = 0; i < Decl.size(); ++i) {
    if (Decl[i] == '<') ++Angles;
    if (Decl[i] == '>') --Angles;
    if (Angles == 0 && (Decl[i] == '=' || Decl[i] == '{' || Decl[i] == '[' || Decl[i] == ',' ||
                        (Decl[i] == ':' && Decl[i + 1] != ':' && (i == 0 || Decl[i - 1] != ':')))) {
      Stop = i;
      break;
    }
  }
  std::string Head = Trim(Decl.substr(0, Stop));
  if (Head.empty() || Head.find('(') != std::string::npos) return false;
  size_t NameStart = Head.size();
  while (NameStart > 0 && IsIdentChar(Head[NameStart - 1])) --NameStart;
  if (NameStart == 0 || NameStart == Head.size()) return false;
  Out.Name = Head.substr(NameStart);
  std::string Type;
  for (char C : Head.substr(0, NameStart)) {
    if (!std::isspace((unsigned char)C)) Type += C;
  }
  for (const char* Qualifier : {"mutable", "const"}) {
    for (size_t At = Type.find(Qualifier); At != std::string::npos; At = Type.find(Qualifier)) {
      Type.erase(At, strlen(Qualifier));
    }
  }
  Out.Type = Type;
  return !Out.Type.empty();
}

// What the program registered: the C++ names of its classes, structs and enums.
struct FRegisteredTypes {
  std::set<std::string> Classes;
  std::set<std::string> Structs;
  std::set<std::string> Enums;
};

bool IsReflectableType(const std::string& Type, const FRegisteredTypes& Known) {
  static const std::set<std::string> Plain = {"INT",   "FLOAT",           "BYTE",           "UBOOL", "BITFIELD",
                                              "FName", "FString",         "FScriptDelegate", "FScriptInterface"};
  if (Plain.count(Type) || Known.Structs.count(Type) || Known.Enums.count(Type)) return true;
  if (Type.size() > 1 && Type.back() == '*') return Known.Classes.count(Type.substr(0, Type.size() - 1)) != 0;
  const auto Inner = [&Type](const char* Template) -> std::string {
    const std::string Open = std::string(Template) + "<";
    if (Type.rfind(Open, 0) != 0 || Type.back() != '>') return std::string();
    return Type.substr(Open.size(), Type.size() - Open.size() - 1);
  };
  if (!Inner("TScriptInterface").empty()) return true;
  const std::string Element = Inner("TArray");
  if (!Element.empty()) return Inner("TArray").find('<') == std::string::npos && IsReflectableType(Element, Known);
  const std::string Pair = Inner("TMap");
  if (!Pair.empty()) {
    const size_t Comma = Pair.find(',');
    return Comma != std::string::npos && Pair.find('<') == std::string::npos &&
           IsReflectableType(Pair.substr(0, Comma), Known) && IsReflectableType(Pair.substr(Comma + 1), Known);
  }
  return false;
}

bool InTestsFolder(const std::string& Path) { return Path.find("/Tests/") != std::string::npos; }

}  // namespace

TEST(PropertyListsTest, EveryMemberAPropertyCouldHoldIsListedOrMarkedNotReflected) {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  ASSERT_TRUE(Source && *Source) << "GLOAM_SOURCE_DIR is not set";
  RegisterGloamGameNatives();

  FRegisteredTypes Known;
  std::vector<std::pair<std::string, UStruct*>> Checked;
  for (TObjectIterator<UClass> It; It; ++It) {
    if (!It->NativeNode) continue;
    Known.Classes.insert(It->NativeNode->CppName);
    Checked.emplace_back(It->NativeNode->CppName, *It);
  }
  for (TObjectIterator<UScriptStruct> It; It; ++It) {
    // A struct a class declares under a name of its own is checked as the struct it names.
    if (!It->HasNativeOps() || Cast<UClass>(It->GetOuter())) continue;
    const std::string CppName = std::string("F") + *It->GetName();
    Known.Structs.insert(CppName);
    Checked.emplace_back(CppName, *It);
  }
  for (TObjectIterator<UEnum> It; It; ++It) Known.Enums.insert(*It->GetName());
  ASSERT_TRUE(Known.Classes.count("AActor") && Known.Structs.count("FVector") && Known.Enums.count("ENetRole"));

  const std::vector<FSourceFile> Sources = ReadSources(Source);
  const std::unordered_map<std::string, FDefinition> Definitions = IndexDefinitions(Sources);
  std::vector<std::string> Missing;
  INT MembersSeen = 0;
  for (const auto& [CppName, Struct] : Checked) {
    std::string Body, Path;
    if (!FindBody(Definitions, CppName, Body, Path)) {
      ADD_FAILURE() << "no definition of " << CppName << " under " << Source;
      continue;
    }
    if (InTestsFolder(Path)) continue;
    std::set<std::string> Listed;
    for (TFieldIterator<UProperty> It(Struct, FALSE); It; ++It) {
      std::string Name = *It->GetName();
      for (char& C : Name) C = (char)std::tolower((unsigned char)C);
      Listed.insert(Name);
    }
    for (const std::string& Decl : SplitDeclarations(Body)) {
      FMember Member;
      if (!ParseMember(Decl, Member) || !IsReflectableType(Member.Type, Known)) continue;
      ++MembersSeen;
      std::string Lower = Member.Name;
      for (char& C : Lower) C = (char)std::tolower((unsigned char)C);
      if (!Listed.count(Lower)) Missing.push_back(CppName + "::" + Member.Name + " (" + Member.Type + ")");
    }
  }
  EXPECT_GT(MembersSeen, 100) << "the declarations were not read";
  std::string Report;
  for (const std::string& Line : Missing) Report += "\n  " + Line;
  EXPECT_TRUE(Missing.empty()) << Missing.size()
                               << " members a property could hold are neither in their class's property list "
                                  "nor marked NOT_REFLECTED:"
                               << Report;
}
