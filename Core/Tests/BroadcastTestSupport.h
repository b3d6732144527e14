// What the bus tests share: a receiver that writes what reaches it into one log and may act on
// each message, and a fixture that starts the object system with the bus's package and leaves
// the bus as it found it.
#pragma once

#include "Broadcast/BroadcastBroker.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "UnGC.h"
#include "UnObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

std::vector<std::string>& BroadcastTestLog();

class UBroadcastTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UBroadcastTestReceiver, UObject, 0, BroadcastTest)

public:
  UObject* GetReceiverObject() override { return this; }
  // Logs "<name> <channel in hex>", then runs OnReceive.
  void OnMessage(const FBroadcastMessage& _Message) override;
  // Logs "<name> configured <text>".
  void Configure(const FString& _Configuration) override;

  std::function<void(const FBroadcastMessage&)> OnReceive;
};

// Another receiver class, never listed for online configurations.
class UBroadcastOtherTestReceiver : public UBroadcastTestReceiver {
  DECLARE_CLASS(UBroadcastOtherTestReceiver, UBroadcastTestReceiver, 0, BroadcastTest)
};

class FBroadcastTest : public testing::Test {
protected:
  void SetUp() override;
  // Roots nothing the test made: the configured subscribers it added leave the broker's list and
  // the root set, and everything the test made is collected.
  void TearDown() override;

  UBroadcastSubscriber* MakeSubscriber(const char* _Name, std::initializer_list<INT> _Keys = {});
  UBroadcastTestReceiver* MakeReceiver(const char* _Name, UBroadcastSubscriber* _Subscriber, UBOOL _bPersistent = FALSE);
  UBroadcastPublisher* MakePublisher(INT _Channel);

  std::vector<std::string>& Log = BroadcastTestLog();
  INT ConfiguredBefore = 0;
};
