// Localised text look-up over the localisation files.
#include "UnLocalize.h"

#include "UnConfig.h"
#include "UnMap.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Must stay the first entry of KnownExtensions, because the look-ups below treat index 0 as this
// language when deciding whether a fallback is still to be tried.
const TCHAR* const DefaultLanguageExt = TEXT("INT");

struct FLocalizationState {
  // The UI's text translator looks texts up from the rendering thread too.
  std::recursive_mutex Mutex;
  TArray<FString> Folders{FString(TEXT("../../GloamGame/Localization"))};
  INT LanguageIndex = 0;  // into the known extensions
  // By file name; null for a file that is not there, so a miss costs one look-up.
  TMap<FString, std::unique_ptr<FConfigFile>> Files;
};

// Atomic because Localize reads it without holding the state's mutex.
std::atomic<const FLocalizedTextSource*> GTextSource{nullptr};

FLocalizationState& State() {
  static FLocalizationState Instance;
  return Instance;
}

// The order matters: LanguageIndex is a position in this list, and position 0 is the fallback
// language.
const TArray<FString>& KnownExtensions() {
  static const TArray<FString> Extensions = {
      FString(TEXT("INT")), FString(TEXT("FRA")), FString(TEXT("DEU")), FString(TEXT("ITA")), FString(TEXT("ESN")),
      FString(TEXT("ESM")), FString(TEXT("POL")), FString(TEXT("RUS")), FString(TEXT("JPN")), FString(TEXT("CZE")),
      FString(TEXT("HUN")), FString(TEXT("PTB")), FString(TEXT("KOR")), FString(TEXT("CHN")),
  };
  return Extensions;
}

INT KnownExtensionIndex(const TCHAR* LangExt) {
  return LangExt ? KnownExtensions().FindItemIndex(FString(LangExt)) : INDEX_NONE;
}

// The package becomes part of a path: it must name a file in the language folder, nothing else.
bool IsPlainFileName(const TCHAR* Name) {
  if (!Name || !*Name) return false;
  const std::string_view S(Name);
  return S != "." && S != ".." && S.find_first_of("/\\") == std::string_view::npos;
}

// The caller holds the mutex. The cache owns the returned file, so the pointer is good only until
// the cache is emptied.
const FConfigFile* LoadedFile(const FString& Filename) {
  FLocalizationState& Loc = State();
  // Find gives the address of the cached entry, which tells a file known to be missing (an entry
  // holding null) from one not tried yet (no entry).
  if (const std::unique_ptr<FConfigFile>* Cached = Loc.Files.Find(Filename)) return Cached->get();
  auto File = std::make_unique<FConfigFile>();
  if (!File->Read(*Filename)) File.reset();
  return Loc.Files.Set(Filename, std::move(File)).get();
}

// The section in the first folder's file that has it, in one language.
const FConfigSection* FindSection(const TCHAR* Section, const TCHAR* Package, const FString& LangExt,
                                  const TCHAR* Key = nullptr) {
  for (const FString& Folder : State().Folders) {
    FString Filename = Folder;
    if (!Filename.IsEmpty() && !Filename.EndsWith(TEXT("/")) && !Filename.EndsWith(TEXT("\\"))) Filename += TEXT("/");
    // For folder "Loc", extension "INT" and package "Core" this builds "Loc/INT/Core.INT".
    Filename += LangExt + TEXT("/") + Package + TEXT(".") + LangExt;
    const FConfigFile* File = LoadedFile(FConfigCacheIni::NormalizeFilename(*Filename));
    const FConfigSection* Found = File ? File->FindSection(Section) : nullptr;
    // With a key, a section lacking it is passed over so that a later folder can supply the text.
    // Without one, the first section found wins whole; sections of several folders are not merged.
    if (Found && (!Key || Found->Find(Key))) return Found;
  }
  return nullptr;
}

bool LookUp(const TCHAR* Section, const TCHAR* Key, const TCHAR* Package, const FString& LangExt, FString& Out) {
  const FConfigSection* Found = FindSection(Section, Package, LangExt, Key);
  const FString* Value = Found ? Found->Find(Key) : nullptr;
  if (!Value) return false;
  // The files spell a line break as a backslash and an n; callers get a real newline. Out is left
  // alone when nothing is found.
  Out = Value->Replace(TEXT("\\n"), TEXT("\n"));
  return true;
}

}  // namespace

// Tries the text source, then the files of the language asked for, then the INT files. When all
// fail, an optional text comes back empty and any other as a question mark and its key: "Title"
// gives "?Title".
FString Localize(const TCHAR* Section, const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt, UBOOL bOptional) {
  FString Result;
  if (Section && *Section && Key && *Key && IsPlainFileName(Package)) {
    INT Current;
    {
      std::lock_guard<std::recursive_mutex> Lock(State().Mutex);
      Current = State().LanguageIndex;
    }
    // An unknown extension becomes INDEX_NONE, which never equals Current, so it skips the source
    // and the first file look-up and goes to the INT files.
    const INT Asked = LangExt ? KnownExtensionIndex(LangExt) : Current;
    // The source holds files of the current language only. It is asked without our lock: it
    // takes its own and, while loading, asks for the language under ours.
    const FLocalizedTextSource* Source = GTextSource.load();
    if (Source && Asked == Current && Source->FindLocalizedText(Package, Section, Key, Result)) {
      return Result.Replace(TEXT("\\n"), TEXT("\n"));
    }
    std::lock_guard<std::recursive_mutex> Lock(State().Mutex);
    if (Asked != INDEX_NONE && LookUp(Section, Key, Package, KnownExtensions()[Asked], Result)) return Result;
    // Index 0 was already searched by the line above, so it is not searched again.
    if (Asked != 0 && LookUp(Section, Key, Package, FString(DefaultLanguageExt), Result)) return Result;
  }
  return bOptional ? FString() : FString(TEXT("?")) + Key;
}

// Works from the files alone and does not ask the text source. Both arrays are emptied first, so a
// failed call leaves them empty; on success, entry i of one belongs to entry i of the other.
UBOOL LocalizeSection(const TCHAR* Section, const TCHAR* Package, TArray<FString>& OutKeys, TArray<FString>& OutTexts,
                      const TCHAR* LangExt) {
  std::lock_guard<std::recursive_mutex> Lock(State().Mutex);
  OutKeys.Empty();
  OutTexts.Empty();
  if (!Section || !*Section || !IsPlainFileName(Package)) return FALSE;
  const INT Asked = LangExt ? KnownExtensionIndex(LangExt) : State().LanguageIndex;
  const FConfigSection* Found = Asked != INDEX_NONE ? FindSection(Section, Package, KnownExtensions()[Asked]) : nullptr;
  // The fallback replaces the whole section: a key that exists only in the INT file is not added
  // to a section found in the asked language.
  if (!Found && Asked != 0) Found = FindSection(Section, Package, FString(DefaultLanguageExt));
  if (!Found) return FALSE;
  for (const auto& Pair : *Found) {
    OutKeys.AddItem(Pair.Key);
    OutTexts.AddItem(Pair.Value.Replace(TEXT("\\n"), TEXT("\n")));
  }
  return TRUE;
}

FString LocalizeGeneral(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt) {
  return Localize(TEXT("General"), Key, Package, LangExt);
}

FString LocalizeError(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt) {
  return Localize(TEXT("Errors"), Key, Package, LangExt);
}

FString LocalizeProgress(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt) {
  return Localize(TEXT("Progress"), Key, Package, LangExt);
}

FString LocalizeQuery(const TCHAR* Key, const TCHAR* Package, const TCHAR* LangExt) {
  return Localize(TEXT("Query"), Key, Package, LangExt);
}

// Only the pointer is kept, so the source must outlive its use here. Null switches it off.
void appSetLocalizedTextSource(const FLocalizedTextSource* Source) { GTextSource.store(Source); }

const TCHAR* appGetLanguageExt() {
  std::lock_guard<std::recursive_mutex> Lock(State().Mutex);
  // The text belongs to the static extension list, so the pointer stays good after the lock is
  // released and after a language change.
  return *KnownExtensions()[State().LanguageIndex];
}

// An unknown extension changes nothing. The cached files may stay, since their names contain the
// language and cannot be mistaken for another's.
UBOOL appSetLanguageExt(const TCHAR* LangExt) {
  const INT Index = KnownExtensionIndex(LangExt);
  if (Index == INDEX_NONE) return FALSE;
  std::lock_guard<std::recursive_mutex> Lock(State().Mutex);
  State().LanguageIndex = Index;
  return TRUE;
}

void appSetLocalizationPaths(const TArray<FString>& Folders) {
  std::lock_guard<std::recursive_mutex> Lock(State().Mutex);
  State().Folders = Folders;
  // Files cached from the old folders are dropped. This call locks the mutex a second time on the
  // same thread, which is why it is recursive.
  appResetLocalizationCache();
}

const TArray<FString>& appGetLocalizationPaths() { return State().Folders; }

void appResetLocalizationCache() {
  std::lock_guard<std::recursive_mutex> Lock(State().Mutex);
  State().Files.Empty();
}

const TArray<FString>& appGetKnownLanguageExtensions() { return KnownExtensions(); }

UBOOL appIsKnownLanguageExt(const TCHAR* LangExt) { return KnownExtensionIndex(LangExt) != INDEX_NONE; }
