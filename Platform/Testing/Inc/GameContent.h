// The game's content of the source tree, for tests that load the game's maps as the program does:
// points the content registry at <GLOAM_SOURCE_DIR>/GloamGame/Content/ (CTest sets the variable),
// and at the tests' own content beside it (GloamGame/Tests/Content/: the least worlds of tests).
// FALSE, changing nothing, when the variable is not set.
#pragma once

#include "UnContentRegistry.h"

#include <cstdlib>

// The least world of a component's tests: a walled room with its navigation and nothing in it
// (GloamGame/Tests/Content/GloamTestRoom.content). The built-in map holds every system's content,
// which tests of one component neither need nor should wait for.
constexpr const TCHAR* TestRoomMap = TEXT("GloamTestRoom");

inline UBOOL UseGameContent() {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  if (!Source || !*Source) return FALSE;
  TArray<FString> Folders;
  Folders.AddItem(FString(Source) + TEXT("/GloamGame/Content/"));
  Folders.AddItem(FString(Source) + TEXT("/GloamGame/Tests/Content/"));
  FContentRegistry& Registry = FContentRegistry::Get();
  if (Registry.GetContentFolders() == Folders) return TRUE;
  Registry.SetContentFolders(Folders);
  return TRUE;
}
