/*
 * Builds the names of shader cache files and saves and loads the global shader cache. Names
 * combine a directory, a stem that a hook may replace, the platform name and an extension; the
 * directory comes from an override if one is set, otherwise from the loading mode. Saving
 * serializes a shader map into memory and then writes the file, and loading checks the header,
 * reads the entries and adds to the map those it lacks.
 */
#include "ShaderCache.h"

#include "GlobalShader.h"
#include "UnArchive.h"
#include "UnArchiveFile.h"
#include "UnArchiveMemory.h"
#include "UnCoreGlobals.h"
#include "UnFile.h"
#include "UnOutputDevice.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

constinit TMulticastHook<bool(const TCHAR* BaseName, FString& OutStem)> GShaderCacheStemHook;

namespace {

std::mutex GLocationMutex;
// Empty means no override. Access goes through GLocationMutex, and readers get a copy, so a later
// change does not affect a name being built.
std::optional<FShaderCacheLocation> GLocation;

// "GSHC": what our global shader cache files start with.
constexpr DWORD GlobalShaderCacheTag = 0x43485347u;

}  // namespace

FShaderCacheLocation GetShaderCacheLocation() {
  {
    std::lock_guard<std::mutex> Lock(GLocationMutex);
    if (GLocation) return *GLocation;
  }
  FShaderCacheLocation Location;
  // The default is worked out on each call and not stored, so it follows GUseSeekFreeLoading until
  // an override is set.
  Location.bCookedLayout = GUseSeekFreeLoading ? TRUE : FALSE;
  Location.Directory = appGameDir() + (Location.bCookedLayout ? TEXT("CookedPC") : TEXT("Content"));
  return Location;
}

void SetShaderCacheLocation(const FShaderCacheLocation& Location) {
  std::lock_guard<std::mutex> Lock(GLocationMutex);
  GLocation = Location;
}

void ResetShaderCacheLocation() {
  std::lock_guard<std::mutex> Lock(GLocationMutex);
  GLocation.reset();
}

FString GetShaderCacheFileName(const TCHAR* BaseName, const TCHAR* Extension, EShaderPlatform Platform) {
  FString Stem;
  // If no handler takes the request, the base name replaces whatever is in Stem.
  if (!GShaderCacheStemHook.BroadcastUntilHandled(BaseName, Stem)) Stem = BaseName;
  const FShaderCacheLocation Location = GetShaderCacheLocation();
  const TCHAR* PlatformName = GetShaderPlatformName(Platform);
  if (Location.bCookedLayout) {
    // The prefix joins the directory name itself, before the slash: directory CookedPC, prefix _A
    // and stem S give CookedPC_A/S-, followed by the platform name and extension.
    return FString::Printf(TEXT("%s%s%s%s-%s.%s"), *Location.Directory, *Location.CookedPrefix, TEXT("/"), *Stem,
                           PlatformName, Extension);
  }
  return FString::Printf(TEXT("%s%s%s-%s.%s"), *Location.Directory, TEXT("/"), *Stem, PlatformName, Extension);
}

FString GetLocalShaderCacheFilename(EShaderPlatform Platform) {
  return GetShaderCacheFileName(TEXT("LocalShaderCache"), TEXT("upk"), Platform);
}
FString GetReferenceShaderCacheFilename(EShaderPlatform Platform) {
  return GetShaderCacheFileName(TEXT("RefShaderCache"), TEXT("upk"), Platform);
}
FString GetContentShaderCacheFilename(EShaderPlatform Platform) {
  return GetShaderCacheFileName(TEXT("ContentShaderCache"), TEXT("upk"), Platform);
}
FString GetGlobalShaderCacheFilename(EShaderPlatform Platform) {
  return GetShaderCacheFileName(TEXT("GlobalShaderCache"), TEXT("bin"), Platform);
}
FString GetGlobalReferenceShaderCacheFilename(EShaderPlatform Platform) {
  return GetShaderCacheFileName(TEXT("GlobalRefShaderCache"), TEXT("bin"), Platform);
}

// Layout: tag, package version, licensee version, platform, entry count; then per entry the type
// name, the entry's byte count and the shader as it serialises itself. The byte count lets a
// reader step over entries of types it does not take.
UBOOL SaveGlobalShaderCache(const FGlobalShaderMap& Map, const TCHAR* Filename) {
  const FString File = Filename ? FString(Filename) : GetGlobalShaderCacheFilename(Map.GetPlatform());
  TArray<BYTE> Bytes;
  FMemoryWriter Ar(Bytes, TRUE);
  const TArray<FShader*> Shaders = Map.GetShaderList();
  DWORD Tag = GlobalShaderCacheTag;
  INT Version = Ar.ArVer;
  INT LicenseeVersion = Ar.ArLicenseeVer;
  INT PlatformCode = (INT)Map.GetPlatform();
  INT Count = Shaders.Num();
  Ar << Tag << Version << LicenseeVersion << PlatformCode << Count;
  for (FShader* Shader : Shaders) {
    FString TypeName(Shader->GetType()->GetName());
    Ar << TypeName;
    const SQWORD SizePos = Ar.Tell();
    INT EntrySize = 0;
    // Writes a placeholder, as the size is unknown until the shader has been serialized. With the
    // field at 40 and the shader running from 44 to 144, the code returns to 40, writes 100 and
    // moves on to 144.
    Ar << EntrySize;
    const SQWORD Start = Ar.Tell();
    if (!Shader->Serialize(Ar)) break;
    const SQWORD End = Ar.Tell();
    EntrySize = (INT)(End - Start);
    Ar.Seek(SizePos);
    Ar << EntrySize;
    // Without this seek the next type name would overwrite the shader just written.
    Ar.Seek(End);
  }
  if (Ar.IsError()) {
    warnf(TEXT("Could not write the global shader cache %s"), *File);
    return FALSE;
  }
  if (!appSaveArrayToFile(Bytes, *File)) {
    warnf(TEXT("Could not save the global shader cache %s"), *File);
    return FALSE;
  }
  return TRUE;
}

// Returns how many shaders were added, which may be 0, or INDEX_NONE if the file cannot be loaded
// or is rejected. A file that cannot be loaded gives no warning here.
INT LoadGlobalShaderCache(FGlobalShaderMap& Map, const TCHAR* Filename) {
  const FString File = Filename ? FString(Filename) : GetGlobalShaderCacheFilename(Map.GetPlatform());
  TArray<BYTE> Bytes;
  if (!appLoadFileToArray(Bytes, *File)) return INDEX_NONE;

  FMemoryReader Ar(Bytes, TRUE);
  DWORD Tag = 0;
  INT Version = 0, LicenseeVersion = 0, PlatformCode = 0, Count = 0;
  Ar << Tag << Version << LicenseeVersion << PlatformCode << Count;
  if (Ar.IsError() || Tag != GlobalShaderCacheTag || PlatformCode != (INT)Map.GetPlatform() || Count < 0) {
    warnf(TEXT("Global shader cache %s is damaged or of another platform"), *File);
    return INDEX_NONE;
  }
  // Shaders read what their own data looked like in the file's version.
  Ar.SetVer(Version);
  Ar.SetLicenseeVer(LicenseeVersion);

  // Shaders wait here until the whole file has been read, so a damaged entry near the end leaves
  // the map untouched.
  std::vector<std::unique_ptr<FShader>> Loaded;
  for (INT Index = 0; Index < Count && !Ar.IsError(); ++Index) {
    FString TypeName;
    INT EntrySize = 0;
    Ar << TypeName << EntrySize;
    const SQWORD Start = Ar.Tell();
    // The size must fit in what is left: with 500 bytes in total and Start at 460, 40 is accepted
    // and 41 is an error.
    if (Ar.IsError() || EntrySize < 0 || EntrySize > Ar.TotalSize() - Start) {
      Ar.SetError();
      break;
    }
    FShaderType* Type = FShaderType::FindShaderTypeByName(*TypeName);
    FGlobalShaderType* GlobalType = Type ? Type->GetGlobalShaderType() : nullptr;
    if (!GlobalType || !GlobalType->AcceptsCacheVersion(Version, LicenseeVersion)) {
      // An unknown type or an unaccepted version is skipped, not treated as damage; the stored
      // size leads to the next entry.
      Ar.Seek(Start + EntrySize);
      continue;
    }
    std::unique_ptr<FShader> Shader(GlobalType->ConstructForDeserialization());
    // The shader must consume exactly its stored size. A mismatch rejects the whole file, since
    // the entry cannot be relied on.
    if (!Shader || !Shader->Serialize(Ar) || Ar.Tell() != Start + EntrySize) {
      Ar.SetError();
      break;
    }
    // A stage or platform that does not fit the type is not this type's shader.
    if (Shader->GetTarget().Frequency != GlobalType->GetFrequency() ||
        Shader->GetTarget().Platform != Map.GetPlatform()) {
      // The shader is freed on leaving this pass of the loop, and the archive already stands at
      // the next entry.
      continue;
    }
    Loaded.push_back(std::move(Shader));
  }
  if (Ar.IsError()) {
    warnf(TEXT("Global shader cache %s is damaged"), *File);
    return INDEX_NONE;
  }

  INT Added = 0;
  for (std::unique_ptr<FShader>& Shader : Loaded) {
    // A shader the map already has wins over the one from the file, which stays in Loaded and is
    // freed on return.
    if (Map.HasShader(Shader->GetType(), Shader->GetPermutationIndex())) continue;
    if (Map.AddShader(Shader.release())) ++Added;
  }
  return Added;
}
