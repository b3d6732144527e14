#include "LocalizedStringAsset.h"

#include "UnCString.h"
#include "UnConfig.h"
#include "UnFile.h"
#include "UnLocalize.h"

const FString* FLocalizedStringTable::Find(const TCHAR* _Section, const TCHAR* _Key) const {
  const TMap<DWORD, FString>* Section = mSections.Find(appStrCrc(_Section ? _Section : TEXT("")));
  return Section ? Section->Find(appStrCrc(_Key ? _Key : TEXT(""))) : nullptr;
}

bool FLocalizedStringTable::LoadFile(const TCHAR* _Filename) {
  FConfigFile File;
  if (!File.Read(_Filename)) return false;
  mSections.Empty();
  for (const auto& Pair : File.GetSections()) {
    const DWORD SectionCrc = appStrCrc(*Pair.Key);
    TMap<DWORD, FString>* Section = mSections.Find(SectionCrc);
    if (!Section) Section = &mSections.Set(SectionCrc, TMap<DWORD, FString>());
    for (FConfigSection::TConstIterator It(*Pair.Value); It; ++It) Section->Set(appStrCrc(*It.Key()), It.Value());
  }
  return true;
}

FLocalizedStringTable* LoadLocalizedStringAsset(FLocalizedStringTable* _Table, const TCHAR* _Package,
                                                const TCHAR* _LangExt) {
  if (!_Table || !_Package || !_LangExt) return nullptr;
  const TArray<FString>& Folders = appGetLocalizationPaths();
  for (INT Index = Folders.Num() - 1; Index >= 0; --Index) {
    const FString Path = FString::Printf(TEXT("%s/%s/%s.%s"), *Folders(Index), _LangExt, _Package, _LangExt);
    if (GFileManager->FileExists(*Path) && _Table->LoadFile(*Path)) return _Table;
  }
  return nullptr;
}
