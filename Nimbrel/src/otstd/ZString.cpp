/*
 * Implements a string as a pointer to a reference-counted buffer that holds the length, a cached
 * hash and the characters with a closing zero. Copies share the buffer, and operations that change
 * nothing return the same one; ReplaceChar alone edits the text in place, after making sure that
 * nobody else shares it. A null buffer is a null string, which most comparisons keep apart from an
 * empty one. The count is changed atomically, but a single ZString object has no lock of its own
 * against use from several threads.
 */
#include "ZString.h"

#include "ZLog.h"
#include "ZStringBuilder.h"
#include "ZThread.h"

#include <cctype>
#include <cstddef>
#include <cstring>

namespace {

ZStringBuffer* NewBuffer(const char* _Bytes, uint64_t _Count) {
  ZStringBuffer* Buffer = ZString::AllocateInternalString(_Count + 1);
  if (Buffer && _Count) memcpy(Buffer->mChars, _Bytes, _Count);
  return Buffer;
}

void Retain(ZStringBuffer* _Buffer) {
  if (_Buffer) ZAtomicAdd(&_Buffer->mRefCount, 1);
}

}  // namespace

// _Capacity counts the terminator: 6 gives a length of 5. The characters are left unset, and the
// one reference belongs to the caller.
ZStringBuffer* ZString::AllocateInternalString(uint64_t _Capacity) {
  if (_Capacity == 0) _Capacity = 1;
  ZStringBuffer* Buffer = static_cast<ZStringBuffer*>(
      ZObject::Allocate(offsetof(ZStringBuffer, mChars) + _Capacity, "ZString::AllocateInternalString"));
  if (!Buffer) return nullptr;
  Buffer->mRefCount = 1;
  Buffer->mLength = _Capacity - 1;
  Buffer->mHash = 0;
  Buffer->mChars[_Capacity - 1] = 0;
  return Buffer;
}

ZString::ZString(const char* _Text) : mBuffer(_Text ? NewBuffer(_Text, strlen(_Text)) : nullptr) {}
ZString::ZString(const char* _Bytes, uint64_t _Count) : mBuffer(_Bytes ? NewBuffer(_Bytes, _Count) : nullptr) {}

// Takes over the caller's reference without raising the count.
ZString::ZString(ZStringBuffer* _Buffer) : mBuffer(_Buffer) {
  if (!_Buffer) {
    ZLog::GetInstance()->Print(ZLOG_Warn, "ZString::ZString", "zstring", 1213,
                               "Trying to create a ZString using a NULL string.\n");
  }
}

ZString::ZString(const ZString& _Other) : ZObject(), ZHashable(), mBuffer(_Other.mBuffer) { Retain(mBuffer); }

ZString& ZString::operator=(const ZString& _Other) {
  if (mBuffer != _Other.mBuffer) {
    Retain(_Other.mBuffer);
    Release();
    mBuffer = _Other.mBuffer;
  }
  return *this;
}

ZString& ZString::operator=(ZString&& _Other) noexcept {
  // Without this test, moving a string to itself would release its own buffer.
  if (this != &_Other) {
    Release();
    mBuffer = _Other.mBuffer;
    _Other.mBuffer = nullptr;
  }
  return *this;
}

ZString::~ZString() { Release(); }

void ZString::Release() {
  // The comparison with 1 relies on ZAtomicAdd returning the count from before the change: whoever
  // takes it from 1 to 0 frees the buffer.
  if (mBuffer && ZAtomicAdd(&mBuffer->mRefCount, -1) == 1) ZObject::Free(mBuffer);
  mBuffer = nullptr;
}

namespace {
template <typename T>
ZString FromNumber(T _Value, uint64_t _Capacity) {
  ZStringBuilder Builder(_Capacity);
  if constexpr (sizeof(T) == 8 && std::is_signed_v<T>) Builder.AppendInt64(_Value);
  else if constexpr (sizeof(T) == 8) Builder.AppendUInt64(_Value);
  else if constexpr (std::is_signed_v<T>) Builder.AppendInt32(_Value);
  else Builder.AppendUInt32(_Value);
  return ZString(Builder);
}
}  // namespace

ZString::ZString(int32_t _Value) : ZString(FromNumber(_Value, 16)) {}
ZString::ZString(uint32_t _Value) : ZString(FromNumber(_Value, 16)) {}
ZString::ZString(int64_t _Value) : ZString(FromNumber(_Value, 24)) {}
ZString::ZString(uint64_t _Value) : ZString(FromNumber(_Value, 24)) {}
ZString::ZString(const ZStringBuilder& _Builder) : mBuffer(NewBuffer(_Builder.Data(), _Builder.Length())) {}

int32_t ZString::CharAt(uint64_t _Index) const {
  if (!mBuffer || _Index >= mBuffer->mLength) return -1;
  // Bytes are sign-extended, so 0xE9 comes back as -23, and callers must not take every negative
  // result for a bad index.
  return (int32_t)(int8_t)mBuffer->mChars[_Index];
}

int64_t ZString::Find(char _Byte, uint64_t _Start) const {
  if (!mBuffer) return -1;
  for (uint64_t i = _Start; i < mBuffer->mLength; ++i) {
    if (mBuffer->mChars[i] == _Byte) return (int64_t)i;
  }
  return -1;
}

int64_t ZString::Find(const ZString& _Needle, uint64_t _Start) const {
  if (IsEmpty() || _Needle.IsEmpty()) return -1;
  const uint64_t Length = mBuffer->mLength, NeedleLength = _Needle.mBuffer->mLength;
  // The sum avoids Length - NeedleLength, which would wrap for a needle longer than the text.
  for (uint64_t i = _Start; i + NeedleLength <= Length; ++i) {
    if (memcmp(mBuffer->mChars + i, _Needle.mBuffer->mChars, NeedleLength) == 0) return (int64_t)i;
  }
  return -1;
}

int64_t ZString::FindLast(char _Byte) const {
  if (!mBuffer) return -1;
  // The scan starts at the terminator, so looking for byte 0 finds the length; in "a/b/c" the last
  // slash is found at 3.
  for (uint64_t i = mBuffer->mLength + 1; i-- > 0;) {
    if (mBuffer->mChars[i] == _Byte) return (int64_t)i;
  }
  return -1;
}

// A null prefix matches everything, even a null string, whereas an empty prefix does not match a
// null string.
bool ZString::StartsWith(const char* _Text) const {
  if (!_Text) return true;
  if (!mBuffer) return false;
  const uint64_t Length = strlen(_Text);
  return Length <= mBuffer->mLength && memcmp(mBuffer->mChars, _Text, Length) == 0;
}

bool ZString::StartsWith(const ZString& _Text) const {
  if (!_Text.mBuffer) return true;
  if (!mBuffer) return false;
  const uint64_t Length = _Text.mBuffer->mLength;
  return Length <= mBuffer->mLength && memcmp(mBuffer->mChars, _Text.mBuffer->mChars, Length) == 0;
}

bool ZString::EndsWith(const char* _Text) const {
  if (!_Text) return true;
  if (!mBuffer) return false;
  const uint64_t Length = strlen(_Text);
  // The length test must come first, as the subtraction would otherwise wrap.
  return Length <= mBuffer->mLength && memcmp(mBuffer->mChars + mBuffer->mLength - Length, _Text, Length) == 0;
}

bool ZString::Equals(const ZString& _Other) const {
  if (!mBuffer || !_Other.mBuffer) return !mBuffer && !_Other.mBuffer;
  if (mBuffer == _Other.mBuffer) return true;
  return GetHash() == _Other.GetHash() && mBuffer->mLength == _Other.mBuffer->mLength &&
         memcmp(mBuffer->mChars, _Other.mBuffer->mChars, mBuffer->mLength) == 0;
}

bool ZString::Equals(const char* _Text) const {
  if (!mBuffer || !_Text) return !mBuffer && !_Text;
  return strlen(_Text) == mBuffer->mLength && memcmp(mBuffer->mChars, _Text, mBuffer->mLength) == 0;
}

bool ZString::EqualsIgnoreCase(const char* _Text) const {
  if (!mBuffer || !_Text) return !mBuffer && !_Text;
  if (strlen(_Text) != mBuffer->mLength) return false;
  for (uint64_t i = 0; i < mBuffer->mLength; ++i) {
    if (tolower((unsigned char)mBuffer->mChars[i]) != tolower((unsigned char)_Text[i])) return false;
  }
  return true;
}

bool ZString::Less(const ZString& _Other) const {
  // A null string sorts before any non-null one, and two nulls are not less than each other, as a
  // sort needs.
  if (!mBuffer || !_Other.mBuffer) return !mBuffer && _Other.mBuffer;
  return strcmp(mBuffer->mChars, _Other.mBuffer->mChars) < 0;
}

uint32_t ZString::GetHash() const {
  if (!mBuffer) return 0;
  // 0 stands for not yet computed, which is why a computed hash has its top bit forced on.
  if (mBuffer->mHash) return mBuffer->mHash;
  uint32_t Hash = 0;
  for (uint64_t i = 0; i < mBuffer->mLength; ++i) {
    // Bytes are added with their sign, so 0xE9 adds 0xFFFFFFE9; unsigned bytes would give other
    // hashes for non-ASCII text.
    Hash += (uint32_t)(int32_t)(int8_t)mBuffer->mChars[i];
    Hash += Hash << 10;
    Hash ^= Hash >> 6;
  }
  Hash += Hash << 3;
  Hash ^= Hash >> 11;
  Hash += Hash << 15;
  // Every thread computes the same value, so a racing store is harmless.
  __atomic_store_n(&mBuffer->mHash, Hash | 0x80000000u, __ATOMIC_RELAXED);
  return Hash | 0x80000000u;
}

int64_t ZString::ToInt64() const {
  if (!mBuffer) return 0;
  const char* Each = mBuffer->mChars;
  const bool bNegative = *Each == '-';
  if (bNegative) ++Each;
  uint64_t Value = 0;
  // Stops at the first non-digit, so "-12ab" gives -12 and text without digits gives 0. Too many
  // digits wrap, and negating as unsigned also covers the lowest int64_t.
  for (; *Each >= '0' && *Each <= '9'; ++Each) Value = Value * 10 + (uint64_t)(*Each - '0');
  return bNegative ? (int64_t)(0 - Value) : (int64_t)Value;
}

ZString ZString::Concat(const char* _A, uint64_t _LengthA, const char* _B, uint64_t _LengthB) {
  ZStringBuffer* Buffer = AllocateInternalString(_LengthA + _LengthB + 1);
  if (!Buffer) return ZString();
  memcpy(Buffer->mChars, _A, _LengthA);
  memcpy(Buffer->mChars + _LengthA, _B, _LengthB);
  ZString Result;
  Result.mBuffer = Buffer;
  return Result;
}

ZString ZString::operator+(const ZString& _Other) const {
  // Adding nothing shares the existing buffer instead of copying it.
  if (_Other.IsEmpty()) return *this;
  if (IsEmpty()) return _Other;
  ZString Result = Concat(CStr(), Length(), _Other.CStr(), _Other.Length());
  return Result.mBuffer ? Result : *this;
}

ZString ZString::operator+(const char* _Text) const {
  if (!_Text || !*_Text) return *this;
  if (IsEmpty()) return ZString(_Text);
  ZString Result = Concat(CStr(), Length(), _Text, strlen(_Text));
  return Result.mBuffer ? Result : *this;
}

ZString operator+(const char* _Text, const ZString& _String) {
  if (!_Text) return _String;
  if (_String.IsEmpty()) return ZString(_Text);
  if (!*_Text) return _String;
  return ZString::Concat(_Text, strlen(_Text), _String.CStr(), _String.Length());
}

ZString ZString::ToLower() const {
  if (!mBuffer) return ZString();
  ZStringBuffer* Lower = NewBuffer(mBuffer->mChars, mBuffer->mLength);
  if (!Lower) return *this;
  bool bChanged = false;
  for (uint64_t i = 0; i < Lower->mLength; ++i) {
    const char Byte = (char)tolower((unsigned char)Lower->mChars[i]);
    bChanged |= Byte != Lower->mChars[i];
    Lower->mChars[i] = Byte;
  }
  // Nothing changed, so the copy is dropped and the original shared. Lower was never handed out,
  // so it can be freed without looking at its count.
  if (!bChanged) {
    ZObject::Free(Lower);
    return *this;
  }
  ZString Result;
  Result.mBuffer = Lower;
  return Result;
}

// For "  ab " Start is 2 and End 4, hence 2 bytes. Whitespace alone gives an empty string, not a
// null one.
ZString ZString::Trim() const {
  if (!mBuffer) return ZString();
  uint64_t Start = 0, End = mBuffer->mLength;
  while (Start < End && isspace((unsigned char)mBuffer->mChars[Start])) ++Start;
  while (End > Start && isspace((unsigned char)mBuffer->mChars[End - 1])) --End;
  if (Start == 0 && End == mBuffer->mLength) return *this;
  return ZString(mBuffer->mChars + Start, End - Start);
}

ZString ZString::Slice(uint64_t _Start, uint64_t _Count) const {
  if (!mBuffer) {
    ZLog::GetInstance()->Print(ZLOG_Warn, "ZString::Slice", "zstring", 923, "Trying to slice a NULL string.\n");
    return ZString();
  }
  // The sum as the bounds see it; a count that wraps it is beyond the length too.
  const bool bWraps = _Start + _Count < _Start;
  const uint64_t End = _Start + _Count;
  // Only a range ending at 0 is refused as empty: Slice(3, 0) on a longer string passes and gives
  // an empty string.
  if (End == 0 && !bWraps) {
    ZLog::GetInstance()->Print(ZLOG_Warn, "ZString::Slice", "zstring", 929, "Trying to slice an empty range.\n");
    return ZString();
  }
  if (bWraps || End > mBuffer->mLength) {
    ZLog::GetInstance()->Print(ZLOG_Warn, "ZString::Slice", "zstring", 934,
                               "Trying to slice beyond the length of the string.\n");
    return ZString();
  }
  if (_Start == 0 && _Count == mBuffer->mLength) return *this;
  return ZString(mBuffer->mChars + _Start, _Count);
}

ZString ZString::Mid(uint64_t _Start) const {
  if (!mBuffer) return ZString();
  if (_Start == 0) return *this;
  // A start beyond the length is caught by Slice: with length 5 and start 7 the count wraps to
  // 2^64 - 2, the sum comes back to 5, which is below 7, and the result is a null string.
  return Slice(_Start, mBuffer->mLength - _Start);
}

void ZString::Split(char _Separator, ZArray<ZString>* _Out) const {
  if (!mBuffer || !_Out) return;
  _Out->Reset(16);
  uint64_t Start = 0;
  for (uint64_t i = 0; i < mBuffer->mLength; ++i) {
    if (mBuffer->mChars[i] != _Separator) continue;
    _Out->Append(ZString(mBuffer->mChars + Start, i - Start));
    Start = i + 1;
  }
  // A trailing separator adds no empty piece, unlike leading or doubled ones: "a,,b," splits into
  // "a", "" and "b".
  if (Start < mBuffer->mLength) _Out->Append(ZString(mBuffer->mChars + Start, mBuffer->mLength - Start));
}

// Returns the index of the last replacement, or -1. Copying waits for the first match, so a string
// without one goes on sharing its buffer.
int32_t ZString::ReplaceChar(char _Old, char _New, int32_t _Start, bool _bAll) {
  if (!mBuffer || _Old == 0 || _Start < 0) return -1;
  int32_t Last = -1;
  for (uint64_t i = (uint64_t)_Start; i < mBuffer->mLength; ++i) {
    if (mBuffer->mChars[i] != _Old) continue;
    if (__atomic_load_n(&mBuffer->mRefCount, __ATOMIC_ACQUIRE) != 1) {
      // Shared: this string takes a copy of its own first.
      ZStringBuffer* Own = NewBuffer(mBuffer->mChars, mBuffer->mLength);
      if (!Own) return Last;
      Release();
      mBuffer = Own;
    }
    mBuffer->mChars[i] = _New;
    // The cached hash belongs to the old text; 0 makes GetHash compute it anew.
    mBuffer->mHash = 0;
    Last = (int32_t)i;
    if (!_bAll || _New == 0) break;
  }
  return Last;
}
