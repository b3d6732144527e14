// Each thread's last library error, and the game's notification of new ones.
#pragma once

#include "ZHashMap.h"
#include "ZMutex.h"
#include "ZObject.h"
#include "ZString.h"

#include <cstdint>

struct ZError {
  int32_t mCode = 0;
  ZString mMessage;
  bool operator==(const ZError& _Other) const { return mCode == _Other.mCode && mMessage.Equals(_Other.mMessage); }
};

typedef void (*ZErrorCallback)(void* _UserData, uint64_t _ThreadId, const ZError& _Error);

class ZErrorRegistry : public ZObject {
public:
  static ZErrorRegistry* GetInstance();
  ~ZErrorRegistry() override;

  // Valid until this thread sets a new error.
  const ZError& GetLastError();
  void SetLastError(int32_t _Code, const ZString& _Message, bool _bNotify);
  void SetLastErrorCode(int32_t _Code, bool _bNotify);
  void SetErrorCallback(ZErrorCallback _Function, void* _UserData);

  static uint64_t CurrentThreadId();
  // The calling thread's last code without taking the lock; 0 when it has none.
  static int32_t GetThreadLastCode();

private:
  ZErrorRegistry();
  void Store(int32_t _Code, const ZString& _Message, bool _bNotify);

  ZHashMap<uint64_t, ZError> mErrors;
  ZError mDefault;
  ZErrorCallback mCallback = nullptr;
  void* mCallbackData = nullptr;
  ZMutex mRegistryMutex;
  uint64_t mGeneration;
};
