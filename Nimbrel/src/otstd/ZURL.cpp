#include "ZURL.h"

#include <cctype>
#include <cstring>

namespace {

bool IsSchemeChar(char _C) { return std::isalnum((unsigned char)_C) || _C == '+' || _C == '-' || _C == '.'; }
bool IsHostChar(char _C) { return std::isalnum((unsigned char)_C) || _C == '-' || _C == '.' || _C == '_'; }

}  // namespace

bool ZURL::Parse(const char* _Text) {
  if (!_Text) return false;
  const std::string Text(_Text);
  for (char C : Text) {
    if ((unsigned char)C <= ' ' || C == 0x7F) return false;
  }
  const size_t SchemeEnd = Text.find("://");
  if (SchemeEnd == std::string::npos || SchemeEnd == 0 || !std::isalpha((unsigned char)Text[0])) return false;
  ZURL Result;
  for (size_t i = 0; i < SchemeEnd; ++i) {
    if (!IsSchemeChar(Text[i])) return false;
    Result.mScheme += (char)std::tolower((unsigned char)Text[i]);
  }

  const size_t AuthorityStart = SchemeEnd + 3;
  size_t AuthorityEnd = Text.find_first_of("/?#", AuthorityStart);
  if (AuthorityEnd == std::string::npos) AuthorityEnd = Text.size();
  const std::string Authority = Text.substr(AuthorityStart, AuthorityEnd - AuthorityStart);
  if (Authority.empty() || Authority.find('@') != std::string::npos) return false;

  size_t PortStart = std::string::npos;
  if (Authority[0] == '[') {
    const size_t Close = Authority.find(']');
    if (Close == std::string::npos || Close == 1) return false;
    for (size_t i = 1; i < Close; ++i) {
      if (!std::isxdigit((unsigned char)Authority[i]) && Authority[i] != ':' && Authority[i] != '.') return false;
    }
    Result.mHost = Authority.substr(0, Close + 1);
    if (Close + 1 < Authority.size()) {
      if (Authority[Close + 1] != ':') return false;
      PortStart = Close + 2;
    }
  } else {
    const size_t Colon = Authority.find(':');
    Result.mHost = Authority.substr(0, Colon);
    if (Result.mHost.empty()) return false;
    for (char C : Result.mHost) {
      if (!IsHostChar(C)) return false;
    }
    if (Colon != std::string::npos) PortStart = Colon + 1;
  }
  if (PortStart != std::string::npos) {
    const std::string Port = Authority.substr(PortStart);
    if (Port.empty() || Port.size() > 5) return false;
    int Value = 0;
    for (char C : Port) {
      if (!std::isdigit((unsigned char)C)) return false;
      Value = Value * 10 + (C - '0');
    }
    if (Value < 1 || Value > 65535) return false;
    Result.mPort = Value;
  }

  Result.mPath = AuthorityEnd < Text.size() ? Text.substr(AuthorityEnd) : "/";
  if (Result.mPath[0] != '/') Result.mPath = "/" + Result.mPath;
  *this = Result;
  return true;
}

std::string ZURL::ToString() const {
  std::string Text = mScheme + "://" + mHost;
  if (mPort) Text += ":" + std::to_string(mPort);
  return Text + mPath;
}

int ZURL::GetEffectivePort() const {
  if (mPort) return mPort;
  if (mScheme == "https") return 443;
  if (mScheme == "http") return 80;
  return 0;
}
