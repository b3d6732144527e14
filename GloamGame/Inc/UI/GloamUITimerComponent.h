// The base of the HUD components that show a timed progress (the pickpocket gauge).
#pragma once

#include "GloamUIComponentManager.h"

class UGloamUITimerComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUITimerComponent, UGloamUIComponent, 0, GloamGame)
};
