#include "ZJsonReader.h"

#include "ZHttpResponse.h"
#include "ZJson.h"
#include "ZStream.h"

namespace {

bool IsJsonWhite(int32_t _Char) { return _Char == ' ' || _Char == '\t' || _Char == '\n' || _Char == '\r'; }

// The continuation bytes a UTF-8 lead byte announces.
int32_t ContinuationsOf(int32_t _Byte) {
  if ((_Byte & 0xE0) == 0xC0) return 1;
  if ((_Byte & 0xF0) == 0xE0) return 2;
  // Four-byte sequences are kept whole as well; a stray continuation byte is copied alone.
  if ((_Byte & 0xF8) == 0xF0) return 3;
  return 0;
}

}  // namespace

// ---- the character stream ----

ZCharStream::ZCharStream(ZInputStream* _Bytes) : mSource(_Bytes) {}

ZCharStream::ZCharStream(ZTextReader* _Text) : mSource(_Text) {
  // A reader that decodes a declared set hands out characters; one without (or with UTF-8, which
  // the tree keeps as it is) passes its bytes.
  if (_Text && _Text->GetCharset().HasContent() && !_Text->GetCharset().Equals("utf-8")) mText = _Text;
}

void ZCharStream::PushBack(int32_t _Char) {
  if (mPushedCount < InlinePushBacks) {
    mPushed[mPushedCount++] = _Char;
    return;
  }
  mOverflow.Append(_Char);
  ++mPushedCount;
}

int32_t ZCharStream::PopPushed() {
  --mPushedCount;
  if (mPushedCount >= InlinePushBacks) {
    const int32_t Char = mOverflow[mOverflow.Count() - 1];
    mOverflow.RemoveAt(mOverflow.Count() - 1);
    return Char;
  }
  return mPushed[mPushedCount];
}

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
    mBuffer[mFill++] = (uint8_t)(0xC0 | Char >> 6);
    mBuffer[mFill++] = (uint8_t)(0x80 | (Char & 0x3F));
  } else {
    mBuffer[mFill++] = (uint8_t)(0xE0 | (Char >> 12 & 0x0F));
    mBuffer[mFill++] = (uint8_t)(0x80 | (Char >> 6 & 0x3F));
    mBuffer[mFill++] = (uint8_t)(0x80 | (Char & 0x3F));
  }
  return mBuffer[mAt++];
}

// ---- the reader ----

ZJsonReader::~ZJsonReader() {
  while (mStackCount) {
    ZJsonObject* Object = Pop();
    if (Object != mRoot) delete Object;
  }
  if (mCurrent != mRoot) delete mCurrent;
}

void ZJsonReader::Push(ZJsonObject* _Object) {
  if (mStackCount < 5) mInline[mStackCount] = _Object;
  else mOverflow.Append(_Object);
  ++mStackCount;
}

ZJsonObject* ZJsonReader::Pop() {
  if (!mStackCount) return nullptr;
  --mStackCount;
  if (mStackCount < 5) return mInline[mStackCount];
  ZJsonObject* Object = mOverflow[mOverflow.Count() - 1];
  mOverflow.RemoveAt(mOverflow.Count() - 1);
  return Object;
}

int32_t ZJsonReader::SkipWhite(ZCharStream& _Stream) {
  int32_t Char;
  do {
    Char = _Stream.Next();
  } while (IsJsonWhite(Char));
  _Stream.PushBack(Char);
  return Char;
}

bool ZJsonReader::ParseObject(ZCharStream& _Stream) {
  if (!mRoot || _Stream.Next() != '{') return false;
  // An empty reply object is a good one.
  if (SkipWhite(_Stream) == '}') return true;
  return ReadMembers(_Stream, 1) != nullptr;
}

bool ZJsonReader::ParseResponse(ZHttpResponse* _Response) {
  if (!_Response || !_Response->HeadersReceived()) return false;
  const ZString* Type = _Response->GetHeader("content-type");
  if (!Type || !Type->StartsWith("application/json")) return false;
  ZCharStream Stream(static_cast<ZTextReader*>(_Response->GetBody()));
  return ParseObject(Stream);
}

bool ZJsonReader::ParseReader(ZInputStream* _Reader) {
  if (!_Reader) return false;
  ZCharStream Stream(_Reader);
  return ParseObject(Stream);
}

ZJsonObject* ZJsonReader::ReadMembers(ZCharStream& _Stream, int32_t _Depth) {
  ZJsonObject* Filling;
  if (!mCurrent) {
    Filling = mRoot;
  } else {
    Push(mCurrent);
    Filling = new ZJsonObject;
  }
  mCurrent = Filling;
  bool bGood = _Depth <= MaxDepth;
  while (bGood) {
    SkipWhite(_Stream);
    ZString Name;
    bool bQuoted;
    if (!ReadToken(_Stream, Name, bQuoted)) {
      bGood = false;
      break;
    }
    SkipWhite(_Stream);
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
    Filling->Set(Name, Value);
    SkipWhite(_Stream);
    const int32_t Next = _Stream.Next();
    if (Next == '}') break;
    if (Next != ',') bGood = false;
  }
  mCurrent = Pop();
  if (bGood) return Filling;
  if (Filling != mRoot) delete Filling;
  return nullptr;
}

bool ZJsonReader::ReadValue(ZCharStream& _Stream, int32_t _Depth, ZJsonValue*& _OutValue) {
  _OutValue = nullptr;
  const int32_t First = _Stream.Next();
  if (First == '{') {
    if (SkipWhite(_Stream) == '}') {
      _Stream.Next();
      return true;
    }
    ZJsonObject* Object = ReadMembers(_Stream, _Depth + 1);
    if (!Object) return false;
    _OutValue = new ZJsonValue(Object);
    return true;
  }
  if (First == '[') {
    if (SkipWhite(_Stream) == ']') {
      _Stream.Next();
      return true;
    }
    if (_Depth + 1 > MaxDepth) return false;
    ZJsonValue* Array = new ZJsonValue();
    for (;;) {
      SkipWhite(_Stream);
      ZJsonValue* Element = nullptr;
      if (!ReadValue(_Stream, _Depth + 1, Element) || !Element) break;
      Array->Append(Element);
      SkipWhite(_Stream);
      const int32_t Next = _Stream.Next();
      if (Next == ']') {
        _OutValue = Array;
        return true;
      }
      if (Next != ',') break;
    }
    delete Array;
    return false;
  }
  _Stream.PushBack(First);
  ZString Text;
  bool bQuoted;
  if (!ReadToken(_Stream, Text, bQuoted)) return false;
  _OutValue = new ZJsonValue(Text, bQuoted);
  return true;
}

bool ZJsonReader::ReadToken(ZCharStream& _Stream, ZString& _OutText, bool& _bOutQuoted) {
  mToken.Clear();
  int32_t Char = _Stream.Next();
  _bOutQuoted = Char == '"';
  if (_bOutQuoted) {
    int32_t Continuations = 0;
    for (;;) {
      Char = _Stream.Next();
      if (Char < 0) return false;
      if (Continuations > 0) {
        --Continuations;
      } else if (Char == '"') {
        break;
      } else if (Char == '\\') {
        mToken.AppendChar((char)Char);
        Char = _Stream.Next();
        if (Char < 0) return false;
      } else if (Char >= 0x80) {
        Continuations = ContinuationsOf(Char);
      }
      mToken.AppendChar((char)Char);
    }
  } else {
    while (Char >= 0 && Char != ',' && Char != '}' && Char != ']' && !IsJsonWhite(Char)) {
      mToken.AppendChar((char)Char);
      Char = _Stream.Next();
    }
    _Stream.PushBack(Char);
  }
  _OutText = ZString(mToken.DataOrNull() ? mToken.Data() : "", mToken.Length());
  return true;
}
