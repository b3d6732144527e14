// The HUD's gem cluster (UI kind 5, the HUD clip "Gem_mc"): the light gem, which plays its light or
// shadow clip's "_Intro" as the light sensor reports the hero in light (0) or shadow (2) and the
// other's "_Outro" as he leaves it; the focus bar and the health bar, which show the hero's focus
// and health and fade by the player's HUD settings.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIHUDComponent.h"
#include "HUD/GloamHUDElementFadeController.h"

class UBroadcastSubscriber;
class UGFxObject;
class UGFxTimelineGauge;

inline constexpr INT GLOAMUI_HealthGem = 5;

// What the gem shows: the hero in light, in shadow; any other value shows neither.
enum EGloamUIGemState : BYTE {
  GEMSTATE_Light = 0,
  GEMSTATE_Shadow = 2,
};

class UGloamUIGem : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIGem, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUIGem() {
    Kind = GLOAMUI_HealthGem;
    bAlwaysUpdate = 1;
  }

  // The clips of "Gem_mc": the gem and its light and shadow clips, the two bars; null until bound.
  UGFxObject* mGemClip = nullptr;
  UGFxObject* mLightClip = nullptr;
  UGFxObject* mDarkClip = nullptr;
  UGFxObject* mFocusBar = nullptr;
  UGFxTimelineGauge* mHealthBar = nullptr;
  // The focus bar's "value": its "type" and "value".
  UGFxObject* mFocusValueObject = nullptr;
  NOT_REFLECTED FHUDElementFadeController mHealthFade;
  NOT_REFLECTED FHUDElementFadeController mFocusFade;
  BYTE mGemState = GEMSTATE_Light;
  FLOAT mFocusValue = 0.f;
  // The kind of focus the value stands for.
  INT mFocusKind = 0;
  FLOAT mHealthValue = 1.f;
  // The bars' faded and full alphas and hold times.
  FLOAT mHealthFadedAlpha = 0.3f;
  FLOAT mHealthFullAlpha = 1.f;
  FLOAT mHealthHoldTime = 3.f;
  FLOAT mFocusFadedAlpha = 0.3f;
  FLOAT mFocusFullAlpha = 1.f;
  FLOAT mFocusHoldTime = 3.f;
  // Hears the profile saves and the items acquired.
  UBroadcastSubscriber* mSubscriber = nullptr;

  void PostInitProperties() override;
  void BeginDestroy() override;

  // The light sensor's report; only a change (or a forced replay) plays the clips.
  virtual void SetGemState(BYTE _State, UBOOL _bForce);
  // An unchanged value does nothing.
  virtual void SetFocus(FLOAT _Value, INT _Type);
  virtual void SetHealth(FLOAT _Value);
  // Interactions force a bar's mode (0 on, 1 fading, 2 off).
  void SetFocusBarFadeMode(INT _Mode) { mFocusFade.SetMode(_Mode); }
  void SetHealthBarFadeMode(INT _Mode) { mHealthFade.SetMode(_Mode); }
  // Both bars back to the profile's modes (the focus bar off while focus is not available) and
  // the gem's visibility by the profile.
  void ApplyProfileSettings();

  UBOOL IsReady() const override { return mGemClip && mFocusBar && mHealthBar; }
  // The bars' fades.
  void Update(FLOAT _DeltaTime) override;
  void OnShow() override;
  void OnHide() override;
  // "Gem_mc".
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // The profile's modes: the health bar's, the focus bar's (2 while focus is not available).
  static INT GetProfileHealthBarMode();
  static INT GetProfileFocusBarMode();

private:
  void ApplyGemVisibility();
  void PushFocusValue();
};
