// The game's languages: the text language follows the Steam client's game language (or the engine
// configuration without Steam), the spoken language has fewer variants, and two case functions work
// in a C library locale that suits the text language.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

// The three-letter extension of the text language, one of the engine's known extensions. Decided
// on the first call and kept for the process; without Steam, the "Language" key of
// "[Engine.Engine]" of the engine configuration decides ("INT" before the configuration is read). With Steam, a player may choose another known
// extension for the next start by changing "LanguageExt" in the registry while the Steam language
// stays the same.
FString GetSteamLanguageExt();
// The player chose another text language in the menus: a known extension becomes the text
// language at once (the engine's localisation and the case locale follow); any other is ignored.
void SetSteamLanguageExt(const FString& _LanguageExt);
// The extension of the spoken dialogue and movie sound: the text language's where voice-overs
// exist, else "INT". Decided on the first call and kept.
FString GetSpokenLanguageExt();

// (Re)creates the locale the case functions use, from the text language.
void CreateTextLocale();
// The locale's name by the text language: "ITA", "DEU", "ESP", "C" for Russian and Japanese (their
// letters keep the case they were written in), "FRA" for the others. Empty before the first
// CreateTextLocale.
FString GetTextLocaleName();

// Upper-cases each word's first character and lower-cases the rest; blanks, tabs and line feeds
// separate words. The texts "FXAA" and "SSAA" stay as they are.
void ToTitleCaseInLocale(FString& _Text);
void ToUpperCaseInLocale(FString& _Text);

// Forgets the decided languages and the locale, so that tests can decide again.
void ResetPdLanguages();
