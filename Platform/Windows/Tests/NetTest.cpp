// Winsock's start-up, the connection state, opening a URL, the IP support library, the nation and the shell's
// per-user-or-machine registry read.
#include "WinError.h"
#include "WinModules.h"
#include "WinNet.h"
#include "WinRegistry.h"
#include "WinSystem.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Four start-ups are tried and the one for version 1.0 fails, so the count ends at three. The test
// expects no start-up left over from earlier in the process, as the count belongs to the whole
// process.
TEST(WinNetTest, WinsockGrantsTheLowerOfTheAskedAndTheOfferedVersion) {
  WSADATA Data;
  EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &Data), 0);
  EXPECT_EQ(Data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &Data), 0);
  EXPECT_EQ(Data.wVersion, MAKEWORD(1, 1));
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &Data), WSAVERNOTSUPPORTED);
  // Lowers the version on offer to 2.0, so the request for 2.2 is granted as 2.0 instead of
  // failing.
  SetWinsockVersionOverride(MAKEWORD(2, 0));
  EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &Data), 0);
  EXPECT_EQ(Data.wVersion, MAKEWORD(2, 0));
  ClearWinsockVersionOverride();
  EXPECT_EQ(GetWinsockStartupCount(), 3);
  // Each successful start-up needs its own clean-up, and a fourth one has nothing left to undo and
  // returns -1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), -1);
}

TEST(WinNetTest, TheIpHelperIsBuiltInAndAnswersFromTheInterfaces) {
  FNetworkInterface Wired;
  Wired.Name = "eth0";
  Wired.Index = 2;
  const uint8_t Mac[6] = {1, 2, 3, 4, 5, 6};
  memcpy(Wired.Mac, Mac, 6);
  Wired.Addresses.emplace_back(inet_addr("192.168.1.20"), inet_addr("255.255.255.0"));
  FNetworkInterface Loopback;
  Loopback.Name = "lo";
  Loopback.Index = 1;
  Loopback.Type = MIB_IF_TYPE_LOOPBACK;
  Loopback.Addresses.emplace_back(inet_addr("127.0.0.1"), inet_addr("255.0.0.0"));
  // The loopback goes in first, which puts the wired address in row 1 of the address table and
  // makes the adapter list skip an entry to reach it.
  SetNetworkInterfacesOverride({Loopback, Wired});

  HMODULE Module = LoadLibrary("iphlpapi.dll");
  ASSERT_TRUE(Module);
  // GetProcAddress gives back an untyped function, so these signatures must match the exports
  // exactly. The compiler cannot check the cast.
  auto Adapters = reinterpret_cast<uint32_t (*)(IP_ADAPTER_INFO*, uint32_t*)>(GetProcAddress(Module, "GetAdaptersInfo"));
  auto Table = reinterpret_cast<uint32_t (*)(MIB_IPADDRTABLE*, uint32_t*, bool)>(GetProcAddress(Module, "GetIpAddrTable"));
  ASSERT_TRUE(Adapters && Table);
  uint32_t Size = 0;
  // A first call without a buffer fetches the size. This function reports the shortage as
  // ERROR_BUFFER_OVERFLOW, while the address table below uses ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(Adapters(nullptr, &Size), (uint32_t)ERROR_BUFFER_OVERFLOW);
  std::vector<uint8_t> Block(Size);
  IP_ADAPTER_INFO* Info = reinterpret_cast<IP_ADAPTER_INFO*>(Block.data());
  ASSERT_EQ(Adapters(Info, &Size), (uint32_t)ERROR_SUCCESS);
  EXPECT_EQ(Info->Next, nullptr) << "the loopback is no adapter";
  EXPECT_EQ(Info->Type, (uint32_t)MIB_IF_TYPE_ETHERNET);
  EXPECT_EQ(memcmp(Info->Address, Mac, 6), 0);
  EXPECT_STREQ(Info->IpAddressList.IpAddress, "192.168.1.20");
  Size = 0;
  EXPECT_EQ(Table(nullptr, &Size, false), (uint32_t)ERROR_INSUFFICIENT_BUFFER);
  std::vector<uint8_t> Rows(Size);
  MIB_IPADDRTABLE* Addresses = reinterpret_cast<MIB_IPADDRTABLE*>(Rows.data());
  ASSERT_EQ(Table(Addresses, &Size, false), (uint32_t)ERROR_SUCCESS);
  // The table does count the loopback, so there are two rows where the adapter list had a single
  // entry.
  ASSERT_EQ(Addresses->dwNumEntries, 2u);
  EXPECT_EQ(Addresses->table[1].dwIndex, 2u);
  // The flags pointer may be null when only the answer is wanted.
  EXPECT_TRUE(InternetGetConnectedState(nullptr, 0));
  // The new list replaces the old one as a whole, so the wired interface is gone.
  SetNetworkInterfacesOverride({Loopback});
  uint32_t Flags = 0;
  EXPECT_FALSE(InternetGetConnectedState(&Flags, 0)) << "the loopback alone is offline";
  EXPECT_EQ(Flags, (uint32_t)INTERNET_CONNECTION_OFFLINE);
  // No adapter is left to report, so the sizing call answers ERROR_NO_DATA and not a size.
  EXPECT_EQ(Adapters(nullptr, &Size), (uint32_t)ERROR_NO_DATA);
  FreeLibrary(Module);
  // The override would otherwise stay in force for later tests in the same process.
  ClearNetworkInterfacesOverride();
}

TEST(WinNetTest, TheNationComesFromTheLocaleOrTheTest) {
  // Room for two letters and the terminator.
  char Code[3];
  SetUserGeoOverride("FR");
  const GEOID Nation = GetUserGeoID(GEOCLASS_NATION);
  ASSERT_NE(Nation, GEOID_NOT_AVAILABLE);
  // The result counts the terminator, so "FR" gives 3. With room for only 2 characters, the call
  // below returns 0 and does not cut the code short.
  EXPECT_EQ(GetGeoInfoA(Nation, GEO_ISO2, Code, 3, 0), 3);
  EXPECT_STREQ(Code, "FR");
  EXPECT_EQ(GetGeoInfoA(Nation, GEO_ISO2, Code, 2, 0), 0);
  ClearUserGeoOverride();
  const char* Saved = getenv("LC_ALL");
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string Keep = Saved ? Saved : "";
  // The nation is the part between the underscore and the dot, so "de_AT.UTF-8" gives AT and not
  // the language.
  setenv("LC_ALL", "de_AT.UTF-8", 1);
  EXPECT_EQ(GetGeoInfoA(GetUserGeoID(GEOCLASS_NATION), GEO_ISO2, Code, 3, 0), 3);
  EXPECT_STREQ(Code, "AT");
  setenv("LC_ALL", "C", 1);
  // The "C" locale names no territory, so there is no nation to report.
  EXPECT_EQ(GetUserGeoID(GEOCLASS_NATION), GEOID_NOT_AVAILABLE);
  if (Saved) setenv("LC_ALL", Keep.c_str(), 1);
  else unsetenv("LC_ALL");
}

TEST(WinNetTest, TheShellReadsTheUsersValueElseTheMachines) {
  // A store in memory starts empty, so the first read finds nothing, and no registry file is
  // touched.
  SetRegistryStoreInMemory();
  const char* Key = "Software\\Gloam Test";
  uint32_t Value = 0, Size = 4, Type = 0;
  const uint32_t Default = 9;
  EXPECT_EQ(SHRegGetUSValueA(Key, "V", &Type, &Value, &Size, false, nullptr, 0), ERROR_FILE_NOT_FOUND);
  // With the value in neither root, the caller's default of 4 bytes is copied out and the call
  // counts as a success.
  EXPECT_EQ(SHRegGetUSValueA(Key, "V", &Type, &Value, &Size, false, &Default, 4), ERROR_SUCCESS);
  EXPECT_EQ(Value, 9u);
  // Both roots receive the same value name with different numbers, 2 for the machine and 1 for the
  // user, so the number read tells which root answered.
  for (HKEY Root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    HKEY Opened;
    ASSERT_EQ(RegCreateKeyEx(Root, Key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Opened, nullptr), ERROR_SUCCESS);
    const uint32_t Stored = Root == HKEY_CURRENT_USER ? 1 : 2;
    RegSetValueEx(Opened, "V", 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&Stored), 4);
    RegCloseKey(Opened);
  }
  // Size carries the buffer's room in and the value's length out, so it is set again before each
  // read.
  Size = 4;
  EXPECT_EQ(SHRegGetUSValueA(Key, "V", &Type, &Value, &Size, false, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(Value, 1u);
  Size = 4;
  // The sixth argument, now true, passes over the user's value, and the machine's 2 comes back.
  EXPECT_EQ(SHRegGetUSValueA(Key, "V", &Type, &Value, &Size, true, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(Value, 2u);
  ResetRegistryStore();
}

TEST(WinNetTest, AUrlOpensWhenItsServerTakesTheConnection) {
  // Fixes the connection state, so the results below depend on the server and not on the network
  // of the machine running the test.
  SetInternetConnectedOverride(true);
  const int Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in Address = {};
  Address.sin_family = AF_INET;
  // The port stays zero, so the system picks a free one at bind, and getsockname then reads it
  // back for the URL.
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
  socklen_t Length = sizeof(Address);
  getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
  ASSERT_EQ(listen(Listener, 2), 0);
  const std::string Port = std::to_string(ntohs(Address.sin_port));

  HINTERNET Session = InternetOpenA("NB GameUrl TEST", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  ASSERT_TRUE(Session);
  // Nothing here accepts or answers, so the connection completed by the listening socket is all
  // that an open needs. That holds for https too, as no encrypted exchange could take place.
  HINTERNET Opened = InternetOpenUrlA(Session, ("https://127.0.0.1:" + Port + "/game/").c_str(), nullptr, 0, 0, 1);
  EXPECT_TRUE(Opened);
  EXPECT_TRUE(InternetCloseHandle(Opened));
  // From here on the same port refuses connections, which the first URL below relies on.
  close(Listener);
  // Nobody listens any more; other schemes and broken texts never open.
  for (const std::string& Url : {"http://127.0.0.1:" + Port + "/", std::string("ftp://127.0.0.1/"),
                                 std::string("https:///"), std::string("https://127.0.0.1:x/")}) {
    EXPECT_EQ(InternetOpenUrlA(Session, Url.c_str(), nullptr, 0, 0, 1), nullptr) << Url;
  }
  // The offline state alone must make the open fail.
  SetInternetConnectedOverride(false);
  EXPECT_EQ(InternetOpenUrlA(Session, "http://127.0.0.1/", nullptr, 0, 0, 1), nullptr) << "offline";
  ClearInternetConnectedOverride();
  EXPECT_TRUE(InternetCloseHandle(Session));
  EXPECT_FALSE(InternetCloseHandle(nullptr));
}
