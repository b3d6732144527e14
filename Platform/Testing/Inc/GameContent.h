// The game's content of the source tree, for tests that load the game's maps as the program does:
// points the content registry at <GLOAM_SOURCE_DIR>/GloamGame/Content/ (CTest sets the variable).
// FALSE, changing nothing, when the variable is not set.
#pragma once

#include "UnContentRegistry.h"

#include <cstdlib>

inline UBOOL UseGameContent() {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  if (!Source || !*Source) return FALSE;
  const FString Folder = FString(Source) + TEXT("/GloamGame/Content/");
  FContentRegistry& Registry = FContentRegistry::Get();
  const TArray<FString>& Current = Registry.GetContentFolders();
  if (Current.Num() == 1 && Current[0] == Folder) return TRUE;
  TArray<FString> Folders;
  Folders.AddItem(Folder);
  Registry.SetContentFolders(Folders);
  return TRUE;
}
