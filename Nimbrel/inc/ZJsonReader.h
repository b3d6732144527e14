// The JSON reader: it fills the library's tree (ZJson.h) from a reply body or any byte reader,
// scanning runs of plain bytes in place and the rest one character at a time with push-back.
// Strings keep their escapes undecoded and their UTF-8 sequences whole; an empty object or array as
// a value is no value; nesting deeper than 64 levels fails (the reader recurses on the worker's
// small stack).
#pragma once

#include "ZArray.h"
#include "ZObject.h"
#include "ZString.h"
#include "ZStringBuilder.h"

#include <cstdint>

class ZHttpResponse;
class ZInputStream;
class ZJsonObject;
class ZJsonValue;
class ZTextReader;

inline bool IsJsonWhite(int32_t _Char) { return _Char == ' ' || _Char == '\t' || _Char == '\n' || _Char == '\r'; }

// Characters of a source: UTF-8 bytes of a byte reader as they stand, or the characters of a
// text reader that decodes a declared character set, written as UTF-8. Unlimited push-back.
class ZCharStream {
public:
  explicit ZCharStream(ZInputStream* _Bytes);
  explicit ZCharStream(ZTextReader* _Text);
  ZCharStream(const ZCharStream&) = delete;
  ZCharStream& operator=(const ZCharStream&) = delete;

  // A byte (0-255), or -1 at the end.
  int32_t Next() {
    if (mPushedCount) return PopPushed();
    if (mAt < mFill) return mBuffer[mAt++];
    return Refill();
  }
  void PushBack(int32_t _Char);
  // The bytes read ahead and not handed out yet (none while characters are pushed back), to scan
  // in place; Advance hands out that many of them.
  const uint8_t* Buffered(uint32_t& _OutCount) const {
    _OutCount = mPushedCount ? 0 : mFill - mAt;
    return mBuffer + mAt;
  }
  void Advance(uint32_t _Count) { mAt += _Count; }

private:
  static constexpr uint32_t InlinePushBacks = 9;
  int32_t PopPushed();
  int32_t Refill();

  int32_t mPushed[InlinePushBacks] = {};
  uint32_t mPushedCount = 0;
  ZArray<int32_t> mOverflow;
  ZInputStream* mSource = nullptr;
  ZTextReader* mText = nullptr;
  uint8_t mBuffer[4096];
  uint32_t mFill = 0;
  uint32_t mAt = 0;
};

class ZJsonArena;

class ZJsonReader : public ZObject {
public:
  static constexpr int32_t MaxDepth = 64;

  // Fills the root, which stays the caller's; the nodes it makes go into the arena when there is
  // one (the root's owner keeps it), else each on the heap.
  explicit ZJsonReader(ZJsonObject* _Root, ZJsonArena* _Arena = nullptr) : mRoot(_Root), mArena(_Arena) {}
  ~ZJsonReader() override;
  ZJsonReader(const ZJsonReader&) = delete;
  ZJsonReader& operator=(const ZJsonReader&) = delete;

  // The first character must open the object (no white space before it). Members set before a
  // syntax error stay on the root; text after the root object is not read.
  virtual bool ParseObject(ZCharStream& _Stream);
  // Only a response whose head is in and whose content type is "application/json...".
  virtual bool ParseResponse(ZHttpResponse* _Response);
  virtual bool ParseReader(ZInputStream* _Reader);

private:
  // A member read and not yet in its object: objects are filled whole when they close.
  struct FPending {
    ZString mName;
    ZJsonValue* mValue;
    uint32_t mBucket;
  };
  static constexpr uint32_t NameSlots = 512;
  static constexpr uint32_t NameLengthLimit = 64;

  // After "{": the members into the given object (the root) or a new one; null on failure, when
  // the root keeps what was read before the fault.
  ZJsonObject* ReadMembers(ZCharStream& _Stream, int32_t _Depth, ZJsonObject* _Filling);
  // False on a syntax error; a value of null is none (an empty object or array).
  bool ReadValue(ZCharStream& _Stream, int32_t _Depth, ZJsonValue*& _OutValue);
  // From its first character, already read.
  bool ReadToken(ZCharStream& _Stream, int32_t _First, ZString& _OutText, bool& _bOutQuoted, bool _bName);
  ZString MakeText(const char* _Bytes, uint64_t _Count, bool _bName);
  // The next character after white space, not taken.
  static int32_t SkipWhite(ZCharStream& _Stream) {
    uint32_t Count;
    const uint8_t* Bytes = _Stream.Buffered(Count);
    uint32_t At = 0;
    while (At < Count && IsJsonWhite(Bytes[At])) ++At;
    if (At == Count) return SkipWhiteSlow(_Stream);
    _Stream.Advance(At);
    return Bytes[At];
  }
  static int32_t SkipWhiteSlow(ZCharStream& _Stream);
  // Moves the members pending from _Start into the object and drops them from the stack.
  void Settle(ZJsonObject* _Object, uint64_t _Start);
  // Deletes the members or elements pending from _Start.
  void DropMembers(uint64_t _Start);
  void DropElements(uint64_t _Start);
  void PushMember(ZString&& _Name, ZJsonValue* _Value);
  void PushElement(ZJsonValue* _Element);

  ZJsonObject* mRoot;
  ZJsonArena* mArena;
  // The members and array elements of every open object and array, innermost last.
  FPending* mPending = nullptr;
  uint64_t mPendingCount = 0;
  uint64_t mPendingCapacity = 0;
  // The walking order of the members of the object being settled.
  uint64_t* mOrder = nullptr;
  uint64_t mOrderCapacity = 0;
  ZJsonValue** mElements = nullptr;
  uint64_t mElementCount = 0;
  uint64_t mElementCapacity = 0;
  // The member names read so far: the entities of a reply repeat them, and one string serves all.
  ZString* mNames = nullptr;
  uint32_t mNameCount = 0;
  ZStringBuilder mToken{64};
};
