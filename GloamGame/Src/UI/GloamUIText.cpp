/*
 * Looks up translated UI text, either straight through Localize or from a string table that is
 * loaded once and kept, and fills numbers into the text.
 */
#include "GloamUIText.h"

#include "LocalizedStringAsset.h"
#include "UnLocalize.h"

#include <memory>

namespace {

std::unique_ptr<FLocalizedStringTable> GUITable;

// The caller chooses whether a miss comes back as "?" plus the key or as an empty string it can
// test for.
FString LocalizeGlobalSection(const TCHAR* _Section, const FString& _Key, UBOOL _bMarkMissing) {
  const FString Text = Localize(_Section, *_Key, GLOAM_UI_TEXT_PACKAGE, nullptr, TRUE);
  if (Text.IsEmpty() && _bMarkMissing) return FString(TEXT("?")) + _Key;
  return Text;
}

}  // namespace

FString LocalizeGlobalUIText(const FString& _Key, UBOOL _bMarkMissing) {
  return LocalizeGlobalSection(GLOAM_UI_GLOBAL_SECTION, _Key, _bMarkMissing);
}

FString LocalizeGlobalUIText2(const FString& _Key, UBOOL _bMarkMissing) {
  return LocalizeGlobalSection(GLOAM_UI_GLOBAL_SECTION2, _Key, _bMarkMissing);
}

FString GloamUIText(const TCHAR* _Key) {
  // The language is read when the table is built, so a language change shows here only after
  // ResetGloamUIText has dropped the table.
  if (!GUITable) {
    GUITable = std::make_unique<FLocalizedStringTable>();
    LoadLocalizedStringAsset(GUITable.get(), GLOAM_UI_TEXT_PACKAGE, appGetLanguageExt());
  }
  const FString* Text = GUITable->Find(GLOAM_UI_TEXT_SECTION, _Key);
  if (Text && !Text->IsEmpty()) return *Text;
  return FString(TEXT("?")) + _Key;
}

void ResetGloamUIText() { GUITable.reset(); }

FString FormatGloamUIText(const FString& _Text, const TArray<FLOAT>& _Values) {
  // Placeholders rather than a format of the file's own: a translation can then never make the
  // formatting read arguments that are not there.
  FString Result = _Text;
  // Values 2.5 and 10 turn "{0} of {1}" into "2.5 of 10.0"; a placeholder without a value stays in
  // the text.
  for (INT Index = 0; Index < _Values.Num(); ++Index) {
    Result = Result.Replace(*FString::Printf(TEXT("{%d}"), Index), *FString::Printf(TEXT("%.1f"), _Values(Index)));
  }
  return Result;
}
