/*
 * Gives each non-template HUD map data component one publisher on the inventory items channel;
 * calling Initialize again changes nothing.
 */
#include "GloamHUDMapDataComponent.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UHUDMapDataComponent) { PROPERTY(Publisher, CPF_Transient); }

void UHUDMapDataComponent::Initialize() {
  if (Publisher || IsTemplate()) return;
  Publisher = ConstructObject<UBroadcastPublisher>(this);
  Publisher->SetChannel(BROADCAST_InventoryItems);
}
