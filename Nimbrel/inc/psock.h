// The library's platform socket layer: TCP client connections over the system's sockets, with
// optional TLS, non-blocking operation, time-outs, the user's proxy (a CONNECT tunnel or SOCKS5),
// the server certificate checks, the machine's network interfaces and UUIDs. Every error kind an
// operation records is also passed to the one error callback the program sets at start-up.
#pragma once

#include <cstdint>

struct TlsClientContext;
struct TlsSession;

struct PSockAddress {
  uint8_t mAddress[4] = {};  // network order: the first dotted number first
  int32_t mKind = 0;         // 0 IPv4; 1 is refused by connect
};

enum PSockKind : int32_t { PSOCK_Datagram = 0, PSOCK_Stream = 2 };
enum PSockState : int32_t { PSOCK_Created = 1, PSOCK_Connecting = 2, PSOCK_Connected = 3, PSOCK_Closed = 5 };

enum PSockError : int32_t {
  PSOCK_ErrNone = 0,
  PSOCK_ErrFailure = 1,
  PSOCK_ErrArgument = 2,
  PSOCK_ErrWouldBlock = 3,
  PSOCK_ErrClosed = 4,
  PSOCK_ErrMessageTooBig = 5,
  PSOCK_ErrCertNotTrusted = 6,
  PSOCK_ErrCertDate = 7,
  PSOCK_ErrCertInvalid = 8,
  PSOCK_ErrTls = 9,
};

enum PSockProxyKind : int32_t { PSOCK_ProxyNone = 0, PSOCK_ProxyTunnel = 1, PSOCK_ProxySocks5 = 2, PSOCK_ProxyHttp = 3 };

// The handshake state of a standing tunnel.
constexpr int32_t PSOCK_TunnelEstablished = 18;

struct PSockSocket {
  int mHandle = -1;
  int32_t mKind = PSOCK_Stream;
  bool mNonBlocking = false;
  int32_t mState = PSOCK_Created;
  int32_t mLastError = PSOCK_ErrNone;
  int32_t mConnectTimeout = 30000;
  int32_t mSendTimeout = 0;
  int32_t mReceiveTimeout = 0;
  int32_t mProxyState = 0;
  int32_t mProxyCounter = 0;
  // Bytes the handshake took, so a non-blocking connect knows when it waits for more.
  int32_t mProxyProgress = 0;
  bool mTls = false;
  TlsSession* mSession = nullptr;
  uint8_t* mDecrypted = nullptr;
  uint64_t mDecryptedCapacity = 0;
  int64_t mDecryptedFill = 0;
  int64_t mDecryptedRead = 0;
  // A failure a wait met, for the next receive to report.
  int32_t mPendingTlsError = 0;
};

struct PSockSelectEntry {
  PSockSocket* mSocket;
  void* mUser;
};
struct PSockSet {
  static constexpr int32_t Max = 32;
  int32_t mCount = 0;
  PSockSelectEntry mEntries[Max];
};

struct PSockInterface {
  PSockAddress mAddress, mMask, mBroadcast;
  uint8_t mMac[6] = {};
};

typedef void (*PSockErrorCallback)(int32_t _Error);

// ---- start-up (the library's start-up and its worker's end) ----
bool psock_init();
bool psock_init_tls();
void psock_term();
bool psock_is_initialized();
TlsClientContext* psock_get_tls_context();
// The program's handler of every error kind the layer records (ZSocket's reporter).
extern PSockErrorCallback psock_error_callback;
void psock_set_error_callback(PSockErrorCallback _Callback);
PSockErrorCallback psock_get_error_callback();

// ---- sockets ----
bool psock_is_online();
bool psock_resolve(PSockAddress* _Out, const char* _Host);
void psock_create(PSockSocket** _Slot, int32_t _Kind, bool _bNonBlocking, bool _bTls);
bool psock_set_timeouts(PSockSocket* _Socket, int32_t _SendMs, int32_t _ReceiveMs, int32_t _ConnectMs);
bool psock_connect(PSockSocket* _Socket, const PSockAddress* _Address, int32_t _Port);
bool psock_connect_direct(PSockSocket* _Socket, const PSockAddress* _Address, int32_t _Port);
int64_t psock_send(PSockSocket* _Socket, const void* _Data, int64_t _Length);
int64_t psock_recv(PSockSocket* _Socket, void* _Buffer, int64_t _Size);
int32_t psock_wait_readable(PSockSocket* _Socket, int32_t _TimeoutMs);
int32_t psock_wait_writable(PSockSocket* _Socket, int32_t _TimeoutMs);
int32_t psock_select(PSockSet* _Ready, const PSockSet* _Set, int32_t _TimeoutMs);
bool psock_close(PSockSocket* _Socket);
void psock_shutdown(PSockSocket* _Socket, int32_t _ErrorKind);
void psock_free(PSockSocket* _Socket);
int32_t psock_get_last_error(const PSockSocket* _Socket);
bool psock_is_valid(const PSockSocket* _Socket);
bool psock_get_local_address(const PSockSocket* _Socket, PSockAddress* _Address, int32_t* _Port);
// The plain path, which the proxy handshakes use on every socket (TLS starts on the tunnel).
int64_t psock_plain_send(PSockSocket* _Socket, const void* _Data, int64_t _Length);
int64_t psock_plain_recv(PSockSocket* _Socket, void* _Buffer, int64_t _Size);
// Records the kind and tells the error callback.
void psock_report(PSockSocket* _Socket, int32_t _Error);
int32_t psock_map_tls_error(int32_t _TlsCode);

// ---- proxy ----
void psock_read_proxy_settings();
void psock_set_proxy(const char* _Host, int32_t _Length, int32_t _Port, int32_t _Kind);
void psock_clear_proxy();
int32_t psock_probe_http_proxy();
int32_t psock_get_proxy_kind();
const char* psock_get_proxy_host();
int32_t psock_get_proxy_port();
bool psock_connect_via_proxy(PSockSocket* _Socket, const PSockAddress* _Target, int32_t _Port);
bool psock_connect_tunnel_step(PSockSocket* _Socket, const PSockAddress* _Target, int32_t _Port);
bool psock_socks5_step(PSockSocket* _Socket, const PSockAddress* _Target, int32_t _Port);
bool psock_socks5_connect(PSockSocket* _Socket, const PSockAddress* _Target, int32_t _Port);

// ---- certificates ----
// The server's certificate list as the TLS Certificate message carries it (after its own 3-byte
// length); 0 when the chain is trusted for server authentication, else -268.
int32_t psock_verify_cert_chain(const uint8_t* _List, int32_t _Length);
bool psock_match_host(const PSockSocket* _Socket, const char* _Host);
bool psock_wildcard_match(const char* _Pattern, const char* _Host);

// ---- interfaces and UUIDs ----
int32_t psock_get_interfaces(PSockInterface* _Out, int32_t _Max);
void psock_generate_uuid(uint8_t _Out[16], int32_t _Version);
