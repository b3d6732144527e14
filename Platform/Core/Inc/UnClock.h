// The clock: monotonic seconds and cycles, wall-clock time, sleeps, and the fake clock tests install.
//
// Everything in the program takes its time from these functions. They read the installed clock
// source, which is the real clock unless a test or start-up installed another with GSetClock.
#pragma once

#include "CoreTypes.h"

// One cycle is one microsecond of the monotonic clock. At that rate the 32-bit appCycles wraps
// after about 71 minutes, so differences of it stay valid across any single load or frame.
extern const DOUBLE GSecondsPerCycle;

// A broken-down date and time. Month 1..12, DayOfWeek 0 (Sunday) .. 6, Day 1..31, MSec 0..999.
struct FSystemTime {
  INT Year = 0;
  INT Month = 0;
  INT DayOfWeek = 0;
  INT Day = 0;
  INT Hour = 0;
  INT Min = 0;
  INT Sec = 0;
  INT MSec = 0;
};

// Where time comes from. Implementations must be safe to call from any thread.
class FClockSource {
 public:
  // Monotonic seconds from an arbitrary origin.
  virtual DOUBLE Seconds() = 0;
  // The same clock in cycles of GSecondsPerCycle.
  virtual QWORD Cycles64() = 0;
  virtual void LocalTime(FSystemTime& Out) = 0;
  virtual void UtcTime(FSystemTime& Out) = 0;
  // Seconds <= 0 gives up the time slice.
  virtual void Sleep(DOUBLE Seconds) = 0;

 protected:
  // Clocks are installed, never deleted through this interface; a trivial destructor keeps the
  // real clock alive for threads that still read the time while the process exits.
  ~FClockSource() = default;
};

// The system's clocks: CLOCK_MONOTONIC and the local or UTC wall-clock time.
FClockSource& GetRealClock();

// The installed clock source (the real clock when none was installed).
FClockSource& GetClock();

// Installs a clock source, or the real clock for nullptr, and returns the one installed before
// (nullptr for the real clock). Meant for tests and start-up: no other thread may read the time
// while it is swapped, and the source must outlive its installation.
FClockSource* GSetClock(FClockSource* NewClock);

DOUBLE appSeconds();
// Low 32 bits of appCycles64; use differences, which survive the wrap.
DWORD appCycles();
QWORD appCycles64();
// Milliseconds of the monotonic clock, the system's tick count: wraps after 49.7 days.
DWORD appMilliseconds();

void appSystemTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec);
void appUtcTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec);

// Sleeps for Seconds; 0 (or less) yields the processor.
void appSleep(FLOAT Seconds);
// Parks the calling thread for good, whatever clock is installed.
[[noreturn]] void appSleepInfinite();

// A clock that moves only when told to. Sleeping under it advances it by the slept amount and
// returns at once, so code that sleeps to cap its frame rate runs instantly and deterministically.
// A zero-length sleep (a yield) advances it by the yield step, so loops that spin on yields until
// some time has passed still end. Reading and advancing are thread-safe; the setters of the
// wall-clock time are not meant to race with readers.
//
// It starts at 1000 seconds, not 0, because code commonly treats a time of 0 as "not set yet",
// and at the local time 2015-01-01 00:00:00.000 with a UTC offset of 0.
class FFakeClock : public FClockSource {
 public:
  static constexpr DOUBLE DefaultStartSeconds = 1000.0;
  static constexpr DOUBLE DefaultYieldStep = 1e-6;

  FFakeClock();

  DOUBLE Seconds() override;
  QWORD Cycles64() override;
  void LocalTime(FSystemTime& Out) override;
  void UtcTime(FSystemTime& Out) override;
  void Sleep(DOUBLE Seconds) override;

  // Moves the clock forward; DeltaSeconds must be >= 0. The wall-clock time moves with it.
  void Advance(DOUBLE DeltaSeconds);
  // Sets the monotonic time (>= 0), forwards or backwards; the wall-clock time moves with it.
  void SetSeconds(DOUBLE NewSeconds);
  // Sets the local time at the clock's current instant. Returns FALSE, changing nothing, when a
  // field is out of range (Month 1..12, Day within the month, Hour 0..23, Min and Sec 0..59,
  // MSec 0..999, Year 1..9999).
  UBOOL SetLocalTime(INT Year, INT Month, INT Day, INT Hour, INT Min, INT Sec, INT MSec);
  // Local time minus UTC, in minutes; the UTC time stays where it is and the local time moves.
  void SetUtcOffsetMinutes(INT Minutes);
  INT GetUtcOffsetMinutes() const;
  // How far a zero-length sleep moves the clock (>= 0; 0 makes yields free of time).
  void SetYieldStep(DOUBLE Seconds);
  // Total seconds slept under this clock, yield steps included.
  DOUBLE GetSleptSeconds() const;

 private:
  SQWORD UtcEpochMilliseconds() const;

  // Monotonic time in nanoseconds: advancing in whole nanoseconds keeps repeated steps exact.
  SQWORD Nanoseconds;
  // UTC milliseconds since 1970 minus the monotonic time in whole milliseconds.
  SQWORD UtcEpochOffset;
  INT UtcOffsetMinutes;
  SQWORD YieldStepNanoseconds;
  SQWORD SleptNanoseconds;
};

// Installs an FFakeClock for its lifetime and puts back the clock that was installed before.
class FScopedFakeClock : public FFakeClock {
 public:
  FScopedFakeClock();
  ~FScopedFakeClock();
  FScopedFakeClock(const FScopedFakeClock&) = delete;
  FScopedFakeClock& operator=(const FScopedFakeClock&) = delete;

 private:
  FClockSource* Previous;
};
