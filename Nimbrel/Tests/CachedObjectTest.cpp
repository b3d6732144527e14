// Cached objects: a request and the reply object it becomes, kept by request id until released.
#include "HttpTestSupport.h"
#include "ZCachedObject.h"
#include "ZJson.h"
#include "ZWebServiceClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts completions and keeps the last result. On is static and gets its FDone back through the
// user pointer given to the callback.
struct FDone {
  int Calls = 0;
  ZRequestResult Result;
  static void On(void* _User, const ZRequestResult& _Result) {
    ++static_cast<FDone*>(_User)->Calls;
    static_cast<FDone*>(_User)->Result = _Result;
  }
};

class CachedObjectTest : public FHttpTest {
protected:
  int32_t StartValue(const FLoopbackHttpServer& _Server, const char* _Path, const char* _Method, ZMemoryBuffer* _Body) {
    // The callback keeps the address of mDone, so a test resets it by assigning a new value in
    // place.
    return mStore.StartValue(ZUrl(Url(_Server, _Path).c_str()), new ZResultCallback(&mDone, &FDone::On), &mHeaders,
                             "application/json", _Method, _Body);
  }
  void RunUntilDone() {
    // The limit turns a request that never completes into a failed check of Calls instead of an
    // endless loop.
    for (int Pass = 0; Pass < 400 && !mDone.Calls; ++Pass) Manager()->Update();
  }
  ZCustomHeaders mHeaders;
  FDone mDone;
  // Declared last and so destroyed first, while the headers and the FDone that its requests were
  // given still exist.
  ZCachedObjectStore mStore;
};

}  // namespace

TEST_F(CachedObjectTest, APostBodyGoesOutInPiecesOf32768) {
  FLoopbackHttpServer Server;
  Server.AddReply("HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n{\"d\": {\"a\": 1}}");
  // 70000 bytes are two pieces of 32768 and a rest of 4464, so the total below is right only if
  // the short last piece goes out too.
  std::string Bytes(70000, 'x');
  ZMemoryBuffer Body;
  Body.AllocateData(Bytes.size(), Bytes.data(), Bytes.size());
  const int32_t Id = StartValue(Server, "/game/Post?x=1", "POST", &Body);
  ASSERT_NE(Id, 0);
  EXPECT_EQ(Body.mData, nullptr) << "the bytes moved over without a copy";
  RunUntilDone();
  ASSERT_EQ(mDone.Calls, 1);
  const std::vector<std::string> Sent = Server.Requests();
  ASSERT_EQ(Sent.size(), 1u);
  // What follows the blank line that ends the headers; the 4 is the length of that separator.
  EXPECT_EQ(Sent[0].size() - Sent[0].find("\r\n\r\n") - 4, 70000u);
  mStore.Release(Id);
  // A GET keeps no body: nothing is asked for and nothing sent.
  Server.AddReply("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n");
  // Without this, Calls would still be 1 and RunUntilDone would return at once.
  mDone = FDone();
  ZMemoryBuffer Ignored;
  Ignored.AllocateData(4, "body", 4);
  ASSERT_NE(StartValue(Server, "/game/Get", "GET", &Ignored), 0);
  EXPECT_NE(Ignored.mData, nullptr) << "the GET left the body where it was";
  RunUntilDone();
  EXPECT_EQ(Server.Requests()[1].substr(Server.Requests()[1].find("\r\n\r\n") + 4), "");
}

TEST_F(CachedObjectTest, AnEmptyReplyHasNoObjectAndABrokenOneIsLoggedWithoutItsQuery) {
  FLoopbackHttpServer Server;
  Server.AddReply("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n");
  const int32_t Empty = StartValue(Server, "/game/Nothing", "GET", nullptr);
  RunUntilDone();
  ASSERT_EQ(mDone.Calls, 1);
  EXPECT_EQ(mDone.Result.mCategory, 4);
  EXPECT_EQ(mDone.Result.mRequestId, Empty);
  EXPECT_EQ(mStore.GetValue(Empty, nullptr), nullptr);
  EXPECT_TRUE(Logged("Success of HttpRequest. No AtomObject could be parse due to lack of content (which is normal)."));

  // 2007 bytes that are not JSON, more than the 1023 the log line speaks of, with one unprintable
  // byte among them.
  std::string Junk = "<html>\x01";
  Junk += std::string(2000, 'j');
  Server.AddReply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Junk.size()) + "\r\n\r\n" + Junk);
  mDone = FDone();
  // The query holds a value that must not reach the log; the path expected below ends before the
  // question mark.
  const int32_t Broken = StartValue(Server, "/game/HLM_Login?s_password='secret'", "GET", nullptr);
  RunUntilDone();
  ASSERT_EQ(mDone.Calls, 1);
  EXPECT_EQ(mDone.Result.mErrorCode, 3);
  EXPECT_EQ(mStore.GetValue(Broken, nullptr), nullptr);
  // Makes the test fail if the line is never logged, since the checks in the loop would then not
  // run at all.
  bool bFound = false;
  for (const std::string& Line : mConfig.mLogged) {
    if (Line.find("Invalid AtomBase object received from server, path: ") == std::string::npos) continue;
    bFound = true;
    EXPECT_EQ(Line.find("secret"), std::string::npos) << "the query stays out of the log";
    EXPECT_NE(Line.find("/game/HLM_Login, last 1023 bytes parsed: <DATA>"), std::string::npos) << Line;
    EXPECT_EQ(Line.find('\x01'), std::string::npos) << "unprintable bytes are escaped";
  }
  EXPECT_TRUE(bFound);
  // 0 is not the id of a started request, so looking it up gives null.
  EXPECT_EQ(mStore.GetMetadata(0, nullptr), nullptr);
}

TEST_F(CachedObjectTest, ReleasingARequestInFlightShutsItDownWithoutItsCompletion) {
  FLoopbackHttpServer Server;
  const int32_t Id = StartValue(Server, "/game/Slow", "GET", nullptr);
  ASSERT_NE(Id, 0);
  // One pass gets the request under way before it is released. The server was given no reply, so
  // it cannot have completed by then.
  Manager()->Update();
  mStore.Release(Id);
  EXPECT_EQ(mStore.Count(), 0u);
  // Further passes give a late completion the chance to show up in mDone.
  for (int Pass = 0; Pass < 10; ++Pass) Manager()->Update();
  EXPECT_EQ(mDone.Calls, 0);
}
