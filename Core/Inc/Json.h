// JSON over 8-bit text. Reading is in place: a document is tokenised once into a flat token array,
// and FJsonValue is a light cursor (tokens, index, typed flag) that classifies, converts and
// navigates on demand. Writing appends to one text, with a nesting stack that places the commas.
// Text is UTF-8 wherever it meets the engine's strings; what cannot be converted becomes '?'.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

// 8-bit text in a growable byte array that keeps a terminating NUL. Its count includes the NUL,
// so an empty text has count 0 (never written) or 1. It never holds a NUL of its own.
class FJsonText {
public:
  FJsonText() = default;
  // A null text is empty; the copy stops at the first NUL.
  FJsonText(const ANSICHAR* _Text);
  FJsonText(const ANSICHAR* _Text, INT _Len);

  // Never null.
  const ANSICHAR* operator*() const { return mData.Num() ? mData.GetData() : ""; }
  INT Len() const { return mData.Num() ? mData.Num() - 1 : 0; }
  INT Num() const { return mData.Num(); }
  UBOOL IsEmpty() const { return Len() == 0; }
  // Count 0; Reset keeps the memory, Empty frees down to the slack.
  void Reset() { mData.Reset(); }
  void Empty(INT _Slack = 0) { mData.Empty(_Slack); }
  void Reserve(INT _Capacity) { mData.Reserve(_Capacity); }

  // Appends _Len bytes (which must hold no NUL).
  void Append(const ANSICHAR* _Text, INT _Len);
  void Append(const ANSICHAR* _Text);
  void Append(ANSICHAR _Char) { Append(&_Char, 1); }

  // Byte for byte, case-sensitive; a null text equals an empty one.
  UBOOL Equals(const ANSICHAR* _Other) const;
  // The text read as UTF-8: each malformed sequence becomes '?'.
  FString ToString() const;

private:
  TArray<ANSICHAR> mData;
};

// Token kinds of FJsonToken::Type.
enum EJsonTokenType : INT {
  JSONTOKEN_Primitive = 0,  // any unquoted run of characters (numbers, true, false, null, ...)
  JSONTOKEN_Object = 1,
  JSONTOKEN_Array = 2,
  JSONTOKEN_String = 3,
};

// One token of a parsed document (20 bytes).
struct FJsonToken {
  INT Type;   // EJsonTokenType
  INT Start;  // byte offsets into the document's text; a string's exclude its quotes
  INT End;
  INT Size;  // tokens directly inside: keys and values of an object (twice its members), elements of an array
  INT Next;  // the token that follows this one's whole subtree (its next sibling, or its parent's next)
};
// Value kinds of FJsonValue::GetType.
enum EJsonType : INT {
  JSONTYPE_Null = 0,  // also any value without a token
  JSONTYPE_Number = 1,
  JSONTYPE_String = 2,
  JSONTYPE_Boolean = 3,
  JSONTYPE_Array = 4,
  JSONTYPE_Object = 5,
};

// Why the last Parse failed. Callers only need success or failure; this is for their logs.
enum EJsonParseError : INT {
  JSONPARSE_None = 0,
  JSONPARSE_Invalid,     // a character the tokenizer rejects, or an unmatched bracket
  JSONPARSE_Incomplete,  // the text ends inside a string, object or array
  JSONPARSE_Empty,       // no token at all (empty or blank text)
  JSONPARSE_TooDeep,     // objects and arrays nested more than 128 deep
  JSONPARSE_TooLarge,    // more than the 32-bit offsets can address
};

class FJsonValue;
class UObject;
class UMetricAppenderBase;

// One parsed document: the tokens and a private copy of the text they point into. Parsing again
// reuses the memory of the document before, unless that was much larger.
class FJsonTokens {
public:
  // 16 zeroed token slots, empty text.
  FJsonTokens() = default;
  FJsonTokens(const FJsonTokens& _Other);
  FJsonTokens& operator=(const FJsonTokens& _Other);
  ~FJsonTokens();

  // Copies the NUL-terminated text (a null text is empty) and tokenises it, non-strictly: any
  // unquoted run of characters is a primitive. False when the text is not a document, or nests
  // objects and arrays more than 128 deep; the tokens are then whatever the tokenizer had filled.
  UBOOL Parse(const ANSICHAR* _Text);

  // Token slots allocated (16, 24, 36, ... as the tokenizer asked for more). The slots past
  // NumUsed() are zeroed, so they read as primitives with empty text.
  INT Num() const { return mNum; }
  INT NumUsed() const { return mUsed; }
  // The NumUsed() tokens in use.
  const FJsonToken* GetData() const { return mTokens; }
  // Null when the index is outside the slots.
  const FJsonToken* GetToken(INT _Index) const {
    if ((unsigned)_Index < (unsigned)mUsed) return mTokens + _Index;
    return (unsigned)_Index < (unsigned)mNum ? &UnusedSlot : nullptr;
  }
  // The document's text, NUL-terminated, and its length.
  const ANSICHAR* GetText() const { return mText ? mText : ""; }
  INT GetTextLen() const { return mTextLen; }
  EJsonParseError GetError() const { return mError; }

private:
  static const FJsonToken UnusedSlot;

  void CopyFrom(const FJsonTokens& _Other);
  // Gives back memory far beyond what the document just parsed needs.
  void Trim();

  // From the engine's allocator; none of it is cleared, only written.
  FJsonToken* mTokens = nullptr;
  INT mTokenMax = 0;
  ANSICHAR* mText = nullptr;
  INT mTextLen = 0;
  INT mTextMax = 0;
  INT mNum = 16;
  INT mUsed = 0;
  EJsonParseError mError = JSONPARSE_None;
};

// A cursor on one token of a document. It does not own the document, which must outlive it.
// Reading never fails: a value without a token reads as null, count 0, empty text, 0 and false.
// A JSON string's text (without its quotes) with its escapes undone, in UTF-8.
FString JsonUnescape(const ANSICHAR* _Text);
// A backslash before each double quote, slash and backslash; backspace, tab, line feed, form feed
// and carriage return as \b, \t, \n, \f and \r; other bytes below 32 as \u00XX.
FString JsonEscape(const ANSICHAR* _Text);

class FJsonValue {
public:
  // The not-found value: no tokens, index -1, typed flag set.
  FJsonValue() = default;
  // A value of a document: the root at index 0 unless told otherwise. The typed flag decides how
  // unquoted primitives are classified (see GetType); values reached from this one inherit it.
  FJsonValue(const FJsonTokens* _Tokens, UBOOL _bTyped, INT _Index = 0)
      : mTokens(_Tokens), mIndex(_Index), mTyped(_bTyped) {}
  FJsonValue(const FJsonTokens& _Tokens, UBOOL _bTyped, INT _Index = 0) : FJsonValue(&_Tokens, _bTyped, _Index) {}
  FJsonValue(const FJsonTokens&& _Tokens, UBOOL _bTyped, INT _Index = 0) = delete;
  FJsonValue(const FJsonValue&) = default;
  FJsonValue& operator=(const FJsonValue&) = default;
  virtual ~FJsonValue() = default;

  const FJsonTokens* GetTokens() const { return mTokens; }
  INT GetIndex() const { return mIndex; }
  UBOOL IsTyped() const { return mTyped; }
  UBOOL HasToken() const { return GetToken() != nullptr; }

  // Untyped, an unquoted primitive is a boolean when it starts with 't' or 'f', null when it
  // starts with 'n', else a number. Typed, it is a boolean or null when it is a prefix of "true",
  // "false" or "null" (ignoring case), else a number when it starts with a digit or '-', else a
  // string. A primitive with empty text (an unused slot) is null either way.
  EJsonType GetType() const;
  // The token's size (see FJsonToken::Size).
  INT GetCount() const;

  // The token's bytes, escapes as written.
  FJsonText GetRawAnsi() const;
  FString GetRawString() const;
  // The token's bytes with escapes decoded; \uXXXX becomes UTF-8 ('?' for U+0000 and for an
  // unpaired surrogate).
  FJsonText GetAnsiString() const;
  FString GetString() const;

  // The raw token text has exactly these bytes (a null text equals an empty token).
  UBOOL TextEquals(const ANSICHAR* _Text) const;
  // The decoded token text (GetAnsiString) has exactly these bytes. That holds for the raw text
  // the writer makes of them, and for any other spelling a peer may use ("a/b" for "a\/b").
  UBOOL Equals(const ANSICHAR* _Text) const;

  // A number whose every byte is a digit or '-'.
  UBOOL IsInteger() const;
  // 0 unless IsInteger; reading stops at the first non-digit after an optional '-' ("5-3" is 5)
  // and saturates at the limits.
  INT GetInt() const;
  // 0 unless a number.
  FLOAT GetFloat() const;
  // Typed: a number is true when GetInt is not 0, a string when not empty, a boolean when it
  // starts with 't' or 'T', an array or object when not empty, null is false. Untyped: the token
  // starts with 't'.
  UBOOL GetBool() const;

  // Members are matched by key as Equals matches, the first in document order winning; any
  // value with a count is walked as keys and values.
  UBOOL HasMember(const ANSICHAR* _Name) const;
  // The member's value, or the not-found value.
  FJsonValue GetMember(const ANSICHAR* _Name) const;

  // The value that follows this value's whole subtree: its next sibling inside its parent.
  FJsonValue Next() const;

  // The metric appender this value describes, made inside _Outer; null when it describes none
  // (MetricAppender.h).
  UMetricAppenderBase* CreateMetricAppender(UObject* _Outer) const;

protected:
  const FJsonToken* GetToken() const { return mTokens ? mTokens->GetToken(mIndex) : nullptr; }
  // The token's bytes; empty without a token or when its offsets do not lie in the text.
  const ANSICHAR* GetRaw(INT& _OutLen) const;
  UBOOL DecodedEquals(const ANSICHAR* _Text, INT _Len) const;

  const FJsonTokens* mTokens = nullptr;
  INT mIndex = INDEX_NONE;
  UBOOL mTyped = TRUE;
};

// Walks the elements of an array value (any value with a count: an object's keys and values too).
class FJsonArrayIterator {
public:
  explicit FJsonArrayIterator(const FJsonValue& _Array);
  // Moves to the next element; false once past the last.
  UBOOL Next();
  UBOOL IsDone() const { return mPosition >= mArray.GetCount(); }
  INT GetPosition() const { return mPosition; }
  const FJsonValue& GetValue() const { return mCurrent; }

private:
  FJsonValue mArray;
  INT mPosition = 0;
  FJsonValue mCurrent;
};

struct FJsonMember {
  FJsonValue mKey;
  FJsonValue mValue;
};

// Walks the members of an object value in document order.
class FJsonObjectIterator {
public:
  explicit FJsonObjectIterator(const FJsonValue& _Object);
  // Moves to the next member; false once past the last.
  UBOOL Next();
  UBOOL IsDone() const { return mPosition >= mObject.GetCount() / 2; }
  INT GetPosition() const { return mPosition; }
  const FJsonMember& GetMember() const { return mMember; }
  const FJsonValue& GetKey() const { return mMember.mKey; }
  const FJsonValue& GetValue() const { return mMember.mValue; }

private:
  FJsonValue mObject;
  INT mPosition = 0;
  FJsonMember mMember;
};

// Appends compact JSON (no whitespace) to one text. Commas come from the nesting stack: keys and
// AddObject write one before every entry of a container but the first; the other value writers
// write none. Every operation returns the writer for chaining.
class FJsonWriter {
public:
  explicit FJsonWriter(INT _Capacity = 0);

  // Empties the text and reserves the capacity; the nesting stack is left as it is.
  FJsonWriter& Reset(INT _Capacity = 0);
  // Every container closed and something written.
  UBOOL IsComplete() const { return mStack.Num() == 0 && mText.Len() > 0; }
  const FJsonText& GetText() const { return mText; }
  INT GetDepth() const { return mStack.Num(); }

  FJsonWriter& WriteSeparator();
  FJsonWriter& BeginArray();
  FJsonWriter& BeginObject();
  // Close the innermost container, whatever its kind; with none open, only the bracket is written.
  FJsonWriter& EndArray();
  FJsonWriter& EndObject();
  // An object as an array element.
  FJsonWriter& AddObject();

  // Values. Strings are escaped (see Escape); a null text is empty.
  FJsonWriter& WriteString(const ANSICHAR* _Text);
  FJsonWriter& WriteKey(const ANSICHAR* _Key);
  FJsonWriter& WriteInt(INT _Value);
  FJsonWriter& WriteInt64(SQWORD _Value);
  FJsonWriter& WriteUInt64(QWORD _Value);
  // Fixed notation with six decimals ("%f"); NaN and infinities, which JSON cannot hold, as null.
  FJsonWriter& WriteFloat(FLOAT _Value);
  FJsonWriter& WriteDouble(DOUBLE _Value);
  FJsonWriter& WriteBool(UBOOL _bValue);

  // A key and its value.
  FJsonWriter& WriteStringField(const ANSICHAR* _Key, const ANSICHAR* _Value);
  FJsonWriter& WriteIntField(const ANSICHAR* _Key, INT _Value);
  FJsonWriter& WriteInt64Field(const ANSICHAR* _Key, SQWORD _Value);
  FJsonWriter& WriteUInt64Field(const ANSICHAR* _Key, QWORD _Value);
  FJsonWriter& WriteFloatField(const ANSICHAR* _Key, FLOAT _Value);
  FJsonWriter& WriteDoubleField(const ANSICHAR* _Key, DOUBLE _Value);
  FJsonWriter& WriteBoolField(const ANSICHAR* _Key, UBOOL _bValue);
  FJsonWriter& BeginArrayField(const ANSICHAR* _Key);
  FJsonWriter& BeginObjectField(const ANSICHAR* _Key);

  // String escaping, shared with member look-up: backspace, tab, line feed, form feed, carriage
  // return, double quote, slash and backslash as backslash pairs, other bytes below 32 as \u00XX,
  // everything else (bytes of 128 and above included) unchanged.
  static void AppendEscaped(FJsonText& _Out, const ANSICHAR* _Text);
  static FJsonText Escape(const ANSICHAR* _Text);

private:
  enum : INT { NEST_Array = 1, NEST_Object = 2 };
  struct FNesting {
    INT Kind;
    INT bFirst;  // nothing written in this container yet
  };

  FJsonWriter& Begin(INT _Kind, ANSICHAR _Bracket);
  FJsonWriter& End(ANSICHAR _Bracket);
  FJsonWriter& AppendNumber(const ANSICHAR* _Begin, const ANSICHAR* _End);

  TArray<FNesting> mStack;
  FJsonText mText;
};
