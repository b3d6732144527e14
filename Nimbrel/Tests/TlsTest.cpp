// TLS connections against a loopback server whose chain comes from a CA made by the test.
#include "LoopbackServers.h"
#include "NimbrelTestSupport.h"
#include "ZErrorRegistry.h"
#include "ZLog.h"
#include "ZResultCode.h"

#include "TlsCertChain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Checks that a TLS connection is made only when the server's chain leads to a trusted root and
// its certificate names the host asked for. Each test starts from a fresh root and an intermediate
// signed by it, and only the root goes into the trust store. A test then issues a leaf, starts a
// loopback server with it and connects without blocking, trying again while the handshake is under
// way. Refusals are checked from both ends: by the socket's state and log, and by what the server
// saw.
class TlsConnectionTest : public FOnlineSocketTest {
protected:
  void SetUp() override {
    FOnlineSocketTest::SetUp();
    // The root comes first because it signs the intermediate; with no issuer given, it stands on
    // its own.
    MakeCertificate(mRoot, {"Gloam Test Root", {}, true}, nullptr);
    MakeCertificate(mIntermediate, {"Gloam Test Intermediate", {}, true}, &mRoot);
    const std::string Path = std::string(getenv("GLOAM_TEST_ROOT")) + "/roots.pem";
    WritePem(Path, {&mRoot});
    // The store is pointed at the file only after the root has been written to it.
    mTrust.reset(new FScopedTrustStore(Path));
  }
  void TearDown() override {
    // The trust override goes before the base class is torn down, the reverse of the order in
    // SetUp.
    mTrust.reset();
    FOnlineSocketTest::TearDown();
  }
  static bool ConnectTo(ZSocket& _Socket, int _Port, const char* _Host) {
    for (int Try = 0; Try < 100; ++Try) {
      if (_Socket.Connect(_Host, _Port, true, true, 0, 0)) return true;
      // False while still connecting means the connection or the handshake needs another pass;
      // false otherwise is a refusal, and trying again would not help.
      if (!_Socket.IsConnecting()) return false;
      // As the worker would, next pass: once the peer has answered.
      psock_wait_readable(_Socket.GetPlatformSocket(), 100);
    }
    return false;
  }

  FTestCertificate mRoot, mIntermediate;
  // Held by pointer because the override can start only once the file exists, and must end at a
  // chosen moment in TearDown.
  std::unique_ptr<FScopedTrustStore> mTrust;
};

}  // namespace

TEST_F(TlsConnectionTest, AGoodChainAndNameConnectAndCarryData) {
  FTestCertificate Leaf;
  MakeCertificate(Leaf, {"localhost", {"localhost", "*.example.test"}}, &mIntermediate);
  // The intermediate is not in the trusted store: the server's copy lets the chain build.
  FLoopbackTlsServer Server(Leaf, {&mIntermediate});
  ZSocket Socket;
  ASSERT_TRUE(ConnectTo(Socket, Server.GetPort(), "localhost"));
  // The leaf's second name is a wildcard. It matches without regard to case and stands for exactly
  // one label, so the bare domain and a two-label prefix both fail.
  EXPECT_TRUE(psock_match_host(Socket.GetPlatformSocket(), "A.Example.TEST"));
  EXPECT_FALSE(psock_match_host(Socket.GetPlatformSocket(), "example.test"));
  EXPECT_FALSE(psock_match_host(Socket.GetPlatformSocket(), "a.b.example.test"));
  // Both lines go out in one call, so the server's echo can bring them back together and leave the
  // second waiting after the first is read.
  EXPECT_TRUE(Socket.SendText("hello\nbye\n"));
  char Line[32];
  ASSERT_TRUE(Socket.ReadLine(Line, sizeof(Line)));
  EXPECT_STREQ(Line, "hello\n");
  // The rest of the record waits in the socket's decrypted bytes: ready at once.
  EXPECT_EQ(psock_wait_readable(Socket.GetPlatformSocket(), 0), PSOCK_ErrNone);
  ASSERT_TRUE(Socket.ReadLine(Line, sizeof(Line)));
  EXPECT_STREQ(Line, "bye\n");
  EXPECT_EQ(Server.Received(), "hello\nbye\n");
}

TEST_F(TlsConnectionTest, ChainsThatAreNotTrustedForServersAreRefused) {
  FTestCertificate OtherRoot;
  // Made just like the trusted root but never written to the store, so only trust tells the two
  // apart.
  MakeCertificate(OtherRoot, {"Unknown Root", {}, true}, nullptr);
  // Each case spoils one thing and keeps the host name right, so the refusal cannot come from the
  // name. The expired case puts both ends of the validity period in the past.
  struct FCase {
    const char* Why;
    FCertificateFields Fields;
    bool bOtherRoot;
  } const Cases[] = {
      {"unknown root", {"localhost", {"localhost"}}, true},
      {"expired", {"localhost", {"localhost"}, false, true, -30, -1}, false},
      {"no server authentication", {"localhost", {"localhost"}, false, false}, false},
  };
  for (const FCase& Case : Cases) {
    FTestCertificate Leaf;
    // The leaf is signed directly by a root, so the server has no intermediate to send along.
    MakeCertificate(Leaf, Case.Fields, Case.bOtherRoot ? &OtherRoot : &mRoot);
    FLoopbackTlsServer Server(Leaf, {});
    ZSocket Socket;
    FLogCapture Log;
    ZLog::GetInstance();
    EXPECT_FALSE(ConnectTo(Socket, Server.GetPort(), "localhost")) << Case.Why;
    // The kind of the refused handshake closes the socket.
    EXPECT_EQ(Log.With("Close socket, because of FatalError: 8").size(), 1u) << Case.Why;
    EXPECT_EQ(Socket.GetState(), ZSocket::Closed) << Case.Why;
    // The client refuses while the handshake is still running, so the server never sees it
    // completed.
    EXPECT_FALSE(Server.HandshakeDone()) << Case.Why;
  }
}

TEST_F(TlsConnectionTest, ACertificateForAnotherHostSendsNothing) {
  FTestCertificate Leaf;
  // No alternative names: the common name is matched.
  MakeCertificate(Leaf, {"elsewhere.example.test", {}}, &mRoot);
  FLoopbackTlsServer Server(Leaf, {});
  ZSocket Socket;
  FLogCapture Log;
  ZLog::GetInstance();
  // This chain does reach the trusted root, so only the name can fail: the certificate says
  // "elsewhere.example.test" and the client asked for "localhost".
  EXPECT_FALSE(ConnectTo(Socket, Server.GetPort(), "localhost"));
  // A wrong name leaves its own code and message in the registry, while the socket closes with the
  // same kind of error as for a bad chain. The registry is therefore where the two differ.
  EXPECT_EQ(ZErrorRegistry::GetInstance()->GetLastError().mCode, ZRESULT_InvalidInput);
  EXPECT_STREQ(ZErrorRegistry::GetInstance()->GetLastError().mMessage.CStr(), "Invalid X509 certificate");
  EXPECT_EQ(Log.With("Close socket, because of FatalError: 8").size(), 1u);
  EXPECT_EQ(Server.Received(), "") << "nothing goes out before the name matched";
}

TEST(PSockCertificateTest, WildcardsStandForOneLabel) {
  // The star may also end a partly written label, as in "a*", but it never reaches across a dot.
  struct FCase {
    const char* Pattern;
    const char* Host;
    bool bMatch;
  } const Cases[] = {
      {"*.example.test", "a.example.test", true},  {"*.example.test", "A.EXAMPLE.test", true},
      {"*.example.test", "example.test", false},   {"*.example.test", "a.b.example.test", false},
      {"www.example.test", "WWW.example.test", true}, {"www.example.test", "w.example.test", false},
      {"a*.example.test", "abc.example.test", true},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(psock_wildcard_match(Case.Pattern, Case.Host), Case.bMatch) << Case.Pattern << " " << Case.Host;
  // A socket without TLS has no certificate to compare, so every host name matches.
  PSockSocket Plain;
  EXPECT_TRUE(psock_match_host(&Plain, "anything.at.all"));
  const uint8_t Garbage[] = {0, 0, 2, 1, 2};
  // Bytes that cannot be parsed as a certificate give an error code like any other refusal.
  EXPECT_EQ(psock_verify_cert_chain(Garbage, sizeof(Garbage)), -268);
  EXPECT_EQ(psock_map_tls_error(-517), PSOCK_ErrCertDate);
  EXPECT_EQ(psock_map_tls_error(-263), PSOCK_ErrTls);
  EXPECT_EQ(psock_map_tls_error(-256), PSOCK_ErrClosed);
  // A code without a mapping of its own becomes the general failure.
  EXPECT_EQ(psock_map_tls_error(-9999), PSOCK_ErrFailure);
}
