// Content text files, loaded by their path as the registry loads a package after the shipped
// ones are in, then placed as a map (under the game's game info) that begins play and plays two
// frames.
#include "GloamFuzz.h"

#include "FuzzSupport.h"
#include "GloamGameInfo.h"
#include "UnContentRegistry.h"
#include "UnFile.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnWorldInfo.h"

#include <filesystem>
#include <fstream>

namespace {

// Every package the game ships, loaded once: content is loaded into a process that has them (and,
// as in play, collects those nothing holds any more).
void LoadShippedPackages() {
  static bool bLoaded = false;
  if (bLoaded) return;
  bLoaded = true;
  TArray<FString> Names;
  FContentRegistry::Get().GetPackageNames(Names);
  for (const FString& Name : Names) {
    UObject::LoadPackage(nullptr, *Name, LOAD_Quiet);
  }
}

bool RunContent(const std::uint8_t* Data, std::size_t Size) {
  LoadShippedPackages();
  // A package loads once: every input is a package of its own.
  static INT Serial = 0;
  const std::string Name = "FuzzContent" + std::to_string(++Serial);
  const std::string Folder = (std::filesystem::path(*appGetTempDir(TRUE)) / "FuzzContent").string();
  std::filesystem::create_directories(Folder);
  const std::string Path = Folder + "/" + Name + ".content";
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Data), (std::streamsize)Size);
  UPackage* Package = UObject::LoadPackage(nullptr, Path.c_str(), LOAD_None);
  std::filesystem::remove(Path);
  if (!Package) return false;
  {
    AGloamGameInfo* const SavedGame = GCurrentGameInfo;
    FuzzRestartObjectNames();
    FTestLevelBuilder Level(*FString(Name.c_str()));
    if (AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0))) {
      Level.GetWorldInfo()->Game = Game;
      Game->Init();
    }
    if (PopulateLevel(Level.GetWorld(), Level.GetLevel())) {
      Level.BeginPlay();
      Level.Tick(1.f / 30.f, 2);
    }
    GCurrentGameInfo = SavedGame;
  }
  return true;
}

void MakeContentSeeds(std::vector<std::string>& OutSeeds) {
  FuzzAddShippedFiles("GloamGame/Content", ".content", OutSeeds);
}

}  // namespace

extern const FFuzzTarget GFuzzContent = {"content", RunContent, MakeContentSeeds};
