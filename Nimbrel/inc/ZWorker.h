// The library's one worker thread. It wakes every 60 ms and makes one service pass: the HTTP
// requests, the socket pool's sweep, the metrics appenders' timers, the platform's callback pump
// and the usage-tracking timers, each a task its manager installs. Results reach the game through
// the callback queue, which DispatchCallbacks empties on the game thread.
//
// Tests step it by hand (single-threaded): Update makes one pass on the calling thread, and
// DispatchCallbacks runs the queue once Begin has put the worker in its running state.
#pragma once

#include "ZCallback.h"
#include "ZEvent.h"
#include "ZMutex.h"
#include "ZThread.h"

#include <atomic>
#include <cstdint>

// One step of the service pass.
class ZWorkerTask {
public:
  virtual ~ZWorkerTask() = default;
  virtual void RunWorkerStep() = 0;
  // Once, on the worker's thread, after its last pass, the instances' destruction and the socket
  // layer's shut-down, for a task still installed (the platform's shut-down).
  virtual void EndWorker() {}
};

class ZWorker : public ZThread {
public:
  enum EState : int32_t { NotStarted = 0, Running = 1, Stopping = 2 };
  enum EStep : int32_t {
    Step_HttpRequests = 0,
    Step_SocketSweep = 1,
    Step_MetricsTimers = 2,
    Step_PlatformCallbacks = 3,
    Step_UsageTracking = 4,
    Step_Count = 5,
  };
  static constexpr int32_t DefaultWaitPeriod = 60000;

  static ZWorker* GetInstance();
  // Null while there is none (GetInstance makes one).
  static ZWorker* Find();
  static void Destroy();

  void Run() override;
  void Update();
  void Stop();
  void DispatchCallbacks();

  // The thread's steps, for the single-threaded mode: Begin is Run's start, End its exit steps.
  void Begin();
  void End();

  // The task of a step (null: nothing to do); the manager that installs one removes it before it goes.
  void SetTask(int32_t _Step, ZWorkerTask* _Task);
  // Null once the thread has ended.
  ZCallbackManager* GetCallbackManager() const { return mCallbacks; }
  int32_t GetState() const;
  void SetWaitPeriod(int32_t _Microseconds) { mWaitPeriod = _Microseconds; }
  int32_t GetWaitPeriod() const { return mWaitPeriod; }
  uint64_t GetWorkerThreadId() const { return mWorkerThreadId; }
  // Passes made so far.
  uint64_t GetPassCount() const { return mPasses; }

private:
  ZWorker();
  ~ZWorker() override;
  bool IsRunning() const { return GetState() == Running; }

  ZEvent mWakeEvent;
  ZMutex mStateMutex;
  ZCallbackManager* mCallbacks;
  volatile int32_t mWaitPeriod = DefaultWaitPeriod;
  volatile uint64_t mWorkerThreadId = 0;
  volatile int32_t mState = NotStarted;
  ZWorkerTask* mTasks[Step_Count] = {};
  std::atomic<uint64_t> mPasses{0};
};
