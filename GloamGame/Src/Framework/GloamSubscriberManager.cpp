/*
 * Keeps broadcast subscribers in a list keyed by name and lets receivers join or leave them
 * through that name. AddGameSubscriberReceiver first makes sure the name has an entry and then
 * adds the receiver to it, while removal only looks the name up and creates nothing. The list
 * belongs to the manager of the current game info, so without a game info or a manager both free
 * functions do nothing.
 */
#include "GloamSubscriberManager.h"

#include "Broadcast/BroadcastBroker.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"

IMPLEMENT_STRUCT(FGloamNamedSubscriber, GloamGame) {
  PROPERTY(Name);
  PROPERTY(Subscriber);
}

IMPLEMENT_CLASS(UGloamSubscriberManager) {
  PROPERTY(mSubscribers, CPF_Transient);
  NATIVE(AddReceiver);
  NATIVE(RemoveReceiver);
}

UBroadcastSubscriber* UGloamSubscriberManager::FindSubscriber(FName _SubscriberName) const {
  for (const FGloamNamedSubscriber& Entry : mSubscribers)
    if (Entry.Name == _SubscriberName) return Entry.Subscriber;
  return nullptr;
}

// Looks in the list first, then among the broker's configured subscribers, and constructs a new
// object only when both fail. The result is stored under the name, so later calls return the same
// object. NAME_None is refused before any of this.
UBroadcastSubscriber* UGloamSubscriberManager::FindOrAddSubscriber(FName _SubscriberName) {
  if (_SubscriberName == NAME_None) return nullptr;
  for (const FGloamNamedSubscriber& Entry : mSubscribers)
    if (Entry.Name == _SubscriberName) return Entry.Subscriber;
  UBroadcastSubscriber* Subscriber = nullptr;
  // The loop runs to its end; the !Subscriber test is what makes the first match win.
  for (UBroadcastSubscriber* Configured : UBroadcastBroker::Get()->ConfiguredSubscribers)
    if (!Subscriber && Configured && Configured->GetFName() == _SubscriberName) Subscriber = Configured;
  // A per-object configured class: its channels are read from the bus configuration's section of
  // that name as it is made.
  if (!Subscriber) Subscriber = ConstructObject<UBroadcastSubscriber>(this, _SubscriberName);
  if (!Subscriber) return nullptr;
  FGloamNamedSubscriber Entry;
  Entry.Name = _SubscriberName;
  Entry.Subscriber = Subscriber;
  mSubscribers.AddItem(Entry);
  return Subscriber;
}

// Creates no entry, so the name must already be listed. TRUE means the name was found, even if its
// entry holds no subscriber and nothing was added.
UBOOL UGloamSubscriberManager::AddReceiver(FName _SubscriberName, TScriptInterface<BroadcastReceiver> _Receiver, UBOOL _bFlag) {
  for (const FGloamNamedSubscriber& Entry : mSubscribers) {
    if (Entry.Name != _SubscriberName) continue;
    if (Entry.Subscriber) Entry.Subscriber->AddReceiver(_Receiver, _bFlag);
    return TRUE;
  }
  return FALSE;
}

void UGloamSubscriberManager::RemoveReceiver(FName _SubscriberName, TScriptInterface<BroadcastReceiver> _Receiver) {
  for (const FGloamNamedSubscriber& Entry : mSubscribers) {
    if (Entry.Name != _SubscriberName) continue;
    if (Entry.Subscriber) Entry.Subscriber->RemoveReceiver(_Receiver);
    return;
  }
}

void AddGameSubscriberReceiver(FName _SubscriberName, UObject* _Receiver) {
  UGloamSubscriberManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->SubscriberManager : nullptr;
  const TScriptInterface<BroadcastReceiver> Receiver(_Receiver);
  // A receiver without its object or interface joins nothing.
  if (!Manager || !Receiver.GetObject() || !Receiver.GetInterface()) return;
  if (Manager->FindOrAddSubscriber(_SubscriberName)) Manager->AddReceiver(_SubscriberName, Receiver, FALSE);
}

void RemoveGameSubscriberReceiver(FName _SubscriberName, UObject* _Receiver) {
  if (UGloamSubscriberManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->SubscriberManager : nullptr)
    Manager->RemoveReceiver(_SubscriberName, TScriptInterface<BroadcastReceiver>(_Receiver));
}
