// Loopback peers for the socket tests: a TLS server whose certificates come from a test CA made
// here, a CONNECT proxy and a SOCKS5 proxy. Each serves one connection on a thread of its own.
#pragma once

// One test replaces the random source through the old interface; the first OpenSSL header of a
// batch decides for every test after it.
#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A key and a certificate signed by an issuer (itself when none).
struct FTestCertificate {
  EVP_PKEY* Key = nullptr;
  X509* Certificate = nullptr;
  ~FTestCertificate() {
    X509_free(Certificate);
    EVP_PKEY_free(Key);
  }
};

struct FCertificateFields {
  std::string CommonName;
  std::vector<std::string> DnsNames;
  bool bCa = false;
  bool bServerAuth = true;
  long NotBeforeDays = -1;
  long NotAfterDays = 30;
};

inline void AddExtension(X509* _Certificate, X509* _Issuer, int _Nid, const char* _Value) {
  X509V3_CTX Context;
  X509V3_set_ctx(&Context, _Issuer, _Certificate, nullptr, nullptr, 0);
  X509_EXTENSION* Extension = X509V3_EXT_conf_nid(nullptr, &Context, _Nid, _Value);
  ASSERT_TRUE(Extension);
  X509_add_ext(_Certificate, Extension, -1);
  X509_EXTENSION_free(Extension);
}

inline void MakeCertificate(FTestCertificate& _Out, const FCertificateFields& _Fields, const FTestCertificate* _Issuer) {
  static std::atomic<long> Serial{1};
  _Out.Key = EVP_EC_gen("P-256");
  ASSERT_TRUE(_Out.Key);
  X509* Certificate = X509_new();
  X509_set_version(Certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(Certificate), Serial++);
  X509_gmtime_adj(X509_getm_notBefore(Certificate), _Fields.NotBeforeDays * 86400);
  X509_gmtime_adj(X509_getm_notAfter(Certificate), _Fields.NotAfterDays * 86400);
  X509_NAME* Name = X509_get_subject_name(Certificate);
  X509_NAME_add_entry_by_txt(Name, "CN", MBSTRING_ASC, (const unsigned char*)_Fields.CommonName.c_str(), -1, -1, 0);
  X509_set_issuer_name(Certificate, _Issuer ? X509_get_subject_name(_Issuer->Certificate) : Name);
  X509_set_pubkey(Certificate, _Out.Key);
  X509* IssuerCertificate = _Issuer ? _Issuer->Certificate : Certificate;
  if (_Fields.bCa) {
    AddExtension(Certificate, IssuerCertificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(Certificate, IssuerCertificate, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(Certificate, IssuerCertificate, NID_basic_constraints, "CA:FALSE");
    AddExtension(Certificate, IssuerCertificate, NID_ext_key_usage, _Fields.bServerAuth ? "serverAuth" : "clientAuth");
  }
  if (!_Fields.DnsNames.empty()) {
    std::string Names;
    for (const std::string& Dns : _Fields.DnsNames) Names += (Names.empty() ? "DNS:" : ",DNS:") + Dns;
    AddExtension(Certificate, IssuerCertificate, NID_subject_alt_name, Names.c_str());
  }
  AddExtension(Certificate, IssuerCertificate, NID_subject_key_identifier, "hash");
  ASSERT_GT(X509_sign(Certificate, _Issuer ? _Issuer->Key : _Out.Key, EVP_sha256()), 0);
  _Out.Certificate = Certificate;
}

inline void WritePem(const std::string& _Path, const std::vector<const FTestCertificate*>& _Certificates) {
  FILE* File = fopen(_Path.c_str(), "w");
  ASSERT_TRUE(File);
  for (const FTestCertificate* Each : _Certificates) PEM_write_X509(File, Each->Certificate);
  fclose(File);
}

// A listening loopback socket; Accept waits at most a second.
class FLoopbackPort {
public:
  FLoopbackPort() {
    mFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Address = {};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(mFd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
    socklen_t Length = sizeof(Address);
    getsockname(mFd, reinterpret_cast<sockaddr*>(&Address), &Length);
    mPort = ntohs(Address.sin_port);
    listen(mFd, 4);
  }
  ~FLoopbackPort() { close(mFd); }
  int GetPort() const { return mPort; }
  int Accept(int _TimeoutMs = 2000) {
    pollfd Poll = {mFd, POLLIN, 0};
    if (poll(&Poll, 1, _TimeoutMs) != 1) return -1;
    return accept4(mFd, nullptr, nullptr, SOCK_CLOEXEC);
  }

private:
  int mFd = -1;
  int mPort = 0;
};

inline int ConnectLoopback(int _Port) {
  const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in Address = {};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  Address.sin_port = htons((uint16_t)_Port);
  if (connect(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0) {
    close(Fd);
    return -1;
  }
  return Fd;
}

// Up to _Count bytes, waiting at most a second for each piece.
inline std::string ReadSome(int _Fd, size_t _Count) {
  std::string Text;
  while (Text.size() < _Count) {
    pollfd Poll = {_Fd, POLLIN, 0};
    if (poll(&Poll, 1, 1000) != 1) break;
    char Buffer[4096];
    const ssize_t Got = recv(_Fd, Buffer, std::min(sizeof(Buffer), _Count - Text.size()), 0);
    if (Got <= 0) break;
    Text.append(Buffer, (size_t)Got);
  }
  return Text;
}

inline std::string ReadHead(int _Fd) {
  std::string Text;
  while (Text.find("\r\n\r\n") == std::string::npos) {
    const std::string Byte = ReadSome(_Fd, 1);
    if (Byte.empty()) break;
    Text += Byte;
  }
  return Text;
}

// Copies both ways until either side ends.
inline void Relay(int _A, int _B) {
  pollfd Polls[2] = {{_A, POLLIN, 0}, {_B, POLLIN, 0}};
  for (;;) {
    if (poll(Polls, 2, 2000) <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (!Polls[i].revents) continue;
      char Buffer[4096];
      const ssize_t Got = recv(Polls[i].fd, Buffer, sizeof(Buffer), 0);
      if (Got <= 0) return;
      if (send(Polls[1 - i].fd, Buffer, (size_t)Got, MSG_NOSIGNAL) != Got) return;
    }
  }
}

// A TLS server for one connection: it sends its chain, then echoes what it reads, line by line.
class FLoopbackTlsServer {
public:
  FLoopbackTlsServer(const FTestCertificate& _Leaf, const std::vector<const FTestCertificate*>& _Chain) {
    mContext = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(mContext, _Leaf.Certificate);
    SSL_CTX_use_PrivateKey(mContext, _Leaf.Key);
    for (const FTestCertificate* Each : _Chain) SSL_CTX_add1_chain_cert(mContext, Each->Certificate);
    mThread = std::thread([this] { Serve(); });
  }
  ~FLoopbackTlsServer() {
    mThread.join();
    SSL_CTX_free(mContext);
  }
  int GetPort() const { return mPort.GetPort(); }
  bool HandshakeDone() const { return mHandshake.load(); }
  // What the client sent before the server closed.
  std::string Received() {
    mThread.join();
    mThread = std::thread([] {});
    return mReceived;
  }

private:
  void Serve() {
    const int Fd = mPort.Accept();
    if (Fd < 0) return;
    SSL* Ssl = SSL_new(mContext);
    SSL_set_fd(Ssl, Fd);
    if (SSL_accept(Ssl) == 1) {
      mHandshake = true;
      char Buffer[4096];
      for (;;) {
        const int Got = SSL_read(Ssl, Buffer, sizeof(Buffer));
        if (Got <= 0) break;
        mReceived.append(Buffer, (size_t)Got);
        SSL_write(Ssl, Buffer, Got);
        if (mReceived.find("bye\n") != std::string::npos) break;
      }
      SSL_shutdown(Ssl);
    }
    ERR_clear_error();
    SSL_free(Ssl);
    close(Fd);
  }

  FLoopbackPort mPort;
  SSL_CTX* mContext;
  std::atomic<bool> mHandshake{false};
  std::string mReceived;
  std::thread mThread;
};

// An HTTP proxy for one connection: it answers the CONNECT with the status line given and, when
// that is 200, relays to the target it names.
class FLoopbackConnectProxy {
public:
  explicit FLoopbackConnectProxy(std::string _Answer) : mAnswer(std::move(_Answer)) {
    mThread = std::thread([this] { Serve(); });
  }
  ~FLoopbackConnectProxy() { mThread.join(); }
  int GetPort() const { return mPort.GetPort(); }
  std::string Request() {
    mThread.join();
    mThread = std::thread([] {});
    return mRequest;
  }

private:
  void Serve() {
    const int Fd = mPort.Accept();
    if (Fd < 0) return;
    mRequest = ReadHead(Fd);
    send(Fd, mAnswer.data(), mAnswer.size(), MSG_NOSIGNAL);
    int TargetPort = 0;
    if (mAnswer.find(" 200 ") != std::string::npos && sscanf(mRequest.c_str(), "CONNECT 127.0.0.1:%d", &TargetPort) == 1) {
      const int Target = ConnectLoopback(TargetPort);
      if (Target >= 0) {
        Relay(Fd, Target);
        close(Target);
      }
    }
    close(Fd);
  }

  FLoopbackPort mPort;
  std::string mAnswer;
  std::string mRequest;
  std::thread mThread;
};

// A SOCKS5 proxy for one connection, without authentication; its reply names a domain address.
class FLoopbackSocks5Proxy {
public:
  FLoopbackSocks5Proxy() {
    mThread = std::thread([this] { Serve(); });
  }
  ~FLoopbackSocks5Proxy() { mThread.join(); }
  int GetPort() const { return mPort.GetPort(); }
  std::string Request() {
    mThread.join();
    mThread = std::thread([] {});
    return mRequest;
  }

private:
  void Serve() {
    const int Fd = mPort.Accept();
    if (Fd < 0) return;
    mRequest = ReadSome(Fd, 3);
    send(Fd, "\x05\x00", 2, MSG_NOSIGNAL);
    mRequest += ReadSome(Fd, 10);
    if (mRequest.size() == 13) {
      const int TargetPort = ((unsigned char)mRequest[11] << 8) | (unsigned char)mRequest[12];
      const int Target = ConnectLoopback(TargetPort);
      // Address type 3 with a name of length 0, then the port.
      const char Reply[] = {5, 0, 0, 3, 0, 0, 0};
      send(Fd, Reply, sizeof(Reply), MSG_NOSIGNAL);
      if (Target >= 0) {
        Relay(Fd, Target);
        close(Target);
      }
    }
    close(Fd);
  }

  FLoopbackPort mPort;
  std::string mRequest;
  std::thread mThread;
};
