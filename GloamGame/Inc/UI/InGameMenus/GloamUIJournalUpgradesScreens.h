// The journal's player page and the three inventory pages it opens: the hero's buffs, consumables
// and gear upgrades. Each page lists the held items of its category (for upgrade chains only the
// highest level held), shows the selected item's details in its displayer and clears an item's
// "new" badge once the player moves away from it.
#pragma once

#include "Menus/GloamUIListScreen.h"

class UGloamInventoryItemSettings;
class UGloamObjectReferenceBase;

class UGloamUIJournalUpgradesScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UGloamUIJournalUpgradesScreen, UGloamUIListDisplayerScreen, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  // List element i shows the item named at i.
  TArray<FName> ItemNames;
  // The pictures preloaded for the listed items, given back when the movie goes.
  TArray<UGloamObjectReferenceBase*> HeldResources;

  // The list version, then the current item counts as seen.
  void OnFocusLost() override;
  void ClearMovieObjects() override;
  // The displayer version, then the item the selection left counts as seen.
  UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  // The data-provider element of the current index.
  UBOOL FillDisplayerData() override;

  // -- New operations, in their slot order -----------------------------------------------------
  // The items listed are those whose names begin with it (None in the base).
  virtual FName GetItemCategory() const { return NAME_None; }
  // The category's detail members; FALSE when the element is not to be listed.
  virtual UBOOL FillUpgradeDetails(UGloamInventoryItemSettings* /*_Item*/, UGFxObject* /*_Element*/) { return TRUE; }

  // "label", "bIsNew", "bHidePrice", "itemState", the preloaded "textureName", then the details;
  // FALSE without item, object, hero or inventory.
  UBOOL FillItemOption(UGloamInventoryItemSettings* _Item, UGFxObject* _Element);
  void ReleaseItemResources();

protected:
  // The title key the subclass's BindClips writes into "headerText".
  void SetHeaderTitle(const TCHAR* _TitleKey);
  // The item at the index counts as seen (nothing outside the item names).
  void MarkItemSeen(INT _Index);
};

class UGloamUIJournalBuffsScreen : public UGloamUIJournalUpgradesScreen {
  DECLARE_CLASS(UGloamUIJournalBuffsScreen, UGloamUIJournalUpgradesScreen, CLASS_Config, GloamGame)

public:
  FName GetItemCategory() const override { return FName(TEXT("Item")); }
  UBOOL FillUpgradeDetails(UGloamInventoryItemSettings* _Item, UGFxObject* _Element) override;
  void BindClips() override;
};

class UGloamUIJournalConsumablesScreen : public UGloamUIJournalUpgradesScreen {
  DECLARE_CLASS(UGloamUIJournalConsumablesScreen, UGloamUIJournalUpgradesScreen, CLASS_Config, GloamGame)

public:
  FName GetItemCategory() const override { return FName(TEXT("Consumables")); }
  UBOOL FillUpgradeDetails(UGloamInventoryItemSettings* _Item, UGFxObject* _Element) override;
  void BindClips() override;
};

class UGloamUIJournalGearUpgradesScreen : public UGloamUIJournalUpgradesScreen {
  DECLARE_CLASS(UGloamUIJournalGearUpgradesScreen, UGloamUIJournalUpgradesScreen, CLASS_Config, GloamGame)

public:
  FName GetItemCategory() const override { return FName(TEXT("Upgrades_Gear")); }
  // "stashItemType" 1, the chain's "effect" or "effects", "currentLevel" and "maxLevel".
  UBOOL FillUpgradeDetails(UGloamInventoryItemSettings* _Item, UGFxObject* _Element) override;
  void BindClips() override;
};

// The player page: statistics, gear upgrades, buffs and inventory. An inventory section is
// disabled while the hero holds nothing of its category and carries a badge while one of its
// items is new.
class UGloamUIJournalMSPlayerScreen : public UGloamUIListScreen {
  DECLARE_CLASS(UGloamUIJournalMSPlayerScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  enum : INT { PLAYERSECTION_Stats = 0, PLAYERSECTION_GearUpgrades, PLAYERSECTION_Buffs, PLAYERSECTION_Inventory, PLAYERSECTION_Count };

  // The section's category (None for the statistics and outside the sections).
  static FName GetSectionCategory(INT _Section);
  // The page a section opens (null outside the sections).
  static UClass* GetSectionScreenClass(INT _Section);
  // Always outside the inventory sections and without a hero or inventory; else while the hero
  // holds an item of the section's category.
  UBOOL IsSectionAvailable(INT _Section) const;

  // Plays the confirm sound, then opens the section's page.
  void OnListItemClick(UGFxObject* _Event) override;
  FString GetOptionLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
};
