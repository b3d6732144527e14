/*
 * Drives a HUD cluster of light gem, focus bar and health bar from gameplay values and profile
 * settings. OnContentLoaded finds the clips in the gem movie and brings them up to date, and
 * OnSubMovieUnloaded drops them, so the setters keep their values even while no clip is there. A
 * changed value notifies its fade, and Update ticks both fades. A saved profile reapplies the fade
 * modes and the gem's visibility, while an acquired item can bring the focus fade out of its off
 * mode.
 */
#include "GloamUIGem.h"

#include "Broadcast/BroadcastMessage.h"
#include "3C/GloamHealthComponent.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerOptions.h"
#include "PlatformProfileSettings.h"
#include "HUD/GloamHUDProfileOptions.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnInterface.h"
#include "Widgets/GFxGauge.h"

IMPLEMENT_CLASS(UGloamUIGem) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mGemClip, CPF_Transient);
  PROPERTY(mLightClip, CPF_Transient);
  PROPERTY(mDarkClip, CPF_Transient);
  PROPERTY(mFocusBar, CPF_Transient);
  PROPERTY(mHealthBar, CPF_Transient);
  PROPERTY(mFocusValueObject, CPF_Transient);
  PROPERTY(mGemState, CPF_Transient);
  PROPERTY(mFocusValue, CPF_Transient);
  PROPERTY(mFocusKind, CPF_Transient);
  PROPERTY(mHealthValue, CPF_Transient);
  PROPERTY(mHealthFadedAlpha, CPF_Config);
  PROPERTY(mHealthFullAlpha, CPF_Config);
  PROPERTY(mHealthHoldTime, CPF_Config);
  PROPERTY(mFocusFadedAlpha, CPF_Config);
  PROPERTY(mFocusFullAlpha, CPF_Config);
  PROPERTY(mFocusHoldTime, CPF_Config);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

const TCHAR* const GemWidgetName = TEXT("Gem_mc");

// A missing hero or health component reads as full health, while a maximum of zero or less reads
// as empty and avoids the division. 75 of 100 gives 0.75.
FLOAT GemHeroHealthRatio() {
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const AGloamPawn_Hero* Hero = Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
  UGloamHealthComponent* Health = Hero ? Hero->mHealthComponent : nullptr;
  if (!Health) return 1.f;
  const FLOAT Max = Health->GetMaxHealth();
  return Max > 0.f ? Health->mHealth / Max : 0.f;
}

}  // namespace

void UGloamUIGem::PostInitProperties() {
  Super::PostInitProperties();
  // Class default objects only carry defaults, so they create no subscriber and receive no
  // messages.
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUIGemSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ProfileSaved);
  mSubscriber->Subscribe(BROADCAST_ItemAcquired);
}

void UGloamUIGem::BeginDestroy() {
  // Undoes PostInitProperties, so that broadcasts no longer reach an object being destroyed.
  // Templates have no subscriber, hence the test.
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

INT UGloamUIGem::GetProfileHealthBarMode() { return GetHUDProfileSettings().HudValues[0]; }

INT UGloamUIGem::GetProfileFocusBarMode() {
  // Unavailable focus overrides the player's choice. OnMessage asks again after an item is
  // acquired, since that can change the answer.
  if (!IsFocusAvailable()) return HUDFADE_Off;
  return GetHUDProfileSettings().GetFocusDisplay();
}

void UGloamUIGem::SetGemState(BYTE _State, UBOOL _bForce) {
  if (_State == mGemState && !_bForce) return;
  // Leaving is picked from the old state, so this must come before mGemState changes. A forced
  // call with the same state sends one clip both jumps, and the intro stands because it comes
  // last. States other than light and shadow match no clip, so entering one just plays out the old
  // clip.
  UGFxObject* Leaving = mGemState == GEMSTATE_Light ? mLightClip : mGemState == GEMSTATE_Shadow ? mDarkClip : nullptr;
  if (Leaving) Leaving->GotoAndPlay(TEXT("_Outro"));
  mGemState = _State;
  UGFxObject* Entering = _State == GEMSTATE_Light ? mLightClip : _State == GEMSTATE_Shadow ? mDarkClip : nullptr;
  if (Entering) Entering->GotoAndPlay(TEXT("_Intro"));
}

void UGloamUIGem::PushFocusValue() {
  if (!mFocusBar) return;
  if (mFocusValueObject) {
    mFocusValueObject->SetInt(TEXT("type"), mFocusKind);
    mFocusValueObject->SetFloat(TEXT("value"), mFocusValue);
  }
  mFocusBar->SetObject(TEXT("value"), mFocusValueObject);
}

void UGloamUIGem::SetFocus(FLOAT _Value, INT _Type) {
  if (_Value == mFocusValue) return;
  mFocusValue = _Value;
  mFocusKind = _Type;
  if (!mFocusBar) return;
  PushFocusValue();
  mFocusFade.NotifyChange();
}

void UGloamUIGem::SetHealth(FLOAT _Value) {
  if (_Value == mHealthValue) return;
  mHealthValue = _Value;
  if (!mHealthBar) return;
  mHealthBar->SetValue(_Value);
  mHealthFade.NotifyChange();
}

void UGloamUIGem::ApplyGemVisibility() {
  if (!mGemClip) return;
  const UBOOL bGem = (GetHUDProfileSettings().HudFlagsB & PROFILE_Gem) != 0;
  mGemClip->SetVisible(bGem && VisibilityState != UIVISIBILITY_Hidden);
}

void UGloamUIGem::ApplyProfileSettings() {
  mFocusFade.SetMode(GetProfileFocusBarMode());
  mHealthFade.SetMode(GetProfileHealthBarMode());
  ApplyGemVisibility();
}

void UGloamUIGem::Update(FLOAT _DeltaTime) {
  mHealthFade.Tick(_DeltaTime);
  mFocusFade.Tick(_DeltaTime);
}

void UGloamUIGem::OnShow() {
  Super::OnShow();
  // The gem goes through the profile test instead of straight to visible, so a player who turned
  // it off does not get it back when the HUD returns.
  ApplyGemVisibility();
  if (mFocusBar) mFocusBar->SetVisible(TRUE);
  if (mHealthBar) mHealthBar->SetVisible(TRUE);
}

void UGloamUIGem::OnHide() {
  Super::OnHide();
  if (mGemClip) mGemClip->SetVisible(FALSE);
  if (mFocusBar) mFocusBar->SetVisible(FALSE);
  if (mHealthBar) mHealthBar->SetVisible(FALSE);
}

UBOOL UGloamUIGem::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(GemWidgetName) || !_Content) return FALSE;
  mGemClip = _Content->GetObject(TEXT("LightGem_mc"));
  if (mGemClip) {
    mLightClip = mGemClip->GetObject(TEXT("light_mc"));
    mDarkClip = mGemClip->GetObject(TEXT("dark_mc"));
    // Forced, because the newly found clips have played nothing yet for the stored state, and an
    // unforced call would see no change and return.
    SetGemState(mGemState, TRUE);
    ApplyGemVisibility();
  }
  mFocusBar = _Content->GetObject(TEXT("FocusBar_mc"));
  if (mFocusBar) {
    mFocusBar->SetFloat(TEXT("minimum"), 0.f);
    mFocusBar->SetFloat(TEXT("maximum"), 1.f);
    mFocusValueObject = _Content->mMoviePlayer ? _Content->mMoviePlayer->CreateObject(TEXT("Object")) : nullptr;
    PushFocusValue();
    mFocusFade.Init(mFocusBar, mFocusFadedAlpha, mFocusFullAlpha, mFocusHoldTime, GetProfileFocusBarMode());
  }
  mHealthBar = Cast<UGFxTimelineGauge>(_Content->GetObject(TEXT("HealthBar_mc"), UGFxTimelineGauge::StaticClass()));
  if (mHealthBar) {
    // The ratio is read afresh from the hero, so health changes that happened while the movie was
    // away are picked up.
    mHealthValue = GemHeroHealthRatio();
    mHealthBar->SetRange(0.f, 1.f);
    mHealthBar->SetValue(mHealthValue);
    mHealthFade.Init(mHealthBar, mHealthFadedAlpha, mHealthFullAlpha, mHealthHoldTime, GetProfileHealthBarMode());
  }
  return TRUE;
}

void UGloamUIGem::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName != FName(GemWidgetName)) return;
  mGemClip = mLightClip = mDarkClip = mFocusBar = mFocusValueObject = nullptr;
  mHealthBar = nullptr;
  // The fades hold clip pointers of their own, and Update goes on ticking them after the movie is
  // gone, so these must be cleared too.
  mFocusFade.mClip = nullptr;
  mHealthFade.mClip = nullptr;
}

void UGloamUIGem::OnMessage(const FBroadcastMessage& _Message) {
  switch (_Message.Channel) {
    case BROADCAST_ProfileSaved: ApplyProfileSettings(); break;
    case BROADCAST_ItemAcquired:
      // A fade that is already in use keeps its mode; this is for the bar that was off because
      // focus was not available.
      if (mFocusFade.mMode == HUDFADE_Off && IsFocusAvailable()) mFocusFade.SetMode(GetProfileFocusBarMode());
      break;
    default: break;
  }
}
