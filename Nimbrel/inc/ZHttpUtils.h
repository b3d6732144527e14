// What a finished request gives its callers: its status and error, the result category, the
// ticket renewal a 403 announces; and the rule for header values outside printable ASCII.
#pragma once

#include "ZArray.h"
#include "ZHttpResponse.h"
#include "ZString.h"
#include "ZURL.h"

#include <cstdint>

class ZHttpRequest;

struct ZHttpStatus {
  int32_t mStatusCode = 0;
  int32_t mErrorCode = 0;
};

enum EHttpResultCategory : int32_t {
  HTTPRESULT_Denied = 1,
  HTTPRESULT_Rejected = 2,
  HTTPRESULT_Failed = 3,
  HTTPRESULT_Completed = 4,
  HTTPRESULT_Aborted = 5,
};

// The outcome of a web-service request, as every completion receives it.
struct ZRequestResult {
  // -1 before a reply.
  int32_t mStatusCode = -1;
  int32_t mErrorCode = 0;
  int32_t mCategory = 0;
  ZUrl mUrl;
  // What the service's error body listed.
  ZArray<ZWebServiceError> mErrors{16};
  int32_t mRequestId = 0;
};

class ZHttpUtils {
public:
  // A 403 with "NB-Error: 2" (any case of the name) drops the primary account's ticket.
  static ZHttpStatus GetHttpStatusFromRequest(ZHttpRequest* _Request);
  static void GetRequestResult(ZRequestResult& _Out, ZHttpRequest* _Request, int32_t _ErrorCode);
  static int32_t GetCategory(int32_t _ErrorCode, bool _bHeadReceived, int32_t _Status);
  static bool HasNonPrintable(const char* _Text);
  static ZString EncodeHeaderValue(const char* _Text);
  static ZString MakeHeaderValue(const char* _Text);
};
