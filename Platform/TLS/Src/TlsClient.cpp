/*
 * Runs the client side of TLS through OpenSSL on a socket the caller has already connected. A
 * context holds the shared settings and the certificate verifier. Creating a session performs the
 * whole handshake at once, so the verifier has to be set before that. The handshake's outcome
 * stays in the session's Status, and reading and writing refuse to work unless it is TLS_OK. The
 * peer's names are copied out after a successful handshake, so later queries need no certificate.
 */
#include "TlsClient.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <string>
#include <vector>

#include <poll.h>

// VerifyServerChain receives this object's address as its argument, so it must outlive any
// handshake made from it.
struct TlsClientContext {
  SSL_CTX* Ssl = nullptr;
  TlsCertificateVerifier Verifier = nullptr;
};

struct TlsSession {
  SSL* Ssl = nullptr;
  int32_t Status = TLS_OK;
  // Set by VerifyServerChain and read by HandshakeFailure, which could not otherwise tell a
  // refusal from other handshake errors.
  bool bVerifyRefused = false;
  // Limits the handshake as a whole and, separately, each TlsWrite call; zero or less means no
  // limit.
  int32_t TimeoutMs = 0;
  std::string CommonName;
  // Tells a certificate without a common name from one whose common name is empty.
  bool bHasCommonName = false;
  std::vector<std::string> DnsNames;
  // TlsRead hands out a pointer into this buffer, so the data lasts only until the next read or
  // TlsFree.
  uint8_t Record[TlsMaxRecord];
};

namespace {

// The slot under which an SSL object carries its TlsSession; -1 until the first context reserves
// it.
int GSessionIndex = -1;

using FTlsClock = std::chrono::steady_clock;

// Big-endian, three bytes: a length of 1000 (0x0003E8) becomes 00 03 E8.
void AppendLength24(std::vector<uint8_t>& Out, size_t Length) {
  Out.push_back((uint8_t)(Length >> 16));
  Out.push_back((uint8_t)(Length >> 8));
  Out.push_back((uint8_t)Length);
}

// Encodes twice, first to learn the size and then to write: a 300-byte certificate adds 303 bytes
// with its length prefix. After a failure Out may hold a partial entry, so the caller must drop
// the list.
bool AppendCertificate(std::vector<uint8_t>& Out, X509* Certificate) {
  const int Size = i2d_X509(Certificate, nullptr);
  if (Size <= 0) return false;
  AppendLength24(Out, (size_t)Size);
  const size_t At = Out.size();
  Out.resize(At + (size_t)Size);
  // i2d_X509 advances the pointer it is given, hence a separate variable. It is taken after the
  // resize, which may move the storage.
  uint8_t* Write = Out.data() + At;
  return i2d_X509(Certificate, &Write) == Size;
}

// The server's Certificate message goes to the context's verifier: its verdict is the handshake's.
int VerifyServerChain(X509_STORE_CTX* StoreContext, void* Argument) {
  TlsClientContext* Context = static_cast<TlsClientContext*>(Argument);
  SSL* Ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(StoreContext, SSL_get_ex_data_X509_STORE_CTX_idx()));
  TlsSession* Session = Ssl ? static_cast<TlsSession*>(SSL_get_ex_data(Ssl, GSessionIndex)) : nullptr;
  X509* Leaf = X509_STORE_CTX_get0_cert(StoreContext);
  std::vector<uint8_t> List;
  bool bBuilt = Leaf && AppendCertificate(List, Leaf);
  STACK_OF(X509)* Sent = X509_STORE_CTX_get0_untrusted(StoreContext);
  for (int i = 0; bBuilt && Sent && i < sk_X509_num(Sent); ++i) {
    X509* Each = sk_X509_value(Sent, i);
    // The chain as sent normally includes the leaf, which already stands first in the list;
    // comparing contents as well as pointers keeps it from appearing twice.
    if (Each != Leaf && X509_cmp(Each, Leaf) != 0) bBuilt = AppendCertificate(List, Each);
  }
  // Zero from the verifier means accepted. With no verifier set, or a list that could not be
  // built, the server is refused.
  const bool bAccepted = bBuilt && Context->Verifier && Context->Verifier(List.data(), (int32_t)List.size()) == 0;
  if (!bAccepted) {
    if (Session) Session->bVerifyRefused = true;
    X509_STORE_CTX_set_error(StoreContext, X509_V_ERR_APPLICATION_VERIFICATION);
  }
  return bAccepted ? 1 : 0;
}

// Waits for the socket as OpenSSL asks; false when the time is up.
bool WaitFor(int Socket, int SslError, FTlsClock::time_point Deadline, bool bHasDeadline) {
  pollfd Poll = {Socket, (short)(SslError == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0};
  for (;;) {
    int Wait = -1;
    if (bHasDeadline) {
      // Recomputed on every pass, so a wait interrupted by signals does not start its time afresh.
      // Fractions are cut off: with 0.6 ms left this gives 0 and counts as expired.
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - FTlsClock::now()).count();
      if (Left <= 0) return false;
      Wait = (int)Left;
    }
    const int Ready = poll(&Poll, 1, Wait);
    // Also true when poll reports an error or hang-up; the repeated OpenSSL call then finds out
    // which.
    if (Ready > 0) return true;
    if (Ready < 0 && errno != EINTR) return false;
  }
}

int32_t HandshakeFailure(TlsSession* Session, int SslError) {
  // Comes first because a refusal by the verifier would otherwise be judged by whatever OpenSSL
  // queued for it.
  if (Session->bVerifyRefused) return TLS_ERROR_BAD_CERTIFICATE;
  const unsigned long Error = ERR_peek_last_error();
  if (SslError == SSL_ERROR_SYSCALL || SslError == SSL_ERROR_ZERO_RETURN) return TLS_ERROR_CONN_LOST;
  if (ERR_GET_LIB(Error) == ERR_LIB_SSL) {
    switch (ERR_GET_REASON(Error)) {
      case SSL_R_NO_SHARED_CIPHER:
      case SSL_R_NO_CIPHERS_AVAILABLE: return TLS_ERROR_NO_CIPHER;
      case SSL_R_UNSUPPORTED_PROTOCOL:
      case SSL_R_WRONG_VERSION_NUMBER:
      case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION: return TLS_ERROR_INVALID_VERSION;
      case SSL_R_CERTIFICATE_VERIFY_FAILED: return TLS_ERROR_BAD_CERTIFICATE;
      default: break;
    }
  }
  return TLS_ERROR_INVALID_HANDSHAKE;
}

void KeepNames(TlsSession* Session) {
  X509* Certificate = SSL_get1_peer_certificate(Session->Ssl);
  if (!Certificate) return;
  char Name[256];
  const int Length = X509_NAME_get_text_by_NID(X509_get_subject_name(Certificate), NID_commonName, Name, sizeof(Name));
  // A negative length means there is no common name. Longer names are cut to 255 bytes, as the
  // buffer also holds the terminator.
  if (Length >= 0) {
    Session->CommonName.assign(Name, (size_t)Length);
    Session->bHasCommonName = true;
  }
  GENERAL_NAMES* Names =
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(Certificate, NID_subject_alt_name, nullptr, nullptr));
  for (int i = 0; Names && i < sk_GENERAL_NAME_num(Names); ++i) {
    const GENERAL_NAME* Each = sk_GENERAL_NAME_value(Names, i);
    if (Each->type != GEN_DNS) continue;
    const ASN1_IA5STRING* Text = Each->d.dNSName;
    Session->DnsNames.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(Text)),
                                   (size_t)ASN1_STRING_length(Text));
  }
  GENERAL_NAMES_free(Names);
  X509_free(Certificate);
}

}  // namespace

TlsClientContext* TlsContextNew(uint32_t, int32_t) {
  // OpenSSL writes to the socket with write(): a peer gone must be an error, not the end of the
  // process.
  signal(SIGPIPE, SIG_IGN);
  SSL_CTX* Ssl = SSL_CTX_new(TLS_client_method());
  if (!Ssl) return nullptr;
  if (GSessionIndex < 0) GSessionIndex = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  SSL_CTX_set_min_proto_version(Ssl, TLS1_2_VERSION);
  SSL_CTX_set_session_cache_mode(Ssl, SSL_SESS_CACHE_OFF);
  // Without peer verification the handshake would go on even after the callback refused the chain.
  SSL_CTX_set_verify(Ssl, SSL_VERIFY_PEER, nullptr);
  TlsClientContext* Context = new TlsClientContext;
  Context->Ssl = Ssl;
  // Replaces OpenSSL's own chain check, so the verifier's answer alone decides.
  SSL_CTX_set_cert_verify_callback(Ssl, &VerifyServerChain, Context);
  return Context;
}

void TlsContextFree(TlsClientContext* Context) {
  if (!Context) return;
  SSL_CTX_free(Context->Ssl);
  delete Context;
}

void TlsSetCertificateVerifier(TlsClientContext* Context, TlsCertificateVerifier Verifier) {
  if (Context) Context->Verifier = Verifier;
}

// Returns null only for a null context. Any other failure still gives a session, whose reason
// TlsHandshakeStatus reports and which the caller must release with TlsFree. The socket remains
// the caller's to close.
TlsSession* TlsClientNew(TlsClientContext* Context, int Socket, const uint8_t*, uint8_t, int32_t TimeoutMs) {
  if (!Context) return nullptr;
  TlsSession* Session = new TlsSession;
  Session->TimeoutMs = TimeoutMs;
  Session->Ssl = SSL_new(Context->Ssl);
  if (!Session->Ssl || !SSL_set_fd(Session->Ssl, Socket)) {
    Session->Status = TLS_ERROR_SOCK_SETUP_FAILURE;
    return Session;
  }
  // Must precede SSL_connect, during which VerifyServerChain looks the session up.
  SSL_set_ex_data(Session->Ssl, GSessionIndex, Session);
  // Writes go out whole; a moving buffer is fine for the layer above, which keeps its own.
  SSL_set_mode(Session->Ssl, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // SSL_get_error consults the thread's error queue, where a stale entry from earlier work would
  // distort its answer.
  ERR_clear_error();
  const bool bHasDeadline = TimeoutMs > 0;
  const FTlsClock::time_point Deadline = FTlsClock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    const int Result = SSL_connect(Session->Ssl);
    if (Result == 1) break;
    const int Error = SSL_get_error(Session->Ssl, Result);
    if (Error == SSL_ERROR_WANT_READ || Error == SSL_ERROR_WANT_WRITE) {
      if (WaitFor(Socket, Error, Deadline, bHasDeadline)) continue;
      Session->Status = TLS_ERROR_SOCK_SETUP_FAILURE;
    } else {
      Session->Status = HandshakeFailure(Session, Error);
    }
    ERR_clear_error();
    return Session;
  }
  KeepNames(Session);
  return Session;
}

int32_t TlsHandshakeStatus(const TlsSession* Session) { return Session ? Session->Status : TLS_ERROR_INVALID_SESSION; }

void TlsFree(TlsSession* Session) {
  if (!Session) return;
  if (Session->Ssl) SSL_free(Session->Ssl);
  delete Session;
}

// Returns the byte count, 0 when OpenSSL needs the socket to become ready first, or an error code.
// Zero therefore does not mean the end of the stream.
int32_t TlsRead(TlsSession* Session, uint8_t** OutData) {
  if (!Session || Session->Status != TLS_OK) return TLS_ERROR_DEAD;
  ERR_clear_error();
  const int Result = SSL_read(Session->Ssl, Session->Record, TlsMaxRecord);
  if (Result > 0) {
    if (OutData) *OutData = Session->Record;
    return Result;
  }
  const int Error = SSL_get_error(Session->Ssl, Result);
  ERR_clear_error();
  if (Error == SSL_ERROR_WANT_READ || Error == SSL_ERROR_WANT_WRITE) return 0;
  // A close notify, an end without one or a reset: the connection is gone.
  if (Error == SSL_ERROR_ZERO_RETURN || Error == SSL_ERROR_SYSCALL) return TLS_ERROR_CONN_LOST;
  return TLS_ERROR_INVALID_PROT_MSG;
}

// One deadline covers all pieces. Written is unchanged when a piece must be retried, so SSL_write
// gets the same data and length again, as it requires. A Length of TlsMaxRecord + 100 goes out as
// a full piece and one of 100 bytes.
int32_t TlsWrite(TlsSession* Session, const uint8_t* Data, int32_t Length) {
  if (!Session || Session->Status != TLS_OK) return TLS_ERROR_DEAD;
  const int Socket = SSL_get_fd(Session->Ssl);
  const bool bHasDeadline = Session->TimeoutMs > 0;
  const FTlsClock::time_point Deadline = FTlsClock::now() + std::chrono::milliseconds(Session->TimeoutMs);
  int32_t Written = 0;
  while (Written < Length) {
    const int Piece = Length - Written < TlsMaxRecord ? Length - Written : TlsMaxRecord;
    ERR_clear_error();
    const int Result = SSL_write(Session->Ssl, Data + Written, Piece);
    if (Result > 0) {
      Written += Result;
      continue;
    }
    const int Error = SSL_get_error(Session->Ssl, Result);
    ERR_clear_error();
    if ((Error == SSL_ERROR_WANT_WRITE || Error == SSL_ERROR_WANT_READ) && WaitFor(Socket, Error, Deadline, bHasDeadline))
      continue;
    return Error == SSL_ERROR_SYSCALL || Error == SSL_ERROR_ZERO_RETURN ? TLS_ERROR_CONN_LOST : TLS_ERROR_INVALID_PROT_MSG;
  }
  return Written;
}

// Counts bytes already decrypted inside OpenSSL, which polling the socket would not reveal.
int32_t TlsPending(const TlsSession* Session) {
  return Session && Session->Ssl && Session->Status == TLS_OK ? SSL_pending(Session->Ssl) : 0;
}

// The returned text belongs to the session and ends with TlsFree.
const char* TlsGetCertDn(const TlsSession* Session, int32_t Component) {
  if (!Session || Component != TLS_X509_COMMON_NAME || !Session->bHasCommonName) return nullptr;
  return Session->CommonName.c_str();
}

const char* TlsGetCertSubjectAltDnsName(const TlsSession* Session, int32_t Index) {
  if (!Session || Index < 0 || (size_t)Index >= Session->DnsNames.size()) return nullptr;
  return Session->DnsNames[(size_t)Index].c_str();
}

bool TlsRandomInit() { return RAND_status() == 1; }
void TlsRandomTerm() {}
bool TlsGetRandomBytes(uint8_t* Out, int32_t Count) { return Count >= 0 && RAND_bytes(Out, Count) == 1; }
