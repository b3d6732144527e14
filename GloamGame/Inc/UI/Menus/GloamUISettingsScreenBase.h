// The base of every settings screen: its list ("settingsList_mc") shows option rows (slider,
// toggle, list, or a plain row that only reacts to a click) that the movie edits; each change is
// routed by the row's kind to the screen, which writes it to the store it owns. Restoring the
// defaults and applying staged changes come from the context bar, input actions and the message
// bus. The player's profile is saved when the screen's clips go, only when a value of it changed.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "Menus/GloamUIListScreen.h"

class UGloamUISettingsScreenBase : public UGloamUIListDisplayerScreen, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUISettingsScreenBase, UGloamUIListDisplayerScreen, CLASS_Config, GloamGame)

public:
  // The title's localisation key (empty: no title).
  FString TitleKey;
  // The CRC of the profile block when the clips were bound (0: none taken).
  DWORD ProfileChecksum = 0;
  // Hears the context bar's clicks while the clips are bound.
  UBroadcastSubscriber* mSubscriber = nullptr;

  // -- New operations, in their slot order -----------------------------------------------------
  // The base only refreshes the list; each screen resets its group first.
  virtual void RestoreDefaults();
  virtual void ApplyChanges() {}
  virtual void OnToggleChanged(INT /*_OptionId*/, UBOOL /*_bValue*/) {}
  virtual void OnSliderChanged(INT /*_OptionId*/, FLOAT /*_Value*/) {}
  virtual void OnListChanged(INT /*_OptionId*/, INT /*_Index*/) {}
  // A clicked context-bar action other than restore and apply.
  virtual void OnContextAction(const FString& /*_ActionName*/) {}

  // -- Overrides -------------------------------------------------------------------------------
  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;
  void UpdateScreen(FLOAT _DeltaTime) override;
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  // Group 3: "Adjust" and "Restore" with a pad, "Settings_RestoreDefaults" with the keyboard and
  // mouse; group 4: "Settings_ApplyChanges".
  void AddContextBarEntries(TArray<FGloamUIContextAction>& _Actions, INT _Group) override;
  void BindClips() override;
  void ClearMovieObjects() override;
  void OnListItemDataChanged(UGFxObject* _Event) override;
  // The base lists nothing.
  void FillDataProvider(UGFxObject* /*_DataProvider*/) override {}

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // -- Option rows -----------------------------------------------------------------------------
  UGFxObject* CreateToggleOption(INT _OptionId, const FString& _Label, UBOOL _bValue, UBOOL _bEnabled);
  UGFxObject* CreateSliderOption(INT _OptionId, const FString& _Label, FLOAT _Value, FLOAT _Minimum, FLOAT _Maximum,
                                 FLOAT _SnapInterval, UBOOL _bEnabled);
  UGFxObject* CreateChoiceOption(INT _OptionId, const FString& _Label, INT _Index, const TArray<FString>& _Values,
                               UBOOL _bEnabled);
  // A row that only reacts to a click.
  UGFxObject* CreatePlainOption(INT _OptionId, const FString& _Label);

  // The CRC of the player's profile block (0 without a profile).
  static DWORD GetProfileChecksum();
};
