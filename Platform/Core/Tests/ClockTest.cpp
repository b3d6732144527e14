#include "UnClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

namespace {

FSystemTime LocalNow() {
  FSystemTime T;
  appSystemTime(T.Year, T.Month, T.DayOfWeek, T.Day, T.Hour, T.Min, T.Sec, T.MSec);
  return T;
}

FSystemTime UtcNow() {
  FSystemTime T;
  appUtcTime(T.Year, T.Month, T.DayOfWeek, T.Day, T.Hour, T.Min, T.Sec, T.MSec);
  return T;
}

void ExpectTime(const FSystemTime& T, INT Year, INT Month, INT Day, INT DayOfWeek, INT Hour, INT Min, INT Sec,
                INT MSec) {
  EXPECT_EQ(T.Year, Year);
  EXPECT_EQ(T.Month, Month);
  EXPECT_EQ(T.Day, Day);
  EXPECT_EQ(T.DayOfWeek, DayOfWeek);
  EXPECT_EQ(T.Hour, Hour);
  EXPECT_EQ(T.Min, Min);
  EXPECT_EQ(T.Sec, Sec);
  EXPECT_EQ(T.MSec, MSec);
}

}  // namespace

TEST(FakeClock, TimeFollowsAdvanceAndSetSeconds) {
  FScopedFakeClock Clock;
  EXPECT_EQ(appSeconds(), 1000.0);
  EXPECT_EQ(appCycles64(), 1000000000ull);
  EXPECT_EQ(appMilliseconds(), 1000000u);

  Clock.Advance(0.25);
  EXPECT_EQ(appSeconds(), 1000.25);
  EXPECT_EQ(appCycles64(), 1000250000ull);
  EXPECT_EQ(appCycles(), 1000250000u);
  EXPECT_EQ(appMilliseconds(), 1000250u);

  // Steps are kept in whole nanoseconds, so many small steps add up exactly.
  for (INT Step = 0; Step < 15; ++Step) Clock.Advance(0.05);
  EXPECT_EQ(appSeconds(), 1001.0);

  // The 32-bit cycle counter wraps; differences across the wrap stay right.
  Clock.SetSeconds(4294.967);
  const DWORD Before = appCycles();
  Clock.Advance(0.010);
  EXPECT_LT(appCycles(), Before);
  EXPECT_EQ(appCycles() - Before, 10000u);

  // Going backwards is allowed (the engine must be able to meet a clock that jumps back).
  Clock.SetSeconds(2.5);
  EXPECT_EQ(appSeconds(), 2.5);
  EXPECT_EQ(appCycles64(), 2500000ull);
}

TEST(FakeClock, SleepAdvancesTheClockAndReturnsAtOnce) {
  FScopedFakeClock Clock;
  // An hour's sleep that returned at all did not sleep for real.
  appSleep(3600.0f);
  EXPECT_EQ(appSeconds(), 4600.0);
  appSleep(0.0037f);
  EXPECT_NEAR(appSeconds(), 4600.0037, 1e-6);
  EXPECT_NEAR(Clock.GetSleptSeconds(), 3600.0037, 1e-6);

  // A spin on yields until a moment has passed, as frame caps do, must end and land on time.
  const DOUBLE SpinStart = appSeconds();
  INT Yields = 0;
  while (appSeconds() - SpinStart < 0.003) {
    appSleep(0.0f);
    ++Yields;
  }
  // 3000 steps of a microsecond, give or take the rounding of the difference.
  EXPECT_GE(Yields, 3000);
  EXPECT_LE(Yields, 3001);

  // Negative sleeps are yields too, and a step of 0 makes them free.
  Clock.SetYieldStep(0.0);
  const DOUBLE BeforeFree = appSeconds();
  appSleep(0.0f);
  appSleep(-1.0f);
  EXPECT_EQ(appSeconds(), BeforeFree);

}

TEST(FakeClock, SystemTimeFollowsTheClock) {
  FScopedFakeClock Clock;
  ExpectTime(LocalNow(), 2015, 1, 1, 4, 0, 0, 0, 0);

  ASSERT_TRUE(Clock.SetLocalTime(2016, 2, 29, 23, 59, 59, 999));
  ExpectTime(LocalNow(), 2016, 2, 29, 1, 23, 59, 59, 999);
  Clock.Advance(0.001);
  ExpectTime(LocalNow(), 2016, 3, 1, 2, 0, 0, 0, 0);
  appSleep(61.5f);
  ExpectTime(LocalNow(), 2016, 3, 1, 2, 0, 1, 1, 500);

  // The offset moves the local time; the UTC time stays where it was.
  Clock.SetUtcOffsetMinutes(-90);
  ExpectTime(UtcNow(), 2016, 3, 1, 2, 0, 1, 1, 500);
  ExpectTime(LocalNow(), 2016, 2, 29, 1, 22, 31, 1, 500);
  // Local times set later are taken in the current offset.
  ASSERT_TRUE(Clock.SetLocalTime(2000, 1, 1, 0, 0, 0, 0));
  ExpectTime(UtcNow(), 2000, 1, 1, 6, 1, 30, 0, 0);
}

TEST(FakeClock, CalendarAcrossCenturies) {
  struct FCase {
    INT Year, Month, Day, DayOfWeek;
  } const Cases[] = {
      {1, 1, 1, 1},   {1900, 3, 1, 4},  {1970, 1, 1, 4}, {2000, 2, 29, 2},
      {2100, 12, 31, 5}, {9999, 12, 31, 5},
  };
  FScopedFakeClock Clock;
  for (const FCase& Case : Cases) {
    ASSERT_TRUE(Clock.SetLocalTime(Case.Year, Case.Month, Case.Day, 12, 34, 56, 789)) << Case.Year;
    ExpectTime(LocalNow(), Case.Year, Case.Month, Case.Day, Case.DayOfWeek, 12, 34, 56, 789);
  }
}

TEST(FakeClock, RejectsImpossibleLocalTimes) {
  struct FCase {
    INT Year, Month, Day, Hour, Min, Sec, MSec;
  } const Cases[] = {
      {2015, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2015, 13, 1, 0, 0, 0, 0}, {2015, 0, 1, 0, 0, 0, 0},
      {2015, 4, 31, 0, 0, 0, 0}, {2015, 1, 0, 0, 0, 0, 0},  {2015, 1, 1, 24, 0, 0, 0}, {2015, 1, 1, 0, 60, 0, 0},
      {2015, 1, 1, 0, 0, 60, 0}, {2015, 1, 1, 0, 0, 0, 1000}, {2015, 1, 1, 0, 0, 0, -1}, {0, 1, 1, 0, 0, 0, 0},
  };
  FScopedFakeClock Clock;
  for (const FCase& Case : Cases) {
    EXPECT_FALSE(Clock.SetLocalTime(Case.Year, Case.Month, Case.Day, Case.Hour, Case.Min, Case.Sec, Case.MSec))
        << Case.Year << "-" << Case.Month << "-" << Case.Day << " " << Case.Hour << ":" << Case.Min << ":" << Case.Sec
        << "." << Case.MSec;
  }
  ExpectTime(LocalNow(), 2015, 1, 1, 4, 0, 0, 0, 0);
}

TEST(FakeClock, AdvancesFromManyThreadsWithoutLosingTime) {
  FScopedFakeClock Clock;
  std::vector<std::thread> Threads;
  for (INT Index = 0; Index < 4; ++Index) {
    Threads.emplace_back([] {
      for (INT Step = 0; Step < 1000; ++Step) appSleep(0.001f);
    });
  }
  for (std::thread& Thread : Threads) Thread.join();
  EXPECT_NEAR(appSeconds(), 1004.0, 1e-6);
}

TEST(FakeClockDeathTest, RefusesToMoveBackwardsThroughAdvance) {
  FFakeClock Clock;
  EXPECT_DEATH(Clock.Advance(-0.5), "only moves forward");
}

TEST(ClockInstall, ScopedClocksRestoreWhatWasBefore) {
  EXPECT_EQ(&GetClock(), &GetRealClock());
  {
    FScopedFakeClock Outer;
    EXPECT_EQ(&GetClock(), static_cast<FClockSource*>(&Outer));
    {
      FScopedFakeClock Inner;
      Inner.SetSeconds(5.0);
      EXPECT_EQ(appSeconds(), 5.0);
    }
    EXPECT_EQ(&GetClock(), static_cast<FClockSource*>(&Outer));
    EXPECT_EQ(appSeconds(), 1000.0);
  }
  EXPECT_EQ(&GetClock(), &GetRealClock());
  // Installing the real clock by address is the same as clearing.
  EXPECT_EQ(GSetClock(&GetRealClock()), nullptr);
  EXPECT_EQ(GSetClock(nullptr), nullptr);
}

TEST(RealClock, IsMonotonicAndSleepsForReal) {
  DOUBLE Last = appSeconds();
  QWORD LastCycles = appCycles64();
  for (INT Read = 0; Read < 100000; ++Read) {
    const DOUBLE Now = appSeconds();
    const QWORD NowCycles = appCycles64();
    ASSERT_GE(Now, Last);
    ASSERT_GE(NowCycles, LastCycles);
    Last = Now;
    LastCycles = NowCycles;
  }
  // Cycles and milliseconds are the same clock as the seconds: each read falls between two reads of
  // the seconds (bracketed, as a loaded machine can pause the thread between any two reads).
  const DOUBLE BeforeCycles = appSeconds();
  const DOUBLE CycleSeconds = (DOUBLE)appCycles64() * GSecondsPerCycle;
  const DOUBLE AfterCycles = appSeconds();
  EXPECT_GE(CycleSeconds, BeforeCycles - 1e-6);
  EXPECT_LE(CycleSeconds, AfterCycles + 1e-6);
  const DOUBLE BeforeMilliseconds = std::fmod(appSeconds() * 1000.0, 4294967296.0);
  const DOUBLE Milliseconds = (DOUBLE)appMilliseconds();
  const DOUBLE AfterMilliseconds = std::fmod(appSeconds() * 1000.0, 4294967296.0);
  if (AfterMilliseconds >= BeforeMilliseconds) {  // not across the 32-bit wrap
    EXPECT_GE(Milliseconds, std::floor(BeforeMilliseconds) - 1.0);
    EXPECT_LE(Milliseconds, AfterMilliseconds + 1.0);
  }

  // At least its time; a loaded machine may wake the thread as late as it likes.
  const DOUBLE Start = appSeconds();
  appSleep(0.02f);
  EXPECT_GE(appSeconds() - Start, 0.0199);
}

TEST(RealClock, UtcAndLocalTimeMatchTheSystem) {
  // time() reads the kernel's coarse clock, whose second can lag the precise one by a tick: the
  // bracket reads the same clock as the one under test.
  const auto RealtimeSeconds = [] {
    timespec Now;
    clock_gettime(CLOCK_REALTIME, &Now);
    return Now.tv_sec;
  };
  const time_t Before = RealtimeSeconds();
  const FSystemTime Utc = UtcNow();
  const FSystemTime Local = LocalNow();
  const time_t After = RealtimeSeconds();

  tm Tm = {};
  Tm.tm_year = Utc.Year - 1900;
  Tm.tm_mon = Utc.Month - 1;
  Tm.tm_mday = Utc.Day;
  Tm.tm_hour = Utc.Hour;
  Tm.tm_min = Utc.Min;
  Tm.tm_sec = Utc.Sec;
  const time_t UtcSeconds = timegm(&Tm);
  EXPECT_GE(UtcSeconds, Before);
  EXPECT_LE(UtcSeconds, After);
  EXPECT_EQ(Tm.tm_wday, Utc.DayOfWeek);
  EXPECT_GE(Utc.MSec, 0);
  EXPECT_LE(Utc.MSec, 999);

  tm LocalTm = {};
  LocalTm.tm_year = Local.Year - 1900;
  LocalTm.tm_mon = Local.Month - 1;
  LocalTm.tm_mday = Local.Day;
  LocalTm.tm_hour = Local.Hour;
  LocalTm.tm_min = Local.Min;
  LocalTm.tm_sec = Local.Sec;
  LocalTm.tm_isdst = -1;
  const time_t LocalSeconds = mktime(&LocalTm);
  EXPECT_GE(LocalSeconds, Before);
  EXPECT_LE(LocalSeconds, After);
}
