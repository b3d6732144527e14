// A TCP client socket over POSIX.
#pragma once

#include <cstddef>

class ZSocket {
public:
  ZSocket() = default;
  // Closes.
  ~ZSocket();
  ZSocket(const ZSocket&) = delete;
  ZSocket& operator=(const ZSocket&) = delete;

  // Connects to _Host (a name or an address) on _Port, closing what was open. _Secure asks for
  // TLS, which this client does not speak: such a connection fails. _NoDelay sends small writes
  // at once. _ConnectTimeoutMs bounds the connection (all addresses of the host together),
  // _SendTimeoutMs each send; 0 or less waits as long as the system does.
  bool Connect(const char* _Host, int _Port, int _Secure, int _NoDelay, int _ConnectTimeoutMs, int _SendTimeoutMs);
  // Open, with both its read and its write side usable (no error, not closed by the peer);
  // otherwise the socket is closed and the answer is false.
  bool IsConnected();
  // The bytes of the text without its terminator, all of them; false (and the socket closed)
  // when they could not be sent.
  bool SendBuffer(const char* _Text);
  bool SendBytes(const void* _Data, size_t _Size);
  void Close();

  bool IsOpen() const { return mFd >= 0; }
  // The system's error number of the last failure, 0 after a success.
  int GetLastError() const { return mLastError; }

private:
  int mFd = -1;
  int mLastError = 0;
};
