/*
 * Keeps a section of localized text as two parallel arrays, where Strings[i] belongs to Keys[i].
 * Loading fills them through ResolveStrings and then loads the localized file, which is released
 * before destruction. Looking up an unknown key gives an empty string.
 */
#include "UnStringAsset.h"

#include "UnClassBuilder.h"
#include "UnLocalize.h"

IMPLEMENT_CLASS(UStringAsset) {
  PROPERTY(SectionName, CPF_Edit);
  PROPERTY(PackageName, CPF_Edit);
  PROPERTY(Keys, CPF_Transient);
  PROPERTY(Strings, CPF_Transient);
  PROPERTY(FileName, CPF_Edit);
}

void UStringAsset::ResolveStrings() { LocalizeSection(*SectionName, *PackageName, Keys, Strings); }

FString UStringAsset::GetString(const TCHAR* Key) const {
  for (INT i = 0; i < Keys.Num(); ++i) {
    if (Keys[i] == Key) return Strings[i];
  }
  return FString();
}

void UStringAsset::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  SerializeLocalizedFile(Ar);
}

void UStringAsset::PostLoad() {
  Super::PostLoad();
  ResolveStrings();
  LoadLocalizedFile();
}

void UStringAsset::BeginDestroy() {
  ReleaseLocalizedFile();
  Super::BeginDestroy();
}
