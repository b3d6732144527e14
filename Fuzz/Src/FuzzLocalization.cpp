// Localised text files ("<Package>.INT"), looked up by section and key as the game's texts are,
// and read as a string table as the engine's string assets read them.
#include "GloamFuzz.h"

#include "FuzzSupport.h"
#include "LocalizedStringAsset.h"
#include "UnConfig.h"
#include "UnFile.h"
#include "UnLocalize.h"

#include <filesystem>
#include <fstream>

namespace {

const TCHAR* const Package = TEXT("FuzzTexts");

// The folder whose INT/ holds the input, searched after the shipped texts.
const std::string& InputFolder() {
  static const std::string Folder = [] {
    const std::string Made = (std::filesystem::path(*appGetTempDir(TRUE)) / "FuzzLocalization").string();
    std::filesystem::create_directories(Made + "/INT");
    TArray<FString> Folders = appGetLocalizationPaths();
    Folders.AddItem(FString(Made.c_str()));
    appSetLocalizationPaths(Folders);
    return Made;
  }();
  return Folder;
}

bool RunLocalization(const std::uint8_t* Data, std::size_t Size) {
  const std::string Path = InputFolder() + "/INT/FuzzTexts.INT";
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Data), (std::streamsize)Size);
  appResetLocalizationCache();
  FConfigFile Parsed;
  Parsed.ProcessText(FuzzText(Data, Size));
  TArray<FString> Sections;
  Parsed.GetSectionNames(Sections);
  FLocalizedStringTable Table;
  const bool bTable = Table.LoadFile(Path.c_str());
  FLocalizedStringTable Asset;
  LoadLocalizedStringAsset(&Asset, Package, TEXT("INT"));
  Table.MergeMissing(Asset);
  bool bFound = false;
  for (const FString& Section : Sections) {
    TArray<FString> Keys, Texts;
    if (!LocalizeSection(*Section, Package, Keys, Texts)) continue;
    bFound = true;
    for (const FString& Key : Keys) {
      Localize(*Section, *Key, Package);
      Localize(*Section, *Key, Package, TEXT("FRA"), TRUE);
      Table.Find(*Section, *Key);
    }
  }
  Table.GetMemory();
  return bTable && (bFound || Sections.Num() == 0);
}

void MakeLocalizationSeeds(std::vector<std::string>& OutSeeds) {
  FuzzAddShippedFiles("GloamGame/Localization", "", OutSeeds);
}

}  // namespace

extern const FFuzzTarget GFuzzLocalization = {"localization", RunLocalization, MakeLocalizationSeeds};
