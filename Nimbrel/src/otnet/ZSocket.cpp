#include "ZSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using FClock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at least 0; -1 (no limit) without one.
int RemainingMs(bool _bHasDeadline, FClock::time_point _Deadline) {
  if (!_bHasDeadline) return -1;
  const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(_Deadline - FClock::now()).count();
  return Left > 0 ? (int)Left : 0;
}

// Connects one address without blocking past the deadline; the descriptor, or -1 with errno set.
int ConnectOne(const addrinfo& _Address, bool _bHasDeadline, FClock::time_point _Deadline) {
  const int Fd = socket(_Address.ai_family, _Address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, _Address.ai_protocol);
  if (Fd < 0) return -1;
  if (connect(Fd, _Address.ai_addr, _Address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      const int Error = errno;
      close(Fd);
      errno = Error;
      return -1;
    }
    pollfd Poll = {Fd, POLLOUT, 0};
    int Ready;
    do {
      Ready = poll(&Poll, 1, RemainingMs(_bHasDeadline, _Deadline));
    } while (Ready < 0 && errno == EINTR);
    int Error = 0;
    socklen_t Length = sizeof(Error);
    if (Ready == 0) Error = ETIMEDOUT;
    else if (Ready < 0) Error = errno;
    else if (getsockopt(Fd, SOL_SOCKET, SO_ERROR, &Error, &Length) != 0) Error = errno;
    if (Error != 0) {
      close(Fd);
      errno = Error;
      return -1;
    }
  }
  // Blocking from here on; sends are bounded by their own time-out.
  const int Flags = fcntl(Fd, F_GETFL);
  if (Flags >= 0) fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK);
  return Fd;
}

}  // namespace

ZSocket::~ZSocket() { Close(); }

bool ZSocket::Connect(const char* _Host, int _Port, int _Secure, int _NoDelay, int _ConnectTimeoutMs,
                      int _SendTimeoutMs) {
  Close();
  if (!_Host || !*_Host || _Port <= 0 || _Port > 65535) {
    mLastError = EINVAL;
    return false;
  }
  if (_Secure) {
    mLastError = EPROTONOSUPPORT;
    return false;
  }
  const bool bHasDeadline = _ConnectTimeoutMs > 0;
  const FClock::time_point Deadline = FClock::now() + std::chrono::milliseconds(bHasDeadline ? _ConnectTimeoutMs : 0);

  addrinfo Hints = {};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_STREAM;
  Hints.ai_flags = AI_NUMERICSERV;
  addrinfo* Addresses = nullptr;
  const std::string Service = std::to_string(_Port);
  const int Resolved = getaddrinfo(_Host, Service.c_str(), &Hints, &Addresses);
  if (Resolved != 0) {
    mLastError = Resolved == EAI_SYSTEM ? errno : EHOSTUNREACH;
    return false;
  }
  mLastError = ECONNREFUSED;
  for (const addrinfo* Address = Addresses; Address; Address = Address->ai_next) {
    const int Fd = ConnectOne(*Address, bHasDeadline, Deadline);
    if (Fd >= 0) {
      mFd = Fd;
      break;
    }
    mLastError = errno;
    if (bHasDeadline && RemainingMs(true, Deadline) == 0) break;
  }
  freeaddrinfo(Addresses);
  if (mFd < 0) return false;

  const int One = 1;
  if (_NoDelay) setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof(One));
  if (_SendTimeoutMs > 0) {
    timeval Timeout = {_SendTimeoutMs / 1000, (_SendTimeoutMs % 1000) * 1000};
    setsockopt(mFd, SOL_SOCKET, SO_SNDTIMEO, &Timeout, sizeof(Timeout));
  }
  mLastError = 0;
  return true;
}

bool ZSocket::IsConnected() {
  if (mFd < 0) return false;
  pollfd Poll = {mFd, POLLIN | POLLOUT, 0};
  int Ready;
  do {
    Ready = poll(&Poll, 1, 0);
  } while (Ready < 0 && errno == EINTR);
  bool bUsable = Ready >= 0 && !(Poll.revents & (POLLERR | POLLHUP | POLLNVAL));
  if (bUsable && (Poll.revents & POLLIN)) {
    // Readable: data from the peer, or its end of the connection.
    char Byte;
    const ssize_t Peeked = recv(mFd, &Byte, 1, MSG_PEEK | MSG_DONTWAIT);
    bUsable = Peeked > 0 || (Peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
  }
  if (!bUsable) {
    mLastError = ENOTCONN;
    Close();
  }
  return bUsable;
}

bool ZSocket::SendBuffer(const char* _Text) { return SendBytes(_Text, _Text ? strlen(_Text) : 0); }

bool ZSocket::SendBytes(const void* _Data, size_t _Size) {
  if (mFd < 0) {
    mLastError = ENOTCONN;
    return false;
  }
  const char* Data = static_cast<const char*>(_Data);
  size_t Left = _Size;
  while (Left > 0) {
    const ssize_t Sent = send(mFd, Data, Left, MSG_NOSIGNAL);
    if (Sent < 0) {
      if (errno == EINTR) continue;
      mLastError = errno;
      Close();
      return false;
    }
    Data += Sent;
    Left -= (size_t)Sent;
  }
  mLastError = 0;
  return true;
}

void ZSocket::Close() {
  if (mFd >= 0) {
    close(mFd);
    mFd = -1;
  }
}
