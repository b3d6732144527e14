/*
 * Base for a menu's screens: it finds clips by name under the movie's MenuScreen object and holds
 * them from BindClips until ReleaseClips.
 */
#include "GloamUIMenuScreen.h"

#include "GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIMenuScreen) {
  PROPERTY_BOOL(mbAllowsDragging);
  PROPERTY(mMenu);
  PROPERTY(mHeaderClip, CPF_Transient);
  PROPERTY(mBackButtonClip, CPF_Transient);
}

void UGloamUIMenuScreen::BindClips() {
  // Each lookup gives null when its parent is absent, so a screen without a header has no back
  // button either.
  mHeaderClip = GetScreenClip(TEXT("header_mc"));
  mBackButtonClip = mHeaderClip ? mHeaderClip->GetObject(TEXT("backBtn_mc")) : nullptr;
}

void UGloamUIMenuScreen::ReleaseClips() {
  mHeaderClip = nullptr;
  mBackButtonClip = nullptr;
}

UBOOL UGloamUIMenuScreen::IsActiveScreen() const {
  // A screen that was replaced keeps its menu pointer, so comparing with the current screen is
  // what tells them apart.
  return mMenu && mMenu->mScreenManager && mMenu->mScreenManager->mCurrentScreen == this;
}

UGFxObject* UGloamUIMenuScreen::GetScreenClip(const FString& _Name) const {
  UGFxObject* Content = mMenu && mMenu->mMovie ? mMenu->mMovie->GetVariableObject(TEXT("MenuScreen")) : nullptr;
  return Content ? Content->GetObject(_Name) : nullptr;
}

FString UGloamUIMenuScreen::Translate(const FString& _Key) const { return mMenu ? mMenu->Translate(_Key) : _Key; }
