// The library's TCP client socket: one connection to one host and port, plain or over TLS, used
// without blocking. It sits on psock, counts consecutive non-fatal failures (and, with the
// failure limit set, gives up after 250), reads lines and exact counts for the HTTP layer, and
// maps the platform's error kinds onto library result codes.
#pragma once

#include "ZObject.h"
#include "ZString.h"

#include <cstdint>

struct PSockSocket;

class ZSocket : public ZObject {
public:
  enum EState : int32_t { Closed = 0, Created = 1, Connecting = 3, ConnectedState = 5, Receiving = 21 };
  static constexpr uint64_t FailureLimit = 250;
  static constexpr uint64_t SendPiece = 32768;

  ZSocket() = default;
  ~ZSocket() override;
  ZSocket(const ZSocket&) = delete;
  ZSocket& operator=(const ZSocket&) = delete;

  // A non-blocking connect that is still in progress returns false with a non-fatal error (8):
  // call again. A TLS connection stands only once the certificate names the host.
  bool Connect(const char* _Host, int32_t _Port, bool _bTls, bool _bNonBlocking, int32_t _ConnectTimeLimitMs,
               int32_t _TimeoutMs);
  bool SendBuffer(const void* _Data, uint64_t _Length);
  bool SendText(const char* _Text);
  int64_t Recv(void* _Buffer, uint64_t _Size);
  int32_t ReadByte();
  int64_t ReadExact(void* _Buffer, uint64_t _Size);
  // The line with its line feed and without carriage returns, or null.
  char* ReadLine(char* _Buffer, uint64_t _Size);
  void Close();
  void Shutdown(int32_t _ErrorKind);
  bool IsHealthy();

  int32_t GetErrorCode() const;
  bool HasFatalError() const;
  bool IsConnected() const { return (mState & 5) == 5; }
  bool IsConnecting() const { return (mState & 3) == 3; }
  int32_t GetState() const { return mState; }
  const ZString& GetHost() const { return mHost; }
  int32_t GetPort() const { return mPort; }
  uint64_t GetFailures() const { return mFailures; }
  uint64_t GetBytesSent() const { return mBytesSent; }
  uint64_t GetBytesReceived() const { return mBytesReceived; }
  void SetFailureLimit(bool _bSet) { mFailureLimit = _bSet; }
  // The last connect ended because the peer's certificate does not name the host.
  bool WasNameRefused() const { return mNameRefused; }
  PSockSocket* GetPlatformSocket() const { return mSocket; }

  // The library's result code and message of a platform error kind.
  static int32_t MapError(int32_t _Kind, const char** _OutMessage = nullptr);
  // psock's error callback: the kind becomes the calling thread's last library error.
  static void ReportPlatformError(int32_t _Kind);

private:
  bool LimitReached() const { return mFailureLimit && mFailures > FailureLimit - 1; }

  PSockSocket* mSocket = nullptr;
  ZString mHost;
  uint64_t mFailures = 0;
  uint64_t mBytesSent = 0;
  uint64_t mBytesReceived = 0;
  int32_t mPort = 0;
  int32_t mState = Closed;
  bool mFailureLimit = false;
  bool mNameRefused = false;
};
