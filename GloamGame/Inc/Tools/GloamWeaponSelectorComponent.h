// The hero's weapon selector: the arrow kind for the bow, a throwable tool and the two consumables
// (a health and a focus potion) that are used at once. It keeps the selector's HUD widget in step
// with the hero's inventory, turns a chosen slot into a request to the bow or to the hero's moves,
// and runs the weapon menus' machine ("Weapon Selector HSM", GloamWeaponSelectorStates.h), which the
// hero's 3C hands its input actions. The keyboard's number, next and previous keys reach SelectSlot.
#pragma once

#include "3C/Gloam3CComponentManager.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "UnArray.h"
#include "UnComponent.h"
#include "UnName.h"

class AGloamPawn_Hero;
class AGloamSmartObject;
class FArchive;
class FGameStateMachine;
class UAkEvent;
class UGloamInventoryItemSettings;
class UGloamInventorySystem;
class UGloamUIMarksmanCrosshairs;
class UGloamUIWeaponSelector;
struct FGloamWeaponSelectorContext;

// An entry of the selector's tool list: the item and the smart object that the hero takes out
// for it (none for a plain item).
struct FGloamWeaponSelectorEntry {
  UGloamInventoryItemSettings* Item = nullptr;
  AGloamSmartObject* mSpawnableSmartObject = nullptr;
  // The item's name; "<uninitialized>" for an item without a valid name.
  FName GetItemName() const;
};
DECLARE_STRUCT(FGloamWeaponSelectorEntry)

// The content object that lists the selector's items.
class UGloamWeaponSelectorSettings : public UObject {
  DECLARE_CLASS(UGloamWeaponSelectorSettings, UObject, CLASS_Config, GloamGame)

public:
  // The slots, in slot order.
  TArray<UGloamInventoryItemSettings*> mSelectorItems;
  // A slot whose item is not listed here is shown with the widget's per-slot flag.
  TArray<UGloamInventoryItemSettings*> mUnflaggedItems;
  TArray<FGloamWeaponSelectorEntry> mWeaponList;
  // The health potion and the health one use gives before the upgrade factor; the focus potion and
  // the focus one use gives.
  UGloamInventoryItemSettings* mQuickItem01 = nullptr;
  FLOAT mQuickAmount01 = 0.f;
  UGloamInventoryItemSettings* mQuickItem02 = nullptr;
  FLOAT mQuickAmount02 = 0.f;
  // The slots the two quick-select actions choose at start; -1 for none.
  INT mDefaultQuickSelect01Index = -1;
  INT mDefaultQuickSelect02Index = -1;

  // -- Editing ---------------------------------------------------------------------------------
  // Each tool-list record's item becomes the first item its smart object's pick-up gives (none
  // without a smart object).
  void FillWeaponListItems();
  // The tool list changed (a property change type): the two default indexes stay on their entries.
  void OnWeaponListChanged(DWORD _ChangeType, INT _Index);
  // What the editor offers for the two default indexes: the names of the slots' items.
  void GetDefaultIndexChoices(TArray<FString>& _Out) const;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};

// A selection sound for an item.
struct FGloamWeaponSelectorItemSound {
  UGloamInventoryItemSettings* Item = nullptr;
  UAkEvent* Sound = nullptr;
};
DECLARE_STRUCT(FGloamWeaponSelectorItemSound)

// The selector's sounds: one per item when it is selected, and one per consumable use.
struct FGloamWeaponSelectorSounds {
  TArray<FGloamWeaponSelectorItemSound> mItemSounds;
  UAkEvent* mQuickItem01Sound = nullptr;
  UAkEvent* mQuickItem02Sound = nullptr;

  UAkEvent* FindItemSound(const UGloamInventoryItemSettings* _Item) const;
};
DECLARE_STRUCT(FGloamWeaponSelectorSounds)

class UGloamWeaponSelectorComponent : public UActorComponent, public IGloam3CEventHandler, public BroadcastReceiver {
  DECLARE_CLASS(UGloamWeaponSelectorComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED FGameStateMachine* mStateMachine = nullptr;
  NOT_REFLECTED FGloamWeaponSelectorContext* mContext = nullptr;
  // The items whose inventory messages the component handles.
  TArray<FName> mWatchedItemNames;
  // The slots of the current tool and of the current arrow kind; -1 for none.
  INT mToolSlot = -1;
  INT mArrowSlot = -1;
  UGloamUIWeaponSelector* mSelectorWidget = nullptr;
  UGloamUIMarksmanCrosshairs* mCrosshairWidget = nullptr;
  UGloamWeaponSelectorSettings* mSettings = nullptr;
  FGloamWeaponSelectorSounds mSelectSounds;
  // How long the widget's bar stays open after the game pad path opened it.
  FLOAT mDisplayTimeLeft = 0.f;
  FLOAT mDisplayDuration = 3.f;

  // The inventory whose items the slots use; none set: the owning hero's.
  UGloamInventorySystem* mInventory = nullptr;
  UGloamInventorySystem* GetInventory() const;
  AGloamPawn_Hero* GetHero() const;

  // -- What others call ------------------------------------------------------------------------
  virtual void SelectSlot(INT _Slot, UBOOL _bNotify);
  virtual void SetToolItem(FName _Item, UBOOL _bNotify);
  virtual void SetArrowItem(FName _Item, UBOOL _bNotify);
  // The first slot's item (the last slot excluded) not shown disabled that is a gear item.
  UGloamInventoryItemSettings* GetFirstArrowItem() const;
  // The inventory's can-use test of the slot's item; FALSE for a slot without one.
  virtual UBOOL CanUseSlot(INT _Slot) const;
  // Whether the hero's current smart-object target takes the current tool.
  UBOOL IsSelectedToolUsableOnTarget() const;
  virtual void UseQuickItem01();
  virtual void UseQuickItem02();
  // The slot, or every slot for -1: shown disabled unless the can-use test passes.
  void RefreshSlots(INT _Slot);

  // -- The component's own steps -----------------------------------------------------------------
  virtual void OnOwnerChanged(AActor* _NewOwner);
  virtual void ResetSelector();
  virtual void SaveSelectorState(FArchive& Ar);
  virtual void LoadSelectorState(FArchive& Ar);
  virtual void RefreshAll();
  void RefreshCaps();
  void OnSlotCountChanged(FName _Item, INT _OldCount, INT _NewCount, UBOOL _bFlag);
  // The HUD display's step of the tick.
  void UpdateHUDDisplay(FLOAT _DeltaTime);
  // The slot holding the item; -1 without one.
  INT FindSlot(const UGloamInventoryItemSettings* _Item) const;
  // The selection sound of the item, posted on the owner.
  void PlaySelectSound(const UGloamInventoryItemSettings* _Item);

  // -- What the weapon keys and the menus ask --------------------------------------------------
  // The inventory holds the slot's item and may use it now.
  virtual UBOOL CanSelectSlot(INT _Slot) const;
  virtual INT GetCurrentSlot() const;
  virtual INT GetNumSlots() const;
  // 0 at rest; 1-3 while it opens, shows or switches (no shot is released then).
  BYTE mBusyState = 0;
  UBOOL IsBusy() const { return mBusyState >= 1 && mBusyState <= 3; }
  // Its machine runs: it has taken the hero's equipment in hand.
  UBOOL IsReady() const { return mStateMachine != nullptr; }
  UBOOL IsItemUsable(INT _Index) const { return CanSelectSlot(_Index); }
  // The wheel's choice: the slot is selected when usable (an index outside the slots does nothing).
  virtual void SelectItem(INT _Index, UBOOL _bEquip);
  // The widget's slots from the settings.
  virtual void RefreshItems();
  // The menus' sounds (none: silent), posted on the owner.
  UAkEvent* mMenuOpenedSound = nullptr;
  UAkEvent* mMenuClosedSound = nullptr;
  UAkEvent* mHighlightSound = nullptr;
  void PostMenuSound(UAkEvent* _Event);

  // Once per owner with a player: the context and the machine, and the hero's 3C hands its input
  // actions here.
  virtual void InitializeMachine();
  void DestroyMachine();
  UBOOL Handle3CEvent(Gloam3CEvent& /*_Event*/) override { return FALSE; }
  UBOOL Handle3CStateEvent(const FGameStateEvent& _Event) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // The watched names, the inventory's messages, the widget's slots.
  void BeginPlay() override;
  // The HUD display, the keyboard's selection (unless quick saves are blocked now), the machine.
  void Tick(FLOAT _DeltaTime) override;
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // The device-change latch of the HUD display; the first tick counts as a change.
  NOT_REFLECTED BITFIELD mbDeviceChanged : 1 = 1;
  NOT_REFLECTED INT mLastKeyboardMouseActive = -1;

protected:
  // Binds the two widgets.
  void Attach() override;

private:
  // Hears the inventory and the hero's messages from begin-play on.
  NOT_REFLECTED UBroadcastSubscriber* mSubscriber = nullptr;
  // The owner the machine was made for (compared only: it may be gone).
  NOT_REFLECTED AActor* mMachineOwner = nullptr;
  void FillWatchedItemNames();
  void BindWidgets();
};
