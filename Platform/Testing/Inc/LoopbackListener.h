// A TCP socket bound to a free loopback port, for tests of code that connects out: it accepts one
// connection and reads what arrives, with a one-second limit on every wait. Headers only, so test
// programs below the engine can use it without linking the test library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class FLoopbackListener {
public:
  // Listening unless told otherwise (a bound port nobody listens on refuses connections).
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
  FLoopbackListener(const FLoopbackListener&) = delete;
  FLoopbackListener& operator=(const FLoopbackListener&) = delete;

  int GetPort() const { return mPort; }
  // Takes the pending connection; false when none comes within a second.
  bool Accept() {
    pollfd Poll = {mFd, POLLIN, 0};
    if (poll(&Poll, 1, 1000) != 1) return false;
    mAccepted = accept4(mFd, nullptr, nullptr, SOCK_CLOEXEC);
    return mAccepted >= 0;
  }
  // What arrives until _Count bytes are in or a second passes.
  std::string Read(size_t _Count) {
    return ReadUntil([_Count](const std::string& _Text) { return _Text.size() >= _Count; });
  }
  // Accepts the connection when none is taken yet, then reads until _Lines line feeds are in or a
  // second passes.
  std::string ReadLines(size_t _Lines) {
    if (mAccepted < 0) Accept();
    return ReadUntil([_Lines](const std::string& _Text) {
      return (size_t)std::count(_Text.begin(), _Text.end(), '\n') >= _Lines;
    });
  }
  void Send(const std::string& _Text) {
    ASSERT_EQ(send(mAccepted, _Text.data(), _Text.size(), 0), (ssize_t)_Text.size());
  }
  void CloseAccepted() {
    if (mAccepted >= 0) close(mAccepted);
    mAccepted = -1;
  }

private:
  template <typename FDone>
  std::string ReadUntil(FDone&& _Done) {
    std::string Text;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (mAccepted >= 0 && !_Done(Text) && std::chrono::steady_clock::now() < Deadline) {
      pollfd Poll = {mAccepted, POLLIN, 0};
      if (poll(&Poll, 1, 100) != 1) continue;
      char Buffer[4096];
      const ssize_t Got = recv(mAccepted, Buffer, sizeof(Buffer), 0);
      if (Got <= 0) break;
      Text.append(Buffer, (size_t)Got);
    }
    return Text;
  }

  int mFd = -1;
  int mAccepted = -1;
  int mPort = 0;
};
