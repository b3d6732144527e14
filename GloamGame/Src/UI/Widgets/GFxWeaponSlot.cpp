/*
 * Drives the Flash clips of the weapon selector's ring segments, bar buttons and potion button.
 * InitSlot or InitPotionSlot has to run first: it looks up the child clips and keeps them in
 * fields that the setters write through, skipping a clip that was not found. For weapon slots
 * SetItem then pushes an item, or the empty look, into those clips. Selection and the disabled
 * look are bits in mButtonState; Select, Deselect and SetCount change the bits, and
 * UpdateButtonState turns them into a label played on the button.
 */
#include "Widgets/GFxWeaponSlot.h"

#include "GloamUIHelpers.h"
#include "GloamUIWeaponSelector.h"
#include "UnCString.h"
#include "UnClassBuilder.h"

namespace {

// A null parent gives null, so lookups can be chained without checks: one missing clip makes the
// clips below it null too.
UGFxObject* ChildOf(UGFxObject* _Parent, const TCHAR* _Path) { return _Parent ? _Parent->GetObject(_Path, UGFxObject::StaticClass()) : nullptr; }

// Looked up again at each use instead of being kept in a field.
UGFxObject* InfosOf(UGFxObject* _InfosHolder) { return ChildOf(_InfosHolder, TEXT("infos_mc")); }

void SetSlotClipVisible(UGFxObject* _Clip, UBOOL _bVisible) {
  if (_Clip) _Clip->SetVisible(_bVisible);
}

}  // namespace

void SetWeaponSlotIcon(UGFxObject* _InfosHolder, const FString& _Label) {
  if (UGFxObject* Icon = ChildOf(InfosOf(_InfosHolder), TEXT("icon_mc"))) Icon->GotoAndStop(_Label);
}

// -- The ring's segment -----------------------------------------------------------------------------

IMPLEMENT_CLASS(UGFxRadialWeaponSlot) {
  CONFIG(Engine);
  // Transient keeps these references out of saved data; InitSlot finds the clips again.
  PROPERTY(mButtonHolder, CPF_Transient);
  PROPERTY(mButton, CPF_Transient);
  PROPERTY(mBackground, CPF_Transient);
  PROPERTY(mInfosHolder, CPF_Transient);
  PROPERTY(mEquipped, CPF_Transient);
  PROPERTY(mTabHighlight, CPF_Transient);
  PROPERTY(mBackgroundQuickAssign, CPF_Transient);
  PROPERTY(mQuickAssignTab, CPF_Transient);
  PROPERTY(mQuickAssignIcon, CPF_Transient);
  PROPERTY_INT(mButtonState, CPF_Transient);
}

// Null counts as not shown, so a caller can pass null for an empty slot, and SetItem reads the
// item after this test has passed.
UBOOL UGFxRadialWeaponSlot::IsShown(const FGloamWeaponSelectorItem* _Item) { return _Item && _Item->bPresent() && !_Item->bHidden(); }

// Order matters: the holder gives the button, and the button gives the other four.
void UGFxRadialWeaponSlot::BindCommonClips() {
  mButtonHolder = ChildOf(this, TEXT("buttonHolder_mc"));
  mButton = ChildOf(mButtonHolder, TEXT("button_mc"));
  mBackground = ChildOf(mButton, TEXT("background_mc"));
  mInfosHolder = ChildOf(mButton, TEXT("infosHolder_mc"));
  mEquipped = ChildOf(mButton, TEXT("equipped_mc"));
  mTabHighlight = ChildOf(mButton, TEXT("tabHighlight_mc"));
}

void UGFxRadialWeaponSlot::InitSlot(const FGloamWeaponSelectorItem* _Item) {
  BindCommonClips();
  mBackgroundQuickAssign = ChildOf(mButton, TEXT("backgroundQuickAssign_mc"));
  mQuickAssignTab = ChildOf(mButton, TEXT("quickAssignTab_mc"));
  // The icon sits inside the tab, so the tab has to be found first.
  mQuickAssignIcon = ChildOf(mQuickAssignTab, TEXT("quickAssignIcon_mc"));
  // The first UpdateButtonState always plays a label.
  mButtonState |= STATE_Changed;
  SetItem(_Item);
}

void UGFxRadialWeaponSlot::SetItem(const FGloamWeaponSelectorItem* _Item) {
  if (IsShown(_Item)) {
    SetSlotClipVisible(mInfosHolder, TRUE);
    UpdateBackgroundKind(_Item);
    SetIcon(_Item->IconLabel);
    SetEquipped(_Item->bEquipped());
    SetQuickAssignIndex(_Item->QuickAssignIndex);
    SetCount(_Item->Count, _Item->bShowCount());
    UpdateButtonState();
    return;
  }
  if (mBackground) mBackground->GotoAndStop(TEXT("_EMPTY"));
  // SetAssignMode reads this visibility to tell a filled slot from an empty one.
  SetSlotClipVisible(mInfosHolder, FALSE);
  SetEquipped(FALSE);
  SetQuickAssignIndex(-1);
  UpdateButtonState();
}

void UGFxRadialWeaponSlot::UpdateBackgroundKind(const FGloamWeaponSelectorItem* _Item) {
  if (!mBackground) return;
  // The kind comes from the icon label: "FireArrow" contains "Arrow" and gets _Arrow, "Dagger"
  // gets _Other.
  const UBOOL bArrow = _Item && appStrstr(*_Item->IconLabel, TEXT("Arrow")) != nullptr;
  mBackground->GotoAndStop(bArrow ? TEXT("_Arrow") : TEXT("_Other"));
}

void UGFxRadialWeaponSlot::SetIcon(const FString& _Label) { SetWeaponSlotIcon(mInfosHolder, _Label); }

// A count of 0 disables the slot even when the count itself is not displayed. Going from 3 to 0
// sets Disabled and Changed; the label follows at the next UpdateButtonState, which SetItem calls
// right after.
void UGFxRadialWeaponSlot::SetCount(INT _Count, UBOOL _bShowCount) {
  const UBOOL bWasDisabled = IsDisabled();
  const UBOOL bDisabled = _Count == 0;
  mButtonState = (mButtonState & STATE_Selected) | (bDisabled ? STATE_Disabled : 0) | (bDisabled != bWasDisabled ? STATE_Changed : 0);
  UGFxObject* CountHolder = ChildOf(InfosOf(mInfosHolder), TEXT("countHolder_mc"));
  if (!CountHolder) return;
  CountHolder->SetVisible(_bShowCount);
  if (!_bShowCount) return;
  CountHolder->GotoAndStop(bDisabled ? TEXT("_Empty") : TEXT("_Normal"));
  // Looked up after the jump, since a Flash frame can carry its own instance of a child.
  SetGFxTextFieldText(ChildOf(CountHolder, TEXT("count_mc")), FString::Printf(TEXT("%d"), _Count));
}

void UGFxRadialWeaponSlot::UpdateButtonState() {
  // Without a change nothing is played, so repeated calls do not restart the button's animation.
  if (!(mButtonState & STATE_Changed)) return;
  if (mButton) {
    // Two bits give four labels: up, disabled, selected_up and selected_disabled.
    const FString Label = FString(IsSelected() ? TEXT("selected_") : TEXT("")) + (IsDisabled() ? TEXT("disabled") : TEXT("up"));
    mButton->GotoAndPlay(Label);
  }
  mButtonState &= ~STATE_Changed;
}

// Keeps the Disabled bit and marks a change only if the slot was not selected yet, so selecting
// twice in a row plays the label once.
void UGFxRadialWeaponSlot::Select() {
  const UBOOL bWasSelected = IsSelected();
  mButtonState = (mButtonState & STATE_Disabled) | STATE_Selected | (bWasSelected ? 0 : STATE_Changed);
  UpdateButtonState();
}

// Mirrors Select: a disabled, selected slot goes from selected_disabled to disabled, and an
// unselected one plays nothing.
void UGFxRadialWeaponSlot::Deselect() {
  const UBOOL bWasSelected = IsSelected();
  mButtonState = (mButtonState & STATE_Disabled) | (bWasSelected ? STATE_Changed : 0);
  UpdateButtonState();
}

void UGFxRadialWeaponSlot::SetEquipped(UBOOL _bEquipped) { SetSlotClipVisible(mEquipped, _bEquipped); }

// Mode 0 is the normal look; other values swap the background for the assignment one.
void UGFxRadialWeaponSlot::SetAssignMode(BYTE _Mode) {
  SetSlotClipVisible(mTabHighlight, _Mode == 0);
  SetSlotClipVisible(mBackground, _Mode == 0);
  if (!mBackgroundQuickAssign) return;
  // The assignment look only on a slot that holds an item.
  mBackgroundQuickAssign->SetVisible(_Mode != 0 && mInfosHolder && mInfosHolder->GetVisible());
}

void UGFxRadialWeaponSlot::SetQuickAssignIndex(INT _Index) {
  // -1 means not assigned; hiding the tab hides the icon inside it.
  SetSlotClipVisible(mQuickAssignTab, _Index != -1);
  if (mQuickAssignIcon) mQuickAssignIcon->GotoAndStopI(_Index);
}

void UGFxRadialWeaponSlot::SetSlotRotation(FLOAT _Degrees) {
  SetFloat(TEXT("rotation"), _Degrees);
  // Icon, count and quick-assign icon stay upright while the segment turns.
  if (UGFxObject* Infos = InfosOf(mInfosHolder)) Infos->SetFloat(TEXT("rotation"), -_Degrees);
  // Lies in the tab, outside the infos clip, so it needs its own counter-rotation.
  if (mQuickAssignIcon) mQuickAssignIcon->SetFloat(TEXT("rotation"), -_Degrees);
}

// -- The bar's button -------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGFxBarWeaponSlot) {
  CONFIG(Engine);
  PROPERTY(mKeyMapping, CPF_Transient);
}

void UGFxBarWeaponSlot::InitSlot(const FGloamWeaponSelectorItem* _Item) {
  BindCommonClips();
  // Bound here in place of the ring's quick-assign clips, which this SetItem does not touch.
  mKeyMapping = ChildOf(mButton, TEXT("keymapping_mc"));
  mButtonState |= STATE_Changed;
  SetItem(_Item);
}

void UGFxBarWeaponSlot::SetItem(const FGloamWeaponSelectorItem* _Item) {
  if (IsShown(_Item)) {
    SetSlotClipVisible(mInfosHolder, TRUE);
    SetSlotClipVisible(mKeyMapping, TRUE);
    UpdateBackgroundKind(_Item);
    SetIcon(_Item->IconLabel);
    // May also drop the selection, as SetEquipped below calls Deselect for an equipped item.
    SetEquipped(_Item->bEquipped());
    SetCount(_Item->Count, _Item->bShowCount());
    UpdateButtonState();
    return;
  }
  if (mBackground) mBackground->GotoAndStop(TEXT("_EMPTY"));
  SetSlotClipVisible(mInfosHolder, FALSE);
  SetSlotClipVisible(mKeyMapping, FALSE);
  SetEquipped(FALSE);
  UpdateButtonState();
}

void UGFxBarWeaponSlot::SetAssignMode(BYTE _Mode) {
  SetSlotClipVisible(mTabHighlight, _Mode == 0);
  SetSlotClipVisible(mBackground, _Mode == 0);
}

void UGFxBarWeaponSlot::SetEquipped(UBOOL _bEquipped) {
  // Without the marker clip the selection is left alone as well.
  if (!mEquipped) return;
  mEquipped->SetVisible(_bEquipped);
  // The equipped marker replaces the selected look; clearing the marker does not bring the
  // selection back.
  if (_bEquipped) Deselect();
}

// -- The bar's potion button ------------------------------------------------------------------------

IMPLEMENT_CLASS(UGFxBarPotionSlot) {
  CONFIG(Engine);
  PROPERTY(mButtonHolder, CPF_Transient);
  PROPERTY(mButton, CPF_Transient);
  PROPERTY(mBackground, CPF_Transient);
  PROPERTY(mInfosHolder, CPF_Transient);
  PROPERTY(mEquipped, CPF_Transient);
  PROPERTY(mKeyMapping, CPF_Transient);
  PROPERTY(mTabHighlight, CPF_Transient);
}

// Binds the same clip tree as a weapon slot but keeps no button state. The count is left as the
// movie has it until SetCount is called.
void UGFxBarPotionSlot::InitPotionSlot(const FString& _IconLabel, const FString& _KeyText) {
  mButtonHolder = ChildOf(this, TEXT("buttonHolder_mc"));
  mButton = ChildOf(mButtonHolder, TEXT("button_mc"));
  mBackground = ChildOf(mButton, TEXT("background_mc"));
  mInfosHolder = ChildOf(mButton, TEXT("infosHolder_mc"));
  mEquipped = ChildOf(mButton, TEXT("equipped_mc"));
  mKeyMapping = ChildOf(mButton, TEXT("keymapping_mc"));
  mTabHighlight = ChildOf(mButton, TEXT("tabHighlight_mc"));
  SetSlotClipVisible(mInfosHolder, TRUE);
  SetSlotClipVisible(mEquipped, FALSE);
  SetIcon(_IconLabel);
  SetGFxTextFieldText(mKeyMapping, _KeyText);
}

void UGFxBarPotionSlot::SetIcon(const FString& _Label) { SetWeaponSlotIcon(mInfosHolder, _Label); }

void UGFxBarPotionSlot::SetCount(INT _Count) {
  UGFxObject* CountHolder = ChildOf(InfosOf(mInfosHolder), TEXT("countHolder_mc"));
  if (!CountHolder) return;
  // Unlike the weapon slots, the count has no switch to hide it, and 0 changes just this frame,
  // not the button.
  CountHolder->GotoAndStop(_Count != 0 ? TEXT("_Normal") : TEXT("_Empty"));
  SetGFxTextFieldText(ChildOf(CountHolder, TEXT("count_mc")), FString::Printf(TEXT("%d"), _Count));
}
