/*
 * Lends out sockets by host and port and keeps released ones open for a while, so that later
 * requests can skip connecting. TryGetSocket marks a matching free entry as used or adds a new
 * one, ReleaseSocket puts it back with an expiry time or removes it, and Sweep, registered as a
 * step of the worker, drops free entries that have expired or lost their connection. The list and
 * the free count change together under mLock.
 */
#include "ZSocketManager.h"

#include "ZClock.h"
#include "ZLog.h"
#include "ZSocket.h"
#include "psock.h"

#include <mutex>

namespace {
std::mutex GSocketManagerCreation;
ZSocketManager* GSocketManager = nullptr;
}  // namespace

ZSocketManager* ZSocketManager::GetInstance() {
  std::lock_guard<std::mutex> Lock(GSocketManagerCreation);
  if (!GSocketManager) {
    GSocketManager = new ZSocketManager;
    ZSingletonList::Register(GSocketManager, &GSocketManager);
    ZWorker::GetInstance()->SetTask(ZWorker::Step_SocketSweep, GSocketManager);
  }
  return GSocketManager;
}

ZSocketManager::~ZSocketManager() {
  // The sweep step is taken from the worker before the list is torn down, so that the worker is
  // not left with a pointer to a destroyed manager.
  if (ZWorker* Worker = ZWorker::Find()) Worker->SetTask(ZWorker::Step_SocketSweep, nullptr);
  ZScopedLock Lock(mLock);
  const uint64_t Now = ZClock::NowMs();
  for (Entry& Each : m_socketList) {
    // A used socket is left alone because its borrower still holds the pointer.
    if (Each.mInUse) {
      ZLOG(ZLOG_Error, "ZSocketManager::~ZSocketManager",
           "Could not delete socket [0x%x] (used since %u milli seconds), because it was still used. This will most probably result in a leak.",
           ZLogId(Each.mSocket), (uint32_t)(Now - Each.mSince));
    } else {
      delete Each.mSocket;
    }
  }
  m_socketList.clear();
}

ZSocket* ZSocketManager::TryGetSocket(const ZUrl& _Url, bool& _bOutReused) {
  ZLOG(ZLOG_Trace, "ZSocketManager::TryGetSocket", "Getting socket for host: %s and port: %d", _Url.GetHost().CStr(),
       _Url.GetPort());
  ZScopedLock Lock(mLock);
  const uint64_t Now = ZClock::NowMs();
  for (Entry& Each : m_socketList) {
    if (Each.mInUse || !Each.mSocket->GetHost().Equals(_Url.GetHost()) || Each.mSocket->GetPort() != _Url.GetPort())
      continue;
    ZLOG(ZLOG_Trace, "ZSocketManager::TryGetSocket", "Using free socket [0x%x], free since %u milli seconds.",
         ZLogId(Each.mSocket), (uint32_t)(Now - Each.mSince));
    if (mFree) --mFree;
    Each.mInUse = 1;
    Each.mSince = Now;
    Each.mExpiry = 0;
    // The caller gets a socket in either case; false in _bOutReused tells it that it has to
    // connect first.
    _bOutReused = Each.mSocket->IsHealthy();
    if (_bOutReused) {
      // A byte that arrives unasked, or the peer's close, ends the connection.
      const int32_t Byte = Each.mSocket->ReadByte();
      if (Byte >= 0 || Each.mSocket->HasFatalError()) {
        Each.mSocket->Close();
        _bOutReused = false;
      }
    }
    return Each.mSocket;
  }
  Entry Fresh;
  Fresh.mSocket = new ZSocket;
  ZLOG(ZLOG_Trace, "ZSocketManager::TryGetSocket", "Getting new socket (none are free) [0x%x]", ZLogId(Fresh.mSocket));
  Fresh.mSince = Now;
  Fresh.mUrl = _Url;
  m_socketList.push_back(Fresh);
  _bOutReused = false;
  return Fresh.mSocket;
}

// The caller gives up the pointer with this call: the socket is either deleted or left in the
// list, where another caller may pick it up.
void ZSocketManager::ReleaseSocket(ZSocket* _Socket, uint64_t _KeepAliveMs) {
  if (!_Socket) return;
  ZScopedLock Lock(mLock);
  size_t Index = 0;
  while (Index < m_socketList.size() && !(m_socketList[Index].mInUse && m_socketList[Index].mSocket == _Socket)) ++Index;
  if (Index == m_socketList.size()) {
    ZLOG(ZLOG_Warn, "ZSocketManager::ReleaseSocket",
         "Did not find socket [0x%x] in the m_socketList. Socket should always be get with TryGetSocket method. Deleting socket",
         ZLogId(_Socket));
    delete _Socket;
    return;
  }
  Entry& Found = m_socketList[Index];
  const uint64_t Now = ZClock::NowMs();
  ZLOG(ZLOG_Trace, "ZSocketManager::ReleaseSocket", "Releasing socket [0x%x], used since %u milliseconds.", ZLogId(_Socket),
       (uint32_t)(Now - Found.mSince));
  if (_KeepAliveMs == 0 || !_Socket->IsConnected() || _Socket->HasFatalError()) {
    Remove(Index, "Keep alive timeout receive is 0 or socket not longer connected");
    return;
  }
  ZLOG(ZLOG_Trace, "ZSocketManager::ReleaseSocket", "Keeping socket [0x%x] alive", ZLogId(_Socket));
  Found.mInUse = 0;
  Found.mSince = Now;
  // Released at 10000 with a keep-alive of 5000, the entry expires at 15000, and the first sweep
  // at or after that time removes it.
  Found.mExpiry = Now + _KeepAliveMs;
  ++mFree;
  // The first free entry in list order goes, which need not be the one that has been free longest.
  // With a maximum of 4, a fifth free socket raises mFree to 5 and Remove brings it back to 4.
  if (mFree > mMaxFree) {
    for (size_t i = 0; i < m_socketList.size(); ++i) {
      if (!m_socketList[i].mInUse) {
        Remove(i, "Maximum of free socket has been reached");
        break;
      }
    }
  }
  // The services' own keep-alive time would apply here (mUseServiceKeepAlive 0): no service
  // client exists yet to give one, so the caller's stays.
}

// The caller must hold mLock. Erasing moves later entries, so indexes and references into the list
// taken before the call no longer hold.
void ZSocketManager::Remove(size_t _Index, const char* _Reason) {
  Entry& Each = m_socketList[_Index];
  ZLOG(ZLOG_Trace, "ZSocketManager::Remove", "Removing socket [0x%x] from free list (%s)", ZLogId(Each.mSocket), _Reason);
  Each.mSocket->Shutdown(PSOCK_ErrNone);
  delete Each.mSocket;
  // Read before the erase, because Each no longer refers to this entry afterwards. Used entries
  // are not part of mFree, so removing one must not lower it.
  const bool bWasFree = !Each.mInUse;
  m_socketList.erase(m_socketList.begin() + (ptrdiff_t)_Index);
  if (bWasFree && mFree) --mFree;
}

void ZSocketManager::Sweep() {
  const uint64_t Now = ZClock::NowMs();
  ZScopedLock Lock(mLock);
  for (size_t i = 0; i < m_socketList.size();) {
    Entry& Each = m_socketList[i];
    if (Each.mInUse) {
      ++i;
    } else if (Now >= Each.mExpiry) {
      // The index stays put after a removal, since the next entry has moved into this place;
      // stepping on would skip it.
      Remove(i, "Socket has expired");
    } else if (Each.mSocket->IsHealthy()) {
      ++i;
    } else {
      Remove(i, "Socket is no longer connected");
    }
  }
}

uint64_t ZSocketManager::GetFreeCount() const {
  ZScopedLock Lock(mLock);
  return mFree;
}

uint64_t ZSocketManager::GetEntryCount() const {
  ZScopedLock Lock(mLock);
  return m_socketList.size();
}
