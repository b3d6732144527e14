// The screen shown while content is still being installed: from the main menu it only informs,
// in the game it offers the way back to the main menu.
#pragma once

#include "Menus/GloamUIMenuInfo.h"
#include "Menus/GloamUIMenuScreen.h"

enum EGloamInstallationPlacement : BYTE {
  INSTALLPLACEMENT_MainMenu = 0,
  INSTALLPLACEMENT_MainMenuStart = 1,
  INSTALLPLACEMENT_InGame = 2,
};

class UGloamUIInstallationScreenData : public UGloamUIMenuScreenData {
  DECLARE_CLASS(UGloamUIInstallationScreenData, UGloamUIMenuScreenData, 0, GloamGame)

public:
  BYTE Placement = INSTALLPLACEMENT_MainMenu;
  // What the estimate and the progress show.
  FString mEstimateText;
  TArray<FString> mInstallSteps;
};

class UGloamUIInstallationScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUIInstallationScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  UGFxObject* EtaText = nullptr;
  UGloamUIInstallationScreenData* mScreenData = nullptr;
  UGFxObject* mProgressClip = nullptr;

  void Update(FLOAT _DeltaTime) override;
  void SetScreenData(UObject* _ScreenData) override;
  void Reset() override;
  void BindClips() override;
  // Yes to the quit question: the menu's component ends in the main menu as the menu closes.
  void OnDialogAccepted() override;

  UBOOL IsInMainMenu() const { return !mScreenData || mScreenData->Placement != INSTALLPLACEMENT_InGame; }
};
