// Threads: thread ids and the game thread, atomics, thread-local slots, runnables and the threads
// that run them, the registry of running threads, and the single-threaded mode for tests.
#pragma once

#include "CoreTypes.h"
#include "UnSync.h"

#include <pthread.h>
#include <string>
#include <vector>

// The kernel's id of the calling thread: stable for the thread's life, unique among live threads.
DWORD appGetCurrentThreadId();

// The thread that runs the game loop; 0 until start-up calls appSetGameThread on it.
extern DWORD GGameThreadId;
void appSetGameThread();
UBOOL IsInGameThread();

// Atomic operations, all sequentially consistent. Increment and Decrement return the new value;
// Add, Exchange and CompareExchange return the value before the operation.
FORCEINLINE INT appInterlockedIncrement(volatile INT* Value) { return __atomic_add_fetch(Value, 1, __ATOMIC_SEQ_CST); }
FORCEINLINE INT appInterlockedDecrement(volatile INT* Value) { return __atomic_sub_fetch(Value, 1, __ATOMIC_SEQ_CST); }
FORCEINLINE INT appInterlockedAdd(volatile INT* Value, INT Amount) {
  return __atomic_fetch_add(Value, Amount, __ATOMIC_SEQ_CST);
}
FORCEINLINE INT appInterlockedExchange(volatile INT* Value, INT Exchange) {
  return __atomic_exchange_n(Value, Exchange, __ATOMIC_SEQ_CST);
}
// Stores Exchange when *Dest equals Comparand.
FORCEINLINE INT appInterlockedCompareExchange(volatile INT* Dest, INT Exchange, INT Comparand) {
  __atomic_compare_exchange_n(Dest, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return Comparand;
}
FORCEINLINE void* appInterlockedCompareExchangePointer(void* volatile* Dest, void* Exchange, void* Comparand) {
  __atomic_compare_exchange_n(Dest, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return Comparand;
}

class FThreadSafeCounter {
 public:
  FThreadSafeCounter() : Counter(0) {}
  explicit FThreadSafeCounter(INT Value) : Counter(Value) {}
  FThreadSafeCounter(const FThreadSafeCounter& Other) : Counter(Other.GetValue()) {}
  FThreadSafeCounter& operator=(const FThreadSafeCounter& Other) {
    Set(Other.GetValue());
    return *this;
  }

  // The new value.
  INT Increment() { return appInterlockedIncrement(&Counter); }
  INT Decrement() { return appInterlockedDecrement(&Counter); }
  // The value before.
  INT Add(INT Amount) { return appInterlockedAdd(&Counter, Amount); }
  INT Subtract(INT Amount) { return appInterlockedAdd(&Counter, -Amount); }
  INT Set(INT Value) { return appInterlockedExchange(&Counter, Value); }
  INT Reset() { return appInterlockedExchange(&Counter, 0); }
  INT GetValue() const { return __atomic_load_n(&Counter, __ATOMIC_SEQ_CST); }

 private:
  volatile INT Counter;
};

class FThreadSafeBool {
 public:
  explicit FThreadSafeBool(UBOOL bValue = FALSE) : Value(bValue ? 1 : 0) {}
  FThreadSafeBool(const FThreadSafeBool&) = delete;
  FThreadSafeBool& operator=(const FThreadSafeBool&) = delete;

  operator UBOOL() const { return (UBOOL)__atomic_load_n(&Value, __ATOMIC_SEQ_CST); }
  FThreadSafeBool& operator=(UBOOL bNewValue) {
    __atomic_store_n(&Value, bNewValue ? 1 : 0, __ATOMIC_SEQ_CST);
    return *this;
  }
  // Sets the value and returns the one before.
  UBOOL AtomicSet(UBOOL bNewValue) { return (UBOOL)appInterlockedExchange(&Value, bNewValue ? 1 : 0); }

 private:
  volatile INT Value;
};

// Thread-local slots: one value per thread and slot, null until the thread sets it.
constexpr DWORD TLS_INVALID_SLOT = 0xFFFFFFFFu;
// TLS_INVALID_SLOT when the system has no slot left.
DWORD appAllocTlsSlot();
void appSetTlsValue(DWORD SlotIndex, void* Value);
void* appGetTlsValue(DWORD SlotIndex);
void appFreeTlsSlot(DWORD SlotIndex);

enum EThreadPriority {
  TPri_Normal,
  TPri_AboveNormal,
  TPri_BelowNormal,
  TPri_Highest,
  TPri_Lowest,
  TPri_TimeCritical,
};

// Work that runs on its own thread: Init, then Run when Init succeeded, then Exit, all on that thread.
class FRunnable {
 public:
  virtual ~FRunnable() = default;
  // FALSE ends the thread without Run.
  virtual UBOOL Init() { return TRUE; }
  // The thread's work; its result is the thread's exit code.
  virtual DWORD Run() = 0;
  // Asks Run to return soon. Called from another thread.
  virtual void Stop() {}
  // Clean-up after Run, on the thread.
  virtual void Exit() {}
  // For single-threaded mode: one pass of the loop that Run repeats. TRUE asks for another pass;
  // FALSE means the loop is done, after which the thread calls Run to finish, which should then
  // return at once. The default has no passes: Run does all the work in one go.
  virtual UBOOL Tick() { return FALSE; }
};

// Under single-threaded mode FRunnableThread::Create starts no system thread: the returned object
// keeps the runnable, and the test drives it on its own thread with Tick and RunToCompletion. The
// runnable sees the same calls in the same order as on a thread. Set it before creating threads;
// each thread keeps the mode it was created under.
extern UBOOL GThreadingSingleThreaded;

class FRunnableThread {
 public:
  // Starts a thread running InRunnable and returns once the thread exists, with its id, name,
  // priority and affinity applied. StackSize 0 takes the system's default; others are rounded up to
  // the system's minimum and a whole number of pages. Names longer than 15 bytes are cut for the
  // system but kept whole here. AffinityMask 0 keeps the creating thread's processors.
  // bAutoDeleteRunnable: the thread deletes the runnable after Exit. bAutoDeleteSelf: the thread
  // deletes this object when it ends, so the caller must not use the pointer afterwards.
  // Returns nullptr when InRunnable is null or no thread could be started (an auto-deleted runnable
  // is then deleted).
  static FRunnableThread* Create(FRunnable* InRunnable, const TCHAR* ThreadName, UBOOL bAutoDeleteSelf = FALSE,
                                 UBOOL bAutoDeleteRunnable = FALSE, DWORD StackSize = 0,
                                 EThreadPriority Priority = TPri_Normal, QWORD AffinityMask = 0);

  // Stops and waits for a thread that still runs.
  ~FRunnableThread();
  FRunnableThread(const FRunnableThread&) = delete;
  FRunnableThread& operator=(const FRunnableThread&) = delete;

  // Best effort, relative to the process's priority: raising it needs privileges the game normally
  // lacks, and a refused change is not an error.
  void SetThreadPriority(EThreadPriority NewPriority);
  // Pins the thread to the processors of Mask; bits beyond the machine's processors are ignored.
  // 0 allows every processor. FALSE when no processor of the mask could be used.
  UBOOL SetProcessorAffinity(QWORD Mask);
  // Calls the runnable's Stop and, when bShouldWait, waits for the thread to end. TRUE.
  UBOOL Kill(UBOOL bShouldWait = TRUE);
  void WaitForCompletion();

  // The kernel id of the thread; 0 in single-threaded mode.
  DWORD GetThreadID() const { return ThreadId; }
  const TCHAR* GetThreadName() const { return ThreadName.c_str(); }
  // What was asked for last (single-threaded mode applies nothing but still records it).
  EThreadPriority GetThreadPriority() const { return Priority; }
  QWORD GetProcessorAffinity() const { return AffinityMask; }
  UBOOL IsSingleThreaded() const { return bSingleThreaded; }
  UBOOL IsFinished() const { return (UBOOL)__atomic_load_n(&bFinished, __ATOMIC_ACQUIRE); }
  // Run's result (1 when Init failed); meaningful once finished.
  DWORD GetExitCode() const { return ExitCode; }

  // Single-threaded mode drives the runnable with these on the caller's thread; on a real thread
  // Tick only reports whether the thread still runs and RunToCompletion waits for it. Kill and
  // WaitForCompletion finish a single-threaded runnable the same way. With bAutoDeleteSelf the
  // call that finishes it deletes this object before returning.
  // Tick: Init on the first call, then one pass of the runnable; TRUE while it wants more passes.
  UBOOL Tick();
  // Init when not yet called, then Run and Exit; returns the exit code.
  DWORD RunToCompletion();

 private:
  FRunnableThread(FRunnable* InRunnable, const TCHAR* InThreadName, UBOOL bInAutoDeleteSelf,
                  UBOOL bInAutoDeleteRunnable, EThreadPriority InPriority, QWORD InAffinityMask);
  static void* ThreadEntry(void* Arg);
  void ApplyPriority();
  UBOOL ApplyAffinity();
  // Ends the thread's life: counts it out of the registry and deletes an auto-deleted runnable.
  void Finish(DWORD InExitCode);
  UBOOL FinishSingleThreadedCall();

  FRunnable* Runnable;
  std::string ThreadName;
  pthread_t Thread{};
  DWORD ThreadId = 0;
  EThreadPriority Priority;
  QWORD AffinityMask;
  DWORD ExitCode = 0;
  UBOOL bAutoDeleteSelf;
  UBOOL bAutoDeleteRunnable;
  UBOOL bSingleThreaded;
  UBOOL bHasThread = FALSE;
  UBOOL bJoined = FALSE;
  UBOOL bStarted = FALSE;
  UBOOL bDestroying = FALSE;
  volatile INT bFinished = 0;
  // Orders Stop and settings changes against the thread finishing and deleting its runnable.
  FCriticalSection StateLock;
  // Apart from StateLock, which the ending thread needs while it is being joined.
  std::mutex JoinMutex;
};

// The threads created through FRunnableThread that have not finished, in creation order.
struct FThreadInfo {
  std::string Name;
  DWORD ThreadId = 0;
  UBOOL bSingleThreaded = FALSE;
};

class FThreadRegistry {
 public:
  static std::vector<FThreadInfo> GetThreads();
  static std::vector<std::string> GetThreadNames();
  // How many unfinished threads carry this name.
  static INT CountThreads(const TCHAR* Name);
};
