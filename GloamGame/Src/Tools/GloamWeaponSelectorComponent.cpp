/*
 * Keeps the hero's choice of arrow or tool, uses the two quick potions and mirrors item counts,
 * caps and availability in the selector widget. A choice enters through SelectSlot, which splits
 * it into arrow, potion or tool and passes requests to the bow or the move system. Inventory,
 * health and focus changes arrive through OnMessage and are carried to the widget. Slot numbers
 * are positions in mSelectorItems and are shared by the widget, the context and the saved state.
 * The context and state machine exist only once a player controller possesses the hero, so much of
 * the code works without them.
 */
#include "GloamWeaponSelectorComponent.h"

#include "GloamCustomHardestModeManager.h"
#include "AkSoundAssets.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GSOBreakable.h"
#include "GloamAudioDevice.h"
#include "GloamDifficultyManager.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "3C/GloamHealthComponent.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerOptions.h"
#include "GloamActionMapManager.h"
#include "GloamSeqEvt_EquippedItem.h"
#include "GloamSmartObject.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "GloamUIWeaponSelector.h"
#include "GloamUpgradeManager.h"
#include "GloamWeaponSelectorStates.h"
#include "Data/GSOConfigDataContainers.h"
#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnHUD.h"
#include "WindowDriverFlags.h"

// An entry joins an item to the smart object that yields it. The context's breakable entry uses
// the two apart: a missing smart object with an item still set has its own meaning in RefreshAll.
IMPLEMENT_STRUCT(FGloamWeaponSelectorEntry, GloamGame) {
  PROPERTY(Item);
  PROPERTY(mSpawnableSmartObject);
}

IMPLEMENT_STRUCT(FGloamWeaponSelectorItemSound, GloamGame) {
  PROPERTY(Item);
  PROPERTY(Sound);
}

IMPLEMENT_STRUCT(FGloamWeaponSelectorSounds, GloamGame) {
  PROPERTY(mItemSounds);
  PROPERTY(mQuickItem01Sound);
  PROPERTY(mQuickItem02Sound);
}

// The order of mSelectorItems gives the slot numbers. A quick item whose amount is not above 0 is
// switched off: it cannot be used and gets no potion count on a reset.
IMPLEMENT_CLASS(UGloamWeaponSelectorSettings) {
  CONFIG(Engine);
  PROPERTY(mSelectorItems, CPF_Edit);
  PROPERTY(mUnflaggedItems, CPF_Edit);
  PROPERTY(mWeaponList, CPF_Edit);
  PROPERTY(mQuickItem01, CPF_Edit);
  PROPERTY(mQuickAmount01, CPF_Edit);
  PROPERTY(mQuickItem02, CPF_Edit);
  PROPERTY(mQuickAmount02, CPF_Edit);
  PROPERTY(mDefaultQuickSelect01Index, CPF_Edit);
  PROPERTY(mDefaultQuickSelect02Index, CPF_Edit);
}

// mToolSlot and mArrowSlot are transient because ResetSelector works them out again; the slots
// that outlast a session are the context's, written by SaveSelectorState.
IMPLEMENT_CLASS(UGloamWeaponSelectorComponent) {
  CONFIG(Game);
  IMPLEMENTS(IGloam3CEventHandler);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mWatchedItemNames, CPF_Transient);
  PROPERTY(mToolSlot, CPF_Transient);
  PROPERTY(mArrowSlot, CPF_Transient);
  PROPERTY(mSelectorWidget, CPF_Transient);
  PROPERTY(mCrosshairWidget, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY(mSelectSounds, CPF_Edit);
  PROPERTY(mDisplayTimeLeft, CPF_Transient);
  PROPERTY(mDisplayDuration, CPF_Edit | CPF_Config);
  PROPERTY(mInventory);
  PROPERTY(mBusyState, CPF_Transient);
  PROPERTY(mMenuOpenedSound, CPF_Edit);
  PROPERTY(mMenuClosedSound, CPF_Edit);
  PROPERTY(mHighlightSound, CPF_Edit);
}

namespace {

// A function-local static, so the name exists by the first call and the returned reference stays
// valid.
const FName& UninitializedName() {
  static const FName Name(TEXT("<uninitialized>"));
  return Name;
}

UGloamInventoryItemDatabase* Database() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->ItemDatabase : nullptr;
}

UBOOL IsSwitchOn(INT _Option) { return IsCustomHardestSwitchOn(_Option); }

// Custom hardest switches the selector reads.
constexpr INT SwitchNoConsumables = CHM_NoRessource;
constexpr INT SwitchHideSelectorHUD = CHM_NoReticle;
// The two consumables' messages.
constexpr INT BroadcastHealthPotionUsed = 0x0202000E;
constexpr INT BroadcastFocusPotionUsed = 0x0202000F;
constexpr INT BroadcastFocusChanged = 0x02040002;

// The bow's selected arrow kind as an item; none without a bow, a kind or the item.
UGloamInventoryItemSettings* GetSelectedArrow(const UGloamMarksmanComponent* _Bow) {
  const UGloamInventoryItemDatabase* Items = Database();
  return _Bow && Items ? Items->FindItem(_Bow->GetSelectedArrow()) : nullptr;
}

// The hero's smart-object target takes the item (a tool it is used on). No target of the hero
// lists items it takes yet.
UBOOL DoesHeroTargetTakeItem(const AGloamPawn_Hero* /*_Hero*/, const UGloamInventoryItemSettings* /*_Item*/) { return FALSE; }

UBOOL IsControllerInState(const AGloamPawn_Hero* _Hero, const TCHAR* _State) {
  return _Hero && _Hero->Controller && _Hero->Controller->IsInState(FName(_State));
}

// The hero's move system takes the request as its pending one.
void RequestMove(AGloamPawn_Hero* _Hero, const TCHAR* _Request) {
  if (_Hero && _Hero->m3CComponentManager) _Hero->m3CComponentManager->PushInput(FName(_Request));
}

// 1 when there is no manager or no owned upgrade, so the potion heals its plain amount. The hero
// must not be null; UseQuickItem01 checks him before calling.
FLOAT HealthPotionFactor(const AGloamPawn_Hero* _Hero) {
  const UGloamUpgradeManagerBase* Upgrades = _Hero->mHealthUpgradeManager;
  return Upgrades ? Upgrades->GetOwnedUpgradeValue(Upgrades->GetList(&UGloamUpgrades::mHealthPotionUpgrades)) : 1.f;
}

// The message carries no values: the channel alone says which potion was used.
void PublishFromHero(const AGloamPawn_Hero* _Hero, INT _Channel) {
  UBroadcastPublisher* Publisher = _Hero->mBroadcastPublisher;
  if (!Publisher || !Publisher->IsSubscribed()) return;
  FBroadcastMessage Message;
  Message.Channel = _Channel;
  Publisher->Publish(Message);
}

void PostOnOwner(AActor* _Owner, UAkEvent* _Event) {
  if (_Owner && _Event) UGloamAudioDevice::PostSoundEvent(_Owner, _Event, NAME_None);
}

const FBroadcastValue* Value(const FBroadcastMessage& _Message, INT _Index) { return _Message.GetValue(_Index); }
FName NameAt(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* V = Value(_Message, _Index);
  return V ? V->GetName() : NAME_None;
}
INT IntAt(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* V = Value(_Message, _Index);
  return V ? V->GetInteger() : 0;
}
// Accepts a boolean or a non-zero integer, so the sender may use either kind of value.
UBOOL FlagAt(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* V = Value(_Message, _Index);
  return V && (V->GetBoolean() || V->GetInteger() != 0);
}

// The channels the selector hears.
constexpr INT SelectorChannels[] = {
    BROADCAST_HeroHealthChanged, BROADCAST_LootTaken,    BroadcastFocusChanged,
    BROADCAST_CustomHardestSwitchChanged, BROADCAST_ItemAcquired, BROADCAST_ItemCountChanged,
};

// The widget's entry as the item it stands for (null outside the list).
UGloamInventoryItemSettings* ItemAt(const UGloamUIWeaponSelector* _Widget, INT _Slot) {
  return _Widget ? Cast<UGloamInventoryItemSettings>(_Widget->GetItemObject(_Slot)) : nullptr;
}

// Null entries are copied as well; leaving them out would shift the later items to wrong slot
// numbers.
TArray<UObject*> AsObjects(const TArray<UGloamInventoryItemSettings*>& _Items) {
  TArray<UObject*> Objects;
  for (UGloamInventoryItemSettings* Item : _Items) Objects.AddItem(Item);
  return Objects;
}

void CloseSelectorWidgets(UGloamUIWeaponSelector* _Widget) {
  if (!_Widget) return;
  _Widget->CloseRadial(FALSE);
  _Widget->CloseBar();
}

}  // namespace

// -- Entries, settings and sounds -----------------------------------------------------------------

FName FGloamWeaponSelectorEntry::GetItemName() const {
  return Item && Item->GetFName().IsValid() ? Item->GetFName() : UninitializedName();
}

void UGloamWeaponSelectorSettings::FillWeaponListItems() {
  for (FGloamWeaponSelectorEntry& Entry : mWeaponList) {
    // Cleared first, so an entry without a smart object, or whose loot names no item, does not
    // keep the item of an earlier fill.
    Entry.Item = nullptr;
    if (!Entry.mSpawnableSmartObject) continue;
    TArray<FGSOLootEntry> Loot;
    Entry.mSpawnableSmartObject->GetLootList(Loot);
    for (const FGSOLootEntry& Found : Loot) {
      if (!Found.mItem) continue;
      Entry.Item = Found.mItem;
      // The first loot entry with an item wins; any others are ignored.
      break;
    }
  }
}

// Keeps both default indexes on the entries they pointed at while the list is edited. -1 means no
// default.
void UGloamWeaponSelectorSettings::OnWeaponListChanged(DWORD _ChangeType, INT _Index) {
  INT* const Indexes[] = {&mDefaultQuickSelect01Index, &mDefaultQuickSelect02Index};
  for (INT* Index : Indexes) {
    switch (_ChangeType) {
      case PCT_ArrayRemove:
        // Removing entry 2 turns an index of 2 into -1 and 4 into 3, while 1 stays as it is.
        if (*Index == _Index) *Index = -1;
        else if (*Index > _Index) --*Index;
        break;
      // Moved up: the entry swapped with the one before it; moved down: with the one after it.
      case PCT_ArrayCopyBefore:
        // Moving entry 3 up turns an index of 3 into 2 and 2 into 3. The else keeps the second
        // test from undoing the first.
        if (*Index == _Index) *Index = _Index - 1;
        else if (*Index == _Index - 1) *Index = _Index;
        break;
      case PCT_ArrayCopyAfter:
        if (*Index == _Index) *Index = _Index + 1;
        else if (*Index == _Index + 1) *Index = _Index;
        break;
      default:
        break;
    }
  }
}

void UGloamWeaponSelectorSettings::GetDefaultIndexChoices(TArray<FString>& _Out) const {
  _Out.Empty(mSelectorItems.Num());
  // A null item still adds an empty string, so a position in the choices is the same as in
  // mSelectorItems.
  for (const UGloamInventoryItemSettings* Item : mSelectorItems) _Out.AddItem(Item ? Item->GetName() : FString());
}

void UGloamWeaponSelectorSettings::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  static const FName SpawnableName(TEXT("mSpawnableSmartObject"));
  static const FName WeaponListName(TEXT("mWeaponList"));
  const FName Changed = _Event.Property ? _Event.Property->GetFName() : NAME_None;
  // For an edit inside a list entry, the changed property is the inner field and the member
  // property is the list that holds it. Without a member property the changed one serves for both
  // tests.
  const FName Member = _Event.MemberProperty ? _Event.MemberProperty->GetFName() : Changed;
  // A new smart object may yield another item, so the items of the whole list are worked out
  // again.
  if (Changed == SpawnableName) FillWeaponListItems();
  else if (Member == WeaponListName && _Event.bArrayChange) OnWeaponListChanged(_Event.ChangeType, _Event.GetArrayIndex(TEXT("mWeaponList")));
}

UAkEvent* FGloamWeaponSelectorSounds::FindItemSound(const UGloamInventoryItemSettings* _Item) const {
  if (!_Item) return nullptr;
  for (const FGloamWeaponSelectorItemSound& Entry : mItemSounds) {
    if (Entry.Item == _Item) return Entry.Sound;
  }
  return nullptr;
}

// -- Lookups -------------------------------------------------------------------------------------

AGloamPawn_Hero* UGloamWeaponSelectorComponent::GetHero() const { return Cast<AGloamPawn_Hero>(GetOwner()); }

UGloamInventorySystem* UGloamWeaponSelectorComponent::GetInventory() const {
  // An inventory set on the component goes before the hero's own.
  if (mInventory) return mInventory;
  const AGloamPawn_Hero* Hero = GetHero();
  return Hero ? Hero->mInventory : nullptr;
}

INT UGloamWeaponSelectorComponent::FindSlot(const UGloamInventoryItemSettings* _Item) const {
  return mSelectorWidget ? mSelectorWidget->FindSlot(_Item) : -1;
}

INT UGloamWeaponSelectorComponent::GetNumSlots() const { return mSelectorWidget ? mSelectorWidget->GetSlotCount() : 0; }

// Without a context, thus before the machine is made, nothing counts as selected.
INT UGloamWeaponSelectorComponent::GetCurrentSlot() const { return mContext ? mContext->mSelectedSlot : -1; }

UBOOL UGloamWeaponSelectorComponent::CanUseSlot(INT _Slot) const {
  // A slot outside the list and a null entry both come back as no item, which is never usable.
  const UGloamInventoryItemSettings* Item = mSelectorWidget ? ItemAt(mSelectorWidget, _Slot) : nullptr;
  return Item && CanUseInventoryObject(GetInventory(), Item);
}

UBOOL UGloamWeaponSelectorComponent::CanSelectSlot(INT _Slot) const {
  const UGloamInventoryItemSettings* Item = mSelectorWidget ? ItemAt(mSelectorWidget, _Slot) : nullptr;
  const UGloamInventorySystem* Inventory = GetInventory();
  // Stricter than CanUseSlot: at least one of the item must be held as well.
  return Item && Inventory && Inventory->GetItemCount(Item->GetFName()) > 0 && CanUseSlot(_Slot);
}

UGloamInventoryItemSettings* UGloamWeaponSelectorComponent::GetFirstArrowItem() const {
  const UGloamInventoryItemDatabase* Items = Database();
  if (!mSelectorWidget || !Items) return nullptr;
  for (INT Slot = 0; Slot < mSelectorWidget->Items.Num() - 1; ++Slot) {
    UGloamInventoryItemSettings* Item = ItemAt(mSelectorWidget, Slot);
    // Relies on the hidden marks set by RefreshSlots, so after a change in what can be used the
    // slots have to be refreshed before this is asked.
    if (Item && !mSelectorWidget->IsItemHidden(Slot) && Items->IsInGearItems(Item)) return Item;
  }
  return nullptr;
}

UBOOL UGloamWeaponSelectorComponent::IsSelectedToolUsableOnTarget() const {
  if (mToolSlot == -1 || !mSelectorWidget) return FALSE;
  const UGloamInventoryItemSettings* Item = ItemAt(mSelectorWidget, mToolSlot);
  // Stays FALSE as long as DoesHeroTargetTakeItem does, so for now the move requests in SelectSlot
  // hang on the bow and the controller's state.
  return Item && DoesHeroTargetTakeItem(GetHero(), Item);
}

void UGloamWeaponSelectorComponent::PlaySelectSound(const UGloamInventoryItemSettings* _Item) {
  PostOnOwner(GetOwner(), mSelectSounds.FindItemSound(_Item));
}

void UGloamWeaponSelectorComponent::PostMenuSound(UAkEvent* _Event) { PostOnOwner(GetOwner(), _Event); }

// -- Choosing ------------------------------------------------------------------------------------

void UGloamWeaponSelectorComponent::SelectSlot(INT _Slot, UBOOL _bNotify) {
  if (_Slot == -1) return;
  AGloamPawn_Hero* Hero = GetHero();
  // A slot outside the widget's list (a restored slot of a longer list, the fixed quick-select
  // slot 8 of a short one) holds no item: it selects nothing.
  UGloamInventoryItemSettings* Item = mSelectorWidget ? ItemAt(mSelectorWidget, _Slot) : nullptr;
  // Past this test the widget is known to exist, because the item came from it; the calls at the
  // end of the method depend on that.
  if (!Item || !Hero) return;
  const FName Name = Item->GetFName();
  const UGloamInventorySystem* Inventory = GetInventory();
  const UGloamInventoryItemDatabase* Items = Database();
  // With none held the choice itself is skipped, but the code after this block still runs and puts
  // the highlight back on the context's slot.
  if (Inventory && Inventory->GetItemCount(Name) > 0) {
    // The order of the tests decides what an item is: gear is an arrow, then come the two quick
    // items, and what remains is a tool.
    if (Items && Items->IsInGearItems(Item)) {
      if (Hero->mMarksmanComponent) Hero->mMarksmanComponent->RequestArrow(Name, _bNotify);
      // Compared before the slot is overwritten in the next line; afterwards the two would be
      // equal and the sound would not play.
      const UBOOL bChanged = mContext && mContext->mSelectedSlot != _Slot;
      if (mContext) mContext->mSelectedSlot = _Slot;
      if (IsSelectedToolUsableOnTarget() || IsControllerInState(Hero, TEXT("Bow_Enter"))) RequestMove(Hero, TEXT("TakeOutBow"));
      // An arrow has no selector entry of its own, so the entry of an earlier tool is dropped.
      if (mContext) mContext->mCurrentEntry = nullptr;
      if (bChanged) PlaySelectSound(Item);
    } else if (mSettings && Item == mSettings->mQuickItem02) {
      // A potion is used at once and does not become the selected slot.
      UseQuickItem02();
    } else if (mSettings && Item == mSettings->mQuickItem01) {
      UseQuickItem01();
    } else if (!DoesHeroTargetTakeItem(Hero, Item)) {
      // Asked before SetToolItem moves mToolSlot, since the question is about the tool held until
      // now.
      const UBOOL bWasUsableOnTarget = IsSelectedToolUsableOnTarget();
      SetToolItem(Name, _bNotify);
      if (mContext) mContext->SelectEntryByName(Name);
      const UBOOL bBowActive = Hero->mMarksmanComponent && Hero->mMarksmanComponent->IsActive();
      // With the bow out, or a throw already being entered, the hero has to change what is in his
      // hands, so the move system is asked for it.
      if (bBowActive || bWasUsableOnTarget || IsControllerInState(Hero, TEXT("InteractThrowEnter"))) {
        RequestMove(Hero, TEXT("TakeOutThrowableItem"));
      }
      if (mContext) mContext->mSelectedSlot = _Slot;
      PlaySelectSound(Item);
    }
  }
  // The highlight follows the context, not the argument: with slot 3 selected, using a potion in
  // slot 7 leaves 3 highlighted. _Slot counts only while there is no context.
  mSelectorWidget->SetSelectedIndex(mContext ? mContext->mSelectedSlot : _Slot);
  // The bar belongs to the pad. Each choice starts the display time anew, so the bar stays up
  // while the player keeps choosing.
  if (!GUsingKeyboardMouse) {
    if (GetSelectorHUDDisplayMode() == 1 && !mSelectorWidget->IsBarOpen()) mSelectorWidget->OpenBar(0);
    mDisplayTimeLeft = mDisplayDuration;
  }
}

void UGloamWeaponSelectorComponent::SelectItem(INT _Index, UBOOL _bEquip) {
  if (!IsItemUsable(_Index)) return;
  SelectSlot(_Index, _bEquip);
}

void UGloamWeaponSelectorComponent::SetToolItem(FName _Item, UBOOL _bNotify) {
  if (!mSelectorWidget) return;
  // None means that no tool is in hand: the highlight goes to the arrow and the current entry is
  // cleared, while mToolSlot keeps its value.
  if (_Item.IsNone()) {
    mSelectorWidget->SetSelectedIndex(mArrowSlot);
    if (mContext) mContext->mCurrentEntry = nullptr;
    return;
  }
  const UGloamInventoryItemDatabase* Items = Database();
  UGloamInventoryItemSettings* Item = Items ? Items->FindItem(_Item) : nullptr;
  const INT Slot = FindSlot(Item);
  // An item without a slot changes nothing, so the former tool stays selected.
  if (Slot == -1) return;
  mToolSlot = Slot;
  mSelectorWidget->SetSelectedIndex(Slot);
  if (_bNotify) UGloamSeqEvt_EquippedThrowableItem::NotifyAll(Item);
  // Set here as well as in SelectSlot, because OnSlotCountChanged and others may name a tool
  // without choosing a slot.
  if (mContext) mContext->mSelectedSlot = mToolSlot;
}

void UGloamWeaponSelectorComponent::SetArrowItem(FName _Item, UBOOL _bNotify) {
  if (!mSelectorWidget || _Item.IsNone()) return;
  const UGloamInventoryItemDatabase* Items = Database();
  UGloamInventoryItemSettings* Item = Items ? Items->FindItem(_Item) : nullptr;
  const INT Slot = FindSlot(Item);
  // As with tools, an arrow the widget does not list leaves the arrow slot, crosshair and context
  // untouched.
  if (Slot == -1) return;
  mArrowSlot = Slot;
  mSelectorWidget->SetSelectedIndex(Slot);
  if (mCrosshairWidget) mCrosshairWidget->SetDefaultArrow(_Item);
  if (_bNotify) UGloamSeqEvt_EquippedArrowChanged::NotifyAll(Item);
  if (mContext) mContext->mSelectedSlot = mArrowSlot;
}

// -- Consumables ---------------------------------------------------------------------------------

void UGloamWeaponSelectorComponent::UseQuickItem01() {
  AGloamPawn_Hero* Hero = GetHero();
  UGloamInventorySystem* Inventory = GetInventory();
  // Written as a negated comparison so that a NaN amount is refused along with 0 and less.
  if (!mSettings || !mSettings->mQuickItem01 || !(mSettings->mQuickAmount01 > 0.f) || !Hero || !Inventory) return;
  UGloamHealthComponent* Health = Hero->mHealthComponent;
  // Checked before the item is removed, so no potion is spent when the hero cannot be healed or
  // the custom mode forbids consumables.
  if (!Health || !Health->IsReadyForHealing(mSettings) || IsSwitchOn(SwitchNoConsumables)) return;
  const INT Before = Inventory->GetItemCount(mSettings->mQuickItem01->GetFName());
  // The result is compared with the count before: 3 held and 2 returned goes on, while 3 returned
  // means none was taken and no health is given. With none held, 0 against 0 stops here too.
  if (Inventory->RemoveItem(mSettings->mQuickItem01, 1, FALSE) >= Before) return;
  // An amount of 50 with an owned upgrade value of 1.5 gives 75.
  Health->AddHealth(mSettings->mQuickAmount01 * HealthPotionFactor(Hero));
  PostOnOwner(Hero, mSelectSounds.mQuickItem01Sound);
  PublishFromHero(Hero, BroadcastHealthPotionUsed);
}

void UGloamWeaponSelectorComponent::UseQuickItem02() {
  AGloamPawn_Hero* Hero = GetHero();
  UGloamInventorySystem* Inventory = GetInventory();
  if (!IsFocusAvailable() || !mSettings || !mSettings->mQuickItem02 || !(mSettings->mQuickAmount02 > 0.f) || !Hero || !Inventory) {
    return;
  }
  UGloamFocusModeComponent* Focus = Hero->mFocusComponent;
  // Full focus stops the use before the inventory is touched, so the potion is kept.
  if (!Focus || Focus->IsFocusFull() || IsSwitchOn(SwitchNoConsumables)) return;
  const INT Before = Inventory->GetItemCount(mSettings->mQuickItem02->GetFName());
  if (Inventory->RemoveItem(mSettings->mQuickItem02, 1, FALSE) >= Before) return;
  // The amount goes in as set; unlike healing, it is not scaled by an upgrade.
  Focus->AddFocusResource(mSettings->mQuickAmount02);
  PostOnOwner(Hero, mSelectSounds.mQuickItem02Sound);
  PublishFromHero(Hero, BroadcastFocusPotionUsed);
}

// -- Keeping the widget in step ------------------------------------------------------------------

void UGloamWeaponSelectorComponent::RefreshSlots(INT _Slot) {
  if (!mSelectorWidget) return;
  // -1 asks for all slots, another number for that slot alone. Min keeps a slot past the end from
  // being visited: slot 9 of 8 gives an empty range.
  const INT First = _Slot == -1 ? 0 : _Slot;
  const INT End = _Slot == -1 ? mSelectorWidget->Items.Num() : Min(_Slot + 1, mSelectorWidget->Items.Num());
  for (INT Slot = First; Slot < End; ++Slot) {
    const UGloamInventoryItemSettings* Item = ItemAt(mSelectorWidget, Slot);
    if (!Item) continue;
    const UBOOL bUsable = CanUseSlot(Slot);
    mSelectorWidget->SetItemHidden(Slot, !bUsable);
    // The potion displays are separate from the slots, so their availability has to be told as
    // well.
    if (mSettings && Item == mSettings->mQuickItem01) mSelectorWidget->SetHealthPotionAvailable(bUsable);
    if (mSettings && Item == mSettings->mQuickItem02) mSelectorWidget->SetFocusPotionAvailable(bUsable);
  }
}

namespace {

INT CapOf(const UGloamInventorySystem* _Inventory, const UGloamInventoryItemSettings* _Item) {
  const INT Cap = _Inventory ? _Inventory->GetItemMaxCount(_Item) : UGloamInventorySystem::UnlimitedCount;
  // The widget takes -1 for no limit, where the inventory has its own constant. A missing
  // inventory also counts as unlimited; a cap of 10 passes through as 10.
  return Cap == UGloamInventorySystem::UnlimitedCount ? -1 : Cap;
}

void TellHeroState(UGloamUIWeaponSelector* _Widget, AGloamPawn_Hero* _Hero) {
  if (!_Widget || !_Hero) return;
  if (_Hero->mHealthComponent) _Widget->SetHealthPotionFull(_Hero->mHealthComponent->GetState() == HS_Full);
  if (_Hero->mFocusComponent) _Widget->SetFocusPotionFull(_Hero->mFocusComponent->IsFocusFull());
}

}  // namespace

void UGloamWeaponSelectorComponent::RefreshItems() {
  if (!mSelectorWidget || !mSettings) return;
  // The list is handed over again only when its length differs, so this does not notice items
  // exchanged one for another; ResetSelector sets the list in any case.
  if (mSelectorWidget->Items.Num() != mSettings->mSelectorItems.Num()) mSelectorWidget->SetItems(AsObjects(mSettings->mSelectorItems));
  const UGloamInventorySystem* Inventory = GetInventory();
  for (INT Slot = 0; Slot < mSelectorWidget->Items.Num(); ++Slot) {
    const UGloamInventoryItemSettings* Item = ItemAt(mSelectorWidget, Slot);
    const INT Count = Item && Inventory ? Inventory->GetItemCount(Item->GetFName()) : 0;
    // Old and new count are the same, because this states the present count and reports no gain or
    // loss.
    mSelectorWidget->SetItemCount(Slot, Count, Count);
  }
  RefreshSlots(-1);
}

void UGloamWeaponSelectorComponent::ResetSelector() {
  if (!mSelectorWidget || !mSettings) return;
  UGloamUIWeaponSelector* Widget = mSelectorWidget;
  const UGloamWeaponSelectorSettings* Settings = mSettings;
  // The list goes in first: FindSlot searches the widget, so the arrow slot below could not be
  // found against an old or empty list.
  Widget->SetItems(AsObjects(Settings->mSelectorItems));
  mToolSlot = -1;
  const AGloamPawn_Hero* Hero = GetHero();
  // The bow is the source of the selected arrow. The slot is -1 if FindSlot finds no place for it.
  mArrowSlot = FindSlot(GetSelectedArrow(Hero ? Hero->mMarksmanComponent : nullptr));
  Widget->SetSelectedIndex(mArrowSlot);
  const UGloamInventorySystem* Inventory = GetInventory();
  for (INT Slot = 0; Slot < Widget->Items.Num(); ++Slot) {
    const UGloamInventoryItemSettings* Item = ItemAt(Widget, Slot);
    if (!Item) continue;
    const INT Count = Inventory ? Inventory->GetItemCount(Item->GetFName()) : 0;
    Widget->SetItemCount(Slot, Count, Count);
    // Items in mUnflaggedItems are shown without a number.
    Widget->SetItemShowCount(Slot, Settings->mUnflaggedItems.FindItemIndex(const_cast<UGloamInventoryItemSettings*>(Item)) == INDEX_NONE);
    Widget->SetItemMaxCount(Slot, CapOf(Inventory, Item));
  }
  const UGloamInventoryItemSettings* Quick[2] = {Settings->mQuickItem01, Settings->mQuickItem02};
  const FLOAT Amounts[2] = {Settings->mQuickAmount01, Settings->mQuickAmount02};
  for (INT Index = 0; Index < 2; ++Index) {
    // A switched-off quick item is passed over, and its display keeps the count it had.
    if (!Quick[Index] || !(Amounts[Index] > 0.f)) continue;
    const INT Count = Inventory ? Inventory->GetItemCount(Quick[Index]->GetFName()) : 0;
    if (Index == 0) {
      Widget->SetHealthPotionCount(Count, Count);
    } else {
      Widget->SetFocusPotionCount(Count, Count);
    }
  }
  // Hiding comes last, once the widget has its list, counts and caps.
  RefreshSlots(-1);
}

void UGloamWeaponSelectorComponent::RefreshCaps() {
  if (!mSelectorWidget) return;
  const UGloamInventorySystem* Inventory = GetInventory();
  for (INT Slot = 0; Slot < mSelectorWidget->Items.Num(); ++Slot) {
    // Caps can change in play, as the upgrade managers raise and lower them, so they are read from
    // the inventory each time.
    if (const UGloamInventoryItemSettings* Item = ItemAt(mSelectorWidget, Slot)) mSelectorWidget->SetItemMaxCount(Slot, CapOf(Inventory, Item));
  }
  if (mContext) mSelectorWidget->SetSelectedIndex(mContext->mSelectedSlot);
  TellHeroState(mSelectorWidget, GetHero());
}

void UGloamWeaponSelectorComponent::RefreshAll() {
  // Applies the context's slot again without notifying, which puts slots read by LoadSelectorState
  // into effect. It comes before the widgets are closed, since on a pad SelectSlot may open the
  // bar.
  if (mContext) SelectSlot(mContext->mSelectedSlot, FALSE);
  if (mSelectorWidget) CloseSelectorWidgets(mSelectorWidget);
  if (UGloamUIComponentManager* UI = GetUIComponentManager()) {
    if (!IsSwitchOn(SwitchHideSelectorHUD)) UI->ShowComponent(GLOAMUI_WeaponSelector, 0);
  }
  // An item left in the breakable entry without its smart object has lost its source, so it is
  // taken out of the inventory. This precedes RefreshSlots so that the slots are judged without
  // it.
  if (mContext && !mContext->mBreakableEntry.mSpawnableSmartObject && mContext->mBreakableEntry.Item) {
    if (UGloamInventorySystem* Inventory = GetInventory()) Inventory->RemoveItemEntry(mContext->mBreakableEntry.Item->GetFName());
  }
  RefreshSlots(-1);
  if (mSelectorWidget && mContext) {
    mSelectorWidget->SetQuickAssign(0, mContext->mQuickSelect01Slot);
    mSelectorWidget->SetQuickAssign(1, mContext->mQuickSelect02Slot);
  }
  RefreshCaps();
}

void UGloamWeaponSelectorComponent::OnSlotCountChanged(FName _Item, INT _OldCount, INT _NewCount, UBOOL _bFlag) {
  const UGloamInventoryItemDatabase* Items = Database();
  const UGloamInventoryItemSettings* Item = Items ? Items->FindItem(_Item) : nullptr;
  if (!Item) return;
  // The machine hears of the change before the widget is touched, and also for items that have no
  // slot.
  if (mStateMachine) mStateMachine->DispatchEvent(FGloamItemCountChangedEvent(_Item, _OldCount, _NewCount, _bFlag));
  const INT Slot = FindSlot(Item);
  if (Slot != -1) {
    // The widget needs no test of its own here: FindSlot gives -1 without one.
    mSelectorWidget->SetItemCount(Slot, _OldCount, _NewCount);
    // A tool used up hands the widget back to the arrow.
    if (_NewCount <= 0 && Slot == mToolSlot && Slot != mArrowSlot) SetToolItem(NAME_None, TRUE);
  }
  // Done whether or not the potion has a slot, since its counter is kept apart from the slot
  // counts.
  if (mSelectorWidget && mSettings && Item == mSettings->mQuickItem01) mSelectorWidget->SetHealthPotionCount(_OldCount, _NewCount);
  if (mSelectorWidget && mSettings && Item == mSettings->mQuickItem02) mSelectorWidget->SetFocusPotionCount(_OldCount, _NewCount);
}

// -- Messages ------------------------------------------------------------------------------------

void UGloamWeaponSelectorComponent::FillWatchedItemNames() {
  // Emptied first so that a second fill starts clean. OnMessage acts on count changes only for
  // names in this list, so an item left out here keeps its old number in the widget.
  mWatchedItemNames.Empty();
  if (!mSettings) return;
  static const FString Consumables(TEXT("Consumables"));
  for (const UGloamInventoryItemSettings* Item : mSettings->mSelectorItems) {
    // Items are picked by the start of their name, so renaming one can drop it from the list. The
    // quick items are added by reference and may already be in it, hence the unique add.
    if (Item && Item->GetName().StartsWith(Consumables)) mWatchedItemNames.AddUniqueItem(Item->GetFName());
  }
  if (mSettings->mQuickItem01 && mSettings->mQuickAmount01 > 0.f) mWatchedItemNames.AddUniqueItem(mSettings->mQuickItem01->GetFName());
  if (mSettings->mQuickItem02 && mSettings->mQuickAmount02 > 0.f) mWatchedItemNames.AddUniqueItem(mSettings->mQuickItem02->GetFName());
}

void UGloamWeaponSelectorComponent::OnMessage(const FBroadcastMessage& _Message) {
  switch (_Message.Channel) {
    case BROADCAST_HeroHealthChanged:
    case BroadcastFocusChanged:
      TellHeroState(mSelectorWidget, GetHero());
      break;
    case BROADCAST_LootTaken: {
      const FBroadcastValue* First = Value(_Message, 0);
      const AGSOBreakable* Breakable = First ? Cast<AGSOBreakable>(First->GetObject()) : nullptr;
      // The archetype is kept, not the breakable placed in the level, so the entry does not depend
      // on an actor that may be gone later.
      if (Breakable && mContext) mContext->mBreakableEntry.mSpawnableSmartObject = Cast<AGloamSmartObject>(Breakable->GetArchetype());
      break;
    }
    case BROADCAST_CustomHardestSwitchChanged: {
      // The option number comes first, its new state second.
      const INT Option = IntAt(_Message, 0);
      if (Option == 3) {
        // Slots are refreshed before the bow syncs its arrow, so that a slot the bow asks for
        // already has its new state.
        RefreshSlots(-1);
        const AGloamPawn_Hero* Hero = GetHero();
        if (Hero && Hero->mMarksmanComponent) Hero->mMarksmanComponent->SyncSelectedArrow(TRUE);
      } else if (Option == SwitchNoConsumables) {
        RefreshSlots(-1);
      }
      break;
    }
    case BROADCAST_ItemAcquired: {
      const FName Name = NameAt(_Message, 0);
      UGloamInventorySystem* Inventory = GetInventory();
      const UGloamInventoryItemDatabase* Items = Database();
      const UGloamInventoryItemSettings* Item = Items ? Items->FindItem(Name) : nullptr;
      // Gaining a watched item also brings what it requires: one of each needed item is added,
      // unless some is held already.
      if (Item && Inventory && mWatchedItemNames.FindItemIndex(Name) != INDEX_NONE) {
        TArray<FName> Required;
        Item->GetRequiredItemNames(Required);
        for (const FName& Needed : Required) {
          if (Inventory->GetItemCount(Needed) <= 0) Inventory->AddItemByName(Needed, 1, TRUE);
        }
      }
      // Done for unknown and unwatched items too, because a new item can change whether other
      // slots are usable.
      RefreshSlots(-1);
      break;
    }
    case BROADCAST_ItemCountChanged: {
      const FName Name = NameAt(_Message, 0);
      const INT NewCount = IntAt(_Message, 1);
      const INT OldCount = IntAt(_Message, 2);
      // The message puts the new count before the old one, while OnSlotCountChanged takes the old
      // one first.
      if (mWatchedItemNames.FindItemIndex(Name) != INDEX_NONE) OnSlotCountChanged(Name, OldCount, NewCount, FlagAt(_Message, 3));
      // Using up some of the breakable's item clears the smart object but leaves the item set,
      // which is the state RefreshAll looks for.
      if (NewCount < OldCount && mContext && mContext->mBreakableEntry.Item && mContext->mBreakableEntry.Item->GetFName() == Name) {
        mContext->mBreakableEntry.mSpawnableSmartObject = nullptr;
      }
      break;
    }
    default:
      break;
  }
}

// -- Checkpoints ---------------------------------------------------------------------------------

void UGloamWeaponSelectorComponent::SaveSelectorState(FArchive& Ar) {
  FGloamWeaponSelectorEntry Breakable = mContext ? mContext->mBreakableEntry : FGloamWeaponSelectorEntry();
  // Without a context, nulls and -1 are still written, so the amount of data is the same and
  // LoadSelectorState can read it back.
  INT Slots[3] = {-1, -1, -1};
  if (mContext) {
    Slots[0] = mContext->mSelectedSlot;
    Slots[1] = mContext->mQuickSelect01Slot;
    Slots[2] = mContext->mQuickSelect02Slot;
  }
  UObject* Item = Breakable.Item;
  UObject* SmartObject = Breakable.mSpawnableSmartObject;
  // The order has to match LoadSelectorState exactly: item, smart object, selected slot, then the
  // two quick-select slots. The locals are needed because the archive takes references to UObject
  // pointers.
  Ar << Item << SmartObject << Slots[0] << Slots[1] << Slots[2];
}

void UGloamWeaponSelectorComponent::LoadSelectorState(FArchive& Ar) {
  UObject* Item = nullptr;
  UObject* SmartObject = nullptr;
  INT Slots[3] = {-1, -1, -1};
  // Everything is read before the context is tested, so the archive stands behind this block even
  // if the values are thrown away.
  Ar << Item << SmartObject << Slots[0] << Slots[1] << Slots[2];
  if (Ar.IsError() || !mContext) return;
  // The slots are kept as read: one outside the widget's list selects nothing when it is chosen.
  mContext->mBreakableEntry.Item = Cast<UGloamInventoryItemSettings>(Item);
  // Cast turns an object of another class into null, so a mismatched save leaves the entry empty.
  mContext->mBreakableEntry.mSpawnableSmartObject = Cast<AGloamSmartObject>(SmartObject);
  mContext->mSelectedSlot = Slots[0];
  mContext->mQuickSelect01Slot = Slots[1];
  mContext->mQuickSelect02Slot = Slots[2];
}

// -- The machine and the component's life ---------------------------------------------------------

void UGloamWeaponSelectorComponent::InitializeMachine() {
  AGloamPawn_Hero* Hero = GetHero();
  AGloamPlayerController* Controller = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  // An existing machine is left alone, so a caller who wants a new one must destroy the old first.
  // Without a player controller nothing is made, and Tick tries again later.
  if (mStateMachine || IsTemplate() || !Controller) return;
  BindWidgets();
  // The context is made before the machine, because its address is handed to the root state as the
  // start parameter.
  mContext = new FGloamWeaponSelectorContext(Controller, this);
  mStateMachine = new FGameStateMachine();
  mStateMachine->Start(FGameStateMachineDesc{&ConstructGameState<FWeaponSelectorRootState>, reinterpret_cast<QWORD>(mContext),
                                             (DWORD)FWeaponSelectorRootState::StaticStateTypeId()},
                       this, 1024);
  RegisterGameStateMachine(WEAPONSELECTOR_StateMachineName, mStateMachine);
  mMachineOwner = Hero;
  // From here on the hero's move system sends its events to Handle3CStateEvent.
  if (Hero->m3CComponentManager) Hero->m3CComponentManager->AddEventHandler(this);
  // Run after the widgets are bound and the machine has started, so the new context begins with a
  // freshly filled widget.
  ResetSelector();
}

void UGloamWeaponSelectorComponent::DestroyMachine() {
  if (mStateMachine) {
    // Unregistered and stopped before it is deleted, so the registry is not left with a dead
    // pointer.
    UnregisterGameStateMachine(mStateMachine);
    mStateMachine->Stop(FALSE);
    delete mStateMachine;
    mStateMachine = nullptr;
  }
  // The context goes after the machine, whose states were given its address. Deleting null does
  // nothing, so this method can be called repeatedly.
  delete mContext;
  mContext = nullptr;
  mMachineOwner = nullptr;
}

void UGloamWeaponSelectorComponent::OnOwnerChanged(AActor* _NewOwner) {
  // An owner about to be destroyed gets no machine, and the present one is left as it is.
  if (!_NewOwner || _NewOwner->IsPendingKill() || _NewOwner->IsPendingKillActor()) return;
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_NewOwner)) Hero->mWeaponSelectorComponent = this;
  // Needed before InitializeMachine, which returns early while a machine exists. The old context
  // goes too, so slots chosen for the former owner are not carried over.
  DestroyMachine();
  InitializeMachine();
  const AGloamPawn_Hero* Hero = GetHero();
  if (Hero && Hero->mMarksmanComponent) Hero->mMarksmanComponent->SyncSelectedArrow(FALSE);
}

UBOOL UGloamWeaponSelectorComponent::Handle3CStateEvent(const FGameStateEvent& _Event) {
  // FALSE without a machine, so the event counts as not handled.
  return mStateMachine && mStateMachine->DispatchEvent(_Event) != 0;
}

void UGloamWeaponSelectorComponent::BindWidgets() {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  if (!UI) return;
  // Only a missing widget is looked up, so this can run in each Tick until the UI has made both.
  if (!mSelectorWidget) mSelectorWidget = UI->GetComponent<UGloamUIWeaponSelector>(GLOAMUI_WeaponSelector);
  if (!mCrosshairWidget) mCrosshairWidget = UI->GetComponent<UGloamUIMarksmanCrosshairs>(GLOAMUI_MarksmanCrosshairs);
}

void UGloamWeaponSelectorComponent::Attach() {
  Super::Attach();
  if (!IsTemplate()) BindWidgets();
}

void UGloamWeaponSelectorComponent::BeginPlay() {
  Super::BeginPlay();
  if (IsTemplate()) return;
  // Filled before subscribing, so the first message already finds the names it is compared with.
  FillWatchedItemNames();
  if (!mSubscriber) {
    // The subscriber hands what it hears to its outer, the selector.
    mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    for (const INT Channel : SelectorChannels) mSubscriber->Subscribe(Channel);
  }
  BindWidgets();
  // InitializeMachine resets the selector too, but returns early while the hero has no player
  // controller; this call fills the widget in that case.
  ResetSelector();
  InitializeMachine();
}

void UGloamWeaponSelectorComponent::UpdateHUDDisplay(FLOAT _DeltaTime) {
  if (mLastKeyboardMouseActive != GUsingKeyboardMouse) {
    // -1 means no device has been seen yet, so the first update notes the device without reporting
    // a change.
    if (mLastKeyboardMouseActive != -1) mbDeviceChanged = 1;
    mLastKeyboardMouseActive = GUsingKeyboardMouse;
  }
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const AHUD* HUD = Player ? Player->myHUD : nullptr;
  UGloamUIWeaponSelector* Widget = mSelectorWidget;
  // Leaving here keeps mbDeviceChanged set, so a change made while the HUD is hidden is dealt with
  // once it shows again.
  if (!Player || !HUD || !HUD->bShowHUD || !GEngine || !GEngine->GameViewportFrame || !Widget) return;
  const INT Mode = GetSelectorHUDDisplayMode();
  // Mode 3 leaves the widget alone. Of the rest, 0 keeps the pad's bar open, 1 shows it for a
  // while and 2 keeps it closed.
  if (Mode == 3) return;
  const UBOOL bPad = !GUsingKeyboardMouse;
  // The radial is not used with a pad, so one left open from the keyboard is closed.
  if (bPad && Widget->IsRadialOpen()) CloseSelectorWidgets(Widget);
  if (mbDeviceChanged) {
    if (Widget->IsReady()) TellHeroState(Widget, GetHero());
    Widget->RefreshItemNames();
    if (bPad && Mode != 2) {
      Widget->OpenBar(0);
      mDisplayTimeLeft = mDisplayDuration;
    } else {
      Widget->CloseBar();
    }
    mbDeviceChanged = 0;
    // The change takes the whole update, so the new display time does not begin to run until the
    // next one.
    return;
  }
  if (!bPad) return;
  if (Mode == 2) {
    if (Widget->IsBarOpen()) Widget->CloseBar();
    mDisplayTimeLeft = 0.f;
  } else if (Mode == 1) {
    if (Widget->IsBarOpen()) {
      // With 0.5 left and a step of 0.6 the time falls to -0.1, the bar closes and the time is set
      // to 0. A time that is already 0 does not close an open bar.
      if (mDisplayTimeLeft > 0.f) {
        mDisplayTimeLeft -= _DeltaTime;
        if (mDisplayTimeLeft <= 0.f) {
          Widget->CloseBar();
          mDisplayTimeLeft = 0.f;
        }
      }
    } else {
      static const FName HealthPotion(TEXT("ConsumeHealthPotion"));
      static const FName FocusPotion(TEXT("ConsumeFocusPotion"));
      UGloamActionMapManager* Actions = Player->mActionMapManager;
      // The bar opens on the request for a potion, even if the potion then turns out not to be
      // usable.
      if (Actions && (Actions->IsActionRequested(HealthPotion) || Actions->IsActionRequested(FocusPotion))) {
        Widget->OpenBar(0);
        mDisplayTimeLeft = mDisplayDuration;
      }
    }
  } else if (Mode == 0 && !Widget->IsBarOpen()) {
    Widget->OpenBar(0);
    mDisplayTimeLeft = mDisplayDuration;
  }
}

void UGloamWeaponSelectorComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  // Bound first, because the display and the key handling below both use the widget.
  BindWidgets();
  UpdateHUDDisplay(_DeltaSeconds);
  FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput();
  if (Input && !IsQuickSaveLoadBlocked()) Input->HandleWeaponSelectionKeys(this);
  // The hero is possessed after his components began to play; a new owner gets a machine of its own.
  const AGloamPawn_Hero* Hero = GetHero();
  // Requiring a player controller keeps this from repeating the owner change in each tick while no
  // machine could be made.
  if ((!mStateMachine || mMachineOwner != GetOwner()) && Hero && Cast<AGloamPlayerController>(Hero->Controller)) OnOwnerChanged(GetOwner());
  // Ticked last, so the states see the selection keys of the same frame.
  if (mStateMachine) mStateMachine->Tick(_DeltaSeconds);
}

void UGloamWeaponSelectorComponent::BeginDestroy() {
  Super::BeginDestroy();
  // The machine and context come from plain new, so the garbage collector does not free them.
  DestroyMachine();
}

void UGloamWeaponSelectorComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // The context and the states are not UObjects, so the collector cannot find what they point at
  // by itself; they add their objects here, or those could be collected while in use.
  if (mContext) mContext->AddReferencedObjects(ObjectArray);
  if (mStateMachine) mStateMachine->BroadcastToStates(ObjectArray);
  // The subscriber is not among the properties registered for the class, so it is reported by
  // hand.
  if (mSubscriber) ObjectArray.AddItem(mSubscriber);
}
