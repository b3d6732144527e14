#include "ZURL.h"

#include "ZHash.h"
#include "ZStringBuilder.h"

#include <cstring>

ZUrl::ZUrl() : mScheme("http"), mPath("/") {}
ZUrl::ZUrl(const char* _Text) : ZUrl() { Parse(_Text); }
ZUrl::ZUrl(const ZUrl& _Other) : ZObject(), ZHashable() { CopyFrom(_Other); }

ZUrl& ZUrl::operator=(const ZUrl& _Other) {
  if (this != &_Other) {
    ClearQuery();
    CopyFrom(_Other);
  }
  return *this;
}

ZUrl::~ZUrl() { ClearQuery(); }

void ZUrl::CopyFrom(const ZUrl& _Other) {
  mScheme = _Other.mScheme;
  mHost = _Other.mHost;
  mHostAlias = _Other.mHostAlias;
  mPath = _Other.mPath;
  mSingle = _Other.mSingle;
  for (auto It = _Other.mMulti.Begin(); !It.IsEnd(); It.Next()) {
    mMulti.Insert(It.Key(), new ZArray<ZString>(*It.Value()));
  }
  mHash = _Other.mHash;
  mPort = _Other.mPort;
}

void ZUrl::ClearQuery() {
  for (auto It = mMulti.Begin(); !It.IsEnd(); It.Next()) delete It.Value();
  mMulti.Clear();
  mSingle.Clear();
}

void ZUrl::Parse(const char* _Text) {
  mHash = 0;
  const char* Text = _Text ? _Text : "";
  const char* Rest = Text;
  if (const char* Separator = strstr(Text, "://")) {
    mScheme = ZString(Text, (uint64_t)(Separator - Text)).ToLower();
    if (mScheme.Equals("http")) mPort = 80;
    else if (mScheme.Equals("https")) mPort = 443;
    Rest = Separator + 3;
  } else {
    mScheme = ZString("http");
    mPort = 80;
  }
  const char* Scan = Rest + strcspn(Rest, "/:?!");
  mHostAlias = ZString();
  if (*Scan == '!') {
    mHostAlias = ZString(Rest, (uint64_t)(Scan - Rest));
    Rest = Scan + 1;
  }
  const char* HostEnd = Rest + strcspn(Rest, "/:?");
  mHost = ZString(Rest, (uint64_t)(HostEnd - Rest));
  Rest = HostEnd;
  if (*Rest == ':') {
    ++Rest;
    if (!*Rest) {
      mPort = 0;
      mPath = ZString("/");
      ClearQuery();
      return;
    }
    int32_t Port = 0;
    for (; *Rest && *Rest != '/' && *Rest != '?'; ++Rest) Port = (int32_t)((uint32_t)Port * 10 + (uint32_t)(*Rest - '0'));
    mPort = Port;
  }
  if (*Rest) {
    SetPathAndQuery(Rest);
  } else {
    mPath = ZString("/");
    ClearQuery();
  }
}

void ZUrl::SetPathAndQuery(const char* _Text) {
  mHash = 0;
  ClearQuery();
  const char* Text = _Text ? _Text : "";
  const char* Question = strchr(Text, '?');
  mPath = Question ? ZString(Text, (uint64_t)(Question - Text)) : ZString(Text);
  if (!Question) return;
  for (const char* Piece = Question + 1; *Piece;) {
    const char* End = Piece + strcspn(Piece, "&");
    const char* Equals = static_cast<const char*>(memchr(Piece, '=', (size_t)(End - Piece)));
    const ZString Name(Piece, (uint64_t)((Equals ? Equals : End) - Piece));
    const ZString Value = Equals ? ZString(Equals + 1, (uint64_t)(End - Equals - 1)) : ZString("");
    auto Multi = mMulti.Find(Name);
    if (!Multi.IsEnd()) {
      Multi.Value()->Append(Value);
    } else {
      auto Single = mSingle.Find(Name);
      if (Single.IsEnd()) {
        mSingle.Insert(Name, Value);
      } else {
        ZArray<ZString>* Values = new ZArray<ZString>;
        Values->Append(Single.Value());
        Values->Append(Value);
        mSingle.Erase(Single);
        mMulti.Insert(Name, Values);
      }
    }
    Piece = *End ? End + 1 : End;
  }
}

namespace {
// What a request line cannot carry.
bool IsClean(const ZString& _Text) {
  for (uint64_t i = 0; i < _Text.Length(); ++i) {
    const unsigned char Byte = (unsigned char)_Text.CStr()[i];
    if (Byte <= ' ' || Byte == 0x7F) return false;
  }
  return true;
}
}  // namespace

bool ZUrl::IsValid() const {
  if (mScheme.IsEmpty() || mHost.IsEmpty() || mPath.IsEmpty() || mPort < 0) return false;
  if (!IsClean(mHost) || !IsClean(mHostAlias) || !IsClean(mPath)) return false;
  for (auto It = mSingle.Begin(); !It.IsEnd(); It.Next()) {
    if (!IsClean(It.Key()) || !IsClean(It.Value())) return false;
  }
  for (auto It = mMulti.Begin(); !It.IsEnd(); It.Next()) {
    if (!IsClean(It.Key())) return false;
    for (uint64_t i = 0; i < It.Value()->Count(); ++i) {
      if (!IsClean((*It.Value())[i])) return false;
    }
  }
  return true;
}

uint32_t ZUrl::GetHash() const {
  if (mHash) return mHash;
  uint32_t Hash = 0;
  auto Mix = [&Hash](uint32_t _Part) { Hash = HashMix(Hash, _Part); };
  Mix(mScheme.GetHash());
  Mix(mHost.GetHash());
  if (mHostAlias.HasContent()) Mix(mHostAlias.GetHash());
  Mix(mPath.GetHash());
  Mix((uint32_t)mPort);
  for (auto It = mSingle.Begin(); !It.IsEnd(); It.Next()) {
    Mix(It.Key().GetHash());
    Mix(It.Value().GetHash());
  }
  for (auto It = mMulti.Begin(); !It.IsEnd(); It.Next()) {
    Mix(It.Key().GetHash());
    Mix(It.Value()->GetHash());
  }
  mHash = HashFinish(Hash) | 0x80000000u;
  return mHash;
}

bool ZUrl::Equals(const ZUrl& _Other) const {
  if (GetHash() != _Other.GetHash() || !mScheme.Equals(_Other.mScheme) || !mHostAlias.Equals(_Other.mHostAlias) ||
      !mHost.Equals(_Other.mHost) || !mPath.Equals(_Other.mPath) || mPort != _Other.mPort || !mSingle.Equals(_Other.mSingle) ||
      mMulti.Count() != _Other.mMulti.Count()) {
    return false;
  }
  for (auto A = mMulti.Begin(), B = _Other.mMulti.Begin(); !A.IsEnd(); A.Next(), B.Next()) {
    const ZArray<ZString>& Left = *A.Value();
    const ZArray<ZString>& Right = *B.Value();
    if (!A.Key().Equals(B.Key()) || Left.Count() != Right.Count()) return false;
    for (uint64_t i = 0; i < Left.Count(); ++i) {
      if (!Left[i].Equals(Right[i])) return false;
    }
  }
  return true;
}

ZString ZUrl::GetQueryText() const {
  if (!mSingle.Count() && !mMulti.Count()) return ZString("");
  ZStringBuilder Text(64);
  Text.AppendChar('?');
  bool bFirst = true;
  auto Add = [&](const ZString& _Name, const ZString& _Value) {
    if (!bFirst) Text.AppendChar('&');
    bFirst = false;
    Text.Append(_Name);
    Text.AppendChar('=');
    Text.Append(_Value);
  };
  for (auto It = mSingle.Begin(); !It.IsEnd(); It.Next()) Add(It.Key(), It.Value());
  for (auto It = mMulti.Begin(); !It.IsEnd(); It.Next()) {
    for (uint64_t i = 0; i < It.Value()->Count(); ++i) Add(It.Key(), (*It.Value())[i]);
  }
  return Text.ToString();
}

ZString ZUrl::GetPathAndQuery() const { return mPath + GetQueryText(); }

ZString ZUrl::ToString(bool _bWithAlias, bool _bPathOnly) const {
  if (!IsValid()) return ZString("");
  ZStringBuilder Text(128);
  Text.Append(mScheme);
  Text.Append("://");
  if (_bWithAlias && mHostAlias.HasContent()) {
    Text.Append(mHostAlias);
    Text.AppendChar('!');
  }
  Text.Append(mHost);
  Text.AppendChar(':');
  Text.AppendInt32(mPort);
  Text.Append(mPath);
  if (!_bPathOnly) Text.Append(GetQueryText());
  return Text.ToString();
}

ZUrl ZUrl::Resolve(const ZUrl& _Base, const char* _Reference) {
  const char* Reference = _Reference ? _Reference : "";
  if (strncmp(Reference, "http://", 7) == 0 || strncmp(Reference, "https://", 8) == 0) return ZUrl(Reference);
  ZUrl Result;
  Result.mScheme = _Base.mScheme;
  Result.mHostAlias = _Base.mHostAlias;
  Result.mHost = _Base.mHost;
  Result.mPort = _Base.mPort;
  if (*Reference == '/') {
    Result.SetPathAndQuery(Reference);
  } else {
    const int64_t Slash = _Base.mPath.FindLast('/');
    const ZString Directory = Slash >= 0 ? _Base.mPath.Slice(0, (uint64_t)Slash + 1) : ZString("/");
    Result.SetPathAndQuery((Directory + Reference).CStr());
  }
  return Result;
}

const ZString* ZUrl::FindQueryValue(const char* _Name) const {
  auto It = mSingle.Find(ZString(_Name));
  return It.IsEnd() ? nullptr : &It.Value();
}

ZString ZUrl::ToStringWithoutQuery() const {
  const ZString Text = ToString();
  const int64_t Question = Text.Find('?');
  return Question < 0 ? Text : Text.Slice(0, (uint64_t)Question);
}
