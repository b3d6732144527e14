// The packages start-up loads: the native script packages in their fixed order (each followed by
// its "_LOC" package where one exists), the start-up packages, and the map to start with.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

// The level a benchmark run starts in, whatever the command line says.
extern const TCHAR* const BenchmarkMapName;

// Appends "Core", "Engine", "Broadcast", "GFxUI", "AkAudio", "GameFramework", "KynapseEngine".
void GetEngineNativePackageNames(TArray<FString>& _Names);
// Appends "GloamGame", then "PlatformManagerPC" when that package can be loaded.
void GetGameNativePackageNames(TArray<FString>& _Names);
// The engine's list, the game's unless excluded; with _bIncludeLocalized or under seek-free
// loading each name is followed by its "_LOC" name when that package can be loaded.
void GetNativePackageNames(TArray<FString>& _Names, UBOOL _bExcludeGamePackages = FALSE,
                           UBOOL _bIncludeLocalized = FALSE);
// Under seek-free loading, or with _bForce, only "Startup"; otherwise every "Package" of
// [Engine.StartupPackages] of _ConfigFile (the engine configuration when null), in file order.
void GetStartupPackageNames(TArray<FString>& _Names, const TCHAR* _ConfigFile = nullptr, UBOOL _bForce = FALSE);
// For cooking: the native names with their "_LOC" names, the start-up names and the start-up map's
// name, then every one of these again with "_" and each known language extension.
void GetAllStartupPackageNames(TArray<FString>& _Names, const TCHAR* _ConfigFile = nullptr, UBOOL _bForce = FALSE);
// Loads the native packages in list order, then (unless "NoLoadStartupPackages") the start-up
// packages. A package that cannot be loaded is reported and the rest load.
void LoadStartupPackages();
// Set while LoadStartupPackages runs.
extern UBOOL GIsLoadingStartupPackages;

// The map to start with: the benchmark level in benchmark mode; else the map of the command line's
// first token unless there is none or it is a switch; else the configured default local map.
FString GetStartupMapName(const TCHAR* _CmdLine);

// Registers the native classes of every native package, in dependency order.
void RegisterNativeClasses();
// Set while RegisterNativeClasses runs.
extern UBOOL GIsRegisteringNativeClasses;
