// The 8-bit text that JSON documents and the writer's output live in.
#include "Json.h"

#include "UnStringConv.h"

#include <cstring>
#include <string>

FJsonText::FJsonText(const ANSICHAR* _Text) { Append(_Text); }

FJsonText::FJsonText(const ANSICHAR* _Text, INT _Len) {
  if (!_Text || _Len <= 0) return;
  const void* Nul = std::memchr(_Text, 0, (size_t)_Len);
  Append(_Text, Nul ? (INT)(static_cast<const ANSICHAR*>(Nul) - _Text) : _Len);
}

void FJsonText::Append(const ANSICHAR* _Text, INT _Len) {
  if (!_Text || _Len <= 0) return;
  const INT Old = Len();
  // The first append also makes room for the terminator; later ones write over it.
  mData.Add(mData.Num() ? _Len : _Len + 1);
  std::memcpy(mData.GetData() + Old, _Text, (size_t)_Len);
  mData(Old + _Len) = 0;
}

void FJsonText::Append(const ANSICHAR* _Text) {
  if (_Text) Append(_Text, (INT)std::strlen(_Text));
}

UBOOL FJsonText::Equals(const ANSICHAR* _Other) const {
  return std::strcmp(**this, _Other ? _Other : "") == 0;
}

FString FJsonText::ToString() const {
  const ANSICHAR* Text = **this;
  const INT Length = Len();
  std::string Out;
  Out.reserve((size_t)Length);
  for (INT i = 0; i < Length;) {
    if ((BYTE)Text[i] < 0x80) {
      Out += Text[i++];
      continue;
    }
    INT Bytes = 1;
    const DWORD CodePoint = appDecodeUtf8Char(Text + i, Length - i, Bytes);
    // A decoder's replacement means the bytes were malformed, unless they spelt U+FFFD itself.
    const bool bMalformed = CodePoint == UNICODE_REPLACEMENT_CHAR && !(Bytes == 3 && std::memcmp(Text + i, "\xEF\xBF\xBD", 3) == 0);
    if (bMalformed) Out += '?';
    else Out.append(Text + i, (size_t)Bytes);
    i += Bytes;
  }
  return FString(std::move(Out));
}
