// The UI's localised texts: the string table of the package "Tst_Global_UI" in the text language,
// which the screens, the HUD and the launcher's dialogs share.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

inline constexpr const TCHAR* GLOAM_UI_TEXT_PACKAGE = TEXT("Tst_Global_UI");
inline constexpr const TCHAR* GLOAM_UI_TEXT_SECTION = TEXT("5767f1e0-adb7-4c4f-be16-d5bed3ae2e61_txt");

// The key's text from the UI table of the engine's language, loaded on first use and kept; "?"
// followed by the key when the table has no text for it.
FString GloamUIText(const TCHAR* _Key);
// Forgets the table, so that the next look-up loads it again (after the language changed; tests).
void ResetGloamUIText();
// The text with "{0}", "{1}", ... replaced by the values, each with one decimal.
FString FormatGloamUIText(const FString& _Text, const TArray<FLOAT>& _Values);
