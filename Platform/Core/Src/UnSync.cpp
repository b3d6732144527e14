/*
 * Builds locks, events and counting semaphores on the standard mutex and condition variable, and
 * hands out locks and events through a factory object behind a global pointer. Waiters sleep on
 * the condition variable and judge by flags and counters read under the object's mutex, so a stray
 * wake sends them back to sleep. An event keeps its lasting signal apart from its pulses, which
 * only release threads already waiting. Timed waits fix one deadline at the start, so repeated
 * wakes do not stretch them.
 */
#include "UnSync.h"

#include <chrono>

namespace {

// The steady clock keeps a change of the system time from shortening or stretching a wait.
std::chrono::steady_clock::time_point DeadlineAfter(DWORD WaitTime) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitTime);
}

}  // namespace

// FCriticalSection

void FCriticalSection::Lock() {
  // Spinning avoids a sleep when the holder lets go quickly. With a SpinCount of 0 the loop is
  // skipped and the thread blocks at once.
  for (DWORD Spin = 0; Spin < SpinCount; ++Spin) {
    if (Mutex.try_lock()) return;
    appCpuRelax();
  }
  Mutex.lock();
}

FScopeLock::FScopeLock(FCriticalSection* InSynchObject) : SynchObject(InSynchObject) {
  check(SynchObject);
  SynchObject->Lock();
}

FScopeReadLock::FScopeReadLock(FRWLock* InLock) : Lock(InLock) {
  check(Lock);
  Lock->ReadLock();
}

FScopeWriteLock::FScopeWriteLock(FRWLock* InLock) : Lock(InLock) {
  check(Lock);
  Lock->WriteLock();
}

// FEvent

UBOOL FEvent::Create(UBOOL bIsManualReset, const TCHAR* InName) {
  std::lock_guard<std::mutex> Guard(Mutex);
  bManualReset = bIsManualReset != 0;
  bSignalled = false;
  // Releases left from earlier pulses are dropped with the old signal, so a later waiter cannot
  // use one up.
  PulseReleases = 0;
  Name = InName ? InName : "";
  return TRUE;
}

void FEvent::Trigger() {
  std::lock_guard<std::mutex> Guard(Mutex);
  bSignalled = true;
  if (bManualReset) {
    Condition.notify_all();
  } else {
    Condition.notify_one();
  }
}

void FEvent::Reset() {
  std::lock_guard<std::mutex> Guard(Mutex);
  bSignalled = false;
}

void FEvent::Pulse() {
  std::lock_guard<std::mutex> Guard(Mutex);
  bSignalled = false;
  if (bManualReset) {
    if (NumWaiters > 0) {
      // Waiters compare this number with the one they saw on entry, so one step frees the whole
      // group, while a thread that arrives later reads the new number and keeps waiting.
      ++PulseGeneration;
      Condition.notify_all();
    }
  } else if (NumWaiters > PulseReleases) {
    // Capped at the number of waiters: with two threads waiting, three quick pulses leave
    // PulseReleases at 2 and the third is lost.
    ++PulseReleases;
    Condition.notify_one();
  }
}

UBOOL FEvent::Wait(DWORD WaitTime) {
  std::unique_lock<std::mutex> Guard(Mutex);
  if (bSignalled) {
    if (!bManualReset) bSignalled = false;
    return TRUE;
  }
  // A zero wait is a plain poll and never counts as a waiter, so Pulse cannot release it.
  if (WaitTime == 0) return FALSE;

  const bool bTimed = WaitTime != INFINITE_WAIT;
  const auto Deadline = bTimed ? DeadlineAfter(WaitTime) : std::chrono::steady_clock::time_point();
  // Read under the mutex before the first sleep; a pulse can only come in once the wait lets go of
  // the mutex, so it cannot be missed.
  const DWORD Generation = PulseGeneration;
  ++NumWaiters;
  UBOOL bReleased = FALSE;
  for (;;) {
    bool bTimedOut = false;
    if (bTimed) {
      bTimedOut = Condition.wait_until(Guard, Deadline) == std::cv_status::timeout;
    } else {
      Condition.wait(Guard);
    }
    // The state decides, not the reason for waking: a release that raced a time-out still counts.
    if (bSignalled) {
      if (!bManualReset) bSignalled = false;
      bReleased = TRUE;
      break;
    }
    if (bManualReset ? PulseGeneration != Generation : PulseReleases > 0) {
      if (!bManualReset) --PulseReleases;
      bReleased = TRUE;
      break;
    }
    if (bTimedOut) break;
  }
  --NumWaiters;
  // Pulse hands out at most one release per waiter; none may outlive the waiters it was for.
  if (NumWaiters < PulseReleases) PulseReleases = NumWaiters;
  return bReleased;
}

INT FEvent::GetNumWaiters() const {
  std::lock_guard<std::mutex> Guard(Mutex);
  return NumWaiters;
}

// FSemaphore

FSemaphore::FSemaphore(INT InitialCount, INT InMaxCount) : CountValue(InitialCount), MaxCount(InMaxCount) {
  checkf(InMaxCount > 0 && InitialCount >= 0 && InitialCount <= InMaxCount,
         "FSemaphore: initial count %d and maximum count %d are not 0 <= initial <= maximum, maximum > 0", InitialCount,
         InMaxCount);
}

UBOOL FSemaphore::Release(INT Count) {
  if (Count <= 0) return FALSE;
  std::lock_guard<std::mutex> Guard(Mutex);
  // Widened before adding, so a huge Count cannot wrap past the test. The release is all or
  // nothing: at 4 of 5, Release(2) is refused and the count stays 4.
  if ((SQWORD)CountValue + Count > MaxCount) return FALSE;
  CountValue += Count;
  if (Count == 1) {
    Condition.notify_one();
  } else {
    Condition.notify_all();
  }
  return TRUE;
}

UBOOL FSemaphore::Wait(DWORD WaitTime) {
  std::unique_lock<std::mutex> Guard(Mutex);
  if (WaitTime == INFINITE_WAIT) {
    Condition.wait(Guard, [this] { return CountValue > 0; });
  } else if (!Condition.wait_until(Guard, DeadlineAfter(WaitTime), [this] { return CountValue > 0; })) {
    return FALSE;
  }
  --CountValue;
  return TRUE;
}

INT FSemaphore::GetCount() const {
  std::lock_guard<std::mutex> Guard(Mutex);
  return CountValue;
}

// FSynchronizeFactory

FCriticalSection* FSynchronizeFactory::CreateCriticalSection(DWORD SpinCount) { return new FCriticalSection(SpinCount); }

FEvent* FSynchronizeFactory::CreateSynchEvent(UBOOL bIsManualReset, const TCHAR* InName) {
  return new FEvent(bIsManualReset, InName);
}

void FSynchronizeFactory::Destroy(FCriticalSection* SynchObj) { delete SynchObj; }

void FSynchronizeFactory::Destroy(FEvent* Event) { delete Event; }

namespace {
class FDefaultSynchronizeFactory final : public FSynchronizeFactory {};
// Constant initialisation makes the factory ready before dynamic initialisers run, so static
// constructors elsewhere can already use it.
constinit FDefaultSynchronizeFactory GDefaultSynchronizeFactory;
}  // namespace

FSynchronizeFactory* GSynchronizeFactory = &GDefaultSynchronizeFactory;
