// A content id of the localization files: a section and a key, with the texts looked up with them
// cached after them. Objectives, objective variables and dialogue lines name their texts this way.
#pragma once

#include "UnObject.h"
#include "UnString.h"

// The suffixes appended to the section to reach one kind of text of an entry.
enum EGloamTessitTextKind : INT {
  TESSIT_Sound = 0,         // "_snd"
  TESSIT_Text = 1,          // "_txt"
  TESSIT_Character = 2,     // "_char"
  TESSIT_Description = 3,   // "_desc"
  TESSIT_ShowSubtitle = 4,  // "_ShowSubtitle"
  TESSIT_KindCount = 5,
};

struct FGloamTessitId {
  FString mSection;
  FString mKey;
  // Cached by RefreshTexts.
  FString mSoundText;
  FString mText;
  FString mCharacterText;

  FGloamTessitId() = default;
  FGloamTessitId(const FString& _Section, const FString& _Key) : mSection(_Section), mKey(_Key) {}

  UBOOL IsValid() const { return !mSection.IsEmpty() && !mKey.IsEmpty(); }
  // Section and key, without regard to case; the cached texts do not count.
  UBOOL Matches(const FGloamTessitId& _Other) const;

  // The engine's localized text of mKey in _Section, in the file _Package (null: the current map's).
  // Without a world _Text is left as it is.
  void LocalizeTessitId(FString& _Text, const FString& _Section, const TCHAR* _Package) const;
  // The same in mSection followed by the suffix of _SuffixIndex (EGloamTessitTextKind); an unknown
  // index gives an empty text.
  void LocalizeTessitIdWithSuffix(FString& _Text, INT _SuffixIndex, const TCHAR* _Package) const;
  // Fills the three cached texts; an empty text falls back to mSection itself as the section.
  void RefreshTexts(const TCHAR* _Package);

  static const TCHAR* GetSuffix(INT _Kind);
};
DECLARE_STRUCT(FGloamTessitId)
