// String assets: a table of localised texts, the values of one section of the localisation files
// (its section name) of a package, resolved when the asset loads or its section changes.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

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
  void PostLoad() override;
};
