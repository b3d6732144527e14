#include "UnHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(Hook, ListenersRunByPriorityThenInOrderAdded) {
  TMulticastHook<void(std::vector<std::string>&)> Hook;
  FHookRegistration A = Hook.Add([](std::vector<std::string>& Out) { Out.push_back("a0"); });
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
  FHookRegistration Second;
  FHookRegistration Added;
  FHookRegistration First = Hook.Add([&] {
    Calls.push_back("first");
    Second.Reset();  // the listener after this one must not run
    if (!Added.IsActive()) Added = Hook.Add([&] { Calls.push_back("added"); }, -100);
  });
  Second = Hook.Add([&] { Calls.push_back("second"); });
  FHookRegistration Self;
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
    Hook.AddPermanent([Token] { ++*Token; });
    Hook.Broadcast();
    EXPECT_EQ(*Token, 2);
    EXPECT_EQ(Token.use_count(), 3);
  }
  EXPECT_FALSE(Outlives.IsActive());
  EXPECT_EQ(Token.use_count(), 1);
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
  EXPECT_EQ(Calls, 1);
  EXPECT_FALSE(A.IsActive());
  EXPECT_FALSE(B.IsActive());
  EXPECT_FALSE(Hook.IsBound());
}
