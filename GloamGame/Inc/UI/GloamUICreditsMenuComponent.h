// The credits menu: a menu component of its own kind, opened by the level scripts, and the menu it
// opens, which plays its own opening and closing sounds.
#pragma once

#include "GloamUIComponentManager.h"
#include "Menus/GloamUIMenu.h"

inline constexpr INT UIKIND_CreditsMenu = 38;

class UGloamUICreditsMenuComponent : public UGloamUIMenuLevelComponent {
  DECLARE_CLASS(UGloamUICreditsMenuComponent, UGloamUIMenuLevelComponent, CLASS_Config, GloamGame)

public:
  UGloamUICreditsMenuComponent();
};

class UGloamUICreditsMenu : public UGloamUIMenu {
  DECLARE_CLASS(UGloamUICreditsMenu, UGloamUIMenu, CLASS_Config, GloamGame)

public:
  // Kinds 6 and 8 from the menu's own set's credits events, 7 and 9 from the shared set's; the
  // base's when the event is missing or for another kind.
  UAkEvent* GetMenuSound(INT _Kind) const override;
};
