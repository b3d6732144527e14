// The metrics appender: context keys, batches up to the threshold, uploads to "AddMetrics".
#include "HttpTestSupport.h"
#include "ZMetricAppender.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MetricAppenderTest : public FHttpTest {
protected:
  void TearDown() override {
    ZMetricAppenderManager::DeleteInstance();
    FHttpTest::TearDown();
  }
  ZMetricAppender* Create(const FLoopbackHttpServer& _Server) {
    return ZMetricAppenderManager::GetInstance()->CreateAppender(ZString(Url(_Server, "/game/").c_str()), 0);
  }
  // Passes of the request manager until the server has that many requests (bounded).
  static std::vector<std::string> Uploads(FLoopbackHttpServer& _Server, size_t _Count) {
    for (int Pass = 0; Pass < 400 && _Server.Requests().size() < _Count; ++Pass) Manager()->Update();
    for (int Pass = 0; Pass < 4; ++Pass) Manager()->Update();
    return _Server.Requests();
  }
  static std::string Body(const std::string& _Request) { return _Request.substr(_Request.find("\r\n\r\n") + 4); }
};

const char* const NoContent = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n";

}  // namespace

TEST_F(MetricAppenderTest, ThresholdZeroSendsEachRecordAsABatchOfItsOwn) {
  FLoopbackHttpServer Server;
  Server.AddReply(NoContent);
  ZMetricAppender* Appender = Create(Server);
  Appender->SetThreshold(0);
  ZMetric* Record = Appender->NewMetric("Jump");
  Record->SetString("s__Zone", "Mine");
  Record->SetInt32("i32__GTime", 5);
  EXPECT_TRUE(Appender->Append(Record));
  delete Record;
  const std::vector<std::string> Sent = Uploads(Server, 1);
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_EQ(Sent[0].substr(0, Sent[0].find("\r\n")), "POST /game/AddMetrics HTTP/1.1");
  EXPECT_NE(Sent[0].find("text/plain;charset=UTF-8\r\n"), std::string::npos) << Sent[0];
  const std::string Text = Body(Sent[0]);
  ASSERT_GE(Text.size(), 2u);
  EXPECT_EQ(Text.front(), '[');
  EXPECT_EQ(Text.back(), ']');
  EXPECT_EQ(Text.find("},{"), std::string::npos) << "one object";
  EXPECT_NE(Text.find("\"s__Name\": \"Jump\""), std::string::npos) << Text;
  EXPECT_NE(Text.find("\"s__Zone\": \"Mine\""), std::string::npos) << "kept";
  EXPECT_NE(Text.find("\"i32__GTime\": 1500"), std::string::npos) << "replaced by the game's time";
  EXPECT_NE(Text.find("\"i32__SeqNum\": 0"), std::string::npos);
  EXPECT_NE(Text.find("\"s__UID\": \"0\""), std::string::npos) << "no account";
  EXPECT_NE(Text.find("\"s__XYZ\": \"1.00000000000000000,2.00000000000000000,3.00000000000000000\""), std::string::npos);
  EXPECT_TRUE(Logged("s__Name: Jump")) << "the echo of a non-retail game";
}

TEST_F(MetricAppenderTest, RecordsQueuedWhileDisabledGoInOneBatchOnceEnabled) {
  FLoopbackHttpServer Server;
  Server.AddReply(NoContent);
  ZMetricAppender* Appender = Create(Server);
  Appender->SetEnabled(false);
  for (const char* Name : {"A", "B", "C"}) {
    ZMetric* Record = Appender->NewMetric(Name);
    Appender->Append(Record);
    delete Record;
  }
  EXPECT_EQ(Appender->GetQueuedCount(), 3u);
  EXPECT_EQ(Appender->GetBatchCount(), 0u);
  Appender->SetEnabled(true);
  EXPECT_EQ(Appender->GetBatchCount(), 3u);
  Appender->Flush();
  const std::vector<std::string> Sent = Uploads(Server, 1);
  ASSERT_EQ(Sent.size(), 1u);
  const std::string Text = Body(Sent[0]);
  const size_t A = Text.find("\"s__Name\": \"A\""), B = Text.find("\"s__Name\": \"B\""), C = Text.find("\"s__Name\": \"C\"");
  ASSERT_NE(C, std::string::npos) << Text;
  EXPECT_LT(A, B);
  EXPECT_LT(B, C);
  EXPECT_EQ(ZMetricAppenderManager::GetInstance()->GetMetricCount(), 3);
}

TEST_F(MetricAppenderTest, AnEmptyFlushSendsNothingAndRestartsTheTimer) {
  FLoopbackHttpServer Server;
  ZMetricAppender* Appender = Create(Server);
  mClock.Advance(100.0);
  EXPECT_EQ(Appender->GetMillisecondsSinceSend(), 100000u);
  ZMetricAppenderManager::GetInstance()->FlushDue();
  EXPECT_EQ(Appender->GetMillisecondsSinceSend(), 0u) << "due after 60 s: flushed";
  EXPECT_TRUE(Uploads(Server, 0).empty());
  Appender->SetFlushInterval(10);
  EXPECT_EQ(Appender->GetFlushInterval(), 60u);
  mConfig.mRetail = true;
  Appender->SetFlushInterval(10);
  EXPECT_EQ(Appender->GetFlushInterval(), 300u);
  EXPECT_STREQ(ZMetricUploader::MakeUploadUrl(ZString("http://h:80/game/")).CStr(), "http://h:80/game/AddMetrics");
  EXPECT_STREQ(ZMetricUploader::MakeUploadUrl(ZString("http://h:80/game")).CStr(), "http://h:80/game/AddMetrics");
  EXPECT_STREQ(ZMetricUploader::MakeUploadUrl(ZString("http://h:80/AddMetrics")).CStr(), "http://h:80/AddMetrics");
  ZMetricAppenderManager::GetInstance()->RemoveAppender(Appender);
  EXPECT_EQ(ZMetricAppenderManager::GetInstance()->Count(), 0u);
}
