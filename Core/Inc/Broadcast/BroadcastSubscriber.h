// The listening end of the bus: a subscriber subscribes channels (or whole groups of channels)
// and hands every message it gets to its receivers, objects that implement BroadcastReceiver.
// The functor receiver forwards messages to a native callback.
#pragma once

#include "Broadcast/BroadcastMessage.h"
#include "CoreTypes.h"
#include "UnArray.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

class BroadcastReceiver;

// A receiver the subscriber makes when it is created from configuration.
struct FBroadcastReceiverDescription {
  // The receiver's class, found by name in any package.
  FName ClassName;
  // The name the receiver object gets.
  FName ObjectName;
  // Handed to the receiver's Configure.
  FString Configuration;
};
DECLARE_STRUCT(FBroadcastReceiverDescription)

class UBroadcastReceiver : public UInterface {
  DECLARE_INTERFACE_CLASS(UBroadcastReceiver, UInterface, Broadcast, BroadcastReceiver)
};

// What the bus delivers to.
class BroadcastReceiver {
  DECLARE_NATIVE_INTERFACE(BroadcastReceiver, UBroadcastReceiver)

  // The engine object that implements the interface.
  virtual UObject* GetReceiverObject() = 0;
  virtual void OnMessage(const FBroadcastMessage& /*_Message*/) PURE_VIRTUAL(BroadcastReceiver::OnMessage, )
  // Takes the receiver's configuration text; the default ignores it.
  virtual void Configure(const FString& /*_Configuration*/) {}
};

class UBroadcastSubscriber : public UObject {
  DECLARE_CLASS(UBroadcastSubscriber, UObject, CLASS_Config | CLASS_PerObjectConfig, Broadcast)

public:
  // Deliveries of this subscriber in progress (they nest when receivers publish).
  INT Depth = 0;
  // The channel list has been subscribed (once, at set-up, first Subscribe or first AddReceiver).
  BITFIELD bChannelsSubscribed : 1 = 0;
  // At set-up, the outer becomes a receiver when it implements BroadcastReceiver.
  BITFIELD bReceiveInOuter : 1 = 1;
  // The deepest nesting at which messages are still passed on; below 1 nothing is.
  INT MaxDepth = 1;
  // Channel texts; OverrideChannels is used instead of Channels when not empty.
  TArray<FString> Channels;
  TArray<FString> OverrideChannels;
  TArray<FBroadcastReceiverDescription> ReceiverDescriptions;
  TArray<TScriptInterface<BroadcastReceiver>> Receivers;
  // Heard before the others; rooted with a rooted subscriber.
  TArray<TScriptInterface<BroadcastReceiver>> PersistentReceivers;

  // Appends the receiver (once per array) to PersistentReceivers or Receivers, then subscribes
  // the channel list when that has not happened yet.
  SCRIPT_NATIVE(void, AddReceiver, (TScriptInterface<BroadcastReceiver> Receiver, UBOOL bPersistent))
  // Removes the first equal reference from both arrays. During a delivery the entry is emptied in
  // place instead, so that the receivers still to be called are all reached; the arrays close up
  // when the outermost delivery ends.
  SCRIPT_NATIVE(void, RemoveReceiver, (TScriptInterface<BroadcastReceiver> Receiver))
  // Subscribes the channel list first when that has not happened yet.
  SCRIPT_NATIVE(void, Subscribe, (INT InChannel))
  SCRIPT_NATIVE(void, Unsubscribe, (INT InChannel))
  // Leaves every channel; the channel list counts as subscribed still, so a later Subscribe does
  // not bring it back.
  SCRIPT_NATIVE(void, UnsubscribeAll, ())
  // Parses and subscribes the channel texts, once; texts that do not parse are skipped.
  virtual void SubscribeChannels();

  // Called by the broker: passes the message to the persistent receivers, then the others, while
  // the nesting allows; receivers whose objects are gone or pending kill are skipped.
  void DeliverMessage(const FBroadcastMessage& _Message);

  // Entries emptied during a delivery wait for it to end.
  BITFIELD mbReceiversToCompact : 1 = 0;

  void PostLoad() override;
  void PostInitProperties() override;
  void BeginDestroy() override;

private:
  void SetUp();
  void CompactReceivers();
};

// Forwards every message to a native callback with the context it was bound with.
class UBroadcastFunctorReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UBroadcastFunctorReceiver, UObject, 0, Broadcast)

public:
  typedef void (*FCallback)(const FBroadcastMessage* _Message, void* _Context);

  FCallback Callback = nullptr;
  void* Context = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;

  // Stores the three, then adds itself to the subscriber's receivers.
  void Bind(UBroadcastSubscriber* _Subscriber, FCallback _Callback, void* _Context, UBOOL _bPersistent);
  // Leaves the subscriber's receivers; Subscriber keeps its value.
  void Unbind();

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};
