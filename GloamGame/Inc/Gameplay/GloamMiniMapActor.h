// Minimap markers: actors placed in a level that put an icon on the map and the minimap while their
// icon component is attached to them. Plain markers show from the start of play; markers tied to
// an inventory item show once the hero holds it, and hide when its count drops to 0.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnActor.h"

class UGloamUIMapActorComponent;

class AGloamMiniMapActor : public AActor {
  DECLARE_CLASS(AGloamMiniMapActor, AActor, CLASS_Placeable, GloamGame)

public:
  AGloamMiniMapActor();

  // The icon the UI shows while it is attached (made with the class defaults).
  UGloamUIMapActorComponent* MiniMapComponent = nullptr;
  // Bits 0 and 1 go to the icon's flags.
  DWORD IconFlags = 0;
  BYTE IconByte1 = 0;
  BYTE IconByte2 = 0;

  // Attaches the icon, once: nothing while it is among the components already.
  virtual void RegisterOnMiniMap();
  virtual void UnregisterFromMiniMap();

  void PostBeginPlay() override;

protected:
  UBOOL IsIconAttached() const;
};

class AGloamHideoutMiniMapActor : public AGloamMiniMapActor {
  DECLARE_CLASS(AGloamHideoutMiniMapActor, AGloamMiniMapActor, CLASS_Placeable, GloamGame)
};

class AGloamInventoryItemMiniMapActor : public AGloamMiniMapActor, public BroadcastReceiver {
  DECLARE_CLASS(AGloamInventoryItemMiniMapActor, AGloamMiniMapActor, CLASS_Placeable, GloamGame)

public:
  // Hears the checkpoint loads and the inventory's count changes.
  UBroadcastSubscriber* mSubscriber = nullptr;
  // The item whose possession shows the marker.
  UObject* Item = nullptr;

  // Shows the icon while the hero holds the item; never hides it.
  void RegisterOnMiniMap() override;

  void PostBeginPlay() override;
  void PostScriptDestroyed() override;
  // It waits for the hero, then shows the icon if he holds the item.
  UBOOL IsReadyForInitialization() override;
  void NotifyActorInitialized() override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};

class AGloamQuestGiverMiniMapActor : public AGloamInventoryItemMiniMapActor {
  DECLARE_CLASS(AGloamQuestGiverMiniMapActor, AGloamInventoryItemMiniMapActor, CLASS_Placeable, GloamGame)
};

class AGloamStationMiniMapActor : public AGloamInventoryItemMiniMapActor {
  DECLARE_CLASS(AGloamStationMiniMapActor, AGloamInventoryItemMiniMapActor, CLASS_Placeable, GloamGame)
};

class AGloamStashMiniMapActor : public AGloamInventoryItemMiniMapActor {
  DECLARE_CLASS(AGloamStashMiniMapActor, AGloamInventoryItemMiniMapActor, CLASS_Placeable, GloamGame)
};

class AGloamTolloMiniMapActor : public AGloamInventoryItemMiniMapActor {
  DECLARE_CLASS(AGloamTolloMiniMapActor, AGloamInventoryItemMiniMapActor, CLASS_Placeable, GloamGame)
};

class AGloamMorvellMiniMapActor : public AGloamInventoryItemMiniMapActor {
  DECLARE_CLASS(AGloamMorvellMiniMapActor, AGloamInventoryItemMiniMapActor, CLASS_Placeable, GloamGame)
};

class AGloamDurnamMiniMapActor : public AGloamInventoryItemMiniMapActor {
  DECLARE_CLASS(AGloamDurnamMiniMapActor, AGloamInventoryItemMiniMapActor, CLASS_Placeable, GloamGame)
};

class AGloamHollowdameMiniMapActor : public AGloamInventoryItemMiniMapActor {
  DECLARE_CLASS(AGloamHollowdameMiniMapActor, AGloamInventoryItemMiniMapActor, CLASS_Placeable, GloamGame)
};
