// The socket operations of the platform layer, over POSIX sockets; waits use poll.
#include "psock.h"

#include "ZClock.h"
#include "ZObject.h"

#include "TlsClient.h"
#include "WinNet.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Waits for the handle; 0 ready, 3 time-out, 1 failure. A handle with an error or a hang-up counts
// as ready, as select reports it.
int32_t PollHandle(int _Handle, short _Events, int32_t _TimeoutMs) {
  pollfd Poll = {_Handle, _Events, 0};
  for (;;) {
    const int Ready = poll(&Poll, 1, _TimeoutMs < 0 ? -1 : _TimeoutMs);
    if (Ready > 0) return PSOCK_ErrNone;
    if (Ready == 0) return PSOCK_ErrWouldBlock;
    if (errno != EINTR) return PSOCK_ErrFailure;
  }
}

int32_t Wait(PSockSocket* _Socket, short _Events, int32_t _TimeoutMs, int32_t _OwnTimeout) {
  if (!_Socket || _Socket->mHandle < 0) {
    if (_Socket) psock_report(_Socket, PSOCK_ErrFailure);
    return PSOCK_ErrFailure;
  }
  // A blocking socket waits its own time-out, where 0 means not at all.
  const int32_t Timeout = _Socket->mNonBlocking ? _TimeoutMs : _OwnTimeout;
  const int32_t Result = PollHandle(_Socket->mHandle, _Events, Timeout);
  psock_report(_Socket, Result);
  return Result;
}

void SetBlocking(int _Handle, bool _bBlocking) {
  const int Flags = fcntl(_Handle, F_GETFL);
  if (Flags >= 0) fcntl(_Handle, F_SETFL, _bBlocking ? (Flags & ~O_NONBLOCK) : (Flags | O_NONBLOCK));
}

sockaddr_in ToSocketAddress(const PSockAddress* _Address, int32_t _Port) {
  sockaddr_in Out = {};
  Out.sin_family = AF_INET;
  Out.sin_port = htons((uint16_t)_Port);
  memcpy(&Out.sin_addr, _Address->mAddress, 4);
  return Out;
}

// A blocking connect that keeps to the connect time-out (0: the system's own limit).
bool ConnectBlocking(PSockSocket* _Socket, const sockaddr_in& _Address, int64_t _Deadline) {
  SetBlocking(_Socket->mHandle, false);
  int Error = 0;
  if (connect(_Socket->mHandle, reinterpret_cast<const sockaddr*>(&_Address), sizeof(_Address)) != 0) {
    Error = errno;
    if (Error == EINPROGRESS || Error == EINTR) {
      const int32_t Left = _Deadline ? (int32_t)(_Deadline - ZClock::NowMs() > 0 ? _Deadline - ZClock::NowMs() : 0) : -1;
      Error = PollHandle(_Socket->mHandle, POLLOUT, Left) == PSOCK_ErrNone ? 0 : ETIMEDOUT;
      socklen_t Length = sizeof(Error);
      if (!Error && getsockopt(_Socket->mHandle, SOL_SOCKET, SO_ERROR, &Error, &Length) != 0) Error = errno;
    }
  }
  SetBlocking(_Socket->mHandle, true);
  return Error == 0;
}

bool psock_connect_step(PSockSocket* _Socket, const PSockAddress* _Address, int32_t _Port, int64_t _Deadline) {
  switch (_Socket->mState) {
    case PSOCK_Created:
      if (_Address->mKind == 1) {
        psock_report(_Socket, PSOCK_ErrArgument);
        return false;
      }
      _Socket->mState = PSOCK_Connecting;
      return true;
    case PSOCK_Connecting: {
      const sockaddr_in Address = ToSocketAddress(_Address, _Port);
      if (!_Socket->mNonBlocking) {
        if (ConnectBlocking(_Socket, Address, _Deadline)) {
          _Socket->mState = PSOCK_Connected;
          return true;
        }
        psock_report(_Socket, PSOCK_ErrFailure);
        return false;
      }
      PollHandle(_Socket->mHandle, POLLOUT, 100);
      if (connect(_Socket->mHandle, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0) {
        _Socket->mState = PSOCK_Connected;
        return true;
      }
      switch (errno) {
        case EINVAL:
        case EAGAIN:
        case EINPROGRESS:
        case EALREADY:
        case ETIMEDOUT:
        case EINTR: _Socket->mLastError = PSOCK_ErrWouldBlock; return true;
        case EISCONN: _Socket->mState = PSOCK_Connected; return true;
        default: psock_report(_Socket, PSOCK_ErrFailure); return false;
      }
    }
    case PSOCK_Connected: return true;
    case PSOCK_Closed: psock_report(_Socket, PSOCK_ErrClosed); return false;
    default: psock_report(_Socket, PSOCK_ErrFailure); return false;
  }
}

}  // namespace

PSockErrorCallback psock_error_callback = nullptr;

void psock_set_error_callback(PSockErrorCallback _Callback) { psock_error_callback = _Callback; }
PSockErrorCallback psock_get_error_callback() { return psock_error_callback; }

void psock_report(PSockSocket* _Socket, int32_t _Error) {
  if (_Socket) _Socket->mLastError = _Error;
  if (psock_error_callback) psock_error_callback(_Error);
}

bool psock_is_online() { return InternetGetConnectedState(nullptr, 0); }

bool psock_resolve(PSockAddress* _Out, const char* _Host) {
  if (!_Out || !_Host || !*_Host) return false;
  addrinfo Hints = {};
  Hints.ai_family = AF_INET;
  Hints.ai_socktype = SOCK_STREAM;
  addrinfo* Found = nullptr;
  if (getaddrinfo(_Host, nullptr, &Hints, &Found) == 0 && Found) {
    memcpy(_Out->mAddress, &reinterpret_cast<const sockaddr_in*>(Found->ai_addr)->sin_addr, 4);
    freeaddrinfo(Found);
    _Out->mKind = 0;
    return true;
  }
  const in_addr_t Dotted = inet_addr(_Host);
  if (Dotted == INADDR_NONE) return false;
  memcpy(_Out->mAddress, &Dotted, 4);
  _Out->mKind = 0;
  return true;
}

void psock_create(PSockSocket** _Slot, int32_t _Kind, bool _bNonBlocking, bool _bTls) {
  if (!_Slot) return;
  int Handle = -1;
  if (_Kind == PSOCK_Stream) Handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  else if (_Kind == PSOCK_Datagram) Handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (Handle < 0) {
    if (*_Slot) psock_free(*_Slot);
    *_Slot = nullptr;
    return;
  }
  if (_bNonBlocking) {
    const int Flags = fcntl(Handle, F_GETFL);
    if (Flags < 0 || fcntl(Handle, F_SETFL, Flags | O_NONBLOCK) != 0) {
      close(Handle);
      if (*_Slot) psock_free(*_Slot);
      *_Slot = nullptr;
      return;
    }
  }
  PSockSocket* Socket = *_Slot;
  if (Socket) {
    if (Socket->mHandle >= 0) close(Socket->mHandle);
    TlsFree(Socket->mSession);
    ZObject::Free(Socket->mDecrypted);
    Socket->~PSockSocket();
  } else {
    Socket = static_cast<PSockSocket*>(ZObject::Allocate(sizeof(PSockSocket), "psock_create"));
  }
  new (Socket) PSockSocket;
  Socket->mHandle = Handle;
  Socket->mNonBlocking = _bNonBlocking;
  Socket->mKind = _Kind;
  Socket->mTls = _bTls;
  *_Slot = Socket;
  if (_Kind == PSOCK_Datagram) {
    const int Off = 0;
    setsockopt(Handle, SOL_SOCKET, SO_BROADCAST, &Off, sizeof(Off));
  }
}

bool psock_set_timeouts(PSockSocket* _Socket, int32_t _SendMs, int32_t _ReceiveMs, int32_t _ConnectMs) {
  if (!_Socket || _Socket->mNonBlocking) return false;
  const timeval Send = {_SendMs / 1000, (_SendMs % 1000) * 1000};
  const timeval Receive = {_ReceiveMs / 1000, (_ReceiveMs % 1000) * 1000};
  const bool bSet = setsockopt(_Socket->mHandle, SOL_SOCKET, SO_SNDTIMEO, &Send, sizeof(Send)) == 0 &&
                    setsockopt(_Socket->mHandle, SOL_SOCKET, SO_RCVTIMEO, &Receive, sizeof(Receive)) == 0;
  _Socket->mSendTimeout = _SendMs;
  _Socket->mReceiveTimeout = _ReceiveMs;
  _Socket->mConnectTimeout = _ConnectMs;
  return bSet;
}

bool psock_connect_direct(PSockSocket* _Socket, const PSockAddress* _Address, int32_t _Port) {
  if (!_Socket || !_Address) return false;
  if (_Socket->mState == PSOCK_Closed) {
    psock_report(_Socket, PSOCK_ErrClosed);
    return false;
  }
  if (_Socket->mNonBlocking) {
    if (!psock_connect_step(_Socket, _Address, _Port, 0)) return false;
    if (_Socket->mState == PSOCK_Connected) {
      _Socket->mLastError = PSOCK_ErrNone;
      return true;
    }
    _Socket->mLastError = PSOCK_ErrWouldBlock;
    return false;
  }
  const int64_t Deadline = _Socket->mConnectTimeout ? (int64_t)ZClock::NowMs() + _Socket->mConnectTimeout : 0;
  for (;;) {
    if (!psock_connect_step(_Socket, _Address, _Port, Deadline)) return false;
    if (_Socket->mState == PSOCK_Connected) {
      _Socket->mLastError = PSOCK_ErrNone;
      return true;
    }
    if (Deadline && (int64_t)ZClock::NowMs() >= Deadline) {
      psock_report(_Socket, PSOCK_ErrFailure);
      return false;
    }
  }
}

bool psock_connect(PSockSocket* _Socket, const PSockAddress* _Address, int32_t _Port) {
  if (!psock_connect_via_proxy(_Socket, _Address, _Port)) return false;
  if (!_Socket->mTls || _Socket->mSession) return true;
  // The session starts on the standing connection (through a tunnel: after the proxy's answer);
  // the handshake runs the certificate check.
  TlsSession* Session =
      TlsClientNew(psock_get_tls_context(), _Socket->mHandle, nullptr, 0, _Socket->mConnectTimeout);
  const int32_t Status = Session ? TlsHandshakeStatus(Session) : TLS_ERROR_SOCK_SETUP_FAILURE;
  if (Status != TLS_OK) {
    TlsFree(Session);
    _Socket->mLastError = psock_map_tls_error(Status);
    return false;
  }
  _Socket->mSession = Session;
  return true;
}

// Plain bytes, also those of the proxy handshakes on a socket that is to carry TLS.
int64_t psock_plain_send(PSockSocket* _Socket, const void* _Data, int64_t _Length) {
  if (_Socket->mState == PSOCK_Closed) {
    psock_report(_Socket, PSOCK_ErrClosed);
    return 0;
  }
  const ssize_t Sent = send(_Socket->mHandle, _Data, (size_t)_Length, MSG_NOSIGNAL);
  if (Sent >= 0) {
    _Socket->mLastError = PSOCK_ErrNone;
    return Sent;
  }
  switch (errno) {
    case EAGAIN:
    case ETIMEDOUT:
    case EINTR: psock_report(_Socket, PSOCK_ErrWouldBlock); break;
    case EMSGSIZE: psock_report(_Socket, PSOCK_ErrMessageTooBig); break;
    case ECONNRESET:
    case EPIPE: psock_report(_Socket, PSOCK_ErrClosed); break;
    default: psock_report(_Socket, PSOCK_ErrFailure); break;
  }
  return 0;
}

int64_t psock_plain_recv(PSockSocket* _Socket, void* _Buffer, int64_t _Size) {
  if (_Socket->mState == PSOCK_Closed) {
    psock_report(_Socket, PSOCK_ErrClosed);
    return 0;
  }
  const ssize_t Got = recv(_Socket->mHandle, _Buffer, (size_t)_Size, 0);
  // The system's last error says nothing after a receive that succeeded.
  if (Got > 0) {
    _Socket->mLastError = PSOCK_ErrNone;
    return Got;
  }
  if (Got == 0) {
    psock_report(_Socket, PSOCK_ErrClosed);
    _Socket->mState = PSOCK_Closed;
    return 0;
  }
  switch (errno) {
    case EAGAIN:
    case ETIMEDOUT:
    case EINTR: psock_report(_Socket, PSOCK_ErrWouldBlock); return 0;
    case EMSGSIZE: _Socket->mLastError = PSOCK_ErrNone; return _Size;
    case ECONNABORTED:
    case ECONNRESET:
      psock_report(_Socket, PSOCK_ErrClosed);
      _Socket->mState = PSOCK_Closed;
      return 0;
    default: psock_report(_Socket, PSOCK_ErrFailure); return 0;
  }
}

int64_t psock_send(PSockSocket* _Socket, const void* _Data, int64_t _Length) {
  if (!_Socket) return 0;
  if (!_Socket->mTls) return psock_plain_send(_Socket, _Data, _Length);
  if (!_Socket->mSession) {
    psock_report(_Socket, PSOCK_ErrTls);
    return 0;
  }
  const int32_t Written = TlsWrite(_Socket->mSession, static_cast<const uint8_t*>(_Data), (int32_t)_Length);
  if (Written < 0) {
    psock_report(_Socket, psock_map_tls_error(Written));
    return 0;
  }
  _Socket->mLastError = PSOCK_ErrNone;
  return Written;
}

int64_t psock_recv(PSockSocket* _Socket, void* _Buffer, int64_t _Size) {
  if (!_Socket) return 0;
  if (!_Socket->mTls) return psock_plain_recv(_Socket, _Buffer, _Size);
  if (!_Socket->mSession) {
    psock_report(_Socket, PSOCK_ErrTls);
    return 0;
  }
  uint8_t* Out = static_cast<uint8_t*>(_Buffer);
  int64_t Copied = 0;
  while (Copied < _Size) {
    const int64_t Held = _Socket->mDecryptedFill - _Socket->mDecryptedRead;
    if (Held > 0) {
      const int64_t Take = Held < _Size - Copied ? Held : _Size - Copied;
      memcpy(Out + Copied, _Socket->mDecrypted + _Socket->mDecryptedRead, (size_t)Take);
      _Socket->mDecryptedRead += Take;
      Copied += Take;
      continue;
    }
    uint8_t* Record = nullptr;
    const int32_t Got = _Socket->mPendingTlsError ? _Socket->mPendingTlsError : TlsRead(_Socket->mSession, &Record);
    _Socket->mPendingTlsError = 0;
    if (Got == 0) break;
    if (Got < 0) {
      psock_report(_Socket, psock_map_tls_error(Got));
      break;
    }
    if (_Socket->mDecryptedCapacity < (uint64_t)Got) {
      _Socket->mDecrypted = static_cast<uint8_t*>(
          ZObject::Reallocate(_Socket->mDecrypted, (uint64_t)Got, "psock_recv"));
      _Socket->mDecryptedCapacity = (uint64_t)Got;
    }
    memcpy(_Socket->mDecrypted, Record, (size_t)Got);
    _Socket->mDecryptedFill = Got;
    _Socket->mDecryptedRead = 0;
  }
  if (Copied > 0) _Socket->mLastError = PSOCK_ErrNone;
  else if (_Socket->mLastError == PSOCK_ErrNone) _Socket->mLastError = PSOCK_ErrWouldBlock;
  return Copied;
}

int32_t psock_wait_readable(PSockSocket* _Socket, int32_t _TimeoutMs) {
  if (!_Socket || !_Socket->mTls || !_Socket->mSession) {
    return Wait(_Socket, POLLIN, _TimeoutMs, _Socket ? _Socket->mReceiveTimeout : 0);
  }
  // Bytes the TLS session already holds are ready now.
  if (_Socket->mDecryptedFill > _Socket->mDecryptedRead || TlsPending(_Socket->mSession) > 0) return PSOCK_ErrNone;
  // A handle can be readable for records that carry no data (a session ticket): those are taken
  // here, and the wait goes on for the rest of its time.
  const int32_t Timeout = _Socket->mNonBlocking ? _TimeoutMs : _Socket->mReceiveTimeout;
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Timeout > 0 ? Timeout : 0);
  for (;;) {
    int32_t Left = Timeout;
    if (Timeout > 0) {
      const auto Remaining = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
      Left = Remaining.count() > 0 ? (int32_t)Remaining.count() : 0;
    }
    const int32_t Result = Wait(_Socket, POLLIN, Left, Left);
    if (Result != PSOCK_ErrNone) return Result;
    uint8_t* Record = nullptr;
    const int32_t Got = TlsRead(_Socket->mSession, &Record);
    if (Got != 0) {
      if (Got > 0) {
        if (_Socket->mDecryptedCapacity < (uint64_t)Got) {
          _Socket->mDecrypted =
              static_cast<uint8_t*>(ZObject::Reallocate(_Socket->mDecrypted, (uint64_t)Got, "psock_wait_readable"));
          _Socket->mDecryptedCapacity = (uint64_t)Got;
        }
        memcpy(_Socket->mDecrypted, Record, (size_t)Got);
        _Socket->mDecryptedFill = Got;
        _Socket->mDecryptedRead = 0;
      } else {
        // The receive reports the failure.
        _Socket->mPendingTlsError = Got;
      }
      return PSOCK_ErrNone;
    }
    if (Left == 0) return PSOCK_ErrWouldBlock;
  }
}

int32_t psock_wait_writable(PSockSocket* _Socket, int32_t _TimeoutMs) {
  return Wait(_Socket, POLLOUT, _TimeoutMs, _Socket ? _Socket->mSendTimeout : 0);
}

int32_t psock_select(PSockSet* _Ready, const PSockSet* _Set, int32_t _TimeoutMs) {
  if (!_Ready || !_Set) return PSOCK_ErrFailure;
  pollfd Polls[PSockSet::Max];
  const int32_t Count = _Set->mCount < PSockSet::Max ? _Set->mCount : PSockSet::Max;
  for (int32_t i = 0; i < Count; ++i) Polls[i] = {_Set->mEntries[i].mSocket->mHandle, POLLIN, 0};
  int Ready;
  do {
    Ready = poll(Polls, (nfds_t)Count, _TimeoutMs < 0 ? -1 : _TimeoutMs);
  } while (Ready < 0 && errno == EINTR);
  if (Ready < 0) return PSOCK_ErrFailure;
  if (Ready == 0) return PSOCK_ErrWouldBlock;
  _Ready->mCount = 0;
  for (int32_t i = 0; i < Count; ++i) {
    if (Polls[i].revents) _Ready->mEntries[_Ready->mCount++] = _Set->mEntries[i];
  }
  return PSOCK_ErrNone;
}

bool psock_close(PSockSocket* _Socket) {
  if (!_Socket) return false;
  const int Handle = _Socket->mHandle;
  _Socket->mHandle = -1;
  _Socket->mState = PSOCK_Closed;
  _Socket->mLastError = PSOCK_ErrClosed;
  return Handle >= 0 && close(Handle) == 0;
}

void psock_shutdown(PSockSocket* _Socket, int32_t _ErrorKind) {
  if (!_Socket) return;
  if (_Socket->mHandle >= 0) shutdown(_Socket->mHandle, SHUT_RDWR);
  if (_ErrorKind != PSOCK_ErrNone) psock_report(_Socket, _ErrorKind);
}

void psock_free(PSockSocket* _Socket) {
  if (!_Socket) return;
  if (_Socket->mHandle >= 0) close(_Socket->mHandle);
  TlsFree(_Socket->mSession);
  ZObject::Free(_Socket->mDecrypted);
  _Socket->~PSockSocket();
  ZObject::Free(_Socket);
}

int32_t psock_get_last_error(const PSockSocket* _Socket) { return _Socket ? _Socket->mLastError : PSOCK_ErrClosed; }
bool psock_is_valid(const PSockSocket* _Socket) { return _Socket && _Socket->mHandle >= 0; }

bool psock_get_local_address(const PSockSocket* _Socket, PSockAddress* _Address, int32_t* _Port) {
  if (!psock_is_valid(_Socket)) return false;
  sockaddr_in Local = {};
  socklen_t Length = sizeof(Local);
  if (getsockname(_Socket->mHandle, reinterpret_cast<sockaddr*>(&Local), &Length) != 0) return false;
  if (_Address) {
    memcpy(_Address->mAddress, &Local.sin_addr, 4);
    _Address->mKind = 0;
  }
  if (_Port) *_Port = ntohs(Local.sin_port);
  return true;
}

int32_t psock_map_tls_error(int32_t _TlsCode) {
  switch (_TlsCode) {
    case -2:
    case -256:
    case -271: return PSOCK_ErrClosed;
    case -514:
    case -518: return PSOCK_ErrCertNotTrusted;
    case -516:
    case -517: return PSOCK_ErrCertDate;
    case -268:
    case -272:
    case -515:
    case -519:
    case -520:
    case -521: return PSOCK_ErrCertInvalid;
    case -258:
    case -260:
    case -261:
    case -262:
    case -263:
    case -265:
    case -266:
    case -269:
    case -274: return PSOCK_ErrTls;
    default: return PSOCK_ErrFailure;
  }
}
