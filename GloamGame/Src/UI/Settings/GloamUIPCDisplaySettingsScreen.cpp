#include "Settings/GloamUIPCDisplaySettingsScreen.h"

#include "GloamUIData.h"
#include "GloamUIDialogManager.h"
#include "GloamUIMainMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnMath.h"
#include "Widgets/GFxInventoryWidgets.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamUIPCDisplaySettingsScreen) {
  PROPERTY(ResetCountdown, CPF_Transient);
  PROPERTY(ResetDialog, CPF_Transient);
}

UGFxObject* UGloamUIPCDisplaySettingsScreen::ListObject = nullptr;
TMap<INT, UGFxObject*> UGloamUIPCDisplaySettingsScreen::OptionMap;
FPortSettings UGloamUIPCDisplaySettingsScreen::SnapshotSettings;
FPortSettings UGloamUIPCDisplaySettingsScreen::PendingSettings;
FPortSettings UGloamUIPCDisplaySettingsScreen::BackupSettings;
TArray<FDisplayMode> UGloamUIPCDisplaySettingsScreen::ResolutionList;
TArray<DWORD> UGloamUIPCDisplaySettingsScreen::RefreshRateSet;

namespace {

const TCHAR* const DisplayRowKeys[UGloamUIPCDisplaySettingsScreen::DISPLAY_RowCount] = {
    TEXT("PCDisplaySettings_Fullscreen"),        TEXT("PCDisplaySettings_ExclusiveFullscreen"),
    TEXT("PCDisplaySettings_Stereoscopic3D"),    TEXT("PCDisplaySettings_VSync"),
    TEXT("PCDisplaySettings_DisplayResolution"), TEXT("PCDisplaySettings_RefreshRate"),
    TEXT("PCDisplaySettings_StereoSeparation"),  TEXT("PCDisplaySettings_StereoPlaneDepth"),
};

// Below this a slider move is the movie's rounding, not the player's.
constexpr FLOAT DisplaySliderThreshold = 0.009f;

void ApplyDisplayRecord(const FPortSettings& _Settings) { GetPortDisplaySettings().ApplyDisplaySettings(_Settings, FALSE, TRUE); }

// The translated text is a format for one number, the seconds: it is used as one only when it
// holds exactly one floating-point conversion and nothing else to fill in.
UBOOL IsDisplayResetFormat(const FString& _Format) {
  const TCHAR* Text = *_Format;
  INT Conversions = 0;
  for (const TCHAR* At = Text; *At; ++At) {
    if (*At != '%') continue;
    ++At;
    if (*At == '%') continue;
    while (*At && strchr("-+ #0", *At)) ++At;
    while (*At >= '0' && *At <= '9') ++At;
    if (*At == '.') {
      ++At;
      while (*At >= '0' && *At <= '9') ++At;
    }
    if (!*At || !strchr("fFgGeE", *At)) return FALSE;
    ++Conversions;
  }
  return Conversions == 1;
}

}  // namespace

void UGloamUIPCDisplaySettingsScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("PCDisplaySettingsScreen"));
}

FString UGloamUIPCDisplaySettingsScreen::GetOptionLabelKey(INT _OptionId) const {
  return _OptionId >= 0 && _OptionId < DISPLAY_RowCount ? FString(DisplayRowKeys[_OptionId]) : FString();
}

void UGloamUIPCDisplaySettingsScreen::InvalidateList() {
  if (ListObject) ListObject->Invoke(TEXT("invalidate"), TArray<FASValue>{FASValue::Number(0.f)});
}

UGFxObject* UGloamUIPCDisplaySettingsScreen::FindRow(INT _OptionId) { return OptionMap.FindRef(_OptionId); }

void UGloamUIPCDisplaySettingsScreen::SetRowValues(INT _OptionId, const TArray<FString>& _Values) {
  UGFxObject* Row = FindRow(_OptionId);
  UGFxObject* Values = Row ? Row->GetObject(TEXT("values")) : nullptr;
  if (!Values) return;
  Values->SetInt(TEXT("length"), 0);
  for (INT Index = 0; Index < _Values.Num(); ++Index) Values->SetElement(Index, FASValue::String(_Values(Index)));
}

void UGloamUIPCDisplaySettingsScreen::AddRow(UGFxObject* _DataProvider, INT _OptionId, UGFxObject* _Row) {
  if (!_Row) return;
  // Only the list refers to the row: the collector must keep it.
  _Row->AddToRoot();
  OptionMap.Set(_OptionId, _Row);
  _DataProvider->SetElement(_OptionId, FASValue::Object(_Row));
}

// -- The rows --------------------------------------------------------------------------------------

void UGloamUIPCDisplaySettingsScreen::FillDataProvider(UGFxObject* _DataProvider) {
  SnapshotSettings = PendingSettings = GetPortDisplaySettings().GetPortSettings();
  ListObject = _DataProvider;
  OptionMap.Empty();
  if (!_DataProvider) return;
  auto Label = [this](INT _Id) { return LocalizeText(DisplayRowKeys[_Id]); };
  const TArray<FString> None;
  AddRow(_DataProvider, DISPLAY_Fullscreen, CreateToggleOption(DISPLAY_Fullscreen, Label(DISPLAY_Fullscreen), FALSE, TRUE));
  AddRow(_DataProvider, DISPLAY_ExclusiveFullscreen,
         CreateToggleOption(DISPLAY_ExclusiveFullscreen, Label(DISPLAY_ExclusiveFullscreen), FALSE, TRUE));
  AddRow(_DataProvider, DISPLAY_Stereoscopic3D, CreateToggleOption(DISPLAY_Stereoscopic3D, Label(DISPLAY_Stereoscopic3D), FALSE, TRUE));
  TArray<FString> VSync;
  VSync.AddItem(LocalizeText(TEXT("PCDisplaySettings_Off")));
  VSync.AddItem(LocalizeText(TEXT("PCDisplaySettings_DoubleBuffer")));
  VSync.AddItem(LocalizeText(TEXT("PCDisplaySettings_TripleBuffer")));
  AddRow(_DataProvider, DISPLAY_VSync, CreateChoiceOption(DISPLAY_VSync, Label(DISPLAY_VSync), 0, VSync, TRUE));
  AddRow(_DataProvider, DISPLAY_Resolution, CreateChoiceOption(DISPLAY_Resolution, Label(DISPLAY_Resolution), -1, None, TRUE));
  AddRow(_DataProvider, DISPLAY_RefreshRate, CreateChoiceOption(DISPLAY_RefreshRate, Label(DISPLAY_RefreshRate), -1, None, TRUE));
  AddRow(_DataProvider, DISPLAY_StereoSeparation,
         CreateSliderOption(DISPLAY_StereoSeparation, Label(DISPLAY_StereoSeparation), 0.f, 0.f, 1.f, 0.01f, TRUE));
  AddRow(_DataProvider, DISPLAY_StereoPlaneDepth,
         CreateSliderOption(DISPLAY_StereoPlaneDepth, Label(DISPLAY_StereoPlaneDepth), 0.f, 0.f, 1.f, 0.01f, TRUE));
  RefreshOptions();
}

void UGloamUIPCDisplaySettingsScreen::RefreshOptions() {
  IPortDisplaySettings& Port = GetPortDisplaySettings();
  const FPortSettings& P = PendingSettings;
  auto SetRow = [](INT _Id, const FASValue& _Value, UBOOL _bDisabled) {
    if (UGFxObject* Row = FindRow(_Id)) {
      Row->Set(TEXT("value"), _Value);
      Row->SetBool(TEXT("disabled"), _bDisabled);
    }
  };
  SetRow(DISPLAY_Fullscreen, FASValue::Boolean(P.Fullscreen), P.Stereoscopic3D);
  SetRow(DISPLAY_ExclusiveFullscreen, FASValue::Boolean(P.ExclusiveFullscreen), !P.Fullscreen || P.Stereoscopic3D);
  SetRow(DISPLAY_Stereoscopic3D, FASValue::Boolean(P.Stereoscopic3D), !Port.IsStereoAvailable() || !P.Fullscreen);
  SetRow(DISPLAY_VSync, FASValue::Integer(!P.VSync ? 0 : P.TripleBuffering ? 2 : 1), P.Stereoscopic3D);

  ResolutionList = Port.GetResolutions(P.Monitor, TRUE, P.Stereoscopic3D);
  TArray<FString> Resolutions;
  INT Selected = INDEX_NONE;
  for (INT Index = 0; Index < ResolutionList.Num(); ++Index) {
    const FDisplayMode& Mode = ResolutionList(Index);
    const TCHAR* Format = Mode.MultiDisplayKind == 1 ? TEXT("%u x %u (S)") : Mode.MultiDisplayKind == 2 ? TEXT("%u x %u (E)") : TEXT("%u x %u");
    FString Entry = FString::Printf(Format, (unsigned)Mode.Width, (unsigned)Mode.Height);
    Port.ToUpperForGameLanguage(Entry);
    Resolutions.AddItem(Entry);
    if (Selected == INDEX_NONE && Mode.Width == P.FullscreenWidth && Mode.Height == P.FullscreenHeight) Selected = Index;
  }
  if (Selected == INDEX_NONE) Selected = ResolutionList.Num() - 1;
  SetRowValues(DISPLAY_Resolution, Resolutions);
  SetRow(DISPLAY_Resolution, FASValue::Integer(Selected), !P.Fullscreen);

  RefreshRateSet = Port.GetRefreshRates(P.Monitor, P.FullscreenWidth, P.FullscreenHeight, P.Stereoscopic3D);
  TArray<FString> Rates;
  INT SelectedRate = RefreshRateSet.Num() - 1;
  for (INT Index = 0; Index < RefreshRateSet.Num(); ++Index) {
    Rates.AddItem(FString::Printf(TEXT("%u Hz"), (unsigned)RefreshRateSet(Index)));
    if (RefreshRateSet(Index) == P.RefreshRate) SelectedRate = Index;
  }
  SetRowValues(DISPLAY_RefreshRate, Rates);
  SetRow(DISPLAY_RefreshRate, FASValue::Integer(SelectedRate), !P.ExclusiveFullscreen);

  SetRow(DISPLAY_StereoSeparation, FASValue::Number(P.StereoSeparation), !SnapshotSettings.Stereoscopic3D);
  SetRow(DISPLAY_StereoPlaneDepth, FASValue::Number(P.StereoPlaneDepth), !SnapshotSettings.Stereoscopic3D);
  InvalidateList();
}

UBOOL UGloamUIPCDisplaySettingsScreen::SyncExternalChanges() {
  const FPortSettings Current = GetPortDisplaySettings().GetPortSettings();
  if (PortSettingsFieldsEqual(Current, SnapshotSettings)) return FALSE;
  SnapshotSettings = Current;
  // The pending resolution, refresh rate and v-sync stay the player's.
  FPortSettings& P = PendingSettings;
  P.Stereoscopic3D = Current.Stereoscopic3D;
  P.Fullscreen = Current.Fullscreen;
  P.ExclusiveFullscreen = Current.ExclusiveFullscreen;
  P.StereoSeparation = Current.StereoSeparation;
  P.StereoPlaneDepth = Current.StereoPlaneDepth;
  P.WindowMaximized = Current.WindowMaximized;
  P.WindowLeft = Current.WindowLeft;
  P.WindowTop = Current.WindowTop;
  P.WindowWidth = Current.WindowWidth;
  P.WindowHeight = Current.WindowHeight;
  P.UserWindowWidth = Current.UserWindowWidth;
  P.UserWindowHeight = Current.UserWindowHeight;
  P.Monitor = Current.Monitor;
  return TRUE;
}

// -- The screen ------------------------------------------------------------------------------------

void UGloamUIPCDisplaySettingsScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  // Restore defaults, then apply changes: the only settings screen that stages.
  Super::CollectContextActions(_Actions);
  AddContextBarEntries(_Actions, 4);
}

void UGloamUIPCDisplaySettingsScreen::ShowAnimated() {
  Super::ShowAnimated();
  ResetDialog = nullptr;
  RefreshOptions();
}

void UGloamUIPCDisplaySettingsScreen::ClearMovieObjects() {
  for (auto& Pair : OptionMap) {
    UGFxObject* Row = Pair.Value;
    if (Row && Row->IsRooted()) {
      Row->RemoveFromRoot();
      Row->MarkPendingKill();
    }
  }
  // Nothing may reach the released rows or the list until the next fill.
  OptionMap.Empty();
  ListObject = nullptr;
  Super::ClearMovieObjects();
}

void UGloamUIPCDisplaySettingsScreen::UpdateScreen(FLOAT _DeltaTime) {
  if (SyncExternalChanges()) RefreshOptions();
  if (ResetCountdown > 0.f && ResetDialog) {
    const FString Text = FormatResetText();
    SetUIDataString(ResetDialog->Data, GLOAMDIALOG_TitleField, Text);
    ResetDialog->SetPopUpText(Text);
    ResetCountdown -= _DeltaTime;
    if (ResetCountdown <= 0.f)
      if (UGloamUIDialogManager* Dialogs = GetUIDialogManager()) Dialogs->CancelDialog(ResetDialog);
  }
  Super::UpdateScreen(_DeltaTime);
}

// -- Edits -----------------------------------------------------------------------------------------

void UGloamUIPCDisplaySettingsScreen::OnToggleChanged(INT _OptionId, UBOOL _bValue) {
  FPortSettings& P = PendingSettings;
  const BYTE Value = _bValue ? 1 : 0;
  switch (_OptionId) {
  case DISPLAY_Fullscreen:
    P.Fullscreen = Value;
    if (!Value) P.ExclusiveFullscreen = 0;
    break;
  case DISPLAY_ExclusiveFullscreen: P.ExclusiveFullscreen = Value; break;
  case DISPLAY_Stereoscopic3D:
    P.Stereoscopic3D = Value;
    if (Value) {
      P.ExclusiveFullscreen = 1;
      P.VSync = 1;
      P.TripleBuffering = 0;
    }
    break;
  default: return;
  }
  RefreshOptions();
}

void UGloamUIPCDisplaySettingsScreen::OnListChanged(INT _OptionId, INT _Index) {
  FPortSettings& P = PendingSettings;
  switch (_OptionId) {
  case DISPLAY_VSync:
    if (_Index < 0 || _Index > 2) return;
    P.VSync = _Index != 0 ? 1 : 0;
    P.TripleBuffering = _Index == 2 ? 1 : 0;
    break;
  case DISPLAY_Resolution: {
    // The movie offers only the row's entries; anything else is not a choice.
    if (!ResolutionList.IsValidIndex(_Index)) return;
    P.FullscreenWidth = ResolutionList(_Index).Width;
    P.FullscreenHeight = ResolutionList(_Index).Height;
    RefreshOptions();
    if (RefreshRateSet.Num() > 0 && RefreshRateSet.FindItemIndex(P.RefreshRate) == INDEX_NONE) P.RefreshRate = RefreshRateSet.Last();
    break;
  }
  case DISPLAY_RefreshRate:
    if (RefreshRateSet.Num() == 0 || _Index >= RefreshRateSet.Num()) return;
    P.RefreshRate = RefreshRateSet(Max(_Index, 0));
    break;
  default: return;
  }
  RefreshOptions();
}

void UGloamUIPCDisplaySettingsScreen::OnSliderChanged(INT _OptionId, FLOAT _Value) {
  if (_OptionId != DISPLAY_StereoSeparation && _OptionId != DISPLAY_StereoPlaneDepth) return;
  FPortSettings Settings = GetPortDisplaySettings().GetPortSettings();
  FLOAT FPortSettings::*Field = _OptionId == DISPLAY_StereoSeparation ? &FPortSettings::StereoSeparation : &FPortSettings::StereoPlaneDepth;
  if (Abs(Settings.*Field - _Value) >= DisplaySliderThreshold) {
    Settings.*Field = _Value;
    PendingSettings.*Field = _Value;
    SnapshotSettings.*Field = _Value;
  }
  ApplyDisplayRecord(Settings);
}

// -- Apply, restore and the dialog -----------------------------------------------------------------

void UGloamUIPCDisplaySettingsScreen::ApplyChanges() {
  BackupSettings = GetPortDisplaySettings().GetPortSettings();
  ApplyDisplayRecord(PendingSettings);
  ShowResetDialog();
  RefreshOptions();
}

void UGloamUIPCDisplaySettingsScreen::RestoreDefaults() {
  if (ResetDialog) return;
  IPortDisplaySettings& Port = GetPortDisplaySettings();
  FPortSettings D;
  Port.MakeDefaultPortSettings(D);
  BackupSettings = Port.GetPortSettings();
  FPortSettings P = BackupSettings;
  P.Fullscreen = D.Fullscreen;
  P.ExclusiveFullscreen = D.ExclusiveFullscreen;
  P.Stereoscopic3D = D.Stereoscopic3D;
  P.WindowMaximized = D.WindowMaximized;
  P.StereoSeparation = D.StereoSeparation;
  P.StereoPlaneDepth = D.StereoPlaneDepth;
  P.WindowLeft = D.WindowLeft;
  P.WindowTop = D.WindowTop;
  P.WindowWidth = D.WindowWidth;
  P.WindowHeight = D.WindowHeight;
  P.UserWindowWidth = D.UserWindowWidth;
  P.UserWindowHeight = D.UserWindowHeight;
  P.FullscreenWidth = D.FullscreenWidth;
  P.FullscreenHeight = D.FullscreenHeight;
  P.Monitor = D.Monitor;
  P.VSync = D.VSync;
  P.TripleBuffering = D.TripleBuffering;
  P.RefreshRate = D.RefreshRate;
  PendingSettings = P;
  ApplyDisplayRecord(PendingSettings);
  RefreshOptions();
  InvalidateDataProvider();
  ShowResetDialog();
}

FString UGloamUIPCDisplaySettingsScreen::FormatResetText() const {
  return FormatCountdown(const_cast<UGloamUIPCDisplaySettingsScreen*>(this)->LocalizeText(TEXT("PCDisplaySettings_DialogReset")),
                         ResetCountdown);
}

FString UGloamUIPCDisplaySettingsScreen::FormatCountdown(const FString& _Format, FLOAT _Seconds) {
  if (IsDisplayResetFormat(_Format)) return FString::Printf(*_Format, (double)_Seconds);
  return FString::Printf(TEXT("%s %.0f"), *_Format, (double)_Seconds);
}

void UGloamUIPCDisplaySettingsScreen::ShowResetDialog() {
  if (ResetDialog || !(PendingSettings.Fullscreen && PendingSettings.ExclusiveFullscreen)) return;
  ResetCountdown = ResetSeconds;
  UGloamUIDialogManager* Dialogs = GetUIDialogManager();
  if (!Dialogs) return;
  UGloamUIDialog* Dialog =
      UGloamUIDialogManager::CreateDialog(Dialogs, GLOAMDIALOG_Confirmation, FormatResetText(), 3, 2, UGFxPopUp::StaticClass(), 0.f);
  if (!Dialog) return;
  Dialog->SetCallback(this, FName(TEXT("OnDialogConfirmationEvent")));
  Dialogs->PushDialog(Dialog);
  ResetDialog = Dialog;
}

void UGloamUIPCDisplaySettingsScreen::OnDialogAccepted() {
  Super::OnDialogAccepted();
  ResetCountdown = -1.f;
  ResetDialog = nullptr;
  ResumeAfterDialog();
}

void UGloamUIPCDisplaySettingsScreen::OnDialogCancelled() {
  RevertDisplaySettings();
  Super::OnDialogCancelled();
}

void UGloamUIPCDisplaySettingsScreen::RevertDisplaySettings() {
  PendingSettings = BackupSettings;
  ApplyDisplayRecord(PendingSettings);
  RefreshOptions();
  ResetCountdown = -1.f;
  ResetDialog = nullptr;
  ResumeAfterDialog();
}
