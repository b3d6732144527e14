// The journal's hint screen: the hints and documents of one objective that the hero has found, the
// selected one shown in the displayer (name, description, text, picture). Each entry carries the
// inventory's "new" badge until the selection leaves it.
#pragma once

#include "InGameMenus/GloamUIJournalMenu.h"

class UGloamInventoryItemSettings;

// The objective whose hints are listed, and the hint to select first; either may be null.
class UGloamUIHintScreenData : public UGloamUIMenuScreenData {
  DECLARE_CLASS(UGloamUIHintScreenData, UGloamUIMenuScreenData, 0, GloamGame)

public:
  UGloamObjectiveBase* mObjective = nullptr;
  UGloamInventoryItemSettings* mHintItem = nullptr;
};

// The data of the journal's collectible screens: built like the hint data.
class UGloamUICollectibleScreenData : public UGloamUIMenuScreenData {
  DECLARE_CLASS(UGloamUICollectibleScreenData, UGloamUIMenuScreenData, 0, GloamGame)

public:
  UObject* mItem = nullptr;
  UObject* mCollection = nullptr;
};

class UGloamUIJournalHintScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UGloamUIJournalHintScreen, UGloamUIListDisplayerScreen, CLASS_Config, GloamGame)

public:
  UGloamObjectiveBase* mObjective = nullptr;
  FName mInitialHintName;
  TArray<FName> mHintNames;

  // Scrolls the displayed text with the scroll axis (in place of the list screens' tick).
  void UpdateScreen(FLOAT _DeltaTime) override;
  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void ShowAnimated() override;
  void OnFocusLost() override;
  void ClearMovieObjects() override;
  UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  UBOOL FillDisplayerData() override;

  // The entry's item leaves the inventory's new items and its badge goes.
  void MarkEntrySeen(INT _Index);
};

// The displayer's "scrollContent" for an axis value: rounded to the nearest integer, halves up.
INT GetHintScrollStep(FLOAT _Value);
