/*
 * Exercises a list of callbacks that is called by broadcast and whose members are held by
 * registration objects. Adding a listener returns a registration, and resetting, destroying or
 * moving that object decides how long the listener stays. The tests cover order, removal and
 * addition in the middle of a broadcast, stopping at the first taker, muting, and a hook that dies
 * before its registrations. In one test a second thread broadcasts, to show that adding a listener
 * elsewhere waits for the broadcast to end.
 */
#include "UnHook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

TEST(Hook, ListenersRunByPriorityThenInOrderAdded) {
  TMulticastHook<void(std::vector<std::string>&)> Hook;
  FHookRegistration A = Hook.Add([](std::vector<std::string>& Out) { Out.push_back("a0"); });
  // Lower numbers run earlier. The two listeners added without a priority run between -5 and 10
  // and keep the order in which they were added.
  FHookRegistration B = Hook.Add([](std::vector<std::string>& Out) { Out.push_back("b-5"); }, -5);
  FHookRegistration C = Hook.Add([](std::vector<std::string>& Out) { Out.push_back("c0"); });
  FHookRegistration D = Hook.Add([](std::vector<std::string>& Out) { Out.push_back("d10"); }, 10);
  std::vector<std::string> Calls;
  Hook.Broadcast(Calls);
  EXPECT_EQ(Calls, (std::vector<std::string>{"b-5", "a0", "c0", "d10"}));
  EXPECT_EQ(Hook.NumListeners(), 4);
}

TEST(Hook, ARegistrationRemovesItsListenerWhenItEndsOrMoves) {
  TMulticastHook<void(INT&)> Hook;
  INT Count = 0;
  {
    FHookRegistration Scoped = Hook.Add([](INT& N) { ++N; });
    Hook.Broadcast(Count);
    EXPECT_EQ(Count, 1);
  }
  Hook.Broadcast(Count);
  EXPECT_EQ(Count, 1);
  EXPECT_FALSE(Hook.IsBound());

  FHookRegistration Moved;
  {
    FHookRegistration Inner = Hook.Add([](INT& N) { N += 10; });
    // The move hands the listener over, so Inner's end must not remove it. The next broadcast adds
    // 10 to the count of 1, giving 11.
    Moved = std::move(Inner);
    EXPECT_FALSE(Inner.IsActive());
  }
  Hook.Broadcast(Count);
  EXPECT_EQ(Count, 11);
  Moved.Reset();
  Hook.Broadcast(Count);
  EXPECT_EQ(Count, 11);
  Moved.Reset();  // a second reset is harmless
}

TEST(Hook, RemovalDuringABroadcastTakesEffectAtOnceAndAdditionsWait) {
  TMulticastHook<void()> Hook;
  std::vector<std::string> Calls;
  // These are declared ahead of the listener because its lambda captures them by reference and
  // fills or resets them later, during the broadcast.
  FHookRegistration Second;
  FHookRegistration Added;
  FHookRegistration First = Hook.Add([&] {
    Calls.push_back("first");
    Second.Reset();  // the listener after this one must not run
    // The check keeps the second broadcast from adding it again. Even with priority -100 the new
    // listener must not join the broadcast that is already running.
    if (!Added.IsActive()) Added = Hook.Add([&] { Calls.push_back("added"); }, -100);
  });
  Second = Hook.Add([&] { Calls.push_back("second"); });
  FHookRegistration Self;
  // Declared first and assigned afterwards, so that the lambda can refer to the registration that
  // owns it.
  Self = Hook.Add([&] {
    Calls.push_back("self");
    Self.Reset();  // removes itself while it runs
  });
  Hook.Broadcast();
  EXPECT_EQ(Calls, (std::vector<std::string>{"first", "self"}));
  Calls.clear();
  Hook.Broadcast();
  // The listener added during the first broadcast now runs first, by its priority.
  EXPECT_EQ(Calls, (std::vector<std::string>{"added", "first"}));
}

TEST(Hook, TheFirstListenerThatTakesTheCallStopsIt) {
  TMulticastHook<bool(const std::string&, std::vector<std::string>&)> Hook;
  FHookRegistration A = Hook.Add([](const std::string& Cmd, std::vector<std::string>& Seen) {
    Seen.push_back("a");
    return Cmd == "a";
  });
  FHookRegistration B = Hook.Add([](const std::string& Cmd, std::vector<std::string>& Seen) {
    Seen.push_back("b");
    return Cmd == "b";
  });
  const struct {
    const char* Command;
    bool bHandled;
    std::vector<std::string> Seen;
  } Cases[] = {{"a", true, {"a"}}, {"b", true, {"a", "b"}}, {"c", false, {"a", "b"}}};
  // A listener that returns true ends the broadcast. Command "b" passes the first listener and is
  // taken by the second; "c" reaches both and comes back unhandled.
  for (const auto& Case : Cases) {
    std::vector<std::string> Seen;
    EXPECT_EQ(Hook.BroadcastUntilHandled(Case.Command, Seen), Case.bHandled) << Case.Command;
    EXPECT_EQ(Seen, Case.Seen) << Case.Command;
  }
}

TEST(Hook, AHookThatDiesFirstLeavesItsRegistrationsInertAndFreesItsListeners) {
  auto Token = std::make_shared<INT>(0);
  FHookRegistration Outlives;
  {
    TMulticastHook<void()> Hook;
    Outlives = Hook.Add([Token] { ++*Token; });
    // No registration is kept for this one, so only the end of the hook releases it here.
    Hook.AddPermanent([Token] { ++*Token; });
    Hook.Broadcast();
    EXPECT_EQ(*Token, 2);
    // The three owners are Token itself and the copies captured by the two listeners. Once the
    // hook is gone the count must be back to 1, although Outlives still exists.
    EXPECT_EQ(Token.use_count(), 3);
  }
  EXPECT_FALSE(Outlives.IsActive());
  EXPECT_EQ(Token.use_count(), 1);
  // The hook no longer exists here, so the reset must not reach for it.
  Outlives.Reset();
}

TEST(Hook, ClearingDuringABroadcastStopsTheRest) {
  TMulticastHook<void()> Hook;
  INT Calls = 0;
  FHookRegistration A = Hook.Add([&] {
    ++Calls;
    Hook.Clear();
  });
  FHookRegistration B = Hook.Add([&] { ++Calls; });
  Hook.Broadcast();
  // The first listener counts itself and then clears the hook, so the second, still to come in the
  // same broadcast, must not add to the count.
  EXPECT_EQ(Calls, 1);
  EXPECT_FALSE(A.IsActive());
  EXPECT_FALSE(B.IsActive());
  EXPECT_FALSE(Hook.IsBound());
}

TEST(Hook, AThreadSafeHookMakesOtherThreadsWaitForItsBroadcast) {
  TThreadSafeMulticastHook<void()> Hook;
  std::atomic<bool> bInside{false};
  std::vector<std::string> Order;
  std::mutex OrderMutex;
  // Both threads append to Order, so each note is added under the mutex.
  auto Note = [&](const char* What) {
    std::lock_guard<std::mutex> Lock(OrderMutex);
    Order.push_back(What);
  };
  FHookRegistration Slow = Hook.Add([&] {
    bInside = true;
    // Holds the broadcast open long enough for the main thread to try its Add. If Add did not
    // wait, its note would come first in Order.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Note("broadcast done");
  });
  FHookRegistration FromListener;
  FHookRegistration Same = Hook.Add([&] {
    // A listener may still register on the broadcasting thread.
    if (!FromListener.IsActive()) FromListener = Hook.Add([] {});
  });
  std::thread Broadcaster([&] { Hook.Broadcast(); });
  while (!bInside) std::this_thread::yield();
  // Reached only after the slow listener has begun. The call must block until the whole broadcast
  // is over, including the registration made by the second listener.
  FHookRegistration Other = Hook.Add([] {});
  Note("added elsewhere");
  Broadcaster.join();
  EXPECT_EQ(Order, (std::vector<std::string>{"broadcast done", "added elsewhere"}));
  EXPECT_TRUE(FromListener.IsActive());
  // Slow, Same, FromListener and Other.
  EXPECT_EQ(Hook.NumListeners(), 4);
}

TEST(Hook, MutingSilencesTheListenersSoFarUntilItsScopeEnds) {
  TMulticastHook<void(std::vector<std::string>&)> Hook;
  FHookRegistration Before = Hook.Add([](std::vector<std::string>& Out) { Out.push_back("before"); });
  std::vector<std::string> Calls;
  {
    // The mute covers the listeners present when it is made, so one added afterwards is still
    // heard.
    FScopedHookMute Mute = Hook.MuteListeners();
    FHookRegistration During = Hook.Add([](std::vector<std::string>& Out) { Out.push_back("during"); });
    Hook.Broadcast(Calls);
    EXPECT_EQ(Calls, (std::vector<std::string>{"during"}));
    {
      // This second mute also catches During. When it ends, During is heard again, while Before
      // stays silent under the outer mute.
      FScopedHookMute Inner = Hook.MuteListeners();
      Calls.clear();
      Hook.Broadcast(Calls);
      EXPECT_TRUE(Calls.empty());
    }
    Calls.clear();
    Hook.Broadcast(Calls);
    EXPECT_EQ(Calls, (std::vector<std::string>{"during"}));
  }
  Calls.clear();
  Hook.Broadcast(Calls);
  // During was removed with its registration at the end of the scope, which leaves Before alone
  // and audible again.
  EXPECT_EQ(Calls, (std::vector<std::string>{"before"}));
}
