#include "GloamUIStashMenuComponent.h"

#include "GloamInventorySystem.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIStashMenuComponent) {
  PROPERTY(mHeroInventory);
  PROPERTY(mStashInventory);
  PROPERTY_BOOL(mbChanged, CPF_Transient);
}

void UGloamUIStashMenuComponent::SetInventories(UGloamInventorySystem* _HeroInventory, UGloamInventorySystem* _StashInventory) {
  mHeroInventory = _HeroInventory;
  mStashInventory = _StashInventory;
  mbChanged = 0;
}

void UGloamUIStashMenuComponent::OpenWithInventories(UGloamInventorySystem* _HeroInventory, UGloamInventorySystem* _StashInventory) {
  mHeroInventory = _HeroInventory;
  mStashInventory = _StashInventory;
  Open();
}
