// Hears channels of the message bus and keeps what came, in order: the channel and the first two
// values read as integers (a boolean reads as 0 or 1). Sends a message through a publisher of its
// own, the way a system's publisher would.
#pragma once

#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "UnObjPackage.h"

#include <initializer_list>
#include <vector>

struct FBusHeard {
  INT Channel = 0;
  INT First = 0;
  INT Second = 0;
  INT ValueCount = 0;
  bool operator==(const FBusHeard&) const = default;
};

class FBusLog {
public:
  explicit FBusLog(std::initializer_list<INT> _Channels) {
    Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
    Subscriber->bReceiveInOuter = 0;
    Subscriber->AddToRoot();
    for (const INT Channel : _Channels) Subscriber->Subscribe(Channel);
    Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
    Receiver->AddToRoot();
    Receiver->Bind(Subscriber, &FBusLog::Record, this, FALSE);
  }
  ~FBusLog() {
    Receiver->Unbind();
    Receiver->RemoveFromRoot();
    Subscriber->UnsubscribeAll();
    Subscriber->RemoveFromRoot();
    if (Publisher) Publisher->RemoveFromRoot();
  }
  FBusLog(const FBusLog&) = delete;
  FBusLog& operator=(const FBusLog&) = delete;

  INT CountOf(INT _Channel) const {
    INT Count = 0;
    for (const FBusHeard& Message : Heard) Count += Message.Channel == _Channel;
    return Count;
  }

  // Sends the values on the channel.
  void Send(INT _Channel, std::initializer_list<FBroadcastValue> _Values) {
    if (!Publisher) {
      Publisher = ConstructObject<UBroadcastPublisher>(UObject::GetTransientPackage());
      Publisher->AddToRoot();
    }
    Publisher->SetChannel(_Channel);
    FBroadcastMessage Message;
    Message.Channel = _Channel;
    Message.ValueCount = (INT)_Values.size();
    Message.Values = _Values.begin();
    Publisher->Publish(Message);
  }

  std::vector<FBusHeard> Heard;

private:
  static void Record(const FBroadcastMessage* _Message, void* _Context) {
    auto ReadInt = [_Message](INT _Index) {
      const FBroadcastValue* Value = _Message->GetValue(_Index);
      if (!Value) return 0;
      return Value->Kind == BVK_Boolean ? (Value->GetBoolean() ? 1 : 0) : Value->GetInteger();
    };
    static_cast<FBusLog*>(_Context)->Heard.push_back({_Message->Channel, ReadInt(0), ReadInt(1), _Message->ValueCount});
  }

  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  UBroadcastPublisher* Publisher = nullptr;
};
