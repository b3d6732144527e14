#include "LaunchPackages.h"


#include "PdBenchmark.h"

#include "EngineNatives.h"
#include "GloamGameNatives.h"
#include "UnCommandLine.h"
#include "UnConfig.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnLocalize.h"
#include "UnObject.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnURL.h"
#include "WinDrvNatives.h"

const TCHAR* const BenchmarkMapName = TEXT("Gloam_Benchmark");
UBOOL GIsLoadingStartupPackages = FALSE;
UBOOL GIsRegisteringNativeClasses = FALSE;

namespace {

const TCHAR* const EngineNativePackages[] = {TEXT("Core"),  TEXT("Engine"),        TEXT("Broadcast"),
                                             TEXT("GFxUI"), TEXT("AkAudio"),       TEXT("GameFramework"),
                                             TEXT("KynapseEngine")};
const TCHAR* const GamePackageName = TEXT("GloamGame");
const TCHAR* const LocalizedSuffix = TEXT("_LOC");

FString GetPlatformManagerPackageName() { return FString(TEXT("PlatformManager")) + TEXT("PC"); }

UBOOL PackageExists(const FString& _Name) { return FContentRegistry::Get().PackageFileExists(*_Name); }

void InsertLocalizedNames(TArray<FString>& _Names) {
  TArray<FString> WithLocalized;
  for (const FString& Name : _Names) {
    WithLocalized.AddItem(Name);
    const FString Localized = Name + LocalizedSuffix;
    if (PackageExists(Localized)) WithLocalized.AddItem(Localized);
  }
  _Names = WithLocalized;
}

// A package that cannot be loaded is reported by the loader; the others still load.
void LoadPackages(const TArray<FString>& _Names) {
  for (const FString& Name : _Names) UObject::LoadPackage(nullptr, *Name, LOAD_None);
}

}  // namespace

void GetEngineNativePackageNames(TArray<FString>& _Names) {
  for (const TCHAR* Name : EngineNativePackages) _Names.AddItem(FString(Name));
}

void GetGameNativePackageNames(TArray<FString>& _Names) {
  _Names.AddItem(FString(GamePackageName));
  const FString PlatformManager = GetPlatformManagerPackageName();
  if (PackageExists(PlatformManager)) _Names.AddItem(PlatformManager);
}

void GetNativePackageNames(TArray<FString>& _Names, UBOOL _bExcludeGamePackages, UBOOL _bIncludeLocalized) {
  TArray<FString> Names;
  GetEngineNativePackageNames(Names);
  if (!_bExcludeGamePackages) GetGameNativePackageNames(Names);
  if (_bIncludeLocalized || GUseSeekFreeLoading) InsertLocalizedNames(Names);
  for (const FString& Name : Names) _Names.AddItem(Name);
}

void GetStartupPackageNames(TArray<FString>& _Names, const TCHAR* _ConfigFile, UBOOL _bForce) {
  if (_bForce || GUseSeekFreeLoading) {
    _Names.AddItem(FString(TEXT("Startup")));
    return;
  }
  if (!GConfig) return;
  TArray<FString> Configured;
  const TCHAR* ConfigFile = _ConfigFile ? _ConfigFile : GEngineIni;
  GConfig->GetArray(TEXT("Engine.StartupPackages"), TEXT("Package"), Configured, ConfigFile);
  for (const FString& Name : Configured) _Names.AddItem(Name);
}

void GetAllStartupPackageNames(TArray<FString>& _Names, const TCHAR* _ConfigFile, UBOOL _bForce) {
  TArray<FString> Names;
  GetNativePackageNames(Names, FALSE, TRUE);
  GetStartupPackageNames(Names, _ConfigFile, _bForce);
  Names.AddItem(GetStartupMapName(nullptr));
  const INT BaseCount = Names.Num();
  for (const FString& Extension : appGetKnownLanguageExtensions()) {
    for (INT Index = 0; Index < BaseCount; ++Index) Names.AddItem(Names(Index) + TEXT("_") + Extension);
  }
  for (const FString& Name : Names) _Names.AddItem(Name);
}

void LoadStartupPackages() {
  GIsLoadingStartupPackages = TRUE;
  UBOOL bSerializeFromMemory = FALSE;
  if (GConfig) {
    GConfig->GetBool(TEXT("Engine.StartupPackages"), TEXT("bSerializeStartupPackagesFromMemory"), bSerializeFromMemory,
                     GEngineIni);
  }
  TArray<FString> NativeNames;
  GetEngineNativePackageNames(NativeNames);
  GetGameNativePackageNames(NativeNames);
  if (GUseSeekFreeLoading) InsertLocalizedNames(NativeNames);

  TArray<FString> StartupNames;
  if (!appCmdLineWords().HasSwitch(TEXT("NoLoadStartupPackages"))) GetStartupPackageNames(StartupNames);

  // Every file read in one go before any package is made.
  if (bSerializeFromMemory) {
    for (const FString& Name : NativeNames) FContentRegistry::Get().PreloadPackage(*Name);
    if (GUseSeekFreeLoading) {
      for (const FString& Name : StartupNames) FContentRegistry::Get().PreloadPackage(*Name);
    }
  }

  // A loaded package's objects are finished (post-loaded) by the load itself.
  LoadPackages(NativeNames);
  LoadPackages(StartupNames);
  GIsLoadingStartupPackages = FALSE;
}

FString GetStartupMapName(const TCHAR* _CmdLine) {
  FURL DefaultURL;
  DefaultURL.LoadURLConfig(TEXT("DefaultPlayer"), GGameIni);
  if (IsBenchmarkMode()) return FString(BenchmarkMapName);
  FString Text;
  const TCHAR* Cursor = _CmdLine ? _CmdLine : TEXT("");
  if (!ParseToken(Cursor, Text, FALSE) || Text.StartsWith(TEXT("-"))) Text = FURL::UrlConfig.DefaultLocalMap;
  return FURL(&DefaultURL, *Text, TRAVEL_Partial).Map;
}

void RegisterNativeClasses() {
  GIsRegisteringNativeClasses = TRUE;
  // Dependency order: each library's registration registers those below it first (Core,
  // Broadcast, Engine). The packages that have no native classes here yet are made empty in
  // their place, so that loading them by name finds them. The platform-service classes and the
  // script-event names belong to the Engine package, and each class's natives register with it.
  RegisterEngineNatives();
  const TCHAR* const EmptyPackages[] = {TEXT("GameFramework"), TEXT("GFxUI"), TEXT("AkAudio")};
  for (const TCHAR* Package : EmptyPackages) UObject::StaticRegisterNativePackage(Package);
  RegisterWinDrvNatives();
  // The game's registration makes the PC platform's package too.
  RegisterGloamGameNatives();
  GIsRegisteringNativeClasses = FALSE;
}
