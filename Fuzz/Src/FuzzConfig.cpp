// Configuration files, which players edit: read as the cache reads a file (with the defaults
// chain it is based on), its values asked for as the engine asks, the game's settings classes
// configured from it as from the game's file; and written back, what the game writes must read
// back the same.
#include "GloamFuzz.h"

#include "FuzzSupport.h"
#include "UnClass.h"
#include "UnConfig.h"
#include "UnFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The game's classes configured from the game's file, by its kind's name.
const std::vector<UClass*>& GameConfigClasses() {
  static const std::vector<UClass*> Classes = [] {
    std::vector<UClass*> Found;
    const FName Game(TEXT("Game"));
    for (TObjectIterator<UClass> It; It; ++It) {
      if (It->HasAnyClassFlags(CLASS_Config) && It->ClassConfigName == Game && It->GetDefaultObject()) Found.push_back(*It);
    }
    return Found;
  }();
  return Classes;
}

// Every class's defaults configured from the game's file as it is now.
void Configure() {
  for (UClass* Class : GameConfigClasses()) Class->GetDefaultObject()->LoadConfig();
}

bool RunConfig(const std::uint8_t* Data, std::size_t Size) {
  const FString Text = FuzzText(Data, Size);
  FConfigFile Parsed;
  Parsed.ProcessText(Text);
  const FString Written = Parsed.ToText();
  FConfigFile Reread;
  Reread.ProcessText(Written);
  if (Reread.ToText() != Written) {
    std::fprintf(stderr, "A configuration file the game writes does not read back as written\n");
    std::abort();
  }

  const std::string Folder = (std::filesystem::path(*appGetTempDir(TRUE)) / "FuzzConfig").string();
  std::filesystem::create_directories(Folder);
  const std::string Path = Folder + "/DefaultFuzz.ini";
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Data), (std::streamsize)Size);
  FConfigFile Built;
  FConfigFile::BuildFromDefaults(Path.c_str(), Built);
  FConfigCacheIni Cache;
  const bool bLoaded = Cache.LoadFile(Path.c_str());
  TArray<FString> Sections;
  Cache.GetSectionNames(Path.c_str(), Sections);
  for (const FString& Section : Sections) {
    TArray<FString> Lines;
    Cache.GetSection(*Section, Lines, Path.c_str());
    for (const FString& Line : Lines) {
      const INT Equals = Line.InStr(TEXT("="));
      if (Equals == INDEX_NONE) continue;
      const FString Key = Line.Left(Equals);
      FString String;
      INT Int;
      FLOAT Float;
      UBOOL Bool;
      TArray<FString> Array;
      Cache.GetString(*Section, *Key, String, Path.c_str());
      Cache.GetInt(*Section, *Key, Int, Path.c_str());
      Cache.GetFloat(*Section, *Key, Float, Path.c_str());
      Cache.GetBool(*Section, *Key, Bool, Path.c_str());
      Cache.GetArray(*Section, *Key, Array, Path.c_str());
    }
  }

  // The input as the game's file: the settings classes take it, then the shipped one again.
  if (FConfigFile* Game = GConfig->Find(GGameIni, FALSE)) {
    FConfigFile Shipped = std::move(*Game);
    *Game = std::move(Parsed);
    Game->NoSave = TRUE;
    Configure();
    *Game = std::move(Shipped);
    Configure();
  }
  return bLoaded;
}

void MakeConfigSeeds(std::vector<std::string>& OutSeeds) {
  FuzzAddShippedFiles("GloamGame/Config", ".ini", OutSeeds);
}

}  // namespace

extern const FFuzzTarget GFuzzConfig = {"config", RunConfig, MakeConfigSeeds};
