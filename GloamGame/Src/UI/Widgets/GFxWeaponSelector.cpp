/*
 * Shows the weapons and potions of the hero, either as a ring or as a bar of number keys.
 * BuildSlots comes first: it finds the child clips and attaches one slot for each item, up to
 * MaxSlotCount. UpdateSlot, SelectItem and the potion setters then change those slots in place,
 * while Open and Close play their animations. The ring uses item indices for its slots and its
 * selection. The bar uses positions instead, which BarLayout maps to and from item indices, and
 * keeps its two potion slots apart from the weapon slots.
 */
#include "Widgets/GFxWeaponSelector.h"

#include "GloamUIComponentManager.h"
#include "GloamUIHelpers.h"
#include "GloamUIText.h"
#include "GloamUIWeaponSelector.h"
#include "HUD/GloamUIHUD.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnLocalize.h"
#include "Widgets/GFxWeaponSlot.h"

namespace {

const TCHAR* const WeaponBarKeyPrefix = TEXT("$$Actions$$ $Button.WeaponBar_");
const TCHAR* const HealthPotionKey = TEXT("$$Actions$$ $Button.ConsumeHealthPotion");
const TCHAR* const FocusPotionKey = TEXT("$$Actions$$ $Button.ConsumeFocusPotion");

// The HUD's translation of a key; the global UI texts without a HUD.
FString TranslateHUDText(const TCHAR* _Key) {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  if (AGloamUIHUD* HUD = Manager ? Manager->GetHUD() : nullptr) return HUD->Translate(_Key);
  return LocalizeGlobalUIText(_Key, TRUE);
}

// Positions count from 0 but the action names from 1, so position 0 gives "WeaponBar_1" and
// position 9 gives "WeaponBar_10".
FString WeaponBarKey(INT _Position) { return FString::Printf(TEXT("%s%d"), WeaponBarKeyPrefix, _Position + 1); }

// Polish and Czech names are shown as written. The answer is kept for the language it was made for.
UBOOL NamesKeepTheirCase() {
  static FString Language;
  static UBOOL bKeep = FALSE;
  const TCHAR* Current = appGetLanguageExt();
  // The empty test covers the first call, before any language has been stored.
  if (Language.IsEmpty() || appStricmp(*Language, Current) != 0) {
    Language = Current;
    bKeep = appStricmp(Current, TEXT("POL")) == 0 || appStricmp(Current, TEXT("CZE")) == 0;
  }
  return bKeep;
}

// A translated format with one integer: its first "%d" takes the value and "%%" is a percent sign;
// the text never reaches printf, so a stray conversion in a translation shows as written.
FString FormatOneInt(const FString& _Format, INT _Value) {
  // With the value 6, the text "%d of %d, 50%%" becomes "6 of %d, 50%".
  FString Out;
  UBOOL bDone = FALSE;
  const TCHAR* Text = *_Format;
  for (INT Index = 0; Text[Index]; ++Index) {
    if (Text[Index] == '%' && Text[Index + 1] == '%') {
      Out += TEXT("%");
      // Both signs are passed over together, so "%%d" comes out as "%d" and does not take the
      // value.
      ++Index;
    } else if (!bDone && Text[Index] == '%' && Text[Index + 1] == 'd') {
      Out += FString::Printf(TEXT("%d"), _Value);
      bDone = TRUE;
      ++Index;
    } else {
      Out += FString::Chr(Text[Index]);
    }
  }
  return Out;
}

void SetSelectorClipVisible(UGFxObject* _Clip, UBOOL _bVisible) {
  if (_Clip) _Clip->SetVisible(_bVisible);
}

// An instant change goes straight to frame 1 and stops there, without playing the outro.
void PlayOrRewind(UGFxObject* _Clip, UBOOL _bInstant) {
  if (!_Clip) return;
  if (_bInstant) {
    _Clip->GotoAndStopI(1);
  } else {
    _Clip->GotoAndPlay(TEXT("_Outro"));
  }
}

}  // namespace

// -- The ring ---------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGFxRadialWeaponSelector) {
  CONFIG(Engine);
  PROPERTY(mInfoDisplayer, CPF_Transient);
  PROPERTY(mQuickSwapText, CPF_Transient);
  PROPERTY(mHealthPotion, CPF_Transient);
  PROPERTY(mFocusPotion, CPF_Transient);
  PROPERTY(mSlotHolder, CPF_Transient);
  PROPERTY(mSlots, CPF_Transient);
  PROPERTY(mOpenMode, CPF_Transient);
  PROPERTY(mOpenState, CPF_Transient);
  PROPERTY(mSelectedIndex, CPF_Transient);
  PROPERTY(MaxSlotCount, CPF_Config);
  PROPERTY(mSelector, CPF_Transient);
}

// Falls back on the HUD's selector component when no selector was set, and gives null when there
// is neither.
const FGloamWeaponSelectorItem* UGFxRadialWeaponSelector::FetchItem(INT _Index) const {
  const UGloamUIWeaponSelector* Selector = mSelector ? mSelector : GetWeaponSelectorComponent();
  return Selector ? Selector->GetItem(_Index) : nullptr;
}

void UGFxRadialWeaponSelector::SetPotionInfo(UGFxObject* _Clip, INT _IconFrame, const FString& _Name, const FString& _ButtonText) {
  if (!_Clip) return;
  _Clip->SetInt(TEXT("iconFrame"), _IconFrame);
  _Clip->SetString(TEXT("buttonTxt"), _ButtonText);
  _Clip->SetString(TEXT("nameTxt"), _Name);
  // The potion starts out as full until one of the SetPotionFull calls for it says otherwise.
  _Clip->SetBool(TEXT("bFull"), TRUE);
}

void UGFxRadialWeaponSelector::SetPotionCounts(UGFxObject* _Clip, INT _OldCount, INT _NewCount) {
  if (!_Clip) return;
  _Clip->SetInt(TEXT("oldCount"), _OldCount);
  _Clip->SetInt(TEXT("count"), _NewCount);
  // Only a falling count marks a potion as consumed: 3 to 2 does, while 2 to 3 or an unchanged
  // count does not.
  _Clip->SetBool(TEXT("bConsumed"), _NewCount < _OldCount);
}

void UGFxRadialWeaponSelector::BuildSlots(const TArray<FGloamWeaponSelectorItem>& _Items) {
  mFocusPotion = GetObject(TEXT("focusPotion_mc"));
  SetPotionInfo(mFocusPotion, 1, TranslateHUDText(TEXT("HUD_Focus")), TranslateHUDText(TEXT("HUD_ConsumeFocusPotion")));
  mHealthPotion = GetObject(TEXT("healthPotion_mc"));
  SetPotionInfo(mHealthPotion, 2, TranslateHUDText(TEXT("HUD_Health")), TranslateHUDText(TEXT("HUD_ConsumeHealthPotion")));
  mInfoDisplayer = GetObject(TEXT("infoDisplayer_mc"));
  // Hidden until UpdateInfoDisplay has a selected item that is present.
  SetSelectorClipVisible(mInfoDisplayer, FALSE);
  mQuickSwapText = GetObject(TEXT("quickSwapTxt_mc"));
  SetSelectorClipVisible(mQuickSwapText, FALSE);
  mSlotHolder = GetObject(TEXT("slotHolder_mc"));
  const INT Count = Min(_Items.Num(), MaxSlotCount);
  // An empty list must stop here, as the step below divides by the count.
  if (Count <= 0 || !mSlotHolder) return;
  // Slot 0 sits half a step from the top; the others follow at equal steps.
  const FLOAT Step = 360.f / Count;
  const FLOAT Half = Step / 2.f;
  for (INT Index = 0; Index < Count; ++Index) {
    auto* Slot = Cast<UGFxRadialWeaponSlot>(mSlotHolder->AttachMovie(TEXT("ButtonAnim"), FString(), -1, UGFxRadialWeaponSlot::StaticClass()));
    if (!Slot) continue;
    Slot->InitSlot(&_Items(Index));
    // With 8 items the step is 45 degrees and half of it 22.5. Slot 0 is then turned to 337.5,
    // slot 1 to 292.5 and slot 7 to 22.5.
    Slot->SetSlotRotation(360.f - (Half + Index * Step));
    mSlots.AddItem(Slot);
  }
}

void UGFxRadialWeaponSelector::UpdateSlot(INT _Index) {
  const FGloamWeaponSelectorItem* Item = FetchItem(_Index);
  if (Item && mSlots.IsValidIndex(_Index) && mSlots(_Index)) mSlots(_Index)->SetItem(Item);
  // The info display shows the selected item's count and name too, so it has to follow the slot. A
  // missing item hides it.
  if (_Index == mSelectedIndex) UpdateInfoDisplay(Item);
}

// The old slot is deselected before mSelectedIndex is overwritten, since that is the only record
// of it. An index of -1 selects no slot and hides the info display.
void UGFxRadialWeaponSelector::SelectItem(INT _Index) {
  if (mSlots.IsValidIndex(mSelectedIndex) && mSlots(mSelectedIndex)) mSlots(mSelectedIndex)->Deselect();
  mSelectedIndex = _Index;
  if (mSlots.IsValidIndex(_Index) && mSlots(_Index)) mSlots(_Index)->Select();
  UpdateInfoDisplay(FetchItem(_Index));
}

void UGFxRadialWeaponSelector::UpdateInfoDisplay(const FGloamWeaponSelectorItem* _Item) {
  if (!mInfoDisplayer) return;
  const UBOOL bShown = mSelectedIndex != -1 && _Item && _Item->bPresent();
  mInfoDisplayer->SetVisible(bShown);
  if (!bShown) return;
  mInfoDisplayer->GotoAndStop(_Item->Count != 0 ? TEXT("Normal") : TEXT("Empty"));
  // The name goes into capitals except in the languages where NamesKeepTheirCase says no.
  SetGFxTextFieldText(mInfoDisplayer->GetObject(TEXT("weaponText_mc")), NamesKeepTheirCase() ? _Item->DisplayName : _Item->DisplayName.ToUpper());
  if (UGFxObject* Icon = mInfoDisplayer->GetObject(TEXT("iconAsset_mc"))) Icon->GotoAndStop(_Item->IconLabel);
  if (UGFxObject* CountText = mInfoDisplayer->GetObject(TEXT("weaponCount_mc"))) {
    CountText->SetVisible(_Item->bShowCount());
    if (_Item->bShowCount()) SetGFxTextFieldText(CountText, FString::Printf(TEXT("%d"), _Item->Count));
  }
  if (UGFxObject* MaxText = mInfoDisplayer->GetObject(TEXT("weaponMaxCount_mc"))) {
    // A maximum of -1 means that there is none to show.
    MaxText->SetVisible(_Item->MaxCount != -1);
    if (_Item->MaxCount != -1) SetGFxTextFieldText(MaxText, FormatOneInt(TranslateHUDText(TEXT("WeaponSelector_MaxCount")), _Item->MaxCount));
  }
}

void UGFxRadialWeaponSelector::RefreshTexts() {
  if (mFocusPotion) {
    // The text is emptied before it is set, so the clip receives a changed value even if the new
    // text equals the old one. The health potion below needs the same.
    mFocusPotion->SetString(TEXT("buttonTxt"), FString());
    mFocusPotion->SetString(TEXT("buttonTxt"), TranslateHUDText(TEXT("HUD_ConsumeFocusPotion")));
    mFocusPotion->SetString(TEXT("nameTxt"), TranslateHUDText(TEXT("HUD_Focus")));
    SetGFxTextFieldText(mFocusPotion->GetObject(TEXT("potionFullTxt_mc")), TranslateHUDText(TEXT("FullTxt")));
  }
  if (mHealthPotion) {
    mHealthPotion->SetString(TEXT("buttonTxt"), FString());
    mHealthPotion->SetString(TEXT("buttonTxt"), TranslateHUDText(TEXT("HUD_ConsumeHealthPotion")));
    mHealthPotion->SetString(TEXT("nameTxt"), TranslateHUDText(TEXT("HUD_Health")));
    SetGFxTextFieldText(mHealthPotion->GetObject(TEXT("potionFullTxt_mc")), TranslateHUDText(TEXT("FullTxt")));
  }
}

void UGFxRadialWeaponSelector::SetHealthPotionCount(INT _OldCount, INT _NewCount) { SetPotionCounts(mHealthPotion, _OldCount, _NewCount); }
void UGFxRadialWeaponSelector::SetFocusPotionCount(INT _OldCount, INT _NewCount) { SetPotionCounts(mFocusPotion, _OldCount, _NewCount); }
void UGFxRadialWeaponSelector::SetFocusPotionVisible(UBOOL _bVisible) { SetSelectorClipVisible(mFocusPotion, _bVisible); }
void UGFxRadialWeaponSelector::SetHealthPotionVisible(UBOOL _bVisible) { SetSelectorClipVisible(mHealthPotion, _bVisible); }

void UGFxRadialWeaponSelector::SetFocusPotionFull(UBOOL _bFull) {
  if (mFocusPotion) mFocusPotion->SetBool(TEXT("bFull"), _bFull);
}

void UGFxRadialWeaponSelector::SetHealthPotionFull(UBOOL _bFull) {
  if (mHealthPotion) mHealthPotion->SetBool(TEXT("bFull"), _bFull);
}

// Each slot learns the mode before its intro starts, so it does not begin to play in the mode of
// the last opening. The quick swap text belongs to modes 1 and 2 only.
void UGFxRadialWeaponSelector::Open(BYTE _Mode) {
  mOpenMode = _Mode;
  GotoAndPlay(TEXT("_Intro"));
  for (UGFxRadialWeaponSlot* Slot : mSlots) {
    if (!Slot) continue;
    Slot->SetAssignMode(_Mode);
    Slot->GotoAndPlay(TEXT("_Intro"));
  }
  SetSelectorClipVisible(mQuickSwapText, _Mode == 1 || _Mode == 2);
  mOpenState = 0;
}

// The ring's own clip and its slots are separate timelines, so each has to be closed by itself.
void UGFxRadialWeaponSelector::Close(UBOOL _bInstant) {
  PlayOrRewind(this, _bInstant);
  for (UGFxRadialWeaponSlot* Slot : mSlots) PlayOrRewind(Slot, _bInstant);
  mOpenState = 3;
}

// -- The grid ---------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGFxGridWeaponSelector) { CONFIG(Engine); }

// -- The bar ----------------------------------------------------------------------------------------

UBOOL UGFxBarWeaponSelector::bHealthPotionFull = FALSE;
// Both flags are static, so they outlive a bar, and a bar built later starts from the state last
// told.
UBOOL UGFxBarWeaponSelector::bFocusPotionFull = FALSE;

IMPLEMENT_CLASS(UGFxBarWeaponSelector) {
  CONFIG(Engine);
  PROPERTY(mHealthPotionSlot, CPF_Transient);
  PROPERTY(mFocusPotionSlot, CPF_Transient);
}

namespace {

// The number keys 1 to 0 on the bar, as the entries are ordered in the list.
constexpr INT BarLayout[10] = {9, 1, 0, 2, 3, 4, 5, 8, 7, 6};

}  // namespace

// Position 0, the key 1, shows entry 9 of the list, and position 9, the key 0, shows entry 6.
// Outside the ten keys the answer is -1, which is no valid entry.
INT UGFxBarWeaponSelector::BarItemIndex(INT _Position) { return _Position >= 0 && _Position < 10 ? BarLayout[_Position] : -1; }

// The reverse of BarItemIndex: entry 9 gives position 0 and entry 6 gives position 9. This works
// because the layout holds each number from 0 to 9 exactly once. Entries beyond those have no key
// and give -1.
INT UGFxBarWeaponSelector::BarPosition(INT _ItemIndex) {
  if (_ItemIndex == -1) return -1;
  for (INT Position = 0; Position < 10; ++Position) {
    if (BarLayout[Position] == _ItemIndex) return Position;
  }
  return -1;
}

void UGFxBarWeaponSelector::BuildSlots(const TArray<FGloamWeaponSelectorItem>& _Items) {
  mSlotHolder = GetObject(TEXT("slotHolder_mc"));
  if (!mSlotHolder) return;
  const INT Count = Min(_Items.Num(), MaxSlotCount);
  for (INT Position = 0; Position < Count; ++Position) {
    const INT Index = BarItemIndex(Position);
    auto* Slot = Cast<UGFxBarWeaponSlot>(mSlotHolder->AttachMovie(TEXT("InvSlotPCAnim"), FString(), -1, UGFxBarWeaponSlot::StaticClass()));
    if (!Slot) continue;
    // A list shorter than the layout shows an empty button where its entry is missing.
    Slot->InitSlot(_Items.IsValidIndex(Index) ? &_Items(Index) : nullptr);
    const FLOAT Width = Slot->GetFloat(TEXT("width"));
    // Buttons stand side by side without gaps: at a width of 60, position 3 starts at 180.
    Slot->SetPosition(Position * Width, 0.f);
    SetGFxTextFieldText(Slot->mKeyMapping, WeaponBarKey(Position));
    mSlots.AddItem(Slot);
  }
  // The potion slots are not added to mSlots, so an index there remains a weapon position. In
  // return, code that walks mSlots does not reach them, and Open and Close have to handle them
  // separately.
  mHealthPotionSlot = Cast<UGFxBarPotionSlot>(mSlotHolder->AttachMovie(TEXT("InvSlotPCAnim"), FString(), -1, UGFxBarPotionSlot::StaticClass()));
  if (mHealthPotionSlot) mHealthPotionSlot->InitPotionSlot(TEXT("Consumables_Health"), HealthPotionKey);
  mFocusPotionSlot = Cast<UGFxBarPotionSlot>(mSlotHolder->AttachMovie(TEXT("InvSlotPCAnim"), FString(), -1, UGFxBarPotionSlot::StaticClass()));
  if (mFocusPotionSlot) mFocusPotionSlot->InitPotionSlot(TEXT("Consumables_Focus"), FocusPotionKey);
  // Half a button of gap after the last weapon button.
  const FLOAT Width = mFocusPotionSlot ? mFocusPotionSlot->GetFloat(TEXT("width")) : 0.f;
  // With 10 weapon buttons of width 60 the last one ends at 600. The health potion is then placed
  // at 630 and the focus potion at 690.
  if (mHealthPotionSlot) mHealthPotionSlot->SetPosition((Count + 0.5f) * Width, 0.f);
  if (mFocusPotionSlot) mFocusPotionSlot->SetPosition((Count + 1.5f) * Width, 0.f);
  // A newly built bar begins in the closed state, with the potion slots included.
  Close(FALSE);
}

// The item is fetched by its list index but its slot is found by position. The two differ for most
// entries, so they must not be swapped. The bar binds no info display, so there is none to
// refresh.
void UGFxBarWeaponSelector::UpdateSlot(INT _Index) {
  const INT Position = BarPosition(_Index);
  const FGloamWeaponSelectorItem* Item = FetchItem(_Index);
  if (Item && mSlots.IsValidIndex(Position) && mSlots(Position)) mSlots(Position)->SetItem(Item);
}

// mSelectedIndex holds a bar position here and not an item index as in the ring. An entry without
// a key gives -1, which leaves no slot selected.
void UGFxBarWeaponSelector::SelectItem(INT _Index) {
  if (mSlots.IsValidIndex(mSelectedIndex) && mSlots(mSelectedIndex)) mSlots(mSelectedIndex)->Deselect();
  mSelectedIndex = BarPosition(_Index);
  if (mSlots.IsValidIndex(mSelectedIndex) && mSlots(mSelectedIndex)) mSlots(mSelectedIndex)->Select();
}

void UGFxBarWeaponSelector::RefreshTexts() {
  // Records which states the texts are made for. The two setters below compare against these to
  // tell whether a refresh is needed.
  mShownHealthFull = bHealthPotionFull;
  mShownFocusFull = bFocusPotionFull;
  for (INT Position = 0; Position < mSlots.Num(); ++Position) {
    auto* Slot = Cast<UGFxBarWeaponSlot>(mSlots(Position));
    if (!Slot) continue;
    // Emptied first because the key's text names the action and stays the same when another key is
    // bound to it. The second call then still changes the field.
    SetGFxTextFieldText(Slot->mKeyMapping, FString());
    SetGFxTextFieldText(Slot->mKeyMapping, WeaponBarKey(Position));
  }
  const struct {
    UGFxBarPotionSlot* Slot;
    UBOOL bFull;
    const TCHAR* Key;
  } Potions[] = {{mHealthPotionSlot, bHealthPotionFull, HealthPotionKey}, {mFocusPotionSlot, bFocusPotionFull, FocusPotionKey}};
  for (const auto& Potion : Potions) {
    if (!Potion.Slot) continue;
    // A full potion shows the translated word in place of its key, as the same text field serves
    // for both.
    if (Potion.bFull) {
      SetGFxTextFieldText(Potion.Slot->mKeyMapping, TranslateHUDText(TEXT("FullTxt")));
    } else {
      SetGFxTextFieldText(Potion.Slot->mKeyMapping, FString());
      SetGFxTextFieldText(Potion.Slot->mKeyMapping, Potion.Key);
    }
  }
}

// The bar shows just the current count, so the old one is not used.
void UGFxBarWeaponSelector::SetHealthPotionCount(INT /*_OldCount*/, INT _NewCount) {
  if (mHealthPotionSlot) mHealthPotionSlot->SetCount(_NewCount);
}

void UGFxBarWeaponSelector::SetFocusPotionCount(INT /*_OldCount*/, INT _NewCount) {
  if (mFocusPotionSlot) mFocusPotionSlot->SetCount(_NewCount);
}

void UGFxBarWeaponSelector::SetFocusPotionVisible(UBOOL _bVisible) { SetSelectorClipVisible(mFocusPotionSlot, _bVisible); }
void UGFxBarWeaponSelector::SetHealthPotionVisible(UBOOL _bVisible) { SetSelectorClipVisible(mHealthPotionSlot, _bVisible); }

// The hero's state is told every frame: the texts are made again only when what they show changes.
void UGFxBarWeaponSelector::SetFocusPotionFull(UBOOL _bFull) {
  // Turned into exactly TRUE or FALSE, because the value is compared as a number below. Another
  // nonzero value would look like a change on each call.
  bFocusPotionFull = _bFull ? TRUE : FALSE;
  // Both potions are compared, although only one was set, because the flags are shared and
  // RefreshTexts brings both texts up to date in one go.
  if (mShownFocusFull != (INT)bFocusPotionFull || mShownHealthFull != (INT)bHealthPotionFull) RefreshTexts();
}

void UGFxBarWeaponSelector::SetHealthPotionFull(UBOOL _bFull) {
  bHealthPotionFull = _bFull ? TRUE : FALSE;
  if (mShownFocusFull != (INT)bFocusPotionFull || mShownHealthFull != (INT)bHealthPotionFull) RefreshTexts();
}

// The base class opens the ring's clip and the weapon slots, and the potion slots follow here.
// Their highlight and background are shown in mode 0 only, and are set before the intro plays.
void UGFxBarWeaponSelector::Open(BYTE _Mode) {
  Super::Open(_Mode);
  for (UGFxBarPotionSlot* Potion : {mHealthPotionSlot, mFocusPotionSlot}) {
    if (!Potion) continue;
    SetSelectorClipVisible(Potion->mTabHighlight, _Mode == 0);
    SetSelectorClipVisible(Potion->mBackground, _Mode == 0);
    Potion->GotoAndPlay(TEXT("_Intro"));
  }
}

// BuildSlots calls this at its end, when a potion slot may have failed to attach. PlayOrRewind
// passes over a null clip.
void UGFxBarWeaponSelector::Close(UBOOL _bInstant) {
  Super::Close(_bInstant);
  PlayOrRewind(mHealthPotionSlot, _bInstant);
  PlayOrRewind(mFocusPotionSlot, _bInstant);
}
