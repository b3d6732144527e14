// The user's proxy from the Internet Settings, and connections through CONNECT and SOCKS5 proxies
// on the loopback.
#include "LoopbackServers.h"
#include "NimbrelTestSupport.h"
#include "ZErrorRegistry.h"
#include "ZResultCode.h"

#include "TlsCertChain.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const InternetSettings = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

void SetProxy(HKEY _Root, uint32_t _Enable, const std::string& _Server) {
  HKEY Key;
  ASSERT_EQ(RegCreateKeyEx(_Root, InternetSettings, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key, nullptr), 0);
  RegSetValueEx(Key, "ProxyEnable", 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&_Enable), 4);
  RegSetValueEx(Key, "ProxyServer", 0, REG_SZ, reinterpret_cast<const uint8_t*>(_Server.c_str()),
                (uint32_t)_Server.size() + 1);
  RegCloseKey(Key);
}

class ProxyTest : public testing::Test {
protected:
  void SetUp() override {
    SetRegistryStoreInMemory();
    SetInternetConnectedOverride(true);
    psock_set_error_callback(&ZSocket::ReportPlatformError);
  }
  void TearDown() override {
    psock_term();
    psock_set_error_callback(nullptr);
    ResetRegistryStore();
    ClearInternetConnectedOverride();
  }
  static bool ConnectTo(ZSocket& _Socket, int _Port, bool _bTls, const char* _Host) {
    for (int Try = 0; Try < 200; ++Try) {
      if (_Socket.Connect(_Host, _Port, _bTls, true, 0, 0)) return true;
      if (!_Socket.IsConnecting()) return false;
      // As the worker would, next pass: once the peer has answered.
      psock_wait_readable(_Socket.GetPlatformSocket(), 100);
    }
    return false;
  }
};

}  // namespace

TEST_F(ProxyTest, TheSettingsChooseTheProxy) {
  struct FCase {
    const char* Server;
    const char* Host;
    int Port;
    int Kind;
  } const Cases[] = {
      {"http=h1:1;https=h2:2;socks=h3:1080", "h3", 1080, PSOCK_ProxySocks5},
      {"http=h1:1;https=h2:2", "h2", 2, PSOCK_ProxyTunnel},
      {"http=h1:1", "h1", 1, PSOCK_ProxyHttp},
  };
  for (const FCase& Case : Cases) {
    SetProxy(HKEY_CURRENT_USER, 1, Case.Server);
    ASSERT_TRUE(psock_init());
    EXPECT_STREQ(psock_get_proxy_host(), Case.Host) << Case.Server;
    EXPECT_EQ(psock_get_proxy_port(), Case.Port) << Case.Server;
    EXPECT_EQ(psock_get_proxy_kind(), Case.Kind) << Case.Server;
    psock_term();
    EXPECT_EQ(psock_get_proxy_kind(), PSOCK_ProxyNone);
  }
  // Turned off: no proxy. Only the machine's: the machine's.
  SetProxy(HKEY_CURRENT_USER, 0, "socks=h3:1080");
  ASSERT_TRUE(psock_init());
  EXPECT_EQ(psock_get_proxy_kind(), PSOCK_ProxyNone);
  psock_term();
  RegDeleteTree(HKEY_CURRENT_USER, InternetSettings);
  RegDeleteKey(HKEY_CURRENT_USER, InternetSettings);
  SetProxy(HKEY_LOCAL_MACHINE, 1, "socks=machine:9");
  ASSERT_TRUE(psock_init());
  EXPECT_STREQ(psock_get_proxy_host(), "machine");
}

TEST_F(ProxyTest, ABareHostIsProbedAndAnAnswerOf200MakesItATunnel) {
  FLoopbackConnectProxy Proxy("HTTP/1.0 200 Connection established\r\n\r\n");
  SetProxy(HKEY_CURRENT_USER, 1, "127.0.0.1:" + std::to_string(Proxy.GetPort()));
  ASSERT_TRUE(psock_init());
  EXPECT_EQ(psock_get_proxy_kind(), PSOCK_ProxyTunnel);
  const std::string Port = std::to_string(Proxy.GetPort());
  EXPECT_EQ(Proxy.Request(), "CONNECT 127.0.0.1:" + Port + " HTTP/1.0\r\nHost: 127.0.0.1:" + Port +
                                 "\r\nContent-Length: 0\r\nProxy-Connection: Keep-Alive\r\nPragma: no-cache\r\n\r\n");
  psock_term();
  SetProxy(HKEY_CURRENT_USER, 1, "127.0.0.1");
  ASSERT_TRUE(psock_init());
  EXPECT_EQ(psock_get_proxy_port(), 80);
  EXPECT_EQ(psock_get_proxy_kind(), PSOCK_ProxyHttp);
}

TEST_F(ProxyTest, ATunnelCarriesTlsStartedAfterTheProxysAnswer) {
  FTestCertificate Root, Leaf;
  MakeCertificate(Root, {"Gloam Test Root", {}, true}, nullptr);
  MakeCertificate(Leaf, {"localhost", {"localhost"}}, &Root);
  const std::string Roots = std::string(getenv("GLOAM_TEST_ROOT")) + "/proxy-roots.pem";
  WritePem(Roots, {&Root});
  FScopedTrustStore Trust(Roots);
  FLoopbackTlsServer Server(Leaf, {});
  FLoopbackConnectProxy Proxy("HTTP/1.1 200 OK\r\nVia: test\r\n\r\n");
  ASSERT_TRUE(psock_init());
  ASSERT_TRUE(psock_init_tls());
  psock_set_proxy("127.0.0.1", 9, Proxy.GetPort(), PSOCK_ProxyTunnel);
  ZSocket Socket;
  ASSERT_TRUE(ConnectTo(Socket, Server.GetPort(), true, "localhost"));
  EXPECT_TRUE(Socket.SendText("through\nbye\n"));
  char Line[32];
  ASSERT_TRUE(Socket.ReadLine(Line, sizeof(Line)));
  EXPECT_STREQ(Line, "through\n");
  EXPECT_EQ(Server.Received(), "through\nbye\n");
  Socket.Close();
  EXPECT_EQ(Proxy.Request().rfind("CONNECT 127.0.0.1:" + std::to_string(Server.GetPort()) + " HTTP/1.0\r\n", 0), 0u);
}

TEST_F(ProxyTest, ATunnelRefusedWith407FailsTheConnect) {
  FLoopbackConnectProxy Proxy("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
  ASSERT_TRUE(psock_init());
  psock_set_proxy("127.0.0.1", 9, Proxy.GetPort(), PSOCK_ProxyTunnel);
  ZSocket Socket;
  EXPECT_FALSE(ConnectTo(Socket, 9, false, "127.0.0.1"));
  EXPECT_EQ(ZErrorRegistry::GetInstance()->GetLastError().mCode, ZRESULT_Failed);
  EXPECT_EQ(Socket.GetState(), ZSocket::Closed);
}

TEST_F(ProxyTest, ASocks5ProxyCarriesAPlainConnection) {
  FLoopbackPort Target;
  FLoopbackSocks5Proxy Proxy;
  ASSERT_TRUE(psock_init());
  psock_set_proxy("127.0.0.1", 9, Proxy.GetPort(), PSOCK_ProxySocks5);
  ZSocket Socket;
  ASSERT_TRUE(ConnectTo(Socket, Target.GetPort(), false, "127.0.0.1"));
  const int Peer = Target.Accept();
  ASSERT_GE(Peer, 0);
  EXPECT_TRUE(Socket.SendText("via socks"));
  EXPECT_EQ(ReadSome(Peer, 9), "via socks");
  Socket.Close();
  close(Peer);
  const std::string Request = Proxy.Request();
  ASSERT_EQ(Request.size(), 13u);
  EXPECT_EQ(Request.substr(0, 7), std::string("\x05\x01\x00\x05\x01\x00\x01", 7));
  EXPECT_EQ(Request.substr(7, 4), std::string("\x7F\x00\x00\x01", 4));
}
