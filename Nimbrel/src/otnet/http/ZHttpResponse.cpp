#include "ZHttpResponse.h"

#include "PlayerAccountManager.h"
#include "ZCharsetDecoder.h"
#include "ZErrorRegistry.h"
#include "ZHttpConnectionManager.h"
#include "ZHttpError.h"
#include "ZJson.h"
#include "ZLog.h"
#include "ZSocket.h"
#include "ZStringBuilder.h"
#include "psock.h"

#include <cstring>

namespace {

bool IsWhite(char _Char) { return _Char == ' ' || _Char == '\t' || _Char == '\r' || _Char == '\n'; }

// Leading white space, then letters and digits of the base; stops at the first other character or
// digit too large for the base. The digits read so far count (0 when none); false when the value
// leaves 64 bits.
bool ParseNumber(const char* _Text, uint32_t _Base, uint64_t& _Out) {
  _Out = 0;
  if (!_Text) return true;
  while (IsWhite(*_Text)) ++_Text;
  for (; *_Text; ++_Text) {
    const char Char = *_Text;
    uint32_t Digit;
    if (Char >= '0' && Char <= '9') Digit = (uint32_t)(Char - '0');
    else if (Char >= 'a' && Char <= 'z') Digit = (uint32_t)(Char - 'a' + 10);
    else if (Char >= 'A' && Char <= 'Z') Digit = (uint32_t)(Char - 'A' + 10);
    else break;
    if (Digit >= _Base) break;
    if (_Out > (~0ull - Digit) / _Base) return false;
    _Out = _Out * _Base + Digit;
  }
  return true;
}

ZString LineText(const char* _Line) {
  uint64_t Length = strlen(_Line);
  while (Length && (_Line[Length - 1] == '\n' || _Line[Length - 1] == '\r')) --Length;
  return ZString(_Line, Length);
}

}  // namespace

// ---- the body bytes ----

const ZStreamClass ZHttpReader::Class = {"ZHttpReader"};

void ZHttpReader::Init(ZHttpConnection* _Connection, uint64_t _ContentLength, bool _bChunked, bool _bCompressed) {
  mConnection = _Connection;
  mBytesRead = 0;
  mContentLength = _ContentLength;
  mChunkLeft = -1;
  mChunked = _bChunked ? 1 : 0;
  mLastChunk = 0;
  mCompressed = _bCompressed ? 1 : 0;
  mGood = 1;
  if (!_Connection) return;
  ZLOG(ZLOG_Trace, "ZHttpReader::Init", "ContentLength: %d, Chunked: %s, Compressed: %s", (int32_t)_ContentLength,
       _bChunked ? "true" : "false", _bCompressed ? "true" : "false");
  if (mChunked) ReadChunkSize();
}

bool ZHttpReader::ReadChunkSize() {
  ZSocket* Socket = mConnection ? mConnection->GetSocket() : nullptr;
  char Line[40];
  if (!Socket || !Socket->ReadLine(Line, sizeof(Line))) return false;
  uint64_t Size = 0;
  // A size that does not fit the chunk's signed 32-bit count fails the body rather than turning
  // negative.
  if (!ParseNumber(Line, 16, Size) || Size > 0x7FFFFFFFull) {
    ZLOG(ZLOG_Error, "ZHttpReader::ReadChunkSize", "Invalid chunk size, the body is dropped.");
    mGood = 0;
    mLastChunk = 1;
    mContentLength = mBytesRead;
    // The rest of the stream cannot be framed: the connection ends with a failure.
    Socket->Shutdown(PSOCK_ErrFailure);
    return false;
  }
  if (Size == 0) {
    mLastChunk = 1;
    // Trailers up to the empty line.
    while (Socket->ReadLine(Line, sizeof(Line)) && Line[0] != '\n') {
    }
    mContentLength = mBytesRead;
    mChunkLeft = 0;
    return true;
  }
  mChunkLeft = (int32_t)Size;
  return true;
}

bool ZHttpReader::IsEof() {
  if (!mConnection || !mConnection->IsConnected()) return true;
  if (mChunked) return mLastChunk != 0;
  return mBytesRead >= mContentLength;
}

int64_t ZHttpReader::Available() {
  if (mChunked) return mLastChunk ? 0 : -1;
  if (mContentLength == UnknownLength) return -1;
  return mContentLength > mBytesRead ? (int64_t)(mContentLength - mBytesRead) : 0;
}

uint64_t ZHttpReader::Read(void* _Destination, uint64_t _Count) {
  if (!_Count || !_Destination || IsEof()) return 0;
  if (!mChunked && mContentLength != UnknownLength && mBytesRead >= mContentLength) return 0;
  ZSocket* Socket = mConnection->GetSocket();
  uint64_t Asked = _Count;
  int64_t Got = 0;
  if (mChunked) {
    if (mChunkLeft <= 0 && !ReadChunkSize()) return 0;
    if (mLastChunk) return 0;
    if (Asked > (uint64_t)mChunkLeft) Asked = (uint64_t)mChunkLeft;
    Got = Socket->ReadExact(_Destination, Asked);
    if (Got > 0) mChunkLeft -= (int32_t)Got;
    if (mChunkLeft == 0) {
      char Ending[2];
      Socket->ReadExact(Ending, 2);
      mChunkLeft = -1;
    }
  } else {
    if (mContentLength != UnknownLength && Asked > mContentLength - mBytesRead) Asked = mContentLength - mBytesRead;
    Got = Socket->ReadExact(_Destination, Asked);
  }
  if (Got < 0) Got = 0;
  if ((uint64_t)Got < Asked && Socket->HasFatalError()) mConnection->Close();
  mBytesRead += (uint64_t)Got;
  if (mChunked && mLastChunk) mContentLength = mBytesRead;
  return (uint64_t)Got;
}

void ZHttpReader::SkipAll() {
  uint8_t Piece[256];
  while (Read(Piece, sizeof(Piece)) > 0) {
  }
}

bool ZHttpReader::Skip(int32_t _Count) {
  uint8_t Piece[256];
  while (_Count > 0) {
    const uint64_t Got = Read(Piece, _Count < 256 ? (uint64_t)_Count : 256);
    if (!Got) return false;
    _Count -= (int32_t)Got;
  }
  return true;
}

bool ZHttpReader::Seek(int64_t _Position) {
  if (_Position < (int64_t)mBytesRead || (mContentLength != UnknownLength && (uint64_t)_Position > mContentLength))
    return false;
  return Skip((int32_t)(_Position - (int64_t)mBytesRead));
}

// ---- the response ----

ZHttpResponse::ZHttpResponse() : mErrors(4), mBody(&mReader, 32768, false) {}

void ZHttpResponse::Attach(ZHttpConnection* _Connection, const ZUrl& _RequestUrl) {
  mHeaders = ZHttpHeaderMap();
  mCacheControl = ZHttpHeaderMap();
  mMajor = mMinor = 0;
  mPreviousStatus = mStatus;
  mStatus = 0;
  mError = 0;
  mTextual = 0;
  mHeadersReceived = 0;
  mConnection = _Connection;
  mRedirectUrl = ZUrl();
  mRequestUrl = _RequestUrl;
  mCharset = ZString();
  mReader.Init(nullptr, ZHttpReader::UnknownLength, false, false);
  mBody.SkipAll();
}

bool ZHttpResponse::InternalHandleResponse() {
  for (;;) {
    ZSocket* Socket = mConnection ? mConnection->GetSocket() : nullptr;
    char Line[MaxLine];
    if (!Socket || !Socket->ReadLine(Line, sizeof(Line))) {
      if (!mConnection || mConnection->HasError()) {
        mError = HTTPERR_ResponseReceiveFailed;
        return false;
      }
      return true;
    }
    if (strncmp(Line, "HTTP/", 5) != 0) {
      return Line[0] && Line[0] != '\n' && mConnection->IsKeepAlive() && mPreviousStatus / 100 == 2;
    }
    uint64_t Number = 0;
    const char* At = Line + 5;
    ParseNumber(At, 10, Number);
    mMajor = (int32_t)Number;
    while (*At >= '0' && *At <= '9') ++At;
    if (*At) ++At;
    ParseNumber(At, 10, Number);
    mMinor = (int32_t)Number;
    while (*At >= '0' && *At <= '9') ++At;
    ParseNumber(At, 10, Number);
    mStatus = (int32_t)Number;
    mTextual = 1;
    ReadHeaders();
    uint64_t Length = ZHttpReader::UnknownLength;
    bool bChunked = false, bCompressed = false;
    const int32_t Code = InterpretHeaders(Length, bChunked, bCompressed);
    if (mStatus / 100 == 1) {
      // An interim answer has no body: the real one follows on the connection.
      mPreviousStatus = mStatus;
      mHeaders = ZHttpHeaderMap();
      mCacheControl = ZHttpHeaderMap();
      continue;
    }
    mReader.Init(mConnection, Length, bChunked, bCompressed);
    mBody.SetDecoder(mCharset.HasContent() ? new ZCharsetDecoder(mCharset.CStr()) : nullptr);
    mHeadersReceived = 1;
    switch (mStatus / 100) {
      case 2: return true;
      case 3: return ApplyRedirect();
      default: ApplyErrorBody(Code); return false;
    }
  }
}

void ZHttpResponse::ReadHeaders() {
  ZSocket* Socket = mConnection->GetSocket();
  char Line[MaxLine];
  while (Socket->ReadLine(Line, sizeof(Line)) && Line[0] != '\n') {
    char* Colon = strchr(Line, ':');
    if (!Colon) continue;
    for (char* Each = Line; Each < Colon; ++Each) {
      if (*Each >= 'A' && *Each <= 'Z') *Each = (char)(*Each - 'A' + 'a');
    }
    const ZString Name = ZString(Line, (uint64_t)(Colon - Line)).Trim();
    const ZString Value = LineText(Colon + 1).Trim();
    if (Value.IsEmpty()) continue;
    mHeaders.Insert(Name, Value);
  }
}

int32_t ZHttpResponse::InterpretHeaders(uint64_t& _OutLength, bool& _bOutChunked, bool& _bOutCompressed) {
  int32_t Code = 0;
  if (const ZString* Coding = GetHeader("transfer-encoding")) {
    ZArray<ZString> Codings;
    Coding->Split(',', &Codings);
    for (uint64_t i = 0; i < Codings.Count(); ++i) {
      if (Codings[i].Trim().StartsWith("chunked")) {
        _bOutChunked = true;
        _OutLength = ZHttpReader::UnknownLength;
        break;
      }
    }
  }
  if (const ZString* Length = GetHeader("content-length")) {
    uint64_t Value = 0;
    ParseNumber(Length->CStr(), 10, Value);
    _OutLength = Value;
  }
  if (const ZString* Cache = GetHeader("cache-control")) ParseCacheControl(*Cache);
  if (const ZString* Type = GetHeader("content-type")) ParseContentType(*Type);
  if (const ZString* Connection = GetHeader("connection")) Code = HandleConnectionHeader(*Connection);
  if (const ZString* Token = GetHeader("nb-authresponse")) {
    ServiceAccount* Account = PlayerAccountManager::GetInstance()->GetRequestAccount();
    if (Account && Account->GetAuthRecord()) {
      Account->GetAuthRecord()->SetTicket(AuthRecord::Provider_ServerToken, (int32_t)Token->Length(), *Token);
    }
  }
  if (const ZString* Encoding = GetHeader("content-encoding")) {
    if (Encoding->Equals("deflate")) {
      _bOutCompressed = true;
      _OutLength = ZHttpReader::UnknownLength;
    } else if (Encoding->Equals("gzip")) {
      Code = HTTPERR_UnsupportedEncoding;
    }
  }
  return Code;
}

int32_t ZHttpResponse::HandleConnectionHeader(const ZString& _Value) {
  if (!_Value.Equals("close")) return 0;
  if (mConnection) mConnection->SetKeepAlive(false);
  return HTTPERR_ServerCloseConnection;
}

void ZHttpResponse::ParseCacheControl(const ZString& _Value) {
  const char* Text = _Value.CStr();
  const uint64_t Length = _Value.Length();
  uint64_t Start = 0;
  bool bQuoted = false;
  for (uint64_t i = 0; i <= Length; ++i) {
    if (i < Length && Text[i] == '"') bQuoted = !bQuoted;
    if (i < Length && (Text[i] != ',' || bQuoted)) continue;
    const ZString Part = ZString(Text + Start, i - Start).Trim();
    Start = i + 1;
    if (Part.IsEmpty()) continue;
    const int64_t Equals = Part.Find('=');
    if (Equals < 0) {
      mCacheControl.Insert(Part, ZString(""));
      continue;
    }
    ZString Value = Part.Mid((uint64_t)Equals + 1).Trim();
    if (Value.Length() >= 2 && Value.CharAt(0) == '"' && Value.CharAt(Value.Length() - 1) == '"')
      Value = Value.Slice(1, Value.Length() - 2);
    mCacheControl.Insert(Part.Slice(0, (uint64_t)Equals).Trim(), Value);
  }
}

void ZHttpResponse::ParseContentType(const ZString& _Value) {
  const char* Text = _Value.CStr();
  while (IsWhite(*Text)) ++Text;
  mTextual = strncmp(Text, "text/", 5) == 0 || strncmp(Text, "application/", 12) == 0 ? 1 : 0;
  if (!mTextual) return;
  for (const char* Semicolon = strchr(Text, ';'); Semicolon; Semicolon = strchr(Semicolon + 1, ';')) {
    const char* Parameter = Semicolon + 1;
    while (IsWhite(*Parameter)) ++Parameter;
    if (strncmp(Parameter, "charset=", 8) != 0) continue;
    const char* Name = Parameter + 8;
    char End = ' ';
    if (*Name == '"' || *Name == '\'') End = *Name++;
    uint64_t Count = 0;
    while (Name[Count] && Name[Count] != End && Name[Count] != '\n' && Count < 255) ++Count;
    mCharset = ZString(Name, Count);
  }
}

bool ZHttpResponse::ApplyRedirect() {
  if (mStatus == 304) return true;
  if (mStatus != 301 && mStatus != 302) return false;
  const ZString* Location = GetHeader("location");
  if (!Location || Location->Trim().IsEmpty()) return false;
  const ZUrl Base = mConnection ? mConnection->GetUrl() : mRequestUrl;
  const ZUrl Target = ZUrl::Resolve(Base, Location->Trim().CStr());
  if (!Target.Equals(mRequestUrl)) mRedirectUrl = Target;
  return false;
}

void ZHttpResponse::ApplyErrorBody(int32_t _Code) {
  const bool bLogging = ZLog::GetInstance()->ShouldLog(ZLOG_Debug);
  ZStringBuilder Text(256);
  if (bLogging) {
    Text.FormatArgs("Received HTTP error %d:\n<HEADERS>", mStatus);
    for (ZHttpHeaderMap::Iterator It = mHeaders.Begin(); !It.IsEnd(); It.Next())
      Text.FormatArgs("    %s : %s\n", It.Key(), It.Value());
    Text.Append("</HEADERS><BODY>\n");
  }
  const ZJsonDocument Document(&mBody);
  ZArray<ZString> Lists[3];
  const char* const Names[3] = {"s_ErrorsCodes", "s_ErrorsMessages", "s_ErrorsDetails"};
  for (int32_t i = 0; i < 3; ++i) {
    const ZJsonValue* Value = Document.Find(Names[i]);
    if (!Value || Value->GetKind() != ZJsonValue::Kind_Text) continue;
    Value->GetRawText().Split(';', &Lists[i]);
    if (Text.Length()) Text.FormatArgs("%s : %s\n", Names[i], Value->GetRawText());
  }
  for (uint64_t i = 0; i < Lists[0].Count() && i < Lists[1].Count() && i < Lists[2].Count(); ++i) {
    ZWebServiceError Entry;
    uint64_t Code = 0;
    ParseNumber(Lists[0][i].CStr(), 10, Code);
    Entry.mCode = (int32_t)Code;
    Entry.mMessage = Lists[1][i];
    Entry.mDetails = Lists[2][i];
    mErrors.Append(Entry);
  }
  if (bLogging) {
    Text.Append("</BODY>");
    const ZString Line(Text);
    ZLOG(ZLOG_Debug, "ZHttpResponse::InternalHandleResponse", "%s", Line.CStr());
  }
  mError = _Code ? _Code : HTTPERR_ResponseStatus;
  ZErrorRegistry::GetInstance()->SetLastErrorCode(HttpErrorToResultCode(mError), true);
}

bool ZHttpResponse::DrainBody() {
  if (!mHeadersReceived || mBody.IsEof()) return true;
  mBody.SkipAll();
  return false;
}

const ZString* ZHttpResponse::GetHeader(const char* _Name) const {
  if (!_Name) return nullptr;
  ZHttpHeaderMap::Iterator It = mHeaders.Find(ZString(_Name).ToLower());
  return It.IsEnd() ? nullptr : &It.Value();
}

const ZString* ZHttpResponse::GetCacheControl(const char* _Directive) const {
  if (!_Directive) return nullptr;
  ZHttpHeaderMap::Iterator It = mCacheControl.Find(ZString(_Directive));
  return It.IsEnd() ? nullptr : &It.Value();
}

bool ZHttpResponse::GetContentRange(int64_t& _OutFirst, int64_t& _OutEnd) const {
  const ZString* Range = GetHeader("content-range");
  if (!Range) return false;
  const char* At = Range->CStr();
  if (strncmp(At, "bytes", 5) == 0) At += 5;
  while (*At == ' ') ++At;
  long long First = 0, Last = 0;
  char Total[32] = {};
  if (sscanf(At, "%lld-%lld/%31s", &First, &Last, Total) < 2) return false;
  _OutFirst = First;
  _OutEnd = Total[0] == '*' || !Total[0] ? Last + 1 : atoll(Total);
  return true;
}

bool ZHttpResponse::IsVersionAtLeast(int32_t _Major, int32_t _Minor) const {
  return mMajor > _Major || (mMajor == _Major && mMinor >= _Minor);
}

void ZHttpResponse::PumpBody() {
  if (!mHeadersReceived) return;
  while (!mReader.IsEof() && mBody.Pump() > 0) {
  }
}
