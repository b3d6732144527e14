/*
 * Labels a picture of the controller with the actions bound to each button. The configured actions
 * are walked in order, each action's binding text is split into button names, and each name is
 * looked up as a clip inside the attached map movie. The map clip must be attached before the
 * labels are refreshed, and without it a refresh does nothing.
 */
#include "InGameMenus/GloamUIControllerLayout.h"

#include "GloamActionMapManager.h"
#include "GloamHelpers.h"
#include "GloamUIMainMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnCString.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIControllerSettingsScreen) {
  CONFIG(UI);
  PROPERTY(mControlsDisplayerClip, CPF_Transient);
  PROPERTY(mControlsMapClip, CPF_Transient);
  PROPERTY(mActionControlToDisplay, CPF_Config);
}

// Appends to _OutButtons without clearing it. "||" separates alternatives and "&&" joins keys
// pressed together. A pair with LEFT_JOYSTICK is reduced to its other key, so "A || LEFT_JOYSTICK
// && B" yields "A" and "B". Other combinations stay whole as one text.
void GetControllerLayoutButtons(const FString& _BindingText, TArray<FString>& _OutButtons) {
  if (_BindingText.IsEmpty()) return;
  TArray<FString> Alternatives;
  SplitTextByDelimiter(_BindingText, TEXT("||"), Alternatives);
  for (FString Alternative : Alternatives) {
    Alternative.Trim();
    Alternative.TrimTrailing();
    if (Alternative.IsEmpty()) continue;
    TArray<FString> Keys;
    SplitTextByDelimiter(Alternative, TEXT("&&"), Keys);
    if (Keys.Num() == 2) {
      TArray<FString> Left;
      for (FString Key : Keys) {
        Key.Trim();
        Key.TrimTrailing();
        if (appStricmp(*Key, TEXT("LEFT_JOYSTICK")) != 0) Left.AddItem(Key);
      }
      // One key left means exactly one of the two was the stick. With none or both, the pair falls
      // through and is added unsplit.
      if (Left.Num() == 1) {
        _OutButtons.AddItem(Left(0));
        continue;
      }
    }
    _OutButtons.AddItem(Alternative);
  }
}

void UGloamUIControllerSettingsScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  // The front end's settings open the layout too: there it is a symbol of the main menu's movie.
  UseMainMenuSymbol(this, TEXT("ControllerSettingsScreen"));
}

void UGloamUIControllerSettingsScreen::BindClips() {
  BindHeaderClips();
  mControlsDisplayerClip = GetScreenClip(TEXT("controlsDisplayer_mc"));
  if (!mControlsDisplayerClip) return;
  mControlsDisplayerClip->SetFunction(TEXT("onOutroFinished"), this, FName(TEXT("OnDisplayerOutroFinished")));
  UGFxObject* Holder = mControlsDisplayerClip->GetObject(TEXT("controlsHolder_mc"));
  if (!Holder) return;
  mControlsMapClip = Holder->AttachMovie(TEXT("Controls_XBOX"), TEXT("controlsMap_mc"));
  RefreshBindings();
}

void UGloamUIControllerSettingsScreen::ResetTexts() {
  if (mControlsMapClip) mControlsMapClip->SetBool(TEXT("resetAllTextFields"), TRUE);
}

void UGloamUIControllerSettingsScreen::RefreshBindings() {
  if (!mControlsMapClip) return;
  // Names are appended to whatever text a clip holds, so the reset has to come first or a second
  // refresh would repeat them.
  ResetTexts();
  UGloamActionMapManager* Actions = Menu ? Menu->mActionMapManager : nullptr;
  if (!Actions) return;
  for (FName Action : mActionControlToDisplay) {
    FString Binding;
    Actions->GetActionBindingText(Binding, Action, FALSE, FALSE);
    TArray<FString> Buttons;
    GetControllerLayoutButtons(Binding, Buttons);
    for (const FString& Button : Buttons) {
      UGFxObject* Clip = mControlsMapClip->GetObject(Button);
      // Buttons the map has no clip for, including whole "&&" combinations without a clip of that
      // name, are skipped.
      if (!Clip) continue;
      const FString Current = Clip->GetText();
      const FString Name = LocalizeText(Action.ToString());
      // Actions sharing a button are joined in configured order: "Jump" followed by "Climb" reads
      // "Jump / Climb".
      Clip->SetText(Current.IsEmpty() ? Name : Current + TEXT(" / ") + Name);
      Clip->SetVisible(TRUE);
    }
  }
}

void UGloamUIControllerSettingsScreen::ClearMovieObjects() {
  // Both pointers refer to movie objects, so they are dropped before the base class clears the
  // rest. RefreshBindings then returns early.
  mControlsDisplayerClip = nullptr;
  mControlsMapClip = nullptr;
  Super::ClearMovieObjects();
}
