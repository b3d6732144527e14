/*
 * Looks up localized texts for an id made of a section and a key. Each kind of text sits in a
 * section of its own, named by adding a suffix to the id's section, and RefreshTexts stores the
 * results in the id.
 */
#include "GloamTessitId.h"

#include "MapAndWorldHooks.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnLocalize.h"
#include "UnPackage.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FGloamTessitId, GloamGame) {
  PROPERTY(mSection, CPF_Edit);
  PROPERTY(mKey, CPF_Edit);
  PROPERTY(mSoundText);
  PROPERTY(mText);
  PROPERTY(mCharacterText);
}

namespace {

// Indexed by the TESSIT_ kinds, so the order here must follow that enum.
const TCHAR* const Suffixes[TESSIT_KindCount] = {TEXT("_snd"), TEXT("_txt"), TEXT("_char"), TEXT("_desc"),
                                                 TEXT("_ShowSubtitle")};

}  // namespace

const TCHAR* FGloamTessitId::GetSuffix(INT _Kind) { return _Kind >= 0 && _Kind < TESSIT_KindCount ? Suffixes[_Kind] : nullptr; }

// Compares the identity only; the stored texts play no part.
UBOOL FGloamTessitId::Matches(const FGloamTessitId& _Other) const {
  return mSection.Equals(_Other.mSection) && mKey.Equals(_Other.mKey);
}

void FGloamTessitId::LocalizeTessitId(FString& _Text, const FString& _Section, const TCHAR* _Package) const {
  // Between maps there is nothing to look up in: the caller's text stays.
  if (!GWorld) return;
  // Without a package name the text is looked up under the current map's name.
  const FString Package = _Package ? FString(_Package) : GetCurrentMapName();
  // Optional: a missing entry reads as no text rather than as the key.
  _Text = Localize(*_Section, *mKey, *Package, nullptr, TRUE);
}

// With section Intro and index 0, the key is read from section Intro_snd. An index without a
// suffix empties the text.
void FGloamTessitId::LocalizeTessitIdWithSuffix(FString& _Text, INT _SuffixIndex, const TCHAR* _Package) const {
  const TCHAR* Suffix = GetSuffix(_SuffixIndex);
  if (!Suffix) {
    _Text.Empty();
    return;
  }
  LocalizeTessitId(_Text, FString::Printf(TEXT("%s%s"), *mSection, Suffix), _Package);
}

void FGloamTessitId::RefreshTexts(const TCHAR* _Package) {
  LocalizeTessitIdWithSuffix(mSoundText, TESSIT_Sound, _Package);
  LocalizeTessitIdWithSuffix(mCharacterText, TESSIT_Character, _Package);
  // If the suffixed section has no text, the plain section is tried.
  LocalizeTessitIdWithSuffix(mText, TESSIT_Text, _Package);
  if (mText.IsEmpty()) LocalizeTessitId(mText, mSection, _Package);
}
