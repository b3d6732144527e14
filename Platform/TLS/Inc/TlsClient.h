// The TLS client the online library's socket layer stands on, over OpenSSL: a client context, a
// client session on an already connected socket with the whole handshake run at creation, record
// reads and writes, the server certificate's names, and the random source. Results are 0 or a
// negative code of the table below, which the socket layer maps onto its error kinds.
//
// The server's certificates are not judged here: the context hands the certificate list of the
// server's Certificate message to its verifier, whose verdict decides whether the handshake goes on.
#pragma once

#include <cstdint>

enum : int32_t {
  TLS_OK = 0,
  TLS_NOT_OK = -1,
  TLS_ERROR_DEAD = -2,
  TLS_ERROR_CONN_LOST = -256,
  TLS_ERROR_SOCK_SETUP_FAILURE = -258,
  TLS_ERROR_INVALID_HANDSHAKE = -260,
  TLS_ERROR_INVALID_PROT_MSG = -261,
  TLS_ERROR_INVALID_HMAC = -262,
  TLS_ERROR_INVALID_VERSION = -263,
  TLS_ERROR_INVALID_SESSION = -265,
  TLS_ERROR_NO_CIPHER = -266,
  TLS_ERROR_BAD_CERTIFICATE = -268,
  TLS_ERROR_INVALID_KEY = -269,
  TLS_ERROR_FINISHED_INVALID = -271,
  TLS_ERROR_NO_CERT_DEFINED = -272,
  TLS_ERROR_NOT_SUPPORTED = -274,
  TLS_X509_NO_TRUSTED_CERT = -514,
  TLS_X509_BAD_SIGNATURE = -515,
  TLS_X509_NOT_YET_VALID = -516,
  TLS_X509_EXPIRED = -517,
  TLS_X509_SELF_SIGNED = -518,
  TLS_X509_INVALID_CHAIN = -519,
  TLS_X509_UNSUPPORTED_DIGEST = -520,
  TLS_X509_INVALID_PRIV_KEY = -521,
};

// The largest record a read delivers and a write sends.
constexpr int32_t TlsMaxRecord = 16384;

struct TlsClientContext;
struct TlsSession;

// The certificate list (after the message's own 3-byte length) and its length: 0 accepts.
typedef int32_t (*TlsCertificateVerifier)(const uint8_t* List, int32_t Length);

TlsClientContext* TlsContextNew(uint32_t Options, int32_t SessionCacheSize);
void TlsContextFree(TlsClientContext* Context);
// Without a verifier every server certificate is refused.
void TlsSetCertificateVerifier(TlsClientContext* Context, TlsCertificateVerifier Verifier);

// Runs the handshake on the connected socket (blocking or not), waiting at most TimeoutMs in all
// (0: no limit). Null only when the context is missing; otherwise see TlsHandshakeStatus.
TlsSession* TlsClientNew(TlsClientContext* Context, int Socket, const uint8_t* SessionId, uint8_t SessionIdSize,
                         int32_t TimeoutMs);
// TLS_OK once the handshake succeeded, else its failure.
int32_t TlsHandshakeStatus(const TlsSession* Session);
void TlsFree(TlsSession* Session);

// The next record's bytes (at most TlsMaxRecord), valid until the next call: their count, 0 when
// none has arrived yet, or a failure (a closed connection is TLS_ERROR_CONN_LOST).
int32_t TlsRead(TlsSession* Session, uint8_t** OutData);
// Sends all bytes (in records of at most TlsMaxRecord): their count or a failure.
int32_t TlsWrite(TlsSession* Session, const uint8_t* Data, int32_t Length);
// Decrypted bytes the session holds for the next read.
int32_t TlsPending(const TlsSession* Session);

enum : int32_t { TLS_X509_COMMON_NAME = 0, TLS_X509_ORGANIZATION = 1 };
// Of the server's certificate; null when absent.
const char* TlsGetCertDn(const TlsSession* Session, int32_t Component);
// The Index-th DNS name among its subject alternative names; null after the last.
const char* TlsGetCertSubjectAltDnsName(const TlsSession* Session, int32_t Index);

bool TlsRandomInit();
void TlsRandomTerm();
bool TlsGetRandomBytes(uint8_t* Out, int32_t Count);
