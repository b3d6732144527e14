// Localised texts: ini-syntax files "<Package>.<Ext>" in "<Folder>/<Ext>/" of each localisation
// folder, looked up in the language asked for, then in "INT".
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

// Loaded localised files that Localize asks first (the engine's cache of the files string assets
// name): the text of Key in Section of the loaded file named Package, read for the current
// language. Called without Localize's own lock held.
class FLocalizedTextSource {
public:
  virtual ~FLocalizedTextSource() = default;
  virtual UBOOL FindLocalizedText(const TCHAR* Package, const TCHAR* Section, const TCHAR* Key,
                                  FString& OutText) const = 0;
};
// The source from now on; null for none. It must outlive its time as the source.
void appSetLocalizedTextSource(const FLocalizedTextSource* Source);

// The text of Key in Section of Package's file, in LangExt (null: the current language), else in
// "INT". In the current language, a loaded file of the text source that has the key answers
// first. A miss gives "?" followed by the key, or the empty text when bOptional. The two
// characters "\n" in a text stand for a line break. Otherwise the first folder that has the key
// wins.
FString Localize(const TCHAR* Section, const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt = nullptr,
                 UBOOL bOptional = FALSE);
// Every key of Section of Package's file with its text, in file order: the section of the first
// file that has it, in LangExt (null: the current language), else in "INT". FALSE, both lists
// empty, when no file has the section.
UBOOL LocalizeSection(const TCHAR* Section, const TCHAR* Package, TArray<FString>& OutKeys, TArray<FString>& OutTexts,
                      const TCHAR* LangExt = nullptr);
// The engine's usual sections.
FString LocalizeGeneral(const TCHAR* Key, const TCHAR* Package = TEXT("Core"), const TCHAR* LangExt = nullptr);
FString LocalizeError(const TCHAR* Key, const TCHAR* Package = TEXT("Core"), const TCHAR* LangExt = nullptr);
FString LocalizeProgress(const TCHAR* Key, const TCHAR* Package = TEXT("Core"), const TCHAR* LangExt = nullptr);
FString LocalizeQuery(const TCHAR* Key, const TCHAR* Package = TEXT("Core"), const TCHAR* LangExt = nullptr);

// The current language extension, "INT" until set.
const TCHAR* appGetLanguageExt();
// Only a known extension (any case) is taken; false, language unchanged, for any other.
UBOOL appSetLanguageExt(const TCHAR* LangExt);

// The localisation folders, searched in order. Default: "../../GloamGame/Localization", relative
// to the working folder.
void appSetLocalizationPaths(const TArray<FString>& Folders);
const TArray<FString>& appGetLocalizationPaths();
// Forgets every loaded localisation file (after files change, and in tests).
void appResetLocalizationCache();

// The known language extensions, upper case: INT, FRA, DEU, ITA, ESN, ESM, POL, RUS, JPN, CZE,
// HUN, PTB, KOR, CHN.
const TArray<FString>& appGetKnownLanguageExtensions();
UBOOL appIsKnownLanguageExt(const TCHAR* LangExt);
