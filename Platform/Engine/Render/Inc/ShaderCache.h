// Shader cache files: where they are and what they are called, and the global shader cache file
// that keeps a platform's compiled global shaders between runs.
//
// A cache file's name is its folder, the stem (the base name, or what a listener of
// GShaderCacheStemHook makes of it), "-", the platform's long name, "." and the extension. In the
// cooked layout the folder is the cooked-content folder followed by the prefix the run chooses
// ("Console", "Server", "_Coder" or none); otherwise it is a folder on the search path.
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"
#include "UnShaderPlatform.h"
#include "UnString.h"

class FGlobalShaderMap;

struct FShaderCacheLocation {
  UBOOL bCookedLayout = TRUE;
  // Without a trailing separator.
  FString Directory;
  // Cooked layout only.
  FString CookedPrefix;
};

// The location set last, else the engine's: the cooked layout under the game folder's "CookedPC"
// while packages load seek-free (GUseSeekFreeLoading), else the game folder's "Content".
FShaderCacheLocation GetShaderCacheLocation();
// Start-up and tests point the files elsewhere.
void SetShaderCacheLocation(const FShaderCacheLocation& Location);
// Back to the engine's.
void ResetShaderCacheLocation();

// Makes a file's stem from its base name: the first listener that names it sets OutStem and returns
// true; without one the stem is the base name.
extern TMulticastHook<bool(const TCHAR* BaseName, FString& OutStem)> GShaderCacheStemHook;

// The full name of a cache file of the platform.
FString GetShaderCacheFileName(const TCHAR* BaseName, const TCHAR* Extension, EShaderPlatform Platform);
// The engine's cache files.
FString GetLocalShaderCacheFilename(EShaderPlatform Platform);            // "LocalShaderCache", "upk"
FString GetReferenceShaderCacheFilename(EShaderPlatform Platform);        // "RefShaderCache", "upk"
FString GetContentShaderCacheFilename(EShaderPlatform Platform);          // "ContentShaderCache", "upk"
FString GetGlobalShaderCacheFilename(EShaderPlatform Platform);           // "GlobalShaderCache", "bin"
FString GetGlobalReferenceShaderCacheFilename(EShaderPlatform Platform);  // "GlobalRefShaderCache", "bin"

// Writes the map's shaders to the platform's global shader cache file (or Filename), replacing it
// whole or not at all. FALSE when it could not be written.
UBOOL SaveGlobalShaderCache(const FGlobalShaderMap& Map, const TCHAR* Filename = nullptr);
// Adds to the map the shaders of the platform's global shader cache file (or Filename) that it
// lacks. Entries of types that are not registered, that are not global, or whose minimum package
// versions are newer than the file's are left out. Returns how many shaders were added, or
// INDEX_NONE when the file is missing, of another platform or damaged; the map is then unchanged.
INT LoadGlobalShaderCache(FGlobalShaderMap& Map, const TCHAR* Filename = nullptr);
