// The string asset's own localised file, held from the engine's localised-file cache.
#include "LocalizedFileCache.h"
#include "UnArchive.h"
#include "UnArchiveMemory.h"
#include "UnCoreGlobals.h"
#include "UnStringAsset.h"

UBOOL GLocalizedTextsInPackages = FALSE;

void UStringAsset::SetFileName(const FString& NewFileName) {
  FileName = NewFileName;
  LoadLocalizedFile();
}

void UStringAsset::SerializeLocalizedFile(FArchive& Ar) {
  if (FileName.IsEmpty() || !GUseSeekFreeLoading) return;
  // Written as it is read, so that a stream of the asset always has the bytes where a load looks.
  Ar << EmbeddedFileBytes;
  if (!Ar.IsLoading()) return;
  FLocalizedFileCache* Cache = GetLocalizedFileCache();
  if (Cache && !Ar.IsError()) {
    ReleaseLocalizedFile();
    if (GLocalizedTextsInPackages) {
      FMemoryReader Reader(EmbeddedFileBytes);
      LoadedFile = Cache->LoadFileFromArchive(FileName, Reader);
    } else {
      LoadedFile = Cache->LoadFile(FileName, TRUE);
    }
    if (LoadedFile) LoadedFileName = FileName;
  }
  EmbeddedFileBytes.Empty();
}

void UStringAsset::LoadLocalizedFile() {
  FLocalizedFileCache* Cache = GetLocalizedFileCache();
  if (GUseSeekFreeLoading || !Cache) return;
  // A file held under the former name goes first, so that its reference is not lost.
  ReleaseLocalizedFile();
  if (FileName.IsEmpty()) return;
  LoadedFile = Cache->LoadFile(FileName, TRUE);
  if (!LoadedFile) return;
  LoadedFileName = FileName;
  FileCount = LoadedFile->GetCount();
}

void UStringAsset::ReleaseLocalizedFile() {
  if (!LoadedFile) return;
  if (FLocalizedFileCache* Cache = GetLocalizedFileCache()) Cache->UnloadFile(LoadedFileName);
  LoadedFile = nullptr;
  LoadedFileName.Empty();
}
