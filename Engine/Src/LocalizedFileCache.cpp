/*
 * Keeps localized string tables in memory, one for each base file name, with a count of the loads
 * that still use it. A load first looks in the map; otherwise it reads the file from the
 * localization folders, last to first, and may fill gaps from the "INT" version. Each successful
 * load is paired with one UnloadFile, and the last of these destroys the table. The methods share
 * the map and the memory totals under one mutex, and the process-wide pointer at the end also
 * feeds the engine's text lookup.
 */
#include "LocalizedFileCache.h"

#include "UnArchive.h"
#include "UnArchiveMemory.h"
#include "UnFile.h"
#include "UnLocalize.h"

#include <vector>

namespace {

const TCHAR* const DefaultLanguage = TEXT("INT");

// Null until SetLocalizedFileCache is called, so GetLocalizedFileCache can return null.
FLocalizedFileCache* GCache = nullptr;

// The map key drops folder and extension: "Menus/Title.INT" becomes "Title". Two files of the same
// base name therefore share one entry.
FString BaseNameOf(const FString& _Filename) { return FFilename(_Filename).GetBaseFilename(); }

// Reads the file from the folders, last to first; true on the first that has it.
bool ReadFromFolders(FLocalizedStringTable& _File, const TCHAR* _LangExt, const FString& _Filename) {
  const TArray<FString>& Folders = appGetLocalizationPaths();
  for (INT Index = Folders.Num() - 1; Index >= 0; --Index) {
    FString Path;
    // A refusal depends on the language and the name, not on the folder, so the remaining folders
    // would be refused too.
    if (!MakeLocalizedFilePath(Path, Folders(Index), _LangExt, _Filename)) return false;
    if (GFileManager->FileExists(*Path) && _File.LoadFile(*Path)) return true;
  }
  return false;
}

// Entries already in _File win. Without a default file the table stays as it is.
void MergeDefaultLanguage(FLocalizedStringTable& _File, const FString& _Filename) {
  FLocalizedStringTable Default;
  if (ReadFromFolders(Default, DefaultLanguage, _Filename)) _File.MergeMissing(Default);
}

bool IsDefaultLanguage(const TCHAR* _LangExt) { return FString(_LangExt).Equals(DefaultLanguage); }

}  // namespace

// Builds folder/language/name.language, as in "Loc/INT/Title.INT". The output is emptied first, so
// a refused name leaves an empty path and not an old one.
UBOOL MakeLocalizedFilePath(FString& _OutPath, const FString& _Folder, const TCHAR* _LangExt,
                            const FString& _Filename) {
  _OutPath.Empty();
  // Both the language and the name come from outside (the registry, packages): neither may make
  // the path point anywhere but into the language's folder.
  if (!appIsKnownLanguageExt(_LangExt)) return FALSE;
  const std::string& Name = _Filename.GetStdString();
  if (Name.empty() || Name[0] == '/' || Name[0] == '\\' || (Name.size() > 1 && Name[1] == ':')) return FALSE;
  size_t Start = 0;
  // Start may equal the size: after the slash of "a/" one empty segment is left to look at, and
  // the loop then breaks. Whole segments are compared, so "a/../b" is refused while "a..b" passes.
  while (Start <= Name.size()) {
    const size_t End = Name.find_first_of("/\\", Start);
    const std::string_view Segment(Name.data() + Start, (End == std::string::npos ? Name.size() : End) - Start);
    if (Segment == "..") return FALSE;
    if (End == std::string::npos) break;
    Start = End + 1;
  }
  FString Folder = _Folder;
  // An empty folder gets no slash, which would turn the relative path into one from the root.
  if (!Folder.IsEmpty() && !Folder.EndsWith(TEXT("/")) && !Folder.EndsWith(TEXT("\\"))) Folder += TEXT("/");
  _OutPath = FString::Printf(TEXT("%s%s/%s.%s"), *Folder, _LangExt, *_Filename, _LangExt);
  return TRUE;
}

// Returns a table that the cache owns; it stays valid until UnloadFile has been called as often as
// the file was loaded. When the base name is already held, nothing is read and the fallback flag
// has no effect.
FLocalizedStringTable* FLocalizedFileCache::LoadFile(const FString& _Filename, UBOOL _bFallBackToINT) {
  const FString Key = BaseNameOf(_Filename);
  std::lock_guard<std::mutex> Lock(mMutex);
  if (FEntry* Loaded = mFiles.Find(Key)) {
    ++Loaded->RefCount;
    return Loaded->File.get();
  }
  const FString Language = appGetLanguageExt();
  auto File = std::make_unique<FLocalizedStringTable>();
  if (!ReadFromFolders(*File, *Language, _Filename)) return nullptr;
  // Merged before Add, which measures the table, so the counted memory includes the default
  // entries.
  if (_bFallBackToINT && !IsDefaultLanguage(*Language)) MergeDefaultLanguage(*File, _Filename);
  return Add(Key, std::move(File));
}

// Takes the bytes from the archive's current position to its end. With nothing left to read, an
// empty table is still added under the name.
FLocalizedStringTable* FLocalizedFileCache::LoadFileFromArchive(const FString& _Filename, FArchive& _Ar) {
  if (_Ar.IsError()) return nullptr;
  const FString Key = BaseNameOf(_Filename);
  std::lock_guard<std::mutex> Lock(mMutex);
  if (FEntry* Loaded = mFiles.Find(Key)) {
    ++Loaded->RefCount;
    return Loaded->File.get();
  }
  TArray<BYTE> Bytes;
  const SQWORD Start = _Ar.Tell();
  const SQWORD Size = _Ar.TotalSize();
  if (Size > Start && Start >= 0) {
    Bytes.AddZeroed((INT)(Size - Start));
    _Ar.Serialize(Bytes.GetData(), Bytes.Num());
  }
  // Checked again because the read itself can fail; nothing has been added at this point.
  if (_Ar.IsError()) return nullptr;
  auto File = std::make_unique<FLocalizedStringTable>();
  FMemoryReader Reader(Bytes);
  File->LoadFromArchive(Reader);
  FLocalizedStringTable* Added = Add(Key, std::move(File));
  _Ar.Close();
  return Added;
}

// TRUE means the file was held, not that it is gone: other loads may still keep it.
UBOOL FLocalizedFileCache::UnloadFile(const FString& _Filename) {
  const FString Key = BaseNameOf(_Filename);
  std::lock_guard<std::mutex> Lock(mMutex);
  FEntry* Loaded = mFiles.Find(Key);
  if (!Loaded) return FALSE;
  if (--Loaded->RefCount <= 0) {
    // Subtracts the sizes noted by Add, not the present ones, as ReloadAll may have changed the
    // table since. The totals so lose exactly what they gained.
    mStats.Memory.TableBytes -= Loaded->Counted.TableBytes;
    mStats.Memory.EntryBytes -= Loaded->Counted.EntryBytes;
    mStats.Memory.TextBytes -= Loaded->Counted.TextBytes;
    --mStats.NumFiles;
    mFiles.Remove(Key);
  }
  return TRUE;
}

// Refills the tables in place, so pointers handed out earlier stay valid and show the new
// language. A file found in no folder leaves its table empty.
void FLocalizedFileCache::ReloadAll() {
  std::lock_guard<std::mutex> Lock(mMutex);
  const FString Language = appGetLanguageExt();
  const TArray<FString>& Folders = appGetLocalizationPaths();
  for (auto& Pair : mFiles) {
    FEntry& Entry = Pair.Value;
    Entry.File->Empty();
    // Every folder is read, last to first; an entry read from a later folder stays, as at load,
    // where the last folder's file is the one taken. The "INT" entries only fill what is left.
    bool bRead = false;
    for (INT Index = Folders.Num() - 1; Index >= 0; --Index) {
      FString Path;
      FLocalizedStringTable Read;
      if (!MakeLocalizedFilePath(Path, Folders(Index), *Language, Entry.BaseName)) break;
      if (!GFileManager->FileExists(*Path) || !Read.LoadFile(*Path)) continue;
      Entry.File->MergeMissing(Read);
      bRead = true;
    }
    if (bRead && !IsDefaultLanguage(*Language)) MergeDefaultLanguage(*Entry.File, Entry.BaseName);
  }
}

// Takes no lock: the caller must hold mMutex. The public lookups share this because locking a
// std::mutex twice on one thread is undefined.
FLocalizedStringTable* FLocalizedFileCache::FindLoaded(const FString& _Filename) const {
  const FEntry* Loaded = mFiles.Find(BaseNameOf(_Filename));
  return Loaded ? Loaded->File.get() : nullptr;
}

FLocalizedStringTable* FLocalizedFileCache::FindFile(const FString& _Filename) const {
  std::lock_guard<std::mutex> Lock(mMutex);
  return FindLoaded(_Filename);
}

UBOOL FLocalizedFileCache::FindLocalizedText(const TCHAR* _Filename, const TCHAR* _Section, const TCHAR* _Key,
                                             FString& _OutText) const {
  if (!_Filename || !_Section || !_Key) return FALSE;
  std::lock_guard<std::mutex> Lock(mMutex);
  const FLocalizedStringTable* File = FindLoaded(FString(_Filename));
  const FString* Text = File ? File->Find(_Section, _Key) : nullptr;
  if (!Text) return FALSE;
  // Copied while the lock is held, so the caller's text outlives an unload on another thread. On
  // FALSE the output is untouched.
  _OutText = *Text;
  return TRUE;
}

INT FLocalizedFileCache::GetReferenceCount(const FString& _Filename) const {
  std::lock_guard<std::mutex> Lock(mMutex);
  const FEntry* Loaded = mFiles.Find(BaseNameOf(_Filename));
  return Loaded ? Loaded->RefCount : 0;
}

FLocalizedFileCacheStats FLocalizedFileCache::GetStats() const {
  std::lock_guard<std::mutex> Lock(mMutex);
  return mStats;
}

// The caller holds the mutex and has found the key absent; replacing an entry here would count its
// memory twice. The count starts at 1 for the load in progress.
FLocalizedStringTable* FLocalizedFileCache::Add(const FString& _Key, std::unique_ptr<FLocalizedStringTable> _File) {
  const FLocalizedFileMemory Memory = _File->GetMemory();
  mStats.Memory.TableBytes += Memory.TableBytes;
  mStats.Memory.EntryBytes += Memory.EntryBytes;
  mStats.Memory.TextBytes += Memory.TextBytes;
  ++mStats.NumFiles;
  return mFiles.Set(_Key, FEntry{_Key, std::move(_File), 1, Memory}).File.get();
}

FLocalizedFileCache* GetLocalizedFileCache() { return GCache; }

// Sets the engine's text source together with the pointer, so both name the same cache. Ownership
// stays with the caller.
void SetLocalizedFileCache(FLocalizedFileCache* _Cache) {
  GCache = _Cache;
  appSetLocalizedTextSource(_Cache);
}
