// A thread of the library with an explicit stack size, and the interlocked counter.
#pragma once

#include "ZObject.h"

#include <cstdint>

// Adds with one interlocked operation; the value before.
int32_t ZAtomicAdd(volatile int32_t* _Counter, int32_t _Delta);

// Windows' thread priorities, which the game interface hands over.
enum : int32_t {
  ZTHREAD_PRIORITY_IDLE = -15,
  ZTHREAD_PRIORITY_LOWEST = -2,
  ZTHREAD_PRIORITY_BELOW_NORMAL = -1,
  ZTHREAD_PRIORITY_NORMAL = 0,
  ZTHREAD_PRIORITY_ABOVE_NORMAL = 1,
  ZTHREAD_PRIORITY_HIGHEST = 2,
  ZTHREAD_PRIORITY_TIME_CRITICAL = 15,
};

class ZThread : public ZObject {
public:
  static constexpr uint64_t StackSize = 65536;

  ZThread() = default;
  ~ZThread() override;
  ZThread(const ZThread&) = delete;
  ZThread& operator=(const ZThread&) = delete;

  virtual void Run() = 0;

  // Starts the thread at the caller's priority; on failure nothing is started (no handle).
  void Start();
  // Waits for the thread's end; at once when it never started.
  void Join();
  // One of Windows' priorities; the system's answer is ignored (any other value changes nothing).
  void SetPriority(int32_t _Priority);
  bool IsStarted() const { return mHandle != nullptr; }
  uint32_t GetSystemId() const { return mSystemId; }

  static void Sleep(int32_t _Milliseconds);
  static uint32_t GetCurrentId();

private:
  struct FSystemThread;
  static void* Entry(void* _Thread);

  FSystemThread* mHandle = nullptr;
  volatile uint32_t mSystemId = 0;
};
