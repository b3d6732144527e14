// The JSON reader: it fills the library's tree (ZJson.h) from a reply body or any byte reader, one
// character at a time with push-back. Strings keep their escapes undecoded and their UTF-8
// sequences whole; an empty object or array as a value is no value; nesting deeper than 64 levels
// fails (the reader recurses on the worker's small stack).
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

class ZJsonReader : public ZObject {
public:
  static constexpr int32_t MaxDepth = 64;

  // Fills the root, which stays the caller's.
  explicit ZJsonReader(ZJsonObject* _Root) : mRoot(_Root) {}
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
  // After "{": the members, into the root the first time, else into a new object; null on failure.
  ZJsonObject* ReadMembers(ZCharStream& _Stream, int32_t _Depth);
  // False on a syntax error; a value of null is none (an empty object or array).
  bool ReadValue(ZCharStream& _Stream, int32_t _Depth, ZJsonValue*& _OutValue);
  bool ReadToken(ZCharStream& _Stream, ZString& _OutText, bool& _bOutQuoted);
  static int32_t SkipWhite(ZCharStream& _Stream);
  void Push(ZJsonObject* _Object);
  ZJsonObject* Pop();

  ZJsonObject* mRoot;
  ZJsonObject* mCurrent = nullptr;
  // The objects being filled below the current one: five inline, then the overflow.
  ZJsonObject* mInline[5] = {};
  uint32_t mStackCount = 0;
  ZArray<ZJsonObject*> mOverflow;
  ZStringBuilder mToken{64};
};
