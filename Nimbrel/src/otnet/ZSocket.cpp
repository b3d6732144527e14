/*
 * Wraps one psock connection with a state, byte counts and a count of failures in a row. Connect
 * resolves the host, creates the socket and checks the certificate's name; sending and receiving
 * then work in short waits, and the line and byte readers are built on Recv. A timeout only raises
 * the failure count, progress sets it back, and reaching the limit shuts the connection down,
 * whereas a fatal error closes it at once. Callers tell the two apart with HasFatalError.
 */
#include "ZSocket.h"

#include "ZErrorRegistry.h"
#include "ZLog.h"
#include "ZResultCode.h"
#include "psock.h"

#include <cstring>

namespace {
// Longest wait of one send or receive attempt, in milliseconds. A silent peer costs one such wait
// for each counted failure until LimitReached() holds.
constexpr int32_t WaitMs = 100;
}  // namespace

// Several kinds share a code, for example the three certificate errors all give
// ZRESULT_InvalidInput, and only the message tells them apart. The message is a literal, so nobody
// frees it. A kind not listed becomes ZRESULT_Unknown, which HasFatalError counts as fatal.
int32_t ZSocket::MapError(int32_t _Kind, const char** _OutMessage) {
  const char* Message = "";
  int32_t Code;
  switch (_Kind) {
    case PSOCK_ErrNone: Code = ZRESULT_Ok; break;
    case PSOCK_ErrFailure: Code = ZRESULT_Failed; break;
    case PSOCK_ErrArgument: Code = ZRESULT_InvalidInput, Message = "Argument error"; break;
    case PSOCK_ErrWouldBlock:
      Code = ZRESULT_Timeout, Message = "Timeout error (or \"wouldblock\" for asynch communication)";
      break;
    case PSOCK_ErrClosed: Code = ZRESULT_Closed; break;
    case PSOCK_ErrMessageTooBig: Code = ZRESULT_InvalidInput, Message = "Message to big"; break;
    case PSOCK_ErrCertNotTrusted: Code = ZRESULT_InvalidInput, Message = "X509 certificate not trusted"; break;
    case PSOCK_ErrCertDate: Code = ZRESULT_InvalidInput, Message = "X509 certificate invalid date"; break;
    case PSOCK_ErrCertInvalid: Code = ZRESULT_InvalidInput, Message = "Invalid X509 certificate"; break;
    case PSOCK_ErrTls: Code = ZRESULT_ConnectionFailed, Message = "TLS fail to connect"; break;
    default: Code = ZRESULT_Unknown; break;
  }
  if (_OutMessage) *_OutMessage = Message;
  return Code;
}

void ZSocket::ReportPlatformError(int32_t _Kind) {
  const char* Message;
  const int32_t Code = MapError(_Kind, &Message);
  ZErrorRegistry::GetInstance()->SetLastError(Code, ZString(Message), Code != ZRESULT_Ok && Code != ZRESULT_Timeout);
}

ZSocket::~ZSocket() {
  if (mState != Closed || HasFatalError()) Close();
  psock_free(mSocket);
}

// Without a psock socket the code is ZRESULT_Closed, so HasFatalError is true for an object whose
// socket has not been created yet.
int32_t ZSocket::GetErrorCode() const { return mSocket ? MapError(psock_get_last_error(mSocket)) : ZRESULT_Closed; }

bool ZSocket::HasFatalError() const {
  const int32_t Code = GetErrorCode();
  return Code != ZRESULT_Ok && Code != ZRESULT_Timeout;
}

bool ZSocket::Connect(const char* _Host, int32_t _Port, bool _bTls, bool _bNonBlocking, int32_t _ConnectTimeLimitMs,
                      int32_t _TimeoutMs) {
  PSockAddress Address;
  bool bConnected = false;
  mNameRefused = false;
  // Being offline, an unknown host and an already connected socket all end in the failure path
  // below and count as a failed attempt, so a caller with an open connection must not call Connect
  // again.
  if (psock_is_online() && !IsConnected() && psock_resolve(&Address, _Host)) {
    if (!mSocket || mState == Closed) {
      psock_create(&mSocket, PSOCK_Stream, _bNonBlocking, _bTls);
      if (mSocket) mState = Created;
    }
    if (mSocket) {
      if (!_bNonBlocking) psock_set_timeouts(mSocket, _TimeoutMs, _TimeoutMs, _ConnectTimeLimitMs);
      mState = Connecting;
      if (psock_connect(mSocket, &Address, _Port)) {
        // Nothing goes out on a TLS connection before its certificate named the host.
        if (psock_match_host(mSocket, _Host)) {
          bConnected = true;
        } else {
          psock_shutdown(mSocket, PSOCK_ErrCertInvalid);
          // The return value is false for every failed connect; this flag sets a refused host name
          // apart from the rest.
          mNameRefused = true;
          ZLOG(ZLOG_Error, "ZSocket::Connect", "The certificate of the server does not name the host %s.", _Host);
        }
      }
    }
  }
  if (bConnected) {
    mState = ConnectedState;
    // Host and port are what ZSocketManager::TryGetSocket compares to find a connection again.
    // Close empties them, so a closed socket no longer matches its old host.
    mHost = ZString(_Host);
    mPort = _Port;
    mFailures = 0;
    return true;
  }
  // A failure that is not fatal leaves the socket and its state as they are, so the next Connect
  // tries again on the same socket. The count runs on across calls until the limit is reached.
  ++mFailures;
  if (LimitReached()) {
    ZLOG(ZLOG_Error, "ZSocket::Connect",
         "Socket failed to connect %d in a row (none which where fatal errors probably. e.i.: timeout or wouldblock). Aborting connect operation.",
         (int)FailureLimit);
    Shutdown(PSOCK_ErrFailure);
  } else if (HasFatalError()) {
    Close();
  }
  return false;
}

// Returns true only when all bytes were taken; zero bytes on an open connection succeed without a
// send. A send may take less than offered: if 400 of 1000 bytes go out, the pointer moves on by
// 400 and the loop goes on with the other 600.
bool ZSocket::SendBuffer(const void* _Data, uint64_t _Length) {
  if (!IsConnected()) return false;
  mFailures = 0;
  const uint8_t* Data = static_cast<const uint8_t*>(_Data);
  uint64_t Remaining = _Length;
  while (Remaining > 0) {
    if (LimitReached()) break;
    int64_t Sent = 0;
    if (psock_wait_writable(mSocket, WaitMs) == PSOCK_ErrNone) {
      Sent = psock_send(mSocket, Data, (int64_t)(Remaining < SendPiece ? Remaining : SendPiece));
    }
    ZLOG(ZLOG_Trace, "ZSocket::SendBuffer", "Socket has send %d bytes of data (remaining: %d).", (int)Sent,
         (int)Remaining);
    if (Sent > 0) {
      mBytesSent += (uint64_t)Sent;
      mFailures = 0;
      Data += Sent;
      Remaining -= (uint64_t)Sent;
    } else {
      // A wait that ran out leaves Sent at 0 and counts just like a send that took nothing.
      ++mFailures;
      if (HasFatalError()) {
        Close();
        return false;
      }
    }
  }
  if (Remaining > 0) {
    ZLOG(ZLOG_Error, "ZSocket::SendBuffer",
         "Socket failed to send data %d in a row (none which where fatal errors probably. e.i.: timeout or wouldblock). Aborting connection.",
         (int)FailureLimit);
    Shutdown(PSOCK_ErrFailure);
    return false;
  }
  return true;
}

bool ZSocket::SendText(const char* _Text) { return SendBuffer(_Text, _Text ? strlen(_Text) : 0); }

int64_t ZSocket::Recv(void* _Buffer, uint64_t _Size) {
  if (!_Buffer || !mSocket) return 0;
  mState = Receiving;
  int64_t Got = 0;
  if (psock_wait_readable(mSocket, WaitMs) == PSOCK_ErrNone) Got = psock_recv(mSocket, _Buffer, (int64_t)_Size);
  mState = ConnectedState;
  // Close runs before the counts are updated, but the bytes just read are still returned to the
  // caller.
  if (HasFatalError()) {
    Close();
    return Got;
  }
  if (Got > 0) mFailures = 0;
  else ++mFailures;
  if (LimitReached()) {
    ZLOG(ZLOG_Error, "ZSocket::Recv",
         "Socket failed to receive data %d in a row (none which where fatal errors probably. e.i.: timeout or wouldblock). Aborting connection.",
         (int)FailureLimit);
    Shutdown(PSOCK_ErrFailure);
  }
  ZLOG(ZLOG_Trace, "ZSocket::Recv", "Socket has read %d bytes of data (asked: %d).", (int)Got, (int)_Size);
  mBytesReceived += (uint64_t)Got;
  return Got;
}

// Gives 0 to 255 for a byte, so a zero byte is valid data. A -1 can mean a closed connection, a
// timeout or an error.
int32_t ZSocket::ReadByte() {
  if (!IsConnected()) return -1;
  uint8_t Byte;
  return Recv(&Byte, 1) == 1 ? Byte : -1;
}

// Stops at the first attempt that brings nothing, so the caller must compare the result with
// _Size: with 10 bytes asked and 6 arriving before a wait runs out, it returns 6.
int64_t ZSocket::ReadExact(void* _Buffer, uint64_t _Size) {
  uint8_t* Out = static_cast<uint8_t*>(_Buffer);
  uint64_t Total = 0;
  while (Total < _Size && IsConnected()) {
    const int64_t Got = Recv(Out + Total, _Size - Total);
    if (Got <= 0) break;
    Total += (uint64_t)Got;
  }
  if (HasFatalError()) mFailures = 0;
  return (int64_t)Total;
}

// Carriage returns are dropped and the line feed is kept: "OK\r\n" becomes "OK\n". One byte is
// reserved for the terminator, so a 4-byte buffer gets "Hel" from "Hello\n" and the next call goes
// on with "lo\n". When input stops midway the part read so far is returned, and null only if
// nothing was stored.
char* ZSocket::ReadLine(char* _Buffer, uint64_t _Size) {
  if (!IsConnected() || !_Buffer || _Size == 0) return nullptr;
  uint64_t Stored = 0;
  for (;;) {
    if (Stored + 1 >= _Size) break;
    const int32_t Byte = ReadByte();
    if (Byte < 0) {
      if (HasFatalError()) mFailures = 0;
      if (!Stored) return nullptr;
      break;
    }
    if (Byte == '\r') continue;
    _Buffer[Stored++] = (char)Byte;
    if (Byte == '\n' || Byte == 0) break;
  }
  _Buffer[Stored] = 0;
  return _Buffer;
}

void ZSocket::Close() {
  // The error is logged before psock_close, while the socket can still be asked for it. mFailures
  // is left alone, so failed connects keep adding up across a Close.
  if (HasFatalError() && mSocket) {
    ZLOG(ZLOG_Error, "ZSocket::Close", "Close socket, because of FatalError: %d", psock_get_last_error(mSocket));
  }
  if (mSocket) psock_close(mSocket);
  mState = Closed;
  mHost = ZString("");
  mPort = 0;
  mBytesSent = mBytesReceived = 0;
}

void ZSocket::Shutdown(int32_t _ErrorKind) {
  if (mSocket) psock_shutdown(mSocket, _ErrorKind);
  mFailures = 0;
  mState = IsConnected() ? Created : Closed;
}

bool ZSocket::IsHealthy() {
  if (!IsConnected()) return false;
  // A wait of 0 only polls. PSOCK_ErrWouldBlock is a good answer here, since an idle connection
  // has nothing to read; any other error closes the socket.
  const int32_t Read = psock_wait_readable(mSocket, 0);
  const int32_t Write = psock_wait_writable(mSocket, 0);
  if ((Read == PSOCK_ErrNone || Read == PSOCK_ErrWouldBlock) && (Write == PSOCK_ErrNone || Write == PSOCK_ErrWouldBlock))
    return true;
  Close();
  return false;
}
