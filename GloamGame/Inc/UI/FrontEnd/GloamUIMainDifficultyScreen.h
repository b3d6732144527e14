// The last screens of the new-game road: the difficulty list (each level, then the custom hardest
// mode), and the custom hardest screen, where a base level and the handicap switches are chosen
// with the points they are worth. Confirming after the difficulty question wipes the current slot
// and has the main menu open the new-game map with the choice.
#pragma once

#include "Menus/GloamUIListScreen.h"
#include "Menus/GloamUISettingsScreenBase.h"

class UGloamDifficultySettings;
class UGloamCustomModeSwitchesSettings;

// The new-game start both screens share: the current slot's saves deleted (and its online save
// wiped when the service is ready), then the main menu opens its new-game map.
void StartFrontEndNewGame(UGloamUIMenu* _Menu, const FString& _LoadingScreen, INT _DifficultyIndex, INT _CustomHardest);

class UGloamUIMainDifficultyScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UGloamUIMainDifficultyScreen, UGloamUIListDisplayerScreen, CLASS_Config, GloamGame)

public:
  enum : DWORD { bStarting = 0x1 };
  // The question that comes before a start.
  static constexpr INT QuestionDifficultyChoice = 35;

  FString StartLoadingScreen;
  INT DifficultyFlags = 0;

  UBOOL IsContainerScreen() const override { return TRUE; }
  void SetScreenData(UObject* _ScreenData) override;
  UBOOL IsStarting() const { return (DifficultyFlags & bStarting) != 0; }
  // The question was answered yes: the game starts at the selected level.
  void OnDialogAccepted() override;
  void OnListItemClick(UGFxObject* _Event) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  // The description of the selected entry (the level's, else the mode's); FALSE when none.
  UBOOL FillDisplayerData() override;
  void ClearMovieObjects() override;
  SCRIPT_NATIVE(void, OnWarningStorageDeviceNeededDialogConfirmationEvent, (BYTE Answer))
  void StartNewGame();
};

class UGloamUIMainCustomHardestScreen : public UGloamUISettingsScreenBase {
  DECLARE_CLASS(UGloamUIMainCustomHardestScreen, UGloamUISettingsScreenBase, CLASS_Config, GloamGame)

public:
  // The row ids: 0-12 the switches, 13 + k the header of category k, then the base level's row.
  static constexpr INT FirstCategoryRowId = 13;

  UGFxObject* TotalPointsText = nullptr;
  UGFxObject* ModifiedTotalPointsText = nullptr;
  UGFxObject* MultiplierText = nullptr;
  INT BaseDifficulty = 0;
  INT BaseDifficultyRowId = FirstCategoryRowId;
  INT OptionSet[1] = {0};
  FString StartLoadingScreen;

  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  UBOOL IsContainerScreen() const override { return TRUE; }
  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void OnDialogAccepted() override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  UBOOL FillDisplayerData() override;
  void RestoreDefaults() override;
  void OnToggleChanged(INT _RowId, UBOOL _bValue) override;
  void OnListChanged(INT _RowId, INT _Value) override;
  // "CustomHardest_Confirm" asks the difficulty question.
  void OnContextAction(const FString& _ActionName) override;
  void ClearMovieObjects() override;
  void UpdateScreen(FLOAT _DeltaTime) override;
  SCRIPT_NATIVE(void, OnWarningStorageDeviceNeededDialogConfirmationEvent, (BYTE Answer))
  void StartCustomHardestGame();
  void UpdatePoints();
  // The multiplier of level BaseDifficulty; 1 when that level has no settings.
  FLOAT GetBaseMultiplier() const;
  UBOOL IsOptionOn(INT _Option) const;
};

// "CHM_" and the switch's name: its row's label key.
FString GetCustomHardestOptionKey(INT _Option);
