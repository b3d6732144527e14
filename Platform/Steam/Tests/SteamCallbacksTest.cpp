#include "SteamCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> GLog;

struct FListener {
  std::string Name;
  FSteamCallbackBase* Other = nullptr;  // unregistered by this listener's first notification
  TSteamCallback<FListener, FSteamOverlayActivated> Callback{this, &FListener::OnOverlay};

  void OnOverlay(FSteamOverlayActivated* Record) {
    GLog.push_back(Name + "=" + std::to_string(Record->bActive));
    if (Other) {
      SteamAPI_UnregisterCallback(Other);
      Other = nullptr;
    }
  }
};

class SteamCallbacksTest : public testing::Test {
protected:
  void SetUp() override {
    GLog.clear();
    FSteamCallbackQueue::Clear();
  }
  void TearDown() override {
    SteamAPI_UnregisterCallback(&A.Callback);
    SteamAPI_UnregisterCallback(&B.Callback);
    FSteamCallbackQueue::Clear();
  }
  FListener A{"a"};
  FListener B{"b"};
};

TEST_F(SteamCallbacksTest, QueuedNotificationsReachTheReceiversOfTheirIdInOrder) {
  SteamAPI_RegisterCallback(&A.Callback, SteamCallback_OverlayActivated);
  SteamAPI_RegisterCallback(&B.Callback, 999);
  FSteamCallbackQueue::Post(SteamCallback_OverlayActivated, FSteamOverlayActivated{1});
  FSteamCallbackQueue::Post(SteamCallback_OverlayActivated, FSteamOverlayActivated{0});
  // Nothing is delivered until the callbacks run.
  EXPECT_TRUE(GLog.empty());
  EXPECT_EQ(FSteamCallbackQueue::NumQueued(), 2);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(GLog, (std::vector<std::string>{"a=1", "a=0"}));
  EXPECT_EQ(FSteamCallbackQueue::NumQueued(), 0);

  // Registering again for another id moves the receiver.
  SteamAPI_RegisterCallback(&B.Callback, SteamCallback_OverlayActivated);
  SteamAPI_RegisterCallback(&A.Callback, 999);
  FSteamCallbackQueue::Post(SteamCallback_OverlayActivated, FSteamOverlayActivated{1});
  SteamAPI_RunCallbacks();
  EXPECT_EQ(GLog.back(), "b=1");
  EXPECT_EQ(GLog.size(), 3u);
}

TEST_F(SteamCallbacksTest, AReceiverUnregisteredDuringDeliveryIsNotCalledAndShortRecordsAreDropped) {
  A.Other = &B.Callback;
  SteamAPI_RegisterCallback(&A.Callback, SteamCallback_OverlayActivated);
  SteamAPI_RegisterCallback(&B.Callback, SteamCallback_OverlayActivated);
  FSteamCallbackQueue::Post(SteamCallback_OverlayActivated, FSteamOverlayActivated{1});
  SteamAPI_RunCallbacks();
  EXPECT_EQ(GLog, std::vector<std::string>{"a=1"});
  EXPECT_EQ(B.Callback.CallbackFlags & FSteamCallbackBase::Flag_Registered, 0);

  FSteamCallbackQueue::Post(SteamCallback_OverlayActivated, nullptr, 0);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(GLog.size(), 1u);
}

}  // namespace
