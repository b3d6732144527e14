#include "TlsCertChain.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <mutex>

struct FCertStore {
  STACK_OF(X509)* Certificates = nullptr;
};

namespace {

struct FCertContext : CERT_CONTEXT {
  X509* Certificate = nullptr;
  uint8_t* Encoded = nullptr;
};

struct FChainContext : CERT_CHAIN_CONTEXT {};

std::mutex GTrustMutex;
std::string GTrustPath = TlsDefaultTrustStore;
// The roots read from the bundle, kept until the setting changes.
X509_STORE* GTrustRoots = nullptr;

X509* ParseDer(const uint8_t* Encoded, uint32_t Size) {
  const uint8_t* Read = Encoded;
  X509* Certificate = d2i_X509(nullptr, &Read, (long)Size);
  // Trailing bytes mean it was not one certificate.
  if (Certificate && Read != Encoded + Size) {
    X509_free(Certificate);
    return nullptr;
  }
  return Certificate;
}

uint32_t PolicyError(int VerifyResult) {
  switch (VerifyResult) {
    case X509_V_OK: return 0;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD: return CERT_E_EXPIRED;
    case X509_V_ERR_INVALID_PURPOSE: return CERT_E_WRONG_USAGE;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE: return TRUST_E_CERT_SIGNATURE;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return CERT_E_CHAINING;
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_CERT_UNTRUSTED: return CERT_E_UNTRUSTEDROOT;
    default: return CERT_E_INVALID_POLICY;
  }
}

}  // namespace

void TlsSetTrustStore(const std::string& PemPath) {
  std::lock_guard<std::mutex> Lock(GTrustMutex);
  if (PemPath == GTrustPath) return;
  GTrustPath = PemPath;
  X509_STORE_free(GTrustRoots);
  GTrustRoots = nullptr;
}

std::string TlsGetTrustStore() {
  std::lock_guard<std::mutex> Lock(GTrustMutex);
  return GTrustPath;
}

HCERTSTORE CertOpenStore(uintptr_t StoreProvider, uint32_t, void*, uint32_t, const void*) {
  if (StoreProvider != CERT_STORE_PROV_MEMORY) return nullptr;
  FCertStore* Store = new FCertStore;
  Store->Certificates = sk_X509_new_null();
  return Store;
}

bool CertCloseStore(HCERTSTORE Store, uint32_t) {
  if (!Store) return false;
  sk_X509_pop_free(Store->Certificates, X509_free);
  delete Store;
  return true;
}

PCCERT_CONTEXT CertCreateCertificateContext(uint32_t EncodingType, const uint8_t* Encoded, uint32_t Size) {
  if (!(EncodingType & X509_ASN_ENCODING) || !Encoded || !Size) return nullptr;
  X509* Certificate = ParseDer(Encoded, Size);
  if (!Certificate) return nullptr;
  FCertContext* Context = new FCertContext;
  Context->Certificate = Certificate;
  Context->Encoded = new uint8_t[Size];
  memcpy(Context->Encoded, Encoded, Size);
  Context->dwCertEncodingType = EncodingType;
  Context->pbCertEncoded = Context->Encoded;
  Context->cbCertEncoded = Size;
  Context->pCertInfo = Certificate;
  return Context;
}

bool CertFreeCertificateContext(PCCERT_CONTEXT Context) {
  if (!Context) return true;
  const FCertContext* Own = static_cast<const FCertContext*>(Context);
  X509_free(Own->Certificate);
  delete[] Own->Encoded;
  delete Own;
  return true;
}

bool CertAddEncodedCertificateToStore(HCERTSTORE Store, uint32_t EncodingType, const uint8_t* Encoded, uint32_t Size,
                                      uint32_t, PCCERT_CONTEXT* OutContext) {
  if (OutContext) *OutContext = nullptr;
  if (!Store || !(EncodingType & X509_ASN_ENCODING) || !Encoded) return false;
  X509* Certificate = ParseDer(Encoded, Size);
  if (!Certificate) return false;
  sk_X509_push(Store->Certificates, Certificate);
  if (OutContext) *OutContext = CertCreateCertificateContext(EncodingType, Encoded, Size);
  return true;
}

bool CertGetCertificateChain(void*, PCCERT_CONTEXT Certificate, const void*, HCERTSTORE Additional,
                             const CERT_CHAIN_PARA* Para, uint32_t, void*, PCCERT_CHAIN_CONTEXT* OutChain) {
  if (OutChain) *OutChain = nullptr;
  if (!Certificate || !OutChain || !Para) return false;
  std::lock_guard<std::mutex> Lock(GTrustMutex);
  if (!GTrustRoots) {
    GTrustRoots = X509_STORE_new();
    // A bundle that cannot be read trusts nothing.
    if (X509_STORE_load_file(GTrustRoots, GTrustPath.c_str()) != 1) ERR_clear_error();
  }
  X509_STORE_CTX* Context = X509_STORE_CTX_new();
  if (!Context) return false;
  X509* Leaf = static_cast<const FCertContext*>(Certificate)->Certificate;
  if (X509_STORE_CTX_init(Context, GTrustRoots, Leaf, Additional ? Additional->Certificates : nullptr) != 1) {
    X509_STORE_CTX_free(Context);
    return false;
  }
  // Server authentication is the one usage the library asks for.
  bool bServerAuth = false;
  for (uint32_t i = 0; i < Para->RequestedUsage.Usage.cUsageIdentifier; ++i) {
    const char* Usage = Para->RequestedUsage.Usage.rgpszUsageIdentifier[i];
    if (Usage && strcmp(Usage, szOID_PKIX_KP_SERVER_AUTH) == 0) bServerAuth = true;
  }
  if (bServerAuth) X509_STORE_CTX_set_purpose(Context, X509_PURPOSE_SSL_SERVER);
  const int Verified = X509_verify_cert(Context);
  FChainContext* Chain = new FChainContext;
  Chain->dwErrorStatus = Verified == 1 ? 0 : PolicyError(X509_STORE_CTX_get_error(Context));
  if (Verified == 1 && Chain->dwErrorStatus == 0) {
    STACK_OF(X509)* Built = X509_STORE_CTX_get0_chain(Context);
    Chain->cElements = Built ? (uint32_t)sk_X509_num(Built) : 0;
  }
  X509_STORE_CTX_free(Context);
  ERR_clear_error();
  *OutChain = Chain;
  return true;
}

void CertFreeCertificateChain(PCCERT_CHAIN_CONTEXT Chain) { delete static_cast<const FChainContext*>(Chain); }

bool CertVerifyCertificateChainPolicy(uintptr_t Policy, PCCERT_CHAIN_CONTEXT Chain, const CERT_CHAIN_POLICY_PARA*,
                                      CERT_CHAIN_POLICY_STATUS* Status) {
  if (Policy != CERT_CHAIN_POLICY_SSL || !Chain || !Status) return false;
  Status->dwError = Chain->dwErrorStatus;
  Status->lChainIndex = Status->dwError ? 0 : -1;
  Status->lElementIndex = Status->dwError ? 0 : -1;
  return true;
}
