#include "ZBase64.h"

#include "ZStringBuilder.h"

#include <cstring>

namespace {
const char GAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int32_t Sextet(char _Char) {
  if (_Char >= 'A' && _Char <= 'Z') return _Char - 'A';
  if (_Char >= 'a' && _Char <= 'z') return _Char - 'a' + 26;
  if (_Char >= '0' && _Char <= '9') return _Char - '0' + 52;
  if (_Char == '+') return 62;
  if (_Char == '/') return 63;
  return -1;
}
}  // namespace

ZString ZBase64Encode(const void* _Bytes, uint64_t _Length) {
  const uint8_t* Bytes = static_cast<const uint8_t*>(_Bytes);
  ZStringBuilder Text(_Length * 4 / 3 + 2);
  uint64_t i = 0;
  for (; i + 3 <= _Length; i += 3) {
    const uint32_t Group = (uint32_t)Bytes[i] << 16 | (uint32_t)Bytes[i + 1] << 8 | Bytes[i + 2];
    for (int32_t Shift = 18; Shift >= 0; Shift -= 6) Text.AppendChar(GAlphabet[(Group >> Shift) & 63]);
  }
  if (_Length - i == 1) {
    const uint32_t Group = (uint32_t)Bytes[i] << 16;
    Text.AppendChar(GAlphabet[(Group >> 18) & 63]);
    Text.AppendChar(GAlphabet[(Group >> 12) & 63]);
    Text.Append("==");
  } else if (_Length - i == 2) {
    const uint32_t Group = (uint32_t)Bytes[i] << 16 | (uint32_t)Bytes[i + 1] << 8;
    Text.AppendChar(GAlphabet[(Group >> 18) & 63]);
    Text.AppendChar(GAlphabet[(Group >> 12) & 63]);
    Text.AppendChar(GAlphabet[(Group >> 6) & 63]);
    Text.AppendChar('=');
  }
  return Text.ToString();
}

bool ZBase64Decode(const char* _Text, ZArray<uint8_t>* _Out) {
  if (!_Text || !_Out) return false;
  _Out->Clear();
  const uint64_t Length = strlen(_Text);
  if (Length % 4) return true;
  for (uint64_t Group = 0; Group < Length; Group += 4) {
    uint32_t Bits = 0;
    int32_t Padding = 0;
    for (int32_t i = 0; i < 4; ++i) {
      const char Char = _Text[Group + (uint64_t)i];
      int32_t Value;
      if (Char == '=' && Group + (uint64_t)i >= Length - 2) {
        Value = 0;
        ++Padding;
      } else {
        Value = Padding ? -1 : Sextet(Char);
        if (Value < 0) {
          _Out->Clear();
          return false;
        }
      }
      Bits = Bits << 6 | (uint32_t)Value;
    }
    const uint8_t Bytes[3] = {(uint8_t)(Bits >> 16), (uint8_t)(Bits >> 8), (uint8_t)Bits};
    _Out->AppendRange(Bytes, (uint64_t)(3 - Padding));
  }
  return true;
}
