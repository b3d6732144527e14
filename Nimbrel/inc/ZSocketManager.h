// The pool of the library's sockets: every socket a connection uses comes from here, and a socket
// given back with a keep-alive time waits, free, for the next request to the same host and port
// until it expires (the worker's sweep drops expired and broken ones). At most seven wait.
#pragma once

#include "ZMutex.h"
#include "ZObject.h"
#include "ZURL.h"
#include "ZWorker.h"

#include <cstdint>
#include <vector>

class ZSocket;

class ZSocketManager : public ZObject, public ZWorkerTask {
public:
  static constexpr uint64_t DefaultKeepAliveMs = 25000;
  static constexpr uint64_t MaxFreeSockets = 7;

  struct Entry {
    uint64_t mSince = 0;
    // 0 while in use.
    uint64_t mExpiry = 0;
    int32_t mInUse = 1;
    ZSocket* mSocket = nullptr;
    ZUrl mUrl;
  };

  // Made on first use (the library's start-up makes it); it installs its sweep as the worker's
  // socket step and is destroyed with the library's instances.
  static ZSocketManager* GetInstance();
  ~ZSocketManager() override;

  // A free socket for the URL's host and port (checked: one that received unexpected data or lost
  // its peer is closed and not reused), or a new one.
  ZSocket* TryGetSocket(const ZUrl& _Url, bool& _bOutReused);
  void ReleaseSocket(ZSocket* _Socket, uint64_t _KeepAliveMs);
  void Sweep();
  void RunWorkerStep() override { Sweep(); }

  uint64_t GetDefaultKeepAlive() const { return mDefaultKeepAliveMs; }
  uint64_t GetFreeCount() const;
  uint64_t GetEntryCount() const;

private:
  ZSocketManager() = default;
  // Under the lock.
  void Remove(size_t _Index, const char* _Reason);

  std::vector<Entry> m_socketList;
  mutable ZMutex mLock;
  uint64_t mDefaultKeepAliveMs = DefaultKeepAliveMs;
  uint64_t mMaxFree = MaxFreeSockets;
  uint64_t mFree = 0;
  // 0: a service's own keep-alive time, once the services are known, overrides the caller's.
  uint8_t mUseServiceKeepAlive = 0;
};
