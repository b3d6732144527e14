// The core start-up as the port runs it: the configuration file names (with the configuration
// subfolder and the Direct3D 11 files), the port log, the engine switches, the configuration
// checks, the platform start and the language.
#pragma once

#include "CoreTypes.h"
#include "GameVersion.h"
#include "UnConfig.h"
#include "UnString.h"

class FCommandLineWords;
class FOutputDevice;
class FOutputDeviceError;
class FOutputDeviceConsole;
class FFeedbackContext;
class FFileManager;


// The game's name, as its folders and messages give it.
inline constexpr const TCHAR* GameName = TEXT("Gloam");


// ---- Configuration files ----

enum { ConfigSubfolderChars = 1024 };
// The switch "CONFIGSUBDIR=", without separators at its ends; empty when not given.
extern TCHAR ConfigSubfolder[ConfigSubfolderChars];
// The renderer's own settings, applied over the generated files.
extern TCHAR GD3D11CompatIni[MAX_INI_FILENAME];
extern TCHAR GD3D11LightmassIni[MAX_INI_FILENAME];
extern TCHAR GD3D11EngineIni[MAX_INI_FILENAME];
extern TCHAR GD3D11GameIni[MAX_INI_FILENAME];
extern TCHAR GD3D11InputIni[MAX_INI_FILENAME];
extern TCHAR GD3D11UIIni[MAX_INI_FILENAME];

// The folder that holds the game's package folder: "../../" from the program's working folder
// unless set (tests). Null or empty restores that default.
void SetConfigRootFolder(const TCHAR* _Folder);
FString GetConfigRootFolder();
// Root + "GloamGame/Config/", then the subfolder and a '/' when _bWithSubfolder and one is set.
FString GetConfigFolder(bool _bWithSubfolder = true);

// A path switch's value ("ENGINEINI=" and the like) into a buffer of _MaxLen TCHARs: between
// double quotes (the rest of the line when the closing one is missing), else up to a blank, tab,
// CR or LF. False when the switch is missing or its value is empty.
bool ReadPathSwitch(const FCommandLineWords& _Words, const TCHAR* _Switch, TCHAR* _Value, int32 _MaxLen);

// Sets ConfigSubfolder from "CONFIGSUBDIR=". A value that would leave the configuration folder
// (absolute, or with a ".." part) is refused with a warning and no subfolder is used.
void InitConfigSubfolder(const FCommandLineWords& _Words);
// Sets the default, generated and Direct3D 11 file names of the six kinds, the switches first,
// then the default and generated names of the game's "AI" kind (no switch, no Direct3D 11 file).
void InitConfigFileNames(const FCommandLineWords& _Words);
// With a subfolder that holds no "*.ini" yet: creates it and copies the configuration folder's
// "*.ini" files into it. Returns how many were copied (0 when nothing had to be done).
int32 SeedConfigSubfolder();
// Brings each generated file up to date with its default file, then applies its Direct3D 11
// file, kind by kind in the order Compat, Lightmass, Engine, Game, Input, UI; then the "AI" file
// with its default (a missing generated file is made from it). Needs GConfig.
void CheckConfigFiles();
// The engine's language: "LANGUAGEFORCOOKING=" (written into the engine configuration when
// "firstinstall" is given too), else the Steam language. A cooking language the engine does not
// know is no language: the Steam language decides, with a warning.
void InitCoreLanguage(const FCommandLineWords& _Words);

// ---- Start-up ----

typedef FConfigCacheIni* (*FConfigCacheFactory)();

// The screen sizes recorded at start-up (the headless display answers one screen).
struct FCoreScreenMetrics {
  int32 ScreenWidth = 0, ScreenHeight = 0;
  int32 VirtualScreenWidth = 0, VirtualScreenHeight = 0;
  int32 WorkAreaWidth = 0, WorkAreaHeight = 0;
};
const FCoreScreenMetrics& GetCoreScreenMetrics();

// Runs once per process, after the engine's output devices exist. A null device keeps the one
// installed; _Log, _Console and _Callback are registered with GLog. Starts the object system (with
// the Core package's classes) and, after the language, the engine's remaining core services: the
// content registry and the online subsystem.
void CoreInit(const TCHAR* _CmdLine, FOutputDevice* _Log, FOutputDeviceError* _Error, FFeedbackContext* _Warn,
              FOutputDeviceConsole* _Console, FFileManager* _FileManager, FOutputDevice* _Callback,
              FConfigCacheFactory _ConfigFactory);
// The platform start: random seed, processor and timer lines, the window driver's flag, the
// worker pool.
void PlatformInit();
// The logical processors PlatformInit found (0 before it ran).
int32 GetPlatformLogicalProcessorCount();
