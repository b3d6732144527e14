// Parsing over the jsmn tokenizer, and the value cursors that read the tokens in place.
#include "Json.h"

#include "UnCString.h"
#include "UnMem.h"
#include "UnTemplate.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#define JSMN_STATIC
#include <jsmn.h>

#ifndef JSMN_PARENT_LINKS
#error "the tokenizer must keep parent links: without them it is quadratic on large arrays"
#endif

namespace {

constexpr INT FirstTokenSlots = 16;

// Closing a container, the tokenizer walks up from the last token through every container
// closed since, so a run of n closing brackets costs n * n / 2 steps: deep nesting would stall
// it for minutes. Capping the depth keeps each walk short.
constexpr INT MaxDepth = 128;

// The tokenizer is handed at most this many slots more at a time, and its new tokens are
// converted (and their depth checked) while they are still in the cache. Within one batch the
// depth can outgrow the cap by at most this much, which bounds what a too-deep text costs.
constexpr INT TokenBatch = 1024;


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

const FJsonToken FJsonTokens::UnusedSlot = {};

namespace {

// Grows a block of the engine's allocator to hold at least _Count elements, keeping the first
// _Keep. Its contents are never cleared: every element is written before it is read.
template <class T> void GrowBlock(T*& _Block, INT& _Max, SQWORD _Count, INT _Keep) {
  if (_Count <= _Max) return;
  const SQWORD Grown = std::max<SQWORD>(_Count, (SQWORD)_Max + _Max / 2);
  _Max = (INT)std::min<SQWORD>(Grown, std::numeric_limits<INT>::max());
  if (_Keep > 0) {
    _Block = (T*)appRealloc(_Block, (SIZE_T)_Max * sizeof(T));
  } else {
    appFree(_Block);
    _Block = (T*)appMalloc((SIZE_T)_Max * sizeof(T));
  }
}

// Keeps the first _Keep elements.
template <class T> void ShrinkBlock(T*& _Block, INT& _Max, INT _Keep) {
  if (_Max <= 2 * std::max(_Keep, FirstTokenSlots)) return;
  if (_Keep > 0) {
    _Block = (T*)appRealloc(_Block, (SIZE_T)_Keep * sizeof(T));
    _Max = _Keep;
  } else {
    appFree(_Block);
    _Block = nullptr;
    _Max = 0;
  }
}

}  // namespace

FJsonTokens::FJsonTokens(const FJsonTokens& _Other) { CopyFrom(_Other); }

FJsonTokens& FJsonTokens::operator=(const FJsonTokens& _Other) {
  if (this != &_Other) CopyFrom(_Other);
  return *this;
}

FJsonTokens::~FJsonTokens() {
  appFree(mTokens);
  appFree(mText);
}

void FJsonTokens::CopyFrom(const FJsonTokens& _Other) {
  GrowBlock(mTokens, mTokenMax, _Other.mUsed, 0);
  if (_Other.mUsed) appMemcpy(mTokens, _Other.mTokens, (SIZE_T)_Other.mUsed * sizeof(FJsonToken));
  GrowBlock(mText, mTextMax, (SQWORD)_Other.mTextLen + 1, 0);
  appMemcpy(mText, _Other.GetText(), (SIZE_T)_Other.mTextLen + 1);
  mTextLen = _Other.mTextLen;
  mNum = _Other.mNum;
  mUsed = _Other.mUsed;
  mError = _Other.mError;
  Trim();
}

void FJsonTokens::Trim() {
  ShrinkBlock(mTokens, mTokenMax, mUsed);
  ShrinkBlock(mText, mTextMax, mTextLen + 1);
}

namespace {

// The tokenizer writes its records straight into our token array, and each record becomes one of
// our tokens in place once the tokenizer is done with it (it still reads the start and end of
// every token when it finishes). Both views of a slot alias each other and the tokenizer's.
struct __attribute__((__may_alias__)) FTokenizerSlot {
  int Type;
  int Start;
  int End;
  int Size;
  int Parent;
};
struct __attribute__((__may_alias__)) FTokenSlot {
  INT Type;
  INT Start;
  INT End;
  INT Size;
  INT Next;
};
static_assert(sizeof(jsmntok_t) == sizeof(FJsonToken) && sizeof(FTokenizerSlot) == sizeof(FJsonToken) &&
              offsetof(jsmntok_t, start) == offsetof(FJsonToken, Start) &&
              offsetof(jsmntok_t, end) == offsetof(FJsonToken, End) &&
              offsetof(jsmntok_t, parent) == offsetof(FTokenizerSlot, Parent));

// The tokens the tokenizer may still read or change: the chain from the newest token through its
// parents (keys and containers) to the top level. A token leaves the chain when a token arrives
// that hangs under something before it; from then on it is ours. Most tokens are leaves that the
// very next token already leaves behind, so the newest leaf is held apart and joins the chain
// only when the next token hangs under it (it is a key). The chain's containers count the tokens
// that hang under them (a key's value included).
class FTokenChain {
public:
  FTokenChain() {
    mContainers[0] = {-1, 0};
    mChain = (INT*)appMalloc((SIZE_T)mMax * sizeof(INT));
    // The top level, below every token; never left.
    mChain[0] = -1;
  }
  ~FTokenChain() { appFree(mChain); }
  FTokenChain(const FTokenChain&) = delete;
  FTokenChain& operator=(const FTokenChain&) = delete;

  // Token _Index has arrived, hanging under _Parent: converts every token after _Parent, which
  // the tokenizer will not look at again. The token itself joins the chain; false when it is a
  // container deeper than the cap (it is then left out).
  FORCEINLINE UBOOL Add(FTokenSlot* _Slots, INT _Index, INT _Parent) {
    if (mLeaf >= 0) {
      if (mLeaf == _Parent) {
        Push(mLeaf);
      } else {
        FinishLeaf(_Slots[mLeaf], mLeaf);
      }
      mLeaf = -1;
    }
    while (mChain[mTop] > _Parent) Finish(_Slots, mChain[mTop--], _Index);
    FTokenSlot& Slot = _Slots[_Index];
    const int Type = reinterpret_cast<FTokenizerSlot&>(Slot).Type;
    ++mContainers[mDepth].Children;
    if (IsContainer(Type)) {
      if (mDepth == MaxDepth) {
        --mContainers[mDepth].Children;
        return FALSE;
      }
      mContainers[++mDepth] = {_Index, 0};
      Push(_Index);
    } else {
      // The tokenizer only ever asks whether a leaf is a container, which our kinds answer alike.
      if (Type != JSMN_STRING) Slot.Type = JSONTOKEN_Primitive;
      mLeaf = _Index;
    }
    return TRUE;
  }

  // The document ends before _End: what is left is converted.
  void FinishAll(FTokenSlot* _Slots, INT _End) {
    if (mLeaf >= 0) FinishLeaf(_Slots[mLeaf], mLeaf);
    mLeaf = -1;
    while (mTop > 0) Finish(_Slots, mChain[mTop--], _End);
  }

private:
  struct FOpen {
    INT Index;
    INT Children;
  };

  static FORCEINLINE UBOOL IsContainer(int _Type) { return (unsigned)(_Type - JSMN_OBJECT) <= JSMN_ARRAY - JSMN_OBJECT; }

  FORCEINLINE void Push(INT _Index) {
    if (++mTop == mMax) {
      mMax *= 2;
      mChain = (INT*)appRealloc(mChain, (SIZE_T)mMax * sizeof(INT));
    }
    mChain[mTop] = _Index;
  }

  // The kind was converted when the leaf came.
  static FORCEINLINE void FinishLeaf(FTokenSlot& _Slot, INT _Index) {
    _Slot.Size = 0;
    _Slot.Next = _Index + 1;
  }

  // A key or a container of the chain. Our container kinds are the tokenizer's.
  static_assert((int)JSMN_OBJECT == (int)JSONTOKEN_Object && (int)JSMN_ARRAY == (int)JSONTOKEN_Array &&
                (int)JSMN_STRING == (int)JSONTOKEN_String);
  FORCEINLINE void Finish(FTokenSlot* _Slots, INT _Index, INT _Next) {
    FTokenSlot& Slot = _Slots[_Index];
    if (IsContainer(Slot.Type)) {
      // Containers leave the chain innermost first, and only once closed (or at the end).
      Slot.Size = mContainers[mDepth--].Children;
      Slot.Next = _Next;
    } else {
      FinishLeaf(Slot, _Index);
    }
  }

  INT* mChain;
  INT mTop = 0;
  INT mMax = 256;
  // The newest token when it is a leaf.
  INT mLeaf = -1;
  // [0] is the top level.
  FOpen mContainers[MaxDepth + 1];
  INT mDepth = 0;
};

}  // namespace

UBOOL FJsonTokens::Parse(const ANSICHAR* _Text) {
  // A text of our own would move under the copy.
  if (_Text && mText && (UPTRINT)_Text - (UPTRINT)mText < (UPTRINT)mTextMax) {
    const std::string Own(_Text);
    return Parse(Own.c_str());
  }
  mNum = FirstTokenSlots;
  mUsed = 0;
  const ANSICHAR* Text = _Text ? _Text : "";
  // The tokenizer stops at the terminator, so the text is measured while it is read.
  constexpr size_t MaxLength = (size_t)std::numeric_limits<INT>::max() - 1;

  // The tokenizer resumes where it stopped when it is handed more slots with the same state. It
  // is given the slots the document would have (16, then half as many again each time they run
  // out), a batch at a time, so that its new tokens are converted while still in the cache.
  jsmn_parser Parser;
  jsmn_init(&Parser);
  FTokenChain Chain;
  INT Converted = 0;
  UBOOL bTooDeep = FALSE;
  int Result;
  for (;;) {
    const INT Limit = (INT)std::min<SQWORD>(mNum, (SQWORD)Parser.toknext + TokenBatch);
    GrowBlock(mTokens, mTokenMax, Limit, Converted);
    Result = jsmn_parse(&Parser, Text, MaxLength, reinterpret_cast<jsmntok_t*>(mTokens), (unsigned)Limit);
    FTokenSlot* Slots = reinterpret_cast<FTokenSlot*>(mTokens);
    const INT Made = (INT)Parser.toknext;
    for (; Converted < Made; ++Converted) {
      const INT Parent = reinterpret_cast<FTokenizerSlot*>(Slots)[Converted].Parent;
      // Too deep a text keeps the tokens up to the container that broke the limit.
      if (!Chain.Add(Slots, Converted, Parent < Converted ? Parent : -1)) {
        bTooDeep = TRUE;
        break;
      }
    }
    if (bTooDeep || Result != JSMN_ERROR_NOMEM) break;
    if ((INT)Parser.toknext == mNum) {
      const SQWORD Grown = (SQWORD)mNum + mNum / 2;
      if (Grown > std::numeric_limits<INT>::max()) break;
      mNum = (INT)Grown;
    }
  }
  mUsed = Converted;
  Chain.FinishAll(reinterpret_cast<FTokenSlot*>(mTokens), mUsed);

  size_t Length = Parser.pos;
  if (Result < 0 || bTooDeep) Length += std::strlen(Text + Length);
  const UBOOL bTooLong = Length > MaxLength || Text[Length] != 0;
  if (bTooLong) Length = 0;
  GrowBlock(mText, mTextMax, (SQWORD)Length + 1, 0);
  appMemcpy(mText, Text, Length);
  mText[Length] = 0;
  mTextLen = (INT)Length;

  if (bTooLong) {
    mUsed = 0;
    mError = JSONPARSE_TooLarge;
  } else if (bTooDeep) {
    mError = JSONPARSE_TooDeep;
  } else if (Result >= 0) {
    mError = mUsed > 0 ? JSONPARSE_None : JSONPARSE_Empty;
  } else if (Result == JSMN_ERROR_PART) {
    mError = JSONPARSE_Incomplete;
  } else if (Result == JSMN_ERROR_NOMEM) {
    mError = JSONPARSE_TooLarge;
  } else {
    mError = JSONPARSE_Invalid;
  }
  Trim();
  return mError == JSONPARSE_None;
}

// --- FJsonValue ---

const ANSICHAR* FJsonValue::GetRaw(INT& _OutLen) const {
  _OutLen = 0;
  const FJsonToken* Token = GetToken();
  if (!Token) return "";
  if (Token->Start < 0 || Token->End < Token->Start || Token->End > mTokens->GetTextLen()) return "";
  _OutLen = Token->End - Token->Start;
  return mTokens->GetText() + Token->Start;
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

FString JsonUnescape(const ANSICHAR* _Text) { return Unescape(_Text ? _Text : "", _Text ? (INT)std::strlen(_Text) : 0).ToString(); }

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
  const FJsonToken* Token = GetToken();
  if (!Token) return FJsonValue();
  // Unused slots follow each other.
  return FJsonValue(mTokens, mTyped, mIndex < mTokens->NumUsed() ? Token->Next : mIndex + 1);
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
