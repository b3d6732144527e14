// Usage counters, the pacing check and the registry that finds a request's service tracker.
#include "NimbrelTestSupport.h"
#include "UsageTracker.h"
#include "ZClock.h"
#include "ZLog.h"

#include "UnClock.h"

#include <gtest/gtest.h>

namespace {

// Checks the usage counters at two levels: a lone tracker fed by hand, then the process-wide
// registry that leads from a request URL to its service and on to one resource. The fixture holds
// the clock still, so each rate follows from the time handed to Update and not from the speed of
// the run. The log capture shows whether a pacing warning was written. The registry is shared
// state, so it is shut down after each test and the next one starts without services.
class UsageTrackingTest : public testing::Test {
protected:
  void TearDown() override { ServiceUsageRegistry::Shutdown(); }
  FScopedFakeClock mClock;
  FLogCapture mLog;
};

}  // namespace

TEST_F(UsageTrackingTest, PacingWarnsWhenTheHourlyRateSinceTheFirstRequestPassesTheLimit) {
  UsageTracker Tracker(ZString("http://h:80/game/GetTopRankings"));
  EXPECT_STREQ(Tracker.GetResourceName().CStr(), "GetTopRankings");
  // With nothing after the last slash there is no operation to name, so the resource is called
  // GLOBAL.
  EXPECT_STREQ(UsageTracker(ZString("http://h:80/game/")).GetResourceName().CStr(), "GLOBAL");
  Tracker.SetPacingLimit(3600);
  const uint64_t First = ZClock::NowMs();
  Tracker.Record(10, 20, 5);
  EXPECT_EQ(Tracker.Update(First + 1000), 0u) << "one request never warns";
  Tracker.Record(10, 20, 5);
  Tracker.Record(10, 20, 5);
  EXPECT_EQ(Tracker.Update(First), 0u) << "no rate within the first millisecond";
  // Three requests in 1000 ms scale to 3 * 3600000 / 1000 = 10800 an hour, above 3600. Over 10000
  // ms the same three give 1080, which is still returned but logs nothing.
  EXPECT_EQ(Tracker.Update(First + 1000), 10800u);
  EXPECT_EQ(mLog.With("Resource 'http://h:80/game/GetTopRankings' exceeded pacing - 10800 vs 3600 reqs/hr").size(), 1u);
  mLog.Clear();
  EXPECT_EQ(Tracker.Update(First + 10000), 1080u);
  EXPECT_TRUE(mLog.With("exceeded pacing").empty());
  Tracker.SetPacingLimit(0);
  EXPECT_EQ(Tracker.Update(First + 1000), 0u) << "no limit, no check";
  EXPECT_FLOAT_EQ(Tracker.GetBytesSentPerRequest(), 10.f);
  // 3 requests of 20 bytes over 2 s: 60 / 2 = 30.
  EXPECT_FLOAT_EQ(Tracker.GetBytesReceivedPerSecond(First + 2000), 30.f);
  EXPECT_TRUE(Tracker.IsStatisticsPending()) << "a recorded request is reported next";
}

TEST_F(UsageTrackingTest, TheRegistryFindsAServiceByItsBaseUrlAndPacesItsOperations) {
  ServiceUsageRegistry* Registry = ServiceUsageRegistry::GetInstance();
  EXPECT_EQ(ServiceUsageRegistry::Find(ZString("http://127.0.0.1:80/game/x")), nullptr);
  ServiceUsageTracker* Game = Registry->GetOrCreate(ZString("http://127.0.0.1:80/game/"));
  EXPECT_EQ(ServiceUsageRegistry::Find(ZString("http://127.0.0.1:80/game/GetTopRankings?i32_lbid=3")), Game);
  EXPECT_EQ(ServiceUsageRegistry::Find(ZString("http://127.0.0.1:81/game/GetTopRankings")), nullptr);
  // A longer base under the first finds the first.
  EXPECT_EQ(Registry->GetOrCreate(ZString("http://127.0.0.1:80/game/sub/")), Game);
  EXPECT_EQ(Registry->Count(), 1u);
  Registry->GetOrCreate(ZString("http://127.0.0.1:80/other/"));
  EXPECT_EQ(Registry->Count(), 2u);

  // Setting a limit is enough to create the resource's tracker, so it can be looked up before any
  // request.
  Game->SetPacing(ZString("http://127.0.0.1:80/game/GetTopRankings"), 120);
  UsageTracker* Paced = Game->FindResourceTracker(ZString("http://127.0.0.1:80/game/GetTopRankings"));
  ASSERT_TRUE(Paced);
  EXPECT_EQ(Paced->GetPacingLimit(), 120u);
  // Disabled, it records nothing.
  Game->RecordRequest(ZString("http://127.0.0.1:80/game/GetTopRankings"), 1, 2, 3);
  EXPECT_EQ(Paced->GetRequestCount(), 0);
  Game->Configure(true, false, 0);
  Game->RecordRequest(ZString("http://127.0.0.1:80/game/GetTopRankings"), 1, 2, 3);
  EXPECT_EQ(Paced->GetRequestCount(), 1);
  // One request counts for its resource and for the service as a whole.
  EXPECT_EQ(Game->GetServiceTracker().GetRequestCount(), 1);
  EXPECT_EQ(Game->GetMetricAppender(), nullptr) << "statistics off: no appender";
  Registry->Remove(Game);
  EXPECT_EQ(Registry->Count(), 1u);
  ServiceUsageRegistry::Shutdown();
  EXPECT_EQ(ServiceUsageRegistry::Current(), nullptr);
  EXPECT_EQ(ServiceUsageRegistry::Find(ZString("http://127.0.0.1:80/other/")), nullptr);
}
