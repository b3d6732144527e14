// The settings' root screen, which the main menu's and the game menu's settings entries open: one
// entry per category (mouse and keyboard, controller, audio, gameplay and HUD, display, graphics,
// and in the front end the credits), each opening its settings screen on top of the list.
#pragma once

#include "Menus/GloamUIListScreen.h"

class UGloamUISettingsCategoryScreen : public UGloamUIListScreen {
  DECLARE_CLASS(UGloamUISettingsCategoryScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  enum : INT {
    CATEGORY_Controls = 0,
    CATEGORY_MouseKeyboard = 1,
    CATEGORY_Controller = 2,
    CATEGORY_Gameplay = 3,
    CATEGORY_Audio = 4,
    CATEGORY_Hud = 5,
    CATEGORY_GameplayHud = 6,
    CATEGORY_Gamma = 7,
    CATEGORY_Display = 8,
    CATEGORY_Graphics = 9,
    CATEGORY_ViewCredits = 10,
    CATEGORY_Count = 11,
  };

  void SetScreenData(UObject* _ScreenData) override;
  void OnListItemClick(UGFxObject* _Item) override;
  FString GetOptionLabelKey(INT _CategoryId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;

  // Listed in the list of this menu (controls, gameplay, HUD and gamma never; the credits only in
  // the front end's main menu).
  UBOOL IsCategoryListed(INT _CategoryId) const;
  // The screen class of the category (null for an id outside the table, or a class the program
  // does not have).
  static UClass* GetCategoryScreenClass(INT _CategoryId);
};
