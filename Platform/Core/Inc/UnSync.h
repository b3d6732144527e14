// Locks and waitable objects: critical sections, reader/writer locks, events, semaphores, and the
// factory through which the engine creates its critical sections and events.
//
// Names given to these objects are labels for debugging only; nothing here is shared between
// processes.
#pragma once

#include "CoreTypes.h"

#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <string>

// Tells the processor that this thread is spinning on a lock or a flag.
FORCEINLINE void appCpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// A wait time in milliseconds that never runs out.
constexpr DWORD INFINITE_WAIT = 0xFFFFFFFFu;

// A recursive lock. Lock first tries up to SpinCount times without blocking, which is cheaper than
// a sleep when the owner holds the lock only briefly.
class FCriticalSection {
 public:
  explicit FCriticalSection(DWORD InSpinCount = 0) : SpinCount(InSpinCount) {}
  FCriticalSection(const FCriticalSection&) = delete;
  FCriticalSection& operator=(const FCriticalSection&) = delete;

  void Lock();
  // TRUE when the lock was taken (always so for its current owner).
  UBOOL TryLock() { return Mutex.try_lock() ? TRUE : FALSE; }
  void Unlock() { Mutex.unlock(); }

  DWORD GetSpinCount() const { return SpinCount; }
  void SetSpinCount(DWORD InSpinCount) { SpinCount = InSpinCount; }

 private:
  std::recursive_mutex Mutex;
  DWORD SpinCount;
};

class FScopeLock {
 public:
  explicit FScopeLock(FCriticalSection* InSynchObject);
  ~FScopeLock() { SynchObject->Unlock(); }
  FScopeLock(const FScopeLock&) = delete;
  FScopeLock& operator=(const FScopeLock&) = delete;

 private:
  FCriticalSection* SynchObject;
};

// A slim reader/writer lock: many readers or one writer. Not recursive: a thread that holds it in
// either mode must not take it again.
class FRWLock {
 public:
  FRWLock() = default;
  FRWLock(const FRWLock&) = delete;
  FRWLock& operator=(const FRWLock&) = delete;

  void ReadLock() { Mutex.lock_shared(); }
  void ReadUnlock() { Mutex.unlock_shared(); }
  void WriteLock() { Mutex.lock(); }
  void WriteUnlock() { Mutex.unlock(); }
  UBOOL TryReadLock() { return Mutex.try_lock_shared() ? TRUE : FALSE; }
  UBOOL TryWriteLock() { return Mutex.try_lock() ? TRUE : FALSE; }

 private:
  std::shared_mutex Mutex;
};

class FScopeReadLock {
 public:
  explicit FScopeReadLock(FRWLock* InLock);
  ~FScopeReadLock() { Lock->ReadUnlock(); }
  FScopeReadLock(const FScopeReadLock&) = delete;
  FScopeReadLock& operator=(const FScopeReadLock&) = delete;

 private:
  FRWLock* Lock;
};

class FScopeWriteLock {
 public:
  explicit FScopeWriteLock(FRWLock* InLock);
  ~FScopeWriteLock() { Lock->WriteUnlock(); }
  FScopeWriteLock(const FScopeWriteLock&) = delete;
  FScopeWriteLock& operator=(const FScopeWriteLock&) = delete;

 private:
  FRWLock* Lock;
};

// An event that threads wait on. An auto-reset event releases exactly one waiter per Trigger (or,
// with nobody waiting, the next thread to wait) and resets itself; a manual-reset event releases
// every waiter and stays signalled until Reset. A default-constructed event is auto-reset. Wait
// times are real time, whatever clock is installed.
class FEvent {
 public:
  FEvent() = default;
  explicit FEvent(UBOOL bIsManualReset, const TCHAR* InName = nullptr) { Create(bIsManualReset, InName); }
  FEvent(const FEvent&) = delete;
  FEvent& operator=(const FEvent&) = delete;

  // Sets the kind and label and clears the signal; call it before anyone waits. Always succeeds.
  UBOOL Create(UBOOL bIsManualReset = FALSE, const TCHAR* InName = nullptr);
  void Trigger();
  void Reset();
  // Releases the threads waiting now (auto-reset: one of them) and leaves the event reset; with
  // nobody waiting it does nothing.
  void Pulse();
  // TRUE when released by the event, FALSE when WaitTime (milliseconds) ran out first.
  // A WaitTime of 0 only tests (and, for an auto-reset event, consumes) the signal.
  UBOOL Wait(DWORD WaitTime = INFINITE_WAIT);

  UBOOL IsManualReset() const { return bManualReset; }
  const TCHAR* GetName() const { return Name.c_str(); }
  // Threads blocked in Wait at this moment; for tests and statistics.
  INT GetNumWaiters() const;

 private:
  mutable std::mutex Mutex;
  std::condition_variable Condition;
  bool bManualReset = false;
  bool bSignalled = false;
  INT NumWaiters = 0;
  // Releases handed out by Pulse to an auto-reset event's current waiters.
  INT PulseReleases = 0;
  // Bumped by Pulse on a manual-reset event; a waiter that sees it change was released.
  DWORD PulseGeneration = 0;
  std::string Name;
};

// A counting semaphore. Release adds to the count (never past MaxCount); Wait takes one.
class FSemaphore {
 public:
  // Checks 0 <= InitialCount <= MaxCount and MaxCount > 0.
  explicit FSemaphore(INT InitialCount = 0, INT InMaxCount = 0x7FFFFFFF);
  FSemaphore(const FSemaphore&) = delete;
  FSemaphore& operator=(const FSemaphore&) = delete;

  // FALSE, with the count unchanged, when Count is not positive or would take it past MaxCount.
  UBOOL Release(INT Count = 1);
  // TRUE when a count was taken, FALSE when WaitTime (milliseconds) ran out first.
  UBOOL Wait(DWORD WaitTime = INFINITE_WAIT);
  UBOOL TryWait() { return Wait(0); }
  // The count at this moment; for tests and statistics.
  INT GetCount() const;
  INT GetMaxCount() const { return MaxCount; }

 private:
  mutable std::mutex Mutex;
  std::condition_variable Condition;
  INT CountValue;
  const INT MaxCount;
};

// Creates the engine's critical sections and events. Tests may install their own through
// GSynchronizeFactory to observe what is created.
class FSynchronizeFactory {
 public:
  virtual FCriticalSection* CreateCriticalSection(DWORD SpinCount = 0);
  virtual FEvent* CreateSynchEvent(UBOOL bIsManualReset = FALSE, const TCHAR* InName = nullptr);
  virtual void Destroy(FCriticalSection* SynchObj);
  virtual void Destroy(FEvent* Event);

 protected:
  // Factories are installed, never deleted through this interface, and the default one must
  // outlive threads still running at exit.
  ~FSynchronizeFactory() = default;
};

extern FSynchronizeFactory* GSynchronizeFactory;
