/*
 * Shows or hides the stamina widget by loading and unloading its sub-movie. Three things decide:
 * the caller's request, the enabled flag and the health bar mode in the player's profile.
 * SetEnabled, ResetHideCounters and the profile-saved message all lead to RefreshVisibility, which
 * acts only when the outcome changes.
 */
#include "GloamUIStaminaComponent.h"

#include "Broadcast/BroadcastMessage.h"
#include "PlatformProfileSettings.h"
#include "HUD/GloamHUDProfileOptions.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnInterface.h"

IMPLEMENT_CLASS(UGloamUIStaminaComponent) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mClip, CPF_Transient);
  PROPERTY_BOOL(bStaminaEnabled, CPF_Transient);
  PROPERTY_BOOL(bStaminaShown, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

const TCHAR* const StaminaWidgetName = TEXT("Stamina_mc");
// The health-bar display mode that hides the stamina too.
constexpr INT StaminaHealthBarModeOff = 2;

}  // namespace

void UGloamUIStaminaComponent::PostInitProperties() {
  Super::PostInitProperties();
  // Templates stay unsubscribed, so profile messages reach real instances only.
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUIStaminaSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ProfileSaved);
}

void UGloamUIStaminaComponent::BeginDestroy() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

void UGloamUIStaminaComponent::SetEnabled(UBOOL _bEnabled) {
  bStaminaEnabled = _bEnabled ? 1 : 0;
  RefreshVisibility(_bEnabled);
}

void UGloamUIStaminaComponent::RefreshVisibility(UBOOL _bShow) {
  const UBOOL bHealthBarOff = GetHUDProfileSettings().HudValues[0] == StaminaHealthBarModeOff;
  const UBOOL bWanted = _bShow && bStaminaEnabled && !bHealthBarOff;
  // Without this test, each saved profile would replay the intro or outro.
  if ((bStaminaShown != 0) == (bWanted != 0)) return;
  bStaminaShown = bWanted ? 1 : 0;
  const FName Widget(StaminaWidgetName);
  if (bWanted) {
    LoadSubMovieByName(Widget);
    // The clip is still null if the movie has yet to arrive, and OnContentLoaded then plays the
    // intro instead.
    if (mClip) mClip->GotoAndPlay(TEXT("_Intro"));
    return;
  }
  if (mClip) mClip->GotoAndPlay(TEXT("_Outro"));
  UnloadSubMovieByName(Widget);
}

void UGloamUIStaminaComponent::OnSubMovieUnloaded(FName _MovieName) {
  // Dropping the pointer keeps RefreshVisibility from playing a label on an unloaded clip.
  if (_MovieName == FName(StaminaWidgetName)) mClip = nullptr;
}

void UGloamUIStaminaComponent::ResetHideCounters() {
  Super::ResetHideCounters();
  // Clearing the flag as well keeps the next profile save from bringing the widget back.
  bStaminaEnabled = 0;
  RefreshVisibility(FALSE);
}

UBOOL UGloamUIStaminaComponent::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(StaminaWidgetName)) return FALSE;
  mClip = _Content;
  if (mClip) mClip->GotoAndPlay(TEXT("_Intro"));
  return TRUE;
}

void UGloamUIStaminaComponent::OnMessage(const FBroadcastMessage& _Message) {
  // The save may have changed the health bar mode, so the last requested state is evaluated again.
  if (_Message.Channel == BROADCAST_ProfileSaved) RefreshVisibility(bStaminaEnabled);
}
