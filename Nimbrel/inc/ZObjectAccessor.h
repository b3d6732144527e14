// Lets one thread at a time work on an object known by its handle, while it is registered.
#pragma once

#include "ZHashMap.h"
#include "ZMutex.h"
#include "ZObject.h"

#include <cstdint>

enum ZAccessResult : int32_t {
  ZACCESS_Accessed = 0,
  ZACCESS_Released = 1,
  ZACCESS_NotAccessed = 2,
  ZACCESS_AlreadyAccessed = 3,
  ZACCESS_NotFound = 4,
  ZACCESS_Invalid = 5,
  ZACCESS_Registered = 6,
  ZACCESS_CountDecreased = 7,
  ZACCESS_Removed = 8,
};

const char* ZAccessResultText(int32_t _Result);

// The low 32 bits of a handle pick its bucket.
struct ZHandleHash {
  static uint32_t Hash(uint64_t _Handle) { return (uint32_t)_Handle; }
};

class ZObjectAccessor : public ZObject {
public:
  static ZObjectAccessor* GetInstance();
  ~ZObjectAccessor() override;

  int32_t RegisterObject(uint64_t _Handle);
  int32_t UnRegisterObject(uint64_t _Handle);
  // Waits while another thread has it.
  int32_t AccessObject(uint64_t _Handle);
  int32_t ReleaseObject(uint64_t _Handle);

  struct Entry : public ZObject {
    ZMutex mMutex;
    int32_t mCount = 1;
    // Threads waiting for the entry's mutex: it lives while there are any.
    int32_t mWaiters = 0;
  };
  // Null when not registered (tests).
  Entry* FindEntry(uint64_t _Handle);

private:
  ZObjectAccessor() = default;

  ZMutex mRegistryMutex;
  ZHashMap<uint64_t, Entry*, ZHandleHash> mEntries{16};
};
