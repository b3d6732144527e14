// The configuration cache, ini parsing and writing, and the outdatedness check.
#include "UnConfig.h"

#include "UnArchiveFile.h"
#include "UnFile.h"

#include "UnCString.h"
#include "UnOutputDevice.h"
#include "UnStringConv.h"
#include "UnTemplate.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>


// Turns ini text into sections of key and value pairs, keeps the parsed files in memory under
// their normalized paths, and writes changed ones back. A read goes through Find, which loads a
// file on first use, to a section and then to its values; the setters take the same path but may
// create the file and the section, and they set Dirty, which Flush acts on. ProcessText alone
// interprets lines, so a plain read, a chain of default files and an overlay follow the same
// command rules. The overlay check reads the bRebuilt mark that the defaults check leaves on the
// cached file, so the defaults check goes first when both are used.
FConfigCacheIni* GConfig = nullptr;
UBOOL GForceRegenerateInis = FALSE;
UBOOL GNoAutoIniUpdate = FALSE;

namespace {

// ---------------------------------------------------------------------------------------------
// File access goes through the file manager, so Windows-style paths and case-insensitive look-ups
// behave as everywhere else.

bool FileExists(const FString& Path) { return GFileManager->FileExists(*Path) != 0; }

// A negative time from the file manager counts as "no timestamp". Out is overwritten even then, so
// callers must look at the result before using it.
bool FileTimestamp(const FString& Path, DOUBLE& Out) {
  Out = GFileManager->GetFileTimestamp(*Path);
  return Out >= 0.0;
}

// Out is left as it was when the load fails. The bytes are taken over unchanged, with any byte
// order mark and zeros; DecodeText deals with those.
bool LoadFileBytes(const FString& Path, std::string& Out) {
  TArray<BYTE> Bytes;
  if (!appLoadFileToArray(Bytes, *Path, FILEREAD_Silent)) return false;
  Out.assign((const char*)Bytes.GetData(), (size_t)Bytes.Num());
  return true;
}

// The save is atomic (a temporary file renamed over the target), so a failed write never leaves a
// cut file behind.
bool SaveFileBytesAtomically(const FString& Path, std::string_view Bytes) {
  const FFilename Name(Path);
  const FString Folder = Name.GetPath();
  // The result of making the folder is not looked at; the save below decides what the caller is
  // told.
  if (!Folder.IsEmpty()) GFileManager->MakeDirectory(*Folder, TRUE);
  TArray<BYTE> Array;
  Array.Add((INT)Bytes.size());
  if (!Bytes.empty()) appMemcpy(Array.GetData(), Bytes.data(), Bytes.size());
  return appSaveArrayToFile(Array, *Path) != 0;
}

// ---------------------------------------------------------------------------------------------
// Text helpers.

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && appIsWhitespace(S.front())) S.remove_prefix(1);
  while (!S.empty() && appIsWhitespace(S.back())) S.remove_suffix(1);
  // The result is a view into the caller's text and lives no longer than that text. Text made of
  // blanks alone gives an empty view.
  return S;
}

// ProcessText trims names, keys and values, so outer blanks would be lost on reading. Names and
// keys that have them are refused, while values are put in quotes.
bool HasOuterBlank(std::string_view S) {
  return !S.empty() && (appIsWhitespace(S.front()) || appIsWhitespace(S.back()));
}

// A line break inside a name or a key would split its line in two when the file is read again.
bool HasLineBreak(std::string_view S) { return S.find_first_of("\r\n") != std::string_view::npos; }

// Accepts only names that ProcessText would read back unchanged. A header ends at its first ']',
// so "A]B" would be written as "[A]B]" and come back as "A".
bool IsValidSectionName(const TCHAR* Name) {
  if (!Name || !*Name) return false;
  const std::string_view S(Name);
  return !HasOuterBlank(S) && !HasLineBreak(S) && S.find(']') == std::string_view::npos;
}

// Accepts only keys that survive being written and read. A line is cut at its first '=', so the
// key "A=B" with the value 1 would come back as the key "A" with the value "B=1". The refused
// first characters are those that ProcessText takes for a section, a comment or a command.
bool IsValidKeyName(const TCHAR* Key) {
  if (!Key || !*Key) return false;
  const std::string_view S(Key);
  return !HasOuterBlank(S) && !HasLineBreak(S) && S.find('=') == std::string_view::npos &&
         std::string_view("[;#+-.!").find(S.front()) == std::string_view::npos;
}

bool IsValidUtf8(std::string_view S) {
  for (size_t Pos = 0; Pos < S.size();) {
    INT Bytes = 0;
    const DWORD Code = appDecodeUtf8Char(S.data() + Pos, (INT)(S.size() - Pos), Bytes);
    // The decoder answers bad bytes with the replacement character, but a text may also hold that
    // character properly encoded. Comparing the three bytes at this position tells the two cases
    // apart.
    if (Code == UNICODE_REPLACEMENT_CHAR && S.compare(Pos, 3, "\xEF\xBF\xBD") != 0) return false;
    Pos += (size_t)Bytes;
  }
  return true;
}

// Joins byte pairs into UTF-16 units, then converts them to UTF-8. The bytes 41 00 give 0x0041 in
// little-endian order and 0x4100 in big-endian order. An odd last byte has no partner and is
// dropped. The caller has already skipped the byte order mark.
FString Utf16BytesToText(const unsigned char* Bytes, size_t Count, bool bBigEndian) {
  std::u16string Units;
  Units.reserve(Count / 2);
  for (size_t i = 0; i + 1 < Count; i += 2) {
    const UNICHAR Unit = bBigEndian ? (UNICHAR)((Bytes[i] << 8) | Bytes[i + 1]) : (UNICHAR)(Bytes[i] | (Bytes[i + 1] << 8));
    if (Unit != 0) Units.push_back(Unit);  // the text cannot hold a 0
  }
  return appUtf16ToUtf8(Units.data(), (INT)Units.size());
}

// Strict whole-text number parsing: a leading '+' is allowed, anything left over is not.
template <class T> bool ParseNumber(const FString& Text, T& Out) {
  std::string_view S = TrimBlanks(Text.GetStdString());
  // std::from_chars does not accept a leading '+', so one is taken off here. A second one makes
  // the next line refuse the text, as in "++5".
  if (!S.empty() && S.front() == '+') S.remove_prefix(1);
  if (S.empty() || S.front() == '+') return false;
  T Value{};
  std::from_chars_result Result;
  if constexpr (std::is_floating_point_v<T>) {
    Result = std::from_chars(S.data(), S.data() + S.size(), Value, std::chars_format::general);
    // std::from_chars also reads words such as "inf" and "nan"; they are refused so that a setting
    // is a finite number.
    if (Result.ec == std::errc() && !std::isfinite(Value)) return false;
  } else {
    Result = std::from_chars(S.data(), S.data() + S.size(), Value, 10);
  }
  // The parser stops at the first character it cannot use, so the end position has to be checked
  // as well as the error: "12abc" stops at 'a', and "1.5" read as an integer stops at '.'. A
  // number out of range for T sets the error.
  if (Result.ec != std::errc() || Result.ptr != S.data() + S.size()) return false;
  // Out is written only on success, so a caller's preset default survives a missing or malformed
  // number.
  Out = Value;
  return true;
}

// std::to_chars without a precision gives the shortest text that reads back as the same value,
// whatever the locale: 0.1f becomes "0.1". The 'n' in the search below keeps ".0" from being added
// to "inf" or "nan", and the 'e' does so for "1e+20".
template <class T> FString FormatNumber(T Value) {
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
  std::string Text(Buffer, Result.ptr);
  if (Text.find_first_of(".eEn") == std::string::npos) Text += ".0";  // reads as a float: "2.0"
  return FString(std::move(Text));
}

void AppendValueForWrite(std::string& Out, const std::string& Value) {
  // Reading removes one pair of quotes. A value that itself starts and ends with a quote therefore
  // gets a second pair: "a" with its quotes is written as ""a"" and comes back with one pair.
  const bool bQuote = HasOuterBlank(Value) || (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"');
  if (bQuote) Out += '"';
  for (const char C : Value) {
    // Line breaks are written as a backslash and a letter so that the entry stays on one line of
    // the file.
    if (C == '\n') Out += "\\n";
    else if (C == '\r') Out += "\\r";
    else Out += C;
  }
  if (bQuote) Out += '"';
}

// Whether a key was already given by a plain line of the file being applied.
struct FClaimedKeys {
  // Sections are known by address. This holds while a text is applied, because sections live
  // behind unique pointers and ProcessText does not remove any.
  std::unordered_map<const FConfigSection*, TSet<FString>> BySection;
  // True the first time a key is claimed in a section, false from then on. ProcessText uses the
  // answer to choose between replacing a key and adding to it.
  bool Claim(const FConfigSection* Section, const FString& Key) {
    UBOOL bAlready = FALSE;
    BySection[Section].Add(Key, &bAlready);
    return !bAlready;
  }
};

// The values of the keys that "+Key=" lines have looked at, counted, so that a long run of such
// lines does not search every value each time. A key's count is made at its first '+' line and
// kept up to date by every later line of the same text that changes the key.
class FKnownValues {
public:
  // Maps a value to the number of times the key holds it.
  typedef TMap<FString, INT> FCounts;

  // Null when no '+' line has looked at the key yet.
  FCounts* Find(const FConfigSection* Section, const FString& Key) {
    auto Found = BySection.find(Section);
    return Found == BySection.end() ? nullptr : Found->second.Find(Key);
  }
  // The first call for a key copies and counts its present values and adds their number to Steps;
  // later calls return the counts at once. The counts must then follow each change to the key, or
  // a later '+' line would decide on stale numbers.
  FCounts& Track(const FConfigSection& Section, const FString& Key, INT& Steps) {
    TMap<FString, FCounts>& Keys = BySection[&Section];
    if (FCounts* Counts = Keys.Find(Key)) return *Counts;
    FCounts& Counts = Keys.Set(Key, FCounts());
    TArray<FString> Values;
    Section.GetValues(Key, Values);
    Steps += Values.Num();
    for (const FString& Value : Values) Count(Counts, Value, 1);
    return Counts;
  }
  // Changes a value's count by Delta and drops the entry when it reaches zero. Finding an entry
  // therefore means that the key holds the value at least once, which the '+' and '-' lines rely
  // on.
  static void Count(FCounts& Counts, const FString& Value, INT Delta) {
    INT* Number = Counts.Find(Value);
    const INT Now = (Number ? *Number : 0) + Delta;
    if (Now > 0) {
      Counts.Set(Value, Now);
    } else if (Number) {
      Counts.Remove(Value);
    }
  }

private:
  std::unordered_map<const FConfigSection*, TMap<FString, FCounts>> BySection;
};

// Resolves a BasedOn path: relative to the naming file's folder, else as given.
FString ResolveParentPath(const FString& NamingFile, const FString& Parent) {
  // With the naming file "Config/Game.ini", the parent "../Base/Base.ini" is joined to
  // "Config/../Base/Base.ini" and normalized to "Base/Base.ini".
  const FString Given = FConfigCacheIni::NormalizeFilename(*Parent);
  const std::filesystem::path GivenPath(Given.GetStdString());
  if (GivenPath.is_absolute()) return Given;
  const std::filesystem::path Folder = std::filesystem::path(NamingFile.GetStdString()).parent_path();
  const FString BesideFile = FConfigCacheIni::NormalizeFilename((Folder / GivenPath).generic_string().c_str());
  // The path beside the naming file wins when it exists, and also when neither file exists; in
  // that case Collect fails on it.
  if (FileExists(BesideFile) || !FileExists(Given)) return BesideFile;
  return Given;
}

// Walks the BasedOn links depth first and lists a file after all of its parents. If A is based on
// B and C, and both are based on D, Chain becomes D, B, C, A. Chain and Texts grow together, so
// the same index means the same file in both.
struct FChainBuilder {
  TArray<FString> Chain;            // parents first
  TArray<FString> Texts;            // the text of each file of Chain
  TArray<FString> Visiting;         // the files being resolved, to catch loops
  // The most files that may be nested at one time, the first file included.
  static constexpr INT MaxDepth = 32;

  bool Collect(const FString& File) {
    // A file joins Chain only after its parents are done, so meeting one that is still in Visiting
    // means it depends on itself. This test also bounds the recursion.
    if (Visiting.ContainsItem(File) || Visiting.Num() >= MaxDepth) return false;
    if (Chain.ContainsItem(File)) return true;  // a parent shared by two files is applied once
    std::string Bytes;
    if (!LoadFileBytes(File, Bytes)) return false;
    FString Text = FConfigFile::DecodeText(Bytes.data(), (INT)Bytes.size());

    // The file is parsed on its own just to learn its parents. The text is kept rather than this
    // result, because commands such as '-' and '!' have to act on the values that the parents
    // provide.
    FConfigFile Own;
    Own.ProcessText(Text);
    TArray<FString> Parents;
    if (const FConfigSection* Configuration = Own.FindSection(TEXT("Configuration"))) {
      Configuration->GetValues(TEXT("BasedOn"), Parents);
    }
    Visiting.AddItem(File);
    for (const FString& Parent : Parents) {
      if (Parent.IsEmpty()) continue;
      // One parent that fails makes the whole chain fail. Visiting is then left as it is, so the
      // builder cannot be used again after a failure.
      if (!Collect(ResolveParentPath(File, Parent))) return false;
    }
    Visiting.Pop();
    Chain.AddItem(File);
    Texts.AddItem(std::move(Text));
    return true;
  }
};

// BasedOn has done its work once the parents are merged. The section goes too if nothing else is
// in it, but other keys under "Configuration" stay.
void StripBasedOn(FConfigFile& File) {
  if (FConfigSection* Configuration = File.FindSection(TEXT("Configuration"))) {
    Configuration->Remove(TEXT("BasedOn"));
    if (Configuration->Num() == 0) File.RemoveSection(TEXT("Configuration"));
  }
}

// A true answer lets the outdated file be replaced. Both callers ask only when GNoAutoIniUpdate is
// set and regeneration is not forced.
bool ConfirmUpdate(const FString& GeneratedFile, const FString& OtherFile) {
  return GIniUpdateConfirmation.BroadcastUntilHandled(*GeneratedFile, *OtherFile);
}

}  // namespace

// constinit guarantees that the hook is initialized before any dynamic initialization runs, so
// static constructors elsewhere can already use it.
constinit TMulticastHook<bool(const TCHAR* GeneratedFile, const TCHAR* OtherFile)> GIniUpdateConfirmation;

// ---------------------------------------------------------------------------------------------
// FConfigSection

void FConfigSection::GetValues(const FString& Key, TArray<FString>& Out) const {
  Out.Empty();
  MultiFind(Key, Out, TRUE);
}

// Gives the key exactly these values and returns TRUE only if that changed something, which is how
// SetArray knows whether to mark the file. Order counts: "1, 2" against "2, 1" is a change. An
// empty list removes a key that had values.
UBOOL FConfigSection::SetValues(const FString& Key, const TArray<FString>& Values) {
  TArray<FString> Old;
  GetValues(Key, Old);
  if (Old.Num() == Values.Num()) {
    bool bSame = true;
    for (INT i = 0; i < Old.Num() && bSame; ++i) bSame = Old[i].Equals(Values[i], TRUE);
    if (bSame) return FALSE;
  }
  // A key without values has no place in the section yet, so its values are added as new pairs.
  if (Old.Num() == 0) {
    for (const FString& Value : Values) Add(Key, Value);
    return TRUE;
  }
  // Rebuilt so that the new values take the place of the old ones.
  FConfigSection Rebuilt;
  // The new values all go where the first old one stood, and the other old ones are dropped. With
  // A=1, B=2, A=3, setting A to 5 and 6 gives A=5, A=6, B=2.
  bool bPlaced = false;
  for (const auto& Pair : *this) {
    if (Pair.Key == Key) {
      if (!bPlaced) {
        for (const FString& Value : Values) Rebuilt.Add(Key, Value);
        bPlaced = true;
      }
    } else {
      Rebuilt.Add(Pair.Key, Pair.Value);
    }
  }
  *this = std::move(Rebuilt);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// FConfigFile

FConfigFile::FConfigFile() = default;
FConfigFile::~FConfigFile() = default;
FConfigFile::FConfigFile(FConfigFile&&) noexcept = default;
FConfigFile& FConfigFile::operator=(FConfigFile&&) noexcept = default;

// The section is held by a unique pointer, so the address returned here stays good while other
// sections are added. It ends with the removal of the section or the emptying of the file.
FConfigSection* FConfigFile::FindSection(const FString& Name) {
  std::unique_ptr<FConfigSection>* Found = Sections.Find(Name);
  return Found ? Found->get() : nullptr;
}

const FConfigSection* FConfigFile::FindSection(const FString& Name) const {
  const std::unique_ptr<FConfigSection>* Found = Sections.Find(Name);
  return Found ? Found->get() : nullptr;
}

FConfigSection& FConfigFile::FindOrAddSection(const FString& Name) {
  if (FConfigSection* Found = FindSection(Name)) return *Found;
  return *Sections.Set(Name, std::make_unique<FConfigSection>());
}

UBOOL FConfigFile::RemoveSection(const FString& Name) { return Sections.Remove(Name) > 0; }

void FConfigFile::GetSectionNames(TArray<FString>& Out) const { Sections.GenerateKeyArray(Out); }

void FConfigFile::Empty() { Sections.Empty(); }

// Chooses the encoding from the bytes: a UTF-16 byte order mark decides first, then the text is
// taken as UTF-8, with or without a mark. A Count of zero or less gives an empty text.
FString FConfigFile::DecodeText(const void* Bytes, INT Count) {
  const unsigned char* B = static_cast<const unsigned char*>(Bytes);
  const size_t Size = Count > 0 ? (size_t)Count : 0;
  if (Size >= 2 && B[0] == 0xFF && B[1] == 0xFE) return Utf16BytesToText(B + 2, Size - 2, false);
  if (Size >= 2 && B[0] == 0xFE && B[1] == 0xFF) return Utf16BytesToText(B + 2, Size - 2, true);
  size_t Start = 0;
  // The UTF-8 mark is skipped because it would otherwise stand in front of the first '[' and hide
  // that section header.
  if (Size >= 3 && B[0] == 0xEF && B[1] == 0xBB && B[2] == 0xBF) Start = 3;
  std::string Text;
  Text.reserve(Size - Start);
  for (size_t i = Start; i < Size; ++i) {
    // Zero bytes are left out, as in the UTF-16 case.
    if (B[i] != 0) Text += (char)B[i];
  }
  // A single bad sequence makes the whole text count as Western code page text; the two encodings
  // are not mixed within one file.
  if (!IsValidUtf8(Text)) return appFromCodePage(Text.data(), (INT)Text.size(), CODEPAGE_Western);
  return FString(std::move(Text));
}

// Applies the lines on top of what the file already holds. Claims and counts last for one call, so
// each text must be passed in a call of its own: joining a parent and a child into one text would
// make the child's plain lines add to the parent's values instead of replacing them.
void FConfigFile::ProcessText(const FString& Text) {
  const std::string& All = Text.GetStdString();
  FConfigSection* Current = nullptr;
  FClaimedKeys Claimed;
  FKnownValues Known;
  // Counts the values looked at by '+' and '-' lines and starts again with each text.
  UniqueValueSteps = 0;

  size_t LineStart = 0;
  INT LineNumber = 0;
  while (LineStart < All.size()) {
    size_t LineEnd = All.find_first_of("\r\n", LineStart);
    if (LineEnd == std::string::npos) LineEnd = All.size();
    std::string_view Line = TrimBlanks(std::string_view(All).substr(LineStart, LineEnd - LineStart));
    LineStart = LineEnd + 1;
    // "\r\n" is one line end, otherwise the line numbers in warnings would run ahead. A lone '\r'
    // or '\n' ends a line too.
    if (LineEnd < All.size() && All[LineEnd] == '\r' && LineStart < All.size() && All[LineStart] == '\n') ++LineStart;
    ++LineNumber;

    if (Line.empty() || Line.front() == ';' || Line.front() == '#') continue;
    if (Line.front() == '[') {
      Line.remove_prefix(1);
      const size_t Close = Line.find(']');
      // Text after the ']' is ignored. Without a ']' the search gives npos and the rest of the
      // line becomes the name.
      const std::string_view Name = TrimBlanks(Line.substr(0, Close));
      // Keys under a header without a name belong to no section.
      Current = Name.empty() ? nullptr : &FindOrAddSection(FString(Name));
      continue;
    }
    // Lines before the first header have no section to go to and are skipped.
    if (!Current) continue;

    const std::string_view WholeLine = Line;
    char Command = 0;
    if (std::string_view("+-.!").find(Line.front()) != std::string_view::npos) {
      Command = Line.front();
      Line.remove_prefix(1);
    }
    const size_t Equals = Line.find('=');
    // Only '!' works without a value, so "!Key" is complete while "Key" alone is ignored.
    if (Equals == std::string_view::npos && Command != '!') continue;
    const FString Key(TrimBlanks(Line.substr(0, Equals)));
    if (!IsValidKeyName(*Key)) {
      // Written back, such a key would read as a comment, a section or another command.
      debugf(NAME_Warning, "Ini line %d ignored: the key of \"%s\" would not read back as written", LineNumber,
             *FString(WholeLine));
      continue;
    }
    // The line is cut at its first '=', so a value may contain more of them: "A=B=1" gives the
    // value "B=1". A ';' after the value is part of it, since comments are recognized only at the
    // start of a line.
    std::string_view RawValue = Equals == std::string_view::npos ? std::string_view() : TrimBlanks(Line.substr(Equals + 1));
    // Trimming came before this, so blanks inside the quotes are kept. The size test leaves a
    // value that is a single quote character alone.
    if (RawValue.size() >= 2 && RawValue.front() == '"' && RawValue.back() == '"') {
      RawValue = RawValue.substr(1, RawValue.size() - 2);
    }
    const FString Value(RawValue);

    // Only a '+' line starts counting a key. The other commands get null for a key that is not
    // counted and then leave the counts alone.
    FKnownValues::FCounts* Counts =
        Command == '+' ? &Known.Track(*Current, Key, UniqueValueSteps) : Known.Find(Current, Key);
    switch (Command) {
      case '+':
        ++UniqueValueSteps;
        // '+' adds a value only if the key does not hold it yet, whereas '.' below adds it
        // regardless.
        if (!Counts->Find(Value)) {
          Current->Add(Key, Value);
          FKnownValues::Count(*Counts, Value, 1);
        }
        break;
      case '.':
        Current->Add(Key, Value);
        if (Counts) FKnownValues::Count(*Counts, Value, 1);
        break;
      case '-':
        // Without the counts the removal itself looks at every value of the key.
        UniqueValueSteps += Counts ? 1 : Current->Num(Key);
        if (!Counts || Counts->Find(Value)) {
          const INT Removed = Current->RemovePair(Key, Value);
          // The count drops by the number of pairs actually removed, since '.' and plain lines can
          // store the same value more than once.
          if (Counts) FKnownValues::Count(*Counts, Value, -Removed);
        }
        break;
      case '!':
        Current->Remove(Key);
        // The counts are emptied but stay tracked, so a later '+' line finds none of the removed
        // values and can add them again.
        if (Counts) Counts->Empty();
        break;
      default:
        // The first plain line of a key in this file replaces what earlier files gave it.
        if (Claimed.Claim(Current, Key) && Current->HasKey(Key)) {
          // If earlier files gave 1 and 2, the lines "Key=3" and "Key=4" leave 3 and 4: the first
          // claims the key and replaces, the second adds. Claim has to come first in the
          // condition, as it must record the key even when the section does not have it yet. Only
          // plain lines claim, so "+Key=2" followed by "Key=3" in one file leaves just 3.
          // SetValues rebuilds the section in place, so its address still serves as the key of
          // both tables.
          Current->SetValues(Key, TArray<FString>{Value});
          // The old values are gone, so their counts go before the new value is counted below.
          if (Counts) Counts->Empty();
        } else {
          Current->Add(Key, Value);
        }
        if (Counts) FKnownValues::Count(*Counts, Value, 1);
        break;
    }
  }
}

UBOOL FConfigFile::Read(const TCHAR* Filename) {
  if (!Filename || !*Filename) return FALSE;
  std::string Bytes;
  if (!LoadFileBytes(Filename, Bytes)) return FALSE;
  // Emptied only after the load has succeeded, so a failed read keeps the former contents.
  Empty();
  ProcessText(DecodeText(Bytes.data(), (INT)Bytes.size()));
  return TRUE;
}

// Unlike Read, keeps the present contents and applies the file's lines on top of them.
UBOOL FConfigFile::Combine(const TCHAR* Filename) {
  if (!Filename || !*Filename) return FALSE;
  std::string Bytes;
  if (!LoadFileBytes(Filename, Bytes)) return FALSE;
  ProcessText(DecodeText(Bytes.data(), (INT)Bytes.size()));
  return TRUE;
}

// Writes plain lines only, repeating the key for each further value. Read into an empty file, the
// first such line creates the key and the rest add to it, so lists keep their order.
FString FConfigFile::ToText() const {
  std::string Out;
  bool bFirst = true;
  for (const auto& Pair : Sections) {
    if (!bFirst) Out += '\n';
    bFirst = false;
    Out += '[';
    Out += Pair.Key.GetStdString();
    Out += "]\n";
    for (const auto& Entry : *Pair.Value) {
      Out += Entry.Key.GetStdString();
      Out += '=';
      AppendValueForWrite(Out, Entry.Value.GetStdString());
      Out += '\n';
    }
  }
  return FString(std::move(Out));
}

// Does not touch Dirty; the callers in the cache set it according to the result.
UBOOL FConfigFile::Write(const TCHAR* Filename) const {
  if (!Filename || !*Filename) return FALSE;
  return SaveFileBytesAtomically(Filename, ToText().GetStdString());
}

// Out and OutChain are changed only on success. A caller can therefore keep using its earlier
// contents when a file of the chain is missing or the links form a loop.
UBOOL FConfigFile::BuildFromDefaults(const TCHAR* DefaultFile, FConfigFile& Out, TArray<FString>* OutChain) {
  if (!DefaultFile || !*DefaultFile) return FALSE;
  FChainBuilder Builder;
  if (!Builder.Collect(FConfigCacheIni::NormalizeFilename(DefaultFile))) return FALSE;
  FConfigFile Built;
  // One call per text, parents first, so that a child's plain line replaces what its parents gave.
  for (const FString& Text : Builder.Texts) Built.ProcessText(Text);
  StripBasedOn(Built);
  Out = std::move(Built);
  if (OutChain) *OutChain = std::move(Builder.Chain);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// FConfigCacheIni

FConfigCacheIni::FConfigCacheIni() = default;

// Changes not flushed yet are written rather than lost.
FConfigCacheIni::~FConfigCacheIni() { Flush(TRUE); }

// Allocated with new; the caller owns the result.
FConfigCacheIni* FConfigCacheIni::Factory() { return new FConfigCacheIni(); }

// Gives the spelling under which the cache stores a file: "..\Config\.\A.ini" becomes
// "../Config/A.ini". Backslashes are changed first because std::filesystem does not treat them as
// separators on every platform. Letter case is kept. Null and empty names give an empty text,
// which callers treat as "no file".
FString FConfigCacheIni::NormalizeFilename(const TCHAR* Filename) {
  if (!Filename || !*Filename) return FString();
  std::string Path(Filename);
  for (char& C : Path) {
    if (C == '\\') C = '/';
  }
  std::string Normal = std::filesystem::path(Path).lexically_normal().generic_string();
  return FString(std::move(Normal));
}

namespace {
// Whether NormalizeFilename gives the name back as it is: '/' between names, leading ".." of a
// relative path the only dot segments, no empty segment and no '/' at the end.
bool IsNormalFilename(const TCHAR* Filename) {
  if (!Filename || !*Filename) return false;
  const TCHAR* Segment = Filename;
  if (*Segment == '/') ++Segment;
  // Becomes true once a ".." could be folded away. Normalizing removes a ".." directly after the
  // root as well, so an absolute path starts with true. "../../A" passes, "A/../B" does not.
  bool bPastParents = *Filename == '/';
  for (;;) {
    const TCHAR* End = Segment;
    while (*End && *End != '/' && *End != '\\') ++End;
    if (*End == '\\') return false;
    const size_t Length = size_t(End - Segment);
    // Catches "A//B", and also "A/", whose last segment is empty.
    if (Length == 0) return false;
    if (Length == 2 && Segment[0] == '.' && Segment[1] == '.') {
      if (bPastParents) return false;
    } else if (Length == 1 && Segment[0] == '.') {
      return false;
    } else {
      bPastParents = true;
    }
    if (!*End) return true;
    Segment = End + 1;
  }
}
}  // namespace

// Returns the cached file, or reads it from disk the first time. The pointer is good until the
// file is unloaded or flushed out of the cache.
FConfigFile* FConfigCacheIni::Find(const TCHAR* Filename, UBOOL bCreateIfNotFound) {
  // Settings are read every frame (a screen reads the resolution): a name already in its normal
  // form is compared with the few files held, so that the look-up allocates nothing.
  if (IsNormalFilename(Filename)) {
    for (TMap<FString, std::unique_ptr<FConfigFile>>::TIterator It(Files); It; ++It) {
      if (It.Key() == Filename) return It.Value().get();
    }
  }
  const FString Name = NormalizeFilename(Filename);
  if (Name.IsEmpty()) return nullptr;
  if (std::unique_ptr<FConfigFile>* Cached = Files.Find(Name)) return Cached->get();
  auto File = std::make_unique<FConfigFile>();
  // When creation is allowed, a file that cannot be read becomes an empty cached one. Otherwise
  // nothing is cached for it, and the next look-up tries the disk again.
  if (!File->Read(*Name) && !bCreateIfNotFound) return nullptr;
  return Files.Set(Name, std::move(File)).get();
}

// Goes to the disk even if the file is cached and replaces the cached contents, unsaved changes
// included. A failed read leaves the cached file as it was.
UBOOL FConfigCacheIni::LoadFile(const TCHAR* Filename) {
  const FString Name = NormalizeFilename(Filename);
  FConfigFile File;
  if (Name.IsEmpty() || !File.Read(*Name)) return FALSE;
  SetFile(*Name, std::move(File));
  return TRUE;
}

// Takes over the contents of File. A cached file is assigned in place, so pointers to the
// FConfigFile stay good, but pointers to its former sections do not. The name must not be empty.
FConfigFile& FConfigCacheIni::SetFile(const TCHAR* Filename, FConfigFile&& File) {
  const FString Name = NormalizeFilename(Filename);
  check(!Name.IsEmpty());
  if (std::unique_ptr<FConfigFile>* Cached = Files.Find(Name)) {
    **Cached = std::move(File);
    return **Cached;
  }
  return *Files.Set(Name, std::make_unique<FConfigFile>(std::move(File)));
}

// Drops the file without writing it; unsaved changes are lost unless Flush ran before.
void FConfigCacheIni::UnloadFile(const TCHAR* Filename) { Files.Remove(NormalizeFilename(Filename)); }

// The file stays cached and can still be read and changed, but Flush no longer writes it. A name
// that is not cached is ignored rather than loaded.
void FConfigCacheIni::Detach(const TCHAR* Filename) {
  if (std::unique_ptr<FConfigFile>* Cached = Files.Find(NormalizeFilename(Filename))) (*Cached)->NoSave = TRUE;
}

void FConfigCacheIni::Dirty(const TCHAR* Filename) {
  if (std::unique_ptr<FConfigFile>* Cached = Files.Find(NormalizeFilename(Filename))) (*Cached)->Dirty = TRUE;
}

// Without a file name all cached files are handled, otherwise just the named one. One failed write
// does not stop the others.
UBOOL FConfigCacheIni::Flush(UBOOL bRemoveFromCache, const TCHAR* Filename) {
  const FString Only = NormalizeFilename(Filename);
  UBOOL bAllWritten = TRUE;
  for (TMap<FString, std::unique_ptr<FConfigFile>>::TIterator It(Files); It; ++It) {
    if (!Only.IsEmpty() && !(It.Key() == Only)) continue;
    FConfigFile& File = *It.Value();
    if (File.Dirty && !File.NoSave) {
      if (File.Write(*It.Key())) {
        // Cleared only after a successful write, so that a failed one is tried again by the next
        // Flush.
        File.Dirty = FALSE;
      } else {
        bAllWritten = FALSE;
      }
    }
    // A file that could not be written stays, so that its changes are not lost.
    if (bRemoveFromCache && (!File.Dirty || File.NoSave)) It.RemoveCurrent();
  }
  // FALSE means that at least one write failed. Files marked NoSave are not written and do not
  // count as failures.
  return bAllWritten;
}

void FConfigCacheIni::GetFilenames(TArray<FString>& Out) const { Files.GenerateKeyArray(Out); }

// Loads the file if needed but creates neither file nor section, so asking for a missing setting
// leaves nothing behind in the cache.
FConfigSection* FConfigCacheIni::FindSectionForRead(const TCHAR* Section, const TCHAR* Filename) {
  if (!Section || !*Section) return nullptr;
  FConfigFile* File = Find(Filename, FALSE);
  return File ? File->FindSection(Section) : nullptr;
}

// Returns a pointer into the section rather than a copy, so it must be used before that section
// changes.
const FString* FConfigCacheIni::FindLastValue(const TCHAR* Section, const TCHAR* Key, const TCHAR* Filename) {
  if (!Key || !*Key) return nullptr;
  const FConfigSection* Found = FindSectionForRead(Section, Filename);
  return Found ? Found->Find(Key) : nullptr;
}

// A missing key empties Value, whereas the number and Boolean getters leave theirs alone. A key
// that is present with an empty value returns TRUE.
UBOOL FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const TCHAR* Filename) {
  const FString* Found = FindLastValue(Section, Key, Filename);
  if (!Found) {
    Value.Empty();
    return FALSE;
  }
  Value = *Found;
  return TRUE;
}

// Value keeps what the caller put in it if the key is missing or is not a whole number in range,
// so it can be preset with a default.
UBOOL FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, INT& Value, const TCHAR* Filename) {
  const FString* Found = FindLastValue(Section, Key, Filename);
  return Found && ParseNumber(*Found, Value);
}

UBOOL FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT& Value, const TCHAR* Filename) {
  const FString* Found = FindLastValue(Section, Key, Filename);
  return Found && ParseNumber(*Found, Value);
}

UBOOL FConfigCacheIni::GetDouble(const TCHAR* Section, const TCHAR* Key, DOUBLE& Value, const TCHAR* Filename) {
  const FString* Found = FindLastValue(Section, Key, Filename);
  return Found && ParseNumber(*Found, Value);
}

// Only the listed words count. Any other text returns FALSE and leaves Value alone, so "2" is not
// taken as true.
UBOOL FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, UBOOL& Value, const TCHAR* Filename) {
  const FString* Found = FindLastValue(Section, Key, Filename);
  if (!Found) return FALSE;
  static const TCHAR* const TrueWords[] = {TEXT("True"), TEXT("Yes"), TEXT("On"), TEXT("1")};
  static const TCHAR* const FalseWords[] = {TEXT("False"), TEXT("No"), TEXT("Off"), TEXT("0")};
  for (const TCHAR* Word : TrueWords) {
    if (*Found == Word) {
      Value = TRUE;
      return TRUE;
    }
  }
  for (const TCHAR* Word : FalseWords) {
    if (*Found == Word) {
      Value = FALSE;
      return TRUE;
    }
  }
  return FALSE;
}

// Out is emptied before the look-up, so a missing key or section gives an empty list and 0.
INT FConfigCacheIni::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Out, const TCHAR* Filename) {
  Out.Empty();
  const FConfigSection* Found = FindSectionForRead(Section, Filename);
  if (!Found || !Key || !*Key) return 0;
  Found->GetValues(Key, Out);
  return Out.Num();
}

// The lines hold the stored values as they are, without the quotes and escapes that ToText adds.
// An existing but empty section returns TRUE with no lines.
UBOOL FConfigCacheIni::GetSection(const TCHAR* Section, TArray<FString>& Lines, const TCHAR* Filename) {
  Lines.Empty();
  const FConfigSection* Found = FindSectionForRead(Section, Filename);
  if (!Found) return FALSE;
  for (const auto& Pair : *Found) Lines.AddItem(Pair.Key + TEXT("=") + Pair.Value);
  return TRUE;
}

UBOOL FConfigCacheIni::GetSection(const TCHAR* Section, TMultiMap<FString, FString>& Out, const TCHAR* Filename) {
  Out.Empty();
  const FConfigSection* Found = FindSectionForRead(Section, Filename);
  if (!Found) return FALSE;
  for (const auto& Pair : *Found) Out.Add(Pair.Key, Pair.Value);
  return TRUE;
}

UBOOL FConfigCacheIni::GetSectionNames(const TCHAR* Filename, TArray<FString>& Out) {
  Out.Empty();
  FConfigFile* File = Find(Filename, FALSE);
  if (!File) return FALSE;
  File->GetSectionNames(Out);
  return TRUE;
}

UBOOL FConfigCacheIni::GetPerObjectConfigSections(const TCHAR* Filename, const TCHAR* ClassName, TArray<FString>& Out,
                                                  INT MaxResults) {
  Out.Empty();
  FConfigFile* File = Find(Filename, FALSE);
  if (!File || !ClassName || !*ClassName) return FALSE;
  // The blank belongs to the suffix, so the class "Bar" matches "Foo Bar" but not "FooBar". Asking
  // for more length than the suffix has rules out " Bar", which names no object.
  const FString Suffix = FString(TEXT(" ")) + ClassName;
  for (const auto& Pair : File->GetSections()) {
    // Tested before adding, so a MaxResults of zero or less gives no results and the function
    // returns FALSE.
    if (Out.Num() >= MaxResults) break;
    // "ObjectName ClassName": an object name before the class, and nothing after it.
    if (Pair.Key.Len() > Suffix.Len() && Pair.Key.EndsWith(Suffix)) Out.AddItem(Pair.Key);
  }
  return Out.Num() > 0;
}

FConfigSection* FConfigCacheIni::GetSectionPrivate(const TCHAR* Section, UBOOL bForce, UBOOL bConst,
                                                   const TCHAR* Filename) {
  if (!Section || !*Section) return nullptr;
  // The name is checked only when a section may be created; a plain look-up of an invalid name can
  // just fail.
  if (bForce && !IsValidSectionName(Section)) return nullptr;
  FConfigFile* File = Find(Filename, bForce);
  if (!File) return nullptr;
  FConfigSection* Found = File->FindSection(Section);
  if (!Found && bForce) Found = &File->FindOrAddSection(Section);
  // The caller can change the section through the returned pointer without the cache noticing, so
  // the file is marked as changed in advance. With bConst set it is not marked, even if the
  // section was just created.
  if (Found && !bConst) File->Dirty = TRUE;
  return Found;
}

// Creates the file entry and the section if needed but does not set Dirty; that is left to the
// caller, which knows whether anything changed. OutFile is null when the section name is refused
// or the file name is empty.
FConfigSection* FConfigCacheIni::FindSectionForWrite(const TCHAR* Section, const TCHAR* Filename,
                                                     FConfigFile*& OutFile) {
  OutFile = nullptr;
  if (!IsValidSectionName(Section)) return nullptr;
  OutFile = Find(Filename, TRUE);
  return OutFile ? &OutFile->FindOrAddSection(Section) : nullptr;
}

UBOOL FConfigCacheIni::SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Values,
                                const TCHAR* Filename) {
  // Checked before the section is looked up, so a refused key does not leave a new, empty section
  // behind.
  if (!IsValidKeyName(Key)) return FALSE;
  FConfigFile* File = nullptr;
  FConfigSection* Target = FindSectionForWrite(Section, Filename, File);
  if (!Target) return FALSE;
  // Setting the values a key already has does not mark the file, so Flush has nothing to write.
  // The function still returns TRUE, which means "accepted", not "changed".
  if (Target->SetValues(Key, Values)) File->Dirty = TRUE;
  return TRUE;
}

// Replaces all values of the key with this one, even if the key held a list.
UBOOL FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const TCHAR* Filename) {
  return SetArray(Section, Key, TArray<FString>{FString(Value)}, Filename);
}

UBOOL FConfigCacheIni::SetInt(const TCHAR* Section, const TCHAR* Key, INT Value, const TCHAR* Filename) {
  return SetString(Section, Key, *FString::FromInt(Value), Filename);
}

// Goes through FormatNumber so that GetFloat reads back exactly the same finite value.
UBOOL FConfigCacheIni::SetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT Value, const TCHAR* Filename) {
  return SetString(Section, Key, *FormatNumber(Value), Filename);
}

UBOOL FConfigCacheIni::SetDouble(const TCHAR* Section, const TCHAR* Key, DOUBLE Value, const TCHAR* Filename) {
  return SetString(Section, Key, *FormatNumber(Value), Filename);
}

// Writes words that GetBool recognizes.
UBOOL FConfigCacheIni::SetBool(const TCHAR* Section, const TCHAR* Key, UBOOL Value, const TCHAR* Filename) {
  return SetString(Section, Key, Value ? TEXT("True") : TEXT("False"), Filename);
}

UBOOL FConfigCacheIni::SetSection(const TCHAR* Section, const TMultiMap<FString, FString>& Values,
                                  const TCHAR* Filename) {
  for (const auto& Pair : Values) {
    // All keys are checked before anything is touched, so a refused key leaves the section whole.
    if (!IsValidKeyName(*Pair.Key)) return FALSE;
  }
  FConfigFile* File = nullptr;
  FConfigSection* Target = FindSectionForWrite(Section, Filename, File);
  if (!Target) return FALSE;
  // Comparing the counts first also keeps Wanted from running past the end of Values in the loop
  // below. The pairs are then compared one by one in order, so the same pairs in another order
  // count as a change.
  bool bSame = Target->Num() == Values.Num();
  TMultiMap<FString, FString>::TConstIterator Wanted(Values);
  for (const auto& Pair : *Target) {
    if (!bSame) break;
    bSame = Pair.Key.Equals(Wanted.Key(), TRUE) && Pair.Value.Equals(Wanted.Value(), TRUE);
    ++Wanted;
  }
  if (bSame) return TRUE;
  Target->Empty();
  for (const auto& Pair : Values) Target->Add(Pair.Key, Pair.Value);
  File->Dirty = TRUE;
  return TRUE;
}

// TRUE only if at least one value was removed, so a missing key leaves the file unmarked.
UBOOL FConfigCacheIni::RemoveKey(const TCHAR* Section, const TCHAR* Key, const TCHAR* Filename) {
  if (!Key || !*Key) return FALSE;
  FConfigFile* File = Find(Filename, FALSE);
  FConfigSection* Found = File && Section ? File->FindSection(Section) : nullptr;
  if (!Found || Found->Remove(Key) == 0) return FALSE;
  File->Dirty = TRUE;
  return TRUE;
}

// Keeps the section itself, unlike RemoveSection. An already empty section returns TRUE without
// marking the file.
UBOOL FConfigCacheIni::EmptySection(const TCHAR* Section, const TCHAR* Filename) {
  FConfigFile* File = Find(Filename, FALSE);
  FConfigSection* Found = File && Section ? File->FindSection(Section) : nullptr;
  if (!Found) return FALSE;
  if (Found->Num() > 0) {
    Found->Empty();
    File->Dirty = TRUE;
  }
  return TRUE;
}

UBOOL FConfigCacheIni::RemoveSection(const TCHAR* Section, const TCHAR* Filename) {
  FConfigFile* File = Find(Filename, FALSE);
  if (!File || !Section || !File->RemoveSection(Section)) return FALSE;
  File->Dirty = TRUE;
  return TRUE;
}

// Builds the "ObjectName ClassName" form that GetPerObjectConfigSections searches for; the two
// have to agree.
FString FConfigCacheIni::MakePerObjectSectionName(const TCHAR* ObjectName, const TCHAR* ClassName) {
  return FString(ObjectName) + TEXT(" ") + ClassName;
}

EIniCheckResult FConfigCacheIni::CheckIniForOutdatedness(const TCHAR* GeneratedFile, const TCHAR* OtherFile, INT Mode) {
  const FString Generated = NormalizeFilename(GeneratedFile);
  const FString Other = NormalizeFilename(OtherFile);
  if (Generated.IsEmpty()) return INICHECK_Failed;
  switch (Mode) {
    case INICHECK_Default:
      return CheckAgainstDefaults(Generated, Other);
    case INICHECK_Overlay:
      return CheckAgainstOverlay(Generated, Other);
    default:
      return INICHECK_Failed;
  }
}

// Brings the generated file in line with its default file and the parents of that file, and leaves
// the chosen version in the cache. The defaults are built even if nothing turns out to be
// outdated, because that is how the list of source files is found.
EIniCheckResult FConfigCacheIni::CheckAgainstDefaults(const FString& Generated, const FString& Default) {
  DOUBLE GeneratedTime = 0;
  const bool bGeneratedExists = FileExists(Generated) && FileTimestamp(Generated, GeneratedTime);

  if (Default.IsEmpty() || !FileExists(Default)) {
    // With no default there is nothing to compare with or to rebuild from, so an existing
    // generated file is used as it is.
    return bGeneratedExists && LoadFile(*Generated) ? INICHECK_NoDefault : INICHECK_Failed;
  }

  FConfigFile Built;
  TArray<FString> Chain;
  if (!FConfigFile::BuildFromDefaults(*Default, Built, &Chain)) {
    // Never rebuild from part of the chain: the existing file is better than that.
    if (bGeneratedExists) LoadFile(*Generated);
    return INICHECK_Failed;
  }

  bool bOutdated = !bGeneratedExists || GForceRegenerateInis;
  for (INT i = 0; i < Chain.Num() && !bOutdated; ++i) {
    DOUBLE SourceTime = 0;
    // One newer source is enough: with the file at time 100, sources at 90 and 120 make it
    // outdated, while a source at exactly 100 does not. A source whose time cannot be read counts
    // as newer.
    bOutdated = !FileTimestamp(Chain[i], SourceTime) || SourceTime > GeneratedTime;
  }

  // If a current file cannot be loaded, control goes on. The question below is skipped because
  // bOutdated is false, and the file is rebuilt.
  if (!bOutdated && LoadFile(*Generated)) return INICHECK_UpToDate;
  if (bOutdated && bGeneratedExists && !GForceRegenerateInis && GNoAutoIniUpdate && !ConfirmUpdate(Generated, Default)) {
    if (LoadFile(*Generated)) return INICHECK_KeptOutdated;
    // Told to keep a file that cannot be read: run on the rebuilt one without replacing it.
    SetFile(*Generated, std::move(Built));
    return INICHECK_Failed;
  }

  // Set before the move so that the mark reaches the cached file, where CheckAgainstOverlay looks
  // for it.
  Built.bRebuilt = TRUE;
  // A failed write leaves the file dirty, so the rebuilt settings are used from memory and a later
  // Flush tries to write them again.
  Built.Dirty = !Built.Write(*Generated);
  const FConfigFile& Cached = SetFile(*Generated, std::move(Built));
  return Cached.Dirty ? INICHECK_Failed : INICHECK_Updated;
}

// Applies one overlay file on top of the cached generated file, which Find loads if it is not
// there yet.
EIniCheckResult FConfigCacheIni::CheckAgainstOverlay(const FString& Generated, const FString& Overlay) {
  FConfigFile* File = Find(*Generated, FALSE);
  if (!File) return INICHECK_Failed;
  if (Overlay.IsEmpty() || !FileExists(Overlay)) return INICHECK_UpToDate;

  DOUBLE GeneratedTime = 0, OverlayTime = 0;
  const bool bGeneratedOnDisk = FileExists(Generated) && FileTimestamp(Generated, GeneratedTime);
  // The bRebuilt test is needed because a file just written is normally newer than the overlay, so
  // times alone would skip it although the rebuild dropped the overlay's values. The mark is not
  // cleared here, so further overlays are applied as well.
  const bool bOutdated = File->bRebuilt || GForceRegenerateInis || !bGeneratedOnDisk ||
                         !FileTimestamp(Overlay, OverlayTime) || OverlayTime > GeneratedTime;
  if (!bOutdated) return INICHECK_UpToDate;
  // A file just rebuilt from its defaults was agreed to already.
  if (!File->bRebuilt && bGeneratedOnDisk && !GForceRegenerateInis && GNoAutoIniUpdate &&
      !ConfirmUpdate(Generated, Overlay)) {
    return INICHECK_KeptOutdated;
  }

  if (!File->Combine(*Overlay)) return INICHECK_Failed;
  // A BasedOn line in the overlay is not followed, only removed, so that it does not end up in the
  // generated file.
  StripBasedOn(*File);
  File->Dirty = !File->Write(*Generated);
  return File->Dirty ? INICHECK_Failed : INICHECK_Updated;
}

// Before the cache exists there is nothing to check with, so the answer is INICHECK_Failed.
EIniCheckResult appCheckIniForOutdatedness(const TCHAR* GeneratedFile, const TCHAR* OtherFile, INT Mode) {
  return GConfig ? GConfig->CheckIniForOutdatedness(GeneratedFile, OtherFile, Mode) : INICHECK_Failed;
}

// ---------------------------------------------------------------------------------------------
// Configuration file kinds

TCHAR GEngineIni[MAX_INI_FILENAME];
// These buffers start out zeroed, so a path not filled in yet is an empty name, for which Find
// returns null. The kind table points at the buffers instead of copying them, so a path written
// here later is seen through the table too.
TCHAR GGameIni[MAX_INI_FILENAME];
TCHAR GInputIni[MAX_INI_FILENAME];
TCHAR GUIIni[MAX_INI_FILENAME];
TCHAR GCompatIni[MAX_INI_FILENAME];
TCHAR GLightmassIni[MAX_INI_FILENAME];
TCHAR GEditorIni[MAX_INI_FILENAME];
TCHAR GDefaultEngineIni[MAX_INI_FILENAME];
TCHAR GDefaultGameIni[MAX_INI_FILENAME];
TCHAR GDefaultInputIni[MAX_INI_FILENAME];
TCHAR GDefaultUIIni[MAX_INI_FILENAME];
TCHAR GDefaultCompatIni[MAX_INI_FILENAME];
TCHAR GDefaultLightmassIni[MAX_INI_FILENAME];
TCHAR GDefaultEditorIni[MAX_INI_FILENAME];

namespace {

// Storage of a kind added at run time: its name and two file-name buffers.
struct FAddedConfigKind {
  // The kind's Name points into this string, so it must not be changed once the kind is
  // registered.
  FString Name;
  TCHAR GeneratedIni[MAX_INI_FILENAME] = {};
  TCHAR DefaultIni[MAX_INI_FILENAME] = {};
};

struct FConfigKindTable {
  // Held by pointer so that the references handed out by the functions below stay good when the
  // vector grows.
  std::vector<std::unique_ptr<FConfigFileKind>> Kinds;
  std::vector<std::unique_ptr<FAddedConfigKind>> Added;

  FConfigKindTable() {
    const FConfigFileKind Engine[] = {
        {TEXT("Compat"), GCompatIni, GDefaultCompatIni},
        {TEXT("Lightmass"), GLightmassIni, GDefaultLightmassIni},
        {TEXT("Engine"), GEngineIni, GDefaultEngineIni},
        {TEXT("Game"), GGameIni, GDefaultGameIni},
        {TEXT("Input"), GInputIni, GDefaultInputIni},
        {TEXT("UI"), GUIIni, GDefaultUIIni},
        {TEXT("Editor"), GEditorIni, GDefaultEditorIni},
    };
    for (const FConfigFileKind& Kind : Engine) Kinds.push_back(std::make_unique<FConfigFileKind>(Kind));
  }
};

// Built on first use, so it is ready even when called from a static constructor of another source
// file.
FConfigKindTable& ConfigKinds() {
  static FConfigKindTable Table;
  return Table;
}

}  // namespace

INT appGetConfigFileKindCount() { return (INT)ConfigKinds().Kinds.size(); }

// The index must be from 0 up to one less than appGetConfigFileKindCount. New kinds go at the end,
// so existing indices keep their meaning.
FConfigFileKind& appGetConfigFileKind(INT Index) {
  FConfigKindTable& Table = ConfigKinds();
  check(Index >= 0 && Index < (INT)Table.Kinds.size());
  return *Table.Kinds[(size_t)Index];
}

// Ignores letter case, so "engine" finds "Engine". Null when there is no such kind.
FConfigFileKind* appFindConfigFileKind(const TCHAR* Name) {
  if (!Name) return nullptr;
  for (const std::unique_ptr<FConfigFileKind>& Kind : ConfigKinds().Kinds) {
    if (appStricmp(Kind->Name, Name) == 0) return Kind.get();
  }
  return nullptr;
}

FConfigFileKind& appAddConfigFileKind(const TCHAR* Name) {
  check(Name && *Name);
  // Adding a name twice returns the first entry, so several callers can ask for the same kind and
  // share its buffers.
  if (FConfigFileKind* Existing = appFindConfigFileKind(Name)) return *Existing;
  FConfigKindTable& Table = ConfigKinds();
  Table.Added.push_back(std::make_unique<FAddedConfigKind>());
  FAddedConfigKind& Storage = *Table.Added.back();
  // The name has to be stored before the entry is made, because the entry keeps a pointer to this
  // copy and not to the caller's text. The heap object does not move when Added grows, so that
  // pointer and the two buffers keep their addresses.
  Storage.Name = Name;
  Table.Kinds.push_back(std::make_unique<FConfigFileKind>(FConfigFileKind{*Storage.Name, Storage.GeneratedIni, Storage.DefaultIni}));
  return *Table.Kinds.back();
}
