// A headless user who takes the steps a test gives, one each time a waiting message loop asks:
// a step queues input (UserPressKey, UserClickWindow, ...) or looks at what the windows show.
// Once the steps are used up the user closes the window with Alt+F4 and the test fails (RanDry),
// so that a loop that did not end as the test meant never waits for ever.
#pragma once

#include "WinWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

class FScriptedUser : public FHeadlessUser {
public:
  typedef std::function<void()> FStep;

  explicit FScriptedUser(std::vector<FStep> _Steps) : Steps(std::move(_Steps)) { Previous = SetHeadlessUser(this); }
  ~FScriptedUser() override { SetHeadlessUser(Previous); }
  FScriptedUser(const FScriptedUser&) = delete;
  FScriptedUser& operator=(const FScriptedUser&) = delete;

  bool Act() override {
    if (Next < Steps.size()) {
      Steps[Next++]();
      return true;
    }
    if (++Closes > 3) {
      ADD_FAILURE() << "the loop went on after the user closed its window three times";
      std::abort();
    }
    UserCloseWindow();
    return true;
  }

  // The steps were used up before the loop ended.
  bool RanDry() const { return Closes > 0; }
  size_t StepsTaken() const { return Next; }

private:
  std::vector<FStep> Steps;
  size_t Next = 0;
  int Closes = 0;
  FHeadlessUser* Previous = nullptr;
};
