// The content text format's reader.
#include "UnContentText.h"

#include "UnArchiveFile.h"
#include "UnCString.h"
#include "UnContentRegistry.h"
#include "UnObject.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// One entry of the table that maps a flag's name in the text, written without its RF_ prefix, to
// its bit.
struct FFlagName {
  const TCHAR* Name;
  EObjectFlags Flag;
};

// The flags content may set; the rest belong to the object system and the loader.
const FFlagName GContentFlags[] = {
    {"Public", RF_Public},
    {"Standalone", RF_Standalone},
    {"Transactional", RF_Transactional},
    {"Transient", RF_Transient},
    {"ArchetypeObject", RF_ArchetypeObject},
    {"NotForClient", RF_NotForClient},
    {"NotForServer", RF_NotForServer},
    {"NotForEdit", RF_NotForEdit},
    {"LoadForClient", RF_LoadForClient},
    {"LoadForServer", RF_LoadForServer},
    {"LoadForEdit", RF_LoadForEdit},
    {"PerObjectLocalized", RF_PerObjectLocalized},
};

// Returns a view into the same characters, so it stays valid only as long as the text behind S.
std::string_view Trim(std::string_view S) {
  while (!S.empty() && appIsSpace(S.front())) S.remove_prefix(1);
  while (!S.empty() && appIsSpace(S.back())) S.remove_suffix(1);
  return S;
}

UBOOL EqualsNoCase(std::string_view A, const TCHAR* B) {
  const size_t Len = appStrlen(B);
  // The sizes are compared first because a view has no terminator: the comparison then stays
  // within A's characters and a mere prefix does not match.
  return A.size() == Len && appStrnicmp(A.data(), B, (INT)Len) == 0;
}

UBOOL StartsWithNoCase(std::string_view A, const TCHAR* B) {
  const size_t Len = appStrlen(B);
  return A.size() >= Len && appStrnicmp(A.data(), B, (INT)Len) == 0;
}

// Line must not be empty, since its first character is read without a test; ParseLine returns on
// empty lines before it asks.
UBOOL IsComment(std::string_view Line) { return Line[0] == '#' || Line[0] == ';' || Line.starts_with("//"); }

// How many '(' stay open at the end of Text, outside quoted strings; negative when a ')' has no
// '(' before it.
INT OpenBrackets(std::string_view Text, INT Depth) {
  // Depth is the count carried over from the earlier lines of the same value, 0 for the first
  // line.
  UBOOL bQuoted = FALSE;
  for (size_t i = 0; i < Text.size(); ++i) {
    const TCHAR C = Text[i];
    if (bQuoted) {
      // A backslash skips the character after it, so an escaped quote does not end the string.
      if (C == '\\') ++i;
      else if (C == '"')
        bQuoted = FALSE;
    } else if (C == '"') {
      bQuoted = TRUE;
    } else if (C == '(') {
      ++Depth;
    } else if (C == ')') {
      // Returning at once keeps a later '(' from hiding the stray ')': "a)(" gives -1, not 0.
      if (--Depth < 0) return Depth;
    }
  }
  return Depth;
}

UBOOL IsIdentifier(std::string_view Text) {
  if (Text.empty() || appIsDigit(Text[0])) return FALSE;
  for (TCHAR C : Text) {
    if (!appIsAlnum(C) && C != '_') return FALSE;
  }
  return TRUE;
}

// "Name", "Name[3]" or "Name(3)".
UBOOL IsPropertyName(std::string_view Text) {
  const size_t Open = Text.find_first_of("[(");
  if (Open == std::string_view::npos) return IsIdentifier(Text);
  const TCHAR Close = Text[Open] == '[' ? ']' : ')';
  // The closing bracket must match the opening one and be the last character, with something
  // between them. For "A[]" Open is 1 and the size 3, so 3 > 2 refuses it; "A[3]" gives 3 > 3 and
  // passes on to the digit test.
  if (Text.back() != Close || Open + 2 > Text.size() - 1) return FALSE;
  for (size_t i = Open + 1; i + 1 < Text.size(); ++i) {
    if (!appIsDigit(Text[i])) return FALSE;
  }
  return IsIdentifier(Text.substr(0, Open));
}

// A class name, or "Package.Class".
UBOOL IsClassName(std::string_view Text) {
  const size_t Dot = Text.find('.');
  if (Dot == std::string_view::npos) return IsIdentifier(Text);
  // Only the first dot splits, so "A.B.C" is refused: its second half "B.C" is not an identifier.
  return IsIdentifier(Text.substr(0, Dot)) && IsIdentifier(Text.substr(Dot + 1));
}

std::vector<std::string_view> SplitBlanks(std::string_view Text) {
  std::vector<std::string_view> Words;
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && appIsSpace(Text[i])) ++i;
    const size_t Start = i;
    while (i < Text.size() && !appIsSpace(Text[i])) ++i;
    // Trailing blanks leave i equal to Start, and no empty word is added.
    if (i > Start) Words.push_back(Text.substr(Start, i - Start));
  }
  return Words;
}

// Reads the text line by line in one pass, keeping the open objects on a stack. A header adds its
// object to Package at once, its brace makes it the innermost open object, and values go to that
// one. The first failure stops the reading, but what was read before it stays in Package. A parser
// serves one text, as its state is not reset between calls.
class FContentTextParser {
public:
  FContentTextParser(const TCHAR* InSource, FContentPackage& InPackage) : Source(InSource), Package(InPackage) {}

  UBOOL Parse(const TCHAR* Text, FString& OutError) {
    SplitLines(Text);
    for (size_t i = 0; i < Lines.size(); ++i) {
      LineNumber = (INT)i + 1;
      // ParseLine may move i to the last line of a value that spans several; the loop's own
      // increment then goes on to the line after it.
      if (!ParseLine(i)) break;
    }
    if (Error.empty()) {
      // These faults show only at the end of the text. They are reported at the line of the
      // header, where the object began, not at the last line.
      if (PendingHeader) Fail(PendingHeaderLine, "the object has no body: '{' expected after its header");
      else if (!Open.empty())
        Fail(Open.back().Line, "the object opened here is never closed with '}'");
    }
    if (Error.empty()) return TRUE;
    OutError = FString(Error);
    return FALSE;
  }

private:
  struct FOpenObject {
    FContentObject* Object;
    INT Line;
  };

  void SplitLines(const TCHAR* Text) {
    std::string_view All(Text);
    while (!All.empty()) {
      const size_t End = All.find('\n');
      std::string_view Line = All.substr(0, End);
      if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
      Lines.push_back(Line);
      // A final newline leaves All empty and ends the loop, so "a\n" is one line, not two.
      if (End == std::string_view::npos) break;
      All.remove_prefix(End + 1);
    }
  }

  UBOOL Fail(INT AtLine, const std::string& What) {
    // Only the first message is kept, in the form "Source(12): text". The result is FALSE in every
    // case, so that callers can return the call itself.
    if (Error.empty()) Error = std::string(Source) + "(" + std::to_string(AtLine) + "): " + What;
    return FALSE;
  }
  UBOOL Fail(const std::string& What) { return Fail(LineNumber, What); }

  // The line index is advanced past continuation lines.
  UBOOL ParseLine(size_t& Index) {
    const std::string_view Line = Trim(Lines[Index]);
    if (Line.empty() || IsComment(Line)) return TRUE;
    // After a header without a brace, only blank lines and comments may come before a line that
    // holds just '{'.
    if (PendingHeader) {
      if (Line != "{") return Fail(PendingHeaderLine, "'{' expected after the header of the object");
      Open.push_back({PendingHeader, PendingHeaderLine});
      PendingHeader = nullptr;
      return TRUE;
    }
    if (Line == "}") {
      if (Open.empty()) return Fail("'}' closes no object");
      Open.pop_back();
      return TRUE;
    }
    const std::vector<std::string_view> Words = SplitBlanks(Line);
    const UBOOL bObject = EqualsNoCase(Words[0], "object");
    const UBOOL bDefaults = EqualsNoCase(Words[0], "defaults");
    // Lets a property be called Object or Defaults: in "Object = 5" the rest after the first word
    // starts with '=', so it is a value. In "object Foo Bar archetype=X" the rest starts with
    // "Foo", so it is a header.
    const UBOOL bAssignment =
        Line.find('=') != std::string_view::npos && Trim(Line.substr(Words[0].size())).starts_with("=");
    if ((bObject || bDefaults) && !bAssignment) return ParseHeader(Line, bDefaults);
    return ParseValue(Index, Line);
  }

  UBOOL ParseHeader(std::string_view Line, UBOOL bDefaults) {
    // The body's opening brace may end the header line.
    UBOOL bOpens = FALSE, bEmptyBody = FALSE;
    if (Line.ends_with("{}")) {
      bEmptyBody = TRUE;
      Line = Trim(Line.substr(0, Line.size() - 2));
    } else if (Line.ends_with("{")) {
      bOpens = TRUE;
      Line = Trim(Line.substr(0, Line.size() - 1));
    }
    const std::vector<std::string_view> Words = SplitBlanks(Line);
    // The counts include the keyword itself.
    const size_t Needed = bDefaults ? 2 : 3;
    if (Words.size() < Needed) {
      return Fail(bDefaults ? "'defaults' needs a class: defaults <Class>"
                            : "'object' needs a class and a name: object <Class> <Name>");
    }
    if (!IsClassName(Words[1])) return Fail("'" + std::string(Words[1]) + "' is not a class name");

    FContentObject* Object = nullptr;
    if (bDefaults) {
      if (!Open.empty()) return Fail("defaults cannot be inside an object");
      if (Words.size() > 2) return Fail("defaults take no options ('" + std::string(Words[2]) + "')");
      // The address is kept on the stack while more objects are added, so this relies on the
      // package not moving the objects it already holds.
      Object = &Package.AddDefaults(*FString(std::string(Words[1])), LineNumber);
    } else {
      if (!Open.empty() && Open.back().Object->bDefaults) return Fail("defaults have no sub-objects");
      const std::string Name(Words[2]);
      if (!CheckPath(Name)) return FALSE;
      // Inside the open object "A", the name "B" gives the path "A.B"; at the top level a dotted
      // name is already the full path.
      const std::string Path = Open.empty() ? Name : std::string(*Open.back().Object->Path) + "." + Name;
      if (const FContentObject* Earlier = Package.Find(Path.c_str())) {
        return Fail(Path + " is already defined at line " + std::to_string(Earlier->Line));
      }
      EObjectFlags Flags = RF_NoFlags;
      FString Archetype;
      // Options are read before the object is added, so a bad one leaves no half-made object in
      // the package. Flags of repeated options add up, while the last archetype wins.
      for (size_t i = 3; i < Words.size(); ++i) {
        if (!ParseOption(Words[i], Flags, Archetype)) return FALSE;
      }
      Object = &Package.AddObject(*FString(std::string(Words[1])), Path.c_str(), LineNumber);
      Object->Flags = Flags;
      Object->Archetype = Archetype;
    }
    if (bOpens) {
      Open.push_back({Object, LineNumber});
    } else if (!bEmptyBody) {
      // The header had no brace, so the next significant line must open the body. With "{}"
      // neither branch runs and the object is already complete.
      PendingHeader = Object;
      PendingHeaderLine = LineNumber;
    }
    return TRUE;
  }

  UBOOL CheckPath(const std::string& Name) {
    std::string_view Rest(Name);
    // Sub-objects get their path from nesting, so dots are accepted only at the top level.
    if (!Open.empty() && Rest.find('.') != std::string_view::npos) {
      return Fail("a sub-object's name is a plain name ('" + Name + "')");
    }
    // Each part between dots is checked by itself: "A.B" checks "A", then "B". An empty part, as
    // in "A..B", goes through the same check.
    while (true) {
      const size_t Dot = Rest.find('.');
      const std::string Part(Rest.substr(0, Dot));
      FString Reason;
      if (!UObject::IsValidObjectName(Part.c_str(), &Reason)) {
        return Fail("'" + Name + "' is not an object name: " + Reason.GetStdString());
      }
      if (Dot == std::string_view::npos) return TRUE;
      Rest.remove_prefix(Dot + 1);
    }
  }

  // Word comes from a split at blanks, so an option cannot have blanks around '=' or '|', as in
  // flags=Public|RF_Standalone.
  UBOOL ParseOption(std::string_view Word, EObjectFlags& Flags, FString& Archetype) {
    const size_t Equals = Word.find('=');
    if (Equals == std::string_view::npos)
      return Fail("'" + std::string(Word) + "' is not an option (archetype=, flags=)");
    const std::string_view Key = Word.substr(0, Equals);
    const std::string_view Value = Word.substr(Equals + 1);
    if (Value.empty()) return Fail("the option " + std::string(Key) + " has no value");
    if (EqualsNoCase(Key, "archetype")) {
      Archetype = FString(std::string(Value));
      return TRUE;
    }
    if (!EqualsNoCase(Key, "flags")) return Fail("unknown option '" + std::string(Key) + "' (archetype=, flags=)");
    std::string_view Rest = Value;
    while (true) {
      const size_t Bar = Rest.find('|');
      std::string_view Name = Rest.substr(0, Bar);
      if (StartsWithNoCase(Name, "RF_")) Name.remove_prefix(3);
      const FFlagName* Found = nullptr;
      for (const FFlagName& Entry : GContentFlags) {
        if (EqualsNoCase(Name, Entry.Name)) Found = &Entry;
      }
      // An empty name, as left by "Public|", matches no entry and fails here too.
      if (!Found) return Fail("unknown object flag '" + std::string(Name) + "'");
      Flags |= Found->Flag;
      if (Bar == std::string_view::npos) return TRUE;
      Rest.remove_prefix(Bar + 1);
    }
  }

  UBOOL ParseValue(size_t& Index, std::string_view Line) {
    // The first '=' divides name and value, so the value may hold more of them: "Offset = (X=1)"
    // gives "Offset" and "(X=1)".
    const size_t Equals = Line.find('=');
    if (Equals == std::string_view::npos) {
      return Fail("'" + std::string(Line) + "' is neither a value (Name = Value) nor an object");
    }
    const std::string_view Name = Trim(Line.substr(0, Equals));
    if (!IsPropertyName(Name)) return Fail("'" + std::string(Name) + "' is not a property name");
    if (Open.empty()) return Fail("the value of " + std::string(Name) + " is outside any object");

    // Kept because LineNumber moves on with the continuation lines, while the value belongs to the
    // line it starts on.
    const INT ValueLine = LineNumber;
    std::string Value(Trim(Line.substr(Equals + 1)));
    INT Depth = OpenBrackets(Value, 0);
    // Lines are joined until the brackets balance: "(X=1," leaves depth 1, "Y=2)" brings it to 0,
    // and the value is "(X=1,Y=2)". Nothing is put between the joined lines, and a continuation
    // line is not tested for being a comment.
    while (Depth > 0) {
      if (++Index >= Lines.size())
        return Fail(ValueLine, "the '(' of the value of " + std::string(Name) + " never closes");
      LineNumber = (INT)Index + 1;
      const std::string_view More = Trim(Lines[Index]);
      Value += More;
      Depth = OpenBrackets(More, Depth);
    }
    if (Depth < 0) return Fail("the value of " + std::string(Name) + " has a ')' without its '('");
    Open.back().Object->Set(*FString(std::string(Name)), *FString(Value), ValueLine);
    return TRUE;
  }

  const TCHAR* Source;
  FContentPackage& Package;
  // Views into the text given to Parse, which must outlive the reading.
  std::vector<std::string_view> Lines;
  // The innermost object is last; it receives the values and gives its path to sub-objects.
  std::vector<FOpenObject> Open;
  // The object whose header was read but whose '{' has not come yet, null otherwise.
  FContentObject* PendingHeader = nullptr;
  INT PendingHeaderLine = 0;
  INT LineNumber = 0;
  // Empty means that nothing has failed; Parse decides its result by this.
  std::string Error;
};

}  // namespace

UBOOL appParseContentText(const TCHAR* Text, const TCHAR* SourceName, FContentPackage& Package, FString& OutError) {
  // Null arguments become empty strings, as the parser builds strings from both; an empty text
  // parses to no objects and succeeds.
  FContentTextParser Parser(SourceName ? SourceName : "", Package);
  return Parser.Parse(Text ? Text : "", OutError);
}

UBOOL appLoadContentTextFile(const TCHAR* Filename, FContentPackage& Package, FString& OutError) {
  FString Text;
  if (!appLoadFileToString(Text, Filename)) {
    OutError = FString::Printf("%s: the content file cannot be read", Filename);
    return FALSE;
  }
  // Set only once the file is read, so an unreadable file leaves the package untouched; a text
  // that fails to parse still leaves the name set.
  Package.SetSourceFile(Filename);
  return appParseContentText(*Text, Filename, Package, OutError);
}
