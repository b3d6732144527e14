#include "ZStringBuilder.h"

#include "ZCharsetDecoder.h"
#include "ZString.h"

#include <cstring>

ZString ZStringBuilder::ToString() const { return ZString(*this); }

void ZStringBuilder::Append(const char* _Bytes, uint64_t _Count) {
  if (!_Count) return;
  const char* Own = mBytes.Data();
  if (Own && _Bytes >= Own && _Bytes < Own + mBytes.Capacity()) {
    // The bytes are this builder's own, which growing may move.
    ZArray<char> Copy(_Count);
    Copy.AppendRange(_Bytes, _Count);
    mBytes.AppendRange(Copy.Data(), _Count);
    return;
  }
  mBytes.AppendRange(_Bytes, _Count);
}

void ZStringBuilder::Append(const ZString& _Text) { Append(_Text.CStr(), _Text.Length()); }

void ZStringBuilder::Append(const char* _Text) {
  if (_Text) Append(_Text, strlen(_Text));
}

void ZStringBuilder::AppendChar(char _Byte) { mBytes.Append(_Byte); }

void ZStringBuilder::AppendRepeated(char _Byte, int64_t _Count) {
  if (_Count <= 0) return;
  char Run[64];
  memset(Run, _Byte, sizeof(Run));
  for (; _Count > 0; _Count -= (int64_t)sizeof(Run)) mBytes.AppendRange(Run, _Count < (int64_t)sizeof(Run) ? (uint64_t)_Count : sizeof(Run));
}

void ZStringBuilder::AppendDecodedUtf8(const char* _Bytes, uint64_t _Count) {
  ZCharsetDecoder Decoder("utf-8");
  for (uint64_t i = 0; i < _Count; ++i) {
    Decoder.Feed((uint8_t)_Bytes[i]);
    if (Decoder.Last() >= 0) AppendChar((char)(Decoder.Last() & 0xFF));
  }
}

void ZStringBuilder::AppendDecimal(uint64_t _Value, int32_t _Width, int32_t _Precision, char _Pad, char _Sign) {
  char Digits[20];
  int32_t Count = 0;
  do {
    Digits[Count++] = (char)('0' + _Value % 10);
    _Value /= 10;
  } while (_Value);
  const int32_t Body = _Precision > Count ? _Precision : Count;
  const int32_t Total = Body + (_Sign ? 1 : 0);
  if (Total < _Width) AppendRepeated(_Pad, _Width - Total);
  if (_Sign) AppendChar(_Sign);
  AppendRepeated('0', Body - Count);
  while (Count) AppendChar(Digits[--Count]);
}

void ZStringBuilder::AppendHex(uint64_t _Value, bool _bUpper, const char* _Prefix, int32_t _Width, int32_t _Precision,
                               char _Pad) {
  const char* Alphabet = _bUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  char Digits[16];
  int32_t Count = 0;
  do {
    Digits[Count++] = Alphabet[_Value & 15];
    _Value >>= 4;
  } while (_Value);
  const int32_t Body = _Precision > Count ? _Precision : Count;
  const int32_t PrefixLength = _Prefix ? (int32_t)strlen(_Prefix) : 0;
  if (PrefixLength + Body < _Width) AppendRepeated(_Pad, _Width - PrefixLength - Body);
  Append(_Prefix);
  AppendRepeated('0', Body - Count);
  while (Count) AppendChar(Digits[--Count]);
}

void ZStringBuilder::AppendDouble(double _Value) {
  uint64_t Bits;
  memcpy(&Bits, &_Value, 8);
  if (Bits >> 63) AppendChar('-');
  const int32_t Field = (int32_t)((Bits >> 52) & 0x7FF);
  const uint64_t Mantissa = Bits & ((1ull << 52) - 1);
  int32_t Exponent;
  bool bStop = false;
  if (Field == 0) {
    Append("0.");
    Exponent = -1022;
  } else if (Field == 2047) {
    if (!Mantissa) {
      Append("inf");
      return;
    }
    Append("nan#");
    bStop = true;
    Exponent = 0;
  } else {
    Append("1.");
    Exponent = Field - 1023;
  }
  if (Mantissa) {
    int32_t Lowest = 0;
    while (!((Mantissa >> Lowest) & 1)) ++Lowest;
    for (int32_t Bit = 51; Bit >= Lowest; --Bit) AppendChar(((Mantissa >> Bit) & 1) ? '1' : '0');
  }
  AppendChar('b');
  if (bStop || Exponent == 0) return;
  Append("*2");
  if (Exponent == 1) return;
  AppendChar('^');
  AppendInt32(Exponent);
}

void ZStringBuilder::Format(const char* _Format, const ZFormatArg* _Args, uint64_t _Count) {
  if (!_Format) return;
  const uint64_t Start = Length();
  uint64_t Next = 0;
  // A directive without its argument reads 0.
  auto Take = [&]() -> uint64_t { return Next < _Count ? _Args[Next++].mBits : (Next++, 0); };
  for (const char* Each = _Format; *Each; ++Each) {
    if (*Each != '%') {
      const char* Run = Each;
      while (Each[1] && Each[1] != '%') ++Each;
      Append(Run, (uint64_t)(Each - Run + 1));
      continue;
    }
    ++Each;
    if (!*Each) break;
    char Sign = 0, Pad = ' ';
    bool bAlternate = false;
    for (; Each[1]; ++Each) {
      if (*Each == '-') continue;
      if (*Each == '+') Sign = '+';
      else if (*Each == ' ') Sign = ' ';
      else if (*Each == '#') bAlternate = true;
      else if (*Each == '0') Pad = '0';
      else break;
    }
    int32_t Width = 0;
    if (*Each == '*') {
      Width = (int32_t)Take();
      ++Each;
    } else {
      while (*Each >= '0' && *Each <= '9') Width = Width * 10 + (*Each++ - '0');
    }
    int32_t Precision = -1;
    if (*Each == '.') {
      ++Each;
      Precision = 0;
      if (*Each == '*') {
        Precision = (int32_t)Take();
        ++Each;
      } else {
        while (*Each >= '0' && *Each <= '9') Precision = Precision * 10 + (*Each++ - '0');
      }
    }
    int32_t Size = 32;
    if (*Each == 'H') Size = 8, ++Each;
    else if (*Each == 'h') Size = 16, ++Each;
    else if (*Each == 'l') Size = 32, ++Each;
    else if (*Each == 'L') Size = 64, ++Each;
    const char Conversion = *Each;
    if (!Conversion) break;
    auto Unsigned = [&](uint64_t _Bits) -> uint64_t {
      return Size == 64 ? _Bits : _Bits & ((1ull << Size) - 1);
    };
    auto Signed = [&](uint64_t _Bits) -> int64_t {
      switch (Size) {
        case 8: return (int8_t)_Bits;
        case 16: return (int16_t)_Bits;
        case 32: return (int32_t)_Bits;
        default: return (int64_t)_Bits;
      }
    };
    switch (Conversion) {
      case '%': AppendChar('%'); break;
      case 'd':
      case 'i': {
        const int64_t Value = Signed(Take());
        char ValueSign = Sign;
        uint64_t Magnitude = (uint64_t)Value;
        if (Value < 0) {
          Magnitude = 0 - (uint64_t)Value;
          ValueSign = '-';
        }
        AppendDecimal(Magnitude, Width, Precision < 0 ? 1 : Precision, Pad, ValueSign);
        break;
      }
      case 'u': AppendDecimal(Unsigned(Take()), Width, Precision < 0 ? 1 : Precision, Pad, Sign); break;
      case 'x':
      case 'X': {
        const uint64_t Value = Unsigned(Take());
        const char* Prefix = bAlternate && Value ? (Conversion == 'x' ? "0x" : "0X") : nullptr;
        AppendHex(Value, Conversion == 'X', Prefix, Width, Precision < 0 ? 1 : Precision, Pad);
        break;
      }
      case 'p': AppendHex(Take(), true, nullptr, 0, 1, Pad); break;
      case 'c': AppendChar((char)Take()); break;
      case 's': {
        const char* Text = reinterpret_cast<const char*>((uintptr_t)Take());
        if (!Text) {
          if (Precision != 0) Append("(null)");
          break;
        }
        if (Size == 8 || Size == 16) {
          const int64_t Characters = (int64_t)Utf8CharCount(Text);
          AppendRepeated(' ', Width - Characters);
          const uint64_t Bytes = Precision >= 0 ? Utf8ByteLengthOfChars(Text, (uint64_t)Precision) : Utf8ByteLength(Text);
          AppendDecodedUtf8(Text, Bytes);
        } else {
          const uint64_t Length = strlen(Text);
          AppendRepeated(' ', Width - (int64_t)Length);
          Append(Text, Precision >= 0 && (uint64_t)Precision < Length ? (uint64_t)Precision : Length);
        }
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G': {
        const uint64_t Bits = Take();
        double Value;
        memcpy(&Value, &Bits, 8);
        AppendDouble(Value);
        break;
      }
      case 'n': {
        // Writes through the argument: formats are the program's own, never outside text.
        int32_t* Out = reinterpret_cast<int32_t*>((uintptr_t)Take());
        if (Out) *Out = (int32_t)(Length() - Start);
        break;
      }
      default: AppendChar(Conversion); break;
    }
  }
}
