// The PC display settings: full screen, exclusive full screen, stereoscopic 3D, v-sync, the
// full-screen resolution and refresh rate, and the two stereo sliders. The rows edit a pending
// copy of the port's settings record, which reaches the display only when the player applies it
// (or restores the defaults); after an apply into exclusive full screen a dialog asks to keep the
// mode and, unanswered for 20 seconds or cancelled, the previous record comes back. The stereo
// sliders act on the running display at once. Changes made outside the screen (the window moved
// or resized, Alt+Enter) reach the rows on the next frame.
#pragma once

#include "Menus/GloamUISettingsScreenBase.h"
#include "PortDisplaySettings.h"
#include "UnMap.h"

class UGloamUIDialog;

class UGloamUIPCDisplaySettingsScreen : public UGloamUISettingsScreenBase {
  DECLARE_CLASS(UGloamUIPCDisplaySettingsScreen, UGloamUISettingsScreenBase, CLASS_Config, GloamGame)

public:
  enum : INT {
    DISPLAY_Fullscreen = 0,
    DISPLAY_ExclusiveFullscreen = 1,
    DISPLAY_Stereoscopic3D = 2,
    DISPLAY_VSync = 3,
    DISPLAY_Resolution = 4,
    DISPLAY_RefreshRate = 5,
    DISPLAY_StereoSeparation = 6,
    DISPLAY_StereoPlaneDepth = 7,
    DISPLAY_RowCount = 8,
  };
  // Seconds the keep-or-revert dialog waits for an answer.
  static constexpr FLOAT ResetSeconds = 20.f;

  // Time left before the dialog reverts; 0 or less while no countdown runs.
  FLOAT ResetCountdown = 0.f;
  UGloamUIDialog* ResetDialog = nullptr;

  // One display screen exists at a time.
  static UGFxObject* ListObject;
  static TMap<INT, UGFxObject*> OptionMap;
  // The record as the screen last saw it in force, the one being edited, and the one from before
  // the last apply or restore.
  static FPortSettings SnapshotSettings;
  static FPortSettings PendingSettings;
  static FPortSettings BackupSettings;
  static TArray<FDisplayMode> ResolutionList;
  // Ascending.
  static TArray<DWORD> RefreshRateSet;

  void SetScreenData(UObject* _ScreenData) override;
  void UpdateScreen(FLOAT _DeltaTime) override;
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  void ShowAnimated() override;
  void ClearMovieObjects() override;
  void OnDialogAccepted() override;
  void OnDialogCancelled() override;
  FString GetOptionLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void RestoreDefaults() override;
  void ApplyChanges() override;
  void OnToggleChanged(INT _OptionId, UBOOL _bValue) override;
  void OnSliderChanged(INT _OptionId, FLOAT _Value) override;
  void OnListChanged(INT _OptionId, INT _Index) override;
  // Opens the keep-or-revert dialog when the pending record asks for exclusive full screen.
  virtual void ShowResetDialog();

  // Every row from the pending record.
  void RefreshOptions();
  // Takes over what changed outside the screen; TRUE when something did.
  UBOOL SyncExternalChanges();
  void RevertDisplaySettings();
  static void InvalidateList();
  // The dialog's text: the translation of "PCDisplaySettings_DialogReset" with the seconds left.
  FString FormatResetText() const;
  // The translated text is used as a format only when its one conversion is the seconds' (a
  // floating-point one); any other text gets the seconds after it.
  static FString FormatCountdown(const FString& _Format, FLOAT _Seconds);

private:
  void AddRow(UGFxObject* _DataProvider, INT _OptionId, UGFxObject* _Row);
  static UGFxObject* FindRow(INT _OptionId);
  // Replaces the row's entries with the texts.
  static void SetRowValues(INT _OptionId, const TArray<FString>& _Values);
};
