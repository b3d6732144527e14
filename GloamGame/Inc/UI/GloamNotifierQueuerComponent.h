// The hero's notifier queuer: hears the inventory on the bus and offers gameplay code the
// notifications it may post (pick-ups, collection items, documents, new map data, new jobs, focus
// points); each builds its data and posts it to the HUD's notifier.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnComponent.h"
#include "UnVector.h"

class UGloamUINotifierSystem;
class UGSOCollection;

class UGloamNotifierQueuerComponent : public UActorComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamNotifierQueuerComponent, UActorComponent, 0, GloamGame)

public:
  UGloamUINotifierSystem* NotifierSystem = nullptr;
  UBroadcastSubscriber* mSubscriber = nullptr;

  // Finds the notifier (UI kind 9) and listens to the inventory.
  void Initialize();
  void Detach() override;

  void NotifyPickup(UObject* _Item, const FVector& _Location, INT _Quantity);
  void NotifyCollectionItem(UObject* _Item, UGSOCollection* _Collection, UBOOL _bHyperlinkPromptVisible);
  UBOOL NotifyHintDocument(UObject* _Item);
  void NotifyDocument(UObject* _Item);
  void NotifyNewMapData(UObject* _Context);
  void NotifyNewJobs();
  void NotifyFocusPointsChanged(INT _OldAmount, INT _NewAmount);
  void OnItemAcquired(FName _ItemName, UBOOL _bSilent);

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

private:
  // Found again when the map's UI came after the queuer.
  UGloamUINotifierSystem* GetNotifier();
  void PostTitled(INT _Kind, const TCHAR* _TitleKey, const TCHAR* _IconFrame, UObject* _Context);
};
