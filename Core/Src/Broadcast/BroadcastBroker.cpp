/*
 * Delivers broadcast messages to the subscribers of every key that covers the message's channel.
 * Subscriptions maps a key to a slot set of subscribers, and Dispatch masks the channel down level
 * by level to find the keys to look up. mListenedKeys counts the non-empty sets per level, so
 * Dispatch can pass over levels nobody listens on. Publishers are kept in a slot set as well and
 * are told which keys have listeners: a set that fills adds its key, and one that empties makes
 * every publisher rebuild its state.
 */
#include "Broadcast/BroadcastBroker.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UBroadcastBroker) {
  PROPERTY(ConfiguredSubscribers);
  PROPERTY(mListenedKeys, CPF_Transient);
}

// Returns FALSE for null or a member already present. Freed slots are reused first, and no
// existing member changes slot.
template <class T> UBOOL TBroadcastSlotSet<T>::Add(T* _Member) {
  if (!_Member || mSlotOf.HasKey(_Member)) return FALSE;
  INT Slot;
  if (mFreeSlots.Num() > 0) {
    Slot = mFreeSlots.Pop();
    mSlots(Slot) = _Member;
  } else {
    Slot = mSlots.AddItem(_Member);
  }
  mSlotOf.Set(_Member, Slot);
  return TRUE;
}

// Blanks the slot instead of closing the gap, so a loop running over the slots is not shifted.
// Slot points into mSlotOf, so the map entry has to go last.
template <class T> UBOOL TBroadcastSlotSet<T>::Remove(T* _Member) {
  const INT* Slot = mSlotOf.Find(_Member);
  if (!Slot) return FALSE;
  mSlots(*Slot) = nullptr;
  mFreeSlots.AddItem(*Slot);
  mSlotOf.Remove(_Member);
  return TRUE;
}

// The member bodies are in this source file, so the two types in use are instantiated here.
template class TBroadcastSlotSet<UBroadcastSubscriber>;
template class TBroadcastSlotSet<UBroadcastPublisher>;

namespace {

UBroadcastBroker* GBroadcastBroker = nullptr;

// The level of ChannelLookupMasks under which a key is filed.
INT KeyLevel(INT _Key) {
  const DWORD Key = (DWORD)_Key;
  if (Key == 0) return 0;
  // The lowest part that is set decides: any message bits give level 3, whether or not the
  // component bits are zero.
  if (Key & BroadcastMessageMask) return 3;
  return (Key & BroadcastComponentMask) ? 2 : 1;
}

}  // namespace

UBroadcastBroker* UBroadcastBroker::Get() {
  if (!GBroadcastBroker) {
    GBroadcastBroker = ConstructObject<UBroadcastBroker>((UObject*)UObject::GetTransientPackage());
    // Rooted so that garbage collection does not destroy the broker while only the global points
    // to it.
    GBroadcastBroker->AddToRoot();
  }
  return GBroadcastBroker;
}

// Unlike Get, never creates the broker, so the result may be null.
UBroadcastBroker* UBroadcastBroker::GetIfMade() { return GBroadcastBroker; }

UBroadcastBroker::~UBroadcastBroker() {
  // The broker owns the sets. An emptied set stays in the map until this point.
  for (TMap<INT, FSubscriberSet*>::TIterator It(Subscriptions); It; ++It) delete It.Value();
  if (GBroadcastBroker == this) GBroadcastBroker = nullptr;
}

void UBroadcastBroker::Subscribe(INT _Key, UBroadcastSubscriber* _Subscriber) {
  if (!_Subscriber) return;
  FSubscriberSet** Found = Subscriptions.Find(_Key);
  FSubscriberSet* Set = Found ? *Found : Subscriptions.Set(_Key, new FSubscriberSet());
  // Read before the Add below, because only the first subscriber of a key changes the publishers
  // and the level count.
  const UBOOL bWasEmpty = Set->IsEmpty();
  if (bWasEmpty) {
    for (INT Slot = 0; Slot < Publishers.NumSlots(); ++Slot) {
      if (UBroadcastPublisher* Publisher = Publishers.GetSlot(Slot)) Publisher->UpdateSubscribed(_Key);
    }
  }
  if (Set->Add(_Subscriber) && bWasEmpty) NoteSetFilled(_Key);
}

void UBroadcastBroker::NoteSetFilled(INT _Key) { ++mListenedKeys[KeyLevel(_Key)]; }

void UBroadcastBroker::NoteSetEmptied(INT _Key) { --mListenedKeys[KeyLevel(_Key)]; }

void UBroadcastBroker::Unsubscribe(INT _Key, UBroadcastSubscriber* _Subscriber) {
  FSubscriberSet** Found = Subscriptions.Find(_Key);
  if (!Found) return;
  if ((*Found)->Remove(_Subscriber) && (*Found)->IsEmpty()) NoteSetEmptied(_Key);
  // Each publisher is cleared and rebuilt from the keys that still have subscribers.
  if ((*Found)->IsEmpty()) RecomputeAllPublishers();
}

void UBroadcastBroker::UnsubscribeAll(UBroadcastSubscriber* _Subscriber) {
  UBOOL bEmptied = FALSE;
  for (TMap<INT, FSubscriberSet*>::TIterator It(Subscriptions); It; ++It) {
    if (It.Value()->Remove(_Subscriber) && It.Value()->IsEmpty()) {
      NoteSetEmptied(It.Key());
      bEmptied = TRUE;
    }
  }
  // Done once after the loop, however many keys were emptied.
  if (bEmptied) RecomputeAllPublishers();
}

void UBroadcastBroker::RecomputeAllPublishers() {
  for (INT Slot = 0; Slot < Publishers.NumSlots(); ++Slot) {
    if (UBroadcastPublisher* Publisher = Publishers.GetSlot(Slot)) RecomputeSubscribed(Publisher);
  }
}

UBOOL UBroadcastBroker::HasSubscriber(INT _Channel) const {
  const DWORD Channel = (DWORD)_Channel;
  auto IsListened = [this](DWORD _Key) {
    FSubscriberSet* const* Found = Subscriptions.Find((INT)_Key);
    return Found && !(*Found)->IsEmpty();
  };
  // A subscriber on key 0 listens to every channel.
  if (IsListened(0)) return TRUE;
  if (Channel & BroadcastMessageMask) {
    for (INT Level = 1; Level < (INT)ARRAY_COUNT(ChannelLookupMasks); ++Level) {
      if (IsListened(Channel & ChannelLookupMasks[Level])) return TRUE;
    }
    return FALSE;
  }
  // A group channel also counts listeners below it. Channel 0x05000000 gives Group 0xFF000000, so
  // key 0x05020000 is cut to 0x05000000 and can match. Channel 0 gives Group 0, so any non-empty
  // set matches.
  const DWORD Group = Channel == 0 ? 0 : (Channel & BroadcastComponentMask) ? 0xFFFF0000u : 0xFF000000u;
  for (TMap<INT, FSubscriberSet*>::TConstIterator It(Subscriptions); It; ++It) {
    if (It.Value()->IsEmpty()) continue;
    const DWORD Key = (DWORD)It.Key();
    if ((Key & Group) == (Channel & ChannelLevelMask((INT)Key))) return TRUE;
  }
  return FALSE;
}

void UBroadcastBroker::AddPublisher(UBroadcastPublisher* _Publisher) {
  if (!_Publisher) return;
  Publishers.Add(_Publisher);
  // Brings a publisher that joins late up to date with the subscriptions already made.
  RecomputeSubscribed(_Publisher);
}

void UBroadcastBroker::RemovePublisher(UBroadcastPublisher* _Publisher) { Publishers.Remove(_Publisher); }

void UBroadcastBroker::RecomputeSubscribed(UBroadcastPublisher* _Publisher) {
  _Publisher->ClearSubscribed();
  for (TMap<INT, FSubscriberSet*>::TIterator It(Subscriptions); It; ++It) {
    if (!It.Value()->IsEmpty()) _Publisher->UpdateSubscribed(It.Key());
  }
}

void UBroadcastBroker::Dispatch(const FBroadcastMessage& _Message) {
  const DWORD Channel = (DWORD)_Message.Channel;
  for (INT Level = 0; Level < (INT)ARRAY_COUNT(ChannelLookupMasks); ++Level) {
    if (mListenedKeys[Level] == 0) continue;
    const DWORD Key = Channel & ChannelLookupMasks[Level];
    // A group channel gives the same key at several levels: its subscribers hear it once.
    if (Level > 0 && Key == (Channel & ChannelLookupMasks[Level - 1])) continue;
    FSubscriberSet** Found = Subscriptions.Find((INT)Key);
    if (!Found) continue;
    // The set's pointer is copied out because a handler that subscribes to a new key can move the
    // map's storage; the set itself stays where it is.
    const FSubscriberSet* Set = *Found;
    // By slot, reading the count each time: see the set's comment.
    for (INT Slot = 0; Slot < Set->NumSlots(); ++Slot) {
      // Removed members leave null slots, so a handler may unsubscribe during delivery.
      if (UBroadcastSubscriber* Subscriber = Set->GetSlot(Slot)) Subscriber->DeliverMessage(_Message);
    }
  }
}

INT UBroadcastBroker::NumSubscribers(INT _Key) const {
  FSubscriberSet* const* Found = Subscriptions.Find(_Key);
  return Found ? (*Found)->Num() : 0;
}
