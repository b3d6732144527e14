// The network services of the system in the shapes the online code reads: Winsock's start-up,
// WinINet's connection state and the IP support library ("iphlpapi.dll", a built-in module, see
// WinModules.h) with its adapter list and address table.
//
// The answers come from the machine's interfaces (getifaddrs): every IPv4 address is a row of the
// address table, every interface with a hardware address an adapter, of the type its link says
// (Ethernet; IEEE 802.11 when the kernel calls it wireless; loopback; other). Tests replace the
// whole list with SetNetworkInterfacesOverride.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// ---- Winsock ----

struct WSADATA {
  uint16_t wVersion = 0;
  uint16_t wHighVersion = 0;
  char szDescription[257] = {};
  char szSystemStatus[129] = {};
};

constexpr uint16_t MAKEWORD(uint8_t Low, uint8_t High) { return (uint16_t)(Low | High << 8); }

enum : int32_t { WSAVERNOTSUPPORTED = 10092 };

// The version granted is the lower of the one asked for and the one the system offers (2.2 unless
// a test sets another); asking for less than 1.1 is WSAVERNOTSUPPORTED. Each success is matched
// by a WSACleanup.
int32_t WSAStartup(uint16_t VersionRequested, WSADATA* Data);
int32_t WSACleanup();
void SetWinsockVersionOverride(uint16_t Offered);
void ClearWinsockVersionOverride();
// Start-ups not yet cleaned up.
int32_t GetWinsockStartupCount();

// ---- WinINet ----

enum : uint32_t { INTERNET_CONNECTION_LAN = 0x02, INTERNET_CONNECTION_OFFLINE = 0x20 };

// Connected when an interface other than the loopback is up with an IPv4 address.
bool InternetGetConnectedState(uint32_t* Flags, uint32_t Reserved);
void SetInternetConnectedOverride(bool bConnected);
void ClearInternetConnectedOverride();

typedef void* HINTERNET;
enum : uint32_t { INTERNET_OPEN_TYPE_PRECONFIG = 0 };

// A session of the given agent (null only for a null agent).
HINTERNET InternetOpenA(const char* Agent, uint32_t AccessType, const char* Proxy, const char* ProxyBypass,
                        uint32_t Flags);
// The URL of an "http" or "https" address opens while the machine is connected, its host
// resolves and a TCP connection to its port is made within 5 s; null otherwise. Nothing is sent:
// the connection is what the handle holds until it is closed.
HINTERNET InternetOpenUrlA(HINTERNET Session, const char* Url, const char* Headers, uint32_t HeadersLength,
                           uint32_t Flags, uintptr_t Context);
bool InternetCloseHandle(HINTERNET Handle);

// ---- the IP support library ----

enum : uint32_t {
  MIB_IF_TYPE_OTHER = 1,
  MIB_IF_TYPE_ETHERNET = 6,
  MIB_IF_TYPE_LOOPBACK = 24,
  IF_TYPE_IEEE80211 = 71,
  MIB_IF_TYPE_TUNNEL = 131,
  MAX_ADAPTER_ADDRESS_LENGTH = 8,
};

// One interface as the tests describe it. Addresses in network order.
struct FNetworkInterface {
  std::string Name;
  uint32_t Index = 0;
  uint32_t Type = MIB_IF_TYPE_ETHERNET;
  uint8_t Mac[6] = {};
  uint32_t MacLength = 6;
  // IPv4 addresses with their masks.
  std::vector<std::pair<uint32_t, uint32_t>> Addresses;
  bool bUp = true;
};
std::vector<FNetworkInterface> GetNetworkInterfaces();
void SetNetworkInterfacesOverride(const std::vector<FNetworkInterface>& Interfaces);
void ClearNetworkInterfacesOverride();

struct IP_ADDR_STRING {
  IP_ADDR_STRING* Next = nullptr;
  char IpAddress[16] = {};
  char IpMask[16] = {};
  uint32_t Context = 0;
};

struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next = nullptr;
  uint32_t ComboIndex = 0;
  char AdapterName[260] = {};
  char Description[132] = {};
  uint32_t AddressLength = 0;
  uint8_t Address[MAX_ADAPTER_ADDRESS_LENGTH] = {};
  uint32_t Index = 0;
  uint32_t Type = 0;
  uint32_t DhcpEnabled = 0;
  IP_ADDR_STRING IpAddressList;
};

struct MIB_IPADDRROW {
  uint32_t dwAddr = 0;  // network order
  uint32_t dwIndex = 0;
  uint32_t dwMask = 0;
  uint32_t dwBCastAddr = 1;
  uint32_t dwReasmSize = 65535;
  uint16_t unused1 = 0;
  uint16_t wType = 1;
};
struct MIB_IPADDRTABLE {
  uint32_t dwNumEntries = 0;
  MIB_IPADDRROW table[1];
};

enum : uint32_t { ERROR_NO_DATA = 232 };

// *SizePointer too small (or Info null): ERROR_BUFFER_OVERFLOW and the size needed; no adapters:
// ERROR_NO_DATA.
uint32_t GetAdaptersInfo(IP_ADAPTER_INFO* AdapterInfo, uint32_t* SizePointer);
// *Size too small (or Table null): ERROR_INSUFFICIENT_BUFFER and the size needed.
uint32_t GetIpAddrTable(MIB_IPADDRTABLE* Table, uint32_t* Size, bool bOrder);
