// The library's recursive lock. It records its owner and depth, so that a release by another
// thread is defined: it is logged and releases one level, as a critical section would.
#pragma once

#include "ZObject.h"

#include <cstdint>

class ZMutex : public ZObject {
public:
  ZMutex();
  ~ZMutex() override;
  ZMutex(const ZMutex&) = delete;
  ZMutex& operator=(const ZMutex&) = delete;

  void Lock();
  void Unlock();
  bool IsLocked() const;
  int32_t Depth() const;

private:
  struct FSystemLock;
  FSystemLock* mSystemLock;
};

// Holds a mutex for its scope.
class ZScopedLock {
public:
  explicit ZScopedLock(ZMutex& _Mutex) : mMutex(_Mutex) { mMutex.Lock(); }
  ~ZScopedLock() { mMutex.Unlock(); }
  ZScopedLock(const ZScopedLock&) = delete;
  ZScopedLock& operator=(const ZScopedLock&) = delete;

private:
  ZMutex& mMutex;
};
