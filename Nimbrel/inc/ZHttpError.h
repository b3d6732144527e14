// The request error codes of the HTTP layer, their names and the library results they report as.
#pragma once

#include <cstdint>

enum EHttpError : int32_t {
  HTTPERR_Ok = 0,
  HTTPERR_RequestSendFailed = 1,
  HTTPERR_ResponseReceiveFailed = 2,
  HTTPERR_DataProcessingFailed = 3,
  HTTPERR_DataSendFailed = 4,
  HTTPERR_DataReceiveFailed = 5,
  HTTPERR_SocketConnectionFailed = 6,
  HTTPERR_SocketConnectionLost = 7,
  HTTPERR_ConnectionCreationFailed = 8,
  HTTPERR_ServerCloseConnection = 9,
  HTTPERR_ResponseStatus = 10,
  HTTPERR_Aborted = 11,
  HTTPERR_Closed = 12,
  HTTPERR_Invalid = 13,
  HTTPERR_Failed = 14,
  HTTPERR_BadCertificate = 15,
  HTTPERR_Timeout = 16,
  HTTPERR_UnsupportedEncoding = 17,
  HTTPERR_Unknown = 18,
};

// "Ok", "Request send failed", ...; "Unknown" outside the table.
const char* HttpErrorName(int32_t _Code);
// The ZResultCode a request error reports as (1, "Unknown", outside the table).
int32_t HttpErrorToResultCode(int32_t _Code);
