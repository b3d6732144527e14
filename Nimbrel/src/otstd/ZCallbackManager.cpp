#include "ZCallback.h"

#include "ZLog.h"

ZCallbackManager::~ZCallbackManager() {
  ZScopedLock Lock(mQueueMutex);
  for (ZList<ZCallback>::Iterator It = mQueue.Begin(); !It.IsEnd(); It.Next()) delete It.Get();
  mQueue.Clear();
  mQueued = 0;
}

void ZCallbackManager::AddCallback(ZCallback* _Callback) {
  if (!_Callback) return;
  ZScopedLock Lock(mQueueMutex);
  if (_Callback->IsEmpty()) {
    delete _Callback;
    return;
  }
  ZLOG(ZLOG_Trace, "ZCallbackManager::AddCallback", "Adding [0x%x] callback", (unsigned)(uintptr_t)_Callback);
  mQueue.Append(_Callback);
  mQueued = mQueue.Count();
}

void ZCallbackManager::ProcessCallbacks() {
  if (mQueued.load() == 0) return;
  ZList<ZCallback> Local;
  {
    ZScopedLock Lock(mQueueMutex);
    mQueue.MoveTo(Local);
    mQueued = 0;
  }
  for (ZList<ZCallback>::Iterator It = Local.Begin(); !It.IsEnd(); It.Next()) {
    if (ZCallback* Callback = It.Get()) {
      Callback->Execute();
      delete Callback;
    }
  }
}

bool ZCallbackManager::ExecuteCallback(ZCallback* _Callback) {
  if (_Callback) {
    _Callback->Execute();
    delete _Callback;
  }
  return true;
}

uint64_t ZCallbackManager::QueuedCount() const { return mQueued.load(); }
