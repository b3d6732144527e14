// HTTP connections: a URL paired with a pooled socket, and the manager that opens them (with the
// TLS host-name check) and keeps up to 16 idle ones for the next request to the same URL.
#pragma once

#include "ZMutex.h"
#include "ZObject.h"
#include "ZURL.h"

#include <cstdint>
#include <vector>

class ZSocket;

class ZHttpConnection : public ZObject {
public:
  ZHttpConnection() = default;
  ~ZHttpConnection() override = default;
  ZHttpConnection(const ZHttpConnection&) = delete;
  ZHttpConnection& operator=(const ZHttpConnection&) = delete;

  void Attach(ZSocket* _Socket, const ZUrl& _Url, bool _bKeepAlive);
  void Detach() { mSocket = nullptr; }
  ZSocket* GetSocket() const { return mSocket; }
  const ZUrl& GetUrl() const { return mUrl; }
  bool IsConnected() const;
  bool IsConnecting() const;
  bool IsKeepAlive() const { return mKeepAlive != 0; }
  void SetKeepAlive(bool _bKeepAlive) { mKeepAlive = _bKeepAlive ? 1 : 0; }
  // Once: shuts a connected socket down.
  void Close();
  // No socket, or its error is fatal.
  bool HasError() const;
  // The request error code of the socket's state (12 without socket).
  int32_t GetRequestError() const;

private:
  ZUrl mUrl;
  ZSocket* mSocket = nullptr;
  uint8_t mClosed = 0;
  uint8_t mKeepAlive = 1;
};

class ZHttpConnectionManager : public ZObject {
public:
  static constexpr uint64_t MaxIdleConnections = 16;

  ZHttpConnectionManager() = default;
  ~ZHttpConnectionManager() override;
  ZHttpConnectionManager(const ZHttpConnectionManager&) = delete;
  ZHttpConnectionManager& operator=(const ZHttpConnectionManager&) = delete;

  // An idle connection to the URL, or a new one, connected or connecting; null on failure.
  ZHttpConnection* FindOrCreate(const ZUrl& _Url, int32_t _TimeoutMs);
  // Drives or re-establishes the connection's socket.
  bool ConnectExisting(ZHttpConnection* _Connection, const ZUrl& _Url, int32_t _TimeoutMs);
  // Connects (or completes a non-blocking connect of) the socket; false on failure, also when a
  // TLS peer's certificate does not name the host.
  bool Connect(ZSocket* _Socket, const ZUrl& _Url, int32_t _TimeoutMs);
  // The socket goes back to the pool (kept alive when asked and allowed); the connection waits idle.
  void GiveBack(ZHttpConnection* _Connection, bool _bKeep);
  uint64_t GetIdleCount() const;

private:
  std::vector<ZHttpConnection*> mIdle;
  mutable ZMutex mLock;
  uint64_t mMaxIdle = MaxIdleConnections;
};
