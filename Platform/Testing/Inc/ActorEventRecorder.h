// Records the script events actors receive, for tests: while it lives, it implements the named
// events for a class (AActor by default: every actor whose class has no handler of its own) and
// logs each call as "Event Self Other", Other being the first object parameter (or "None";
// nothing for an event without one).
//
//   FActorEventRecorder Events({TEXT("Touch"), TEXT("UnTouch")});
//   ... move things ...
//   EXPECT_EQ(Events.GetLog(), (std::vector<std::string>{"Touch Pawn_0 PhysicsVolume_0", ...}));
#pragma once

#include "UnActor.h"
#include "UnScriptHandlers.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class FActorEventRecorder {
public:
  explicit FActorEventRecorder(std::initializer_list<const TCHAR*> EventNames, UClass* Class = nullptr);
  FActorEventRecorder(const FActorEventRecorder&) = delete;
  FActorEventRecorder& operator=(const FActorEventRecorder&) = delete;

  const std::vector<std::string>& GetLog() const { return Log; }
  // The lines of one event, in order.
  std::vector<std::string> Of(const TCHAR* EventName) const;
  void Clear() { Log.clear(); }
  // Runs after each recorded call, with its context (to answer return values or act).
  std::function<void(FScriptCallContext&)> OnEvent;

private:
  std::vector<std::unique_ptr<FScopedScriptHandler>> Handlers;
  std::vector<std::string> Log;
};
