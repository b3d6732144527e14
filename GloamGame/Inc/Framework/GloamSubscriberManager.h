// The game's named bus subscribers: script and game objects that hear the bus only while they run
// (an interaction node, a level-script event) join a subscriber by name instead of holding one.
// The entries come from the game's configuration (the bus configuration's subscriber of that name)
// or are made for a name on its first use by the game's code.
#pragma once

#include "GloamManager.h"
#include "UnArray.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnScript.h"

class BroadcastReceiver;
class UBroadcastSubscriber;

struct FGloamNamedSubscriber {
  FName Name;
  UBroadcastSubscriber* Subscriber = nullptr;
};
DECLARE_STRUCT(FGloamNamedSubscriber)

class UGloamSubscriberManager : public UGloamManager {
  DECLARE_CLASS(UGloamSubscriberManager, UGloamManager, 0, GloamGame)

public:
  // Names are expected to be unique: the first entry of a name wins.
  TArray<FGloamNamedSubscriber> mSubscribers;

  // The entry's subscriber takes in the receiver: FALSE when no entry has the name.
  SCRIPT_NATIVE(UBOOL, AddReceiver, (FName _SubscriberName, TScriptInterface<BroadcastReceiver> _Receiver, UBOOL _bFlag))
  // The entry's subscriber lets go of the receiver; nothing when no entry has the name.
  SCRIPT_NATIVE(void, RemoveReceiver, (FName _SubscriberName, TScriptInterface<BroadcastReceiver> _Receiver))

  // The first entry's subscriber of that name; null when none has it.
  UBroadcastSubscriber* FindSubscriber(FName _SubscriberName) const;
  // The entry of that name, made when missing: the bus configuration's subscriber of that name, else
  // a new one whose channels that configuration's section of the name gives. Null for None.
  UBroadcastSubscriber* FindOrAddSubscriber(FName _SubscriberName);
};

// The running game's subscriber of that name (made on first use) takes in or lets go of the
// receiver (an object that implements BroadcastReceiver); nothing without a game.
void AddGameSubscriberReceiver(FName _SubscriberName, UObject* _Receiver);
void RemoveGameSubscriberReceiver(FName _SubscriberName, UObject* _Receiver);
