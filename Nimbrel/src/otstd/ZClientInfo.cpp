#include "ZClientInfo.h"

#include "ZClock.h"
#include "ZStringBuilder.h"
#include "psock.h"

#include "WinSystem.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::mutex GClientInfoCreation;
ZClientInfo* GClientInfo = nullptr;

// The machine facts, cached once obtained (every thread would find the same values).
char GSystemCountry[3] = {};
char GComputerName[100] = {};
char GAdapterAddress[18] = {};

}  // namespace

ZClientInfo* ZClientInfo::GetInstance() {
  std::lock_guard<std::mutex> Lock(GClientInfoCreation);
  if (!GClientInfo) GClientInfo = new ZClientInfo;
  return GClientInfo;
}

void ZClientInfo::DeleteInstance() {
  std::lock_guard<std::mutex> Lock(GClientInfoCreation);
  delete GClientInfo;
  GClientInfo = nullptr;
}

ZClientInfo::ZClientInfo() {
  mSessionStart = mCreated = ZClock::NowMs();
  uint8_t Uuid[16] = {};
  psock_generate_uuid(Uuid, 1);
  mSessionId = FormatUuid(Uuid);
}

ZClientInfo::~ZClientInfo() = default;

ZString ZClientInfo::FormatUuid(const uint8_t _Uuid[16]) {
  ZStringBuilder Text(40);
  for (int32_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) Text.AppendChar('-');
    Text.AppendHex(_Uuid[i], false, nullptr, 2, 2, '0');
  }
  return Text.ToString();
}

uint64_t ZClientInfo::GetSessionTime() const { return ZClock::NowMs() - mSessionStart; }

void ZClientInfo::SetCountryCode(const char* _Code) {
  if (!_Code || !*_Code) return;
  mCountryCode[0] = _Code[0];
  mCountryCode[1] = _Code[1];
  mCountryCode[2] = 0;
}

void ZClientInfo::SetCityName(const char* _Name) { mCityName = _Name && *_Name ? ZString(_Name) : ZString(); }
void ZClientInfo::SetEnvironment(const char* _Environment) {
  mEnvironment = _Environment && *_Environment ? ZString(_Environment) : ZString();
}
const char* ZClientInfo::GetCityName() const { return mCityName.IsNull() ? "" : mCityName.CStr(); }
const char* ZClientInfo::GetEnvironment() const { return mEnvironment.IsNull() ? "UNKNOWN" : mEnvironment.CStr(); }

const char* ZClientInfo::GetSystemCountryCode() {
  if (GSystemCountry[0]) return GSystemCountry;
  const GEOID Nation = GetUserGeoID(GEOCLASS_NATION);
  char Code[3];
  if (Nation == GEOID_NOT_AVAILABLE || GetGeoInfoA(Nation, GEO_ISO2, Code, sizeof(Code), 0) == 0) return "XX";
  memcpy(GSystemCountry, Code, 3);
  return GSystemCountry;
}

const char* ZClientInfo::GetAdapterAddress() {
  PSockInterface Interface;
  uint8_t Mac[6] = {};
  if (psock_get_interfaces(&Interface, 1) == 1) memcpy(Mac, Interface.mMac, 6);
  snprintf(GAdapterAddress, sizeof(GAdapterAddress), "%02X-%02X-%02X-%02X-%02X-%02X", Mac[0], Mac[1], Mac[2], Mac[3],
           Mac[4], Mac[5]);
  return GAdapterAddress;
}

const char* ZClientInfo::GetComputerName() {
  if (GComputerName[0]) return GComputerName;
  snprintf(GComputerName, sizeof(GComputerName), "windows");
  uint32_t Size = sizeof(GComputerName);
  char Name[sizeof(GComputerName)];
  if (GetComputerNameA(Name, &Size)) memcpy(GComputerName, Name, Size + 1);
  return GComputerName;
}

void ZClientInfo::ResetCaches() {
  GSystemCountry[0] = 0;
  GComputerName[0] = 0;
}
