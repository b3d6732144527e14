// Animation blackboards and the keys of input names.
#include "UnAnimBlackboard.h"

#include "UnMap.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns input names into small integer keys and keeps blackboard variables under those keys. One
// table for the whole process numbers names from 1 in the order they are first asked for, so 0 can
// mean no name. A blackboard sorts its entries by key for binary search, while the values lie in
// one byte array. Adding a variable may move that array but not the offsets in it, so callers may
// keep an offset until Empty, but not a pointer. The typed setters go through Write, which raises
// the changed flag for a new variable or different bytes.
struct FAnimInputKeyTable {
  TMap<FName, DWORD> Keys;
  TArray<FName> Names;  // key - 1
};

FAnimInputKeyTable& KeyTable() {
  static FAnimInputKeyTable Table;
  return Table;
}

// The largest variable: the custom animation nodes' request blocks are 96 bytes.
constexpr INT MaxVariableSize = 128;

// Most variables are one word, written every frame with the value they already hold.
bool SameBytes(const void* A, const void* B, INT Size) {
  // This compares bits, not numbers: 0.f and -0.f count as different, and a NaN with the same bits
  // counts as unchanged.
  if (Size == (INT)sizeof(DWORD)) {
    DWORD WordA, WordB;
    memcpy(&WordA, A, sizeof(WordA));
    memcpy(&WordB, B, sizeof(WordB));
    return WordA == WordB;
  }
  return memcmp(A, B, Size) == 0;
}

}  // namespace

// Only names that begin with "./" are relative: "./Speed" under "Body/Arm/" gives
// "Body/Arm/Speed". A path of slashes alone adds nothing, which leaves "Speed".
FString ResolveAnimInputName(const TCHAR* InputName, const TCHAR* SubTreePath) {
  const FString Name(InputName ? InputName : TEXT(""));
  if (!Name.StartsWith(TEXT("./"))) return Name;
  const FString Rest = Name.Mid(2);
  FString Path(SubTreePath ? SubTreePath : TEXT(""));
  if (Path == TEXT("//")) Path.Empty();
  while (Path.EndsWith(TEXT("/"))) Path = Path.Left(Path.Len() - 1);
  return Path.Len() ? Path + TEXT("/") + Rest : Rest;
}

DWORD GetAnimInputKey(FName ResolvedName) {
  if (ResolvedName.IsNone()) return 0;
  // Asked for the same few names by every mesh every frame. A name's key never changes once
  // given, so a kept pair is always right; a slot only ever holds a name the table has.
  struct FRecent {
    FName Name;
    DWORD Key = 0;
  };
  static thread_local FRecent Recent[64];
  // Index 10 with number 2 gives 312, and 312 & 63 is slot 56. Names that share a slot displace
  // each other, which costs a table lookup but never gives a wrong key.
  FRecent& Slot = Recent[(DWORD)(ResolvedName.GetIndex() * 31 + ResolvedName.GetNumber()) & 63];
  if (Slot.Key != 0 && Slot.Name == ResolvedName) return Slot.Key;
  FAnimInputKeyTable& Table = KeyTable();
  DWORD Key;
  if (const DWORD* Found = Table.Keys.Find(ResolvedName)) {
    Key = *Found;
  } else {
    // The first name lands at index 0 and gets key 1, so GetAnimInputName finds it again at Key -
    // 1.
    Key = (DWORD)Table.Names.AddItem(ResolvedName) + 1;
    Table.Keys.Set(ResolvedName, Key);
  }
  Slot.Name = ResolvedName;
  Slot.Key = Key;
  return Key;
}

DWORD ResolveAnimInputKey(FName InputName, const TCHAR* SubTreePath) {
  if (InputName.IsNone()) return 0;
  const FString Text = InputName.ToString();
  if (!Text.StartsWith(TEXT("./"))) return GetAnimInputKey(InputName);
  const FString Resolved = ResolveAnimInputName(*Text, SubTreePath);
  return Resolved.Len() ? GetAnimInputKey(FName(*Resolved)) : 0;
}

FName GetAnimInputName(DWORD Key) {
  const FAnimInputKeyTable& Table = KeyTable();
  return Key >= 1 && Key <= (DWORD)Table.Names.Num() ? Table.Names[(INT)Key - 1] : FName();
}

// The index holds only until the next insertion, so Write and WriteTyped look the entry up again
// after an add.
INT FAnimBlackboard::FindEntry(DWORD Key) const {
  const FAnimBlackboardEntry* It = std::lower_bound(
      Entries.begin(), Entries.end(), Key, [](const FAnimBlackboardEntry& E, DWORD K) { return E.Key < K; });
  return It != Entries.end() && It->Key == Key ? (INT)(It - Entries.begin()) : INDEX_NONE;
}

// Returns a byte offset, not an entry index. An existing variable keeps its value and Initial is
// ignored; another size is refused, because the offsets behind it are fixed.
INT FAnimBlackboard::FindOrAdd(DWORD Key, INT Size, const void* Initial) {
  if (Key == 0 || Size <= 0 || Size > MaxVariableSize) return INDEX_NONE;
  const INT Existing = FindEntry(Key);
  if (Existing != INDEX_NONE) return Entries[Existing].Size == Size ? Entries[Existing].Offset : INDEX_NONE;
  FAnimBlackboardEntry Entry;
  Entry.Key = Key;
  Entry.Size = Size;
  // Offsets are rounded up to 8: with 12 bytes in use, a 4-byte variable goes to 16 and the array
  // grows by 8, padding included.
  Entry.Offset = (Data.Num() + 7) & ~7;
  Data.AddZeroed(Entry.Offset + Size - Data.Num());
  if (Initial) memcpy(Data.GetData() + Entry.Offset, Initial, Size);
  const FAnimBlackboardEntry* It = std::lower_bound(
      Entries.begin(), Entries.end(), Key, [](const FAnimBlackboardEntry& E, DWORD K) { return E.Key < K; });
  Entries.InsertItem(Entry, (INT)(It - Entries.begin()));
  return Entry.Offset;
}

UBOOL FAnimBlackboard::Write(DWORD Key, const void* Value, INT Size) {
  INT Index = FindEntry(Key);
  if (Index == INDEX_NONE) {
    if (FindOrAdd(Key, Size, Value) == INDEX_NONE) return FALSE;
    Entries[FindEntry(Key)].Flags |= ANIMVAR_Changed;
    return TRUE;
  }
  FAnimBlackboardEntry& Entry = Entries[Index];
  if (Entry.Size != Size) return FALSE;
  if (!SameBytes(Data.GetData() + Entry.Offset, Value, Size)) {
    memcpy(Data.GetData() + Entry.Offset, Value, Size);
    Entry.Flags |= ANIMVAR_Changed;
  }
  return TRUE;
}

// On FALSE, Out is left as it was, so a caller can put its default there first.
UBOOL FAnimBlackboard::Read(DWORD Key, void* Out, INT Size) const {
  const INT Index = FindEntry(Key);
  if (Index == INDEX_NONE || Entries[Index].Size != Size) return FALSE;
  memcpy(Out, Data.GetData() + Entries[Index].Offset, Size);
  return TRUE;
}

UBOOL FAnimBlackboard::WriteTyped(DWORD Key, BYTE ValueType, const void* Value, INT Size) {
  if (!Write(Key, Value, Size)) return FALSE;
  FAnimBlackboardEntry& Entry = Entries[FindEntry(Key)];
  // The first typed write settles the type. A later write of another type but the same size still
  // stores its bytes.
  if (Entry.ValueType == ANIMVALUE_None) Entry.ValueType = ValueType;
  return TRUE;
}

UBOOL FAnimBlackboard::SetBool(DWORD Key, UBOOL Value) {
  // Any true value is stored as 1, so going from 1 to 5 does not count as a change.
  const INT Word = Value ? 1 : 0;
  return WriteTyped(Key, ANIMVALUE_Bool, &Word, sizeof(Word));
}

UBOOL FAnimBlackboard::SetVector2D(DWORD Key, FLOAT X, FLOAT Y) {
  const FLOAT Pair[2] = {X, Y};
  return WriteTyped(Key, ANIMVALUE_Vector2D, Pair, sizeof(Pair));
}

// Offsets handed out earlier are void after this, since the next variable starts again at 0.
void FAnimBlackboard::Empty() {
  Entries.Empty();
  Data.Empty();
}
