/*
 * Implements Windows socket startup, connection state, URL opening and adapter queries on top of
 * Linux sockets and interface lists. GetNetworkInterfaces is the common source: it returns the
 * override if one is set and otherwise reads the system's interfaces, and the connection check and
 * both table queries build on it. Winsock startup merely negotiates a version and keeps a count.
 * Opening a URL needs a session handle and a connected state, then makes a TCP connection that the
 * new handle owns until it is closed.
 */
#include "WinNet.h"

#include "WinError.h"
#include "WinOverride.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TSystemOverride<uint16_t> GWinsockVersionOverride;
std::atomic<int32_t> GWinsockStartups{0};
TSystemOverride<bool> GConnectedOverride;
TSystemOverride<std::vector<FNetworkInterface>> GInterfacesOverride;

// Maps a Linux hardware type to a Windows interface type. Wireless cards also report themselves as
// Ethernet, so the two are told apart by the "wireless" directory the kernel keeps for the
// interface in sysfs.
uint32_t LinkType(const char* Name, unsigned short HardwareType) {
  switch (HardwareType) {
    case ARPHRD_ETHER: {
      struct stat Info;
      const std::string Wireless = std::string("/sys/class/net/") + Name + "/wireless";
      return stat(Wireless.c_str(), &Info) == 0 ? IF_TYPE_IEEE80211 : MIB_IF_TYPE_ETHERNET;
    }
    case ARPHRD_LOOPBACK: return MIB_IF_TYPE_LOOPBACK;
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_NONE: return MIB_IF_TYPE_TUNNEL;
    default: return MIB_IF_TYPE_OTHER;
  }
}

// getifaddrs returns one entry per address, so an interface can turn up several times. Entries are
// merged by name into one record, in order of first appearance. If the list can't be read, the
// result is empty.
std::vector<FNetworkInterface> RealInterfaces() {
  std::vector<FNetworkInterface> Interfaces;
  ifaddrs* List = nullptr;
  if (getifaddrs(&List) != 0) return Interfaces;
  std::map<std::string, size_t> ByName;
  // Finds or adds the record for an entry's name. The map holds positions, not pointers, because
  // the vector may move its elements as it grows; for the same reason the returned reference is
  // good only until the next call.
  auto Find = [&](const ifaddrs* Entry) -> FNetworkInterface& {
    auto Found = ByName.find(Entry->ifa_name);
    if (Found != ByName.end()) return Interfaces[Found->second];
    ByName[Entry->ifa_name] = Interfaces.size();
    FNetworkInterface& Added = Interfaces.emplace_back();
    Added.Name = Entry->ifa_name;
    Added.Index = if_nametoindex(Entry->ifa_name);
    // A provisional type from the flags alone. The interface's AF_PACKET entry, if there is one,
    // replaces it with the exact type, whichever entry comes first.
    Added.Type = (Entry->ifa_flags & IFF_LOOPBACK) ? MIB_IF_TYPE_LOOPBACK : MIB_IF_TYPE_OTHER;
    Added.MacLength = 0;
    Added.bUp = (Entry->ifa_flags & IFF_UP) != 0;
    return Added;
  };
  for (const ifaddrs* Entry = List; Entry; Entry = Entry->ifa_next) {
    // An interface may be listed without an address; reading its family would dereference null.
    if (!Entry->ifa_addr) continue;
    if (Entry->ifa_addr->sa_family == AF_PACKET) {
      const sockaddr_ll* Link = reinterpret_cast<const sockaddr_ll*>(Entry->ifa_addr);
      FNetworkInterface& Interface = Find(Entry);
      Interface.Type = LinkType(Entry->ifa_name, Link->sll_hatype);
      // Hardware addresses can be longer than 6 bytes on some link types; just the first 6 are
      // kept.
      Interface.MacLength = Link->sll_halen < 6 ? Link->sll_halen : 6;
      memcpy(Interface.Mac, Link->sll_addr, Interface.MacLength);
    } else if (Entry->ifa_addr->sa_family == AF_INET) {
      FNetworkInterface& Interface = Find(Entry);
      const uint32_t Address = reinterpret_cast<const sockaddr_in*>(Entry->ifa_addr)->sin_addr.s_addr;
      const uint32_t Mask =
          Entry->ifa_netmask ? reinterpret_cast<const sockaddr_in*>(Entry->ifa_netmask)->sin_addr.s_addr : 0xFFFFFFFFu;
      Interface.Addresses.emplace_back(Address, Mask);
    }
  }
  freeifaddrs(List);
  return Interfaces;
}

void FormatAddress(uint32_t Address, char (&Out)[16]) {
  const uint8_t* Bytes = reinterpret_cast<const uint8_t*>(&Address);
  snprintf(Out, sizeof(Out), "%u.%u.%u.%u", Bytes[0], Bytes[1], Bytes[2], Bytes[3]);
}

}  // namespace

// Agrees on the lower of the requested and the offered version. The major number is in the low
// byte: a request for 1.1 (0x0101) against 2.2 yields 1.1, and one for 3.0 (0x0003) yields 2.2.
// Anything below 1.1 is refused. Only a successful call is counted, so only that one needs a
// matching WSACleanup.
int32_t WSAStartup(uint16_t VersionRequested, WSADATA* Data) {
  uint16_t Offered = MAKEWORD(2, 2);
  GWinsockVersionOverride.Get(Offered);
  const uint8_t Major = (uint8_t)VersionRequested, Minor = (uint8_t)(VersionRequested >> 8);
  if (!Data) return (int32_t)ERROR_INVALID_PARAMETER;
  if (Major < 1 || (Major == 1 && Minor < 1)) return WSAVERNOTSUPPORTED;
  const uint8_t OfferedMajor = (uint8_t)Offered, OfferedMinor = (uint8_t)(Offered >> 8);
  // The bytes must be compared separately. As plain numbers 0x0301 (1.3) would rank above 0x0202
  // (2.2), since the minor number is in the high byte.
  const bool bAskedLess = Major < OfferedMajor || (Major == OfferedMajor && Minor < OfferedMinor);
  *Data = WSADATA();
  Data->wVersion = bAskedLess ? VersionRequested : Offered;
  Data->wHighVersion = Offered;
  snprintf(Data->szDescription, sizeof(Data->szDescription), "WinSock %u.%u", OfferedMajor, OfferedMinor);
  snprintf(Data->szSystemStatus, sizeof(Data->szSystemStatus), "Running");
  ++GWinsockStartups;
  return 0;
}

int32_t WSACleanup() {
  // A cleanup without an open startup fails and leaves the count at 0.
  if (GWinsockStartups.load() <= 0) return -1;
  --GWinsockStartups;
  return 0;
}

void SetWinsockVersionOverride(uint16_t Offered) { GWinsockVersionOverride.Set(Offered); }
void ClearWinsockVersionOverride() { GWinsockVersionOverride.Clear(); }
int32_t GetWinsockStartupCount() { return GWinsockStartups.load(); }

// An override decides alone. Otherwise one interface that is up, isn't loopback and has an IPv4
// address is enough. This looks at configuration only and sends nothing. Flags may be null.
bool InternetGetConnectedState(uint32_t* Flags, uint32_t) {
  bool bConnected = false;
  if (!GConnectedOverride.Get(bConnected)) {
    for (const FNetworkInterface& Interface : GetNetworkInterfaces()) {
      if (Interface.bUp && Interface.Type != MIB_IF_TYPE_LOOPBACK && !Interface.Addresses.empty()) bConnected = true;
    }
  }
  if (Flags) *Flags = bConnected ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE;
  return bConnected;
}

namespace {

// A session or an opened URL; a URL holds its connection.
struct FInternetHandle {
  bool bSession = true;
  int Socket = -1;
};

constexpr int InternetConnectMs = 5000;

// A TCP connection to the host and port, or -1.
int ConnectWithin(const std::string& Host, const std::string& Port, int TimeLimitMs) {
  addrinfo Hints = {};
  Hints.ai_family = AF_INET;
  Hints.ai_socktype = SOCK_STREAM;
  addrinfo* Found = nullptr;
  if (getaddrinfo(Host.c_str(), Port.c_str(), &Hints, &Found) != 0 || !Found) return -1;
  // Non-blocking, so that connect returns at once and the wait can be limited with poll. The
  // socket stays non-blocking when it is handed to the caller.
  int Socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  bool bConnected = false;
  if (Socket >= 0) {
    if (connect(Socket, Found->ai_addr, Found->ai_addrlen) == 0) {
      bConnected = true;
    } else if (errno == EINPROGRESS) {
      pollfd Poll = {Socket, POLLOUT, 0};
      int Error = 0;
      socklen_t Length = sizeof(Error);
      // A socket becomes writable when a connection attempt fails as well as when it succeeds, so
      // SO_ERROR has to be read to tell the two apart. A timeout makes poll return 0 and counts as
      // a failure.
      bConnected = poll(&Poll, 1, TimeLimitMs) == 1 && getsockopt(Socket, SOL_SOCKET, SO_ERROR, &Error, &Length) == 0 &&
                   Error == 0;
    }
  }
  // Freed only now because connect reads the address from this list.
  freeaddrinfo(Found);
  if (!bConnected && Socket >= 0) {
    close(Socket);
    Socket = -1;
  }
  return Socket;
}

}  // namespace

HINTERNET InternetOpenA(const char* Agent, uint32_t, const char*, const char*, uint32_t) {
  if (!Agent) return nullptr;
  return new FInternetHandle;
}

// Succeeds once the host accepts a TCP connection; no request is sent, for https no more than for
// http. The first argument must be a session handle: one returned by this function is refused.
// Failures all return null.
HINTERNET InternetOpenUrlA(HINTERNET Session, const char* Url, const char*, uint32_t, uint32_t, uintptr_t) {
  const FInternetHandle* Owner = static_cast<const FInternetHandle*>(Session);
  if (!Owner || !Owner->bSession || !Url || !InternetGetConnectedState(nullptr, 0)) return nullptr;
  const std::string Text = Url;
  const size_t SchemeEnd = Text.find("://");
  if (SchemeEnd == std::string::npos) return nullptr;
  const std::string Scheme = Text.substr(0, SchemeEnd);
  if (Scheme != "http" && Scheme != "https") return nullptr;
  const size_t HostStart = SchemeEnd + 3;
  const std::string Authority = Text.substr(HostStart, Text.find_first_of("/?#", HostStart) - HostStart);
  const size_t Colon = Authority.rfind(':');
  // Without a colon, Colon is npos and the whole text is the host. The port then follows from the
  // scheme: 443 for https, 80 for http.
  const std::string Host = Authority.substr(0, Colon);
  const std::string Port = Colon == std::string::npos ? (Scheme == "https" ? "443" : "80") : Authority.substr(Colon + 1);
  // The digit check refuses service names, which getaddrinfo would otherwise accept as a port.
  if (Host.empty() || Port.empty() || Port.find_first_not_of("0123456789") != std::string::npos) return nullptr;
  const int Socket = ConnectWithin(Host, Port, InternetConnectMs);
  if (Socket < 0) return nullptr;
  FInternetHandle* Opened = new FInternetHandle;
  Opened->bSession = false;
  Opened->Socket = Socket;
  return Opened;
}

// Closes sessions and opened URLs alike; a session has no socket, hence the check. The handle is
// deleted, so it must not be used or closed again. Closing a session leaves the URLs opened from
// it alone.
bool InternetCloseHandle(HINTERNET Handle) {
  FInternetHandle* Each = static_cast<FInternetHandle*>(Handle);
  if (!Each) return false;
  if (Each->Socket >= 0) close(Each->Socket);
  delete Each;
  return true;
}

void SetInternetConnectedOverride(bool bConnected) { GConnectedOverride.Set(bConnected); }
void ClearInternetConnectedOverride() { GConnectedOverride.Clear(); }

// The system's interfaces are read again on each call, so two calls can differ if the network
// changes in between.
std::vector<FNetworkInterface> GetNetworkInterfaces() {
  std::vector<FNetworkInterface> Interfaces;
  if (!GInterfacesOverride.Get(Interfaces)) Interfaces = RealInterfaces();
  return Interfaces;
}

void SetNetworkInterfacesOverride(const std::vector<FNetworkInterface>& Interfaces) { GInterfacesOverride.Set(Interfaces); }
void ClearNetworkInterfacesOverride() { GInterfacesOverride.Clear(); }

// Meant to be called twice: first with a null or small buffer to learn the size in bytes, then
// with one that is large enough. Lists only interfaces with a hardware address that aren't
// loopback. When there are none it returns ERROR_NO_DATA and leaves the size untouched.
uint32_t GetAdaptersInfo(IP_ADAPTER_INFO* AdapterInfo, uint32_t* SizePointer) {
  if (!SizePointer) return (uint32_t)ERROR_INVALID_PARAMETER;
  std::vector<const FNetworkInterface*> Adapters;
  // Must stay alive to the end of the function, as Adapters points into it.
  const std::vector<FNetworkInterface> Interfaces = GetNetworkInterfaces();
  for (const FNetworkInterface& Interface : Interfaces) {
    if (Interface.MacLength > 0 && Interface.Type != MIB_IF_TYPE_LOOPBACK) Adapters.push_back(&Interface);
  }
  if (Adapters.empty()) return ERROR_NO_DATA;
  const uint32_t Needed = (uint32_t)(Adapters.size() * sizeof(IP_ADAPTER_INFO));
  if (!AdapterInfo || *SizePointer < Needed) {
    *SizePointer = Needed;
    return (uint32_t)ERROR_BUFFER_OVERFLOW;
  }
  for (size_t i = 0; i < Adapters.size(); ++i) {
    const FNetworkInterface& Interface = *Adapters[i];
    IP_ADAPTER_INFO& Info = AdapterInfo[i];
    Info = IP_ADAPTER_INFO();
    // The entries form a linked list inside the caller's own buffer, ended by null. Copying the
    // buffer elsewhere leaves the links pointing into the first one.
    Info.Next = i + 1 < Adapters.size() ? &AdapterInfo[i + 1] : nullptr;
    Info.ComboIndex = Interface.Index;
    snprintf(Info.AdapterName, sizeof(Info.AdapterName), "%s", Interface.Name.c_str());
    snprintf(Info.Description, sizeof(Info.Description), "%s", Interface.Name.c_str());
    Info.AddressLength = Interface.MacLength;
    memcpy(Info.Address, Interface.Mac, Interface.MacLength);
    Info.Index = Interface.Index;
    Info.Type = Interface.Type;
    if (!Interface.Addresses.empty()) {
      FormatAddress(Interface.Addresses[0].first, Info.IpAddressList.IpAddress);
      FormatAddress(Interface.Addresses[0].second, Info.IpAddressList.IpMask);
    } else {
      snprintf(Info.IpAddressList.IpAddress, sizeof(Info.IpAddressList.IpAddress), "0.0.0.0");
      snprintf(Info.IpAddressList.IpMask, sizeof(Info.IpAddressList.IpMask), "0.0.0.0");
    }
  }
  *SizePointer = Needed;
  return (uint32_t)ERROR_SUCCESS;
}

// One row per IPv4 address, loopback included, so an interface with two addresses gives two rows
// with the same index. Follows the same two-call pattern as GetAdaptersInfo, but with
// ERROR_INSUFFICIENT_BUFFER as the sign to retry.
uint32_t GetIpAddrTable(MIB_IPADDRTABLE* Table, uint32_t* Size, bool bOrder) {
  if (!Size) return (uint32_t)ERROR_INVALID_PARAMETER;
  std::vector<MIB_IPADDRROW> Rows;
  for (const FNetworkInterface& Interface : GetNetworkInterfaces()) {
    for (const auto& [Address, Mask] : Interface.Addresses) {
      MIB_IPADDRROW Row;
      Row.dwAddr = Address;
      Row.dwIndex = Interface.Index;
      Row.dwMask = Mask;
      Rows.push_back(Row);
    }
  }
  if (bOrder) {
    std::sort(Rows.begin(), Rows.end(),
              [](const MIB_IPADDRROW& A, const MIB_IPADDRROW& B) { return ntohl(A.dwAddr) < ntohl(B.dwAddr); });
  }
  // The size is the header up to the rows plus the rows themselves. Room for one row is asked for
  // even when there are none; dwNumEntries then says 0.
  const uint32_t Needed = (uint32_t)(offsetof(MIB_IPADDRTABLE, table) + (Rows.empty() ? 1 : Rows.size()) * sizeof(MIB_IPADDRROW));
  if (!Table || *Size < Needed) {
    *Size = Needed;
    return (uint32_t)ERROR_INSUFFICIENT_BUFFER;
  }
  Table->dwNumEntries = (uint32_t)Rows.size();
  for (size_t i = 0; i < Rows.size(); ++i) Table->table[i] = Rows[i];
  *Size = Needed;
  return (uint32_t)ERROR_SUCCESS;
}
