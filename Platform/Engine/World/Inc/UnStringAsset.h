// String assets: a table of localised texts, the values of one section of the localisation files
// (its section name) of a package, resolved when the asset loads or its section changes.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

class FLocalizedStringTable;

class UStringAsset : public UObject {
  DECLARE_CLASS(UStringAsset, UObject, 0, Engine)

public:
  // The section of the localisation files ("Tst_Maps_010").
  FString SectionName;
  // The localisation package the section is read from.
  FString PackageName = TEXT("GloamGame");
  // The section's keys and their texts in the current language, in file order.
  TArray<FString> Keys;
  TArray<FString> Strings;

  // Reads the section's keys and texts again.
  void ResolveStrings();
  // The text of a key; empty when the section has no such key.
  FString GetString(const TCHAR* Key) const;
  void Serialize(FArchive& Ar) override;
  void PostLoad() override;
  void BeginDestroy() override;

  // Game additions.
  // The asset's own localised string file (a base name, "Tst_Global_UI"), held from the engine's
  // localised-file cache while the asset lives.
  FString FileName;
  FLocalizedStringTable* LoadedFile = nullptr;
  // The name the held file was taken under (the one to give back).
  NOT_REFLECTED FString LoadedFileName;
  // The file's bytes while they are read with the asset (texts embedded in cooked packages).
  NOT_REFLECTED TArray<BYTE> EmbeddedFileBytes;
  // The loaded file's entry count.
  NOT_REFLECTED INT FileCount = 0;

  // The engine's asset code names another file: outside cooked content it is loaded at once.
  void SetFileName(const FString& NewFileName);
  // After the object's own data: cooked content carries the file's bytes, which load the file.
  void SerializeLocalizedFile(FArchive& Ar);
  // Outside cooked content: holds the file of FileName (with the "INT" entries it lacks).
  void LoadLocalizedFile();
  // Lets the held file go.
  void ReleaseLocalizedFile();
};
