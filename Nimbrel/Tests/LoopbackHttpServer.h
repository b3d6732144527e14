// An HTTP/1.1 server of the tests on a loopback port, plain or over TLS: it answers each request it
// reads (the head, then as many body bytes as its Content-Length says) with the next scripted
// reply, records the bytes of each request, and closes a connection after a reply marked so.
// Connections are served side by side on one thread of its own.
#pragma once

#include "LoopbackServers.h"

#include <deque>
#include <functional>
#include <mutex>

// A reply's bytes, and whether the connection ends after it.
struct FReplyText {
  std::string Bytes;
  bool bClose = false;
};

class FLoopbackHttpServer {
public:
  // With a leaf certificate, over TLS.
  explicit FLoopbackHttpServer(const FTestCertificate* _Leaf = nullptr) {
    if (_Leaf) {
      mTls = SSL_CTX_new(TLS_server_method());
      SSL_CTX_use_certificate(mTls, _Leaf->Certificate);
      SSL_CTX_use_PrivateKey(mTls, _Leaf->Key);
    }
    mThread = std::thread([this] { Serve(); });
  }
  ~FLoopbackHttpServer() {
    mStop = true;
    mThread.join();
    for (FConnection& Each : mConnections) Drop(Each);
    if (mTls) SSL_CTX_free(mTls);
  }
  int GetPort() const { return mPort.GetPort(); }
  // The reply's bytes as sent; with _bClose the connection ends after it.
  void AddReply(const std::string& _Bytes, bool _bClose = false) {
    std::lock_guard<std::mutex> Lock(mMutex);
    mReplies.push_back({_Bytes, _bClose});
  }
  // Replies made from each request instead of the script (a service that routes by path).
  void SetHandler(std::function<FReplyText(const std::string& _Request)> _Handler) {
    std::lock_guard<std::mutex> Lock(mMutex);
    mHandler = std::move(_Handler);
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> Lock(mMutex);
    return mRequests;
  }
  int Accepted() const { return mAccepted.load(); }

private:
  struct FConnection {
    int Fd = -1;
    SSL* Ssl = nullptr;
    std::string Buffer;
  };
  struct FReply {
    std::string Bytes;
    bool bClose;
  };

  void Drop(FConnection& _Connection) {
    if (_Connection.Ssl) {
      SSL_shutdown(_Connection.Ssl);
      SSL_free(_Connection.Ssl);
    }
    if (_Connection.Fd >= 0) close(_Connection.Fd);
    _Connection.Fd = -1;
    _Connection.Ssl = nullptr;
  }
  // A whole request at the buffer's front: its length, else 0.
  static size_t RequestLength(const std::string& _Buffer) {
    const size_t End = _Buffer.find("\r\n\r\n");
    if (End == std::string::npos) return 0;
    size_t Body = 0;
    std::string Lower = _Buffer.substr(0, End);
    for (char& Char : Lower) Char = (char)tolower((unsigned char)Char);
    const size_t Field = Lower.find("\r\ncontent-length:");
    if (Field != std::string::npos) Body = (size_t)atol(Lower.c_str() + Field + 17);
    return _Buffer.size() >= End + 4 + Body ? End + 4 + Body : 0;
  }
  void Answer(FConnection& _Connection) {
    for (size_t Length; _Connection.Fd >= 0 && (Length = RequestLength(_Connection.Buffer)) > 0;) {
      FReply Reply{"", true};
      {
        std::lock_guard<std::mutex> Lock(mMutex);
        mRequests.push_back(_Connection.Buffer.substr(0, Length));
        if (mHandler) {
          const FReplyText Made = mHandler(mRequests.back());
          Reply = {Made.Bytes, Made.bClose};
        } else if (!mReplies.empty()) {
          Reply = mReplies.front();
          mReplies.pop_front();
        }
      }
      _Connection.Buffer.erase(0, Length);
      if (_Connection.Ssl) SSL_write(_Connection.Ssl, Reply.Bytes.data(), (int)Reply.Bytes.size());
      else send(_Connection.Fd, Reply.Bytes.data(), Reply.Bytes.size(), MSG_NOSIGNAL);
      if (Reply.bClose) Drop(_Connection);
    }
  }
  void Serve() {
    while (!mStop) {
      std::vector<pollfd> Polls;
      for (FConnection& Each : mConnections) Polls.push_back({Each.Fd, POLLIN, 0});
      const int Fd = mPort.Accept(0);
      if (Fd >= 0) {
        ++mAccepted;
        FConnection Connection;
        Connection.Fd = Fd;
        if (mTls) {
          Connection.Ssl = SSL_new(mTls);
          SSL_set_fd(Connection.Ssl, Fd);
          if (SSL_accept(Connection.Ssl) != 1) {
            ERR_clear_error();
            Drop(Connection);
          }
        }
        if (Connection.Fd >= 0) mConnections.push_back(Connection);
        continue;
      }
      if (Polls.empty() || poll(Polls.data(), Polls.size(), 10) <= 0) {
        if (Polls.empty()) usleep(5000);
        continue;
      }
      for (size_t i = 0; i < Polls.size(); ++i) {
        if (!Polls[i].revents) continue;
        FConnection& Each = mConnections[i];
        char Bytes[4096];
        const int Got = Each.Ssl ? SSL_read(Each.Ssl, Bytes, sizeof(Bytes)) : (int)recv(Each.Fd, Bytes, sizeof(Bytes), 0);
        if (Got <= 0) {
          ERR_clear_error();
          Drop(Each);
          continue;
        }
        Each.Buffer.append(Bytes, (size_t)Got);
        // TLS records already in the library's buffer wake no poll.
        while (Each.Ssl && SSL_pending(Each.Ssl) > 0) {
          const int More = SSL_read(Each.Ssl, Bytes, sizeof(Bytes));
          if (More <= 0) break;
          Each.Buffer.append(Bytes, (size_t)More);
        }
        Answer(Each);
      }
      std::erase_if(mConnections, [](const FConnection& _Each) { return _Each.Fd < 0; });
    }
  }

  FLoopbackPort mPort;
  SSL_CTX* mTls = nullptr;
  std::mutex mMutex;
  std::deque<FReply> mReplies;
  std::function<FReplyText(const std::string&)> mHandler;
  std::vector<std::string> mRequests;
  std::vector<FConnection> mConnections;
  std::atomic<bool> mStop{false};
  std::atomic<int> mAccepted{0};
  std::thread mThread;
};
