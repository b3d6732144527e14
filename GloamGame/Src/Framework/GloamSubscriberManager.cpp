#include "GloamSubscriberManager.h"

#include "Broadcast/BroadcastBroker.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"

IMPLEMENT_CLASS(UGloamSubscriberManager) { PROPERTY(mSubscribers, CPF_Transient); }

UBroadcastSubscriber* UGloamSubscriberManager::FindSubscriber(FName _SubscriberName) const {
  if (_SubscriberName == NAME_None) return nullptr;
  for (UBroadcastSubscriber* Subscriber : UBroadcastBroker::Get()->ConfiguredSubscribers) {
    if (Subscriber && Subscriber->GetFName() == _SubscriberName) return Subscriber;
  }
  for (UBroadcastSubscriber* Subscriber : mSubscribers) {
    if (Subscriber && Subscriber->GetFName() == _SubscriberName) return Subscriber;
  }
  return nullptr;
}

void UGloamSubscriberManager::AddReceiver(FName _SubscriberName, const TScriptInterface<BroadcastReceiver>& _Receiver,
                                          UBOOL _bPersistent) {
  if (_SubscriberName == NAME_None || !_Receiver.GetObject() || !_Receiver.GetInterface()) return;
  UBroadcastSubscriber* Subscriber = FindSubscriber(_SubscriberName);
  if (!Subscriber) {
    // A per-object configured class: its channels are read from the bus configuration's section
    // of that name as it is made.
    Subscriber = ConstructObject<UBroadcastSubscriber>(this, _SubscriberName);
    if (!Subscriber) return;
    mSubscribers.AddItem(Subscriber);
  }
  Subscriber->AddReceiver(_Receiver, _bPersistent);
}

void UGloamSubscriberManager::RemoveReceiver(FName _SubscriberName, const TScriptInterface<BroadcastReceiver>& _Receiver) {
  if (UBroadcastSubscriber* Subscriber = FindSubscriber(_SubscriberName)) Subscriber->RemoveReceiver(_Receiver);
}

void AddGameSubscriberReceiver(FName _SubscriberName, UObject* _Receiver) {
  if (GCurrentGameInfo && GCurrentGameInfo->SubscriberManager)
    GCurrentGameInfo->SubscriberManager->AddReceiver(_SubscriberName, TScriptInterface<BroadcastReceiver>(_Receiver), FALSE);
}

void RemoveGameSubscriberReceiver(FName _SubscriberName, UObject* _Receiver) {
  if (GCurrentGameInfo && GCurrentGameInfo->SubscriberManager)
    GCurrentGameInfo->SubscriberManager->RemoveReceiver(_SubscriberName, TScriptInterface<BroadcastReceiver>(_Receiver));
}
