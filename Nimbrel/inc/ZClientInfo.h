// The client session: when it began, its identifier, what the servers said of the client, and the
// machine facts the "NB-" request headers carry.
#pragma once

#include "ZObject.h"
#include "ZString.h"

#include <cstdint>

class ZClientInfo : public ZObject {
public:
  static ZClientInfo* GetInstance();
  static void DeleteInstance();
  ~ZClientInfo() override;

  const char* GetSessionId() const { return mSessionId.CStr(); }
  uint64_t GetSessionTime() const;
  void SetCountryCode(const char* _Code);
  const char* GetCountryCode() const { return mCountryCode; }
  void SetCityName(const char* _Name);
  void SetEnvironment(const char* _Environment);
  const char* GetCityName() const;
  // The client's address as the game service sees it, and its clock (its metadata says both).
  void SetClientAddress(const char* _Address) { mClientAddress = ZString(_Address ? _Address : ""); }
  const ZString& GetClientAddress() const { return mClientAddress; }
  void SetServerTime(int64_t _Time) { mServerTime = _Time; }
  int64_t GetServerTime() const { return mServerTime; }
  const char* GetEnvironment() const;

  static const char* GetSystemCountryCode();
  static const char* GetAdapterAddress();
  static const char* GetComputerName();
  // Forgets the cached machine facts (tests).
  static void ResetCaches();

  // A UUID as 8-4-4-4-12 lower-case hexadecimal.
  static ZString FormatUuid(const uint8_t _Uuid[16]);

private:
  ZClientInfo();

  uint64_t mSessionStart;
  uint64_t mCreated;
  ZString mSessionId;
  ZString mCityName;
  ZString mEnvironment;
  ZString mClientAddress;
  int64_t mServerTime = 0;
  char mCountryCode[3] = {'X', 'X', 0};
};
