// The HUD's stamina display: its clip comes in with "_Intro" while the hero's stamina is low and
// goes with "_Outro" once it has recovered.
#pragma once

#include "GloamUIHUDComponent.h"

class UGFxObject;

inline constexpr INT GLOAMUI_Stamina = 19;

class UGloamUIStaminaComponent : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIStaminaComponent, UGloamUIHUDComponent, 0, GloamGame)

public:
  UGloamUIStaminaComponent() { Kind = GLOAMUI_Stamina; }

  // Null until the HUD hands it over.
  UGFxObject* mClip = nullptr;
  // What the stamina asked for, and what the display shows.
  BITFIELD mbWarningRequested : 1 = 0;
  BITFIELD mbWarningShown : 1 = 0;

  // Shown while requested and not hidden by the HUD's requests; only a change plays a label.
  virtual void SetStaminaWarning(UBOOL _bOn);
  // A hide request that ends (or starts) while the warning is requested shows (or hides) it.
  // Its hide locks decide with the request.
  void OnShow() override;
  void OnHide() override;
  // Its clip, "Stamina_mc".
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;

private:
  void ApplyWarning(UBOOL _bHidden);
};
