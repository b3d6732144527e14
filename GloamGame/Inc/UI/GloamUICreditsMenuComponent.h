// The credits menu: a menu component of its own kind, opened by the level scripts.
#pragma once

#include "GloamUIComponentManager.h"

inline constexpr INT UIKIND_CreditsMenu = 38;

class UGloamUICreditsMenuComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUICreditsMenuComponent, UGloamUIComponent, 0, GloamGame)

public:
  UGloamUICreditsMenuComponent() { Kind = UIKIND_CreditsMenu; }
};
