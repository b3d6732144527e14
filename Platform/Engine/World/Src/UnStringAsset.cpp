#include "UnStringAsset.h"

#include "UnClassBuilder.h"
#include "UnLocalize.h"

IMPLEMENT_CLASS(UStringAsset) {
  PROPERTY(SectionName, CPF_Edit);
  PROPERTY(PackageName, CPF_Edit);
  PROPERTY(Keys, CPF_Transient);
  PROPERTY(Strings, CPF_Transient);
}

void UStringAsset::ResolveStrings() { LocalizeSection(*SectionName, *PackageName, Keys, Strings); }

FString UStringAsset::GetString(const TCHAR* Key) const {
  for (INT i = 0; i < Keys.Num(); ++i) {
    if (Keys[i] == Key) return Strings[i];
  }
  return FString();
}

void UStringAsset::PostLoad() {
  Super::PostLoad();
  ResolveStrings();
}
