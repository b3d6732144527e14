/*
 * Decides the text and spoken language extensions from Steam, the registry or the engine
 * configuration, and changes the case of text by that language's rules. Both languages are decided
 * on first use and cached under one mutex; the locale for case conversion is built from the text
 * language and guarded by a second. Code holding the locale mutex may take the language mutex, so
 * the reverse order must never be used.
 */
#include "PdLanguage.h"

#include "PortRegistry.h"
#include "UnConfig.h"
#include "SteamApi.h"
#include "UnCString.h"
#include "UnLocalize.h"
#include "UnStringConv.h"

#include <atomic>
#include <mutex>
#include <string>

#include <locale.h>
#include <wctype.h>

namespace {

struct FPdLanguage {
  const ANSICHAR* SteamName;  // compared without regard to case
  const TCHAR* TextExt;
  const TCHAR* SpokenExt;
};

// Text and speech are mapped apart because they can differ: Polish and Czech have their own text
// but use INT speech.
const FPdLanguage SteamLanguages[] = {
    {"french", "FRA", "FRA"},  {"italian", "ITA", "ITA"}, {"german", "DEU", "DEU"},
    {"spanish", "ESM", "ESM"}, {"russian", "RUS", "RUS"}, {"japanese", "JPN", "JPN"},
    {"polish", "POL", "INT"},  {"czech", "CZE", "INT"},
};
const FPdLanguage OtherSteamLanguage = {"", "INT", "INT"};

// Steam languages outside the table, such as "english", get INT for both.
const FPdLanguage& MapSteamLanguage(const ANSICHAR* _SteamName) {
  for (const FPdLanguage& Language : SteamLanguages) {
    if (appStricmp(Language.SteamName, _SteamName) == 0) return Language;
  }
  return OtherSteamLanguage;
}

// The engine's known language extensions. The engine's localisation will own this list.
const TCHAR* const KnownLanguageExts[] = {"INT", "FRA", "DEU", "ITA", "ESN", "ESM", "POL",
                                          "RUS", "JPN", "CZE", "HUN", "PTB", "KOR", "CHN"};

// The known extension's own spelling, or null.
const TCHAR* FindKnownLanguageExt(const FString& _Ext) {
  for (const TCHAR* Known : KnownLanguageExts) {
    if (appStricmp(Known, *_Ext) == 0) return Known;
  }
  return nullptr;
}

// Empty (that is "INT") until the configuration is read.
FString ReadConfigLanguage() {
  FString Language;
  if (GConfig) GConfig->GetString(TEXT("Engine.Engine"), TEXT("Language"), Language, GEngineIni);
  return Language;
}

// Guards the two strings below; an empty one has not been decided yet.
std::mutex GLanguageMutex;
FString GTextLanguage;
FString GSpokenLanguage;

const ANSICHAR SteamLanguageValue[] = "SteamLanguage";
const ANSICHAR LanguageExtValue[] = "LanguageExt";

// The registry holds the last Steam language seen and the extension chosen under it. With "german"
// stored and still reported, a stored FRA wins; once Steam reports "polish", both values are
// rewritten and the result is POL. A missing or unknown stored extension falls back to the
// mapping.
FString DecideTextLanguage() {
  FString Chosen;
  if (ISteamApps* Apps = SteamApps()) {
    const ANSICHAR* Reported = Apps->GetCurrentGameLanguage();
    const std::string Current = Reported ? Reported : "";
    const FPdLanguage& Mapped = MapSteamLanguage(Current.c_str());
    FString Seen;
    if (!RegReadString(SteamLanguageValue, PortRegistryRoot, Seen) || Seen.GetStdString() != Current) {
      // A new Steam language resets the choice; a failed write only means deciding again next time.
      RegWriteString(SteamLanguageValue, PortRegistryRoot, Current.c_str());
      RegWriteString(LanguageExtValue, PortRegistryRoot, Mapped.TextExt);
      Chosen = Mapped.TextExt;
    } else {
      FString Stored;
      const TCHAR* Known = RegReadString(LanguageExtValue, PortRegistryRoot, Stored) ? FindKnownLanguageExt(Stored)
                                                                                      : nullptr;
      Chosen = Known ? Known : Mapped.TextExt;
    }
  } else {
    Chosen = ReadConfigLanguage();
    if (Chosen.IsEmpty()) Chosen = "INT";
  }
  // Catches an unknown extension from the configuration and normalizes the spelling, so "fra"
  // gives "FRA". The result is never empty, so the cache is filled by a single decision.
  const TCHAR* Known = FindKnownLanguageExt(Chosen);
  return Known ? Known : "INT";
}

// The caller must hold GLanguageMutex.
FString TextLanguageLocked() {
  if (GTextLanguage.IsEmpty()) GTextLanguage = DecideTextLanguage();
  return GTextLanguage;
}

// ---- case conversion ----

struct FTextLocaleName {
  const TCHAR* TextExt;
  const TCHAR* Name;        // as the game names it
  const ANSICHAR* System;  // the system locale that answers for it
};

// Russian and Japanese use "C", so conversion leaves their non-ASCII letters unchanged.
const FTextLocaleName TextLocaleNames[] = {
    {"ITA", "ITA", "it_IT.UTF-8"},
    {"DEU", "DEU", "de_DE.UTF-8"},
    {"ESM", "ESP", "es_ES.UTF-8"},
    {"RUS", "C", "C"},
    {"JPN", "C", "C"},
};
// Used for every extension not listed above: INT and POL, for example, both get the French entry.
const FTextLocaleName OtherTextLocale = {"", "FRA", "fr_FR.UTF-8"};

// Held during a whole conversion too, so that no other thread frees the locale in use.
std::mutex GLocaleMutex;
locale_t GTextLocale = (locale_t)0;
FString GTextLocaleName;

void FreeTextLocaleLocked() {
  if (GTextLocale) freelocale(GTextLocale);
  GTextLocale = (locale_t)0;
  GTextLocaleName.Empty();
}

void CreateTextLocaleLocked() {
  FreeTextLocaleLocked();
  // Takes GLanguageMutex while the caller holds GLocaleMutex.
  const FString TextExt = GetSteamLanguageExt();
  const FTextLocaleName* Entry = &OtherTextLocale;
  for (const FTextLocaleName& Candidate : TextLocaleNames) {
    if (appStricmp(Candidate.TextExt, *TextExt) == 0) {
      Entry = &Candidate;
      break;
    }
  }
  // The language's own locale is seldom installed; the built-in UTF-8 locale has the same case
  // rules for the letters these languages use. "C" maps only ASCII letters.
  locale_t Created = newlocale(LC_ALL_MASK, Entry->System, (locale_t)0);
  if (!Created) Created = newlocale(LC_ALL_MASK, "C.UTF-8", (locale_t)0);
  if (!Created) Created = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  GTextLocale = Created;
  // The name comes from the table entry even when one of the fallback locales was created.
  GTextLocaleName = Entry->Name;
}

enum class ECaseChange { Upper, Lower };

// Changes one character's case in the text locale, appending it to _Out. Bytes that are not valid
// UTF-8 are kept as they are.
void AppendInCase(std::string& _Out, const ANSICHAR* _Char, INT _Bytes, DWORD _CodePoint, ECaseChange _Change) {
  // The decoder reports bad bytes as the replacement character, which may also really be in the
  // text. The real one takes three bytes starting with 0xEF; anything else is malformed and copied
  // unchanged.
  const bool bMalformed = _CodePoint == UNICODE_REPLACEMENT_CHAR && !(_Bytes == 3 && (BYTE)_Char[0] == 0xEF);
  if (bMalformed || !GTextLocale) {
    _Out.append(_Char, (size_t)_Bytes);
    return;
  }
  // Maps one character to one, so a German sharp s cannot become "SS". The UTF-8 length may still
  // change, which is why callers build a new string.
  const wint_t Changed = _Change == ECaseChange::Upper ? towupper_l((wint_t)_CodePoint, GTextLocale)
                                                       : towlower_l((wint_t)_CodePoint, GTextLocale);
  appAppendUtf8Char(_Out, (DWORD)Changed);
}

// A hyphen does not start a word: "ANTI-ALIASING" becomes "Anti-aliasing".
bool IsWordSeparator(DWORD _CodePoint) { return _CodePoint == ' ' || _CodePoint == '\t' || _CodePoint == '\n'; }

}  // namespace

FString GetSteamLanguageExt() {
  std::lock_guard<std::mutex> Lock(GLanguageMutex);
  return TextLanguageLocked();
}

void SetSteamLanguageExt(const FString& _LanguageExt) {
  const TCHAR* Known = FindKnownLanguageExt(_LanguageExt);
  // An unknown extension leaves the current language in place.
  if (!Known) return;
  {
    // The scope ends before CreateTextLocale, which locks this mutex again through
    // GetSteamLanguageExt; still holding it there would deadlock.
    std::lock_guard<std::mutex> Lock(GLanguageMutex);
    GTextLanguage = Known;
  }
  appSetLanguageExt(Known);
  CreateTextLocale();
}

FString GetSpokenLanguageExt() {
  std::lock_guard<std::mutex> Lock(GLanguageMutex);
  if (GSpokenLanguage.IsEmpty()) {
    // With Steam, speech follows Steam's language even when the player chose another text
    // language. Without it, speech follows the text; the Locked variant is needed because the
    // mutex is already held.
    if (ISteamApps* Apps = SteamApps()) {
      const ANSICHAR* Reported = Apps->GetCurrentGameLanguage();
      GSpokenLanguage = MapSteamLanguage(Reported ? Reported : "").SpokenExt;
    } else {
      GSpokenLanguage = TextLanguageLocked();
    }
  }
  return GSpokenLanguage;
}


void CreateTextLocale() {
  std::lock_guard<std::mutex> Lock(GLocaleMutex);
  CreateTextLocaleLocked();
}

FString GetTextLocaleName() {
  std::lock_guard<std::mutex> Lock(GLocaleMutex);
  return GTextLocaleName;
}

void ToTitleCaseInLocale(FString& _Text) {
  // Only a text that is exactly one of these names is kept; within a longer text they are
  // converted like other words.
  if (appStrcmp(*_Text, "FXAA") == 0 || appStrcmp(*_Text, "SSAA") == 0) return;
  std::lock_guard<std::mutex> Lock(GLocaleMutex);
  if (!GTextLocale) CreateTextLocaleLocked();
  const std::string& In = _Text.GetStdString();
  std::string Out;
  Out.reserve(In.size());
  bool bWordStart = true;
  for (INT Index = 0; Index < (INT)In.size();) {
    INT Bytes = 1;
    const DWORD CodePoint = appDecodeUtf8Char(In.data() + Index, (INT)In.size() - Index, Bytes);
    if (IsWordSeparator(CodePoint)) {
      Out += (ANSICHAR)CodePoint;
      bWordStart = true;
    } else {
      AppendInCase(Out, In.data() + Index, Bytes, CodePoint, bWordStart ? ECaseChange::Upper : ECaseChange::Lower);
      bWordStart = false;
    }
    // Advances by the whole encoded character, so a multi-byte letter is never split.
    Index += Bytes;
  }
  // Assigned only now, because In refers to the text's own storage during the loop.
  _Text = FString(std::move(Out));
}

void ToUpperCaseInLocale(FString& _Text) {
  std::lock_guard<std::mutex> Lock(GLocaleMutex);
  if (!GTextLocale) CreateTextLocaleLocked();
  const std::string& In = _Text.GetStdString();
  std::string Out;
  Out.reserve(In.size());
  for (INT Index = 0; Index < (INT)In.size();) {
    INT Bytes = 1;
    const DWORD CodePoint = appDecodeUtf8Char(In.data() + Index, (INT)In.size() - Index, Bytes);
    AppendInCase(Out, In.data() + Index, Bytes, CodePoint, ECaseChange::Upper);
    Index += Bytes;
  }
  _Text = FString(std::move(Out));
}

void ResetPdLanguages() {
  {
    // The two mutexes are taken one after the other, never nested. The next getter or conversion
    // decides everything afresh.
    std::lock_guard<std::mutex> Lock(GLanguageMutex);
    GTextLanguage.Empty();
    GSpokenLanguage.Empty();
  }
  std::lock_guard<std::mutex> Lock(GLocaleMutex);
  FreeTextLocaleLocked();
}
