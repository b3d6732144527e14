/*
 * Serves time, dates and sleeping through one replaceable clock source. The free functions load an
 * atomic pointer and call the installed source, or the real clock over the system's monotonic and
 * real-time clocks when the pointer is null. The fake clock keeps a nanosecond counter that
 * sleeping, advancing and setting move, and gets its calendar from that counter plus an offset,
 * through the day-number arithmetic near the top. A scoped fake installs itself when made and puts
 * the previous source back when destroyed, so nested scopes must end in reverse order.
 */
#include "UnClock.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <sched.h>
#include <unistd.h>

// One cycle is a microsecond. Both Cycles64 versions divide nanoseconds by 1000, so this factor
// and those divisions must change together.
const DOUBLE GSecondsPerCycle = 1e-6;

namespace {

constexpr SQWORD NanosPerSecond = 1000000000;
// Longer sleeps than this are clamped: nobody means them, and the arithmetic stays in range.
constexpr DOUBLE MaxSleepSeconds = 1e9;

SQWORD MonotonicNanoseconds() {
  timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  // The cast comes before the multiplication, so the product is formed in 64 bits.
  return (SQWORD)Now.tv_sec * NanosPerSecond + Now.tv_nsec;
}

// Days since 1970-01-01 of a proleptic Gregorian date, for any year.
SQWORD DaysFromCivil(SQWORD Year, INT Month, INT Day) {
  // Count years from March so the leap day is the last day of the counted year.
  Year -= Month <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // gives -400 / 400 = -1, not 0.
  const SQWORD Era = (Year >= 0 ? Year : Year - 399) / 400;
  const SQWORD YearOfEra = Year - Era * 400;
  // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m:
  // April gives 155 / 5 = 31, January (m = 10) gives 306.
  const SQWORD DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  const SQWORD DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  // An era of 400 years has 146097 days. For 1970-01-01 the counted year is 1969, so Era is 4,
  // DayOfEra is 135080, and 584388 + 135080 - 719468 = 0.
  return Era * 146097 + DayOfEra - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years.
void CivilFromDays(SQWORD Days, INT& Year, INT& Month, INT& Day) {
  Days += 719468;
  const SQWORD Era = (Days >= 0 ? Days : Days - 146096) / 146097;
  const SQWORD DayOfEra = Days - Era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
  const SQWORD YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const SQWORD DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  // Undoes the month formula: day 30 gives 152 / 153 = 0 (March), day 31 gives 157 / 153 = 1
  // (April).
  const SQWORD MonthFromMarch = (5 * DayOfYear + 2) / 153;
  Day = (INT)(DayOfYear - (153 * MonthFromMarch + 2) / 5 + 1);
  Month = (INT)(MonthFromMarch < 10 ? MonthFromMarch + 3 : MonthFromMarch - 9);
  Year = (INT)(YearOfEra + Era * 400 + (Month <= 2));
}

bool IsLeapYear(INT Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

// Month must already be 1 to 12, as it indexes the table unchecked.
INT DaysInMonth(INT Year, INT Month) {
  static const INT Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

// Rounds down instead of toward zero, so -1 over 1000 is -1. Moments before 1970 then land in the
// right day.
SQWORD FloorDiv(SQWORD A, SQWORD B) { return A / B - (A % B != 0 && (A < 0) != (B < 0)); }

void BreakDownEpochMilliseconds(SQWORD EpochMilliseconds, FSystemTime& Out) {
  constexpr SQWORD MillisPerDay = 86400 * 1000;
  const SQWORD Days = FloorDiv(EpochMilliseconds, MillisPerDay);
  // Never negative, thanks to the floor: -1 ms is day -1 with 86399999 ms in the day, which reads
  // 1969-12-31 23:59:59.999.
  const SQWORD InDay = EpochMilliseconds - Days * MillisPerDay;
  CivilFromDays(Days, Out.Year, Out.Month, Out.Day);
  // 1970-01-01 was a Thursday.
  Out.DayOfWeek = (INT)(((Days % 7) + 7 + 4) % 7);
  Out.Hour = (INT)(InDay / 3600000);
  Out.Min = (INT)(InDay / 60000 % 60);
  Out.Sec = (INT)(InDay / 1000 % 60);
  Out.MSec = (INT)(InDay % 1000);
}

void FromTm(const tm& Tm, long Nanoseconds, FSystemTime& Out) {
  Out.Year = Tm.tm_year + 1900;
  Out.Month = Tm.tm_mon + 1;
  // Sunday is 0 here, the same numbering that BreakDownEpochMilliseconds produces.
  Out.DayOfWeek = Tm.tm_wday;
  Out.Day = Tm.tm_mday;
  Out.Hour = Tm.tm_hour;
  Out.Min = Tm.tm_min;
  // A leap second reads as the last second of its minute.
  Out.Sec = Tm.tm_sec > 59 ? 59 : Tm.tm_sec;
  Out.MSec = (INT)(Nanoseconds / 1000000);
}

class FRealClock final : public FClockSource {
 public:
  DOUBLE Seconds() override { return (DOUBLE)MonotonicNanoseconds() / (DOUBLE)NanosPerSecond; }
  QWORD Cycles64() override { return (QWORD)(MonotonicNanoseconds() / 1000); }
  void LocalTime(FSystemTime& Out) override {
    timespec Now;
    clock_gettime(CLOCK_REALTIME, &Now);
    tm Tm;
    localtime_r(&Now.tv_sec, &Tm);
    FromTm(Tm, Now.tv_nsec, Out);
  }
  void UtcTime(FSystemTime& Out) override {
    timespec Now;
    clock_gettime(CLOCK_REALTIME, &Now);
    tm Tm;
    gmtime_r(&Now.tv_sec, &Tm);
    FromTm(Tm, Now.tv_nsec, Out);
  }
  void Sleep(DOUBLE Seconds) override {
    // Written as a negation so that NaN also yields, along with zero and negative times.
    if (!(Seconds > 0.0)) {
      sched_yield();
      return;
    }
    // At the clamp the product is 1e18 nanoseconds, which still fits a signed 64-bit value.
    if (Seconds > MaxSleepSeconds) Seconds = MaxSleepSeconds;
    // An absolute deadline makes a sleep interrupted by a signal resume for the remainder only.
    const SQWORD Deadline = MonotonicNanoseconds() + (SQWORD)(Seconds * (DOUBLE)NanosPerSecond);
    timespec Until;
    Until.tv_sec = (time_t)(Deadline / NanosPerSecond);
    Until.tv_nsec = (long)(Deadline % NanosPerSecond);
    // clock_nanosleep returns the error number rather than setting errno. Anything but EINTR ends
    // the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &Until, nullptr) == EINTR) {
    }
  }
};

// Constant-initialised, so static initialisers elsewhere can already use it.
constinit FRealClock GRealClock;
FClockSource* GInstalledClock = nullptr;

// The acquire pairs with the exchange in GSetClock: a thread that sees a new clock also sees what
// was written to it before it was installed.
FORCEINLINE FClockSource* InstalledClock() { return __atomic_load_n(&GInstalledClock, __ATOMIC_ACQUIRE); }

}  // namespace

FClockSource& GetRealClock() { return GRealClock; }

FClockSource& GetClock() {
  FClockSource* Clock = InstalledClock();
  return Clock ? *Clock : GRealClock;
}

// Returns the former clock, or null if the real one was in use; passing that result back restores
// it either way. Only the pointer is kept, so the caller must keep the clock alive while it is
// installed.
FClockSource* GSetClock(FClockSource* NewClock) {
  if (NewClock == &GRealClock) NewClock = nullptr;
  return __atomic_exchange_n(&GInstalledClock, NewClock, __ATOMIC_ACQ_REL);
}

DOUBLE appSeconds() {
  FClockSource* Clock = InstalledClock();
  return Clock ? Clock->Seconds() : GRealClock.Seconds();
}

QWORD appCycles64() {
  FClockSource* Clock = InstalledClock();
  return Clock ? Clock->Cycles64() : GRealClock.Cycles64();
}

// Keeps the low 32 bits, which wrap after about 71.6 minutes. An unsigned difference of two
// readings holds across one wrap.
DWORD appCycles() { return (DWORD)appCycles64(); }

// Divides in 64 bits before narrowing, so this wraps after about 49.7 days and not together with
// appCycles.
DWORD appMilliseconds() { return (DWORD)(appCycles64() / 1000); }

void appSystemTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec) {
  FSystemTime Time;
  GetClock().LocalTime(Time);
  Year = Time.Year;
  Month = Time.Month;
  DayOfWeek = Time.DayOfWeek;
  Day = Time.Day;
  Hour = Time.Hour;
  Min = Time.Min;
  Sec = Time.Sec;
  MSec = Time.MSec;
}

void appUtcTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec) {
  FSystemTime Time;
  GetClock().UtcTime(Time);
  Year = Time.Year;
  Month = Time.Month;
  DayOfWeek = Time.DayOfWeek;
  Day = Time.Day;
  Hour = Time.Hour;
  Min = Time.Min;
  Sec = Time.Sec;
  MSec = Time.MSec;
}

void appSleep(FLOAT Seconds) { GetClock().Sleep((DOUBLE)Seconds); }

void appSleepInfinite() {
  // pause returns after a signal handler has run, hence the loop.
  for (;;) pause();
}

// FFakeClock

FFakeClock::FFakeClock()
    : Nanoseconds((SQWORD)(DefaultStartSeconds * NanosPerSecond)),
      UtcEpochOffset(0),
      UtcOffsetMinutes(0),
      YieldStepNanoseconds((SQWORD)std::llround(DefaultYieldStep * NanosPerSecond)),
      SleptNanoseconds(0) {
  // Needs Nanoseconds and UtcOffsetMinutes to be set already, since the calendar offset is worked
  // out from both.
  SetLocalTime(2015, 1, 1, 0, 0, 0, 0);
}

DOUBLE FFakeClock::Seconds() {
  return (DOUBLE)__atomic_load_n(&Nanoseconds, __ATOMIC_ACQUIRE) / (DOUBLE)NanosPerSecond;
}

QWORD FFakeClock::Cycles64() { return (QWORD)(__atomic_load_n(&Nanoseconds, __ATOMIC_ACQUIRE) / 1000); }

SQWORD FFakeClock::UtcEpochMilliseconds() const {
  return FloorDiv(__atomic_load_n(&Nanoseconds, __ATOMIC_ACQUIRE), 1000000) + UtcEpochOffset;
}

void FFakeClock::UtcTime(FSystemTime& Out) { BreakDownEpochMilliseconds(UtcEpochMilliseconds(), Out); }

void FFakeClock::LocalTime(FSystemTime& Out) {
  BreakDownEpochMilliseconds(UtcEpochMilliseconds() + (SQWORD)UtcOffsetMinutes * 60000, Out);
}

void FFakeClock::Sleep(DOUBLE SleepSeconds) {
  SQWORD Step = 0;
  if (SleepSeconds > 0.0) {
    Step = (SQWORD)std::llround((SleepSeconds < MaxSleepSeconds ? SleepSeconds : MaxSleepSeconds) * NanosPerSecond);
  }
  // Also reached when a tiny time rounds to zero. A loop that polls with Sleep(0) thus moves the
  // clock on, unless the yield step is itself zero.
  if (Step <= 0) Step = __atomic_load_n(&YieldStepNanoseconds, __ATOMIC_RELAXED);
  __atomic_fetch_add(&SleptNanoseconds, Step, __ATOMIC_RELAXED);
  __atomic_fetch_add(&Nanoseconds, Step, __ATOMIC_ACQ_REL);
  // Other real threads may be what the sleeper waits for.
  sched_yield();
}

void FFakeClock::Advance(DOUBLE DeltaSeconds) {
  checkf(DeltaSeconds >= 0.0 && DeltaSeconds <= MaxSleepSeconds, "FFakeClock::Advance(%f): the clock only moves forward",
         DeltaSeconds);
  __atomic_fetch_add(&Nanoseconds, (SQWORD)std::llround(DeltaSeconds * NanosPerSecond), __ATOMIC_ACQ_REL);
}

// Unlike Advance this may go backwards. UtcEpochOffset stays, so the calendar shifts by the same
// amount.
void FFakeClock::SetSeconds(DOUBLE NewSeconds) {
  checkf(NewSeconds >= 0.0 && NewSeconds <= MaxSleepSeconds, "FFakeClock::SetSeconds(%f): out of range", NewSeconds);
  __atomic_store_n(&Nanoseconds, (SQWORD)std::llround(NewSeconds * NanosPerSecond), __ATOMIC_RELEASE);
}

UBOOL FFakeClock::SetLocalTime(INT Year, INT Month, INT Day, INT Hour, INT Min, INT Sec, INT MSec) {
  // The month test must precede DaysInMonth, which would otherwise index outside its table. A
  // refused date, such as 29 February 2015, changes nothing.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month) || Hour < 0 ||
      Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999) {
    return FALSE;
  }
  const SQWORD LocalEpoch = DaysFromCivil(Year, Month, Day) * 86400000 +
                            ((SQWORD)Hour * 3600 + (SQWORD)Min * 60 + Sec) * 1000 + MSec;
  // Solves local = counter + offset + zone for the offset. With a zone of 60 minutes, setting
  // 12:00 local makes UTC read 11:00.
  UtcEpochOffset = LocalEpoch - (SQWORD)UtcOffsetMinutes * 60000 -
                   FloorDiv(__atomic_load_n(&Nanoseconds, __ATOMIC_ACQUIRE), 1000000);
  return TRUE;
}

// Leaves UTC alone and moves local time, so set the zone before SetLocalTime if the local reading
// is to stay.
void FFakeClock::SetUtcOffsetMinutes(INT Minutes) { UtcOffsetMinutes = Minutes; }

INT FFakeClock::GetUtcOffsetMinutes() const { return UtcOffsetMinutes; }

void FFakeClock::SetYieldStep(DOUBLE StepSeconds) {
  checkf(StepSeconds >= 0.0 && StepSeconds <= 1.0, "FFakeClock::SetYieldStep(%f): out of range", StepSeconds);
  __atomic_store_n(&YieldStepNanoseconds, (SQWORD)std::llround(StepSeconds * NanosPerSecond), __ATOMIC_RELAXED);
}

// Counts yield steps as well as real sleeps, but not Advance or SetSeconds.
DOUBLE FFakeClock::GetSleptSeconds() const {
  return (DOUBLE)__atomic_load_n(&SleptNanoseconds, __ATOMIC_RELAXED) / (DOUBLE)NanosPerSecond;
}

FScopedFakeClock::FScopedFakeClock() : Previous(GSetClock(this)) {}

FScopedFakeClock::~FScopedFakeClock() { GSetClock(Previous); }
