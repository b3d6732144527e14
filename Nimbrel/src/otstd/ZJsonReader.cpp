/*
 * Parses JSON from a byte or text stream into a tree of objects and values by recursive descent.
 * The character stream buffers input, takes characters back and turns decoded text into UTF-8.
 * Members and elements wait on two stacks shared by the nesting levels: a level notes the height
 * at its start, pushes what it reads, and brings the stack back to that height before it returns.
 * A finished object has its members sorted and moved into a block of the right size, with the last
 * value kept for a repeated name. What is still on the stacks belongs to the reader.
 */
#include "ZJsonReader.h"

#include "ZHttpResponse.h"
#include "ZJson.h"
#include "ZStream.h"

#include <algorithm>
#include <cstring>

namespace {

// The continuation bytes a UTF-8 lead byte announces.
int32_t ContinuationsOf(int32_t _Byte) {
  // The lead byte's top bits give the length: 0xE2 masked with 0xF0 is 0xE0, so two more bytes
  // follow.
  if ((_Byte & 0xE0) == 0xC0) return 1;
  if ((_Byte & 0xF0) == 0xE0) return 2;
  // Four-byte sequences are kept whole as well; a stray continuation byte is copied alone.
  if ((_Byte & 0xF8) == 0xF0) return 3;
  return 0;
}

bool EndsBareToken(int32_t _Char) { return _Char == ',' || _Char == '}' || _Char == ']' || IsJsonWhite(_Char); }

// Names are short: a loop beats the call.
bool SameBytes(const char* _A, const char* _B, uint64_t _Count) {
  for (uint64_t i = 0; i < _Count; ++i) {
    if (_A[i] != _B[i]) return false;
  }
  return true;
}

}  // namespace

// ---- the character stream ----

ZCharStream::ZCharStream(ZInputStream* _Bytes) : mSource(_Bytes) {}

ZCharStream::ZCharStream(ZTextReader* _Text) : mSource(_Text) {
  // A reader that decodes a declared set hands out characters; one without (or with UTF-8, which
  // the tree keeps as it is) passes its bytes.
  if (_Text && _Text->GetCharset().HasContent() && !_Text->GetCharset().Equals("utf-8")) mText = _Text;
}

// Characters come back last in, first out, and the overflow is used once the inline slots are
// full. The end mark -1 may be pushed back too, as SkipWhiteSlow and ReadToken do.
void ZCharStream::PushBack(int32_t _Char) {
  if (mPushedCount < InlinePushBacks) {
    mPushed[mPushedCount++] = _Char;
    return;
  }
  mOverflow.Append(_Char);
  ++mPushedCount;
}

// Needs at least one pushed character. The count is lowered first, so it is the index of the last
// one; an index of InlinePushBacks or more lies in the overflow.
int32_t ZCharStream::PopPushed() {
  --mPushedCount;
  if (mPushedCount >= InlinePushBacks) {
    const int32_t Char = mOverflow[mOverflow.Count() - 1];
    mOverflow.RemoveAt(mOverflow.Count() - 1);
    return Char;
  }
  return mPushed[mPushedCount];
}

// Call it once the buffer is used up, since it starts the buffer over. It also consumes and
// returns the first new byte, or -1 at the end of input or without a source.
int32_t ZCharStream::Refill() {
  mAt = mFill = 0;
  if (!mSource) return -1;
  if (!mText) {
    mFill = (uint32_t)mSource->Read(mBuffer, sizeof(mBuffer));
    return mFill ? mBuffer[mAt++] : -1;
  }
  // One decoded character, written out as UTF-8.
  const int32_t Char = mText->ReadChar();
  if (Char < 0) return -1;
  if (Char < 0x80) {
    mBuffer[mFill++] = (uint8_t)Char;
  } else if (Char < 0x800) {
    // 0xE9 becomes 0xC3 0xA9.
    mBuffer[mFill++] = (uint8_t)(0xC0 | Char >> 6);
    mBuffer[mFill++] = (uint8_t)(0x80 | (Char & 0x3F));
  } else {
    // 0x20AC becomes 0xE2 0x82 0xAC.
    mBuffer[mFill++] = (uint8_t)(0xE0 | (Char >> 12 & 0x0F));
    mBuffer[mFill++] = (uint8_t)(0x80 | (Char >> 6 & 0x3F));
    mBuffer[mFill++] = (uint8_t)(0x80 | (Char & 0x3F));
  }
  return mBuffer[mAt++];
}

// ---- the reader ----

ZJsonReader::~ZJsonReader() {
  DropMembers(0);
  DropElements(0);
  Free(mPending);
  Free(mElements);
  Free(mOrder);
  if (mNames) {
    // The strings were constructed in place in raw memory, so they are destroyed by hand before it
    // is freed.
    for (uint32_t i = 0; i < NameSlots; ++i) mNames[i].~ZString();
    Free(mNames);
  }
}

// Takes over the name and the value. Growing moves the entries one by one, because they hold a
// ZString, and makes earlier pointers into mPending invalid.
void ZJsonReader::PushMember(ZString&& _Name, ZJsonValue* _Value) {
  if (mPendingCount == mPendingCapacity) {
    const uint64_t Capacity = mPendingCapacity ? mPendingCapacity * 2 : 64;
    FPending* Grown = static_cast<FPending*>(Allocate(Capacity * sizeof(FPending), "ZJsonReader"));
    for (uint64_t i = 0; i < mPendingCount; ++i) {
      ::new (static_cast<void*>(Grown + i)) FPending(static_cast<FPending&&>(mPending[i]));
      mPending[i].~FPending();
    }
    Free(mPending);
    mPending = Grown;
    mPendingCapacity = Capacity;
  }
  // Taken before the name is moved away on the next line; Settle sorts by it without hashing
  // again.
  const uint32_t Bucket = ZJsonObject::BucketOf(_Name);
  ::new (static_cast<void*>(mPending + mPendingCount)) FPending{static_cast<ZString&&>(_Name), _Value, Bucket};
  ++mPendingCount;
}

void ZJsonReader::PushElement(ZJsonValue* _Element) {
  if (mElementCount == mElementCapacity) {
    const uint64_t Capacity = mElementCapacity ? mElementCapacity * 2 : 64;
    mElements = static_cast<ZJsonValue**>(Reallocate(mElements, Capacity * sizeof(ZJsonValue*), "ZJsonReader"));
    mElementCapacity = Capacity;
  }
  mElements[mElementCount++] = _Element;
}

// Pops down to _Start and deletes the values. A value handed on to an object must be set to null
// first, as Settle does, or it would be deleted while in use.
void ZJsonReader::DropMembers(uint64_t _Start) {
  while (mPendingCount > _Start) {
    FPending& Last = mPending[--mPendingCount];
    delete Last.mValue;
    Last.~FPending();
  }
}

void ZJsonReader::DropElements(uint64_t _Start) {
  while (mElementCount > _Start) delete mElements[--mElementCount];
}

// Moves the members above _Start into the object and takes them off the stack. For an empty object
// it sorts indices, marks repeated names, takes a block for the rest and appends them in the order
// the object's binary search expects.
void ZJsonReader::Settle(ZJsonObject* _Object, uint64_t _Start) {
  FPending* First = mPending + _Start;
  const uint64_t Count = mPendingCount - _Start;
  if (_Object->Count()) {
    // A root that had members already takes these as settings, in document order.
    for (uint64_t i = 0; i < Count; ++i) {
      _Object->Set(First[i].mName, First[i].mValue);
      First[i].mValue = nullptr;
    }
    DropMembers(_Start);
    return;
  }
  // Walking order by index, so the members stay where they are; a repeated name ends up in
  // document order, and its last value is the one kept.
  if (mOrderCapacity < Count) {
    // The old contents are not needed, so the array is replaced without copying.
    Free(mOrder);
    mOrderCapacity = Count < 64 ? 64 : Count * 2;
    mOrder = static_cast<uint64_t*>(Allocate(mOrderCapacity * sizeof(uint64_t), "ZJsonReader"));
  }
  for (uint64_t i = 0; i < Count; ++i) mOrder[i] = i;
  if (Count > 1) {
    std::sort(mOrder, mOrder + Count, [First](uint64_t _A, uint64_t _B) {
      const FPending& A = First[_A];
      const FPending& B = First[_B];
      if (A.mBucket != B.mBucket) return A.mBucket < B.mBucket;
      const int32_t Names = ZJsonObject::CompareNames(A.mName, B.mName);
      // Equal names fall back to their index, which puts them in document order.
      return Names ? Names < 0 : _A < _B;
    });
  }
  uint64_t Kept = 0;
  for (uint64_t i = 0; i < Count; ++i) {
    // Of equal neighbours just the last survives. For {"a":1,"b":2,"a":3}, with a sorting before
    // b, the order is 0, 2, 1; index 0 is marked, Kept is 2 and a is 3. The marked value stays on
    // the stack for DropMembers to delete.
    if (i + 1 < Count && First[mOrder[i + 1]].mName.Equals(First[mOrder[i]].mName)) mOrder[i] = UINT64_MAX;
    else ++Kept;
  }
  _Object->TakeBlock(Kept, mArena);
  for (uint64_t i = 0; i < Count; ++i) {
    if (mOrder[i] == UINT64_MAX) continue;
    FPending& Member = First[mOrder[i]];
    _Object->AppendInOrder(static_cast<ZString&&>(Member.mName), Member.mValue);
    Member.mValue = nullptr;
  }
  DropMembers(_Start);
}

// Returns the next character that is not white and leaves it unread, by not advancing past it or
// by pushing it back. At the end of input that is -1.
int32_t ZJsonReader::SkipWhiteSlow(ZCharStream& _Stream) {
  for (;;) {
    uint32_t Count;
    const uint8_t* Bytes = _Stream.Buffered(Count);
    uint32_t At = 0;
    while (At < Count && IsJsonWhite(Bytes[At])) ++At;
    _Stream.Advance(At);
    if (At < Count) return Bytes[At];
    const int32_t Char = _Stream.Next();
    if (!IsJsonWhite(Char)) {
      _Stream.PushBack(Char);
      return Char;
    }
  }
}

bool ZJsonReader::ParseObject(ZCharStream& _Stream) {
  // The brace must be the very first character, as white space before it is not skipped. Whatever
  // follows the closing brace is not looked at.
  if (!mRoot || _Stream.Next() != '{') return false;
  // An empty reply object is a good one.
  if (SkipWhite(_Stream) == '}') return true;
  return ReadMembers(_Stream, 1, mRoot) != nullptr;
}

bool ZJsonReader::ParseResponse(ZHttpResponse* _Response) {
  if (!_Response || !_Response->HeadersReceived()) return false;
  const ZString* Type = _Response->GetHeader("content-type");
  // A prefix test, so a charset parameter after the type is accepted.
  if (!Type || !Type->StartsWith("application/json")) return false;
  ZCharStream Stream(static_cast<ZTextReader*>(_Response->GetBody()));
  return ParseObject(Stream);
}

bool ZJsonReader::ParseReader(ZInputStream* _Reader) {
  if (!_Reader) return false;
  ZCharStream Stream(_Reader);
  return ParseObject(Stream);
}

// Starts behind the opening brace and consumes the closing one. Nested objects push above Start
// and return to it before their value is pushed here, so from Start upwards there are just this
// object's members.
ZJsonObject* ZJsonReader::ReadMembers(ZCharStream& _Stream, int32_t _Depth, ZJsonObject* _Filling) {
  const uint64_t Start = mPendingCount;
  bool bGood = _Depth <= MaxDepth;
  while (bGood) {
    SkipWhite(_Stream);
    ZString Name;
    bool bQuoted;
    if (!ReadToken(_Stream, _Stream.Next(), Name, bQuoted, true)) {
      bGood = false;
      break;
    }
    SkipWhite(_Stream);
    // Also stops a trailing comma: in {"a":1,} the name read after the comma is empty, and the
    // brace stands where the colon must be.
    if (_Stream.Next() != ':') {
      bGood = false;
      break;
    }
    SkipWhite(_Stream);
    ZJsonValue* Value = nullptr;
    if (!ReadValue(_Stream, _Depth, Value)) {
      bGood = false;
      break;
    }
    PushMember(static_cast<ZString&&>(Name), Value);
    SkipWhite(_Stream);
    const int32_t Next = _Stream.Next();
    if (Next == '}') break;
    if (Next != ',') bGood = false;
  }
  // A failed nested object is dropped whole. The root keeps the members completed so far, though
  // null still reports the failure: {"a":1,"b" leaves a in the root.
  if (!bGood && _Filling != mRoot) {
    DropMembers(Start);
    return nullptr;
  }
  ZJsonObject* Object = _Filling ? _Filling : new (mArena) ZJsonObject;
  Settle(Object, Start);
  return bGood ? Object : nullptr;
}

// An empty {} or [] succeeds with a null value, so a member can exist without one. Numbers, true
// and null are kept as unquoted text.
bool ZJsonReader::ReadValue(ZCharStream& _Stream, int32_t _Depth, ZJsonValue*& _OutValue) {
  _OutValue = nullptr;
  const int32_t First = _Stream.Next();
  if (First == '{') {
    if (SkipWhite(_Stream) == '}') {
      _Stream.Next();
      return true;
    }
    ZJsonObject* Object = ReadMembers(_Stream, _Depth + 1, nullptr);
    if (!Object) return false;
    _OutValue = new (mArena) ZJsonValue(Object);
    return true;
  }
  if (First == '[') {
    if (SkipWhite(_Stream) == ']') {
      _Stream.Next();
      return true;
    }
    // Arrays inside arrays recurse without passing through ReadMembers, so the depth is checked
    // here as well.
    if (_Depth + 1 > MaxDepth) return false;
    const uint64_t Start = mElementCount;
    for (;;) {
      SkipWhite(_Stream);
      ZJsonValue* Element = nullptr;
      // Null elements are refused, so code that walks a parsed array may use its elements
      // unchecked.
      if (!ReadValue(_Stream, _Depth + 1, Element) || !Element) break;
      PushElement(Element);
      SkipWhite(_Stream);
      const int32_t Next = _Stream.Next();
      if (Next == ']') {
        ZJsonValue* Array = new (mArena) ZJsonValue();
        Array->AdoptElements(mElements + Start, mElementCount - Start);
        // Rewinds without deleting, because the array now owns these elements; DropElements would
        // delete them.
        mElementCount = Start;
        _OutValue = Array;
        return true;
      }
      if (Next != ',') break;
    }
    DropElements(Start);
    return false;
  }
  ZString Text;
  bool bQuoted;
  if (!ReadToken(_Stream, First, Text, bQuoted, false)) return false;
  _OutValue = new (mArena) ZJsonValue(static_cast<ZString&&>(Text), bQuoted);
  return true;
}

ZString ZJsonReader::MakeText(const char* _Bytes, uint64_t _Count, bool _bName) {
  if (!_bName || _Count > NameLengthLimit) return ZString(_Bytes, _Count);
  // The table only needs a spread (the tree's own hash comes from the string): the length and
  // three bytes do; names alike in all four share the probes, and past them are made one by one.
  uint32_t Hash = (uint32_t)_Count * 0x9E3779B1u;
  if (_Count) Hash ^= (uint8_t)_Bytes[0] * 0x85EBCA77u ^ (uint8_t)_Bytes[_Count / 2] * 0xC2B2AE3Du ^ (uint8_t)_Bytes[_Count - 1];
  // Folds high bits into the low ones, as the slot is taken from the low bits alone.
  Hash ^= Hash >> 15;
  if (!mNames) {
    mNames = static_cast<ZString*>(Allocate(NameSlots * sizeof(ZString), "ZJsonReader"));
    for (uint32_t i = 0; i < NameSlots; ++i) ::new (static_cast<void*>(mNames + i)) ZString();
  }
  for (uint32_t Probe = 0; Probe < 8; ++Probe) {
    // The mask wraps the probe round the table and needs NameSlots to be a power of two.
    ZString& Slot = mNames[(Hash + Probe) & (NameSlots - 1)];
    if (Slot.IsNull()) {
      // Three quarters full: the rest are made one by one.
      if (mNameCount >= NameSlots / 4 * 3) break;
      Slot = ZString(_Bytes, _Count);
      ++mNameCount;
      return Slot;
    }
    if (Slot.Length() == _Count && SameBytes(Slot.CStr(), _Bytes, _Count)) return Slot;
  }
  return ZString(_Bytes, _Count);
}

// Reads a quoted or bare token whose first character is already taken. The closing quote is
// consumed, but the character that ends a bare token is pushed back for the caller. Backslashes
// stay in the text.
bool ZJsonReader::ReadToken(ZCharStream& _Stream, int32_t _First, ZString& _OutText, bool& _bOutQuoted, bool _bName) {
  mToken.Clear();
  int32_t Char = _First;
  _bOutQuoted = Char == '"';
  if (_bOutQuoted) {
    for (;;) {
      // Plain bytes in place: a token within the read-ahead needs no copy of its own.
      uint32_t Count;
      const uint8_t* Bytes = _Stream.Buffered(Count);
      uint32_t At = 0;
      while (At < Count && Bytes[At] != '"' && Bytes[At] != '\\' && Bytes[At] < 0x80) ++At;
      // Works just while mToken is empty; otherwise the part collected before would be lost.
      if (At < Count && Bytes[At] == '"' && !mToken.Length()) {
        _OutText = MakeText(reinterpret_cast<const char*>(Bytes), At, _bName);
        _Stream.Advance(At + 1);
        return true;
      }
      // Copied before Next, which may refill the buffer Bytes points into.
      mToken.Append(reinterpret_cast<const char*>(Bytes), At);
      _Stream.Advance(At);
      Char = _Stream.Next();
      if (Char < 0) return false;
      // An escaped quote does not get here. In "a\"b" the scan stops at the backslash, the loop
      // below copies the quote after it, and the next quote met closes the token as a\"b.
      if (Char == '"') break;
      mToken.AppendChar((char)Char);
      // The character after a backslash, and the continuations of a UTF-8 lead byte, are copied
      // whatever they are.
      int32_t Continuations = Char == '\\' ? 1 : Char >= 0x80 ? ContinuationsOf(Char) : 0;
      for (; Continuations > 0; --Continuations) {
        Char = _Stream.Next();
        if (Char < 0) return false;
        mToken.AppendChar((char)Char);
      }
    }
  } else {
    while (Char >= 0 && !EndsBareToken(Char)) {
      mToken.AppendChar((char)Char);
      uint32_t Count;
      const uint8_t* Bytes = _Stream.Buffered(Count);
      uint32_t At = 0;
      while (At < Count && !EndsBareToken(Bytes[At])) ++At;
      mToken.Append(reinterpret_cast<const char*>(Bytes), At);
      _Stream.Advance(At);
      Char = _Stream.Next();
    }
    _Stream.PushBack(Char);
  }
  // With no bytes stored there may be no data pointer, so an empty literal stands in.
  _OutText = MakeText(mToken.DataOrNull() ? mToken.Data() : "", mToken.Length(), _bName);
  return true;
}
