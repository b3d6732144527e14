// The user's proxy: read once at start-up from the Internet Settings, then every stream connection
// goes directly, through a CONNECT tunnel or through SOCKS5.
#include "psock.h"

#include "ZObject.h"

#include "WinError.h"
#include "WinRegistry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const GInternetSettings = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const char* const GConnectFormat =
    "CONNECT %s:%d HTTP/1.0\r\nHost: %s:%d\r\nContent-Length: 0\r\nProxy-Connection: Keep-Alive\r\nPragma: no-cache\r\n\r\n";
constexpr int32_t GConnectRoom = 256;

int32_t GProxyKind = PSOCK_ProxyNone;
char* GProxyHost = nullptr;
int32_t GProxyPort = 0;
PSockAddress GProxyAddress;
bool GProxyResolved = false;

// False when the request does not fit its 256 bytes: it is never sent cut.
bool FormatConnect(char (&_Out)[GConnectRoom], const char* _Host, int32_t _Port) {
  const int Length = snprintf(_Out, sizeof(_Out), GConnectFormat, _Host, _Port, _Host, _Port);
  return Length >= 0 && Length < GConnectRoom;
}

// One byte, or -1 when none came (the receive left its error kind on the socket).
int32_t ReadOne(PSockSocket* _Socket) {
  uint8_t Byte;
  return psock_plain_recv(_Socket, &Byte, 1) == 1 ? Byte : -1;
}

bool ConnectToProxy(PSockSocket* _Socket) {
  if (!GProxyResolved) {
    psock_report(_Socket, PSOCK_ErrFailure);
    return false;
  }
  return psock_connect_direct(_Socket, &GProxyAddress, GProxyPort);
}

// Steps a handshake as far as the bytes at hand allow: each step that moves on is followed at once
// by the next, so one call per wait is enough. A step that waits in vain ends the call (on a
// blocking socket: its receive time-out passed).
bool Drive(PSockSocket* _Socket, const PSockAddress* _Target, int32_t _Port,
           bool (*_Step)(PSockSocket*, const PSockAddress*, int32_t)) {
  while (_Socket->mProxyState != PSOCK_TunnelEstablished) {
    const int32_t State = _Socket->mProxyState, Counter = _Socket->mProxyCounter;
    const int32_t Progress = _Socket->mProxyProgress;
    if (!_Step(_Socket, _Target, _Port)) return false;
    const bool bMoved = State != _Socket->mProxyState || Counter != _Socket->mProxyCounter ||
                        Progress != _Socket->mProxyProgress;
    if (!bMoved) return false;
  }
  return true;
}

void Moved(PSockSocket* _Socket) { ++_Socket->mProxyProgress; }

}  // namespace

void psock_set_proxy(const char* _Host, int32_t _Length, int32_t _Port, int32_t _Kind) {
  psock_clear_proxy();
  GProxyHost = static_cast<char*>(ZObject::Allocate((uint64_t)_Length + 1, "psock_set_proxy"));
  memcpy(GProxyHost, _Host, (size_t)_Length);
  GProxyHost[_Length] = 0;
  GProxyPort = _Port;
  GProxyKind = _Kind;
  GProxyResolved = psock_resolve(&GProxyAddress, GProxyHost);
}

void psock_clear_proxy() {
  ZObject::Free(GProxyHost);
  GProxyHost = nullptr;
  GProxyPort = 0;
  GProxyKind = PSOCK_ProxyNone;
  GProxyResolved = false;
}

int32_t psock_get_proxy_kind() { return GProxyKind; }
const char* psock_get_proxy_host() { return GProxyHost; }
int32_t psock_get_proxy_port() { return GProxyPort; }

void psock_read_proxy_settings() {
  uint32_t Enabled = 0, Type = 0, Size = sizeof(Enabled);
  if (SHRegGetUSValueA(GInternetSettings, "ProxyEnable", &Type, &Enabled, &Size, false, nullptr, 0) != ERROR_SUCCESS ||
      Size != sizeof(Enabled) || Enabled != 1) {
    return;
  }
  char Server[256] = {};
  Size = sizeof(Server) - 1;
  if (SHRegGetUSValueA(GInternetSettings, "ProxyServer", &Type, Server, &Size, false, nullptr, 0) != ERROR_SUCCESS) return;
  Server[Size < sizeof(Server) ? Size : sizeof(Server) - 1] = 0;
  const char* Part = Server;
  int32_t Kind = PSOCK_ProxyHttp;
  if (const char* Socks = strstr(Server, "socks=")) {
    Part = Socks + 6;
    Kind = PSOCK_ProxySocks5;
  } else if (const char* Https = strstr(Server, "https=")) {
    Part = Https + 6;
    Kind = PSOCK_ProxyTunnel;
  } else if (const char* Http = strstr(Server, "http=")) {
    Part = Http + 5;
  }
  const size_t End = strcspn(Part, ";");
  const char* Colon = static_cast<const char*>(memchr(Part, ':', End));
  const int32_t Port = Colon ? (int32_t)atol(Colon + 1) : 80;
  psock_set_proxy(Part, (int32_t)(Colon ? Colon - Part : (ptrdiff_t)End), Port, Kind);
  if (Kind == PSOCK_ProxyHttp) GProxyKind = psock_probe_http_proxy();
}

int32_t psock_probe_http_proxy() {
  char Request[GConnectRoom];
  if (!GProxyHost || !FormatConnect(Request, GProxyHost, GProxyPort)) return GProxyKind;
  PSockSocket* Probe = nullptr;
  if (!GProxyResolved) return GProxyKind;
  psock_create(&Probe, PSOCK_Stream, false, false);
  if (!Probe) return GProxyKind;
  int32_t Kind = GProxyKind;
  // A proxy that takes the connection and never answers cannot hold start-up longer than a connect.
  psock_set_timeouts(Probe, Probe->mConnectTimeout, Probe->mConnectTimeout, Probe->mConnectTimeout);
  if (psock_connect_direct(Probe, &GProxyAddress, GProxyPort)) {
    const int64_t Length = (int64_t)strlen(Request);
    if (psock_plain_send(Probe, Request, Length) == Length) {
      int32_t Byte = ReadOne(Probe);
      while (Byte >= 0 && !isspace(Byte)) Byte = ReadOne(Probe);
      int32_t Status = 0, Digits = 0;
      for (Byte = ReadOne(Probe); Byte >= 0 && isdigit(Byte) && Digits < 4; Byte = ReadOne(Probe), ++Digits) {
        Status = Status * 10 + (Byte - '0');
      }
      if (Digits && Status == 200) Kind = PSOCK_ProxyTunnel;
    }
  }
  psock_close(Probe);
  psock_free(Probe);
  return Kind;
}

bool psock_connect_via_proxy(PSockSocket* _Socket, const PSockAddress* _Target, int32_t _Port) {
  if (!_Socket || !_Target) return false;
  if (_Socket->mKind == PSOCK_Stream && _Socket->mProxyState != PSOCK_TunnelEstablished) {
    if (GProxyKind == PSOCK_ProxyTunnel) return Drive(_Socket, _Target, _Port, &psock_connect_tunnel_step);
    if (GProxyKind == PSOCK_ProxySocks5) return psock_socks5_connect(_Socket, _Target, _Port);
  }
  if (_Socket->mProxyState == PSOCK_TunnelEstablished) return true;
  return psock_connect_direct(_Socket, _Target, _Port);
}

bool psock_connect_tunnel_step(PSockSocket* _Socket, const PSockAddress* _Target, int32_t _Port) {
  switch (_Socket->mProxyState) {
    case 0:
      if (!ConnectToProxy(_Socket)) return false;
      _Socket->mProxyState = 1;
      psock_report(_Socket, PSOCK_ErrWouldBlock);
      return true;
    case 1: {
      // The request goes in the clear: a TLS session starts only on the tunnel, after the answer.
      char Target[20];
      snprintf(Target, sizeof(Target), "%d.%d.%d.%d", _Target->mAddress[0], _Target->mAddress[1], _Target->mAddress[2],
               _Target->mAddress[3]);
      char Request[GConnectRoom];
      if (!FormatConnect(Request, Target, _Port)) {
        psock_report(_Socket, PSOCK_ErrFailure);
        return false;
      }
      const int64_t Length = (int64_t)strlen(Request);
      if (psock_plain_send(_Socket, Request, Length) != Length) {
        psock_report(_Socket, PSOCK_ErrTls);
        return false;
      }
      _Socket->mProxyState = 2;
      psock_report(_Socket, PSOCK_ErrWouldBlock);
      return true;
    }
    case 2:
      for (int32_t Byte = ReadOne(_Socket); Byte >= 0; Byte = ReadOne(_Socket)) {
        Moved(_Socket);
        if (isspace(Byte)) {
          _Socket->mProxyCounter = 0;
          _Socket->mProxyState = 3;
          return true;
        }
        psock_report(_Socket, PSOCK_ErrWouldBlock);
      }
      return _Socket->mLastError == PSOCK_ErrWouldBlock;
    case 3:
      for (int32_t Byte = ReadOne(_Socket); Byte >= 0; Byte = ReadOne(_Socket)) {
        Moved(_Socket);
        if (isdigit(Byte)) {
          _Socket->mProxyCounter = _Socket->mProxyCounter * 10 + (Byte - '0');
          psock_report(_Socket, PSOCK_ErrWouldBlock);
          continue;
        }
        if (_Socket->mProxyCounter == 200) {
          _Socket->mProxyState = 4;
          psock_report(_Socket, PSOCK_ErrWouldBlock);
          return true;
        }
        psock_report(_Socket, PSOCK_ErrFailure);
        return false;
      }
      return _Socket->mLastError == PSOCK_ErrWouldBlock;
    case 4:
      for (int32_t Byte = ReadOne(_Socket); Byte >= 0; Byte = ReadOne(_Socket)) {
        Moved(_Socket);
        if (Byte == '\r') {
          _Socket->mProxyState = 5;
          psock_report(_Socket, PSOCK_ErrWouldBlock);
          return true;
        }
        psock_report(_Socket, PSOCK_ErrWouldBlock);
      }
      return _Socket->mLastError == PSOCK_ErrWouldBlock;
    case 5:
    case 6:
    case 7: {
      const int32_t Byte = ReadOne(_Socket);
      if (Byte < 0) return _Socket->mLastError == PSOCK_ErrWouldBlock;
      Moved(_Socket);
      const int32_t State = _Socket->mProxyState;
      const bool bExpected = (State == 6) ? Byte == '\r' : Byte == '\n';
      if (!bExpected) {
        _Socket->mProxyState = 4;
      } else if (State == 7) {
        _Socket->mLastError = PSOCK_ErrNone;
        _Socket->mProxyState = PSOCK_TunnelEstablished;
        return true;
      } else {
        _Socket->mProxyState = State + 1;
      }
      psock_report(_Socket, PSOCK_ErrWouldBlock);
      return true;
    }
    default: psock_report(_Socket, PSOCK_ErrFailure); return false;
  }
}

bool psock_socks5_step(PSockSocket* _Socket, const PSockAddress* _Target, int32_t _Port) {
  static const uint8_t Greeting[] = {0x05, 0x01, 0x00};
  static const uint8_t ReplyStart[] = {0x05, 0x00, 0x00};
  int32_t& State = _Socket->mProxyState;
  int32_t& Counter = _Socket->mProxyCounter;
  if (State == 0) {
    if (!ConnectToProxy(_Socket)) return false;
    if (psock_plain_send(_Socket, Greeting, 3) != 3) return false;
    State = 8;
    psock_report(_Socket, PSOCK_ErrWouldBlock);
    return true;
  }
  if (State == 10) {
    const uint8_t Request[10] = {0x05, 0x01, 0x00, 0x01, _Target->mAddress[0], _Target->mAddress[1],
                                 _Target->mAddress[2], _Target->mAddress[3], (uint8_t)(_Port >> 8), (uint8_t)_Port};
    if (psock_plain_send(_Socket, Request, 10) != 10) return false;
    Counter = 0;
    State = 11;
    psock_report(_Socket, PSOCK_ErrWouldBlock);
    return true;
  }
  if (State < 8 || State > 17) {
    psock_report(_Socket, PSOCK_ErrFailure);
    return false;
  }
  const int32_t Byte = ReadOne(_Socket);
  if (Byte < 0) return false;
  Moved(_Socket);
  switch (State) {
    case 8:
    case 9:
      if (Byte != (State == 8 ? 0x05 : 0x00)) {
        psock_report(_Socket, PSOCK_ErrFailure);
        return false;
      }
      ++State;
      break;
    case 11:
      if (Byte != ReplyStart[Counter]) {
        psock_report(_Socket, PSOCK_ErrFailure);
        return false;
      }
      if (++Counter == 3) State = 12;
      break;
    case 12:
      Counter = 0;
      if (Byte == 1) State = 13;
      else if (Byte == 3) State = 15;
      else if (Byte == 4) State = 14;
      else {
        psock_report(_Socket, PSOCK_ErrFailure);
        return false;
      }
      break;
    case 13:
    case 14:
      if (++Counter == (State == 13 ? 4 : 16)) {
        Counter = 0;
        State = 17;
      }
      break;
    case 15:
      Counter = Byte;
      State = Byte ? 16 : 17;
      break;
    case 16:
      if (--Counter == 0) State = 17;
      break;
    case 17:
      if (++Counter == 2) {
        Counter = 0;
        _Socket->mLastError = PSOCK_ErrNone;
        State = PSOCK_TunnelEstablished;
        return true;
      }
      break;
    default: break;
  }
  psock_report(_Socket, PSOCK_ErrWouldBlock);
  return true;
}

bool psock_socks5_connect(PSockSocket* _Socket, const PSockAddress* _Target, int32_t _Port) {
  return Drive(_Socket, _Target, _Port, &psock_socks5_step);
}
