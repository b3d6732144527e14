// The library's one error vocabulary.
#pragma once

#include <cstdint>

enum ZResultCode : int32_t {
  ZRESULT_Ok = 0,
  ZRESULT_Unknown = 1,
  ZRESULT_NullPtr = 2,
  ZRESULT_OutOfMemory = 3,
  ZRESULT_InvalidOperation = 4,
  ZRESULT_OperationFailed = 5,
  ZRESULT_SerializationFailed = 6,
  ZRESULT_ParsingFailed = 7,
  ZRESULT_Timeout = 8,
  ZRESULT_ConnectionFailed = 9,
  ZRESULT_ConnectionLost = 10,
  ZRESULT_SendFailed = 11,
  ZRESULT_ReceiveFailed = 12,
  ZRESULT_OpenFailed = 13,
  ZRESULT_ReadFailed = 14,
  ZRESULT_WriteFailed = 15,
  ZRESULT_Failed = 16,
  ZRESULT_AccessDenied = 17,
  ZRESULT_OperationDenied = 18,
  ZRESULT_OutOfBounds = 19,
  ZRESULT_EOF = 20,
  ZRESULT_HttpRequestAborted = 21,
  ZRESULT_Closed = 22,
  ZRESULT_InvalidInput = 23,
  ZRESULT_NotInitialized = 24,
  ZRESULT_OutOfRange = 25,
  ZRESULT_WebServiceError = 26,
  ZRESULT_Unsupported = 27,
  // The library's start-up when it runs already.
  ZRESULT_AlreadyInitialized = 28,
};

// The code's text; "" for a code outside the table.
const char* ZResultCodeText(int32_t _Code);
