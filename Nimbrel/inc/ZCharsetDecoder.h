// Bytes of a named character set into code points: UTF-8, UTF-16 of either order, and 24
// single-byte sets. An unknown set passes bytes through.
#pragma once

#include "ZObject.h"
#include "ZString.h"

#include <cstdint>

class ZByteDecoder : public ZObject {
public:
  // The code point the byte completes, or -1.
  virtual int32_t Decode(uint8_t _Byte) = 0;

protected:
  int32_t mPhase = 0;
  int32_t mAccumulator = 0;
};

class ZCharsetDecoder : public ZObject {
public:
  explicit ZCharsetDecoder(const char* _Name);
  ~ZCharsetDecoder() override;
  ZCharsetDecoder(const ZCharsetDecoder&) = delete;
  ZCharsetDecoder& operator=(const ZCharsetDecoder&) = delete;

  void Feed(uint8_t _Byte);
  int32_t Last() const { return mLast; }
  // Lower case; null for an unknown set.
  const ZString& GetName() const { return mName; }
  bool IsKnown() const { return mDecoder != nullptr; }

private:
  int32_t mLast = -1;
  ZByteDecoder* mDecoder = nullptr;
  ZString mName;
};

// Characters of a UTF-8 text: one per ASCII byte and per complete two- or three-byte sequence;
// four-byte leads and stray continuation bytes are skipped; the count stops at a broken sequence.
uint64_t Utf8CharCount(const char* _Text);
// The bytes of the characters Utf8CharCount counts.
uint64_t Utf8ByteLength(const char* _Text);
// The bytes of the first _MaxChars characters of that walk.
uint64_t Utf8ByteLengthOfChars(const char* _Text, uint64_t _MaxChars);
