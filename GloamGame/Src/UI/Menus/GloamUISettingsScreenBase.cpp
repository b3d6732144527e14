/*
 * Builds the option rows of a settings screen, turns list edits into typed change calls, and saves
 * the platform profile when the screen closes with changed data. BindClips records a checksum of
 * the profile and starts listening for menu input; ClearMovieObjects stops listening and compares
 * the checksum, so the two work as a pair. Each row carries a type number that
 * OnListItemDataChanged later reads back to pick the handler. Restore and apply requests come in
 * by two routes, polled in UpdateScreen and broadcast to OnMessage, and both end in the same
 * calls.
 */
#include "Menus/GloamUISettingsScreenBase.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamActionMapManager.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "Menus/GloamUIMenu.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnCrc.h"
#include "WindowDriverFlags.h"

IMPLEMENT_CLASS(UGloamUISettingsScreenBase) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  // Comes from the config; when it is empty, BindClips leaves the title text alone.
  PROPERTY(TitleKey, CPF_Config);
  PROPERTY_INT(ProfileChecksum, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

// These names serve as context bar entries, as polled actions and as the text matched in
// OnMessage, so a change here affects all three uses.
const TCHAR* const RestoreAction = TEXT("Settings_RestoreDefaults");
const TCHAR* const ApplyAction = TEXT("Settings_ApplyChanges");

// Returns null when there is no platform manager, so callers test the result before using it.
UPlatformProfileSettings* GetProfile() {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform ? Platform->GetProfileSettings() : nullptr;
}

void AddEntry(TArray<FGloamUIContextAction>& _Actions, const TCHAR* _Action) {
  FGloamUIContextAction Entry;
  Entry.ActionName = _Action;
  _Actions.AddItem(Entry);
}

}  // namespace

// Runs a CRC over the raw bytes of the settings structure, so a change to any setting stored there
// shows up without comparing fields one by one. Without a profile the result is 0.
DWORD UGloamUISettingsScreenBase::GetProfileChecksum() {
  UPlatformProfileSettings* Profile = GetProfile();
  if (!Profile) return 0;
  return appMemCrc(Profile->GetProfileSettingsData(), (INT)sizeof(FPlatformProfileSettingsData), 0);
}

// -- Rows ------------------------------------------------------------------------------------------

UGFxObject* UGloamUISettingsScreenBase::CreateToggleOption(INT _OptionId, const FString& _Label, UBOOL _bValue, UBOOL _bEnabled) {
  UGFxObject* Row = CreateMovieObject(TEXT("Object"));
  if (!Row) return nullptr;
  Row->SetInt(TEXT("optionID"), _OptionId);
  Row->SetString(TEXT("label"), _Label);
  // The type numbers are shared with the switch in OnListItemDataChanged: 0 plain, 1 slider, 2
  // toggle, 3 choice. A new kind of row needs a number here and a case there.
  Row->SetInt(TEXT("type"), 2);
  Row->SetBool(TEXT("value"), _bValue);
  Row->SetBool(TEXT("disabled"), !_bEnabled);
  return Row;
}

UGFxObject* UGloamUISettingsScreenBase::CreateSliderOption(INT _OptionId, const FString& _Label, FLOAT _Value, FLOAT _Minimum,
                                                           FLOAT _Maximum, FLOAT _SnapInterval, UBOOL _bEnabled) {
  UGFxObject* Row = CreateMovieObject(TEXT("Object"));
  if (!Row) return nullptr;
  Row->SetInt(TEXT("optionID"), _OptionId);
  Row->SetString(TEXT("label"), _Label);
  Row->SetInt(TEXT("type"), 1);
  Row->SetFloat(TEXT("minimum"), _Minimum);
  Row->SetFloat(TEXT("maximum"), _Maximum);
  Row->SetFloat(TEXT("snapInterval"), _SnapInterval);
  Row->SetFloat(TEXT("value"), _Value);
  Row->SetBool(TEXT("disabled"), !_bEnabled);
  return Row;
}

UGFxObject* UGloamUISettingsScreenBase::CreateChoiceOption(INT _OptionId, const FString& _Label, INT _Index, const TArray<FString>& _Values,
                                                         UBOOL _bEnabled) {
  UGFxObject* Row = CreateMovieObject(TEXT("Object"));
  if (!Row) return nullptr;
  Row->SetInt(TEXT("optionID"), _OptionId);
  Row->SetString(TEXT("label"), _Label);
  Row->SetInt(TEXT("type"), 3);
  UGFxObject* Values = Menu ? Menu->CreateMovieArray() : nullptr;
  if (Values)
    for (INT Index = 0; Index < _Values.Num(); ++Index) Values->SetElement(Index, FASValue::String(_Values(Index)));
  Row->SetObject(TEXT("values"), Values);
  // For a choice row the value is an index into the values array, not the chosen text;
  // OnListChanged gets that index back.
  Row->SetInt(TEXT("value"), _Index);
  Row->SetBool(TEXT("disabled"), !_bEnabled);
  return Row;
}

UGFxObject* UGloamUISettingsScreenBase::CreatePlainOption(INT _OptionId, const FString& _Label) {
  UGFxObject* Row = CreateMovieObject(TEXT("Object"));
  if (!Row) return nullptr;
  Row->SetInt(TEXT("optionID"), _OptionId);
  Row->SetString(TEXT("label"), _Label);
  // Type 0 has no case in OnListItemDataChanged, so a plain row reports no value change.
  Row->SetInt(TEXT("type"), 0);
  return Row;
}

// -- The list and the clips ------------------------------------------------------------------------

UBOOL UGloamUISettingsScreenBase::WidgetInitialized(FName _WidgetName, FName /*_WidgetPath*/, UGFxObject* _Widget) {
  // The name is compared without regard to case, and FALSE is returned for any other widget.
  if (appStricmp(*_WidgetName.ToString(), TEXT("settingsList_mc")) != 0) return FALSE;
  ListClip = _Widget;
  QueueDeferredCall(_Widget);
  return TRUE;
}

void UGloamUISettingsScreenBase::BindClips() {
  // As the list screen's "list_mc": a movie whose list is there already binds it here.
  if (!ListClip) ListClip = GetScreenClip(TEXT("settingsList_mc"));
  // Runs after the lookup above so that the base binding can find ListClip already set.
  Super::BindClips();
  if (!TitleKey.IsEmpty()) {
    UGFxObject* Header = GetScreenClip(TEXT("header_mc"));
    if (UGFxObject* Title = Header ? Header->GetObject(TEXT("titleTxt_mc")) : nullptr) Title->SetText(LocalizeText(TitleKey));
  }
  if (ContentClip) ContentClip->SetBool(TEXT("bIsInJournalMenu"), Menu && Menu->IsA(UGloamUIJournalMenu::StaticClass()));
  // This is the baseline for the save decision, so it has to be taken before the player can edit
  // anything on the screen.
  ProfileChecksum = GetProfileChecksum();
  // The subscriber is created once and kept; later bindings only register the receiver and the
  // channel again, which ClearMovieObjects undoes.
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
}

void UGloamUISettingsScreenBase::ClearMovieObjects() {
  Super::ClearMovieObjects();
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  // The profile is written only if its bytes differ from the baseline. The comparison has to come
  // before the reset to 0 below.
  if (GetProfileChecksum() != ProfileChecksum)
    if (UPlatformProfileSettings* Profile = GetProfile()) Profile->SaveProfile();
  ProfileChecksum = 0;
}

// -- Actions ---------------------------------------------------------------------------------------

void UGloamUISettingsScreenBase::RestoreDefaults() { RefreshList(); }

void UGloamUISettingsScreenBase::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  UGloamActionMapManager* Actions = Menu ? Menu->mActionMapManager : nullptr;
  // Without a menu or its action map only the base update has run, and no action is polled.
  if (!Actions) return;
  if (Actions->IsActionRequested(FName(RestoreAction))) RestoreDefaults();
  if (Actions->IsActionRequested(FName(ApplyAction))) ApplyChanges();
}

void UGloamUISettingsScreenBase::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  // Covers groups 0 to 3. ApplyAction belongs to group 4, so this loop does not ask for it.
  for (INT Group = 0; Group < 4; ++Group) AddContextBarEntries(_Actions, Group);
}

void UGloamUISettingsScreenBase::AddContextBarEntries(TArray<FGloamUIContextAction>& _Actions, INT _Group) {
  if (_Group == 3) {
    // Keyboard and mouse get the restore action alone, while other input gets separate entries for
    // adjusting and restoring.
    if (GUsingKeyboardMouse) {
      AddEntry(_Actions, RestoreAction);
    } else {
      AddEntry(_Actions, TEXT("Adjust"));
      AddEntry(_Actions, TEXT("Restore"));
    }
  } else if (_Group == 4) {
    AddEntry(_Actions, ApplyAction);
  } else {
    Super::AddContextBarEntries(_Actions, _Group);
  }
}

void UGloamUISettingsScreenBase::OnListItemDataChanged(UGFxObject* _Event) {
  if (!_Event) return;
  UGFxObject* Data = _Event->GetObject(TEXT("itemData"));
  if (!Data) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_ValueChanged, FALSE);
  // The type decides how the value is read: a float for a slider, a flag for a toggle, an index
  // for a choice. The option is identified by SelectedOptionId rather than by the event, so the
  // selection must already be on the edited row.
  switch ((INT)Data->GetFloat(TEXT("type"))) {
  case 1: OnSliderChanged(SelectedOptionId, Data->GetFloat(TEXT("value"))); break;
  case 2: OnToggleChanged(SelectedOptionId, Data->GetBool(TEXT("value"))); break;
  case 3: OnListChanged(SelectedOptionId, (INT)Data->GetFloat(TEXT("value"))); break;
  default: break;
  }
}

void UGloamUISettingsScreenBase::OnMessage(const FBroadcastMessage& _Message) {
  // Messages from other channels, or arriving while the screen is not loaded, are dropped.
  if (_Message.Channel != BROADCAST_UIMenuInput || !IsLoadedFlag()) return;
  const FBroadcastValue* Value = _Message.GetValue(0);
  // A message without a first value becomes an empty action, which matches neither name below and
  // goes on to OnContextAction.
  const FString Action = Value ? FString(Value->GetString()) : FString();
  if (appStricmp(*Action, RestoreAction) == 0) RestoreDefaults();
  else if (appStricmp(*Action, ApplyAction) == 0) ApplyChanges();
  else OnContextAction(Action);
}
