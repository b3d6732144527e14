/*
 * Provides the recursive mutex, the event, the thread and the clock on top of the standard
 * library, pthreads and Linux calls. Mutex and event each keep their state under a plain lock,
 * with a condition variable for the waiting. A thread starts in two steps: it reports its system
 * id, waits to be resumed, and then calls Run. Lock ownership and thread priority both rest on
 * that same system id.
 */
#include "ZMutex.h"

#include "ZClock.h"
#include "ZEvent.h"
#include "ZLog.h"
#include "ZThread.h"

#include "UnClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// The owner and the depth live under a plain lock, so any thread may release: a release by a
// thread that does not own the mutex drops one level, as a critical section's would.
struct ZMutex::FSystemLock {
  std::mutex Guard;
  std::condition_variable Released;
  uint32_t Owner = 0;
  int32_t Depth = 0;
};

ZMutex::ZMutex() : mSystemLock(new FSystemLock) {}
ZMutex::~ZMutex() { delete mSystemLock; }

// The owner may lock again and just adds a level; others wait until the depth is 0. Two calls to
// Lock need two to Unlock before a waiter gets in.
void ZMutex::Lock() {
  const uint32_t Self = ZThread::GetCurrentId();
  std::unique_lock<std::mutex> Guard(mSystemLock->Guard);
  if (mSystemLock->Depth > 0 && mSystemLock->Owner == Self) {
    ++mSystemLock->Depth;
    return;
  }
  mSystemLock->Released.wait(Guard, [this] { return mSystemLock->Depth == 0; });
  mSystemLock->Owner = Self;
  mSystemLock->Depth = 1;
}

void ZMutex::Unlock() {
  const uint32_t Self = ZThread::GetCurrentId();
  uint32_t Owner;
  {
    std::lock_guard<std::mutex> Guard(mSystemLock->Guard);
    if (mSystemLock->Depth <= 0) return;
    // Copied so that the guard is released before the warning below, because logging takes locks
    // of its own.
    Owner = mSystemLock->Owner;
  }
  if (Owner != Self) {
    ZLOG(ZLOG_Warn, "ZMutex::Unlock",
         // clang-format off
         "Unlocking by 0x%x a different thread, than the one originally used to lock the mutex (0x%x). This is legal, but could lead to major problem if the code is not build with that behavior in mind.",
         // clang-format on
         Self, Owner);
  }
  std::lock_guard<std::mutex> Guard(mSystemLock->Guard);
  // The depth is tested again, as another thread may have released the mutex while the guard was
  // open.
  if (mSystemLock->Depth > 0 && --mSystemLock->Depth == 0) {
    mSystemLock->Owner = 0;
    mSystemLock->Released.notify_one();
  }
}

bool ZMutex::IsLocked() const { return Depth() > 0; }

// Just a snapshot: another thread may change the depth as soon as this returns.
int32_t ZMutex::Depth() const {
  std::lock_guard<std::mutex> Guard(mSystemLock->Guard);
  return mSystemLock->Depth;
}

// ---- events ----

struct ZEvent::FSystemEvent {
  std::mutex Guard;
  std::condition_variable Changed;
  bool bSignalled = false;
};

ZEvent::ZEvent(bool _bManualReset) : mEvent(new FSystemEvent), mManualReset(_bManualReset) {}
ZEvent::~ZEvent() { delete mEvent; }

void ZEvent::Signal() {
  std::lock_guard<std::mutex> Guard(mEvent->Guard);
  mEvent->bSignalled = true;
  // A manual event stays set for all waiters. An automatic one is cleared by the first Wait that
  // succeeds, so waking one is enough.
  if (mManualReset) mEvent->Changed.notify_all();
  else mEvent->Changed.notify_one();
}

void ZEvent::Reset() {
  std::lock_guard<std::mutex> Guard(mEvent->Guard);
  mEvent->bSignalled = false;
}

// Zero waits without limit. Other times are cut to whole milliseconds: 1500 waits 1 ms, and 500
// just tests the state. A signal given before the call is kept, so Wait then returns at once.
int32_t ZEvent::Wait(int32_t _Microseconds) {
  std::unique_lock<std::mutex> Guard(mEvent->Guard);
  auto Signalled = [this] { return mEvent->bSignalled; };
  if (_Microseconds == 0) {
    mEvent->Changed.wait(Guard, Signalled);
  } else if (!mEvent->Changed.wait_for(Guard, std::chrono::milliseconds(_Microseconds / 1000), Signalled)) {
    return ZWAIT_TIMEOUT;
  }
  if (!mManualReset) mEvent->bSignalled = false;
  return ZWAIT_OBJECT_0;
}

// ---- threads ----

int32_t ZAtomicAdd(volatile int32_t* _Counter, int32_t _Delta) {
  // Returns the value before the addition: a counter at 5 with a delta of -1 gives 5 and becomes
  // 4.
  return __atomic_fetch_add(_Counter, _Delta, __ATOMIC_ACQ_REL);
}

struct ZThread::FSystemThread {
  pthread_t Thread;
  std::mutex Guard;
  std::condition_variable Changed;
  bool bKnown = false;
  bool bResumed = false;
};

ZThread::~ZThread() { Join(); }

void* ZThread::Entry(void* _Argument) {
  ZThread* Thread = static_cast<ZThread*>(_Argument);
  FSystemThread* Handle = Thread->mHandle;
  {
    // Created suspended: it tells its id, then runs once Start resumes it.
    std::unique_lock<std::mutex> Guard(Handle->Guard);
    // Set before bKnown, so the id is there once Start returns and SetPriority can use it.
    Thread->mSystemId = GetCurrentId();
    Handle->bKnown = true;
    Handle->Changed.notify_all();
    Handle->Changed.wait(Guard, [Handle] { return Handle->bResumed; });
  }
  Thread->Run();
  return nullptr;
}

void ZThread::Start() {
  if (mHandle) return;
  pthread_attr_t Attributes;
  pthread_attr_init(&Attributes);
  uint64_t Stack = StackSize;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers' shadow frames need several times the stack.
  Stack *= 8;
#endif
  pthread_attr_setstacksize(&Attributes, Stack);
  // The caller's priority, as the system reports it.
  pthread_attr_setinheritsched(&Attributes, PTHREAD_INHERIT_SCHED);
  FSystemThread* Handle = new FSystemThread;
  // Set before pthread_create, since Entry reads mHandle as soon as the thread runs.
  mHandle = Handle;
  if (pthread_create(&Handle->Thread, &Attributes, &ZThread::Entry, this) != 0) {
    // Leaves the object as if not started, so Join returns at once and Start may be tried again.
    mHandle = nullptr;
    delete Handle;
    pthread_attr_destroy(&Attributes);
    return;
  }
  pthread_attr_destroy(&Attributes);
  std::unique_lock<std::mutex> Guard(Handle->Guard);
  // The flags hold the state, so a notification sent before the other side waits is not lost.
  Handle->Changed.wait(Guard, [Handle] { return Handle->bKnown; });
  Handle->bResumed = true;
  Handle->Changed.notify_all();
}

void ZThread::Join() {
  if (!mHandle) return;
  pthread_join(mHandle->Thread, nullptr);
  // Freed just after the join, because Entry uses the handle's guard and flags.
  delete mHandle;
  mHandle = nullptr;
}

void ZThread::SetPriority(int32_t _Priority) {
  if (!mHandle || !mSystemId) return;
  // Lower nice values get more processor time, so the scale runs against the priorities. On Linux
  // setpriority accepts a thread id and affects that thread alone.
  int Nice;
  switch (_Priority) {
    case ZTHREAD_PRIORITY_IDLE: Nice = 19; break;
    case ZTHREAD_PRIORITY_LOWEST: Nice = 10; break;
    case ZTHREAD_PRIORITY_BELOW_NORMAL: Nice = 5; break;
    case ZTHREAD_PRIORITY_NORMAL: Nice = 0; break;
    case ZTHREAD_PRIORITY_ABOVE_NORMAL: Nice = -5; break;
    case ZTHREAD_PRIORITY_HIGHEST: Nice = -10; break;
    case ZTHREAD_PRIORITY_TIME_CRITICAL: Nice = -20; break;
    default: return;
  }
  // Raising it needs a right the process may not have; the answer is not checked.
  (void)setpriority(PRIO_PROCESS, (id_t)mSystemId, Nice);
}

void ZThread::Sleep(int32_t _Milliseconds) { appSleep(_Milliseconds > 0 ? _Milliseconds / 1000.0f : 0.0f); }

uint32_t ZThread::GetCurrentId() {
  // Cached per thread, so the system call is made once in each.
  static thread_local uint32_t Id = (uint32_t)syscall(SYS_gettid);
  return Id;
}

// ---- the clock ----

int64_t ZClock::Now() { return (int64_t)(appSeconds() * 1000.0); }

// A tick is one millisecond: 2500 ticks are 2 whole seconds or 2500000 microseconds. An unknown
// unit gives 0.
uint64_t ZClock::ToUnit(int64_t _Ticks, int32_t _Unit) {
  const uint64_t Count = (uint64_t)_Ticks;
  switch (_Unit) {
    case Seconds: return Count / 1000;
    case Milliseconds: return Count;
    case Microseconds: return (uint64_t)((double)Count * 1000.0);
    case Ticks: return Count;
    default: return 0;
  }
}

int64_t ZClock::FromUnit(int64_t _Value, int32_t _Unit) {
  switch (_Unit) {
    case Seconds: return _Value * 1000;
    case Milliseconds: return _Value;
    // Cuts the fraction: 2500 microseconds become 2 ticks.
    case Microseconds: return (int64_t)((double)_Value * 0.001);
    case Ticks: return _Value;
    default: return 0;
  }
}
