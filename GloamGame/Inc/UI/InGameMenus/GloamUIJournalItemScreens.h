// The journal's item pages: lists of item names whose displayer shows the selected item. The
// documents the hero has read (their text scrolls), the pieces of a special-loot collection (a 3D
// preview that the player turns and that turns by itself when left alone), the collections and
// document sets. Item images are loaded while the page lists them and released when it unloads.
// The hero's buffs, consumables and gear upgrades and the player page are in their own header.
#pragma once

#include "InGameMenus/GloamUIJournalUpgradesScreens.h"
#include "Menus/GloamUIListScreen.h"
#include "UnMatrix.h"

class UGloamInventoryItemSettings;
class UGloamObjectReferenceBase;
class UGSOCollection;
class UObjectReferencer;

// The 3D preview widget of a journal page: its mesh path and the transform it is shown with.
class UGFxMeshLoader : public UGFxObject {
  DECLARE_CLASS(UGFxMeshLoader, UGFxObject, CLASS_Transient, GloamGame)

public:
  FString MeshPath;
  NOT_REFLECTED FMatrix Transform = FMatrix::Identity;

  // An empty path shows nothing.
  void LoadMesh(const FString& _Path);
  void SetTransform(const FMatrix& _Transform) { Transform = _Transform; }
};

// The pages whose list holds item names.
class UGloamUIJournalItemScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UGloamUIJournalItemScreen, UGloamUIListDisplayerScreen, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  // The listed items, keys of the item database.
  TArray<FName> ItemNames;
  // The item the page was opened for, and the collection it lists (none: the held items of the
  // page's prefix).
  FName SelectedItemName;
  UGSOCollection* ShownCollection = nullptr;
  // Searched for the item's collection when the data names none (configured).
  UObjectReferencer* mCollectionSearchList = nullptr;
  // The image and model references the page took for its rows, one entry per reference taken.
  TArray<UGloamObjectReferenceBase*> HeldResources;
  // The screen data was of another class: the page lists nothing.
  BITFIELD mbOpensEmpty : 1 = 0;

  // The name prefix of the held items listed without a collection.
  virtual FString GetItemPrefix() const { return FString(); }
  // One reference on each listed item's image (and, on the loot page, its model) goes back.
  virtual void ReleaseItemResources();

  // The data's item and collection (the search list's collection holding the item when it names
  // none).
  void SetScreenData(UObject* _ScreenData) override;
  // The displayer's binding, the collection's name as "headerText" and the owned-of-total line.
  void BindClips() override;
  // The current item counts as seen as the player leaves the page, and the item moved onto.
  void OnFocusLost() override;
  UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) override;
  void ShowAnimated() override;
  void ClearMovieObjects() override;
  void MarkCurrentItemSeen();

  // The displayer shows the selected item when FillDisplayerData fills it.
  void ShowSelectedItem();
  // The selected item of the database; null outside the list or for a name it does not know.
  UGloamInventoryItemSettings* GetSelectedItem() const;
};

class UGloamUIJournalDocumentScreen : public UGloamUIJournalItemScreen {
  DECLARE_CLASS(UGloamUIJournalDocumentScreen, UGloamUIJournalItemScreen, CLASS_Config, GloamGame)

public:
  FString GetItemPrefix() const override { return TEXT("Docs"); }
  // "ScrollY" joins the base's actions while a pad is used.
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  void UpdateScreen(FLOAT _DeltaTime) override;
  UBOOL FillDisplayerData() override;
};

class UGloamUIJournalLootScreen : public UGloamUIJournalItemScreen {
  DECLARE_CLASS(UGloamUIJournalLootScreen, UGloamUIJournalItemScreen, CLASS_Config, GloamGame)

public:
  enum : DWORD { LOOT_MouseOverPreview = 0x1, LOOT_RefreshContextBar = 0x2 };
  // Seconds without input before the preview turns by itself, and its speed (radians a second).
  static constexpr FLOAT AutoTurnDelay = 2.f;
  static constexpr FLOAT AutoTurnSpeed = 1.2f;

  UGFxMeshLoader* MeshLoader = nullptr;
  UGFxObject* ImageLoader = nullptr;
  FLOAT IdleTime = 0.f;
  DWORD LootFlags = 0;

  SCRIPT_NATIVE(void, OnMouseHover, (UGFxObject * _Event))
  UBOOL IsMouseOverPreview() const { return (LootFlags & LOOT_MouseOverPreview) ? TRUE : FALSE; }
  // "MeshRotateY" is offered only for an item with a model.
  void UpdateContextBarItems();
  // One frame of the preview's turn from the rotation axes.
  void UpdatePreviewRotation(FLOAT _DeltaTime);

  FString GetItemPrefix() const override { return TEXT("SpecialLoots"); }
  void UpdateScreen(FLOAT _DeltaTime) override;
  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;
  void BindClips() override;
  // "MeshRotateY" joins the base's actions while a pad is used.
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  // Cursor mode 5 while the page has the focus, 0 when it loses it (the current item then counts
  // as seen); the rotation's entry follows the current item.
  void OnFocusGained() override;
  void OnFocusLost() override;
  UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) override;
  void OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) override;
  // The loaders' sources are emptied and the mesh loader leaves the menu's renderer.
  void ClearMovieObjects() override;
  UBOOL FillDisplayerData() override;

private:
  void BindMeshLoader(UGFxObject* _Widget);
};

// The collections and document sets: the rows' own objects are the displayer's; a row opens the
// item page of its set.
class UGloamUIJournalCollectionScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UGloamUIJournalCollectionScreen, UGloamUIListDisplayerScreen, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  // The collection holding an owned item of this name becomes the current entry.
  FName SelectedItemName;
  // Configured per page: the collections shown, in order, the page a row opens and the title's key.
  UObjectReferencer* mCollectionList = nullptr;
  UClass* mSubScreenClass = nullptr;
  FString mTitleKey;

  // Data of exactly the collectible data's class naming an item preselects it.
  void SetScreenData(UObject* _ScreenData) override;
  // The displayer's binding, then the title as "headerText".
  void BindClips() override;
  void ClearMovieObjects() override;
  UBOOL FillDisplayerData() override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) override;
  void OnListItemClick(UGFxObject* _Event) override;
};

// The journal's collectibles and documents sections: they differ only in their configured list,
// page and title.
class UGloamUIJournalMSLootCollectionScreen : public UGloamUIJournalCollectionScreen {
  DECLARE_CLASS(UGloamUIJournalMSLootCollectionScreen, UGloamUIJournalCollectionScreen, CLASS_Config, GloamGame)
};

class UGloamUIJournalMSDocumentScreen : public UGloamUIJournalCollectionScreen {
  DECLARE_CLASS(UGloamUIJournalMSDocumentScreen, UGloamUIJournalCollectionScreen, CLASS_Config, GloamGame)
};

// The preview's turn for one frame: the transform times the yaw about Z, then the pitch about X,
// each angle (speed times time) wrapped once into [-pi, pi].
FMatrix TurnPreviewTransform(const FMatrix& _Transform, FLOAT _Yaw, FLOAT _Pitch, FLOAT _DeltaTime);
