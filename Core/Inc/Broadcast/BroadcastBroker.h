// The one object of the bus that knows who listens: subscribers filed under channel keys, the
// registered publishers with their subscribed flags kept current, and the dispatch of every
// message from the whole bus down to its exact channel.
//
// Game thread only, nothing locked. Delivery is synchronous and re-entrant: a receiver may
// publish, subscribe or unsubscribe while it handles a message. Subscribers a delivery has not
// reached yet and that leave meanwhile are skipped; subscribers that join during a delivery may
// or may not be reached by it.
#pragma once

#include "Broadcast/BroadcastMessage.h"
#include "CoreTypes.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnObject.h"

class UBroadcastPublisher;
class UBroadcastSubscriber;

// Members in stable slots: iteration visits the occupied slots in ascending order, and an
// insertion takes the most recently freed slot before growing. A removal empties its slot, so
// an iteration by slot index survives removals and additions made while it runs.
template <class T> class TBroadcastSlotSet {
public:
  // False when the member is there already.
  UBOOL Add(T* _Member);
  UBOOL Remove(T* _Member);
  UBOOL Contains(T* _Member) const { return mSlotOf.HasKey(_Member); }
  INT Num() const { return mSlotOf.Num(); }
  UBOOL IsEmpty() const { return mSlotOf.Num() == 0; }
  // Slots, occupied or not; an empty slot holds null.
  INT NumSlots() const { return mSlots.Num(); }
  T* GetSlot(INT _Index) const { return mSlots(_Index); }

private:
  TArray<T*> mSlots;
  TArray<INT> mFreeSlots;
  TMap<T*, INT> mSlotOf;
};

class UBroadcastBroker : public UObject {
  DECLARE_CLASS(UBroadcastBroker, UObject, 0, Broadcast)

public:
  // The process's broker: made on the first call, in the transient package, and rooted.
  static UBroadcastBroker* Get();
  // The broker when it was made, else null (for leaving the bus without making it).
  static UBroadcastBroker* GetIfMade();

  ~UBroadcastBroker() override;

  // Files the subscriber under the key (once). The key's first subscriber turns on the flag of
  // every registered publisher that the key covers.
  void Subscribe(INT _Key, UBroadcastSubscriber* _Subscriber);
  // Takes it out of that key's set; when the set is left empty, every publisher's flag is
  // derived again.
  void Unsubscribe(INT _Key, UBroadcastSubscriber* _Subscriber);
  // Takes it out of every set, deriving the flags again when one was left empty by it.
  void UnsubscribeAll(UBroadcastSubscriber* _Subscriber);
  // Whether a live subscription covers the channel: for an exact channel, one of the keys a
  // message on it is delivered under; for a group channel, anything inside it or any group
  // containing it.
  UBOOL HasSubscriber(INT _Channel) const;

  // Adds the publisher (once) and derives its flag.
  void AddPublisher(UBroadcastPublisher* _Publisher);
  // Takes it out; its flag stays as it is.
  void RemovePublisher(UBroadcastPublisher* _Publisher);
  UBOOL IsPublisherRegistered(UBroadcastPublisher* _Publisher) const { return Publishers.Contains(_Publisher); }
  // The publisher's flag from the keys that have subscribers.
  void RecomputeSubscribed(UBroadcastPublisher* _Publisher);

  // Delivers the message to the subscribers of key 0, of its system, of its component and of its
  // exact channel, in that order and in slot order within a key; each distinct key once, so a
  // subscriber filed under two of them hears it twice. Allocates nothing.
  void Dispatch(const FBroadcastMessage& _Message);

  // The keys with an entry (entries are never removed; their sets may be empty), and one key's
  // subscribers: for tests and debug displays.
  INT NumSubscriptionKeys() const { return Subscriptions.Num(); }
  INT NumSubscribers(INT _Key) const;

  // The subscribers made from configuration, each once, in the order made.
  TArray<UBroadcastSubscriber*> ConfiguredSubscribers;
  // Keys with subscribers, per level of ChannelLookupMasks: a dispatch skips the levels where
  // nobody listens.
  INT mListenedKeys[4] = {};

private:
  typedef TBroadcastSlotSet<UBroadcastSubscriber> FSubscriberSet;

  void RecomputeAllPublishers();
  // Keeps the count of listened keys per level as a key's set fills or empties.
  void NoteSetFilled(INT _Key);
  void NoteSetEmptied(INT _Key);

  // Each key's set lives in its own allocation, so that a delivery walking it stays valid while a
  // receiver adds keys.
  TMap<INT, FSubscriberSet*> Subscriptions;
  TBroadcastSlotSet<UBroadcastPublisher> Publishers;
};
