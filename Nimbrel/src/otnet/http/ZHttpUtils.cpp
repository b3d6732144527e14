#include "ZHttpUtils.h"

#include "PlayerAccountManager.h"
#include "ZBase64.h"
#include "ZHttpRequest.h"
#include "ZLog.h"

#include <cstdlib>
#include <cstring>

ZHttpStatus ZHttpUtils::GetHttpStatusFromRequest(ZHttpRequest* _Request) {
  ZHttpStatus Status;
  Status.mStatusCode = _Request->GetResponse()->GetStatus();
  Status.mErrorCode = _Request->GetError();
  if (Status.mStatusCode != 403) return Status;
  const ZHttpHeaderMap& Headers = _Request->GetResponse()->GetHeaders();
  for (ZHttpHeaderMap::Iterator It = Headers.Begin(); !It.IsEnd(); It.Next()) {
    if (!It.Key().EqualsIgnoreCase("NB-Error")) continue;
    if (atoi(It.Value().CStr()) == 2) {
      ZLOG(ZLOG_Warn, "ZHttpUtils::GetHttpStatusFromRequest", "Ticket has expired. Requesting a new ticket.");
      if (ServiceAccount* Account = PlayerAccountManager::GetInstance()->GetPrimaryAccount()) Account->InvalidateAuth();
    }
    break;
  }
  return Status;
}

int32_t ZHttpUtils::GetCategory(int32_t _ErrorCode, bool _bHeadReceived, int32_t _Status) {
  switch (_ErrorCode) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 10: case 13: case 18:
      if (!_bHeadReceived) return HTTPRESULT_Failed;
      if (_Status == 403) return HTTPRESULT_Denied;
      return _Status / 100 == 4 ? HTTPRESULT_Rejected : HTTPRESULT_Failed;
    case 3: return HTTPRESULT_Rejected;
    case 11: return HTTPRESULT_Aborted;
    default: return HTTPRESULT_Completed;
  }
}

void ZHttpUtils::GetRequestResult(ZRequestResult& _Out, ZHttpRequest* _Request, int32_t _ErrorCode) {
  ZHttpResponse* Response = _Request->GetResponse();
  _Out.mCategory = GetCategory(_ErrorCode, Response->HeadersReceived(), Response->GetStatus());
  const ZHttpStatus Status = GetHttpStatusFromRequest(_Request);
  _Out.mStatusCode = Status.mStatusCode;
  _Out.mErrorCode = Status.mErrorCode;
}

bool ZHttpUtils::HasNonPrintable(const char* _Text) {
  if (!_Text) return false;
  for (const unsigned char* Each = (const unsigned char*)_Text; *Each; ++Each) {
    if (*Each < 32 || *Each > 126) return true;
  }
  return false;
}

ZString ZHttpUtils::EncodeHeaderValue(const char* _Text) {
  if (!_Text || !*_Text) return ZString("");
  return ZString("NB-UTF8_") + ZBase64Encode(_Text, strlen(_Text));
}

ZString ZHttpUtils::MakeHeaderValue(const char* _Text) {
  return HasNonPrintable(_Text) ? EncodeHeaderValue(_Text) : ZString(_Text ? _Text : "");
}
