// The reply to one HTTP request: the status line, the headers (names lower-cased), the headers that
// steer the body, redirects, the server's token for the account, and the error entries a web
// service sends with an error status. ZHttpReader hands out the body bytes of the connection,
// undoing chunked coding and stopping at the length; the response's body reader buffers them.
#pragma once

#include "ZArray.h"
#include "ZBufferedReader.h"
#include "ZObject.h"
#include "ZStream.h"
#include "ZString.h"
#include "ZTree.h"
#include "ZURL.h"

#include <cstdint>

class ZHttpConnection;

// One error a web service reported.
struct ZWebServiceError {
  int32_t mCode = 0;
  ZString mMessage;
  ZString mDetails;
};

using ZHttpHeaderMap = ZTree<ZString, ZString>;

class ZHttpReader : public ZObject, public ZInputStream {
public:
  static const ZStreamClass Class;
  static constexpr uint64_t UnknownLength = ~0ull;

  ZHttpReader() = default;
  void Init(ZHttpConnection* _Connection, uint64_t _ContentLength, bool _bChunked, bool _bCompressed);
  void Detach() { mConnection = nullptr; }

  uint64_t Read(void* _Destination, uint64_t _Count) override;
  void SkipAll() override;
  bool Skip(int32_t _Count) override;
  bool Rewind() override { return false; }
  bool Seek(int64_t _Position) override;
  int64_t Size() override { return mContentLength == UnknownLength ? -1 : (int64_t)mContentLength; }
  int64_t Available() override;
  int64_t Position() override { return (int64_t)mBytesRead; }
  bool IsEof() override;
  const ZStreamClass* GetClass() const override { return &Class; }
  ZString GetClassName() const override { return ZString(Class.mName); }

  uint64_t GetContentLength() const { return mContentLength; }
  bool IsChunked() const { return mChunked != 0; }
  bool IsCompressed() const { return mCompressed != 0; }
  // False once a chunk size could not be taken (too large for its field, or no number).
  bool IsGood() const { return mGood != 0; }

private:
  bool ReadChunkSize();

  ZHttpConnection* mConnection = nullptr;
  uint64_t mBytesRead = 0;
  uint64_t mContentLength = UnknownLength;
  // -1: a chunk-size line is due.
  int32_t mChunkLeft = -1;
  uint8_t mChunked = 0;
  uint8_t mLastChunk = 0;
  uint8_t mCompressed = 0;
  uint8_t mGood = 1;
};

class ZHttpResponse : public ZObject {
public:
  static constexpr uint64_t MaxLine = 256;

  ZHttpResponse();
  ~ZHttpResponse() override = default;
  ZHttpResponse(const ZHttpResponse&) = delete;
  ZHttpResponse& operator=(const ZHttpResponse&) = delete;

  // Every start of the request: a clean head for the connection (earlier error entries stay).
  void Attach(ZHttpConnection* _Connection, const ZUrl& _RequestUrl);
  // The connection went back to the pool: what was read stays readable.
  void Detach() {
    mConnection = nullptr;
    mReader.Detach();
  }
  // True: the head was handled with a 2xx (or 304) status, or nothing has arrived yet; false: it
  // failed, was an error status or asks for a redirect.
  virtual bool InternalHandleResponse();
  // "close": the connection is not kept, code 9.
  virtual int32_t HandleConnectionHeader(const ZString& _Value);

  bool DrainBody();
  const ZString* GetHeader(const char* _Name) const;
  const ZHttpHeaderMap& GetHeaders() const { return mHeaders; }
  const ZString* GetCacheControl(const char* _Directive) const;
  int32_t GetStatus() const { return mStatus; }
  bool GetContentRange(int64_t& _OutFirst, int64_t& _OutEnd) const;
  const ZUrl& GetRedirectUrl() const { return mRedirectUrl; }
  bool IsVersionAtLeast(int32_t _Major, int32_t _Minor) const;
  ZBufferedReader* GetBody() { return &mBody; }
  int32_t GetResponseError() const { return mError; }
  bool IsText() const { return mTextual != 0; }
  bool IsReady() { return mHeadersReceived || InternalHandleResponse(); }
  bool HeadersReceived() const { return mHeadersReceived != 0; }
  const ZArray<ZWebServiceError>& GetErrors() const { return mErrors; }
  void PumpBody();
  bool IsReaderAtEnd() { return mHeadersReceived && mReader.IsEof(); }
  bool IsBodyAtEnd() { return mHeadersReceived && mBody.IsEof(); }
  ZHttpReader* GetReader() { return &mReader; }

private:
  bool HandleHead();
  void ReadHeaders();
  // The content length, chunked and compressed, and the code (0, 9 or 17).
  int32_t InterpretHeaders(uint64_t& _OutLength, bool& _bOutChunked, bool& _bOutCompressed);
  void ParseCacheControl(const ZString& _Value);
  void ParseContentType(const ZString& _Value);
  bool ApplyRedirect();
  void ApplyErrorBody(int32_t _Code);

  ZHttpHeaderMap mHeaders;
  ZHttpHeaderMap mCacheControl;
  ZArray<ZWebServiceError> mErrors;
  int32_t mMajor = 0;
  int32_t mMinor = 0;
  int32_t mStatus = 0;
  // The status of the answer before this one on the connection.
  int32_t mPreviousStatus = 0;
  uint8_t mTextual = 1;
  uint8_t mHeadersReceived = 0;
  int32_t mError = 0;
  ZHttpReader mReader;
  ZBufferedReader mBody;
  ZUrl mRedirectUrl;
  ZUrl mRequestUrl;
  ZHttpConnection* mConnection = nullptr;
  // The charset of the content type, handed to the body reader.
  ZString mCharset;
};
