// The process-wide side of the platform layer: start-up and shut-down, the machine's network
// interfaces (from the IP support library, loaded at run time so that the layer starts without
// it) and the UUIDs.
#include "psock.h"

#include "ZDateTime.h"
#include "ZObject.h"

#include "TlsClient.h"
#include "UnClock.h"
#include "WinError.h"
#include "WinModules.h"
#include "WinNet.h"

#include <cstring>
#include <mutex>

namespace {

typedef uint32_t (*FGetAdaptersInfo)(IP_ADAPTER_INFO*, uint32_t*);
typedef uint32_t (*FGetIpAddrTable)(MIB_IPADDRTABLE*, uint32_t*, bool);

bool GInitialized = false;
HMODULE GIpHelper = nullptr;
FGetAdaptersInfo GGetAdaptersInfo = nullptr;
FGetIpAddrTable GGetIpAddrTable = nullptr;
TlsClientContext* GTlsContext = nullptr;
std::mutex* GUuidLock = nullptr;

// The clock state of version-1 UUIDs lasts for the process.
uint64_t GLastTimestamp = 0;
uint16_t GClockSequence = 0;
uint8_t GLastNode[6] = {};
bool GNodeKnown = false;

void psock_load_iphlpapi() {
  GIpHelper = LoadLibrary("iphlpapi.dll");
  if (!GIpHelper) return;
  GGetAdaptersInfo = reinterpret_cast<FGetAdaptersInfo>(GetProcAddress(GIpHelper, "GetAdaptersInfo"));
  GGetIpAddrTable = reinterpret_cast<FGetIpAddrTable>(GetProcAddress(GIpHelper, "GetIpAddrTable"));
}

bool RandomBytes(uint8_t* _Out, int32_t _Count) { return TlsGetRandomBytes(_Out, _Count); }

// 100-ns intervals since 1582-10-15, or 0 when there is no interface to take the node from.
uint64_t psock_uuid_clock(uint8_t (&_Node)[6]) {
  PSockInterface Interface;
  if (psock_get_interfaces(&Interface, 1) < 1) return 0;
  INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec;
  appUtcTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
  const int64_t Seconds = ZDateTime(Year, Month, Day, Hour * 3600 + Min * 60 + Sec).ToEpochSeconds();
  const uint64_t Now = ((uint64_t)(Seconds + 12219292800ll) * 1000 + (uint64_t)MSec) * 10000;
  if (!GNodeKnown || memcmp(GLastNode, Interface.mMac, 6) != 0) {
    uint8_t Random[2] = {};
    RandomBytes(Random, 2);
    GClockSequence = (uint16_t)(Random[0] << 8 | Random[1]);
  } else if (GLastTimestamp >= Now) {
    ++GClockSequence;
  }
  GLastTimestamp = Now;
  memcpy(GLastNode, Interface.mMac, 6);
  GNodeKnown = true;
  memcpy(_Node, Interface.mMac, 6);
  return Now;
}

}  // namespace

bool psock_init() {
  if (GInitialized) return true;
  GInitialized = true;
  psock_load_iphlpapi();
  psock_read_proxy_settings();
  if (!TlsRandomInit()) {
    GInitialized = false;
    return false;
  }
  if (!GUuidLock) GUuidLock = new std::mutex;
  return true;
}

bool psock_init_tls() {
  if (GTlsContext) return true;
  GTlsContext = TlsContextNew(0, 0);
  TlsSetCertificateVerifier(GTlsContext, &psock_verify_cert_chain);
  return GTlsContext != nullptr;
}

bool psock_is_initialized() { return GInitialized; }
TlsClientContext* psock_get_tls_context() { return GTlsContext; }

void psock_term() {
  if (!GInitialized) return;
  // The lock stays: a UUID may still be asked for, and the clock state lives on.
  TlsContextFree(GTlsContext);
  GTlsContext = nullptr;
  TlsRandomTerm();
  if (GIpHelper) FreeLibrary(GIpHelper);
  GIpHelper = nullptr;
  GGetAdaptersInfo = nullptr;
  GGetIpAddrTable = nullptr;
  psock_clear_proxy();
  GInitialized = false;
}

int32_t psock_get_interfaces(PSockInterface* _Out, int32_t _Max) {
  if (!GGetAdaptersInfo || !GGetIpAddrTable) return 0;
  uint32_t TableSize = 0;
  if (GGetIpAddrTable(nullptr, &TableSize, false) != (uint32_t)ERROR_INSUFFICIENT_BUFFER) return 0;
  MIB_IPADDRTABLE* Table = static_cast<MIB_IPADDRTABLE*>(ZObject::Allocate(TableSize, "psock_get_interfaces"));
  if (GGetIpAddrTable(Table, &TableSize, false) != (uint32_t)ERROR_SUCCESS) {
    ZObject::Free(Table);
    return 0;
  }
  if (!_Out) {
    const int32_t Rows = (int32_t)Table->dwNumEntries;
    ZObject::Free(Table);
    return Rows;
  }
  uint32_t AdaptersSize = 0;
  if (GGetAdaptersInfo(nullptr, &AdaptersSize) != (uint32_t)ERROR_BUFFER_OVERFLOW) {
    ZObject::Free(Table);
    return 0;
  }
  IP_ADAPTER_INFO* Adapters = static_cast<IP_ADAPTER_INFO*>(ZObject::Allocate(AdaptersSize, "psock_get_interfaces"));
  int32_t Count = 0;
  if (GGetAdaptersInfo(Adapters, &AdaptersSize) == (uint32_t)ERROR_SUCCESS) {
    for (uint32_t Row = 0; Row < Table->dwNumEntries && Count < _Max; ++Row) {
      const MIB_IPADDRROW& Address = Table->table[Row];
      for (const IP_ADAPTER_INFO* Adapter = Adapters; Adapter; Adapter = Adapter->Next) {
        if (Adapter->Index != Address.dwIndex ||
            (Adapter->Type != MIB_IF_TYPE_ETHERNET && Adapter->Type != IF_TYPE_IEEE80211)) {
          continue;
        }
        PSockInterface& Out = _Out[Count++];
        memcpy(Out.mAddress.mAddress, &Address.dwAddr, 4);
        memcpy(Out.mMask.mAddress, &Address.dwMask, 4);
        Out.mAddress.mKind = Out.mMask.mKind = Out.mBroadcast.mKind = 0;
        for (int32_t i = 0; i < 4; ++i) {
          Out.mBroadcast.mAddress[i] = (uint8_t)((Out.mAddress.mAddress[i] & Out.mMask.mAddress[i]) | ~Out.mMask.mAddress[i]);
        }
        memcpy(Out.mMac, Adapter->Address, 6);
        break;
      }
    }
  }
  ZObject::Free(Adapters);
  ZObject::Free(Table);
  return Count;
}

void psock_generate_uuid(uint8_t _Out[16], int32_t _Version) {
  if (!_Out || (_Version != 1 && _Version != 4)) return;
  if (_Version == 1) {
    if (!GUuidLock) GUuidLock = new std::mutex;
    std::unique_lock<std::mutex> Lock(*GUuidLock);
    uint8_t Node[6];
    const uint64_t Time = psock_uuid_clock(Node);
    if (Time) {
      const uint32_t Low = (uint32_t)Time;
      const uint16_t Mid = (uint16_t)(Time >> 32);
      const uint16_t High = (uint16_t)(((Time >> 48) & 0x0FFF) + 0x1000);
      const uint8_t Layout[16] = {(uint8_t)(Low >> 24), (uint8_t)(Low >> 16), (uint8_t)(Low >> 8), (uint8_t)Low,
                                  (uint8_t)(Mid >> 8), (uint8_t)Mid, (uint8_t)(High >> 8), (uint8_t)High,
                                  (uint8_t)(((GClockSequence >> 8) & 0x3F) | 0x80), (uint8_t)GClockSequence,
                                  Node[0], Node[1], Node[2], Node[3], Node[4], Node[5]};
      memcpy(_Out, Layout, 16);
      return;
    }
  }
  RandomBytes(_Out, 16);
  _Out[6] = (uint8_t)((_Out[6] & 0x0F) | 0x40);
  _Out[8] = (uint8_t)((_Out[8] & 0x3F) | 0x80);
}
