// Parsing over the jsmn tokenizer, and the value cursors that read the tokens in place.
#include "Json.h"

#include "UnCString.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#define JSMN_STATIC
#include <jsmn.h>

#ifndef JSMN_PARENT_LINKS
#error "the tokenizer must keep parent links: without them it is quadratic on large arrays"
#endif

namespace {

constexpr INT FirstTokenSlots = 16;

// Closing a container, the tokenizer walks up from the last token through every container
// closed since, so a run of n closing brackets costs n * n / 2 steps: deep nesting would stall
// it for minutes. Capping the depth keeps any text at most MaxDepth / 4 steps a byte.
constexpr INT MaxDepth = 128;

// How the tokenizer reads each byte outside strings.
enum EByteClass : BYTE { BYTE_Primitive, BYTE_Open, BYTE_Close, BYTE_Quote, BYTE_Separator };

struct FByteClasses {
  BYTE Class[256];
  constexpr FByteClasses() : Class() {
    for (BYTE& C : Class) C = BYTE_Primitive;
    Class[(BYTE)'{'] = Class[(BYTE)'['] = BYTE_Open;
    Class[(BYTE)'}'] = Class[(BYTE)']'] = BYTE_Close;
    Class[(BYTE)'"'] = BYTE_Quote;
    Class[(BYTE)'\t'] = Class[(BYTE)'\r'] = Class[(BYTE)'\n'] = Class[(BYTE)' '] = BYTE_Separator;
    Class[(BYTE)':'] = Class[(BYTE)','] = BYTE_Separator;
  }
};
constexpr FByteClasses GByteClasses;

// What the tokenizer will meet: the position of the first container deeper than MaxDepth (or
// the text's length), and at most how many tokens it makes before that. Brackets inside strings
// and unquoted runs are not structure.
struct FTextShape {
  size_t Limit;
  size_t Tokens;
};

FTextShape ScanText(const ANSICHAR* _Text, size_t _Len) {
  const BYTE* Text = reinterpret_cast<const BYTE*>(_Text);
  INT Depth = 0;
  size_t Tokens = 0;
  size_t Pos = 0;
  while (Pos < _Len) {
    switch (GByteClasses.Class[Text[Pos]]) {
      case BYTE_Open:
        if (++Depth > MaxDepth) return {Pos, Tokens};
        ++Tokens;
        ++Pos;
        break;
      case BYTE_Close:
        if (Depth > 0) --Depth;
        ++Pos;
        break;
      case BYTE_Separator:
        ++Pos;
        break;
      case BYTE_Quote:
        // A backslash takes the byte after it, so an escaped quote does not end the string.
        ++Tokens;
        for (++Pos; Pos < _Len && Text[Pos] != '"'; ++Pos) {
          if (Text[Pos] == '\\') ++Pos;
        }
        ++Pos;
        break;
      default:
        // An unquoted run ends at a separator or a closing bracket, not at an opening one or a quote.
        ++Tokens;
        for (++Pos; Pos < _Len; ++Pos) {
          const BYTE Class = GByteClasses.Class[Text[Pos]];
          if (Class == BYTE_Separator || Class == BYTE_Close) break;
        }
        break;
    }
  }
  return {_Len, Tokens};
}

bool IsContainer(const FJsonToken& Token) { return Token.Type == JSONTOKEN_Object || Token.Type == JSONTOKEN_Array; }

// _Prefix matches the start of _Literal, ignoring case.
bool IsPrefixOf(const ANSICHAR* _Prefix, INT _Len, const ANSICHAR* _Literal) {
  const INT LiteralLen = (INT)std::strlen(_Literal);
  return _Len <= LiteralLen && appStrnicmp(_Prefix, _Literal, _Len) == 0;
}

INT HexValue(ANSICHAR _C) {
  if (_C >= '0' && _C <= '9') return _C - '0';
  if (_C >= 'a' && _C <= 'f') return _C - 'a' + 10;
  if (_C >= 'A' && _C <= 'F') return _C - 'A' + 10;
  return -1;
}

// The four hexadecimal digits after a "\u" at _Text, or -1.
INT ReadHex4(const ANSICHAR* _Text) {
  INT Value = 0;
  for (INT i = 0; i < 4; ++i) {
    const INT Digit = HexValue(_Text[i]);
    if (Digit < 0) return -1;
    Value = Value * 16 + Digit;
  }
  return Value;
}

void AppendUtf8(FJsonText& _Out, DWORD _CodePoint) {
  ANSICHAR Bytes[4];
  INT Count;
  if (_CodePoint < 0x80) {
    Bytes[0] = (ANSICHAR)_CodePoint;
    Count = 1;
  } else if (_CodePoint < 0x800) {
    Bytes[0] = (ANSICHAR)(0xC0 | (_CodePoint >> 6));
    Bytes[1] = (ANSICHAR)(0x80 | (_CodePoint & 0x3F));
    Count = 2;
  } else if (_CodePoint < 0x10000) {
    Bytes[0] = (ANSICHAR)(0xE0 | (_CodePoint >> 12));
    Bytes[1] = (ANSICHAR)(0x80 | ((_CodePoint >> 6) & 0x3F));
    Bytes[2] = (ANSICHAR)(0x80 | (_CodePoint & 0x3F));
    Count = 3;
  } else {
    Bytes[0] = (ANSICHAR)(0xF0 | (_CodePoint >> 18));
    Bytes[1] = (ANSICHAR)(0x80 | ((_CodePoint >> 12) & 0x3F));
    Bytes[2] = (ANSICHAR)(0x80 | ((_CodePoint >> 6) & 0x3F));
    Bytes[3] = (ANSICHAR)(0x80 | (_CodePoint & 0x3F));
    Count = 4;
  }
  _Out.Append(Bytes, Count);
}

// Decodes a "\u" escape at _Text (the backslash), with _Left bytes from there on: appends the
// character and returns the bytes used, or 0 when no four hexadecimal digits follow.
INT AppendUnicodeEscape(FJsonText& _Out, const ANSICHAR* _Text, INT _Left) {
  if (_Left < 6) return 0;
  const INT Unit = ReadHex4(_Text + 2);
  if (Unit < 0) return 0;
  if (Unit >= 0xD800 && Unit <= 0xDBFF && _Left >= 12 && _Text[6] == '\\' && _Text[7] == 'u') {
    const INT Low = ReadHex4(_Text + 8);
    if (Low >= 0xDC00 && Low <= 0xDFFF) {
      AppendUtf8(_Out, 0x10000 + (((DWORD)Unit - 0xD800) << 10) + ((DWORD)Low - 0xDC00));
      return 12;
    }
  }
  // The text cannot hold a NUL, and a lone surrogate is no character.
  if (Unit == 0 || (Unit >= 0xD800 && Unit <= 0xDFFF)) _Out.Append('?');
  else AppendUtf8(_Out, (DWORD)Unit);
  return 6;
}

FJsonText Unescape(const ANSICHAR* _Text, INT _Len) {
  if (!std::memchr(_Text, '\\', (size_t)_Len)) return FJsonText(_Text, _Len);
  FJsonText Out;
  Out.Reserve(_Len + 1);
  INT Run = 0;
  INT i = 0;
  while (i + 1 < _Len) {
    if (_Text[i] != '\\') {
      ++i;
      continue;
    }
    ANSICHAR Decoded = 0;
    switch (_Text[i + 1]) {
      case 'b': Decoded = '\b'; break;
      case 't': Decoded = '\t'; break;
      case 'n': Decoded = '\n'; break;
      case 'f': Decoded = '\f'; break;
      case 'r': Decoded = '\r'; break;
      case '"': Decoded = '"'; break;
      case '/': Decoded = '/'; break;
      case '\\': Decoded = '\\'; break;
      default: break;
    }
    if (Decoded) {
      Out.Append(_Text + Run, i - Run);
      Out.Append(Decoded);
      i += 2;
      Run = i;
    } else if (_Text[i + 1] == 'u') {
      Out.Append(_Text + Run, i - Run);
      Run = i;
      const INT Used = AppendUnicodeEscape(Out, _Text + i, _Len - i);
      i += Used ? Used : 2;
      if (Used) Run = i;
    } else {
      // Any other pair stays as written.
      i += 2;
    }
  }
  Out.Append(_Text + Run, _Len - Run);
  return Out;
}

// Token texts are read as numbers from a terminated copy; short ones stay on the stack.
template <class ResultType, class ReaderType> ResultType ReadNumber(const ANSICHAR* _Text, INT _Len, ReaderType _Reader) {
  ANSICHAR Small[64];
  if (_Len < (INT)sizeof(Small)) {
    std::memcpy(Small, _Text, (size_t)_Len);
    Small[_Len] = 0;
    return _Reader(Small);
  }
  const std::string Copy(_Text, (size_t)_Len);
  return _Reader(Copy.c_str());
}

}  // namespace

// --- FJsonTokens ---

FJsonTokens::FJsonTokens() {
  ResetSlots(FirstTokenSlots);
  FillUnusedSlots(FirstTokenSlots);
}

void FJsonTokens::ResetSlots(INT _Count) {
  // A document after a much larger one gives the large one's memory back.
  if (mTokens.Max() > 2 * _Count) {
    mTokens.Empty(_Count);
    mNext.Empty(_Count);
  }
  mTokens.Reset();
  mTokens.Reserve(_Count);
  mNext.Reset();
  mNext.Reserve(_Count);
  mUsed = 0;
}

void FJsonTokens::FillUnusedSlots(INT _Count) {
  mTokens.AddZeroed(_Count - mTokens.Num());
  while (mNext.Num() < mTokens.Num()) mNext.AddItem(mNext.Num() + 1);
}

UBOOL FJsonTokens::Parse(const ANSICHAR* _Text) {
  mText.Empty();
  const size_t Length = _Text ? std::strlen(_Text) : 0;
  if (Length >= (size_t)std::numeric_limits<INT>::max()) {
    ResetSlots(FirstTokenSlots);
    FillUnusedSlots(FirstTokenSlots);
    mError = JSONPARSE_TooLarge;
    return FALSE;
  }
  mText.Append(_Text, (INT)Length);

  // Too deep a text is tokenised up to the container that breaks the limit, then rejected.
  const FTextShape Shape = ScanText(*mText, Length);
  const size_t Limit = Shape.Limit;

  // The tokenizer resumes where it stopped when it is handed more slots with the same state.
  // Reserving what it will need up front spares copying the slots at every step.
  std::vector<jsmntok_t> Slots;
  Slots.reserve(std::max<size_t>(Shape.Tokens, FirstTokenSlots) * 3 / 2);
  Slots.resize((size_t)FirstTokenSlots, jsmntok_t{});
  jsmn_parser Parser;
  jsmn_init(&Parser);
  int Result = jsmn_parse(&Parser, *mText, Limit, Slots.data(), (unsigned)Slots.size());
  while (Result == JSMN_ERROR_NOMEM) {
    const SQWORD Grown = (SQWORD)Slots.size() + (SQWORD)Slots.size() / 2;
    if (Grown > std::numeric_limits<INT>::max()) break;
    Slots.resize((size_t)Grown, jsmntok_t{});
    Result = jsmn_parse(&Parser, *mText, Limit, Slots.data(), (unsigned)Slots.size());
  }

  // Our tokens: primitives are kind 0, an object's size counts its keys and its values, and
  // every token's parent is its object or array (the tokenizer hangs a value under its key).
  // Tokens come in document order and each hangs under an ancestor of the one before it, so a
  // subtree is the run of tokens right after its root: it ends where the next token hangs
  // outside it, which the stack of open containers tells.
  const INT Used = (INT)Parser.toknext;
  ResetSlots((INT)Slots.size());
  mUsed = Used;
  TArray<INT> Open;
  for (INT i = 0; i < Used; ++i) {
    const jsmntok_t& In = Slots[(size_t)i];
    FJsonToken Out;
    switch (In.type) {
      case JSMN_OBJECT: Out.Type = JSONTOKEN_Object; break;
      case JSMN_ARRAY: Out.Type = JSONTOKEN_Array; break;
      case JSMN_STRING: Out.Type = JSONTOKEN_String; break;
      default: Out.Type = JSONTOKEN_Primitive; break;
    }
    Out.Start = In.start;
    Out.End = In.end;
    Out.Size = 0;
    INT Parent = (In.parent >= 0 && In.parent < i) ? In.parent : -1;
    if (Parent >= 0 && !IsContainer(mTokens(Parent))) Parent = mTokens(Parent).Parent;
    Out.Parent = Parent;
    if (Parent >= 0) ++mTokens(Parent).Size;
    while (Open.Num() > 0 && Open.Top() != Parent) mNext(Open.Pop(FALSE)) = i;
    mTokens.AddItem(Out);
    mNext.AddItem(i + 1);
    if (IsContainer(Out)) Open.AddItem(i);
  }
  while (Open.Num() > 0) mNext(Open.Pop(FALSE)) = Used;
  FillUnusedSlots((INT)Slots.size());

  if (Limit < Length && (Result >= 0 || Result == JSMN_ERROR_PART)) mError = JSONPARSE_TooDeep;
  else if (Result >= 0) mError = Used > 0 ? JSONPARSE_None : JSONPARSE_Empty;
  else if (Result == JSMN_ERROR_PART) mError = JSONPARSE_Incomplete;
  else if (Result == JSMN_ERROR_NOMEM) mError = JSONPARSE_TooLarge;
  else mError = JSONPARSE_Invalid;
  return mError == JSONPARSE_None;
}

// --- FJsonValue ---

const ANSICHAR* FJsonValue::GetRaw(INT& _OutLen) const {
  _OutLen = 0;
  const FJsonToken* Token = GetToken();
  if (!Token) return "";
  const FJsonText& Text = mTokens->GetText();
  if (Token->Start < 0 || Token->End < Token->Start || Token->End > Text.Len()) return "";
  _OutLen = Token->End - Token->Start;
  return *Text + Token->Start;
}

EJsonType FJsonValue::GetType() const {
  const FJsonToken* Token = GetToken();
  if (!Token) return JSONTYPE_Null;
  switch (Token->Type) {
    case JSONTOKEN_Object: return JSONTYPE_Object;
    case JSONTOKEN_Array: return JSONTYPE_Array;
    case JSONTOKEN_String: return JSONTYPE_String;
    default: break;
  }
  INT Len;
  const ANSICHAR* Raw = GetRaw(Len);
  if (Len == 0) return JSONTYPE_Null;
  if (!mTyped) {
    if (Raw[0] == 't' || Raw[0] == 'f') return JSONTYPE_Boolean;
    if (Raw[0] == 'n') return JSONTYPE_Null;
    return JSONTYPE_Number;
  }
  if (IsPrefixOf(Raw, Len, "true") || IsPrefixOf(Raw, Len, "false")) return JSONTYPE_Boolean;
  if (IsPrefixOf(Raw, Len, "null")) return JSONTYPE_Null;
  if (appIsDigit(Raw[0]) || Raw[0] == '-') return JSONTYPE_Number;
  return JSONTYPE_String;
}

INT FJsonValue::GetCount() const {
  const FJsonToken* Token = GetToken();
  return Token ? Token->Size : 0;
}

FJsonText FJsonValue::GetRawAnsi() const {
  INT Len;
  const ANSICHAR* Raw = GetRaw(Len);
  return FJsonText(Raw, Len);
}

FString FJsonValue::GetRawString() const { return GetRawAnsi().ToString(); }

FJsonText FJsonValue::GetAnsiString() const {
  INT Len;
  const ANSICHAR* Raw = GetRaw(Len);
  return Unescape(Raw, Len);
}

FString FJsonValue::GetString() const { return GetAnsiString().ToString(); }

UBOOL FJsonValue::TextEquals(const ANSICHAR* _Text) const {
  INT Len;
  const ANSICHAR* Raw = GetRaw(Len);
  const size_t TextLen = _Text ? std::strlen(_Text) : 0;
  return (size_t)Len == TextLen && std::memcmp(Raw, _Text ? _Text : "", TextLen) == 0;
}

UBOOL FJsonValue::DecodedEquals(const ANSICHAR* _Text, INT _Len) const {
  INT Len;
  const ANSICHAR* Raw = GetRaw(Len);
  if (!std::memchr(Raw, '\\', (size_t)Len)) return Len == _Len && std::memcmp(Raw, _Text, (size_t)Len) == 0;
  const FJsonText Decoded = Unescape(Raw, Len);
  return Decoded.Len() == _Len && std::memcmp(*Decoded, _Text, (size_t)_Len) == 0;
}

UBOOL FJsonValue::Equals(const ANSICHAR* _Text) const {
  return DecodedEquals(_Text ? _Text : "", _Text ? (INT)std::strlen(_Text) : 0);
}

UBOOL FJsonValue::IsInteger() const {
  if (GetType() != JSONTYPE_Number) return FALSE;
  INT Len;
  const ANSICHAR* Raw = GetRaw(Len);
  for (INT i = 0; i < Len; ++i) {
    if (!appIsDigit(Raw[i]) && Raw[i] != '-') return FALSE;
  }
  return TRUE;
}

INT FJsonValue::GetInt() const {
  if (!IsInteger()) return 0;
  INT Len;
  const ANSICHAR* Raw = GetRaw(Len);
  return ReadNumber<INT>(Raw, Len, [](const ANSICHAR* _S) { return appAtoi(_S); });
}

FLOAT FJsonValue::GetFloat() const {
  if (GetType() != JSONTYPE_Number) return 0.0f;
  INT Len;
  const ANSICHAR* Raw = GetRaw(Len);
  return ReadNumber<FLOAT>(Raw, Len, [](const ANSICHAR* _S) { return appAtof(_S); });
}

UBOOL FJsonValue::GetBool() const {
  INT Len;
  const ANSICHAR* Raw = GetRaw(Len);
  if (!mTyped) return Len > 0 && Raw[0] == 't';
  switch (GetType()) {
    case JSONTYPE_Number: return GetInt() != 0;
    case JSONTYPE_String: return Len > 0;
    // By kind TRUE and True are booleans, so they read as true.
    case JSONTYPE_Boolean: return Raw[0] == 't' || Raw[0] == 'T';
    case JSONTYPE_Array:
    case JSONTYPE_Object: return GetCount() != 0;
    default: return FALSE;
  }
}

UBOOL FJsonValue::HasMember(const ANSICHAR* _Name) const { return GetMember(_Name).HasToken(); }

FJsonValue FJsonValue::GetMember(const ANSICHAR* _Name) const {
  if (!HasToken()) return FJsonValue();
  const ANSICHAR* Name = _Name ? _Name : "";
  const INT NameLen = (INT)std::strlen(Name);
  for (FJsonObjectIterator It(*this); !It.IsDone(); It.Next()) {
    if (It.GetKey().DecodedEquals(Name, NameLen)) return It.GetValue();
  }
  return FJsonValue();
}

FJsonValue FJsonValue::Next() const {
  if (!HasToken()) return FJsonValue();
  return FJsonValue(mTokens, mTyped, mTokens->mNext(mIndex));
}

// --- Iterators ---

FJsonArrayIterator::FJsonArrayIterator(const FJsonValue& _Array) : mArray(_Array) {
  if (mArray.GetCount() > 0) mCurrent = FJsonValue(mArray.GetTokens(), mArray.IsTyped(), mArray.GetIndex() + 1);
}

UBOOL FJsonArrayIterator::Next() {
  const INT Count = mArray.GetCount();
  if (mPosition < Count) {
    ++mPosition;
    if (mPosition < Count) mCurrent = mCurrent.Next();
  }
  return mPosition < Count;
}

FJsonObjectIterator::FJsonObjectIterator(const FJsonValue& _Object) : mObject(_Object) {
  if (mObject.GetCount() / 2 > 0) {
    mMember.mKey = FJsonValue(mObject.GetTokens(), mObject.IsTyped(), mObject.GetIndex() + 1);
    mMember.mValue = mMember.mKey.Next();
  }
}

UBOOL FJsonObjectIterator::Next() {
  const INT Count = mObject.GetCount() / 2;
  if (mPosition < Count) {
    ++mPosition;
    if (mPosition < Count) {
      mMember.mKey = mMember.mValue.Next();
      mMember.mValue = mMember.mKey.Next();
    }
  }
  return mPosition < Count;
}
