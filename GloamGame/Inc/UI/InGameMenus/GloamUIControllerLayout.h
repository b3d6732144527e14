// The controller layout screen: a picture of the game pad with the name of each game action written
// beside the button it is bound to, following the player's current bindings.
#pragma once

#include "Menus/GloamUIMenuScreen.h"

class UGloamUIControllerSettingsScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUIControllerSettingsScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  UGFxObject* mControlsDisplayerClip = nullptr;
  UGFxObject* mControlsMapClip = nullptr;
  // The actions shown, in order.
  TArray<FName> mActionControlToDisplay;

  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void ClearMovieObjects() override;
  void RefreshBindings();
  void ResetTexts();
};

// The button clip names of a binding text: each "||" alternative names one; a combination of two
// keys ("&&") names the key that is not "LEFT_JOYSTICK".
void GetControllerLayoutButtons(const FString& _BindingText, TArray<FString>& _OutButtons);
