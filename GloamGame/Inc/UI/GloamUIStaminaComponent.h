// The HUD's stamina display (UI kind 19, the HUD clip "Stamina_mc"): the hero's stamina enables it
// when it falls below its threshold and disables it once it is back; while enabled, and while the
// player's health-bar display mode is not off, its widget is loaded and plays "_Intro", else it
// plays "_Outro" and is unloaded.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIHUDComponent.h"

class UBroadcastSubscriber;
class UGFxObject;

inline constexpr INT GLOAMUI_Stamina = 19;

class UGloamUIStaminaComponent : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIStaminaComponent, UGloamUIHUDComponent, 0, GloamGame)

public:
  UGloamUIStaminaComponent() { Kind = GLOAMUI_Stamina; }

  // The bound "Stamina_mc"; null while it is not loaded.
  UGFxObject* mClip = nullptr;
  // What the stamina asked for, and whether the widget is wanted on screen.
  BITFIELD bStaminaEnabled : 1 = 0;
  BITFIELD bStaminaShown : 1 = 0;
  // Hears the profile saves.
  UBroadcastSubscriber* mSubscriber = nullptr;

  void PostInitProperties() override;
  void BeginDestroy() override;

  virtual void SetEnabled(UBOOL _bEnabled);
  // Shown when asked, enabled and the health-bar mode is not off; only a change loads, plays or
  // unloads.
  void RefreshVisibility(UBOOL _bShow);

  void OnSubMovieUnloaded(FName _MovieName) override;
  // The UI reset: disabled and hidden until the stamina enables it again.
  void ResetHideCounters() override;
  // "Stamina_mc" plays "_Intro" as it arrives.
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};
