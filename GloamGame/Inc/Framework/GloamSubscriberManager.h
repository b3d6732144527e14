// The game's named bus subscribers: game objects that hear the bus only while they run (an
// interaction node, a dialog) join a subscriber by name instead of making one per run. Which
// channels a named subscriber hears comes from the bus configuration's section of that name.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class BroadcastReceiver;
class UBroadcastSubscriber;
template <class I> class TScriptInterface;

class UGloamSubscriberManager : public UObject {
  DECLARE_CLASS(UGloamSubscriberManager, UObject, 0, GloamGame)

public:
  // The subscribers this manager made, for names the configuration did not make at start-up.
  TArray<UBroadcastSubscriber*> mSubscribers;

  // Adds the receiver to the subscriber of that name, made on first use. Nothing for a receiver
  // without its object or interface.
  void AddReceiver(FName _SubscriberName, const TScriptInterface<BroadcastReceiver>& _Receiver, UBOOL _bPersistent);
  // Takes the receiver out of the subscriber of that name; nothing when there is none.
  void RemoveReceiver(FName _SubscriberName, const TScriptInterface<BroadcastReceiver>& _Receiver);
  // The configured subscriber of that name, else the one this manager made; null when neither.
  UBroadcastSubscriber* FindSubscriber(FName _SubscriberName) const;
};

// The running game's subscriber of that name takes in or lets go of the receiver (an object that
// implements BroadcastReceiver); nothing without a game.
void AddGameSubscriberReceiver(FName _SubscriberName, UObject* _Receiver);
void RemoveGameSubscriberReceiver(FName _SubscriberName, UObject* _Receiver);
