// The player's stash menu (kind 32): the hero's inventory beside a stash's, the player moving items
// between them. What the screen draws is the UI kit's; the component keeps the two inventories
// and whether anything was moved since they were handed over.
#pragma once

#include "GloamUIComponentManager.h"

class UGloamUIStashMenuComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIStashMenuComponent, UGloamUIComponent, 0, GloamGame)

public:
  UGloamInventorySystem* mHeroInventory = nullptr;
  UGloamInventorySystem* mStashInventory = nullptr;
  // Set when the player moved something between the two.
  BITFIELD mbChanged : 1 = 0;

  // Takes the two inventories; nothing has changed in them yet.
  void SetInventories(UGloamInventorySystem* _HeroInventory, UGloamInventorySystem* _StashInventory);
  void OpenWithInventories(UGloamInventorySystem* _HeroInventory, UGloamInventorySystem* _StashInventory);
  UBOOL HasChanged() const { return mbChanged ? TRUE : FALSE; }
};
