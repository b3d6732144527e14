// The online appender: typed keys, when it hands out nothing, its service address, and a buffered
// appender in front of it while the library is down.
#include "MetricAppenderTestSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Tests here share one lazily made appender, so what one call leaves in it, such as a spare metric
// or a created service, is there for the next call.
class NimbrelMetricAppenderTest : public MetricAppenderTest {
protected:
  // The appender is unrooted and the pointer to it is raw, so Collect() destroys the object but
  // leaves the pointer set. Do not call this again after a collection in the same test.
  UNimbrelMetricAppender* Nimbrel() {
    if (!mNimbrel) mNimbrel = Make<UNimbrelMetricAppender>();
    return mNimbrel;
  }

private:
  UNimbrelMetricAppender* mNimbrel = nullptr;
};

}  // namespace

TEST_F(NimbrelMetricAppenderTest, KeysAreTypedAndValuesBounded) {
  FMetric* Metric = Nimbrel()->NewMetric("Jump");
  ASSERT_TRUE(Metric);
  EXPECT_EQ(Metric->GetType(), METRICTYPE_Online);
  EXPECT_STREQ(Metric->GetName(), "Jump");
  Metric->SetString("Who", "say \"hi\"\n");
  Metric->SetString("Wide", u"\u00E9");
  Metric->SetBool("Seen", TRUE);
  Metric->SetBool("Hidden", FALSE);
  Metric->SetInt("Height", -2);
  Metric->SetFloat("Half", 0.5f);
  // Doubles are held within plus or minus 1e30: 1e40 arrives as 1e+30 and -1e40 as -1e+30.
  // Infinity ends at the upper bound, and NaN is expected at the lower one.
  Metric->SetDouble("Speed", 1e40);
  Metric->SetDouble("Depth", -1e40);
  Metric->SetDouble("Odd", std::numeric_limits<DOUBLE>::quiet_NaN());
  Metric->SetDouble("Up", std::numeric_limits<DOUBLE>::infinity());
  Metric->SetInt64("Big", -5000000000LL);
  // The fake library metric has a signed 64-bit setter and no unsigned one, so 2^64-1 is expected
  // to arrive as -1.
  Metric->SetUInt64("Huge", 18446744073709551615ULL);
  // Local keys stay local, whatever their kind.
  Metric->SetString("_hidden", "x");
  Metric->SetInt("_hidden", 1);
  Metric->SetDouble("_hidden", 1.0);
  // A null key counts as an empty one, which leaves just the type prefix, s_, in the result.
  Metric->SetString(nullptr, "empty key");
  Nimbrel()->SaveMetric(Metric);
  ASSERT_EQ(Online.State.Added.size(), 1u);
  // Each entry carries two kinds: before the colon stands the library setter that was called,
  // after it the prefix for the type the caller used. A bool thus arrives as i:b_Seen=1 and a
  // float as d:f_Half=0.5. The quotes and the newline arrive as backslash escapes, the wide
  // character as its two UTF-8 bytes.
  EXPECT_EQ(Online.State.Added[0],
            "Jump(s:s_Who=say \\\"hi\\\"\\n,s:s_Wide=\xC3\xA9,i:b_Seen=1,i:b_Hidden=0,i:i32_Height=-2,d:f_Half=0.5,"
            "d:f_Speed=1e+30,d:f_Depth=-1e+30,d:f_Odd=-1e+30,d:f_Up=1e+30,i64:i64_Big=-5000000000,i64:i64_Huge=-1,"
            "s:s_=empty key)");
  EXPECT_EQ(Online.State.MetricsAlive, 0) << "the library metric is destroyed once handed over";
}

TEST_F(NimbrelMetricAppenderTest, NothingIsHandedOutWithoutTheLibraryOrItsService) {
  struct FCase {
    const char* Why;
    UBOOL bHook, bRunning, bServices, bMetrics;
  } const Cases[] = {{"no subsystem", FALSE, TRUE, TRUE, TRUE},
                     {"library not running", TRUE, FALSE, TRUE, TRUE},
                     {"no service", TRUE, TRUE, FALSE, TRUE},
                     {"no library metric", TRUE, TRUE, TRUE, FALSE}};
  for (const FCase& Case : Cases) {
    // Each case needs a new appender, since one that already had a service would keep it and hide
    // what the case takes away.
    UNimbrelMetricAppender* Appender = Make<UNimbrelMetricAppender>();
    ProvideOnlineHook(Case.bHook ? &Online : nullptr);
    Online.State.bRunning = Case.bRunning;
    Online.State.bGivesServices = Case.bServices;
    Online.State.bGivesMetrics = Case.bMetrics;
    EXPECT_EQ(Appender->NewMetric("Jump"), nullptr) << Case.Why;
    // A service that makes no metrics still flushes.
    Online.State.Flushes = 0;
    Appender->Flush();
    // The first three cases have bMetrics TRUE and expect no flush, because none of them can reach
    // a service.
    EXPECT_EQ(Online.State.Flushes, Case.bMetrics ? 0 : 1) << Case.Why;
  }
}

TEST_F(NimbrelMetricAppenderTest, TheServiceIsAtTheDefaultEndpointUnlessConfigured) {
  Nimbrel()->Flush();
  Nimbrel()->Flush();
  EXPECT_EQ(Nimbrel()->ServiceURL, "parsed:https://metrics.example.test/game/");
  // Two flushes but one request: a service is kept once it has been made.
  EXPECT_EQ(Online.State.ServiceUrls, std::vector<std::string>{"parsed:https://metrics.example.test/game/"});
  EXPECT_EQ(Online.State.Flushes, 2);

  UNimbrelMetricAppender* Configured = Make<UNimbrelMetricAppender>();
  Configured->ServiceURL = TEXT("https://elsewhere.example.test/metrics/");
  Configured->Flush();
  // A configured address is passed on as it stands, without the mark that ParseURL would add.
  EXPECT_EQ(Online.State.ServiceUrls.back(), "https://elsewhere.example.test/metrics/");

  // Without a service the address is asked for again next time.
  Online.State.ServiceUrls.clear();
  Online.State.bGivesServices = FALSE;
  UNimbrelMetricAppender* Refused = Make<UNimbrelMetricAppender>();
  Refused->Flush();
  Refused->Flush();
  EXPECT_EQ(Online.State.ServiceUrls.size(), 2u);
}

TEST_F(NimbrelMetricAppenderTest, TheSpareIsReusedAndEveryLibraryMetricIsDestroyed) {
  FMetric* Spare = Nimbrel()->NewMetric("One");
  FMetric* Other = Nimbrel()->NewMetric("Two");
  ASSERT_TRUE(Spare && Other);
  EXPECT_NE(Spare, Other);
  EXPECT_EQ(Online.State.MetricsAlive, 2);
  Nimbrel()->DiscardMetric(Spare);
  // The discarded metric is kept as the spare, so the same object comes back under a new name.
  EXPECT_EQ(Nimbrel()->NewMetric("Three"), Spare);
  EXPECT_STREQ(Spare->GetName(), "Three");
  Nimbrel()->SaveMetric(Other);
  Nimbrel()->SaveMetric(Spare);
  // The order is that of the saves, not of the creations.
  EXPECT_EQ(Online.State.Added, (std::vector<std::string>{"Two()", "Three()"}));
  EXPECT_EQ(Online.State.MetricsAlive, 0);
  // One out at destruction is destroyed with the appender.
  Nimbrel()->NewMetric("Four");
  Collect();
  EXPECT_EQ(Online.State.MetricsAlive, 0);
}

TEST_F(NimbrelMetricAppenderTest, ABufferedAppenderInFrontKeepsMetricsWhileTheLibraryIsDown) {
  UBufferedMetricAppender* Buffered = CastChecked<UBufferedMetricAppender>(
      CreateMetricAppenderFromText("{\"Type\":\"Buffered\",\"Size\":8,\"Base\":\"Nimbrel\"}", nullptr));
  Online.State.bRunning = FALSE;
  FMetric* Metric = Buffered->NewMetric("Early");
  Metric->SetInt("Height", 2);
  // The buffered appender hands out its own record, so saving works although the base can give no
  // metric yet.
  Buffered->SaveMetric(Metric);
  Buffered->Flush();
  EXPECT_TRUE(Online.State.Added.empty());
  EXPECT_EQ(Buffered->NumWaiting(), 1);

  Online.State.bRunning = TRUE;
  Buffered->Flush();
  // The i32_ prefix shows that the kept value was replayed through a metric of the base appender,
  // with its type intact.
  EXPECT_EQ(Online.State.Added, std::vector<std::string>{"Early(i:i32_Height=2)"});
  EXPECT_EQ(Online.State.Flushes, 1);
}
