// The TCP client socket against a listening socket on the loopback address.
#include "ZSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A socket bound to a free loopback port; listening unless told otherwise.
class FLoopbackListener {
public:
  explicit FLoopbackListener(bool _bListen = true) {
    mFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Address = {};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(mFd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
    socklen_t Length = sizeof(Address);
    getsockname(mFd, reinterpret_cast<sockaddr*>(&Address), &Length);
    mPort = ntohs(Address.sin_port);
    if (_bListen) {
      EXPECT_EQ(listen(mFd, 4), 0);
    }
  }
  ~FLoopbackListener() {
    CloseAccepted();
    close(mFd);
  }

  int GetPort() const { return mPort; }
  // Takes the pending connection; false when none comes within a second.
  bool Accept() {
    pollfd Poll = {mFd, POLLIN, 0};
    if (poll(&Poll, 1, 1000) != 1) return false;
    mAccepted = accept4(mFd, nullptr, nullptr, SOCK_CLOEXEC);
    return mAccepted >= 0;
  }
  // What arrives on the accepted connection until _Count bytes are in or a second passes.
  std::string Read(size_t _Count) {
    std::string Text;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (Text.size() < _Count && std::chrono::steady_clock::now() < Deadline) {
      pollfd Poll = {mAccepted, POLLIN, 0};
      if (poll(&Poll, 1, 100) != 1) continue;
      char Buffer[4096];
      const ssize_t Got = recv(mAccepted, Buffer, sizeof(Buffer), 0);
      if (Got <= 0) break;
      Text.append(Buffer, (size_t)Got);
    }
    return Text;
  }
  void Send(const std::string& _Text) {
    ASSERT_EQ(send(mAccepted, _Text.data(), _Text.size(), 0), (ssize_t)_Text.size());
  }
  void CloseAccepted() {
    if (mAccepted >= 0) close(mAccepted);
    mAccepted = -1;
  }

private:
  int mFd = -1;
  int mAccepted = -1;
  int mPort = 0;
};

}  // namespace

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
  bool bConnected = true;
  for (int i = 0; i < 100 && bConnected; ++i) {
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
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Socket.Connect(Case.Host, Case.Port, Case.Secure, 1, 10000, 10000)) << Case.Why;
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5)) << Case.Why;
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
