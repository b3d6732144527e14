/*
 * Keeps the HUD's list of selectable items and mirrors it into up to three selector widgets and a
 * separate display of the equipped item. Setters mostly change an entry and mark it as changed;
 * Update later hands the marked entries to the bound widgets and clears the mark, while potion
 * counts, hovering and opening go to the widgets at once. Widgets bind one by one as their movies
 * load and may be missing at any time, so state is stored here first and replayed on binding.
 * Items and ItemObjects run in parallel and must stay the same length.
 */
#include "GloamUIWeaponSelector.h"

#include <array>

#include "GloamInventoryItemDatabase.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "PortServices.h"
#include "UnClassBuilder.h"
#include "Widgets/GFxInventoryWidgets.h"
#include "Widgets/GFxWeaponSelector.h"

// The three counts and the quick slot use -1 for "not set", so that a real count of 0 stays
// distinct. Count display starts switched on.
void FGloamWeaponSelectorItem::ResetItem() {
  IconLabel.Empty();
  DisplayName.Empty();
  ItemFlags = 0;
  PreviousCount = -1;
  Count = -1;
  MaxCount = -1;
  CountFlags = COUNT_Show;
  QuickAssignIndex = -1;
}

namespace {

// The display region the bar follows.
constexpr INT BarDisplayRegionId = 1;
// The HUD movie's stage is 720 lines high.
constexpr FLOAT MovieStageHeight = 720.f;

// Value 5 of the profile: how the equipped item's display fades when idle.
BYTE ProfileSelectionIdleMode() {
  UPlatformManager* Platform = UPlatformManager::Get();
  // Without a platform manager the idle mode falls back to 0.
  return Platform ? (BYTE)Platform->GetProfileSettingsData().HudValues[2] : 0;
}

UBOOL SameRegion(const FPortDisplayRegion& _A, const FPortDisplayRegion& _B) {
  return _A.X == _B.X && _A.Y == _B.Y && _A.Width == _B.Width && _A.Height == _B.Height && _A.Aspect == _B.Aspect &&
         _A.MinAspect == _B.MinAspect && _A.MaxAspect == _B.MaxAspect && _A.ParentId == _B.ParentId;
}

// One view of the region for the whole process, as the bar last followed it.
FPortDisplayRegion& LastBarRegion() {
  // Constructed once on first use and returned by reference, so FollowDisplayRegion can both
  // compare against it and assign to it.
  static FPortDisplayRegion Region;
  return Region;
}

// The ring, the array variant and the bar; the ones not bound are null.
std::array<UGFxRadialWeaponSelector*, 3> SelectorsOf(const UGloamUIWeaponSelector* _Selector) {
  // The bar and array widgets are handled through the radial base type, which lets one loop serve
  // all three. Each caller has to test the pointers for null.
  return {_Selector->RadialSelector, _Selector->ArraySelector, _Selector->BarSelector};
}

// Needs a non-null object; both callers check first. The reset comes before the flag because it
// clears ItemFlags and would wipe FLAG_Present.
FGloamWeaponSelectorItem MakeItem(const UObject* _Object) {
  FGloamWeaponSelectorItem Item;
  Item.ResetItem();
  Item.SetItemFlag(FGloamWeaponSelectorItem::FLAG_Present, TRUE);
  Item.IconLabel = _Object->GetName();
  Item.DisplayName = LocalizeItemName(_Object);
  return Item;
}

}  // namespace

UGloamUIWeaponSelector* GetWeaponSelectorComponent() { return GetHUDComponent<UGloamUIWeaponSelector>(GLOAMUI_WeaponSelector); }

IMPLEMENT_CLASS(UGloamUIWeaponSelector) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(RadialSelector, CPF_Transient);
  PROPERTY(ArraySelector, CPF_Transient);
  PROPERTY(BarSelector, CPF_Transient);
  PROPERTY(InventorySelection, CPF_Transient);
  PROPERTY(OpenMode, CPF_Transient);
  PROPERTY_INT(PotionFlags, CPF_Transient);
  PROPERTY(HealthPotionCount, CPF_Transient);
  PROPERTY(FocusPotionCount, CPF_Transient);
  PROPERTY(HoveredIndex, CPF_Transient);
  PROPERTY(QuickAssign, CPF_Transient);
  PROPERTY(SelectedIndex, CPF_Transient);
  PROPERTY(IdleAlpha, CPF_Config);
  PROPERTY(ActiveAlpha, CPF_Config);
  PROPERTY(IdleDelay, CPF_Config);
  PROPERTY(ItemObjects, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

void UGloamUIWeaponSelector::PostInitProperties() {
  Super::PostInitProperties();
  // Templates stop here, so they never get a subscriber and never receive broadcasts.
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUIWeaponSelectorSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ProfileSaved);
}

void UGloamUIWeaponSelector::BeginDestroy() {
  // The subscriber is null on templates, because PostInitProperties returns before creating it.
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

void UGloamUIWeaponSelector::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // SelectionIdleFade is not among the registered properties, so the clip it holds is reported to
  // the garbage collector by hand.
  ObjectArray.AddItem(SelectionIdleFade.Clip);
}

// -- The component ----------------------------------------------------------------------------------

UBOOL UGloamUIWeaponSelector::IsReady() const { return (RadialSelector || ArraySelector || BarSelector) && InventorySelection; }

void UGloamUIWeaponSelector::OnShow() {
  Super::OnShow();
  // The array variant stays hidden: only script shows it.
  for (UGFxObject* Widget : {static_cast<UGFxObject*>(RadialSelector), static_cast<UGFxObject*>(BarSelector), static_cast<UGFxObject*>(InventorySelection)}) {
    if (Widget) Widget->SetVisible(TRUE);
  }
  VisibilityState = UIVISIBILITY_Shown;
}

void UGloamUIWeaponSelector::OnHide() {
  Super::OnHide();
  for (UGFxObject* Widget : {static_cast<UGFxObject*>(RadialSelector), static_cast<UGFxObject*>(ArraySelector), static_cast<UGFxObject*>(BarSelector),
                             static_cast<UGFxObject*>(InventorySelection)}) {
    if (Widget) Widget->SetVisible(FALSE);
  }
  VisibilityState = UIVISIBILITY_Hidden;
}

// Binds a loaded movie's content to its field by name. Returns TRUE for each of the four known
// names, even if the cast fails and leaves the field null, and FALSE for a name that belongs
// elsewhere. Movies may arrive in any order.
UBOOL UGloamUIWeaponSelector::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  const FString Name = _MovieName.ToString();
  if (Name == TEXT("InventorySelector_mc")) {
    RadialSelector = Cast<UGFxRadialWeaponSelector>(_Content);
    if (RadialSelector) {
      RadialSelector->mSelector = this;
      RadialSelector->BuildSlots(Items);
    }
  } else if (Name == TEXT("InventorySelectorPC_mc")) {
    BarSelector = Cast<UGFxBarWeaponSelector>(_Content);
    if (BarSelector) {
      BarSelector->mSelector = this;
      BarSelector->BuildSlots(Items);
    }
  } else if (Name == TEXT("InventorySelection_mc")) {
    InventorySelection = Cast<UGFxInventorySelection>(_Content);
    if (InventorySelection) {
      InventorySelection->mSelector = this;
      InventorySelection->InitSelection();
      // SetSelectedIndex skips the widget while it is not loaded, so a selection made earlier is
      // caught up here.
      InventorySelection->SetSelectedItem(SelectedIndex);
    }
    SelectionIdleFade.Start(InventorySelection, IdleAlpha, ActiveAlpha, IdleDelay, ProfileSelectionIdleMode());
  } else if (Name != TEXT("InventorySelectorArray_mc")) {
    // The array variant's name is accepted as known, but nothing is bound for it here.
    return FALSE;
  }
  if (IsReady()) {
    // Old and new count are the same value on purpose: a stored count of 3 is sent as 3 to 3, a
    // replay of the state rather than a gain or loss. This runs again for each known movie that
    // loads once the component is ready.
    SetFocusPotionCount(FocusPotionCount, FocusPotionCount);
    SetHealthPotionCount(HealthPotionCount, HealthPotionCount);
    PushPotionState();
  }
  return TRUE;
}

// The availability setters reach only widgets bound at the time of the call. PotionFlags remembers
// the result, and this replays it to widgets that loaded later.
void UGloamUIWeaponSelector::PushPotionState() {
  for (UGFxRadialWeaponSelector* Widget : SelectorsOf(this)) {
    if (!Widget) continue;
    Widget->SetFocusPotionVisible((PotionFlags & POTION_Focus) != 0);
    Widget->SetHealthPotionVisible((PotionFlags & POTION_Health) != 0);
  }
}

// Moves the bar vertically when the display region changes. BarSelector must not be null; Update
// checks that before the call.
void UGloamUIWeaponSelector::FollowDisplayRegion() {
  FPortDisplayRegion Region;
  GetPortServices().FindDisplayRegion(BarDisplayRegionId, Region);
  if (SameRegion(Region, LastBarRegion())) return;
  const FPortDisplayRegion Hud = GetPortServices().ComputeWideHudRect(Region);
  if (Hud.Height > 0) {
    FGFxDisplayInfo Info = BarSelector->GetDisplayInfo();
    // Converts the HUD offset from display units to stage units. With Hud.Y at 90 and Hud.Height
    // at 1080, the bar goes to 720 * 90 / 1080 = 60. The height check above guards the division.
    Info.Y = MovieStageHeight * Hud.Y / Hud.Height;
    BarSelector->SetDisplayInfo(Info);
  }
  // The raw region is remembered, not the computed HUD rectangle, as the comparison above uses the
  // raw one. It is stored even when the height was not positive, so such a region is not computed
  // again on each tick.
  LastBarRegion() = Region;
}

// Several changes to one entry between two ticks collapse into a single widget update, since they
// share one flag.
void UGloamUIWeaponSelector::Update(FLOAT _DeltaTime) {
  SelectionIdleFade.Tick(_DeltaTime);
  if (BarSelector) FollowDisplayRegion();
  for (INT Index = 0; Index < Items.Num(); ++Index) {
    if (!Items(Index).bItemChanged()) continue;
    if (Index == SelectedIndex && InventorySelection) {
      InventorySelection->UpdateSelectedItem(Index);
      // A change to the equipped item, such as a new count, also brings its faded display back.
      SelectionIdleFade.Wake();
    }
    for (UGFxRadialWeaponSelector* Widget : SelectorsOf(this)) {
      if (Widget) Widget->UpdateSlot(Index);
    }
    // Cleared only after all bound widgets have been given the entry. An entry marked while no
    // selector is bound loses its mark too, but BuildSlots receives the whole list when a selector
    // loads.
    Items(Index).SetItemFlag(FGloamWeaponSelectorItem::FLAG_ItemChanged, FALSE);
  }
}

void UGloamUIWeaponSelector::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel == BROADCAST_ProfileSaved) SelectionIdleFade.SetMode(ProfileSelectionIdleMode());
}

// -- The entries ------------------------------------------------------------------------------------

void UGloamUIWeaponSelector::SetItems(const TArray<UObject*>& _Objects) {
  // Both arrays are emptied with room for the new size, then filled in the same loop so that an
  // index means the same item in each.
  Items.Empty(_Objects.Num());
  ItemObjects.Empty(_Objects.Num());
  for (UObject* Object : _Objects) {
    // A null object keeps a zeroed entry, and its place in ItemObjects, so both stay index for index.
    Items.AddItem(Object ? MakeItem(Object) : FGloamWeaponSelectorItem());
    ItemObjects.AddItem(Object);
  }
  // The quick slots keep their indices across a new list: the entries now at them show it.
  for (const INT Index : QuickAssign) RecomputeQuickAssignIndex(Index);
}

// Unlike SetItems, a null object is dropped rather than given a placeholder, so no index is used
// up.
void UGloamUIWeaponSelector::AddItem(UObject* _Object) {
  if (!_Object) return;
  Items.AddItem(MakeItem(_Object));
  ItemObjects.AddItem(_Object);
}

// The pointer refers into the array itself. SetItems or AddItem can move or remove the entry, so
// don't keep it across those calls.
const FGloamWeaponSelectorItem* UGloamUIWeaponSelector::GetItem(INT _Index) const { return Items.IsValidIndex(_Index) ? &Items(_Index) : nullptr; }

// A linear search that returns the first match if an object is listed twice. Null gives -1 even
// when the list holds null placeholders.
INT UGloamUIWeaponSelector::FindSlot(const UObject* _Object) const {
  if (!_Object) return -1;
  for (INT Index = 0; Index < ItemObjects.Num(); ++Index) {
    if (ItemObjects(Index) == _Object) return Index;
  }
  return -1;
}

// With a ring bound this is its slot capacity, which can differ from the number of entries.
INT UGloamUIWeaponSelector::GetSlotCount() const { return RadialSelector ? RadialSelector->MaxSlotCount : Items.Num(); }

// Only records the counts and marks the entry; the widgets see them on the next Update. An index
// outside the list is ignored.
void UGloamUIWeaponSelector::SetItemCount(INT _Index, INT _PreviousCount, INT _Count) {
  if (!Items.IsValidIndex(_Index)) return;
  FGloamWeaponSelectorItem& Item = Items(_Index);
  Item.PreviousCount = _PreviousCount;
  Item.Count = _Count;
  Item.SetItemFlag(FGloamWeaponSelectorItem::FLAG_ItemChanged, TRUE);
}

void UGloamUIWeaponSelector::SetItemMaxCount(INT _Index, INT _MaxCount) {
  if (!Items.IsValidIndex(_Index)) return;
  Items(_Index).MaxCount = _MaxCount;
  Items(_Index).SetItemFlag(FGloamWeaponSelectorItem::FLAG_ItemChanged, TRUE);
}

void UGloamUIWeaponSelector::SetItemShowCount(INT _Index, UBOOL _bShowCount) {
  // Leaving early when nothing changes avoids a needless widget update and, for the equipped item,
  // waking its fade. The comparison with 0 turns any non-zero argument into a plain true.
  if (!Items.IsValidIndex(_Index) || Items(_Index).bShowCount() == (_bShowCount != 0)) return;
  FGloamWeaponSelectorItem& Item = Items(_Index);
  Item.CountFlags = _bShowCount ? (Item.CountFlags | FGloamWeaponSelectorItem::COUNT_Show) : (Item.CountFlags & ~FGloamWeaponSelectorItem::COUNT_Show);
  Item.SetItemFlag(FGloamWeaponSelectorItem::FLAG_ItemChanged, TRUE);
}

void UGloamUIWeaponSelector::SetItemHidden(INT _Index, UBOOL _bHidden) {
  if (!Items.IsValidIndex(_Index)) return;
  Items(_Index).SetItemFlag(FGloamWeaponSelectorItem::FLAG_Hidden, _bHidden);
  Items(_Index).SetItemFlag(FGloamWeaponSelectorItem::FLAG_ItemChanged, TRUE);
}

UBOOL UGloamUIWeaponSelector::IsItemHidden(INT _Index) const { return Items.IsValidIndex(_Index) && Items(_Index).bHidden(); }

void UGloamUIWeaponSelector::SetSelectedIndex(INT _Index) {
  // An index outside the list (a slot restored from a longer list) equips nothing.
  if (_Index == SelectedIndex || !Items.IsValidIndex(_Index)) return;
  // The old entry must lose its equipped flag before SelectedIndex is overwritten, or its index
  // would be lost. The check covers a previous index that is not in the current list.
  if (Items.IsValidIndex(SelectedIndex)) {
    Items(SelectedIndex).SetItemFlag(FGloamWeaponSelectorItem::FLAG_Equipped, FALSE);
    Items(SelectedIndex).SetItemFlag(FGloamWeaponSelectorItem::FLAG_ItemChanged, TRUE);
  }
  SelectedIndex = _Index;
  Items(_Index).SetItemFlag(FGloamWeaponSelectorItem::FLAG_ItemChanged | FGloamWeaponSelectorItem::FLAG_Equipped, TRUE);
  if (InventorySelection) InventorySelection->SetSelectedItem(_Index);
  SelectionIdleFade.Wake();
}

// Derives the entry's marker from the two quick slots: 1 for the first, 2 for the second, 3 for
// both, -1 for neither. With slots {4, 7}, entry 4 gets 1 and entry 7 gets 2; with {4, 4}, entry 4
// gets 3.
void UGloamUIWeaponSelector::RecomputeQuickAssignIndex(INT _Index) {
  if (!Items.IsValidIndex(_Index)) return;
  const UBOOL bFirst = QuickAssign[0] == _Index;
  const UBOOL bSecond = QuickAssign[1] == _Index;
  const INT Value = bFirst && bSecond ? 3 : bFirst ? 1 : bSecond ? 2 : -1;
  FGloamWeaponSelectorItem& Item = Items(_Index);
  if (Item.QuickAssignIndex == Value) return;
  Item.QuickAssignIndex = Value;
  Item.SetItemFlag(FGloamWeaponSelectorItem::FLAG_ItemChanged, TRUE);
}

// The slot is written before either entry is recomputed, because the recomputation reads both
// slots. From {2, 5}, assigning 5 to slot 0 gives {5, 5}: entry 2 drops to -1 and entry 5 goes
// from 2 to 3. Passing -1 empties the slot.
void UGloamUIWeaponSelector::SetQuickAssign(INT _QuickSlot, INT _Index) {
  if (_QuickSlot != 0 && _QuickSlot != 1) return;
  const INT Old = QuickAssign[_QuickSlot];
  QuickAssign[_QuickSlot] = _Index;
  if (Old != -1) RecomputeQuickAssignIndex(Old);
  RecomputeQuickAssignIndex(_Index);
}

void UGloamUIWeaponSelector::HoverItem(INT _Index) {
  if (_Index == HoveredIndex) return;
  HoveredIndex = _Index;
  // While a selector is open in a non-zero mode, hovering alone assigns the quick slot, with no
  // confirming step. Mode 1 writes slot 0 and any other non-zero mode writes slot 1.
  if (OpenMode != 0) SetQuickAssign(OpenMode == 1 ? 0 : 1, HoveredIndex);
  for (UGFxRadialWeaponSelector* Widget : SelectorsOf(this)) {
    if (Widget) Widget->SelectItem(HoveredIndex);
  }
}

// -- The potions ------------------------------------------------------------------------------------

void UGloamUIWeaponSelector::SetHealthPotionCount(INT _OldCount, INT _NewCount) {
  // Negative counts are stored and shown as 0. The old count is passed on as given.
  HealthPotionCount = Max(_NewCount, 0);
  for (UGFxRadialWeaponSelector* Widget : SelectorsOf(this)) {
    if (Widget) Widget->SetHealthPotionCount(_OldCount, HealthPotionCount);
  }
}

void UGloamUIWeaponSelector::SetFocusPotionCount(INT _OldCount, INT _NewCount) {
  FocusPotionCount = Max(_NewCount, 0);
  for (UGFxRadialWeaponSelector* Widget : SelectorsOf(this)) {
    if (Widget) Widget->SetFocusPotionCount(_OldCount, FocusPotionCount);
  }
}

void UGloamUIWeaponSelector::SetHealthPotionAvailable(UBOOL _bAvailable) {
  // The flag is kept as well as sent, so that PushPotionState can replay it to a widget that loads
  // later.
  PotionFlags = _bAvailable ? (PotionFlags | POTION_Health) : (PotionFlags & ~POTION_Health);
  for (UGFxRadialWeaponSelector* Widget : SelectorsOf(this)) {
    if (Widget) Widget->SetHealthPotionVisible(_bAvailable);
  }
}

void UGloamUIWeaponSelector::SetFocusPotionAvailable(UBOOL _bAvailable) {
  PotionFlags = _bAvailable ? (PotionFlags | POTION_Focus) : (PotionFlags & ~POTION_Focus);
  for (UGFxRadialWeaponSelector* Widget : SelectorsOf(this)) {
    if (Widget) Widget->SetFocusPotionVisible(_bAvailable);
  }
}

// Passed straight to the widgets bound right now; the full state is not stored in this component.
void UGloamUIWeaponSelector::SetHealthPotionFull(UBOOL _bFull) {
  for (UGFxRadialWeaponSelector* Widget : SelectorsOf(this)) {
    if (Widget) Widget->SetHealthPotionFull(_bFull);
  }
}

void UGloamUIWeaponSelector::SetFocusPotionFull(UBOOL _bFull) {
  for (UGFxRadialWeaponSelector* Widget : SelectorsOf(this)) {
    if (Widget) Widget->SetFocusPotionFull(_bFull);
  }
}

// -- Opening and closing ----------------------------------------------------------------------------

void UGloamUIWeaponSelector::OpenRadial(BYTE _Mode) {
  OpenMode = _Mode;
  if (RadialSelector) RadialSelector->Open(_Mode);
  // Keeps the equipped item's display from fading while the ring is open. CloseRadial restores the
  // mode from the profile.
  SelectionIdleFade.SetMode(FGloamUIIdleFade::MODE_AlwaysShown);
}

void UGloamUIWeaponSelector::CloseRadial(UBOOL _bInstant) {
  if (RadialSelector) RadialSelector->Close(_bInstant);
  if (ArraySelector) ArraySelector->Close(_bInstant);
  // Back at 0, HoverItem no longer changes the quick slots.
  OpenMode = 0;
  SelectionIdleFade.SetMode(ProfileSelectionIdleMode());
}

UBOOL UGloamUIWeaponSelector::IsRadialOpen() const { return RadialSelector && RadialSelector->IsOpen(); }

// Shares OpenMode with the ring, so hovering assigns quick slots here too, but the idle fade is
// left alone.
void UGloamUIWeaponSelector::OpenBar(BYTE _Mode) {
  OpenMode = _Mode;
  if (BarSelector) BarSelector->Open(_Mode);
}

void UGloamUIWeaponSelector::CloseBar() {
  if (BarSelector) BarSelector->Close(FALSE);
}

UBOOL UGloamUIWeaponSelector::IsBarOpen() const { return BarSelector && BarSelector->IsOpen(); }

// Display names are cached when an entry is made, so they have to be looked up again when the
// localized text changes. The entries are renamed before the widgets are told to refresh their
// texts. Null placeholders keep their empty name.
void UGloamUIWeaponSelector::RefreshItemNames() {
  for (INT Index = 0; Index < ItemObjects.Num(); ++Index) {
    if (ItemObjects(Index) && Items.IsValidIndex(Index)) Items(Index).DisplayName = LocalizeItemName(ItemObjects(Index));
  }
  if (RadialSelector) RadialSelector->RefreshTexts();
  if (BarSelector) BarSelector->RefreshTexts();
}
