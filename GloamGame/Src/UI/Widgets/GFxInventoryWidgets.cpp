/*
 * Drives small HUD clips: the icon of the selected item, a pop-up text and the icons of the
 * minimap. The selection shows one icon at a time, so a change first plays the outro of the old
 * item, and the movie's callback then brings in whatever item is current by that time.
 * mOutroPlaying holds back updates in between. The init methods find the child clips and have to
 * run before the other calls can show anything.
 */
#include "Widgets/GFxInventoryWidgets.h"

#include "GFxMovie.h"
#include "GloamUIHelpers.h"
#include "GloamUIWeaponSelector.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGFxInventorySelection) {
  PROPERTY(mWeaponIcon, CPF_Transient);
  PROPERTY(mCurrentItem, CPF_Transient);
  PROPERTY_BOOL(mOutroPlaying, CPF_Transient);
  PROPERTY(mSelector, CPF_Transient);
  NATIVE(OnOutroFinished);
}

namespace {

// The movie's "onOutroFinished" with the clip that ended.
class FSelectionOutroCallback : public IGFxFunction {
public:
  // The object index is stored along with the pointer, so that Call can check whether the
  // selection still exists.
  FSelectionOutroCallback(UGFxInventorySelection* _Selection, UGFxObject* _Clip)
      : mSelection(_Selection), mSelectionIndex(_Selection->GetIndex()), mClip(_Clip) {}
  FGFxValue Call(FGFxDisplayObject& /*This*/, const std::vector<FGFxValue>& /*Args*/) override {
    // The index is compared first, because mSelection may only be read once it is known to be the
    // object still in that place.
    if (UObject::GetIndexedObject(mSelectionIndex) == mSelection && !mSelection->IsPendingKill()) mSelection->OnOutroFinished(mClip);
    return FGFxValue();
  }

private:
  UGFxInventorySelection* mSelection;
  INT mSelectionIndex;
  UGFxObject* mClip;
};

}  // namespace

void UGFxInventorySelection::InitSelection() {
  mWeaponIcon = GetObject(TEXT("weaponIcon_mc"));
  if (!mWeaponIcon) return;
  mWeaponIcon->SetNativeFunction(TEXT("onOutroFinished"), std::make_shared<FSelectionOutroCallback>(this, mWeaponIcon));
  mWeaponIcon->SetVisible(FALSE);
}

void UGFxInventorySelection::SetSelectedItem(INT _Index) {
  const INT Old = mCurrentItem;
  mCurrentItem = _Index;
  // Going from item 3 to 5 plays the outro of 3 and shows 5 when it ends. Going from 3 to -1 plays
  // the outro and shows nothing after it. From -1 there is nothing to fade out, so the new item
  // appears directly.
  if (Old != -1) {
    mOutroPlaying = 1;
    if (mWeaponIcon) mWeaponIcon->GotoAndPlay(TEXT("_Outro"));
  } else if (_Index != -1) {
    ShowSelectedItem(_Index);
  }
}

void UGFxInventorySelection::ShowSelectedItem(INT _Index) {
  UpdateSelectedItem(_Index);
  if (!mWeaponIcon) return;
  mWeaponIcon->SetVisible(TRUE);
  mWeaponIcon->GotoAndPlay(TEXT("_Intro"));
}

void UGFxInventorySelection::UpdateSelectedItem(INT _Index) {
  // Changes to items that are not selected are ignored. During an outro the clip still shows the
  // old item, and ShowSelectedItem fills in the new one afterwards.
  if (_Index != mCurrentItem || mOutroPlaying || !mWeaponIcon) return;
  const FGloamWeaponSelectorItem* Item = GetSelectionItem(_Index);
  if (!Item) return;
  if (UGFxObject* Icons = mWeaponIcon->GetObject(TEXT("icons_mc"))) Icons->GotoAndStop(Item->IconLabel);
  UGFxObject* Quantity = mWeaponIcon->GetObject(TEXT("NumQty_mc"));
  if (!Quantity) return;
  Quantity->SetVisible(Item->bShowCount());
  if (!Item->bShowCount()) return;
  SetGFxTextFieldText(Quantity->GetObject(TEXT("qty1_mc")), FString::Printf(TEXT("%d"), Item->Count));
  // A count of 0 is still written, but on the "empty" frame.
  Quantity->GotoAndStop(Item->Count != 0 ? TEXT("default") : TEXT("empty"));
}

void UGFxInventorySelection::OnOutroFinished(UGFxObject* _Clip) {
  if (_Clip) _Clip->SetVisible(FALSE);
  if (_Clip != mWeaponIcon) return;
  // The outro is over whatever comes next: an outro that ended with nothing pending left the flag
  // set, and the next selection then showed without its icon and count.
  mOutroPlaying = 0;
  if (mCurrentItem != -1) ShowSelectedItem(mCurrentItem);
}

// Uses the component's selector when none was set on this clip. An entry that is not present is
// treated like a missing one.
const FGloamWeaponSelectorItem* UGFxInventorySelection::GetSelectionItem(INT _Index) const {
  const UGloamUIWeaponSelector* Selector = mSelector ? mSelector : GetWeaponSelectorComponent();
  const FGloamWeaponSelectorItem* Item = Selector ? Selector->GetItem(_Index) : nullptr;
  return Item && Item->bPresent() ? Item : nullptr;
}

IMPLEMENT_CLASS(UGFxPopUp) {}

void UGFxPopUp::SetPopUpText(const FString& _Text) { Invoke(TEXT("setPopUpText"), {FASValue::String(_Text)}); }

IMPLEMENT_CLASS(UGFxMiniMapIcon) {
  PROPERTY(mStickedIndicator, CPF_Transient);
  PROPERTY(mTracked, CPF_Transient);
  PROPERTY(mAbove, CPF_Transient);
  PROPERTY(mBelow, CPF_Transient);
  PROPERTY(mLine, CPF_Transient);
  PROPERTY(mHeightState, CPF_Transient);
}

void UGFxMiniMapIcon::InitMiniMapIcon() {
  if (UGFxObject* Holder = GetObject(TEXT("stickedIndicatorHolder_mc"))) mStickedIndicator = Holder->GetObject(TEXT("stickedIndicator_mc"));
  mTracked = GetObject(TEXT("tracked_mc"));
  if (mTracked) mTracked->SetVisible(FALSE);
  mAbove = GetObject(TEXT("above_mc"));
  mBelow = GetObject(TEXT("below_mc"));
  mLine = GetObject(TEXT("line_mc"));
  // The starting state 2 leaves the above, below and line clips all hidden.
  mHeightState = 2;
  if (mAbove) mAbove->SetVisible(FALSE);
  if (mBelow) mBelow->SetVisible(mHeightState == 0);
  if (mLine) mLine->SetVisible(mHeightState != 2);
}

void UGFxMiniMapIcon::SetSticked(UBOOL _bSticked) {
  if (mStickedIndicator) mStickedIndicator->GotoAndPlay(_bSticked ? TEXT("_Sticked") : TEXT("_UnSticked"));
}

void UGFxMiniMapIcon::SetStickedRotation(FLOAT _Degrees) {
  if (mStickedIndicator) mStickedIndicator->SetFloat(TEXT("rotation"), _Degrees);
}

void UGFxMiniMapIcon::SetTracked(UBOOL _bTracked) {
  if (mTracked) mTracked->SetVisible(_bTracked);
}

void PlayIntroOutro(UGFxObject* _Clip, UBOOL _bIntro) {
  if (_Clip) _Clip->GotoAndPlay(_bIntro ? TEXT("_Intro") : TEXT("_Outro"));
}
