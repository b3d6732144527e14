// The process clock in milliseconds, and its unit conversions. It reads the engine's clock, so a
// test's fake clock drives it too.
#pragma once

#include <cstdint>

class ZClock {
public:
  enum EClockUnit : int32_t {
    Seconds = 0,
    Milliseconds = 1,
    Microseconds = 2,
    Ticks = 3,
  };

  // Ticks, which are milliseconds.
  static int64_t Now();
  static uint64_t ToUnit(int64_t _Ticks, int32_t _Unit);
  static int64_t FromUnit(int64_t _Value, int32_t _Unit);
  // Milliseconds now: what elapsed-time checks compare.
  static uint64_t NowMs() { return ToUnit(Now(), Milliseconds); }
};
