// The library's sockets over the platform layer, against loopback peers.
#include "LoopbackServers.h"
#include "NimbrelTestSupport.h"
#include "ZErrorRegistry.h"
#include "ZLog.h"
#include "ZResultCode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises the socket class and the platform calls beneath it over real loopback connections,
// with the test holding the peer's end. A test opens a listening port, connects to it, accepts the
// peer as a plain descriptor, and then drives both ends by hand. The order matters: the accept
// needs the connect before it, and the library's end learns of a closed peer at its next receive.
// The results are read three ways: from return values, from the socket's state and counters, and
// from captured log lines. One test leaves the class out and calls the platform functions
// directly.
class ZSocketTest : public FOnlineSocketTest {
protected:
  // Connects without blocking, as the library does, trying again while the connection is under way.
  static bool ConnectTo(ZSocket& _Socket, int _Port, bool _bTls = false, const char* _Host = "127.0.0.1") {
    // A false from Connect has two meanings, and IsConnecting tells them apart: still under way,
    // so wait and call again, or failed for good, so stop. The limit of 100 tries keeps a silent
    // peer from hanging the test.
    for (int Try = 0; Try < 100; ++Try) {
      if (_Socket.Connect(_Host, _Port, _bTls, true, 0, 0)) return true;
      if (!_Socket.IsConnecting()) return false;
      // As the worker would, next pass: once the peer has answered.
      psock_wait_readable(_Socket.GetPlatformSocket(), 100);
    }
    return false;
  }
};

}  // namespace

TEST_F(ZSocketTest, SendsInPiecesAndReadsLinesAndCounts) {
  FLoopbackPort Port;
  ZSocket Socket;
  ASSERT_TRUE(ConnectTo(Socket, Port.GetPort()));
  const int Peer = Port.Accept();
  ASSERT_GE(Peer, 0);
  EXPECT_EQ(Socket.GetState(), ZSocket::ConnectedState);
  EXPECT_STREQ(Socket.GetHost().CStr(), "127.0.0.1");
  EXPECT_TRUE(Socket.IsHealthy());

  FLogCapture Log;
  ZLog::GetInstance();
  const std::string Large(70000, 'x');
  std::string Arrived;
  // The peer reads on its own thread while the send runs. Otherwise the send would depend on the
  // system's socket buffers holding all 70000 bytes with no one taking them out.
  std::thread Reader([&] { Arrived = ReadSome(Peer, Large.size()); });
  EXPECT_TRUE(Socket.SendBuffer(Large.data(), Large.size()));
  Reader.join();
  EXPECT_EQ(Arrived, Large);
  EXPECT_EQ(Socket.GetBytesSent(), 70000u);

  ASSERT_EQ(send(Peer, "line\r\nabc", 9, 0), 9);
  char Line[32];
  ASSERT_TRUE(Socket.ReadLine(Line, sizeof(Line)));
  // The line end "\r\n" arrives as a single "\n". The byte counter still counts what came over the
  // wire: 6 bytes for the line and 3 for "abc" make the 9 checked below.
  EXPECT_STREQ(Line, "line\n");
  char Exact[3];
  EXPECT_EQ(Socket.ReadExact(Exact, 3), 3);
  EXPECT_EQ(std::string(Exact, 3), "abc");
  EXPECT_EQ(Socket.GetBytesReceived(), 9u);

  // The peer goes: the receive sees it, and the socket closes with the fatal kind.
  close(Peer);
  char Byte;
  // A receive that times out also returns 0, so the error code and the state are what show that
  // the peer has gone.
  EXPECT_EQ(Socket.Recv(&Byte, 1), 0);
  EXPECT_EQ(Socket.GetErrorCode(), ZRESULT_Closed);
  EXPECT_EQ(Socket.GetState(), ZSocket::Closed);
  // Closing clears the port and the counters, so totals such as the 70000 bytes sent must be read
  // before the socket closes.
  EXPECT_EQ(Socket.GetPort(), 0);
  EXPECT_EQ(Socket.GetBytesSent(), 0u);
  EXPECT_FALSE(Log.With("Close socket, because of FatalError: 4").empty());
  EXPECT_EQ(ZErrorRegistry::GetInstance()->GetLastError().mCode, ZRESULT_Closed);
  EXPECT_FALSE(Socket.SendText("late"));
}

TEST_F(ZSocketTest, ThePiecesOfALargeSendAreAtMost32768Bytes) {
  // What each send hands the platform is the trace line's count.
  FLoopbackPort Port;
  ZSocket Socket;
  ASSERT_TRUE(ConnectTo(Socket, Port.GetPort()));
  const int Peer = Port.Accept();
  ZLog* Log = ZLog::GetInstance();
  ZSingletonList::DestroyAll();
  // The log is fetched again because the singletons have just been destroyed; the earlier pointer
  // must not be used past that call.
  Log = ZLog::GetInstance();
  Log->StartLog(ZLOG_Trace, (std::string(getenv("GLOAM_TEST_ROOT")) + "/trace.txt").c_str());
  FLogCapture Lines;
  std::thread Reader([&] { ReadSome(Peer, 70000); });
  // The temporary string lives until the whole statement ends, so its bytes stay valid throughout
  // the send.
  EXPECT_TRUE(Socket.SendBuffer(std::string(70000, 'y').data(), 70000));
  Reader.join();
  std::vector<std::string> Sends = Lines.With("Socket has send");
  ASSERT_EQ(Sends.size(), 3u);
  // The remaining count is taken before the piece goes out: 70000, then 70000 - 32768 = 37232,
  // then 37232 - 32768 = 4464, which fits in one last piece.
  EXPECT_NE(Sends[0].find("send 32768 bytes of data (remaining: 70000)"), std::string::npos);
  EXPECT_NE(Sends[1].find("send 32768 bytes of data (remaining: 37232)"), std::string::npos);
  EXPECT_NE(Sends[2].find("send 4464 bytes of data (remaining: 4464)"), std::string::npos);
  ZSingletonList::DestroyAll();
  close(Peer);
}

TEST_F(ZSocketTest, ConnectionsThatCannotBeMade) {
  ZSocket Unresolved;
  // The top-level name "invalid" is reserved and never resolves, so this fails at the name lookup
  // on any network.
  EXPECT_FALSE(Unresolved.Connect("no-such-host.invalid", 80, false, true, 0, 0));
  EXPECT_EQ(Unresolved.GetFailures(), 1u);
  EXPECT_EQ(Unresolved.GetState(), ZSocket::Closed);

  int Refused;
  {
    // The port is taken and given up again at the end of the scope, which yields a number that
    // nothing should be listening on.
    FLoopbackPort Gone;
    Refused = Gone.GetPort();
  }
  ZSocket Nobody;
  EXPECT_FALSE(ConnectTo(Nobody, Refused));
  EXPECT_EQ(ZErrorRegistry::GetInstance()->GetLastError().mCode, ZRESULT_Failed);
  EXPECT_EQ(Nobody.GetState(), ZSocket::Closed);

  SetInternetConnectedOverride(false);
  ZSocket Offline;
  EXPECT_FALSE(Offline.Connect("127.0.0.1", Refused, false, true, 0, 0));
  EXPECT_EQ(Offline.GetPlatformSocket(), nullptr) << "offline, the network is not touched";
}

TEST_F(ZSocketTest, TheFailureLimitEndsAnOperationAfter250TimeOuts) {
  // A blocking socket with no time-out does not wait: every receive times out at once.
  FLoopbackPort Port;
  ZSocket Socket;
  ASSERT_TRUE(Socket.Connect("127.0.0.1", Port.GetPort(), false, false, 1000, 0));
  const int Peer = Port.Accept();
  FLogCapture Log;
  ZLog::GetInstance();
  Socket.SetFailureLimit(true);
  char Byte;
  // The limit is reached exactly at 250: 249 empty receives leave no log line, and the next one
  // logs once, shuts the socket down and sets the failure count back to 0. The state is then
  // Created, not the Closed that a fatal error leaves.
  for (int i = 0; i < 249; ++i) EXPECT_EQ(Socket.Recv(&Byte, 1), 0);
  EXPECT_TRUE(Log.With("Socket failed to receive data").empty());
  EXPECT_EQ(Socket.Recv(&Byte, 1), 0);
  EXPECT_EQ(Log.With("Socket failed to receive data 250 in a row").size(), 1u);
  EXPECT_EQ(Socket.GetState(), ZSocket::Created) << "shut down";
  EXPECT_EQ(Socket.GetFailures(), 0u);
  close(Peer);
}

TEST_F(ZSocketTest, ThePlatformLayerAlone) {
  PSockAddress Address;
  ASSERT_TRUE(psock_resolve(&Address, "10.0.0.1"));
  EXPECT_EQ(Address.mAddress[0], 10);
  EXPECT_EQ(Address.mAddress[1], 0);
  EXPECT_EQ(Address.mAddress[2], 0);
  EXPECT_EQ(Address.mAddress[3], 1);
  EXPECT_FALSE(psock_resolve(&Address, "no-such-host.invalid"));

  PSockSocket* Socket = nullptr;
  // An unsupported kind of socket is reported only through the pointer, which stays null.
  psock_create(&Socket, 1, true, false);
  EXPECT_EQ(Socket, nullptr);
  psock_create(&Socket, PSOCK_Stream, true, false);
  ASSERT_TRUE(Socket);
  EXPECT_FALSE(psock_set_timeouts(Socket, 1, 1, 1)) << "not for a non-blocking socket";
  FLoopbackPort Port;
  ASSERT_TRUE(psock_resolve(&Address, "127.0.0.1"));
  bool bConnected = false;
  // Calling connect again is how progress is polled. Until it succeeds, each false must come with
  // the would-block error; any other error is a real failure. Success clears the last error.
  for (int i = 0; i < 50 && !bConnected; ++i) {
    bConnected = psock_connect(Socket, &Address, Port.GetPort());
    if (!bConnected) {
      EXPECT_EQ(psock_get_last_error(Socket), PSOCK_ErrWouldBlock);
    }
  }
  ASSERT_TRUE(bConnected);
  EXPECT_EQ(psock_get_last_error(Socket), PSOCK_ErrNone);
  const int Peer = Port.Accept();
  EXPECT_EQ(psock_wait_readable(Socket, 0), PSOCK_ErrWouldBlock);
  close(Peer);
  char Byte;
  // The end of the stream counts as readable, so the wait succeeds although no byte will come.
  // Only the receive, with its 0, moves the socket to the closed state.
  EXPECT_EQ(psock_wait_readable(Socket, 1000), PSOCK_ErrNone);
  EXPECT_EQ(psock_recv(Socket, &Byte, 1), 0);
  EXPECT_EQ(Socket->mState, PSOCK_Closed);
  EXPECT_EQ(psock_get_last_error(Socket), PSOCK_ErrClosed);
  // The port is still listening, so this refusal comes from the socket itself: once closed it
  // cannot connect again, and a new one has to be created.
  EXPECT_FALSE(psock_connect(Socket, &Address, Port.GetPort()));
  EXPECT_EQ(psock_get_last_error(Socket), PSOCK_ErrClosed);
  psock_free(Socket);

  // A TLS socket without a session refuses to carry anything.
  PSockSocket* Tls = nullptr;
  psock_create(&Tls, PSOCK_Stream, true, true);
  EXPECT_EQ(psock_send(Tls, "x", 1), 0);
  EXPECT_EQ(psock_get_last_error(Tls), PSOCK_ErrTls);
  psock_free(Tls);
}
