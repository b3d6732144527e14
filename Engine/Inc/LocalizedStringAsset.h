// Localised string tables: one package's texts in one language, read from the game's localisation
// files ("<folder>/<language>/<package>.<language>", in ini syntax: sections of "Key=Text" lines)
// and looked up by section and key through the engine's string CRC of their texts.
#pragma once

#include "CoreTypes.h"
#include "UnMap.h"
#include "UnString.h"

class FArchive;

// What a table holds in memory, in bytes: its section tables, its entries and its texts.
struct FLocalizedFileMemory {
  DWORD TableBytes = 0;
  DWORD EntryBytes = 0;
  DWORD TextBytes = 0;

  bool operator==(const FLocalizedFileMemory&) const = default;
};

class FLocalizedStringTable {
public:
  // The text of the key in the section; null when it has none.
  const FString* Find(const TCHAR* _Section, const TCHAR* _Key) const;
  bool IsEmpty() const { return mSections.Num() == 0; }
  void Empty() { mSections.Empty(); }
  // Replaces the contents with the file's; false, contents untouched, when it cannot be read.
  bool LoadFile(const TCHAR* _Filename);
  // Replaces the contents with the text the archive holds from its position to its end; false,
  // contents untouched, when the archive is in error (also after reading).
  bool LoadFromArchive(FArchive& _Ar);
  // Replaces the contents with the ini text.
  void LoadFromText(const FString& _Text);
  // Takes from the other table every entry this one lacks; entries this one has stay.
  void MergeMissing(const FLocalizedStringTable& _Other);
  // The number of entries over all sections.
  INT GetCount() const;
  FLocalizedFileMemory GetMemory() const;

private:
  TMap<DWORD, TMap<DWORD, FString>> mSections;
};

// Loads into the table the package's file of the language: the engine's localisation folders are
// tried from the last to the first and the first file that exists is read. Returns the table when
// a file was loaded, null when none was (the table is then left as it was).
FLocalizedStringTable* LoadLocalizedStringAsset(FLocalizedStringTable* _Table, const TCHAR* _Package,
                                                const TCHAR* _LangExt);
