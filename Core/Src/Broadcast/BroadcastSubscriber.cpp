/*
 * Receives messages from the broker for a set of channels and passes them on to two lists of
 * receivers, persistent ones first. Channels named in the configuration are subscribed once,
 * either during SetUp or when the first receiver or explicit subscription arrives. Delivery can
 * nest, since a receiver may publish again; Depth tracks this, limits it and delays changes that
 * would shift the lists. The functor receiver adapts a plain callback with a context pointer to
 * the same interface.
 */
#include "Broadcast/BroadcastSubscriber.h"

#include "Broadcast/BroadcastBroker.h"
#include "Broadcast/BroadcastChannelRegistry.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FBroadcastReceiverDescription, Broadcast) {
  PROPERTY(ClassName);
  PROPERTY(ObjectName);
  PROPERTY(Configuration);
}

IMPLEMENT_CLASS(UBroadcastReceiver) {}

IMPLEMENT_CLASS(UBroadcastSubscriber) {
  // Properties marked CPF_Config are filled from the Broadcast ini set; the transient ones are
  // run-time state and are not saved.
  CONFIG(Broadcast);
  PROPERTY(Depth, CPF_Transient);
  PROPERTY_BOOL(bChannelsSubscribed, CPF_Transient);
  PROPERTY_BOOL(bReceiveInOuter, CPF_Config);
  PROPERTY(MaxDepth, CPF_Config);
  PROPERTY(Channels, CPF_Config);
  PROPERTY(OverrideChannels, CPF_Config);
  PROPERTY(ReceiverDescriptions, CPF_Config);
  PROPERTY(Receivers, CPF_Transient);
  PROPERTY(PersistentReceivers, CPF_Transient);
  PROPERTY_BOOL(mbReceiversToCompact, CPF_Transient);
  NATIVE(AddReceiver);
  NATIVE(RemoveReceiver);
  NATIVE(Subscribe);
  NATIVE(Unsubscribe);
  NATIVE(UnsubscribeAll);
}

IMPLEMENT_CLASS(UBroadcastFunctorReceiver) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(Subscriber);
}

namespace {

typedef TScriptInterface<BroadcastReceiver> FReceiverRef;

// Both parts match.
bool SameReceiver(const FReceiverRef& _A, const FReceiverRef& _B) {
  return _A.GetObject() == _B.GetObject() && _A.GetInterface() == _B.GetInterface();
}

INT FindReceiver(const TArray<FReceiverRef>& _Array, const FReceiverRef& _Receiver) {
  for (INT Index = 0; Index < _Array.Num(); ++Index) {
    if (SameReceiver(_Array(Index), _Receiver)) return Index;
  }
  return INDEX_NONE;
}

// Slots blanked by RemoveReceiver fail this test, as do objects already on their way to
// destruction.
bool IsLiveReceiver(const FReceiverRef& _Receiver) {
  const UObject* Object = _Receiver.GetObject();
  return Object && _Receiver.GetInterface() &&
         !Object->HasAnyFlags(RF_PendingKill | RF_Unreachable | RF_BeginDestroyed);
}


}  // namespace

// Adding a receiver twice to the same list has no effect, but one receiver may stand in both lists
// and is then called twice for each message.
void UBroadcastSubscriber::AddReceiver(TScriptInterface<BroadcastReceiver> Receiver, UBOOL bPersistent) {
  if (bPersistent) {
    if (FindReceiver(PersistentReceivers, Receiver) == INDEX_NONE) PersistentReceivers.AddItem(Receiver);
    // A rooted subscriber keeps its persistent receivers alive.
    if (IsRooted() && Receiver.GetObject()) Receiver.GetObject()->AddToRoot();
  } else if (FindReceiver(Receivers, Receiver) == INDEX_NONE) {
    Receivers.AddItem(Receiver);
  }
  if (!bChannelsSubscribed) SubscribeChannels();
}

void UBroadcastSubscriber::RemoveReceiver(TScriptInterface<BroadcastReceiver> Receiver) {
  for (TArray<FReceiverRef>* Array : {&Receivers, &PersistentReceivers}) {
    const INT Index = FindReceiver(*Array, Receiver);
    if (Index == INDEX_NONE) continue;
    // During delivery the slot is blanked, not removed. With A, B, C in the list and B removing
    // itself at index 1, a real removal would move C to index 1 while the loop goes on to 2, and C
    // would miss the message.
    if (Depth > 0) {
      (*Array)(Index) = FReceiverRef();
      mbReceiversToCompact = 1;
    } else {
      Array->Remove(Index);
    }
  }
}

void UBroadcastSubscriber::CompactReceivers() {
  mbReceiversToCompact = 0;
  for (TArray<FReceiverRef>* Array : {&Receivers, &PersistentReceivers}) {
    // Runs backwards so that a removal shifts only elements already examined.
    for (INT Index = Array->Num() - 1; Index >= 0; --Index) {
      if (!(*Array)(Index).GetObject() && !(*Array)(Index).GetInterface()) Array->Remove(Index);
    }
  }
}

void UBroadcastSubscriber::Subscribe(INT InChannel) {
  // The configured channels come first, so an explicit subscription adds to them and does not
  // replace them.
  if (!bChannelsSubscribed) SubscribeChannels();
  UBroadcastBroker::Get()->Subscribe(InChannel, this);
}

void UBroadcastSubscriber::Unsubscribe(INT InChannel) { UBroadcastBroker::Get()->Unsubscribe(InChannel, this); }

void UBroadcastSubscriber::UnsubscribeAll() {
  if (UBroadcastBroker* Broker = UBroadcastBroker::GetIfMade()) Broker->UnsubscribeAll(this);
}

void UBroadcastSubscriber::SubscribeChannels() {
  if (bChannelsSubscribed) return;
  // The lists are not merged: a single override entry puts the whole Channels list out of use.
  const TArray<FString>& Texts = OverrideChannels.Num() > 0 ? OverrideChannels : Channels;
  // A copy: subscribing may reach receivers that change the lists.
  const TArray<FString> Pending = Texts;
  for (const FString& Text : Pending) {
    INT Id = 0;
    // Trim works on a copy because the list element is const. A text that does not parse is
    // skipped without a message.
    if (UBroadcastChannelRegistry::ParseChannel(FString(Text).Trim(), Id)) UBroadcastBroker::Get()->Subscribe(Id, this);
  }
  bChannelsSubscribed = 1;
}

void UBroadcastSubscriber::DeliverMessage(const FBroadcastMessage& _Message) {
  ++Depth;
  // With MaxDepth 2, a message and one published while handling it are delivered, and a third
  // level is dropped. A MaxDepth of 0 delivers nothing.
  if (Depth <= MaxDepth) {
    // By index with the length read at every step: receivers added meanwhile are reached.
    for (INT Index = 0; Index < PersistentReceivers.Num(); ++Index) {
      const FReceiverRef& Receiver = PersistentReceivers(Index);
      if (IsLiveReceiver(Receiver)) Receiver->OnMessage(_Message);
    }
    for (INT Index = 0; Index < Receivers.Num(); ++Index) {
      const FReceiverRef& Receiver = Receivers(Index);
      if (IsLiveReceiver(Receiver)) Receiver->OnMessage(_Message);
    }
  }
  --Depth;
  // Only the outermost delivery compacts, when no loop further up the stack still holds an index
  // into the lists.
  if (Depth == 0 && mbReceiversToCompact) CompactReceivers();
}

void UBroadcastSubscriber::SetUp() {
  if (IsTemplate()) return;
  // With both lists empty, bChannelsSubscribed stays clear, so names filled in later are still
  // picked up by the first AddReceiver or Subscribe.
  if (Channels.Num() > 0 || OverrideChannels.Num() > 0) SubscribeChannels();
  if (bReceiveInOuter) {
    if (BroadcastReceiver* Outer = InterfaceCast<BroadcastReceiver>(GetOuter())) {
      // The outer joins as a non-persistent receiver, so rooting the subscriber does not root it
      // too.
      AddReceiver(FReceiverRef(Outer->GetReceiverObject()), FALSE);
    }
  }
}

void UBroadcastSubscriber::PostLoad() {
  Super::PostLoad();
  SetUp();
}

void UBroadcastSubscriber::PostInitProperties() {
  Super::PostInitProperties();
  SetUp();
}

void UBroadcastSubscriber::BeginDestroy() {
  // Leaves the broker before the lists are emptied, so that no further messages are directed to an
  // object being destroyed.
  UnsubscribeAll();
  Receivers.Empty();
  PersistentReceivers.Empty();
  Super::BeginDestroy();
}

void UBroadcastFunctorReceiver::Bind(UBroadcastSubscriber* _Subscriber, FCallback _Callback, void* _Context,
                                     UBOOL _bPersistent) {
  // The fields are set before AddReceiver, which may subscribe channels and so lead to OnMessage
  // at once. The context pointer is only stored; the caller must keep it valid while the receiver
  // is bound.
  Subscriber = _Subscriber;
  Callback = _Callback;
  Context = _Context;
  if (Subscriber) Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), _bPersistent);
}

void UBroadcastFunctorReceiver::Unbind() {
  if (Subscriber) Subscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
}

void UBroadcastFunctorReceiver::OnMessage(const FBroadcastMessage& _Message) {
  if (Callback) Callback(&_Message, Context);
}
