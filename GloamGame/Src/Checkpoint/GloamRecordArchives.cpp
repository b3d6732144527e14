/*
 * Turns names, object references and raw bytes into record data and back. The name archive writes
 * a name's text at its first use and a table index afterwards, and the reader rebuilds the same
 * table as it goes, so names must be read in the order they were written. The path archive stores
 * objects as path names. The writer and reader beneath move a position through a byte array and
 * raise the archive's error flag instead of leaving its bounds.
 */
#include "GloamRecordArchives.h"

#include "UnObject.h"
#include "UnStringConv.h"

#include <cstring>
#include <limits>
#include <string>

FNameTableArchive::FNameTableArchive() { mNameTable.Reserve(NAMETABLE_Reserve); }

FArchive& FNameTableArchive::operator<<(FName& N) {
  if (IsLoading()) ReadName(N);
  else WriteName(N);
  return *this;
}

// The first number tells three forms apart. For a new name with number 5, narrow text gives 6 and
// wide text gives ~5, which is -6; a known name gives its table index with the tag bits set,
// followed by the number.
void FNameTableArchive::WriteName(FName& N) {
  INT Number = N.GetNumber();
  const INT TableIndex = mNameTable.FindItemIndex(N.GetIndex());
  if (TableIndex != INDEX_NONE) {
    INT Tag = (INT)((DWORD)TableIndex | NAMETABLE_BackReference);
    *this << Tag << Number;
    return;
  }
  mNameTable.AddItem(N.GetIndex());
  const FNameEntry* Entry = FName::GetEntry(N.GetIndex());
  const FString Text = N.GetNameString();
  if (Entry && Entry->IsWide()) {
    INT Head = ~Number;
    std::u16string Wide = appToUtf16(Text);
    INT Length = (INT)Wide.size();
    *this << Head << Length;
    for (char16_t& Char : Wide) {
      WORD Unit = (WORD)Char;
      *this << Unit;
    }
  } else {
    INT Head = Number + 1;
    std::string Narrow = appToCodePage(Text, CODEPAGE_Latin1);
    INT Length = (INT)Narrow.size();
    *this << Head << Length;
    Serialize(Narrow.data(), Length);
  }
}

void FNameTableArchive::ReadName(FName& N) {
  N = FName();
  INT Head = 0;
  *this << Head;
  if (IsError()) return;
  // The tag's bits leave bit 28 clear, which a 16-bit name's complemented number has set: only so
  // do the two read apart (the index of a table of fewer than 2^20 names fits below the tag).
  if (((DWORD)Head & NAMETABLE_TagBits) == NAMETABLE_BackReference) {
    const INT TableIndex = (INT)((DWORD)Head & NAMETABLE_IndexMask);
    INT Number = 0;
    *this << Number;
    // A record from outside the game may point anywhere: only names it wrote can be named again.
    if (IsError() || !mNameTable.IsValidIndex(TableIndex) || Number < 0) {
      SetError();
      return;
    }
    const FNameEntry* Entry = FName::GetEntry(mNameTable[TableIndex]);
    if (Entry) N = FName(Entry->GetText(), Number);
    return;
  }
  const UBOOL bWide = Head < 0;
  // Undoes the writer's forms: 6 becomes 5, and so does -6 through the complement. A head of 0
  // gives -1 and is refused below.
  const INT Number = bWide ? ~Head : Head - 1;
  INT Length = 0;
  *this << Length;
  const SQWORD CharBytes = bWide ? 2 : 1;
  const SQWORD Left = TotalSize() - Tell();
  // The length is checked before the text is allocated, so a damaged count cannot ask for a huge
  // buffer. A negative total size means the archive cannot tell, and the check on remaining bytes
  // is skipped.
  if (IsError() || Number < 0 || Length < 0 || Length > FName::MaxNameLength || (Left >= 0 && Length * CharBytes > Left)) {
    SetError();
    return;
  }
  FString Text;
  if (bWide) {
    std::u16string Wide((size_t)Length, u'\0');
    for (char16_t& Char : Wide) {
      WORD Unit = 0;
      *this << Unit;
      Char = (char16_t)Unit;
    }
    Text = appUtf16ToUtf8(Wide.data(), Length);
  } else {
    std::string Narrow((size_t)Length, '\0');
    Serialize(Narrow.data(), Length);
    Text = appFromCodePage(Narrow.data(), Length, CODEPAGE_Latin1);
  }
  if (IsError()) return;
  N = Text.IsEmpty() ? FName() : FName(*Text, Number);
  // Table indices agree with the writer's: every name read in full takes the next one.
  mNameTable.AddItem(N.GetIndex());
}

// A null object or one pending kill is written as "None". Reading looks among objects already in
// memory and loads nothing, so an unknown path gives null without an error.
FArchive& FPathNameObjectArchive::operator<<(UObject*& Object) {
  FString Path;
  if (IsLoading()) {
    *this << Path;
    Object = nullptr;
    if (!IsError() && !Path.IsEmpty() && Path != TEXT("None")) {
      Object = UObject::StaticFindObject(UObject::StaticClass(), ANY_PACKAGE, *Path);
    }
  } else {
    Path = Object && !Object->IsPendingKill() ? Object->GetPathName() : FString(TEXT("None"));
    *this << Path;
  }
  return *this;
}

FRecordArchiveWriter::FRecordArchiveWriter(TArray<BYTE>& _Bytes) : mBytes(_Bytes) {
  ArIsSaving = true;
  ArIsPersistent = true;
}

void FRecordArchiveWriter::Serialize(void* _Data, SQWORD _Length) {
  if (_Length <= 0 || IsError()) return;
  const SQWORD End = (SQWORD)mPosition + _Length;
  if (End > std::numeric_limits<INT>::max()) {
    SetError();
    return;
  }
  // Writing inside existing bytes overwrites them and grows the array just by the shortfall: 8
  // bytes at position 4 of a 6-byte array end at 12 and add 6.
  const SQWORD Missing = End - mBytes.Num();
  if (Missing > 0) mBytes.AddZeroed((INT)Missing);
  std::memcpy(&mBytes[mPosition], _Data, (size_t)_Length);
  mPosition = (INT)End;
}

// Seeking past the end is allowed; the gap is zero-filled by the next write.
void FRecordArchiveWriter::Seek(SQWORD _Position) {
  if (_Position < 0 || _Position > std::numeric_limits<INT>::max()) {
    SetError();
    return;
  }
  mPosition = (INT)_Position;
}

FRecordArchiveReader::FRecordArchiveReader(const TArray<BYTE>& _Bytes) : mBytes(_Bytes) {
  ArIsLoading = true;
  ArIsPersistent = true;
}

// A read that does not fit takes nothing and zeroes the target, so callers never work on stale
// memory. Once the error is set, later reads give zeros too.
void FRecordArchiveReader::Serialize(void* _Data, SQWORD _Length) {
  if (_Length <= 0) return;
  if (IsError() || _Length > (SQWORD)mBytes.Num() - mPosition) {
    std::memset(_Data, 0, (size_t)_Length);
    SetError();
    return;
  }
  std::memcpy(_Data, &mBytes[mPosition], (size_t)_Length);
  mPosition += (INT)_Length;
}

void FRecordArchiveReader::Seek(SQWORD _Position) {
  // Forward only: a skip over bytes that are there.
  if (_Position < mPosition || _Position > mBytes.Num()) {
    SetError();
    return;
  }
  mPosition = (INT)_Position;
}
