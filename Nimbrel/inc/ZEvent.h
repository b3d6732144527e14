// An event a thread waits on: auto-reset (one wait takes the signal) or manual-reset. It starts
// unsignalled.
#pragma once

#include "ZObject.h"

#include <cstdint>

enum : int32_t {
  ZWAIT_OBJECT_0 = 0,
  ZWAIT_TIMEOUT = 258,
};

class ZEvent : public ZObject {
public:
  explicit ZEvent(bool _bManualReset);
  ~ZEvent() override;
  ZEvent(const ZEvent&) = delete;
  ZEvent& operator=(const ZEvent&) = delete;

  void Signal();
  void Reset();
  // Waits _Microseconds / 1000 whole milliseconds (so 999 does not wait); 0 waits without limit.
  // ZWAIT_OBJECT_0 when signalled, else ZWAIT_TIMEOUT.
  int32_t Wait(int32_t _Microseconds);

private:
  struct FSystemEvent;
  FSystemEvent* mEvent;
  bool mManualReset;
};
