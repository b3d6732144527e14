// The UI's localised texts: the string table of the package "Tst_Global_UI" in the text language,
// which the screens, the HUD and the launcher's dialogs share.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

inline constexpr const TCHAR* GLOAM_UI_TEXT_PACKAGE = TEXT("Tst_Global_UI");
inline constexpr const TCHAR* GLOAM_UI_TEXT_SECTION = TEXT("5767f1e0-adb7-4c4f-be16-d5bed3ae2e61_txt");

// The global UI texts of the game's own screens, HUD and dialogs, and the second global section,
// which the menus' translator asks first.
inline constexpr const TCHAR* GLOAM_UI_GLOBAL_SECTION = TEXT("595af49f-71d0-4af8-882d-61c5270c995b_txt");
inline constexpr const TCHAR* GLOAM_UI_GLOBAL_SECTION2 = TEXT("1ddecc23-c03e-485d-9ad9-7c7b41acfb80_txt");

// The key's text in the section; when there is none, "?" followed by the key with _bMarkMissing,
// else the empty text.
FString LocalizeGlobalUIText(const FString& _Key, UBOOL _bMarkMissing);
FString LocalizeGlobalUIText2(const FString& _Key, UBOOL _bMarkMissing);

// The launcher's and key bindings' UI table.
// The key's text from the UI table of the engine's language, loaded on first use and kept; "?"
// followed by the key when the table has no text for it.
FString GloamUIText(const TCHAR* _Key);
// Forgets the table, so that the next look-up loads it again (after the language changed; tests).
void ResetGloamUIText();
// The text with "{0}", "{1}", ... replaced by the values, each with one decimal.
FString FormatGloamUIText(const FString& _Text, const TArray<FLOAT>& _Values);
