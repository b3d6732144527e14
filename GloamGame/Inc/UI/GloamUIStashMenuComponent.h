// The player's stash menu (kind 32): the hero's inventory beside the stash container's, the player
// moving items between them on the stash menu's two tabs (take, deposit). It is the station's
// component with the stash's menu; gameplay hands it the two inventories, then opens it.
#pragma once

#include "InGameMenus/GloamUIStationMenu.h"

class UGloamUIStashMenuComponent : public UGloamUIStationMenuComponent {
  DECLARE_CLASS(UGloamUIStashMenuComponent, UGloamUIStationMenuComponent, CLASS_Config, GloamGame)

public:
  UGloamUIStashMenuComponent() { Kind = GLOAMUI_StashMenu; }
};
