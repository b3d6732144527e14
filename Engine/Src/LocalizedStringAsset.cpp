/*
 * Holds localized texts in a two-level map, keyed by the CRC of the section name and then by the
 * CRC of the key. Files, archives and plain text are all parsed by FConfigFile, and FillTable then
 * replaces the table's contents with the result. The names themselves are not kept, so a lookup
 * must hash them in the same way.
 */
#include "LocalizedStringAsset.h"

#include "UnArchive.h"
#include "UnArchiveFile.h"
#include "UnCString.h"
#include "UnConfig.h"
#include "UnFile.h"
#include "UnLocalize.h"

#include <vector>

// A null section or key is looked up as an empty string. The returned pointer refers into the
// table and ends with its next refill.
const FString* FLocalizedStringTable::Find(const TCHAR* _Section, const TCHAR* _Key) const {
  const TMap<DWORD, FString>* Section = mSections.Find(appStrCrc(_Section ? _Section : TEXT("")));
  return Section ? Section->Find(appStrCrc(_Key ? _Key : TEXT(""))) : nullptr;
}

namespace {

void FillTable(TMap<DWORD, TMap<DWORD, FString>>& _Sections, const FConfigFile& _File) {
  _Sections.Empty();
  for (const auto& Pair : _File.GetSections()) {
    const DWORD SectionCrc = appStrCrc(*Pair.Key);
    // A section whose CRC is already present adds to that section instead of replacing it.
    TMap<DWORD, FString>* Section = _Sections.Find(SectionCrc);
    if (!Section) Section = &_Sections.Set(SectionCrc, TMap<DWORD, FString>());
    for (FConfigSection::TConstIterator It(*Pair.Value); It; ++It) Section->Set(appStrCrc(*It.Key()), It.Value());
  }
}

}  // namespace

// The table is filled after the read has succeeded, so a failed read keeps the old contents.
bool FLocalizedStringTable::LoadFile(const TCHAR* _Filename) {
  FConfigFile File;
  if (!File.Read(_Filename)) return false;
  FillTable(mSections, File);
  return true;
}

bool FLocalizedStringTable::LoadFromArchive(FArchive& _Ar) {
  if (_Ar.IsError()) return false;
  const SQWORD Size = _Ar.TotalSize();
  const SQWORD Start = _Ar.Tell();
  // Counts from the current position: size 100 at position 40 gives 60 bytes. A position at or
  // past the end gives 0 and an empty text.
  const SQWORD Count = Size > Start && Start >= 0 ? Size - Start : 0;
  std::vector<BYTE> Bytes((size_t)Count);
  if (Count > 0) _Ar.Serialize(Bytes.data(), Count);
  if (_Ar.IsError()) return false;
  LoadFromText(appBytesToText(Bytes.data(), Count));
  return true;
}

void FLocalizedStringTable::LoadFromText(const FString& _Text) {
  FConfigFile File;
  File.ProcessText(_Text);
  FillTable(mSections, File);
}

// Adds what is absent and overwrites nothing, so the order of merges decides which text wins.
void FLocalizedStringTable::MergeMissing(const FLocalizedStringTable& _Other) {
  for (const auto& OtherSection : _Other.mSections) {
    TMap<DWORD, FString>* Section = mSections.Find(OtherSection.Key);
    if (!Section) Section = &mSections.Set(OtherSection.Key, TMap<DWORD, FString>());
    for (const auto& Entry : OtherSection.Value) {
      if (!Section->HasKey(Entry.Key)) Section->Set(Entry.Key, Entry.Value);
    }
  }
}

INT FLocalizedStringTable::GetCount() const {
  INT Count = 0;
  for (const auto& Section : mSections) Count += Section.Value.Num();
  return Count;
}

// Computed from element counts, without spare capacity: two sections of three entries count two
// section slots and six entry slots.
FLocalizedFileMemory FLocalizedStringTable::GetMemory() const {
  FLocalizedFileMemory Memory;
  Memory.TableBytes = (DWORD)(mSections.Num() * (sizeof(DWORD) + sizeof(TMap<DWORD, FString>)));
  for (const auto& Section : mSections) {
    Memory.EntryBytes += (DWORD)(Section.Value.Num() * (sizeof(DWORD) + sizeof(FString)));
    for (const auto& Entry : Section.Value) Memory.TextBytes += (DWORD)Entry.Value.Len();
  }
  return Memory;
}

// Fills the caller's table from the last folder that has a readable file and returns that same
// table, or null when none has.
FLocalizedStringTable* LoadLocalizedStringAsset(FLocalizedStringTable* _Table, const TCHAR* _Package,
                                                const TCHAR* _LangExt) {
  if (!_Table || !_Package || !_LangExt) return nullptr;
  const TArray<FString>& Folders = appGetLocalizationPaths();
  for (INT Index = Folders.Num() - 1; Index >= 0; --Index) {
    const FString Path = FString::Printf(TEXT("%s/%s/%s.%s"), *Folders(Index), _LangExt, _Package, _LangExt);
    if (GFileManager->FileExists(*Path) && _Table->LoadFile(*Path)) return _Table;
  }
  return nullptr;
}
