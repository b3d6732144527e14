// The HUD's weapon selector (UI kind 4): the model behind the ring, the bar and the corner display
// of the equipped item. It keeps the selectable items with their counts and flags, the equipped and
// hovered entries, the two quick-assign slots and the potion state, and hands every change to the
// widgets through each entry's changed bit, which the next Update consumes.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIHUDComponent.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "UnString.h"

class UGFxRadialWeaponSelector;
class UGFxBarWeaponSelector;
class UGFxInventorySelection;

inline constexpr INT GLOAMUI_WeaponSelector = 4;

// One selectable entry, as the slots and selectors show it.
struct FGloamWeaponSelectorItem {
  static constexpr DWORD FLAG_Present = 1u << 0;
  static constexpr DWORD FLAG_ItemChanged = 1u << 1;
  static constexpr DWORD FLAG_Hidden = 1u << 2;
  static constexpr DWORD FLAG_Equipped = 1u << 3;
  static constexpr DWORD COUNT_Show = 1u << 0;

  // The item object's name, which is also the frame label of its icon.
  FString IconLabel;
  FString DisplayName;
  DWORD ItemFlags = 0;
  INT PreviousCount = 0;
  INT Count = 0;
  // -1: the inventory sets no cap.
  INT MaxCount = 0;
  DWORD CountFlags = 0;
  // 1 quick slot 0 only, 2 quick slot 1 only, 3 both, -1 none.
  INT QuickAssignIndex = 0;

  UBOOL bPresent() const { return (ItemFlags & FLAG_Present) != 0; }
  UBOOL bItemChanged() const { return (ItemFlags & FLAG_ItemChanged) != 0; }
  UBOOL bHidden() const { return (ItemFlags & FLAG_Hidden) != 0; }
  UBOOL bEquipped() const { return (ItemFlags & FLAG_Equipped) != 0; }
  UBOOL bShowCount() const { return (CountFlags & COUNT_Show) != 0; }
  void SetItemFlag(DWORD _Flag, UBOOL _bOn) { ItemFlags = _bOn ? (ItemFlags | _Flag) : (ItemFlags & ~_Flag); }
  // A fresh entry: no counts, no cap, the count shown, in no quick slot.
  void ResetItem();
};

class UGloamUIWeaponSelector : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIWeaponSelector, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUIWeaponSelector() {
    Kind = GLOAMUI_WeaponSelector;
    bAlwaysUpdate = 1;
  }

  static constexpr DWORD POTION_Health = 1u << 0;
  static constexpr DWORD POTION_Focus = 1u << 1;

  UGFxRadialWeaponSelector* RadialSelector = nullptr;
  // Only script binds the array variant.
  UGFxRadialWeaponSelector* ArraySelector = nullptr;
  UGFxBarWeaponSelector* BarSelector = nullptr;
  UGFxInventorySelection* InventorySelection = nullptr;
  NOT_REFLECTED FGloamUIIdleFade SelectionIdleFade;
  NOT_REFLECTED TArray<FGloamWeaponSelectorItem> Items;
  // 0 normal; 1 and 2 put the hovered entry into quick slot 0 or 1.
  BYTE OpenMode = 0;
  DWORD PotionFlags = 0;
  INT HealthPotionCount = 0;
  INT FocusPotionCount = 0;
  INT HoveredIndex = -1;
  INT QuickAssign[2] = {-1, -1};
  INT SelectedIndex = -1;
  FLOAT IdleAlpha = 0.3f;
  FLOAT ActiveAlpha = 1.f;
  FLOAT IdleDelay = 3.f;
  // The item objects, one per entry of Items (null where the list had none).
  TArray<UObject*> ItemObjects;
  UBroadcastSubscriber* mSubscriber = nullptr;

  void PostInitProperties() override;
  void BeginDestroy() override;

  // -- The component ---------------------------------------------------------------------------
  UBOOL IsReady() const override;
  void OnShow() override;
  void OnHide() override;
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void Update(FLOAT _DeltaTime) override;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // -- The inventory's operations (indices are positions in Items) -----------------------------
  void SetItems(const TArray<UObject*>& _Objects);
  void AddItem(UObject* _Object);
  // Null outside the list.
  const FGloamWeaponSelectorItem* GetItem(INT _Index) const;
  UObject* GetItemObject(INT _Index) const { return ItemObjects.IsValidIndex(_Index) ? ItemObjects(_Index) : nullptr; }
  // The entry of the object (the first); -1 for none.
  INT FindSlot(const UObject* _Object) const;
  // The ring's segment count when the ring is there, else the number of entries.
  INT GetSlotCount() const;
  // The setters ignore an index outside the list.
  void SetItemCount(INT _Index, INT _PreviousCount, INT _Count);
  void SetItemMaxCount(INT _Index, INT _MaxCount);
  void SetItemShowCount(INT _Index, UBOOL _bShowCount);
  void SetItemHidden(INT _Index, UBOOL _bHidden);
  UBOOL IsItemHidden(INT _Index) const;
  // Equips the entry; -1, an index outside the list or the equipped one changes nothing.
  void SetSelectedIndex(INT _Index);
  void SetQuickAssign(INT _QuickSlot, INT _Index);
  void HoverItem(INT _Index);
  INT GetHoveredIndex() const { return HoveredIndex; }
  // Counts below 0 are stored as 0.
  void SetHealthPotionCount(INT _OldCount, INT _NewCount);
  void SetFocusPotionCount(INT _OldCount, INT _NewCount);
  void SetHealthPotionAvailable(UBOOL _bAvailable);
  void SetFocusPotionAvailable(UBOOL _bAvailable);
  void SetHealthPotionFull(UBOOL _bFull);
  void SetFocusPotionFull(UBOOL _bFull);
  void OpenRadial(BYTE _Mode);
  void CloseRadial(UBOOL _bInstant);
  UBOOL IsRadialOpen() const;
  void OpenBar(BYTE _Mode);
  void CloseBar();
  UBOOL IsBarOpen() const;
  void RefreshItemNames();

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

private:
  // The bar's last view of display region 1.
  void FollowDisplayRegion();
  void RecomputeQuickAssignIndex(INT _Index);
  void PushPotionState();
};

// The running game's weapon selector (null without one).
UGloamUIWeaponSelector* GetWeaponSelectorComponent();
