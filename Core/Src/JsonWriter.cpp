// The compact JSON writer and the string escaping it shares with member look-up.
#include "Json.h"

#include <charconv>
#include <cmath>

FJsonWriter::FJsonWriter(INT _Capacity) { mText.Reserve(_Capacity); }

FJsonWriter& FJsonWriter::Reset(INT _Capacity) {
  mText.Reset();
  mText.Reserve(_Capacity);
  return *this;
}

// Writes the comma before an item of the innermost open container, except before its first: Begin
// sets the flag to 1 and the first call here only clears it. With nothing open no comma is
// written. The value writers do not call this, because a value that follows its key must have no
// comma.
FJsonWriter& FJsonWriter::WriteSeparator() {
  if (mStack.Num() == 0) return *this;
  FNesting& Top = mStack.Top();
  if (Top.bFirst) Top.bFirst = 0;
  else mText.Append(',');
  return *this;
}

FJsonWriter& FJsonWriter::Begin(INT _Kind, ANSICHAR _Bracket) {
  mText.Append(_Bracket);
  mStack.AddItem(FNesting{_Kind, 1});
  return *this;
}

// The caller pairs each end with its own begin; the bracket is written as given, without looking
// at the kind on the stack.
FJsonWriter& FJsonWriter::End(ANSICHAR _Bracket) {
  // An unbalanced end still writes its bracket but must not pop what is not there.
  if (mStack.Num() > 0) mStack.Pop(FALSE);
  mText.Append(_Bracket);
  return *this;
}

FJsonWriter& FJsonWriter::BeginArray() { return Begin(NEST_Array, '['); }
FJsonWriter& FJsonWriter::BeginObject() { return Begin(NEST_Object, '{'); }
FJsonWriter& FJsonWriter::EndArray() { return End(']'); }
FJsonWriter& FJsonWriter::EndObject() { return End('}'); }
// For an object that is an array element: unlike BeginObject it separates itself from the element
// before it.
FJsonWriter& FJsonWriter::AddObject() { return WriteSeparator().BeginObject(); }

// A null text comes out as an empty string, "", because AppendEscaped then adds nothing between
// the quotes.
FJsonWriter& FJsonWriter::WriteString(const ANSICHAR* _Text) {
  mText.Append('"');
  AppendEscaped(mText, _Text);
  mText.Append('"');
  return *this;
}

// The comma belongs to the key, so two int fields in one object give {"a":1,"b":2}.
FJsonWriter& FJsonWriter::WriteKey(const ANSICHAR* _Key) {
  WriteSeparator().WriteString(_Key);
  mText.Append(':');
  return *this;
}

FJsonWriter& FJsonWriter::AppendNumber(const ANSICHAR* _Begin, const ANSICHAR* _End) {
  mText.Append(_Begin, (INT)(_End - _Begin));
  return *this;
}

// Numbers go through a scratch buffer; a conversion that fails appends nothing. std::to_chars
// gives printf's "%d", "%lld", "%llu" and "%f" texts without depending on the process locale.
FJsonWriter& FJsonWriter::WriteInt(INT _Value) {
  ANSICHAR Buffer[1024];
  const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), _Value);
  return Result.ec == std::errc() ? AppendNumber(Buffer, Result.ptr) : *this;
}

FJsonWriter& FJsonWriter::WriteInt64(SQWORD _Value) {
  ANSICHAR Buffer[1024];
  const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), _Value);
  return Result.ec == std::errc() ? AppendNumber(Buffer, Result.ptr) : *this;
}

FJsonWriter& FJsonWriter::WriteUInt64(QWORD _Value) {
  ANSICHAR Buffer[1024];
  const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), _Value);
  return Result.ec == std::errc() ? AppendNumber(Buffer, Result.ptr) : *this;
}

// Widening to double is exact, so the six decimals are those of the float itself: 0.1f gives
// 0.100000.
FJsonWriter& FJsonWriter::WriteFloat(FLOAT _Value) { return WriteDouble((DOUBLE)_Value); }

FJsonWriter& FJsonWriter::WriteDouble(DOUBLE _Value) {
  // "nan" and "inf" are not JSON: a reader would drop the whole text.
  if (!std::isfinite(_Value)) {
    mText.Append("null", 4);
    return *this;
  }
  // The longest finite double has 309 digits before the point; with sign, point and six decimals
  // that is 317 bytes, so it fits.
  ANSICHAR Buffer[1024];
  // Fixed notation never yields an exponent, but magnitudes below half a millionth round to zero:
  // 0.0000001 is written as 0.000000.
  const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), _Value, std::chars_format::fixed, 6);
  return Result.ec == std::errc() ? AppendNumber(Buffer, Result.ptr) : *this;
}

FJsonWriter& FJsonWriter::WriteBool(UBOOL _bValue) {
  if (_bValue) mText.Append("true", 4);
  else mText.Append("false", 5);
  return *this;
}

FJsonWriter& FJsonWriter::WriteStringField(const ANSICHAR* _Key, const ANSICHAR* _Value) { return WriteKey(_Key).WriteString(_Value); }
FJsonWriter& FJsonWriter::WriteIntField(const ANSICHAR* _Key, INT _Value) { return WriteKey(_Key).WriteInt(_Value); }
FJsonWriter& FJsonWriter::WriteInt64Field(const ANSICHAR* _Key, SQWORD _Value) { return WriteKey(_Key).WriteInt64(_Value); }
FJsonWriter& FJsonWriter::WriteUInt64Field(const ANSICHAR* _Key, QWORD _Value) { return WriteKey(_Key).WriteUInt64(_Value); }
FJsonWriter& FJsonWriter::WriteFloatField(const ANSICHAR* _Key, FLOAT _Value) { return WriteKey(_Key).WriteFloat(_Value); }
FJsonWriter& FJsonWriter::WriteDoubleField(const ANSICHAR* _Key, DOUBLE _Value) { return WriteKey(_Key).WriteDouble(_Value); }
FJsonWriter& FJsonWriter::WriteBoolField(const ANSICHAR* _Key, UBOOL _bValue) { return WriteKey(_Key).WriteBool(_bValue); }
// The new container gets its own first-item flag, so its items do not disturb the comma state of
// the object around it.
FJsonWriter& FJsonWriter::BeginArrayField(const ANSICHAR* _Key) { return WriteKey(_Key).BeginArray(); }
FJsonWriter& FJsonWriter::BeginObjectField(const ANSICHAR* _Key) { return WriteKey(_Key).BeginObject(); }

// Copies stretches that need no escape in one append: Run marks the first byte not yet written, P
// the byte being looked at. A null text appends nothing.
void FJsonWriter::AppendEscaped(FJsonText& _Out, const ANSICHAR* _Text) {
  if (!_Text) return;
  const ANSICHAR* Run = _Text;
  const ANSICHAR* P = _Text;
  for (; *P; ++P) {
    // Unsigned, so the bytes of multi-byte UTF-8 characters (0x80 and up) pass the 0x20 test below
    // and are copied unchanged.
    const BYTE C = (BYTE)*P;
    ANSICHAR Short = 0;
    switch (C) {
      case '\b': Short = 'b'; break;
      case '\t': Short = 't'; break;
      case '\n': Short = 'n'; break;
      case '\f': Short = 'f'; break;
      case '\r': Short = 'r'; break;
      case '"': Short = '"'; break;
      case '/': Short = '/'; break;
      case '\\': Short = '\\'; break;
      default:
        // This continues the for loop, leaving the byte in the current run.
        if (C >= 0x20) continue;
        break;
    }
    _Out.Append(Run, (INT)(P - Run));
    // The escaped byte itself is skipped; the next run begins after it.
    Run = P + 1;
    if (Short) {
      const ANSICHAR Pair[2] = {'\\', Short};
      _Out.Append(Pair, 2);
    } else {
      // Other control bytes are not allowed raw inside a JSON string.
      static const ANSICHAR Hex[] = "0123456789abcdef";
      const ANSICHAR Escape[6] = {'\\', 'u', '0', '0', Hex[C >> 4], Hex[C & 15]};
      _Out.Append(Escape, 6);
    }
  }
  // Writes the tail after the last escape, or the whole text when nothing needed one.
  _Out.Append(Run, (INT)(P - Run));
}

FJsonText FJsonWriter::Escape(const ANSICHAR* _Text) {
  FJsonText Out;
  AppendEscaped(Out, _Text);
  return Out;
}

// ToString also replaces malformed UTF-8 with '?', whereas FJsonWriter::Escape keeps such bytes as
// they are.
FString JsonEscape(const ANSICHAR* _Text) {
  FJsonText Escaped;
  FJsonWriter::AppendEscaped(Escaped, _Text ? _Text : "");
  return Escaped.ToString();
}
