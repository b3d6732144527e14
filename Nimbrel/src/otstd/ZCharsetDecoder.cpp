#include "ZCharsetDecoder.h"

#include "ZCharsetTables.h"

#include <cstring>

namespace {

class FUtf8Decoder : public ZByteDecoder {
public:
  int32_t Decode(uint8_t _Byte) override {
    switch (mPhase) {
      case 0:
        if (_Byte < 0x80) return _Byte;
        if ((_Byte & 0xE0) == 0xC0) {
          mAccumulator = (_Byte & 0x1F) << 6;
          mPhase = 1;
        } else if ((_Byte & 0xF0) == 0xE0) {
          mAccumulator = (_Byte & 0x0F) << 12;
          mPhase = 2;
        }
        return -1;
      case 2:
        mAccumulator |= (_Byte & 0x3F) << 6;
        mPhase = 3;
        return -1;
      default:
        mAccumulator |= _Byte & 0x3F;
        mPhase = 0;
        return mAccumulator;
    }
  }
};

class FUtf16Decoder : public ZByteDecoder {
public:
  explicit FUtf16Decoder(bool _bBigEndian) : mBigEndian(_bBigEndian) {}
  int32_t Decode(uint8_t _Byte) override {
    if (mPhase == 0) {
      mAccumulator = _Byte;
      mPhase = 1;
      return -1;
    }
    mPhase = 0;
    return mBigEndian ? (mAccumulator << 8 | _Byte) : (_Byte << 8 | mAccumulator);
  }

private:
  bool mBigEndian;
};

class FTableDecoder : public ZByteDecoder {
public:
  explicit FTableDecoder(const ZCharsetTable& _Table) : mTable(_Table) {}
  int32_t Decode(uint8_t _Byte) override { return _Byte < 0x80 ? _Byte : mTable.mUpper[_Byte - 0x80]; }

private:
  const ZCharsetTable& mTable;
};

}  // namespace

ZCharsetDecoder::ZCharsetDecoder(const char* _Name) {
  const ZString Name = ZString(_Name).ToLower();
  if (Name.Equals("utf-8")) {
    mDecoder = new FUtf8Decoder;
  } else if (Name.Equals("utf-16") || Name.Equals("utf-16be")) {
    mDecoder = new FUtf16Decoder(true);
    mName = ZString("utf-16be");
    return;
  } else if (Name.Equals("utf-16le")) {
    mDecoder = new FUtf16Decoder(false);
  } else {
    for (const ZCharsetTable& Table : GCharsetTables) {
      if (Name.Equals(Table.mName)) mDecoder = new FTableDecoder(Table);
    }
  }
  if (mDecoder) mName = Name;
}

ZCharsetDecoder::~ZCharsetDecoder() { delete mDecoder; }

void ZCharsetDecoder::Feed(uint8_t _Byte) { mLast = mDecoder ? mDecoder->Decode(_Byte) : _Byte; }

namespace {

// Walks the characters as the formatter counts them; stops after _MaxChars of them.
void WalkUtf8(const char* _Text, uint64_t _MaxChars, uint64_t& _OutChars, uint64_t& _OutBytes) {
  _OutChars = _OutBytes = 0;
  if (!_Text) return;
  const uint8_t* Each = reinterpret_cast<const uint8_t*>(_Text);
  while (*Each && _OutChars < _MaxChars) {
    const uint8_t Lead = *Each;
    int32_t Continuations;
    if (Lead < 0x80) Continuations = 0;
    else if ((Lead & 0xE0) == 0xC0) Continuations = 1;
    else if ((Lead & 0xF0) == 0xE0) Continuations = 2;
    else {
      // A four-byte lead or a stray continuation byte is passed over uncounted.
      ++Each;
      continue;
    }
    for (int32_t i = 1; i <= Continuations; ++i) {
      if ((Each[i] & 0xC0) != 0x80) return;
    }
    Each += Continuations + 1;
    ++_OutChars;
    _OutBytes += (uint64_t)Continuations + 1;
  }
}

}  // namespace

uint64_t Utf8CharCount(const char* _Text) {
  uint64_t Chars, Bytes;
  WalkUtf8(_Text, ~0ull, Chars, Bytes);
  return Chars;
}

uint64_t Utf8ByteLength(const char* _Text) {
  uint64_t Chars, Bytes;
  WalkUtf8(_Text, ~0ull, Chars, Bytes);
  return Bytes;
}

uint64_t Utf8ByteLengthOfChars(const char* _Text, uint64_t _MaxChars) {
  uint64_t Chars, Bytes;
  WalkUtf8(_Text, _MaxChars, Chars, Bytes);
  return Bytes;
}
