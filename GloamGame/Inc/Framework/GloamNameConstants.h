// The fixed names and texts game code compares and looks things up by: each made once at start-up
// (InitGloamNameConstants) rather than at every use, and never changed.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"

#include <cstddef>

struct FGloamNameConstants {
  // Names (made with find-or-add, so they equal any name made from the same text).
  // The object name a listener of the list-carrying broadcast events counts.
  FName Dresk_VN;
  // Animation parameters and the attachment of a light source held by the hero.
  FName LightSource_fBlendRatio;
  FName LightSource_ePosition;
  FName Base_bEnableLightSource;
  FName Crossbow_LightSource;
  // The blend nodes for holding a light source, searched for in an animation tree.
  FName LightSourceHoldBlendNode;

  // Texts.
  // Interface text keys of the member-account menu's confirm actions.
  FString HLMMenu_ConfirmAction_OpenKeyboard;
  FString HLMMenu_ConfirmAction_Submit;
  FString HLMMenu_ConfirmAction_Continue;
  // Player map icon keys of the kinds 1, 8 and 11.
  FString GloamStationIcon;
  FString TolloIcon;
  FString HollowdameIcon;
};

// Start-up, after the name table and the game's hard-coded names; later calls change nothing.
void InitGloamNameConstants();
// The constants; asking before InitGloamNameConstants is a check failure.
const FGloamNameConstants& GetGloamNameConstants();

// A name made from its text once, at its first use (GloamName<"Dash">()), for the texts code tests
// on every frame, event or state entry, where a look-up of the text each time would cost more
// than the test.
template <size_t N> struct TGloamNameText {
  TCHAR Text[N];
  constexpr TGloamNameText(const TCHAR (&_Text)[N]) {
    for (size_t Index = 0; Index < N; ++Index) Text[Index] = _Text[Index];
  }
};
template <TGloamNameText Text> FName GloamName() {
  static const FName Name(Text.Text);
  return Name;
}
// The names of a list of texts, in order; callers keep the list in a static to make it once.
TArray<FName> MakeGloamNames(const TCHAR* const* _Texts, INT _Count);
