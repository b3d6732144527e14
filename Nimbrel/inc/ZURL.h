// The library's URL value: parsed from the configuration's and the services' texts, written back
// as request targets and absolute texts, compared and hashed for connection reuse, and resolved
// against redirect locations. A host may carry an alias ("alias!host"): the connection goes to the
// host and the alias is what the Host header names.
#pragma once

#include "ZArray.h"
#include "ZObject.h"
#include "ZString.h"
#include "ZTree.h"

#include <cstdint>

class ZUrl : public ZObject, public ZHashable {
public:
  ZUrl();
  explicit ZUrl(const char* _Text);
  ZUrl(const ZUrl& _Other);
  ZUrl& operator=(const ZUrl& _Other);
  ~ZUrl() override;

  // Parsing never fails; what it cannot read makes the URL invalid.
  void Parse(const char* _Text);
  // Scheme, host and path set and a port; and nothing in host, path or query that would break a
  // request line (blanks, control bytes).
  bool IsValid() const;
  bool Equals(const ZUrl& _Other) const;
  bool operator==(const ZUrl& _Other) const { return Equals(_Other); }
  uint32_t GetHash() const override;

  ZString GetQueryText() const;
  ZString GetPathAndQuery() const;
  // Empty when not valid; the port is always written.
  ZString ToString(bool _bWithAlias = false, bool _bPathOnly = false) const;
  // The text as ToString writes it, cut before its query: what log lines show of a request.
  ZString ToStringWithoutQuery() const;
  static ZUrl Resolve(const ZUrl& _Base, const char* _Reference);
  void SetPathAndQuery(const char* _Text);

  const ZString& GetScheme() const { return mScheme; }
  const ZString& GetHost() const { return mHost; }
  const ZString& GetHostAlias() const { return mHostAlias; }
  const ZString& GetPath() const { return mPath; }
  int32_t GetPort() const { return mPort; }
  bool IsSecure() const { return mScheme.Equals("https"); }
  // The value of a name given once; null when absent or given more than once.
  const ZString* FindQueryValue(const char* _Name) const;

private:
  void ClearQuery();
  void CopyFrom(const ZUrl& _Other);

  ZString mScheme;
  ZString mHost;
  ZString mHostAlias;
  ZString mPath;
  ZTree<ZString, ZString> mSingle;
  ZTree<ZString, ZArray<ZString>*> mMulti;
  mutable uint32_t mHash = 0;
  int32_t mPort = -1;
};

// The name the code knew before.
using ZURL = ZUrl;
