// The UI kit's text translator of the game: texts written with action and button markers
// ("$$Actions$$Press $Button.Jump$ to $Action.Jump$") become the localised action names and the
// pictures or key names of the bindings of the device in use; "$$MouseButton$$" texts are shown as
// HTML. The kit may ask from the rendering thread: there the translator reads only the action-keys
// cache, the localisation and the configuration, never a game object.
#pragma once

#include "GFxTranslator.h"

#include "CoreTypes.h"
#include "UnString.h"

class FActionsTextTranslator : public FGFxTranslator {
public:
  // Reads the button format ("formatHD" of "INPUT_BTN_FORMAT" in the "GFxUI" localisation).
  FActionsTextTranslator();

  unsigned GetCaps() const override { return 2; }
  void Translate(FGFxTranslateInfo& _Info) override;

  // The translation of a text: FALSE when the text is left as it is; else the result and whether
  // it is HTML.
  UBOOL TranslateText(const FString& _Source, FString& _OutResult, UBOOL& _bOutHtml) const;

  const FString& GetButtonFormat() const { return mButtonFormat; }

private:
  FString TranslateButton(const FString& _Key) const;

  FString mButtonFormat;
};

// The text with its first "%s" replaced by the argument and each "%%" by "%"; anything else stays
// as written. Texts from the localisation files are never used as a format.
FString SubstituteTextArgument(const FString& _Text, const FString& _Argument);

// UI start-up: installs a translator in the kit's loader when the "GFxUI" localisation's "Enable"
// of "Translation" begins with "1"; otherwise the loader keeps none and texts stay as written.
UBOOL InstallActionsTextTranslator();
