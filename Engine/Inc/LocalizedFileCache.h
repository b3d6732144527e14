// The process-wide cache of the localised string files that string assets name: one file per base
// name (without regard to case), shared by every asset that names it and dropped with the last.
// A file is read for the current text language from the engine's localisation folders, searched
// from the last to the first, with the entries it lacks taken from the "INT" file. Start-up makes
// the cache and hands it to the engine, which keeps it for the whole run.
#pragma once

#include "LocalizedStringAsset.h"

#include "CoreTypes.h"
#include "UnLocalize.h"
#include "UnMap.h"
#include "UnString.h"

#include <memory>
#include <mutex>

class FArchive;

struct FLocalizedFileCacheStats {
  FLocalizedFileMemory Memory;
  INT NumFiles = 0;

  bool operator==(const FLocalizedFileCacheStats&) const = default;
};

// Once handed to the engine it is also the source Localize asks first.
class FLocalizedFileCache : public FLocalizedTextSource {
public:
  FLocalizedFileCache() = default;
  FLocalizedFileCache(const FLocalizedFileCache&) = delete;
  FLocalizedFileCache& operator=(const FLocalizedFileCache&) = delete;

  // The file of the base name (path and extension dropped), with one more reference; read first
  // when not loaded yet (with the "INT" file's entries for those it lacks, when asked and the
  // language is another). Null when no folder has it.
  FLocalizedStringTable* LoadFile(const FString& _Filename, UBOOL _bFallBackToINT);
  // As LoadFile, the text read from the archive (an asset's embedded bytes) rather than a folder.
  // Null, nothing cached, when the archive is in error.
  FLocalizedStringTable* LoadFileFromArchive(const FString& _Filename, FArchive& _Ar);
  // One reference less; the file goes with the last. False when the name is not loaded.
  UBOOL UnloadFile(const FString& _Filename);
  // Reads every loaded file again for the current language, in place: holders keep their pointers,
  // references and statistics stay.
  void ReloadAll();
  // The loaded file of the base name, without loading and without a reference.
  FLocalizedStringTable* FindFile(const FString& _Filename) const;
  // The text of the key in the section of the loaded file of the base name, looked up under the
  // cache's lock (Localize runs on the rendering thread too, while files come and go); FALSE
  // when the file is not loaded or has no such key.
  UBOOL FindLocalizedText(const TCHAR* _Filename, const TCHAR* _Section, const TCHAR* _Key,
                          FString& _OutText) const override;
  // The reference count of the base name; 0 when not loaded.
  INT GetReferenceCount(const FString& _Filename) const;
  FLocalizedFileCacheStats GetStats() const;

private:
  struct FEntry {
    FString BaseName;
    std::unique_ptr<FLocalizedStringTable> File;
    INT RefCount = 0;
    // The figures the statistics were given at load: the same leave them at unload, whatever a
    // reload made of the file meanwhile.
    FLocalizedFileMemory Counted;
  };

  // The loaded file of the base name; the caller holds the lock.
  FLocalizedStringTable* FindLoaded(const FString& _Filename) const;
  // Caches the file under the key with one reference.
  FLocalizedStringTable* Add(const FString& _Key, std::unique_ptr<FLocalizedStringTable> _File);

  mutable std::mutex mMutex;
  TMap<FString, FEntry> mFiles;
  FLocalizedFileCacheStats mStats;
};

// The path of a localised file in a folder: "<folder>/<language>/<file>.<language>". False, the
// path left empty, for a language that is not one of the engine's known codes and for a file name
// that could leave the language folder (empty, absolute, or with a ".." part).
UBOOL MakeLocalizedFilePath(FString& _OutPath, const FString& _Folder, const TCHAR* _LangExt,
                            const FString& _Filename);

// Set when cooked packages carry the string files of their assets (read from the package rather
// than from the localisation folders).
extern UBOOL GLocalizedTextsInPackages;

// The engine's cache; null until start-up hands one over. The cache handed over becomes
// Localize's text source.
FLocalizedFileCache* GetLocalizedFileCache();
void SetLocalizedFileCache(FLocalizedFileCache* _Cache);
