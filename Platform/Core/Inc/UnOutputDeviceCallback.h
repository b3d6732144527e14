// An output device that calls a function with each line's text and category.
#pragma once

#include "CoreTypes.h"
#include "UnOutputDevice.h"

#include <functional>
#include <utility>

// Calls a function with each line's text and category.
class FOutputDeviceCallback : public FOutputDevice {
public:
  typedef std::function<void(const TCHAR* Text, EName Event)> FCallback;

  explicit FOutputDeviceCallback(FCallback InCallback = nullptr) : Callback(std::move(InCallback)) {}
  // Not to be changed while lines are being logged to this device.
  void SetCallback(FCallback InCallback) { Callback = std::move(InCallback); }
  void Serialize(const TCHAR* V, EName Event) override {
    if (Callback) Callback(V, Event);
  }

private:
  FCallback Callback;
};
