/*
 * Emulates the Windows registry with a tree of keys and values in memory, saved as one text file.
 * The Reg functions fetch the process's FRegistryStore and pass the work on. The store locks its
 * mutex, loads the file on first use, resolves the handle to a node, and after a change rewrites
 * the whole file unless automatic flushing is off. Handles hold a path and a node id instead of a
 * pointer, so a deleted key is noticed. FImpl takes no lock itself and relies on the public
 * methods for it. An empty file path makes a store that lives in memory alone.
 */
#include "WinRegistry.h"

#include "WinError.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Parse wants this as the first line and FileEnd as the last, so a file that was cut short is not
// taken for a complete one.
constexpr const char* FileMagic = "GLOAM-REGISTRY 1";
constexpr const char* FileEnd = "END";
constexpr const char* MemoryPath = ":memory:";

struct FRootName {
  HKEY Key;
  const char* Name;
};
// A root's position here is its index in FImpl::Roots. Its name begins the key lines of the file,
// so changing one would make existing files with that root fail to load.
constexpr FRootName RootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"}, {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
};
constexpr int RootCount = (int)(sizeof(RootNames) / sizeof(RootNames[0]));

int RootIndexOf(HKEY Key) {
  for (int Index = 0; Index < RootCount; ++Index) {
    if (RootNames[Index].Key == Key) return Index;
  }
  return -1;
}

// Windows folds case over all of Unicode; ASCII is what the game's names use.
std::string Fold(const std::string& Name) {
  std::string Out = Name;
  for (char& C : Out) {
    // Bytes from 0x80 up are left alone, so UTF-8 names stay intact, but their accented letters
    // still differ by case.
    if (C >= 'A' && C <= 'Z') C = (char)(C - 'A' + 'a');
  }
  return Out;
}

// Handle values are unique across all stores and never reused, so a stale handle is rejected
// rather than reaching another key.
std::atomic<uintptr_t> GNextHandle{0x100};

HKEY NewHandle() {
  for (;;) {
    const uintptr_t Value = GNextHandle.fetch_add(1);
    // Resolve asks RootIndexOf before it looks in OpenKeys, so a handle equal to a root constant
    // would reach that root; this range is skipped to prevent it.
    if (Value < 0x80000000u || Value > 0x800000FFu) return (HKEY)Value;
  }
}

// Splits a sub-key path. A trailing "\" is accepted, as Windows does; a leading one or an empty
// name inside the path is not.
bool SplitPath(const char* SubKey, std::vector<std::string>& Out) {
  Out.clear();
  // No sub-key means the key itself, so an empty list is a valid result, and the delete functions
  // treat it as a case of its own.
  if (!SubKey || !*SubKey) return true;
  if (*SubKey == '\\') return false;
  std::string Part;
  for (const char* P = SubKey; *P; ++P) {
    if (*P == '\\') {
      if (Part.empty()) return false;
      Out.push_back(Part);
      Part.clear();
    } else {
      Part += *P;
    }
  }
  // After a trailing "\" nothing is left over here: "A\B\" gives A and B, while "A\\B" has already
  // failed at its empty name.
  if (!Part.empty()) Out.push_back(Part);
  return true;
}

// ---- file format ----

const char HexDigits[] = "0123456789abcdef";

// Writes two digits even for small bytes, 0x0A as "0a", because the readers count on a fixed
// width.
void AppendHexByte(std::string& Out, uint8_t Byte) {
  Out += HexDigits[Byte >> 4];
  Out += HexDigits[Byte & 15];
}

int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Escapes what would spoil a key line: a newline would end it, and '%' starts an escape, so "50%"
// becomes "50%25". A backslash is not escaped, since SplitPath cuts names there.
void AppendKeyName(std::string& Out, const std::string& Name) {
  for (char C : Name) {
    const uint8_t Byte = (uint8_t)C;
    if (Byte < 0x20 || Byte == 0x7F || C == '%') {
      Out += '%';
      AppendHexByte(Out, Byte);
    } else {
      Out += C;
    }
  }
}

bool DecodeKeyName(const std::string& In, std::string& Out) {
  Out.clear();
  for (size_t I = 0; I < In.size(); ++I) {
    if (In[I] != '%') {
      Out += In[I];
      continue;
    }
    if (I + 2 >= In.size()) return false;
    const int High = HexValue(In[I + 1]);
    const int Low = HexValue(In[I + 2]);
    if (High < 0 || Low < 0) return false;
    Out += (char)(High * 16 + Low);
    I += 2;
  }
  // An empty name is refused, which also rejects key lines with a doubled or trailing backslash.
  return !Out.empty();
}

// Writes text that ParseQuoted turns back into the same bytes. A raw newline must not get through,
// because Parse cuts the file there; zero bytes become \x00, and bytes from 0x80 up go out
// unchanged.
void AppendQuoted(std::string& Out, const char* Data, size_t Size) {
  Out += '"';
  for (size_t I = 0; I < Size; ++I) {
    const char C = Data[I];
    const uint8_t Byte = (uint8_t)C;
    switch (C) {
      case '\\': Out += "\\\\"; break;
      case '"': Out += "\\\""; break;
      case '\n': Out += "\\n"; break;
      case '\r': Out += "\\r"; break;
      case '\t': Out += "\\t"; break;
      default:
        if (Byte < 0x20 || Byte == 0x7F) {
          Out += "\\x";
          AppendHexByte(Out, Byte);
        } else {
          Out += C;
        }
    }
  }
  Out += '"';
}

// Reads a quoted text at Pos; Pos ends behind the closing quote.
bool ParseQuoted(const std::string& Line, size_t& Pos, std::string& Out) {
  Out.clear();
  if (Pos >= Line.size() || Line[Pos] != '"') return false;
  for (++Pos; Pos < Line.size(); ++Pos) {
    const char C = Line[Pos];
    if (C == '"') {
      ++Pos;
      return true;
    }
    if (C != '\\') {
      Out += C;
      continue;
    }
    // Steps onto the character behind the backslash, so an escaped quote does not end the text.
    if (++Pos >= Line.size()) return false;
    switch (Line[Pos]) {
      case '\\': Out += '\\'; break;
      case '"': Out += '"'; break;
      case 'n': Out += '\n'; break;
      case 'r': Out += '\r'; break;
      case 't': Out += '\t'; break;
      case 'x': {
        if (Pos + 2 >= Line.size()) return false;
        const int High = HexValue(Line[Pos + 1]);
        const int Low = HexValue(Line[Pos + 2]);
        if (High < 0 || Low < 0) return false;
        Out += (char)(High * 16 + Low);
        // Leaves Pos on the second digit; the loop then steps past it.
        Pos += 2;
        break;
      }
      default: return false;
    }
  }
  // The line ended before a closing quote was found.
  return false;
}

bool ParseUnsigned(const std::string& Text, uint32_t& Out) {
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum, so the range test can
  // wait until the end.
  if (Text.empty() || Text.size() > 10) return false;
  uint64_t Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + (uint64_t)(C - '0');
  }
  if (Value > 0xFFFFFFFFu) return false;
  Out = (uint32_t)Value;
  return true;
}

// write may take just part of the data or be interrupted by a signal, so the loop goes on from
// where it stopped.
bool WriteAll(int File, const char* Data, size_t Size) {
  while (Size > 0) {
    const ssize_t Written = write(File, Data, Size);
    if (Written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Data += Written;
    Size -= (size_t)Written;
  }
  return true;
}

// Missing is an ordinary first start with an empty store, while Failed makes EnsureLoaded move the
// file aside.
enum class EReadResult { Missing, Failed, Read };

EReadResult ReadWholeFile(const std::string& Path, std::string& Out) {
  const int File = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (File < 0) return (errno == ENOENT || errno == ENOTDIR) ? EReadResult::Missing : EReadResult::Failed;
  struct stat Info;
  // A folder or device at this path counts as a failure, not as a missing file.
  if (fstat(File, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    close(File);
    return EReadResult::Failed;
  }
  Out.clear();
  char Buffer[65536];
  for (;;) {
    const ssize_t Got = read(File, Buffer, sizeof(Buffer));
    if (Got < 0) {
      if (errno == EINTR) continue;
      close(File);
      return EReadResult::Failed;
    }
    if (Got == 0) break;
    Out.append(Buffer, (size_t)Got);
  }
  close(File);
  return EReadResult::Read;
}

// Makes missing parents first: for "/a/b" it makes "/a" and then "/a/b". Slash > 0 ends the
// recursion below the root folder, and EEXIST is accepted because another process may have made
// the folder in between.
bool MakeFolders(const std::string& Folder) {
  if (Folder.empty()) return true;
  struct stat Info;
  if (stat(Folder.c_str(), &Info) == 0) return S_ISDIR(Info.st_mode);
  const size_t Slash = Folder.find_last_of('/');
  if (Slash != std::string::npos && Slash > 0 && !MakeFolders(Folder.substr(0, Slash))) return false;
  return mkdir(Folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Gives a folder that can be opened in each case: "x.txt" gives ".", "/x.txt" gives "/" and
// "/a/x.txt" gives "/a".
std::string FolderOf(const std::string& Path) {
  const size_t Slash = Path.find_last_of('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

}  // namespace

// ---- the store ----

struct FRegistryStore::FImpl {
  // Name keeps the caller's spelling, and Data the raw bytes as passed in, with a string's closing
  // zero if the caller counted it.
  struct FValue {
    std::string Name;
    uint32_t Type = REG_NONE;
    std::string Data;
  };
  struct FNode {
    std::string Name;
    // Tells this key from a later one of the same name; ids are not reused within a store.
    uint64_t Id = 0;
    std::map<std::string, std::unique_ptr<FNode>> SubKeys;  // by folded name
    std::vector<FValue> Values;                              // in order of creation

    // The pointer is good until Values next grows or shrinks.
    FValue* FindValue(const std::string& ValueName) {
      const std::string Folded = Fold(ValueName);
      for (FValue& Value : Values) {
        if (Fold(Value.Name) == Folded) return &Value;
      }
      return nullptr;
    }
  };
  // What a handle stands for. The node found at Path must still have NodeId, otherwise the key was
  // deleted in the meantime.
  struct FOpenKey {
    int Root = 0;
    std::vector<std::string> Path;  // folded names
    uint64_t NodeId = 0;
    uint32_t Access = 0;
  };
  // A handle looked up for the length of one call. Node points into the tree and may be used only
  // while Mutex is held.
  struct FResolved {
    FNode* Node = nullptr;
    int Root = 0;
    std::vector<std::string> Path;
    uint32_t Access = 0;
  };

  std::string FilePath;
  std::mutex Mutex;
  std::unique_ptr<FNode> Roots[RootCount];
  std::unordered_map<uintptr_t, FOpenKey> OpenKeys;
  uint64_t NextNodeId = 1;
  bool bLoaded = false;
  // Set while memory may hold changes that the file lacks; only a completed write clears it.
  bool bDirty = false;
  bool bAutoFlush = true;
  bool bWriteBlocked = false;  // a bad file could not be moved aside: never write over it

  // Does not touch the file, which EnsureLoaded reads at the first use, so a store can be made
  // without any disk access.
  explicit FImpl(std::string InPath) : FilePath(std::move(InPath)) {
    for (int Index = 0; Index < RootCount; ++Index) Roots[Index] = NewNode(RootNames[Index].Name);
  }

  std::unique_ptr<FNode> NewNode(const std::string& Name) {
    auto Node = std::make_unique<FNode>();
    Node->Name = Name;
    Node->Id = NextNodeId++;
    return Node;
  }

  void EnsureLoaded() {
    if (bLoaded) return;
    // Set before reading, so a failed load is not repeated and cannot wipe changes made since.
    bLoaded = true;
    if (FilePath.empty()) return;
    std::string Text;
    const EReadResult Result = ReadWholeFile(FilePath, Text);
    if (Result == EReadResult::Missing) return;
    if (Result == EReadResult::Read && Parse(Text)) return;
    // Unreadable or damaged: keep it for inspection and start again from an empty store.
    for (auto& Root : Roots) {
      Root->SubKeys.clear();
      Root->Values.clear();
    }
    const std::string Aside = FilePath + ".bad";
    if (rename(FilePath.c_str(), Aside.c_str()) == 0) {
      fprintf(stderr, "Registry store %s could not be read; kept as %s, starting empty\n", FilePath.c_str(),
              Aside.c_str());
    } else {
      bWriteBlocked = true;
      fprintf(stderr, "Registry store %s could not be read nor moved aside; changes are kept in memory only\n",
              FilePath.c_str());
    }
  }

  bool Parse(const std::string& Text) {
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (Start < Text.size()) {
      const size_t End = Text.find('\n', Start);
      if (End == std::string::npos) return false;  // every line ends with a newline
      Lines.push_back(Text.substr(Start, End - Start));
      Start = End + 1;
    }
    if (Lines.size() < 2 || Lines.front() != FileMagic || Lines.back() != FileEnd) return false;
    FNode* Current = nullptr;
    for (size_t Index = 1; Index + 1 < Lines.size(); ++Index) {
      const std::string& Line = Lines[Index];
      if (Line.empty()) return false;
      if (Line[0] == '[') {
        Current = ParseKeyLine(Line);
        if (!Current) return false;
      } else if (Line[0] == '"') {
        // A value line belongs to the key line above it, so one that comes before the first key
        // line is refused.
        if (!Current || !ParseValueLine(Line, *Current)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  // Walks down from the root and makes missing keys on the way, so a key line does not depend on
  // lines for its parents. A key listed twice leads to the same node.
  FNode* ParseKeyLine(const std::string& Line) {
    // A name may contain ']' too; the last character of the line is the one that closes it.
    if (Line.size() < 3 || Line.back() != ']') return nullptr;
    const std::string Body = Line.substr(1, Line.size() - 2);
    std::vector<std::string> Parts;
    size_t Start = 0;
    for (;;) {
      const size_t Slash = Body.find('\\', Start);
      Parts.push_back(Body.substr(Start, Slash == std::string::npos ? std::string::npos : Slash - Start));
      if (Slash == std::string::npos) break;
      Start = Slash + 1;
    }
    int Root = -1;
    for (int Index = 0; Index < RootCount; ++Index) {
      if (Parts[0] == RootNames[Index].Name) Root = Index;
    }
    if (Root < 0) return nullptr;
    FNode* Node = Roots[Root].get();
    for (size_t Index = 1; Index < Parts.size(); ++Index) {
      std::string Name;
      if (!DecodeKeyName(Parts[Index], Name)) return nullptr;
      std::unique_ptr<FNode>& Child = Node->SubKeys[Fold(Name)];
      if (!Child) Child = NewNode(Name);
      Node = Child.get();
    }
    return Node;
  }

  bool ParseValueLine(const std::string& Line, FNode& Node) {
    size_t Pos = 0;
    FValue Value;
    if (!ParseQuoted(Line, Pos, Value.Name) || Pos >= Line.size() || Line[Pos] != '=') return false;
    const std::string Rest = Line.substr(Pos + 1);
    if (Rest.rfind("dword:", 0) == 0) {
      const std::string Digits = Rest.substr(6);
      if (Digits.size() != 8) return false;
      uint32_t Number = 0;
      for (char C : Digits) {
        const int Digit = HexValue(C);
        if (Digit < 0) return false;
        Number = Number * 16 + (uint32_t)Digit;
      }
      Value.Type = REG_DWORD;
      // Stores the low byte first, as Windows keeps a DWORD: "dword:0000002a" becomes 2a 00 00 00.
      for (int Shift = 0; Shift < 32; Shift += 8) Value.Data += (char)((Number >> Shift) & 0xFF);
    } else if (Rest.rfind("sz:", 0) == 0) {
      size_t TextPos = 3;
      if (!ParseQuoted(Rest, TextPos, Value.Data) || TextPos != Rest.size()) return false;
      Value.Type = REG_SZ;
      // WriteNode leaves the closing zero out of the text, so it is put back here.
      Value.Data += '\0';
    } else if (Rest.rfind("hex(", 0) == 0) {
      const size_t Close = Rest.find("):", 4);
      if (Close == std::string::npos || !ParseUnsigned(Rest.substr(4, Close - 4), Value.Type)) return false;
      const std::string Bytes = Rest.substr(Close + 2);
      // Bytes start three characters apart, two digits and a comma: "0a,ff" is read at 0 and 3. No
      // bytes at all is valid and gives empty data.
      for (size_t I = 0; I < Bytes.size(); I += 3) {
        if (I + 2 > Bytes.size()) return false;
        const int High = HexValue(Bytes[I]);
        const int Low = HexValue(Bytes[I + 1]);
        if (High < 0 || Low < 0) return false;
        if (I + 2 < Bytes.size() && Bytes[I + 2] != ',') return false;
        if (I + 2 == Bytes.size() - 1) return false;  // a trailing comma
        Value.Data += (char)(High * 16 + Low);
      }
    } else {
      return false;
    }
    // A name listed twice keeps its first place and takes the later data.
    if (FValue* Existing = Node.FindValue(Value.Name)) {
      *Existing = std::move(Value);
    } else {
      Node.Values.push_back(std::move(Value));
    }
    return true;
  }

  // Writes the key, its values and then its sub-keys with their full paths. A key without values
  // still gets its line, or it could be lost at the next load.
  void WriteNode(std::string& Out, const FNode& Node, const std::string& KeyLine) const {
    Out += '[';
    Out += KeyLine;
    Out += "]\n";
    for (const FValue& Value : Node.Values) {
      AppendQuoted(Out, Value.Name.data(), Value.Name.size());
      Out += '=';
      const size_t Size = Value.Data.size();
      // The short forms are used just where they give back the same bytes. A REG_DWORD of another
      // size, or a REG_SZ without its closing zero, goes out as hex with its type number.
      if (Value.Type == REG_DWORD && Size == 4) {
        uint32_t Number = 0;
        // Goes from the high byte down, so 2a 00 00 00 gives 0x2a and is printed as 0000002a.
        for (int Index = 3; Index >= 0; --Index) Number = (Number << 8) | (uint8_t)Value.Data[(size_t)Index];
        char Digits[16];
        snprintf(Digits, sizeof(Digits), "%08x", Number);
        Out += "dword:";
        Out += Digits;
      } else if (Value.Type == REG_SZ && Size > 0 && Value.Data[Size - 1] == '\0') {
        Out += "sz:";
        AppendQuoted(Out, Value.Data.data(), Size - 1);
      } else {
        Out += "hex(" + std::to_string(Value.Type) + "):";
        for (size_t Index = 0; Index < Size; ++Index) {
          if (Index > 0) Out += ',';
          AppendHexByte(Out, (uint8_t)Value.Data[Index]);
        }
      }
      Out += '\n';
    }
    for (const auto& [Folded, Child] : Node.SubKeys) {
      std::string ChildLine = KeyLine + "\\";
      // Uses the original spelling instead of the folded map key, so the case of names survives a
      // reload.
      AppendKeyName(ChildLine, Child->Name);
      WriteNode(Out, *Child, ChildLine);
    }
  }

  // Writes the whole store to a temporary file and renames it over the old one, so a reader finds
  // the old text or the new one and not a mixture. On failure bDirty stays set for a later try.
  bool WriteFile() {
    if (FilePath.empty()) return true;
    if (bWriteBlocked) return false;
    std::string Text(FileMagic);
    Text += '\n';
    for (int Index = 0; Index < RootCount; ++Index) {
      const FNode& Root = *Roots[Index];
      // Roots without content can be left out, because the constructor makes them anyway.
      if (!Root.Values.empty() || !Root.SubKeys.empty()) WriteNode(Text, Root, RootNames[Index].Name);
    }
    Text += std::string(FileEnd) + "\n";

    const std::string Folder = FolderOf(FilePath);
    if (!MakeFolders(Folder)) return false;
    // Lies beside the target, since rename does not work across file systems. mkstemp replaces the
    // X's in place, so the name must be writable.
    std::string Temp = FilePath + ".tmp.XXXXXX";
    const int File = mkstemp(Temp.data());
    if (File < 0) return false;
    // The contents must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    const bool bWritten = WriteAll(File, Text.data(), Text.size()) && fsync(File) == 0;
    // close stands first in the condition so that it runs even after a failed write.
    if (close(File) != 0 || !bWritten || rename(Temp.c_str(), FilePath.c_str()) != 0) {
      unlink(Temp.c_str());
      return false;
    }
    // The rename itself must reach the disk before the change counts as stored.
    const int Dir = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Dir >= 0) {
      fsync(Dir);
      close(Dir);
    }
    bDirty = false;
    return true;
  }

  // Called once the tree has been changed. The change stays in memory even when ERROR_WRITE_FAULT
  // is returned, and bDirty lets a later change, Flush or the destructor try again.
  int32_t Changed() {
    bDirty = true;
    if (!bAutoFlush || FilePath.empty()) return ERROR_SUCCESS;
    return WriteFile() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
  }

  // Expects folded names, the form in which SubKeys is keyed, and returns null as soon as one part
  // of the path is gone.
  FNode* Walk(int Root, const std::vector<std::string>& FoldedPath) {
    FNode* Node = Roots[Root].get();
    for (const std::string& Name : FoldedPath) {
      auto Found = Node->SubKeys.find(Name);
      if (Found == Node->SubKeys.end()) return nullptr;
      Node = Found->second.get();
    }
    return Node;
  }

  // Turns a handle into its node and makes sure the store is loaded. Roots count as open with full
  // access. For other handles a deleted key is reported before missing rights, and a NeededAccess
  // of 0 passes the rights test.
  int32_t Resolve(HKEY Key, uint32_t NeededAccess, FResolved& Out) {
    EnsureLoaded();
    const int Root = RootIndexOf(Key);
    if (Root >= 0) {
      Out.Node = Roots[Root].get();
      Out.Root = Root;
      Out.Path.clear();
      Out.Access = KEY_ALL_ACCESS;
      return ERROR_SUCCESS;
    }
    auto Found = OpenKeys.find((uintptr_t)Key);
    if (Found == OpenKeys.end()) return ERROR_INVALID_HANDLE;
    const FOpenKey& Open = Found->second;
    FNode* Node = Walk(Open.Root, Open.Path);
    // A key deleted and made again under the same name has a new id, so an old handle does not
    // slip over to the new key.
    if (!Node || Node->Id != Open.NodeId) return ERROR_KEY_DELETED;
    if ((Open.Access & NeededAccess) != NeededAccess) return ERROR_ACCESS_DENIED;
    Out.Node = Node;
    Out.Root = Open.Root;
    Out.Path = Open.Path;
    Out.Access = Open.Access;
    return ERROR_SUCCESS;
  }

  // Stores the parent's full path plus the new names, folded for Walk, so the handle does not
  // depend on the parent's staying open. Access is kept as requested and tested by later calls.
  HKEY AddHandle(const FResolved& Parent, const std::vector<std::string>& Names, FNode* Node, uint32_t Access) {
    FOpenKey Open;
    Open.Root = Parent.Root;
    Open.Path = Parent.Path;
    for (const std::string& Name : Names) Open.Path.push_back(Fold(Name));
    Open.NodeId = Node->Id;
    Open.Access = Access;
    const HKEY Handle = NewHandle();
    OpenKeys[(uintptr_t)Handle] = std::move(Open);
    return Handle;
  }

  // Copies data out in Windows' way: no buffer asks the size; a small buffer gets ERROR_MORE_DATA.
  static int32_t CopyData(const FValue& Value, uint32_t* Type, uint8_t* Data, uint32_t* DataSize) {
    if (Data && !DataSize) return ERROR_INVALID_PARAMETER;
    if (Type) *Type = Value.Type;
    const uint32_t Size = (uint32_t)Value.Data.size();
    // With neither pointer given, the call just confirms that the value exists and reports its
    // type.
    if (!DataSize) return ERROR_SUCCESS;
    if (!Data) {
      *DataSize = Size;
      return ERROR_SUCCESS;
    }
    // With 10 bytes stored and room for 4, *DataSize becomes 10 and nothing is copied, so the
    // caller can come back with enough room.
    if (*DataSize < Size) {
      *DataSize = Size;
      return ERROR_MORE_DATA;
    }
    if (Size > 0) memcpy(Data, Value.Data.data(), Size);
    *DataSize = Size;
    return ERROR_SUCCESS;
  }
};

FRegistryStore::FRegistryStore(std::string FilePath) : Impl(std::make_unique<FImpl>(std::move(FilePath))) {}

// Writes what is still unsaved, for instance after changes made with automatic flushing off.
FRegistryStore::~FRegistryStore() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  if (Impl->bDirty) Impl->WriteFile();
}

// Needs no lock because the path does not change after construction; the reference is good as long
// as the store lives.
const std::string& FRegistryStore::GetFilePath() const { return Impl->FilePath; }

bool FRegistryStore::IsInMemory() const { return Impl->FilePath.empty(); }

// Turning it on writes nothing by itself; changes held back go out with the next change, Flush or
// the destructor.
void FRegistryStore::SetAutoFlush(bool bEnable) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bAutoFlush = bEnable;
}

// Succeeds without writing when nothing is unsaved, and also for a store in memory.
bool FRegistryStore::Flush() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->EnsureLoaded();
  return !Impl->bDirty || Impl->WriteFile();
}

int32_t FRegistryStore::CreateKey(HKEY Key, const char* SubKey, uint32_t Options, uint32_t Access, HKEY* Result,
                                  uint32_t* Disposition) {
  if (!Result) return ERROR_INVALID_PARAMETER;
  if (Options != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> Names;
  if (!SplitPath(SubKey, Names)) return ERROR_BAD_PATHNAME;
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  FImpl::FResolved Parent;
  // Asks for no rights yet, because opening existing keys needs none here; KEY_CREATE_SUB_KEY is
  // tested once a name turns out to be missing.
  if (const int32_t Status = Impl->Resolve(Key, 0, Parent)) return Status;
  FImpl::FNode* Node = Parent.Node;
  bool bCreated = false;
  for (const std::string& Name : Names) {
    // For a missing name operator[] puts a null pointer into the map. It must be filled or erased
    // before returning, since the other functions follow these pointers without a test.
    std::unique_ptr<FImpl::FNode>& Child = Node->SubKeys[Fold(Name)];
    if (!Child) {
      if (!(Parent.Access & KEY_CREATE_SUB_KEY)) {
        Node->SubKeys.erase(Fold(Name));
        return ERROR_ACCESS_DENIED;
      }
      Child = Impl->NewNode(Name);
      bCreated = true;
    }
    Node = Child.get();
  }
  *Result = Impl->AddHandle(Parent, Names, Node, Access);
  if (Disposition) *Disposition = bCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  // The key is open and exists in memory even when the file could not be written.
  return bCreated ? Impl->Changed() : (int32_t)ERROR_SUCCESS;
}

int32_t FRegistryStore::OpenKey(HKEY Key, const char* SubKey, uint32_t Options, uint32_t Access, HKEY* Result) {
  if (!Result) return ERROR_INVALID_PARAMETER;
  (void)Options;
  std::vector<std::string> Names;
  if (!SplitPath(SubKey, Names)) return ERROR_BAD_PATHNAME;
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  FImpl::FResolved Parent;
  if (const int32_t Status = Impl->Resolve(Key, 0, Parent)) return Status;
  FImpl::FNode* Node = Parent.Node;
  for (const std::string& Name : Names) {
    // find leaves the map as it is, where the operator[] of CreateKey would add an entry.
    auto Found = Node->SubKeys.find(Fold(Name));
    if (Found == Node->SubKeys.end()) return ERROR_FILE_NOT_FOUND;
    Node = Found->second.get();
  }
  *Result = Impl->AddHandle(Parent, Names, Node, Access);
  return ERROR_SUCCESS;
}

// Removes just the table entry, so it works for a handle whose key was deleted. Closing a root
// succeeds without effect, and closing another handle twice fails the second time.
int32_t FRegistryStore::CloseKey(HKEY Key) {
  if (RootIndexOf(Key) >= 0) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->OpenKeys.erase((uintptr_t)Key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

int32_t FRegistryStore::QueryValue(HKEY Key, const char* Name, uint32_t* Type, uint8_t* Data, uint32_t* DataSize) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  FImpl::FResolved Resolved;
  if (const int32_t Status = Impl->Resolve(Key, KEY_QUERY_VALUE, Resolved)) return Status;
  // A null name means the key's default value, which is stored under the empty name.
  const FImpl::FValue* Value = Resolved.Node->FindValue(Name ? Name : "");
  if (!Value) return ERROR_FILE_NOT_FOUND;
  return FImpl::CopyData(*Value, Type, Data, DataSize);
}

int32_t FRegistryStore::SetValue(HKEY Key, const char* Name, uint32_t Type, const uint8_t* Data, uint32_t DataSize) {
  if (!Data && DataSize > 0) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  FImpl::FResolved Resolved;
  if (const int32_t Status = Impl->Resolve(Key, KEY_SET_VALUE, Resolved)) return Status;
  const std::string ValueName = Name ? Name : "";
  FImpl::FValue* Value = Resolved.Node->FindValue(ValueName);
  // The same value again changes nothing and costs no write of the file; a store that still holds
  // an unwritten change tries it again.
  if (Value && Value->Type == Type && Value->Data.size() == DataSize &&
      (DataSize == 0 || memcmp(Value->Data.data(), Data, DataSize) == 0)) {
    return Impl->bDirty ? Impl->Changed() : (int32_t)ERROR_SUCCESS;
  }
  if (!Value) {
    Resolved.Node->Values.push_back(FImpl::FValue{ValueName, REG_NONE, {}});
    // Taken after push_back, because growing the vector can move its elements.
    Value = &Resolved.Node->Values.back();
  }
  // A value that already existed keeps its place and the spelling of its name.
  Value->Type = Type;
  Value->Data.assign((const char*)Data, DataSize);
  return Impl->Changed();
}

int32_t FRegistryStore::DeleteValue(HKEY Key, const char* Name) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  FImpl::FResolved Resolved;
  if (const int32_t Status = Impl->Resolve(Key, KEY_SET_VALUE, Resolved)) return Status;
  std::vector<FImpl::FValue>& Values = Resolved.Node->Values;
  const std::string Folded = Fold(Name ? Name : "");
  for (auto It = Values.begin(); It != Values.end(); ++It) {
    if (Fold(It->Name) == Folded) {
      Values.erase(It);
      // Leaves the loop at once, as erase has made It invalid; names are unique when folded, so
      // there is no second match.
      return Impl->Changed();
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

int32_t FRegistryStore::DeleteKey(HKEY Key, const char* SubKey) {
  std::vector<std::string> Names;
  if (!SplitPath(SubKey, Names)) return ERROR_BAD_PATHNAME;
  if (Names.empty()) return ERROR_ACCESS_DENIED;  // a key is deleted through its parent
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  FImpl::FResolved Parent;
  if (const int32_t Status = Impl->Resolve(Key, 0, Parent)) return Status;
  FImpl::FNode* Node = Parent.Node;
  // Stops at the parent of the key to delete: for "A\B\C" it walks through A and B.
  for (size_t Index = 0; Index + 1 < Names.size(); ++Index) {
    auto Found = Node->SubKeys.find(Fold(Names[Index]));
    if (Found == Node->SubKeys.end()) return ERROR_FILE_NOT_FOUND;
    Node = Found->second.get();
  }
  auto Found = Node->SubKeys.find(Fold(Names.back()));
  if (Found == Node->SubKeys.end()) return ERROR_FILE_NOT_FOUND;
  // A key with sub-keys is left to DeleteTree. Otherwise its values go with it, and handles still
  // open on it get ERROR_KEY_DELETED from Resolve.
  if (!Found->second->SubKeys.empty()) return ERROR_ACCESS_DENIED;
  Node->SubKeys.erase(Found);
  return Impl->Changed();
}

// Without a SubKey it empties the key but keeps it, so the handle stays usable, and this is the
// case that asks for KEY_DELETE. With a SubKey the named key goes too, along with everything below
// it.
int32_t FRegistryStore::DeleteTree(HKEY Key, const char* SubKey) {
  std::vector<std::string> Names;
  if (!SplitPath(SubKey, Names)) return ERROR_BAD_PATHNAME;
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  FImpl::FResolved Parent;
  if (const int32_t Status = Impl->Resolve(Key, Names.empty() ? (uint32_t)KEY_DELETE : 0u, Parent)) return Status;
  if (Names.empty()) {
    // An empty key has nothing to remove, so the file is not written.
    if (Parent.Node->SubKeys.empty() && Parent.Node->Values.empty()) return ERROR_SUCCESS;
    Parent.Node->SubKeys.clear();
    Parent.Node->Values.clear();
    return Impl->Changed();
  }
  FImpl::FNode* Node = Parent.Node;
  for (size_t Index = 0; Index + 1 < Names.size(); ++Index) {
    auto Found = Node->SubKeys.find(Fold(Names[Index]));
    if (Found == Node->SubKeys.end()) return ERROR_FILE_NOT_FOUND;
    Node = Found->second.get();
  }
  if (!Node->SubKeys.erase(Fold(Names.back()))) return ERROR_FILE_NOT_FOUND;
  return Impl->Changed();
}

// Goes by the order of the folded names. Making or deleting a key between calls can shift the
// indexes, so a loop that deletes as it goes would skip keys if it also raised Index.
int32_t FRegistryStore::EnumKey(HKEY Key, uint32_t Index, char* Name, uint32_t NameSize) {
  if (!Name) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  FImpl::FResolved Resolved;
  if (const int32_t Status = Impl->Resolve(Key, KEY_ENUMERATE_SUB_KEYS, Resolved)) return Status;
  if (Index >= Resolved.Node->SubKeys.size()) return ERROR_NO_MORE_ITEMS;
  auto It = Resolved.Node->SubKeys.begin();
  std::advance(It, Index);
  const std::string& ChildName = It->second->Name;
  // NameSize counts the closing zero, so a name of 4 characters needs room for 5.
  if (NameSize <= ChildName.size()) return ERROR_MORE_DATA;
  memcpy(Name, ChildName.c_str(), ChildName.size() + 1);
  return ERROR_SUCCESS;
}

// Goes by the order in which the values were created. *NameSize comes in counting the closing zero
// and goes out without it. The name is already delivered when a small Data buffer leads to
// ERROR_MORE_DATA.
int32_t FRegistryStore::EnumValue(HKEY Key, uint32_t Index, char* Name, uint32_t* NameSize, uint32_t* Type,
                                  uint8_t* Data, uint32_t* DataSize) {
  if (!Name || !NameSize) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  FImpl::FResolved Resolved;
  if (const int32_t Status = Impl->Resolve(Key, KEY_QUERY_VALUE, Resolved)) return Status;
  if (Index >= Resolved.Node->Values.size()) return ERROR_NO_MORE_ITEMS;
  const FImpl::FValue& Value = Resolved.Node->Values[Index];
  if (*NameSize <= Value.Name.size()) return ERROR_MORE_DATA;
  memcpy(Name, Value.Name.c_str(), Value.Name.size() + 1);
  *NameSize = (uint32_t)Value.Name.size();
  return FImpl::CopyData(Value, Type, Data, DataSize);
}

// ---- the process's store ----

namespace {

// Guards just the pointer below; the store protects its contents with its own mutex.
std::mutex GProcessStoreMutex;
std::shared_ptr<FRegistryStore> GProcessStore;

}  // namespace

std::string GetDefaultRegistryStorePath() {
  // An empty variable counts as unset, and ":memory:" gives the empty path that stands for a store
  // without a file.
  if (const char* File = getenv("GLOAM_REGISTRY_FILE"); File && *File) {
    return strcmp(File, MemoryPath) == 0 ? std::string() : std::string(File);
  }
  // The XDG rules ignore a relative folder.
  if (const char* Config = getenv("XDG_CONFIG_HOME"); Config && Config[0] == '/') {
    return std::string(Config) + "/Gloam/registry.txt";
  }
  std::string Home;
  if (const char* HomeVar = getenv("HOME"); HomeVar && HomeVar[0] == '/') {
    Home = HomeVar;
  } else {
    struct passwd Entry;
    struct passwd* Found = nullptr;
    char Buffer[4096];
    if (getpwuid_r(getuid(), &Entry, Buffer, sizeof(Buffer), &Found) == 0 && Found && Found->pw_dir) {
      // The entry's strings lie in Buffer, so the folder is copied before the block ends.
      Home = Found->pw_dir;
    }
  }
  if (Home.empty()) return std::string();  // nowhere to keep it: in memory
  return Home + "/.config/Gloam/registry.txt";
}

// Makes the store at the first use. The shared pointer keeps it alive for the length of a call,
// even if another thread replaces the process's store meanwhile.
std::shared_ptr<FRegistryStore> GetRegistryStore() {
  std::lock_guard<std::mutex> Lock(GProcessStoreMutex);
  if (!GProcessStore) GProcessStore = std::make_shared<FRegistryStore>(GetDefaultRegistryStorePath());
  return GProcessStore;
}

// Handles belong to the store that gave them, so after the switch they get ERROR_INVALID_HANDLE.
// The old store saves its unsaved changes when its last user lets go of it.
void SetRegistryStorePath(const std::string& FilePath) {
  auto Store = std::make_shared<FRegistryStore>(FilePath);
  std::lock_guard<std::mutex> Lock(GProcessStoreMutex);
  GProcessStore = std::move(Store);
}

void SetRegistryStoreInMemory() { SetRegistryStorePath(std::string()); }

// The next use makes a new store, with the environment read again for its path.
void ResetRegistryStore() {
  std::lock_guard<std::mutex> Lock(GProcessStoreMutex);
  GProcessStore.reset();
}

int32_t RegCreateKeyEx(HKEY Key, const char* SubKey, uint32_t /*Reserved*/, const char* /*Class*/, uint32_t Options,
                       uint32_t Access, const void* /*SecurityAttributes*/, HKEY* Result, uint32_t* Disposition) {
  return GetRegistryStore()->CreateKey(Key, SubKey, Options, Access, Result, Disposition);
}

int32_t RegOpenKeyEx(HKEY Key, const char* SubKey, uint32_t Options, uint32_t Access, HKEY* Result) {
  return GetRegistryStore()->OpenKey(Key, SubKey, Options, Access, Result);
}

int32_t RegCloseKey(HKEY Key) { return GetRegistryStore()->CloseKey(Key); }

int32_t RegQueryValueEx(HKEY Key, const char* ValueName, uint32_t* Reserved, uint32_t* Type, uint8_t* Data,
                        uint32_t* DataSize) {
  if (Reserved) return ERROR_INVALID_PARAMETER;
  return GetRegistryStore()->QueryValue(Key, ValueName, Type, Data, DataSize);
}

int32_t RegSetValueEx(HKEY Key, const char* ValueName, uint32_t /*Reserved*/, uint32_t Type, const uint8_t* Data,
                      uint32_t DataSize) {
  return GetRegistryStore()->SetValue(Key, ValueName, Type, Data, DataSize);
}

int32_t RegDeleteValue(HKEY Key, const char* ValueName) { return GetRegistryStore()->DeleteValue(Key, ValueName); }

int32_t RegDeleteKey(HKEY Key, const char* SubKey) { return GetRegistryStore()->DeleteKey(Key, SubKey); }

int32_t RegDeleteTree(HKEY Key, const char* SubKey) { return GetRegistryStore()->DeleteTree(Key, SubKey); }

int32_t RegEnumKey(HKEY Key, uint32_t Index, char* Name, uint32_t NameSize) {
  return GetRegistryStore()->EnumKey(Key, Index, Name, NameSize);
}

int32_t RegEnumValue(HKEY Key, uint32_t Index, char* Name, uint32_t* NameSize, uint32_t* Reserved, uint32_t* Type,
                     uint8_t* Data, uint32_t* DataSize) {
  if (Reserved) return ERROR_INVALID_PARAMETER;
  return GetRegistryStore()->EnumValue(Key, Index, Name, NameSize, Type, Data, DataSize);
}

// Tries the user's key before the machine's and uses the default when neither has the value. A
// result such as ERROR_MORE_DATA ends the search, so a small buffer is not answered from the
// machine's key instead. *Type is not written for the default.
int32_t SHRegGetUSValueA(const char* SubKey, const char* Value, uint32_t* Type, void* Data, uint32_t* DataSize,
                         bool bIgnoreHKCU, const void* DefaultData, uint32_t DefaultDataSize) {
  // Remembers the caller's room, so both tries and the default are measured against the same size.
  const uint32_t Room = DataSize ? *DataSize : 0;
  int32_t Result = ERROR_FILE_NOT_FOUND;
  for (HKEY Root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    if (Root == HKEY_CURRENT_USER && bIgnoreHKCU) continue;
    HKEY Key;
    if (RegOpenKeyEx(Root, SubKey, 0, KEY_QUERY_VALUE, &Key) != ERROR_SUCCESS) continue;
    if (DataSize) *DataSize = Room;
    Result = RegQueryValueEx(Key, Value, nullptr, Type, static_cast<uint8_t*>(Data), DataSize);
    RegCloseKey(Key);
    if (Result != ERROR_FILE_NOT_FOUND) return Result;
  }
  if (!DefaultData || !DataSize) return Result;
  if (DefaultDataSize > Room) {
    *DataSize = DefaultDataSize;
    return ERROR_MORE_DATA;
  }
  if (Data) memcpy(Data, DefaultData, DefaultDataSize);
  *DataSize = DefaultDataSize;
  return ERROR_SUCCESS;
}
