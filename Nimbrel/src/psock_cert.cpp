// The server certificate checks: the chain during the handshake, the host name after it.
#include "psock.h"

#include "TlsCertChain.h"
#include "TlsClient.h"

#include <cctype>
#include <cstring>
#include <string>

int32_t psock_verify_cert_chain(const uint8_t* _List, int32_t _Length) {
  if (!_List || _Length < 3) return TLS_ERROR_BAD_CERTIFICATE;
  HCERTSTORE Store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, nullptr, 0, nullptr);
  PCCERT_CONTEXT Server = nullptr;
  bool bWellFormed = Store != nullptr;
  for (int32_t At = 0; bWellFormed && At < _Length;) {
    if (At + 3 > _Length) {
      bWellFormed = false;
      break;
    }
    const int32_t Size = _List[At] << 16 | _List[At + 1] << 8 | _List[At + 2];
    At += 3;
    if (Size <= 0 || At + Size > _Length) {
      bWellFormed = false;
      break;
    }
    if (!Server) {
      Server = CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, _List + At, (uint32_t)Size);
      bWellFormed = Server != nullptr;
    } else {
      CertAddEncodedCertificateToStore(Store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, _List + At, (uint32_t)Size,
                                       CERT_STORE_ADD_ALWAYS, nullptr);
    }
    At += Size;
  }
  bool bAccepted = false;
  if (bWellFormed && Server) {
    const char* const Usages[] = {szOID_PKIX_KP_SERVER_AUTH};
    CERT_CHAIN_PARA Para;
    Para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    Para.RequestedUsage.Usage.cUsageIdentifier = 1;
    Para.RequestedUsage.Usage.rgpszUsageIdentifier = Usages;
    PCCERT_CHAIN_CONTEXT Chain = nullptr;
    if (CertGetCertificateChain(nullptr, Server, nullptr, Store, &Para, CERT_CHAIN_REVOCATION_CHECK_EXCLUDE_ROOT_FLAG,
                                nullptr, &Chain)) {
      SSL_EXTRA_CERT_CHAIN_POLICY_PARA Ssl;
      Ssl.dwAuthType = AUTHTYPE_SERVER;
      CERT_CHAIN_POLICY_PARA Policy;
      Policy.pvExtraPolicyPara = &Ssl;
      CERT_CHAIN_POLICY_STATUS Status;
      bAccepted = CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, Chain, &Policy, &Status) && Status.dwError == 0;
      CertFreeCertificateChain(Chain);
    }
  }
  CertFreeCertificateContext(Server);
  if (Store) CertCloseStore(Store, 0);
  return bAccepted ? 0 : TLS_ERROR_BAD_CERTIFICATE;
}

bool psock_wildcard_match(const char* _Pattern, const char* _Host) {
  if (!_Pattern || !_Host) return false;
  std::string Pattern(_Pattern), Host(_Host);
  for (char& C : Pattern) C = (char)tolower((unsigned char)C);
  for (char& C : Host) C = (char)tolower((unsigned char)C);
  int64_t P = (int64_t)Pattern.size() - 1, H = (int64_t)Host.size() - 1;
  while (P >= 0 && H >= 0) {
    if (Pattern[(size_t)P] != '*') {
      if (Pattern[(size_t)P] != Host[(size_t)H]) return false;
      --P;
      --H;
      continue;
    }
    // A "*" takes host characters up to its stop character: the one before it, or "." when the
    // star leads, so a leading "*." stands for exactly one label.
    const bool bLeading = P == 0;
    const char Stop = bLeading ? '.' : Pattern[(size_t)P - 1];
    while (H >= 0 && Host[(size_t)H] != Stop) --H;
    if (H >= 0) {
      --H;
      P -= bLeading ? 1 : 2;
    } else {
      --P;
    }
  }
  return P < 0 && H < 0;
}

bool psock_match_host(const PSockSocket* _Socket, const char* _Host) {
  if (!_Socket || !_Socket->mTls) return true;
  if (!_Socket->mSession || !_Host) return false;
  for (int32_t i = 0;; ++i) {
    const char* Name = TlsGetCertSubjectAltDnsName(_Socket->mSession, i);
    if (!Name) break;
    if (psock_wildcard_match(Name, _Host)) return true;
  }
  const char* Common = TlsGetCertDn(_Socket->mSession, TLS_X509_COMMON_NAME);
  return Common && psock_wildcard_match(Common, _Host);
}
