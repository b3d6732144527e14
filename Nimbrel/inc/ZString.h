// The library's reference-counted byte string. Copies share one buffer; a shared buffer is never
// written, so buffers may cross threads (the count changes by interlocked addition only). The null
// string and the empty string are different values.
#pragma once

#include "ZArray.h"
#include "ZObject.h"
#include "ZTree.h"

#include <cstdint>

class ZStringBuilder;

struct ZStringBuffer {
  int32_t mRefCount;
  uint64_t mLength;
  // 0 until computed; a computed hash always has bit 31 set.
  uint32_t mHash;
  char mChars[1];
};

class ZString : public ZObject, public ZHashable {
public:
  ZString() = default;
  ZString(const char* _Text);
  ZString(const char* _Bytes, uint64_t _Count);
  // Adopts a buffer from AllocateInternalString (its reference).
  explicit ZString(ZStringBuffer* _Buffer);
  ZString(const ZString& _Other);
  ZString(ZString&& _Other) noexcept : mBuffer(_Other.mBuffer) { _Other.mBuffer = nullptr; }
  ZString& operator=(const ZString& _Other);
  ZString& operator=(ZString&& _Other) noexcept;
  ~ZString() override;

  explicit ZString(int32_t _Value);
  explicit ZString(uint32_t _Value);
  explicit ZString(int64_t _Value);
  explicit ZString(uint64_t _Value);
  explicit ZString(const ZStringBuilder& _Builder);

  // A buffer of _Capacity bytes, the terminator included (length _Capacity - 1, terminated).
  static ZStringBuffer* AllocateInternalString(uint64_t _Capacity);

  // The library's formatter (ZStringBuilder::FormatArgs). The format is the program's own text:
  // outside text goes in through "%s", never as the format ("%n" writes through an argument).
  template <typename... Args>
  static ZString Format(const char* _Format, const Args&... _Args);

  uint64_t Length() const { return mBuffer ? mBuffer->mLength : 0; }
  const char* CStr() const { return mBuffer ? mBuffer->mChars : nullptr; }
  bool IsNull() const { return mBuffer == nullptr; }
  bool IsEmpty() const { return !mBuffer || mBuffer->mLength == 0; }
  bool HasContent() const { return !IsEmpty(); }
  int32_t CharAt(uint64_t _Index) const;

  int64_t Find(char _Byte, uint64_t _Start = 0) const;
  int64_t Find(const ZString& _Needle, uint64_t _Start = 0) const;
  int64_t FindLast(char _Byte) const;
  bool StartsWith(const char* _Text) const;
  bool StartsWith(const ZString& _Text) const;
  bool EndsWith(const char* _Text) const;

  bool Equals(const ZString& _Other) const;
  bool Equals(const char* _Text) const;
  bool EqualsIgnoreCase(const char* _Text) const;
  bool Less(const ZString& _Other) const;
  bool operator==(const ZString& _Other) const { return Equals(_Other); }
  bool operator<(const ZString& _Other) const { return Less(_Other); }

  uint32_t GetHash() const override;
  int64_t ToInt64() const;

  ZString operator+(const ZString& _Other) const;
  ZString operator+(const char* _Text) const;
  friend ZString operator+(const char* _Text, const ZString& _String);

  ZString ToLower() const;
  ZString Trim() const;
  ZString Slice(uint64_t _Start, uint64_t _Count) const;
  ZString Mid(uint64_t _Start) const;
  void Split(char _Separator, ZArray<ZString>* _Out) const;
  int32_t ReplaceChar(char _Old, char _New, int32_t _Start, bool _bAll);

  // Whether two strings hold one buffer (tests of the sharing).
  bool SharesBufferWith(const ZString& _Other) const { return mBuffer && mBuffer == _Other.mBuffer; }

private:
  static ZString Concat(const char* _A, uint64_t _LengthA, const char* _B, uint64_t _LengthB);
  void Release();

  ZStringBuffer* mBuffer = nullptr;
};

template <>
struct ZKeyTraits<ZString> {
  static bool Equal(const ZString& _A, const ZString& _B) { return _A.Equals(_B); }
  static bool Less(const ZString& _A, const ZString& _B) { return _A.Less(_B); }
};

#include "ZStringBuilder.h"

template <typename... Args>
ZString ZString::Format(const char* _Format, const Args&... _Args) {
  ZStringBuilder Builder(256);
  Builder.FormatArgs(_Format, _Args...);
  return ZString(Builder);
}
