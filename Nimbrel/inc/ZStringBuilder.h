// A growable byte buffer with the library's own printf-style formatter, used for every message,
// header and JSON text the library builds. No terminator is kept.
#pragma once

#include "ZArray.h"
#include "ZObject.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class ZString;

// One argument of the formatter: every argument takes one 64-bit slot.
struct ZFormatArg {
  uint64_t mBits = 0;
  ZFormatArg() = default;
  template <typename T>
  ZFormatArg(const T& _Value) {  // NOLINT: implicit by design, like a C argument list
    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
      const double Value = _Value;
      memcpy(&mBits, &Value, 8);
    } else if constexpr (std::is_enum_v<T>) {
      mBits = (uint64_t)(int64_t)static_cast<std::underlying_type_t<T>>(_Value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      mBits = (uint64_t)(int64_t)_Value;
    } else if constexpr (std::is_integral_v<T>) {
      mBits = (uint64_t)_Value;
    } else if constexpr (std::is_pointer_v<T>) {
      mBits = (uint64_t)(uintptr_t)_Value;
    } else if constexpr (std::is_array_v<T>) {
      mBits = (uint64_t)(uintptr_t)&_Value[0];
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
      mBits = 0;
    } else {
      // A ZString goes in as its bytes.
      mBits = (uint64_t)(uintptr_t)_Value.CStr();
    }
  }
};

class ZStringBuilder : public ZObject {
public:
  explicit ZStringBuilder(uint64_t _Capacity = 0) : mBytes(_Capacity) {}

  ZString ToString() const;
  uint64_t Length() const { return mBytes.Count(); }
  const char* Data() const { return mBytes.Data(); }
  const char* DataOrNull() const { return mBytes.Count() ? mBytes.Data() : nullptr; }
  void Clear() { mBytes.Clear(); }

  void Append(const ZString& _Text);
  void Append(const char* _Text);
  void Append(const char* _Bytes, uint64_t _Count);
  void AppendChar(char _Byte);
  // Each code point of the UTF-8 text becomes one byte (its low 8 bits): Latin-1 text comes out as
  // Latin-1.
  void AppendDecodedUtf8(const char* _Bytes, uint64_t _Count);

  void AppendDecimal(uint64_t _Value, int32_t _Width, int32_t _Precision, char _Pad, char _Sign);
  void AppendHex(uint64_t _Value, bool _bUpper, const char* _Prefix, int32_t _Width, int32_t _Precision, char _Pad);
  void AppendInt32(int32_t _Value) { AppendSigned(_Value); }
  void AppendUInt32(uint32_t _Value) { AppendDecimal(_Value, 0, 1, 0, 0); }
  void AppendInt64(int64_t _Value) { AppendSigned(_Value); }
  void AppendUInt64(uint64_t _Value) { AppendDecimal(_Value, 0, 1, 0, 0); }
  // The binary scientific form of the IEEE fields: 10.0 is "1.01b*2^3".
  void AppendDouble(double _Value);

  // Appends the format with its arguments. Formats are the program's own texts: outside text is
  // passed through "%s", never as a format, since "%n" writes through a pointer argument.
  void Format(const char* _Format, const ZFormatArg* _Args, uint64_t _Count);
  template <typename... Args>
  void FormatArgs(const char* _Format, const Args&... _Args) {
    const ZFormatArg Slots[sizeof...(Args) + 1] = {ZFormatArg(_Args)...};
    Format(_Format, Slots, sizeof...(Args));
  }

private:
  void AppendSigned(int64_t _Value) {
    if (_Value < 0) AppendDecimal(0 - (uint64_t)_Value, 0, 1, 0, '-');
    else AppendDecimal((uint64_t)_Value, 0, 1, 0, 0);
  }
  void AppendRepeated(char _Byte, int64_t _Count);

  ZArray<char> mBytes;
};
