// FName: an index into the global name table plus a number.
//
// Two names are the same when their index and number are: the table's look-up ignores case
// (ASCII letters), so "Foo" and "FOO" share one entry, which keeps the spelling it was first
// created with. A trailing "_<digits>" becomes the number: "Actor_12" is the entry "Actor" with
// Number 13 (Number is the suffix plus one; 0 means no suffix). A suffix with a leading zero
// ("_05") or one too large for the number stays part of the text.
//
// The table starts with the engine's hard-coded names (UnNames.h) at their fixed indices, by an
// explicit start-up call, FName::StaticInit; the game's hard-coded names follow through
// RegisterHardcodedNames. Names created afterwards get indices from FirstDynamicIndex on, so
// they never take an index that a hard-coded list uses. All of it is thread-safe.
#pragma once

#include "CoreTypes.h"
#include "UnNames.h"
#include "UnString.h"

class FArchive;

enum EFindName {
  FNAME_Find,  // look up only: NAME_None when the text is not in the table
  FNAME_Add,   // look up, adding the text when it is absent
};

// One line of a hard-coded list.
struct FNameEntryInit {
  INT Index;
  const TCHAR* Name;
};

// A table entry: its text as first spelled, and whether it needs 16 bits per character (some
// character is above U+00FF) or fits in 8. Entries live as long as the process.
class FNameEntry {
public:
  const TCHAR* GetText() const { return Text.c_str(); }
  INT GetIndex() const { return Index; }
  UBOOL IsWide() const { return bWide; }

private:
  friend class FNameTable;
  std::string Text;
  INT Index = 0;
  bool bWide = false;
  const FNameEntry* HashNext = nullptr;
};

class FName {
public:
  // Longest name text, in characters.
  static constexpr INT MaxNameLength = 1023;
  // Indices below this belong to the hard-coded lists (the game's run up to 2779).
  static constexpr INT FirstDynamicIndex = 2780;

  constexpr FName() = default;
  constexpr FName(EName InName) : Index((INT)InName), Number(0) {}
  // A null or empty text is NAME_None. A text longer than MaxNameLength is a check failure when
  // it would be added; looked up, it is simply not found (NAME_None): no entry is that long.
  FName(const TCHAR* Name, EFindName FindType = FNAME_Add);
  FName(const FString& Name, EFindName FindType = FNAME_Add) : FName(*Name, FindType) {}
  // From its parts, as GetNameString and GetNumber give them: Name is taken as it stands (no
  // suffix is split off) and InNumber (>= 0) is the internal number.
  FName(const TCHAR* Name, INT InNumber, EFindName FindType = FNAME_Add);

  INT GetIndex() const { return Index; }
  INT GetNumber() const { return Number; }
  // The entry's text and the suffix: "Actor_12".
  FString ToString() const;
  // The entry's text alone: "Actor".
  FString GetNameString() const;
  // Whether the index names an entry of the table.
  UBOOL IsValid() const;
  // Whether the text may become a name: null, empty, or at most MaxNameLength characters once a
  // number suffix is split off. Texts from outside the game (a save, a console line) are checked
  // with it before they are added.
  static UBOOL IsValidNameText(const TCHAR* Name);
  UBOOL IsNone() const { return Index == NAME_None && Number == 0; }

  friend bool operator==(const FName& A, const FName& B) { return A.Index == B.Index && A.Number == B.Number; }
  friend bool operator!=(const FName& A, const FName& B) { return !(A == B); }
  // By index, then number: fast and stable within a run, not alphabetical.
  friend bool operator<(const FName& A, const FName& B) {
    return A.Index != B.Index ? A.Index < B.Index : A.Number < B.Number;
  }
  // Alphabetical, ignoring case, then by number.
  UBOOL LexicalLess(const FName& Other) const;

  // Registers the engine's hard-coded names. Call once at start-up before any other name is
  // created; later calls do nothing.
  static void StaticInit();
  static UBOOL IsInitialized();
  // Registers a further hard-coded list (the game's) after StaticInit. An index already taken,
  // a text already in the table or the list twice is a fatal error, and nothing of the list is
  // registered then. Registering an identical entry again is allowed and changes nothing.
  static void RegisterHardcodedNames(const FNameEntryInit* Entries, INT Count);
  // One past the highest index in use.
  static INT GetMaxNames();
  // Null when Index names no entry.
  static const FNameEntry* GetEntry(INT Index);
  // The text of a hard-coded name, also before StaticInit; "*INVALID*" for an unknown index.
  static const TCHAR* SafeString(EName InName);

private:
  INT Index = NAME_None;
  INT Number = 0;
};

static_assert(sizeof(FName) == 8, "FName is an index and a number");

inline DWORD GetTypeHash(const FName& N) { return (DWORD)N.GetIndex() ^ ((DWORD)N.GetNumber() * 0x9E3779B1u); }

// The stream form for archives that keep names as text (memory and file archives): the
// FString of GetNameString, then the INT number. Loading an empty text gives NAME_None; a text
// that is too long or a negative number sets the archive's error and gives NAME_None.
void SerializeNameAsString(FArchive& Ar, FName& N);
