/*
 * Runs a runnable either on its own pthread or, in single-threaded mode, on the caller's thread
 * through Tick and RunToCompletion. Both ways go through Init, Run and Exit and end in Finish,
 * which stores the exit code, drops the registry entry and marks the object finished. StateLock
 * guards the runnable and the settings against a thread that is just ending, while JoinMutex
 * guards the join. A locked registry lists the live thread objects for queries by name. Thread ids
 * are kernel ids, because priorities and affinities are set per kernel thread.
 */
#include "UnThreading.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits.h>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Thread ids and the game thread

DWORD appGetCurrentThreadId() {
  // The system call is made once per thread; 0 can mark an empty cache because the kernel gives no
  // thread that id.
  static thread_local DWORD CachedId = 0;
  if (CachedId == 0) CachedId = (DWORD)syscall(SYS_gettid);
  return CachedId;
}

DWORD GGameThreadId = 0;

void appSetGameThread() { GGameThreadId = appGetCurrentThreadId(); }

// Until appSetGameThread has run, the stored id is 0 and the answer is FALSE on whichever thread
// asks.
UBOOL IsInGameThread() { return GGameThreadId != 0 && appGetCurrentThreadId() == GGameThreadId; }

// Thread-local slots

DWORD appAllocTlsSlot() {
  pthread_key_t Key;
  // No destructor is registered with the key, so a value still in the slot when a thread ends is
  // not freed for it.
  if (pthread_key_create(&Key, nullptr) != 0) return TLS_INVALID_SLOT;
  return (DWORD)Key;
}

void appSetTlsValue(DWORD SlotIndex, void* Value) { pthread_setspecific((pthread_key_t)SlotIndex, Value); }

void* appGetTlsValue(DWORD SlotIndex) { return pthread_getspecific((pthread_key_t)SlotIndex); }

void appFreeTlsSlot(DWORD SlotIndex) { pthread_key_delete((pthread_key_t)SlotIndex); }

// The registry

namespace {

struct FRegistryEntry {
  // Serves as the key for finding the entry; the registry compares this pointer and does not
  // follow it.
  const FRunnableThread* Thread;
  FThreadInfo Info;
};

struct FThreadRegistryState {
  std::mutex Mutex;
  std::vector<FRegistryEntry> Entries;
};

// Never destroyed: threads may still end while the process exits.
FThreadRegistryState& Registry() {
  static FThreadRegistryState* State = new FThreadRegistryState;
  return *State;
}

void RegistryAdd(const FRunnableThread* Thread, const TCHAR* Name, UBOOL bSingleThreaded) {
  FThreadRegistryState& State = Registry();
  std::lock_guard<std::mutex> Guard(State.Mutex);
  // The id starts at 0 and is filled in by ThreadEntry. Single-threaded objects have no thread of
  // their own and keep 0.
  State.Entries.push_back({Thread, {Name, 0, bSingleThreaded}});
}

void RegistrySetThreadId(const FRunnableThread* Thread, DWORD ThreadId) {
  FThreadRegistryState& State = Registry();
  std::lock_guard<std::mutex> Guard(State.Mutex);
  for (FRegistryEntry& Entry : State.Entries) {
    if (Entry.Thread == Thread) Entry.Info.ThreadId = ThreadId;
  }
}

void RegistryRemove(const FRunnableThread* Thread) {
  FThreadRegistryState& State = Registry();
  std::lock_guard<std::mutex> Guard(State.Mutex);
  std::erase_if(State.Entries, [Thread](const FRegistryEntry& Entry) { return Entry.Thread == Thread; });
}

// Linux threads keep their own nice value; priorities are steps from the process's.
INT NiceOffset(EThreadPriority Priority) {
  switch (Priority) {
    case TPri_TimeCritical: return -15;
    case TPri_Highest: return -10;
    case TPri_AboveNormal: return -5;
    case TPri_BelowNormal: return 5;
    case TPri_Lowest: return 10;
    case TPri_Normal:
    default: return 0;
  }
}

INT ProcessNice() {
  // Read once, so the base for the steps stays the same even if the process's nice value changes
  // later.
  static const INT Nice = [] {
    // getpriority may return -1 as a real nice value, so only errno tells a failure from a result,
    // and it has to be cleared first.
    errno = 0;
    const INT Value = getpriority(PRIO_PROCESS, getpid());
    return errno == 0 ? Value : 0;
  }();
  return Nice;
}

size_t RoundStackSize(DWORD StackSize) {
  const long PageSize = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
  size_t Size = std::max<size_t>(StackSize, (size_t)PTHREAD_STACK_MIN);
  // Rounds up to whole pages. With 4096-byte pages, 70000 bytes become 18 pages, or 73728 bytes,
  // wherever the system minimum is lower than that.
  return (Size + (size_t)PageSize - 1) / (size_t)PageSize * (size_t)PageSize;
}

// The kernel keeps 15 bytes of a thread name; cut on a character boundary so it stays valid UTF-8.
std::string SystemThreadName(const std::string& Name) {
  // Name[Length] is the first byte cut off; if it continues a character, the cut moves back to
  // that character's start. A 16-byte name ending in a two-byte character is therefore cut to 14
  // bytes, not 15. Names of 15 bytes or fewer pass unchanged.
  size_t Length = std::min<size_t>(Name.size(), 15);
  while (Length > 0 && Length < Name.size() && ((BYTE)Name[Length] & 0xC0) == 0x80) --Length;
  return Name.substr(0, Length);
}

// Create waits on this until the new thread has its id and settings; it lives on Create's stack.
struct FStartup {
  FRunnableThread* Thread;
  std::mutex Mutex;
  std::condition_variable Condition;
  bool bReady = false;
};

}  // namespace

std::vector<FThreadInfo> FThreadRegistry::GetThreads() {
  FThreadRegistryState& State = Registry();
  // The entries are copied under the lock, so the caller can walk the result while threads come
  // and go. It is a snapshot and may be out of date at once.
  std::lock_guard<std::mutex> Guard(State.Mutex);
  std::vector<FThreadInfo> Result;
  Result.reserve(State.Entries.size());
  for (const FRegistryEntry& Entry : State.Entries) Result.push_back(Entry.Info);
  return Result;
}

std::vector<std::string> FThreadRegistry::GetThreadNames() {
  std::vector<std::string> Names;
  for (const FThreadInfo& Info : GetThreads()) Names.push_back(Info.Name);
  return Names;
}

INT FThreadRegistry::CountThreads(const TCHAR* Name) {
  const std::string Wanted = Name ? Name : "";
  FThreadRegistryState& State = Registry();
  std::lock_guard<std::mutex> Guard(State.Mutex);
  return (INT)std::count_if(State.Entries.begin(), State.Entries.end(),
                            [&Wanted](const FRegistryEntry& Entry) { return Entry.Info.Name == Wanted; });
}

// FRunnableThread

UBOOL GThreadingSingleThreaded = FALSE;

// The global mode is sampled here, so changing it later does not affect objects that already
// exist.
FRunnableThread::FRunnableThread(FRunnable* InRunnable, const TCHAR* InThreadName, UBOOL bInAutoDeleteSelf,
                                 UBOOL bInAutoDeleteRunnable, EThreadPriority InPriority, QWORD InAffinityMask)
    : Runnable(InRunnable),
      ThreadName(InThreadName ? InThreadName : ""),
      Priority(InPriority),
      AffinityMask(InAffinityMask),
      bAutoDeleteSelf(bInAutoDeleteSelf),
      bAutoDeleteRunnable(bInAutoDeleteRunnable),
      bSingleThreaded(GThreadingSingleThreaded) {}

FRunnableThread* FRunnableThread::Create(FRunnable* InRunnable, const TCHAR* ThreadName, UBOOL bAutoDeleteSelf,
                                         UBOOL bAutoDeleteRunnable, DWORD StackSize, EThreadPriority Priority,
                                         QWORD AffinityMask) {
  if (!InRunnable) return nullptr;
  FRunnableThread* Thread =
      new FRunnableThread(InRunnable, ThreadName, bAutoDeleteSelf, bAutoDeleteRunnable, Priority, AffinityMask);
  RegistryAdd(Thread, Thread->GetThreadName(), Thread->bSingleThreaded);
  // Nothing has run yet at this point: the owner has to drive the object with Tick or
  // RunToCompletion, or finish it with Kill(TRUE) or the destructor.
  if (Thread->bSingleThreaded) return Thread;

  pthread_attr_t Attributes;
  pthread_attr_init(&Attributes);
  // A StackSize of 0 keeps the system's default stack.
  if (StackSize != 0) pthread_attr_setstacksize(&Attributes, RoundStackSize(StackSize));
  FStartup Startup;
  Startup.Thread = Thread;
  // Set before the thread exists: once it runs, an auto-deleted object may go at any time, so
  // nothing here writes to it after pthread_create.
  Thread->bHasThread = TRUE;
  pthread_t Handle;
  const int Error = pthread_create(&Handle, &Attributes, &FRunnableThread::ThreadEntry, &Startup);
  pthread_attr_destroy(&Attributes);
  if (Error != 0) {
    Thread->bHasThread = FALSE;
    RegistryRemove(Thread);
    if (bAutoDeleteRunnable) delete InRunnable;
    delete Thread;
    return nullptr;
  }
  {
    std::unique_lock<std::mutex> Guard(Startup.Mutex);
    // Callers get the object only once its id is set and its priority and affinity have been
    // applied. The flag also covers a new thread that is ready before this wait begins.
    Startup.Condition.wait(Guard, [&Startup] { return Startup.bReady; });
  }
  return Thread;
}

void* FRunnableThread::ThreadEntry(void* Arg) {
  FStartup* Startup = static_cast<FStartup*>(Arg);
  // Copied out of Startup, which must not be touched once bReady has been published.
  FRunnableThread* This = Startup->Thread;
  This->Thread = pthread_self();
  This->ThreadId = appGetCurrentThreadId();
  const std::string SystemName = SystemThreadName(This->ThreadName);
  if (!SystemName.empty()) pthread_setname_np(pthread_self(), SystemName.c_str());
  This->ApplyPriority();
  if (This->AffinityMask != 0) This->ApplyAffinity();
  RegistrySetThreadId(This, This->ThreadId);
  {
    std::lock_guard<std::mutex> Guard(Startup->Mutex);
    Startup->bReady = true;
    // Notified under the lock: Create may return and free Startup as soon as the lock is released.
    Startup->Condition.notify_one();
  }

  // Stays 1 when Init fails; Run and Exit are then both skipped, but Finish still does its
  // cleanup.
  DWORD Code = 1;
  if (This->Runnable->Init()) {
    Code = This->Runnable->Run();
    This->Runnable->Exit();
  }
  This->Finish(Code);
  if (This->bAutoDeleteSelf) {
    // No one joins a self-deleting thread, so detaching lets the system reclaim it. The destructor
    // runs on this very thread, where WaitForCompletion returns at its id check instead of
    // joining.
    pthread_detach(pthread_self());
    This->bJoined = TRUE;
    delete This;
  }
  return nullptr;
}

void FRunnableThread::Finish(DWORD InExitCode) {
  // Kill calls Stop under the same lock, so it finds either a live runnable or a null pointer,
  // never one that is halfway through deletion.
  FScopeLock Guard(&StateLock);
  ExitCode = InExitCode;
  if (bAutoDeleteRunnable) {
    delete Runnable;
    Runnable = nullptr;
  }
  RegistryRemove(this);
  // Stored last and with release order: a thread that reads the flag with acquire order also sees
  // the exit code, and the registry entry is already gone.
  __atomic_store_n(&bFinished, 1, __ATOMIC_RELEASE);
}

UBOOL FRunnableThread::FinishSingleThreadedCall() {
  // The object may be gone when this returns, so Tick and RunToCompletion touch no member
  // afterwards. During destruction the delete is skipped, as the destructor is already running
  // further up the stack.
  if (bAutoDeleteSelf && !bDestroying) delete this;
  return FALSE;
}

FRunnableThread::~FRunnableThread() {
  // Must come before Kill, which in single-threaded mode ends in FinishSingleThreadedCall and
  // would otherwise delete the object a second time.
  bDestroying = TRUE;
  // A single-threaded runnable that was never ticked still goes through Init and, if that
  // succeeds, Run and Exit here, after Stop has been called on it.
  if (!IsFinished()) Kill(TRUE);
  // Reap a thread that ended on its own.
  if (bHasThread) WaitForCompletion();
  RegistryRemove(this);
}

void FRunnableThread::ApplyPriority() {
  // Id 0 would make setpriority act on the calling thread instead, so an object without a kernel
  // thread is skipped.
  if (bSingleThreaded || ThreadId == 0) return;
  // Keeps the sum in the kernel's range: a process at nice 10 with TPri_Lowest gives 20, which
  // becomes 19.
  const INT Nice = std::clamp(ProcessNice() + NiceOffset(Priority), -20, 19);
  // Raising a priority needs privileges: a refusal leaves the thread as it was.
  setpriority(PRIO_PROCESS, (id_t)ThreadId, Nice);
}

UBOOL FRunnableThread::ApplyAffinity() {
  const long Configured = sysconf(_SC_NPROCESSORS_CONF);
  INT NumProcessors = Configured > 0 ? (INT)std::min<long>(Configured, CPU_SETSIZE) : 1;
  cpu_set_t Set;
  CPU_ZERO(&Set);
  // A zero mask means no restriction. ThreadEntry skips it for a new thread, so this branch serves
  // SetProcessorAffinity(0), which lifts an earlier limit.
  if (AffinityMask == 0) {
    for (INT Index = 0; Index < NumProcessors; ++Index) CPU_SET(Index, &Set);
  } else {
    // Bit n stands for processor n, so mask 5 picks processors 0 and 2. The mask has 64 bits, and
    // shifting by 64 or more would be undefined.
    for (INT Index = 0; Index < std::min(NumProcessors, 64); ++Index) {
      if (AffinityMask & (1ull << Index)) CPU_SET(Index, &Set);
    }
  }
  // The mask may name only processors the machine lacks, such as 0x100 on one with four; the
  // thread then keeps its old affinity.
  if (CPU_COUNT(&Set) == 0) return FALSE;
  return sched_setaffinity((pid_t)ThreadId, sizeof(Set), &Set) == 0 ? TRUE : FALSE;
}

void FRunnableThread::SetThreadPriority(EThreadPriority NewPriority) {
  FScopeLock Guard(&StateLock);
  Priority = NewPriority;
  // A finished thread's id may already belong to another thread.
  if (!IsFinished()) ApplyPriority();
}

UBOOL FRunnableThread::SetProcessorAffinity(QWORD Mask) {
  FScopeLock Guard(&StateLock);
  AffinityMask = Mask;
  // There is no thread to bind, so storing the mask counts as success.
  if (bSingleThreaded) return TRUE;
  if (IsFinished()) return FALSE;
  return ApplyAffinity();
}

UBOOL FRunnableThread::Kill(UBOOL bShouldWait) {
  {
    // Held only for the Stop call. Finish needs the same lock, so keeping it through the wait
    // below would stop the thread from ever finishing.
    FScopeLock Guard(&StateLock);
    if (Runnable && !IsFinished()) Runnable->Stop();
  }
  if (!bShouldWait) return TRUE;
  if (bSingleThreaded) {
    // The runnable finishes on this thread, as Kill would wait for its thread to finish it.
    if (!IsFinished()) RunToCompletion();
  } else {
    WaitForCompletion();
  }
  return TRUE;
}

void FRunnableThread::WaitForCompletion() {
  if (bSingleThreaded) {
    if (!IsFinished()) RunToCompletion();
    return;
  }
  // A thread cannot wait for itself to end.
  if (!bHasThread || ThreadId == appGetCurrentThreadId()) return;
  // A pthread may be joined only once. Of several waiting threads the first joins while the others
  // queue here, then find bJoined set.
  std::lock_guard<std::mutex> Guard(JoinMutex);
  if (!bJoined) {
    pthread_join(Thread, nullptr);
    bJoined = TRUE;
  }
}

UBOOL FRunnableThread::Tick() {
  // With a real thread this only reports whether it is still running; the work goes on without
  // being ticked.
  if (!bSingleThreaded) return !IsFinished();
  if (IsFinished()) return FALSE;
  if (!bStarted) {
    bStarted = TRUE;
    // A failed Init ends the object with exit code 1, as it does in ThreadEntry.
    if (!Runnable->Init()) {
      Finish(1);
      return FinishSingleThreadedCall();
    }
  }
  // While the runnable's Tick returns true there is more to do. Once it returns false, Run and
  // Exit are called once, within this same call. A FALSE result can mean that an auto-deleted
  // object no longer exists.
  if (Runnable->Tick()) return TRUE;
  const DWORD Code = Runnable->Run();
  Runnable->Exit();
  Finish(Code);
  return FinishSingleThreadedCall();
}

DWORD FRunnableThread::RunToCompletion() {
  if (!bSingleThreaded) {
    WaitForCompletion();
    return ExitCode;
  }
  if (IsFinished()) return ExitCode;
  DWORD Code = 1;
  // After earlier ticks Init has already succeeded, since a failure would have finished the
  // object, so it is not called again.
  const UBOOL bRun = bStarted || Runnable->Init();
  bStarted = TRUE;
  if (bRun) {
    Code = Runnable->Run();
    Runnable->Exit();
  }
  Finish(Code);
  FinishSingleThreadedCall();
  // Returns the local copy because the object, and ExitCode with it, may have just been deleted.
  return Code;
}
