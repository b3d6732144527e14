// The certificate services of the system, in the shape of Windows' CryptoAPI, over OpenSSL's X509
// verification: memory stores, certificate contexts, chains built against the trusted roots and
// the SSL chain policy. The trusted roots are a setting of the layer: a PEM bundle, by default the
// system's ("/etc/ssl/certs/ca-certificates.crt" from Debian's ca-certificates).
//
// Revocation is not checked: there is no revocation source to ask here.
#pragma once

#include <cstdint>
#include <string>

enum : uint32_t {
  X509_ASN_ENCODING = 0x00000001,
  PKCS_7_ASN_ENCODING = 0x00010000,
  CERT_STORE_PROV_MEMORY = 2,
  CERT_STORE_ADD_ALWAYS = 4,
  CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT = 0x40000000,
  CERT_CHAIN_REVOCATION_CHECK_EXCLUDE_ROOT_FLAG = 0x20000000,
  USAGE_MATCH_TYPE_AND = 0,
  AUTHTYPE_SERVER = 2,
};
constexpr uintptr_t CERT_CHAIN_POLICY_SSL = 4;
constexpr const char* szOID_PKIX_KP_SERVER_AUTH = "1.3.6.1.5.5.7.3.1";

// Policy results (CERT_CHAIN_POLICY_STATUS::dwError).
enum : uint32_t {
  CERT_E_EXPIRED = 0x800B0101u,
  CERT_E_UNTRUSTEDROOT = 0x800B0109u,
  CERT_E_CHAINING = 0x800B010Au,
  CERT_E_WRONG_USAGE = 0x800B0110u,
  TRUST_E_CERT_SIGNATURE = 0x80096004u,
  CERT_E_INVALID_POLICY = 0x800B0113u,
};

typedef struct FCertStore* HCERTSTORE;

struct CERT_CONTEXT {
  uint32_t dwCertEncodingType = 0;
  const uint8_t* pbCertEncoded = nullptr;
  uint32_t cbCertEncoded = 0;
  void* pCertInfo = nullptr;  // the parsed certificate
};
typedef const CERT_CONTEXT* PCCERT_CONTEXT;

struct CERT_ENHKEY_USAGE {
  uint32_t cUsageIdentifier = 0;
  const char* const* rgpszUsageIdentifier = nullptr;
};
struct CERT_USAGE_MATCH {
  uint32_t dwType = USAGE_MATCH_TYPE_AND;
  CERT_ENHKEY_USAGE Usage;
};
struct CERT_CHAIN_PARA {
  uint32_t cbSize = sizeof(CERT_CHAIN_PARA);
  CERT_USAGE_MATCH RequestedUsage;
};

struct CERT_CHAIN_CONTEXT {
  uint32_t cbSize = sizeof(CERT_CHAIN_CONTEXT);
  // 0, or the policy error the chain would give.
  uint32_t dwErrorStatus = 0;
  uint32_t cElements = 0;
};
typedef const CERT_CHAIN_CONTEXT* PCCERT_CHAIN_CONTEXT;

struct SSL_EXTRA_CERT_CHAIN_POLICY_PARA {
  uint32_t cbSize = sizeof(SSL_EXTRA_CERT_CHAIN_POLICY_PARA);
  uint32_t dwAuthType = AUTHTYPE_SERVER;
  uint32_t fdwChecks = 0;
  const char* pwszServerName = nullptr;
};
struct CERT_CHAIN_POLICY_PARA {
  uint32_t cbSize = sizeof(CERT_CHAIN_POLICY_PARA);
  uint32_t dwFlags = 0;
  void* pvExtraPolicyPara = nullptr;
};
struct CERT_CHAIN_POLICY_STATUS {
  uint32_t cbSize = sizeof(CERT_CHAIN_POLICY_STATUS);
  uint32_t dwError = 0;
  int32_t lChainIndex = -1;
  int32_t lElementIndex = -1;
};

HCERTSTORE CertOpenStore(uintptr_t StoreProvider, uint32_t EncodingType, void* CryptProv, uint32_t Flags,
                         const void* Para);
bool CertCloseStore(HCERTSTORE Store, uint32_t Flags);
// Null when the bytes are no DER certificate.
PCCERT_CONTEXT CertCreateCertificateContext(uint32_t EncodingType, const uint8_t* Encoded, uint32_t Size);
bool CertFreeCertificateContext(PCCERT_CONTEXT Context);
bool CertAddEncodedCertificateToStore(HCERTSTORE Store, uint32_t EncodingType, const uint8_t* Encoded, uint32_t Size,
                                      uint32_t AddDisposition, PCCERT_CONTEXT* OutContext);
// Builds the chain from the certificate to a trusted root, with the additional store's
// certificates as intermediates, at the current time (Time null) for the requested usages.
bool CertGetCertificateChain(void* ChainEngine, PCCERT_CONTEXT Certificate, const void* Time, HCERTSTORE Additional,
                             const CERT_CHAIN_PARA* Para, uint32_t Flags, void* Reserved,
                             PCCERT_CHAIN_CONTEXT* OutChain);
void CertFreeCertificateChain(PCCERT_CHAIN_CONTEXT Chain);
bool CertVerifyCertificateChainPolicy(uintptr_t Policy, PCCERT_CHAIN_CONTEXT Chain, const CERT_CHAIN_POLICY_PARA* Para,
                                      CERT_CHAIN_POLICY_STATUS* Status);

// The trusted roots: a PEM bundle's path. Tests point it at their own CA.
void TlsSetTrustStore(const std::string& PemPath);
std::string TlsGetTrustStore();
constexpr const char* TlsDefaultTrustStore = "/etc/ssl/certs/ca-certificates.crt";

// Points the trusted roots at a bundle for the scope's life.
class FScopedTrustStore {
 public:
  explicit FScopedTrustStore(const std::string& PemPath) : Previous(TlsGetTrustStore()) { TlsSetTrustStore(PemPath); }
  ~FScopedTrustStore() { TlsSetTrustStore(Previous); }
  FScopedTrustStore(const FScopedTrustStore&) = delete;
  FScopedTrustStore& operator=(const FScopedTrustStore&) = delete;

 private:
  std::string Previous;
};
