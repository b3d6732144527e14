// The base of the HUD components that show a timed progress (the pickpocket gauge).
#pragma once

#include "GloamUIHUDComponent.h"

class UGloamUITimerComponent : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUITimerComponent, UGloamUIHUDComponent, 0, GloamGame)
};
