#include "ZWorker.h"

#include "ZLog.h"
#include "psock.h"

#include <mutex>

namespace {
std::mutex GWorkerMutex;
ZWorker* GWorker = nullptr;
}  // namespace

ZWorker* ZWorker::GetInstance() {
  std::lock_guard<std::mutex> Lock(GWorkerMutex);
  if (!GWorker) GWorker = new ZWorker;
  return GWorker;
}

ZWorker* ZWorker::Find() {
  std::lock_guard<std::mutex> Lock(GWorkerMutex);
  return GWorker;
}

void ZWorker::Destroy() {
  ZWorker* Worker;
  {
    std::lock_guard<std::mutex> Lock(GWorkerMutex);
    Worker = GWorker;
    GWorker = nullptr;
  }
  delete Worker;
}

ZWorker::ZWorker() : mWakeEvent(false), mCallbacks(new ZCallbackManager) {}

ZWorker::~ZWorker() {
  // A thread still running is stopped first; a queue still here was never handed to a thread.
  if (IsStarted()) {
    Stop();
    Join();
  }
  delete mCallbacks;
}

int32_t ZWorker::GetState() const {
  ZScopedLock Lock(const_cast<ZMutex&>(mStateMutex));
  return mState;
}

void ZWorker::Stop() {
  ZScopedLock Lock(mStateMutex);
  mState = Stopping;
}

void ZWorker::SetTask(int32_t _Step, ZWorkerTask* _Task) {
  if (_Step < 0 || _Step >= Step_Count) return;
  ZScopedLock Lock(mStateMutex);
  mTasks[_Step] = _Task;
}

void ZWorker::Begin() {
  mWorkerThreadId = ZThread::GetCurrentId();
  ZScopedLock Lock(mStateMutex);
  // A stop that came before the thread got going stands.
  if (mState == NotStarted) mState = Running;
}

void ZWorker::Run() {
  Begin();
  for (;;) {
    mWakeEvent.Wait(mWaitPeriod);
    ZLOG(ZLOG_Trace, "ZWorker::Run", "Start Loop");
    if (!IsRunning()) break;
    Update();
    if (!IsRunning()) break;
    ZLOG(ZLOG_Trace, "ZWorker::Run", "End Loop");
  }
  End();
}

void ZWorker::Update() {
  for (int32_t Step = 0; Step < Step_Count; ++Step) {
    ZWorkerTask* Task;
    {
      ZScopedLock Lock(mStateMutex);
      if (mState != Running) return;
      Task = mTasks[Step];
    }
    // No lock is held while a step runs.
    if (Task) Task->RunWorkerStep();
  }
  ++mPasses;
}

void ZWorker::End() {
  // Callbacks still queued are deleted unrun; later dispatches find no queue.
  ZCallbackManager* Callbacks;
  {
    ZScopedLock Lock(mStateMutex);
    Callbacks = mCallbacks;
    mCallbacks = nullptr;
  }
  delete Callbacks;
  ZSingletonList::DestroyAll();
  psock_term();
  // Then the platform: the tasks the destroyed managers installed are gone with them.
  for (int32_t Step = 0; Step < Step_Count; ++Step) {
    ZWorkerTask* Task;
    {
      ZScopedLock Lock(mStateMutex);
      Task = mTasks[Step];
      mTasks[Step] = nullptr;
    }
    if (Task) Task->EndWorker();
  }
}

void ZWorker::DispatchCallbacks() {
  ZCallbackManager* Callbacks;
  {
    ZScopedLock Lock(mStateMutex);
    if (mState == NotStarted) return;
    Callbacks = mCallbacks;
  }
  if (Callbacks) Callbacks->ProcessCallbacks();
}
