// Completions of the library's operations, and the queue that hands them to the game thread.
#pragma once

#include "ZList.h"
#include "ZMutex.h"
#include "ZObject.h"

#include <atomic>
#include <cstdint>

class ZCallbackBase {
public:
  virtual ~ZCallbackBase() = default;
};

class ZCallback : public ZCallbackBase, public ZObject {
public:
  virtual int32_t GetKind() const { return 0; }
  virtual void Cancel() {}
  virtual void Execute() = 0;
  // True when there is nobody to tell (no function, no user data).
  virtual bool IsEmpty() const = 0;
};

class ZCallbackManager : public ZObject {
public:
  ZCallbackManager() = default;
  // Queued callbacks are deleted unrun.
  ~ZCallbackManager() override;

  // Queues it for the game thread; an empty one is deleted at once.
  void AddCallback(ZCallback* _Callback);
  // Runs what is queued now, oldest first, on the calling thread, with no lock held.
  void ProcessCallbacks();
  // Runs it at once on the calling thread and deletes it.
  static bool ExecuteCallback(ZCallback* _Callback);
  uint64_t QueuedCount() const;

private:
  ZList<ZCallback> mQueue;
  // The queue's length, read without the lock.
  std::atomic<uint64_t> mQueued{0};
  ZMutex mQueueMutex;
};
