// The TCP client socket against a listening socket on the loopback address.
#include "LoopbackListener.h"
#include "ZSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

TEST(ZSocket, SendsTheTextsBytesToThePeer) {
  FLoopbackListener Listener;
  ZSocket Socket;
  ASSERT_TRUE(Socket.Connect("127.0.0.1", Listener.GetPort(), 0, 1, 10000, 10000)) << Socket.GetLastError();
  ASSERT_TRUE(Listener.Accept());
  EXPECT_TRUE(Socket.IsConnected());
  const std::string Line = "Jump={\"Height\":2,\"Who\":\"\\\"\xC3\xA9\"}";
  EXPECT_TRUE(Socket.SendBuffer(Line.c_str()));
  EXPECT_TRUE(Socket.SendBuffer("\n"));
  EXPECT_TRUE(Socket.SendBuffer(""));
  EXPECT_TRUE(Socket.SendBuffer(nullptr));
  EXPECT_EQ(Listener.Read(Line.size() + 1), Line + "\n");

  // What the peer sends does not make the connection unusable.
  Listener.Send("ack");
  EXPECT_TRUE(Socket.IsConnected());
  // A larger text arrives whole.
  const std::string Large(300000, 'x');
  EXPECT_TRUE(Socket.SendBuffer(Large.c_str()));
  EXPECT_EQ(Listener.Read(Large.size()), Large);
}

TEST(ZSocket, APeerThatHungUpIsNoLongerConnected) {
  FLoopbackListener Listener;
  ZSocket Socket;
  ASSERT_TRUE(Socket.Connect("localhost", Listener.GetPort(), 0, 0, 10000, 10000)) << Socket.GetLastError();
  ASSERT_TRUE(Listener.Accept());
  Listener.CloseAccepted();
  // Loopback delivers the hang-up at once; the polls only let a loaded machine's kernel catch up.
  bool bConnected = true;
  for (int i = 0; i < 1000 && bConnected; ++i) {
    bConnected = Socket.IsConnected();
    if (bConnected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(bConnected);
  EXPECT_FALSE(Socket.IsOpen()) << "the connected test closes a socket that is not usable";
  EXPECT_FALSE(Socket.SendBuffer("late"));
}

TEST(ZSocket, ConnectionsThatCannotBeMadeFail) {
  FLoopbackListener Closed(false);
  struct FCase {
    const char* Why;
    const char* Host;
    int Port;
    int Secure;
    int Error;
  } const Cases[] = {
      {"nobody listens", "127.0.0.1", Closed.GetPort(), 0, ECONNREFUSED},
      {"no host", nullptr, 80, 0, EINVAL},
      {"empty host", "", 80, 0, EINVAL},
      {"port 0", "127.0.0.1", 0, 0, EINVAL},
      {"port too high", "127.0.0.1", 65536, 0, EINVAL},
      {"TLS", "127.0.0.1", Closed.GetPort(), 1, EPROTONOSUPPORT},
  };
  for (const FCase& Case : Cases) {
    ZSocket Socket;
    // Each fails for its own reason, not by waiting out its ten seconds (ETIMEDOUT).
    EXPECT_FALSE(Socket.Connect(Case.Host, Case.Port, Case.Secure, 1, 10000, 10000)) << Case.Why;
    EXPECT_EQ(Socket.GetLastError(), Case.Error) << Case.Why;
    EXPECT_FALSE(Socket.IsOpen()) << Case.Why;
    EXPECT_FALSE(Socket.IsConnected()) << Case.Why;
    EXPECT_FALSE(Socket.SendBuffer("x")) << Case.Why;
  }
}

TEST(ZSocket, ConnectingAgainReplacesTheConnection) {
  FLoopbackListener First, Second;
  ZSocket Socket;
  ASSERT_TRUE(Socket.Connect("127.0.0.1", First.GetPort(), 0, 1, 1000, 1000));
  ASSERT_TRUE(First.Accept());
  ASSERT_TRUE(Socket.Connect("127.0.0.1", Second.GetPort(), 0, 1, 1000, 1000));
  ASSERT_TRUE(Second.Accept());
  EXPECT_TRUE(Socket.SendBuffer("to the second"));
  EXPECT_EQ(Second.Read(13), "to the second");
  EXPECT_EQ(First.Read(1), "") << "the first connection was closed";
  Socket.Close();
  EXPECT_FALSE(Socket.IsConnected());
}
