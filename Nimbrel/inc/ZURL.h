// The library's form of a web address: scheme, host, port and path.
#pragma once

#include <string>

struct ZURL {
  std::string mScheme;  // lower case: "https"
  std::string mHost;    // a name, an IPv4 address or a bracketed IPv6 address
  int mPort = 0;        // 0: the scheme's own
  std::string mPath = "/";

  // "scheme://host[:port][/path]". False, the address left as it was, for anything else: no
  // scheme or host, user information ('@'), a port outside 1..65535, blanks or control bytes.
  bool Parse(const char* _Text);
  // The same form; the port only when one was given.
  std::string ToString() const;
  bool IsSecure() const { return mScheme == "https"; }
  // The port the address leads to: the given one, else 443 for https and 80 for http.
  int GetEffectivePort() const;
};
