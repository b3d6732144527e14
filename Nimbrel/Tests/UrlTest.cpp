// URLs, Base64, the client session and the UUIDs and interfaces it stands on.
#include "NimbrelTestSupport.h"
#include "ZBase64.h"
#include "ZClientInfo.h"
#include "ZURL.h"

#include "UnClock.h"
#include "WinSystem.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Checks URL parsing and writing, Base64, and the identity a client derives from its machine:
// adapter address, UUIDs, session and country. The URL and Base64 tests are plain tables of input
// and expected text. The client tests first replace the machine's interfaces, name, region or
// clock with fixed values, so that results do not depend on the computer. Those replacements and
// the cached answers outlive a test, so the fixture clears them at the end.
std::string UrlText(const ZString& _String) { return _String.IsNull() ? "<null>" : std::string(_String.CStr(), _String.Length()); }

FNetworkInterface Adapter(const char* _Name, uint32_t _Index, uint32_t _Type, const char* _Address, const char* _Mask,
                          uint8_t _LastMacByte) {
  FNetworkInterface Interface;
  Interface.Name = _Name;
  Interface.Index = _Index;
  Interface.Type = _Type;
  // Made-up adapters differ only in the last byte, which is enough for a test to see which one was
  // chosen.
  const uint8_t Mac[6] = {0x02, 0x00, 0x5E, 0x10, 0x20, _LastMacByte};
  memcpy(Interface.Mac, Mac, 6);
  Interface.Addresses.emplace_back(inet_addr(_Address), inet_addr(_Mask));
  return Interface;
}

class ClientInfoTest : public FOnlineSocketTest {
protected:
  void TearDown() override {
    // The session object goes first, then the cached answers, then the overrides they were taken
    // from; a later test would otherwise see this one's machine.
    ZClientInfo::DeleteInstance();
    ZClientInfo::ResetCaches();
    ClearNetworkInterfacesOverride();
    ClearSystemOverrides();
    FOnlineSocketTest::TearDown();
  }
};

}  // namespace

TEST(ZUrlTest, ParsesAndWritesUrls) {
  // Writing adds the scheme, port and root path that the text left out, and drops the alias. An
  // unknown scheme has port -1 and is written as an empty text, though its host is still parsed. A
  // space or line break in the path also gives an empty text, so it cannot end up inside a request
  // line.
  struct FCase {
    const char* Text;
    const char* Written;
    const char* Host;
    const char* Alias;
    int Port;
  } const Cases[] = {
      {"services.example.test/game/", "http://services.example.test:80/game/", "services.example.test", "", 80},
      {"https://h", "https://h:443/", "h", "", 443},
      {"HTTPS://h:8443/a?b=1", "https://h:8443/a?b=1", "h", "", 8443},
      {"http://alias!host:81/p", "http://host:81/p", "host", "alias", 81},
      {"http://h:", "http://h:0/", "h", "", 0},
      {"http://h:8o/", "http://h:143/", "h", "", 143},
      {"ftp://h/x", "", "h", "", -1},
      {"http://h/a b", "", "h", "", 80},
      {"http://h/a\r\nX: y", "", "h", "", 80},
  };
  for (const FCase& Case : Cases) {
    const ZUrl Url(Case.Text);
    EXPECT_EQ(UrlText(Url.ToString()), Case.Written) << Case.Text;
    EXPECT_EQ(UrlText(Url.GetHost()), Case.Host) << Case.Text;
    // No alias may be null or empty, and the table treats the two alike.
    EXPECT_EQ(Url.GetHostAlias().IsNull() ? "" : UrlText(Url.GetHostAlias()), Case.Alias) << Case.Text;
    EXPECT_EQ(Url.GetPort(), Case.Port) << Case.Text;
  }
  EXPECT_EQ(UrlText(ZUrl("http://alias!host/p").ToString(true)), "http://alias!host:80/p");
  // Parameters are not written in the order they were given, but the two named "a" keep their
  // order relative to each other.
  EXPECT_EQ(UrlText(ZUrl("http://h/p?z=1&a=2&m=3&a=4").ToString()), "http://h:80/p?m=3&z=1&a=2&a=4");
  EXPECT_EQ(UrlText(ZUrl("http://h/p?z=1&a=2").ToString(false, true)), "http://h:80/p");
  // A parameter without a value gains an equals sign when written.
  EXPECT_EQ(UrlText(ZUrl("http://h/p?flag&x=").GetQueryText()), "?flag=&x=");

  const ZUrl A("http://h/p?a=1"), B("HTTP://h:80/p?a=1"), C("http://h/p?a=2");
  // Equality looks at the parsed parts, so an upper-case scheme and a spelled-out default port
  // make no difference, and equal URLs must then have equal hashes.
  EXPECT_TRUE(A.Equals(B));
  EXPECT_EQ(A.GetHash(), B.GetHash());
  EXPECT_FALSE(A.Equals(C));
  EXPECT_NE(A.GetHash() & 0x80000000u, 0u);
}

TEST(ZUrlTest, ResolvesRedirectLocations) {
  // A relative reference replaces the last path segment, or the whole path if it starts with a
  // slash. It keeps the base's scheme, alias, host and port but not its query. A full URL takes
  // nothing from the base, not even port 8443.
  const ZUrl Base("https://alias!h:8443/a/b?q=1");
  struct FCase {
    const char* Reference;
    const char* Resolved;
  } const Cases[] = {
      {"c", "https://alias!h:8443/a/c"},
      {"c?x=1", "https://alias!h:8443/a/c?x=1"},
      {"/root", "https://alias!h:8443/root"},
      {"https://other/x", "https://other:443/x"},
      {"http://other/x", "http://other:80/x"},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(UrlText(ZUrl::Resolve(Base, Case.Reference).ToString(true)), Case.Resolved) << Case.Reference;
  }
}

TEST(ZBase64Test, EncodesAndDecodes) {
  EXPECT_EQ(UrlText(ZBase64Encode("a", 1)), "YQ==");
  EXPECT_EQ(UrlText(ZBase64Encode("ab", 2)), "YWI=");
  EXPECT_EQ(UrlText(ZBase64Encode("abc", 3)), "YWJj");
  // The bits of FB FF group into 62, 63 and 60 once padded with zeros, which gives '+', '/' and
  // '8'. This covers both characters that are neither letter nor digit.
  EXPECT_EQ(UrlText(ZBase64Encode("\xFB\xFF", 2)), "+/8=");
  ZArray<uint8_t> Out;
  EXPECT_TRUE(ZBase64Decode("YWJjYQ==", &Out));
  // Eight characters stand for 6 bytes, less 2 for the padding.
  EXPECT_EQ(std::string((const char*)Out.Data(), Out.Count()), "abca");
  // The call reports success here, so callers must look at the count as well. The 4 bytes from the
  // decode before are gone from the array.
  EXPECT_TRUE(ZBase64Decode("YWJjY", &Out));
  EXPECT_EQ(Out.Count(), 0u) << "a length that is no multiple of 4 decodes to nothing";
  EXPECT_FALSE(ZBase64Decode("YW*j", &Out));
  EXPECT_FALSE(ZBase64Decode("Y=Jj", &Out)) << "padding only at the end";
  EXPECT_FALSE(ZBase64Decode("YQ=a", &Out));
}

TEST_F(ClientInfoTest, InterfacesGiveTheBroadcastAndTheAdapterAddress) {
  SetNetworkInterfacesOverride({Adapter("lo", 1, MIB_IF_TYPE_LOOPBACK, "127.0.0.1", "255.0.0.0", 0),
                                Adapter("tun0", 2, MIB_IF_TYPE_TUNNEL, "10.8.0.2", "255.255.255.0", 1),
                                Adapter("wlan0", 3, IF_TYPE_IEEE80211, "192.168.1.20", "255.255.255.0", 0xAB)});
  PSockInterface Found[4];
  // Loopback and tunnel adapters are left out, so one of the three remains.
  ASSERT_EQ(psock_get_interfaces(Found, 4), 1);
  const uint8_t Broadcast[4] = {192, 168, 1, 255};
  EXPECT_EQ(memcmp(Found[0].mBroadcast.mAddress, Broadcast, 4), 0);
  EXPECT_EQ(psock_get_interfaces(nullptr, 0), 3) << "without records: the rows of the address table";
  EXPECT_STREQ(ZClientInfo::GetAdapterAddress(), "02-00-5E-10-20-AB");
  SetNetworkInterfacesOverride({});
  // With no adapter the address is written as zeros. No reset is needed between the two calls, so
  // the list is read anew each time.
  EXPECT_STREQ(ZClientInfo::GetAdapterAddress(), "00-00-00-00-00-00");
}

TEST_F(ClientInfoTest, VersionOneUuidsInOneMillisecondCountTheClockSequence) {
  // The clock stands still, so both identifiers fall in the same millisecond and only the sequence
  // can keep them apart.
  FScopedFakeClock Clock;
  SetNetworkInterfacesOverride({Adapter("eth0", 2, MIB_IF_TYPE_ETHERNET, "192.0.2.2", "255.255.255.0", 7)});
  uint8_t First[16], Second[16];
  psock_generate_uuid(First, 1);
  psock_generate_uuid(Second, 1);
  // The upper half of byte 6 is the version, and the top two bits of byte 8 are the variant,
  // binary 10.
  EXPECT_EQ(First[6] >> 4, 1);
  EXPECT_EQ(First[8] >> 6, 2);
  EXPECT_EQ(memcmp(First, Second, 8), 0) << "the same millisecond";
  // The sequence has 14 bits, 6 in byte 8 and 8 in byte 9. The mask lets it wrap, since a first
  // value of 0x3FFF is followed by 0.
  EXPECT_EQ((((Second[8] & 0x3F) << 8) | Second[9]), ((((First[8] & 0x3F) << 8) | First[9]) + 1) & 0x3FFF);
  EXPECT_EQ(First[15], 7);
  // Only other kinds of interfaces: a random one.
  SetNetworkInterfacesOverride({Adapter("lo", 1, MIB_IF_TYPE_LOOPBACK, "127.0.0.1", "255.0.0.0", 0)});
  uint8_t Random[16];
  psock_generate_uuid(Random, 1);
  EXPECT_EQ(Random[6] >> 4, 4);
  EXPECT_EQ(Random[8] >> 6, 2);
  uint8_t Untouched[16] = {};
  // A version that is not supported leaves the buffer as it was, so the caller gets no identifier.
  psock_generate_uuid(Untouched, 3);
  EXPECT_EQ(Untouched[0], 0);
}

TEST_F(ClientInfoTest, TheSessionAndTheMachineFacts) {
  // The clock has to be fake before the session object exists, because session time is counted
  // from its creation: 2.5 seconds later it reads 2500.
  FScopedFakeClock Clock;
  SetNetworkInterfacesOverride({});
  SetComputerNameOverride("WORKSTATION");
  SetUserGeoOverride("GB");
  ZClientInfo* Info = ZClientInfo::GetInstance();
  const std::string Id = Info->GetSessionId();
  ASSERT_EQ(Id.size(), 36u);
  EXPECT_EQ(Id[14], '4') << "no adapter: a random identifier";
  EXPECT_EQ(Info->GetSessionTime(), 0u);
  Clock.Advance(2.5);
  EXPECT_EQ(Info->GetSessionTime(), 2500u);
  EXPECT_EQ(ZClientInfo::GetInstance()->GetSessionId(), Id);
  EXPECT_STREQ(Info->GetCountryCode(), "XX");
  Info->SetCountryCode("D");
  EXPECT_STREQ(Info->GetCountryCode(), "D");
  // An empty code is ignored and the last one stays, while a code of a single letter is taken as
  // given.
  Info->SetCountryCode("");
  EXPECT_STREQ(Info->GetCountryCode(), "D");
  Info->SetEnvironment("");
  EXPECT_STREQ(Info->GetEnvironment(), "UNKNOWN");
  Info->SetEnvironment("Live");
  EXPECT_STREQ(Info->GetEnvironment(), "Live");
  EXPECT_STREQ(Info->GetCityName(), "");
  EXPECT_STREQ(ZClientInfo::GetComputerName(), "WORKSTATION");
  EXPECT_STREQ(ZClientInfo::GetSystemCountryCode(), "GB");
  // The country found earlier may be kept, so the caches are cleared before the region is changed.
  // An empty region then gives "XX".
  ZClientInfo::ResetCaches();
  SetUserGeoOverride("");
  EXPECT_STREQ(ZClientInfo::GetSystemCountryCode(), "XX");
}
