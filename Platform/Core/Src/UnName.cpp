/*
 * Gives each distinct text, compared without regard to case, one index, so that a name is just an
 * index and a number. The constructors look a text up in a single shared table under a mutex and
 * add it when asked, while going from an index back to its entry takes no lock. Entries are never
 * removed, so an index stays good for the whole run. StaticInit has to come before further
 * hard-coded names are registered and before names are added through the constructors. Archives
 * get the text and number instead of the index.
 */
#include "UnName.h"

#include "UnArchive.h"
#include "UnCString.h"
#include "UnStringConv.h"

#include <atomic>
#include <climits>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

struct FHardcodedName {
  INT Index;
  const TCHAR* Text;
};

// Each REGISTER_NAME line becomes an index and its name as text. SafeString also reads this array
// directly, so it works while the table is still empty.
const FHardcodedName GEngineNames[] = {
#define REGISTER_NAME(Index, Name) {Index, #Name},
#include "UnNames.h"
#undef REGISTER_NAME
};

INT CountChars(std::string_view Text) {
  INT Count = 0;
  // UTF-8 continuation bytes have 10 as their top bits and are skipped, so a two-byte letter
  // counts once.
  for (const char C : Text) Count += ((BYTE)C & 0xC0) != 0x80;
  return Count;
}

bool NeedsWideEntry(std::string_view Text) {
  for (INT Pos = 0; Pos < (INT)Text.size();) {
    INT Bytes = 1;
    // The decoder reports through Bytes how far to step. One character above 0xFF is enough to
    // decide.
    if (appDecodeUtf8Char(Text.data() + Pos, (INT)Text.size() - Pos, Bytes) > 0xFF) return true;
    Pos += Bytes;
  }
  return false;
}

// "Actor_12" -> "Actor" and 13. The text before the underscore must not be empty, and the
// digits must not start with a zero unless they are just "0".
bool SplitNumber(std::string_view Text, std::string_view& Base, INT& Number) {
  // Only the last underscore counts: "A_1_2" splits into "A_1" and 3.
  const size_t Underscore = Text.rfind('_');
  if (Underscore == std::string_view::npos || Underscore == 0) return false;
  const std::string_view Digits = Text.substr(Underscore + 1);
  // Ten digits can't overflow the 64-bit Value. A leading zero would be lost on the way back to
  // text, so "Actor_05" stays whole.
  if (Digits.empty() || Digits.size() > 10 || (Digits.size() > 1 && Digits[0] == '0')) return false;
  SQWORD Value = 0;
  for (const char C : Digits) {
    if (!appIsDigit(C)) return false;
    Value = Value * 10 + (C - '0');
  }
  // The number stored is the suffix plus one, which must fit in an INT.
  if (Value >= INT_MAX) return false;
  // The outputs are written only on success.
  Base = Text.substr(0, Underscore);
  Number = (INT)Value + 1;
  return true;
}

}  // namespace

// The table: entries by index in chunks that never move, so that readers need no lock, and a
// hash of the texts that additions and look-ups by text read under the lock.
class FNameTable {
public:
  // The low 14 bits of an index pick the slot and the rest pick the chunk: index 20000 is slot
  // 3616 of chunk 1. That makes room for 4194304 entries.
  static constexpr INT ChunkBits = 14;
  static constexpr INT ChunkSize = 1 << ChunkBits;
  static constexpr INT MaxChunks = 256;
  static constexpr INT MaxEntries = ChunkSize * MaxChunks;
  // Must stay a power of two, because BucketOf masks the hash instead of dividing.
  static constexpr DWORD NumBuckets = 65536;

  // Never destroyed: names are read by threads that may still run while the process exits.
  static FNameTable& Get() {
    static FNameTable* Table = new FNameTable;
    return *Table;
  }

  const FNameEntry* GetEntry(INT Index) const {
    if (Index < 0 || Index >= MaxNames.load(std::memory_order_acquire)) return nullptr;
    const Slot* Chunk = Chunks[Index >> ChunkBits].load(std::memory_order_acquire);
    // Null is a normal answer here, as hard-coded indices may leave gaps below MaxNames.
    return Chunk ? Chunk[Index & (ChunkSize - 1)].load(std::memory_order_acquire) : nullptr;
  }

  // One past the highest index in use, which is not the number of names when there are gaps.
  INT GetMaxNames() const { return MaxNames.load(std::memory_order_acquire); }
  UBOOL IsInitialized() const { return bInitialized.load(std::memory_order_acquire); }

  // The index of Text, adding it when asked; INDEX_NONE when it is absent and not added.
  INT FindOrAdd(std::string_view Text, EFindName FindType) {
    INT Index = INDEX_NONE;
    bool bFull = false;
    {
      std::lock_guard<std::mutex> Lock(Mutex);
      // Search and insertion share one lock, so two threads that add the same text get the same
      // index.
      if (const FNameEntry* Found = FindLocked(Text)) return Found->Index;
      if (FindType == FNAME_Find) return INDEX_NONE;
      if (NextDynamicIndex >= MaxEntries) {
        bFull = true;
      } else {
        Index = NextDynamicIndex++;
        AddLocked(Text, Index);
      }
    }
    // Reported only after the lock is released, since logging may come back for names and the
    // mutex is not recursive.
    if (bFull) appErrorf("The name table is full (%d names)", MaxEntries);
    return Index;
  }

  void StaticInit() {
    std::lock_guard<std::mutex> Lock(Mutex);
    // A second call does nothing. Relaxed order is enough because the mutex is held.
    if (bInitialized.load(std::memory_order_relaxed)) return;
    for (const FHardcodedName& Name : GEngineNames) AddHardcodedLocked(Name.Text, Name.Index);
    // Set last with release order, so a thread that reads true also sees the engine's names.
    bInitialized.store(true, std::memory_order_release);
  }

  void RegisterHardcoded(const FNameEntryInit* Entries, INT Count) {
    // Every entry is checked before any is added, and the fatal report is made outside the
    // lock: the crash path logs, and logging reads names.
    FString Problem;
    {
      std::lock_guard<std::mutex> Lock(Mutex);
      Problem = CheckListLocked(Entries, Count);
      if (Problem.IsEmpty()) {
        for (INT i = 0; i < Count; ++i) {
          // An index already filled was found by the check to hold the same text, so a list can be
          // registered twice.
          if (!GetEntry(Entries[i].Index)) AddHardcodedLocked(Entries[i].Name, Entries[i].Index);
        }
      }
    }
    if (!Problem.IsEmpty()) appErrorf("%s", *Problem);
  }

private:
  using Slot = std::atomic<const FNameEntry*>;

  FNameTable() {
    for (auto& Chunk : Chunks) Chunk.store(nullptr, std::memory_order_relaxed);
    for (auto& Bucket : Buckets) Bucket = nullptr;
  }

  static DWORD BucketOf(std::string_view Text) {
    // appStrihash's FNV-1a, over a view rather than a terminated text.
    DWORD Hash = 2166136261u;
    for (const char C : Text) {
      // Folding case here must match SameText, or equal texts would land in different buckets and
      // be added twice.
      Hash ^= (BYTE)appToLower(C);
      Hash *= 16777619u;
    }
    return Hash & (NumBuckets - 1);
  }

  static bool SameText(const std::string& EntryText, std::string_view Text) {
    if (EntryText.size() != Text.size()) return false;
    for (size_t i = 0; i < Text.size(); ++i) {
      if (appToLower(EntryText[i]) != appToLower(Text[i])) return false;
    }
    return true;
  }

  // The caller must hold Mutex, since the bucket chains are not atomic.
  const FNameEntry* FindLocked(std::string_view Text) const {
    for (const FNameEntry* Entry = Buckets[BucketOf(Text)]; Entry; Entry = Entry->HashNext) {
      if (SameText(Entry->Text, Text)) return Entry;
    }
    return nullptr;
  }

  void AddLocked(std::string_view Text, INT Index) {
    FNameEntry* Entry = new FNameEntry;
    // The entry keeps its own copy, so the caller's text may be temporary.
    Entry->Text.assign(Text.data(), Text.size());
    Entry->Index = Index;
    Entry->bWide = NeedsWideEntry(Text);
    const DWORD Bucket = BucketOf(Text);
    Entry->HashNext = Buckets[Bucket];
    Buckets[Bucket] = Entry;

    Slot* Chunk = Chunks[Index >> ChunkBits].load(std::memory_order_relaxed);
    if (!Chunk) {
      Chunk = new Slot[ChunkSize];
      // The slots are cleared before the chunk is published, so a reader without the lock finds
      // null and not garbage.
      for (INT i = 0; i < ChunkSize; ++i) Chunk[i].store(nullptr, std::memory_order_relaxed);
      Chunks[Index >> ChunkBits].store(Chunk, std::memory_order_release);
    }
    // The order matters: the entry is complete before its slot is set, and MaxNames rises last, so
    // a reader that passes the range test finds the entry.
    Chunk[Index & (ChunkSize - 1)].store(Entry, std::memory_order_release);
    if (Index >= MaxNames.load(std::memory_order_relaxed)) MaxNames.store(Index + 1, std::memory_order_release);
  }

  void AddHardcodedLocked(std::string_view Text, INT Index) {
    AddLocked(Text, Index);
    // Dynamic names start above every hard-coded one, and never below the game's block.
    if (Index >= NextDynamicIndex) NextDynamicIndex = Index + 1;
  }

  // Returns the first problem found, or an empty text if the list is good. It changes nothing, so
  // a bad list leaves the table as it was.
  FString CheckListLocked(const FNameEntryInit* Entries, INT Count) const {
    if (!bInitialized.load(std::memory_order_relaxed)) {
      return FString("Hard-coded names registered before the name table was initialised");
    }
    if (Count < 0 || (Count > 0 && !Entries)) return FString::Printf("Bad hard-coded name list (%d entries)", Count);
    std::unordered_map<INT, const TCHAR*> Indices;
    std::unordered_set<std::string> Texts;
    for (INT i = 0; i < Count; ++i) {
      const FNameEntryInit& Init = Entries[i];
      const std::string_view Text = Init.Name ? std::string_view(Init.Name) : std::string_view();
      if (Text.empty() || CountChars(Text) > FName::MaxNameLength) {
        return FString::Printf("Hard-coded name at index %d has no text or too long a text", Init.Index);
      }
      if (Init.Index < 0 || Init.Index >= MaxEntries) {
        return FString::Printf("Hard-coded name %s has an index out of range: %d", Init.Name, Init.Index);
      }
      if (!Indices.emplace(Init.Index, Init.Name).second) {
        return FString::Printf("Hard-coded names %s and %s share index %d", Indices[Init.Index], Init.Name,
                               Init.Index);
      }
      // Folded to lower case so that two spellings differing only in case count as the same name
      // within the list.
      std::string Lower(Text);
      for (char& C : Lower) C = appToLower(C);
      if (!Texts.insert(Lower).second) return FString::Printf("Hard-coded name %s is listed twice", Init.Name);

      const FNameEntry* AtIndex = GetEntry(Init.Index);
      // This comparison is exact, so "actor" is refused at an index that holds "Actor".
      if (AtIndex && AtIndex->Text == Text) continue;  // the same entry registered again
      if (AtIndex) {
        return FString::Printf("Hard-coded name %s cannot take index %d: it holds %s", Init.Name, Init.Index,
                               AtIndex->GetText());
      }
      // The text may have been added as a dynamic name earlier, so a list has to be registered
      // before its names are first used.
      if (const FNameEntry* Existing = FindLocked(Text)) {
        return FString::Printf("Hard-coded name %s at index %d already exists at index %d (%s)", Init.Name,
                               Init.Index, Existing->Index, Existing->GetText());
      }
    }
    return FString();
  }

  // Guards the buckets, NextDynamicIndex and all additions; the atomics below serve the readers
  // that take no lock.
  std::mutex Mutex;
  std::atomic<Slot*> Chunks[MaxChunks];
  std::atomic<INT> MaxNames{0};
  std::atomic<bool> bInitialized{false};
  const FNameEntry* Buckets[NumBuckets];
  INT NextDynamicIndex = FName::FirstDynamicIndex;
};

FName::FName(const TCHAR* Name, EFindName FindType) {
  if (!Name || !*Name) return;
  const std::string_view Text(Name);
  std::string_view Base = Text;
  INT Suffix = 0;
  if (!SplitNumber(Text, Base, Suffix)) Base = Text;
  if (CountChars(Base) > MaxNameLength) {
    // An overlong text can't be in the table, so a search just finds nothing, while adding one is
    // an error.
    checkf(FindType == FNAME_Find, "Name longer than %d characters: %.64s...", MaxNameLength, Name);
    return;
  }
  FNameTable& Table = FNameTable::Get();
  if (FindType == FNAME_Add) {
    checkf(Table.IsInitialized(), "Name %s created before the name table was initialised", Name);
  }
  const INT Found = Table.FindOrAdd(Base, FindType);
  // On a miss the suffix is dropped too, so the name stays at its default. "Actor_12" that is
  // found gets the index of "Actor" and the number 13.
  if (Found != INDEX_NONE) {
    Index = Found;
    Number = Suffix;
  }
}

FName::FName(const TCHAR* Name, INT InNumber, EFindName FindType) {
  checkf(InNumber >= 0, "Name %s with a negative number %d", Name ? Name : "", InNumber);
  if (!Name || !*Name) {
    Number = InNumber;
    return;
  }
  // The text is not split here: "Actor_12" with number 0 is an entry of its own, and differs from
  // the name the other constructor makes of the same text. InNumber is the stored form, one above
  // the printed suffix.
  const std::string_view Text(Name);
  if (CountChars(Text) > MaxNameLength) {
    checkf(FindType == FNAME_Find, "Name longer than %d characters: %.64s...", MaxNameLength, Name);
    return;
  }
  FNameTable& Table = FNameTable::Get();
  if (FindType == FNAME_Add) {
    checkf(Table.IsInitialized(), "Name %s created before the name table was initialised", Name);
  }
  const INT Found = Table.FindOrAdd(Text, FindType);
  if (Found != INDEX_NONE) {
    Index = Found;
    Number = InNumber;
  }
}

FString FName::GetNameString() const {
  const FNameEntry* Entry = GetEntry(Index);
  return FString(Entry ? Entry->GetText() : SafeString((EName)Index));
}

FString FName::ToString() const {
  FString Result = GetNameString();
  // Zero means no suffix, so the stored 13 prints as "_12" and 1 as "_0".
  if (Number != 0) Result += FString::Printf("_%d", Number - 1);
  return Result;
}

UBOOL FName::IsValid() const { return GetEntry(Index) != nullptr; }

UBOOL FName::IsValidNameText(const TCHAR* Name) {
  if (!Name || !*Name) return TRUE;
  const std::string_view Text(Name);
  std::string_view Base = Text;
  INT Suffix = 0;
  // Split as in the constructor, so a numeric suffix does not count towards the length.
  if (!SplitNumber(Text, Base, Suffix)) Base = Text;
  return CountChars(Base) <= MaxNameLength;
}

UBOOL FName::LexicalLess(const FName& Other) const {
  const INT Order = appStricmp(*GetNameString(), *Other.GetNameString());
  // Equal texts are ordered by number, which puts "Actor_2" before "Actor_10".
  return Order != 0 ? Order < 0 : Number < Other.Number;
}

void FName::StaticInit() { FNameTable::Get().StaticInit(); }

UBOOL FName::IsInitialized() { return FNameTable::Get().IsInitialized(); }

void FName::RegisterHardcodedNames(const FNameEntryInit* Entries, INT Count) {
  FNameTable::Get().RegisterHardcoded(Entries, Count);
}

INT FName::GetMaxNames() { return FNameTable::Get().GetMaxNames(); }

const FNameEntry* FName::GetEntry(INT InIndex) { return FNameTable::Get().GetEntry(InIndex); }

const TCHAR* FName::SafeString(EName InName) {
  if (const FNameEntry* Entry = GetEntry((INT)InName)) return Entry->GetText();
  // Before StaticInit the log still needs its category texts.
  for (const FHardcodedName& Name : GEngineNames) {
    if (Name.Index == (INT)InName) return Name.Text;
  }
  return "*INVALID*";
}

void SerializeNameAsString(FArchive& Ar, FName& N) {
  if (Ar.IsLoading()) {
    FString Text;
    INT Number = 0;
    Ar << Text << Number;
    // Reset before the error test, so a failed load leaves a default name and not the old one.
    N = FName();
    if (Ar.IsError()) return;
    // Bad data becomes an archive error here, before it can reach the checks in the constructor.
    if (Number < 0 || Text.LenChars() > FName::MaxNameLength) {
      Ar.SetError();
      return;
    }
    // The constructor that takes a number leaves the text unsplit, which mirrors the saving side
    // and restores the same pair.
    N = FName(*Text, Number);
  } else {
    FString Text = N.GetNameString();
    INT Number = N.GetNumber();
    Ar << Text << Number;
  }
}
