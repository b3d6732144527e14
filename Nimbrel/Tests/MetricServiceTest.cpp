// The library instance, its metrics and its in-memory metric service.
#include "Nimbrel.h"
#include "NimbrelMetric.h"
#include "NimbrelTestSupport.h"
#include "ZMetricAppender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// "key:type=value" for every value of a metric.
std::string Describe(const NimbrelMetric& _Metric) {
  std::string Text = std::string(_Metric.GetName()) + "(";
  for (const NimbrelMetric::Value& Value : _Metric.GetValues()) {
    if (Text.back() != '(') Text += ",";
    Text += Value.mKey + ":";
    switch (Value.mType) {
      case NimbrelMetric::VALUE_String: Text += "s=" + Value.mString; break;
      case NimbrelMetric::VALUE_Int: Text += "i=" + std::to_string(Value.mInt); break;
      case NimbrelMetric::VALUE_Int64: Text += "l=" + std::to_string(Value.mInt); break;
      case NimbrelMetric::VALUE_Double: Text += "d=" + std::to_string(Value.mDouble); break;
    }
  }
  return Text + ")";
}

class MetricServiceTest : public testing::Test {
protected:
  void TearDown() override { Nimbrel::Stop(); }
  Nimbrel* StartLibrary() {
    mConfig.mServerBaseUrl = "https://services.example.test/";
    return Nimbrel::Start(&mConfig, NimbrelConfig{""});
  }
  FTestGameConfig mConfig;
};

}  // namespace

TEST_F(MetricServiceTest, MetricsKeepTypedValuesAndHoldNoDoubleQuotes) {
  NimbrelMetric Metric("Jump");
  Metric.SetString("s_Who", "say \\\"hi\\\"");
  Metric.SetInt("i32_Height", -2);
  Metric.SetInt64("i64_Big", -5000000000LL);
  Metric.SetDouble("f_Speed", 0.5);
  // Set again, a key keeps its place and takes the new kind.
  Metric.SetInt("s_Who", 7);
  Metric.SetString(nullptr, nullptr);
  EXPECT_EQ(Describe(Metric), "Jump(s_Who:i=7,i32_Height:i=-2,i64_Big:l=-5000000000,f_Speed:d=0.500000,:s=)");
  Metric.SetString("s_Who", "say \\\"hi\\\"");
  ASSERT_TRUE(Metric.FindValue("s_Who"));
  EXPECT_EQ(Metric.FindValue("s_Who")->mString, "say \\'hi\\'");
  EXPECT_EQ(Metric.FindValue("missing"), nullptr);
  EXPECT_STREQ(NimbrelMetric(nullptr).GetName(), "");
}

TEST_F(MetricServiceTest, TheLibraryRunsBetweenStartAndStop) {
  EXPECT_EQ(Nimbrel::GetInstance(), nullptr);
  EXPECT_EQ(Nimbrel::Start(nullptr), nullptr);
  FTestGameConfig Config;
  for (const char* Bad : {"", "ftp://services.example.test/", "https://ho st/"}) {
    Config.mServerBaseUrl = Bad;
    EXPECT_EQ(Nimbrel::Start(&Config, NimbrelConfig{""}), nullptr) << Bad;
    EXPECT_EQ(Nimbrel::GetInstance(), nullptr) << Bad;
  }
  Nimbrel* Library = StartLibrary();
  ASSERT_TRUE(Library);
  EXPECT_EQ(Nimbrel::GetInstance(), Library);
  EXPECT_EQ(Library->GetServicesHost(), "services.example.test");
  ZURL Url;
  ASSERT_TRUE(Library->ParseURL("https://services.example.test/game/", Url));
  EXPECT_EQ(Library->URLToString(Url), "https://services.example.test:443/game/");
  EXPECT_TRUE(Library->CreateMetricAppender(Url));
  ZURL Ftp;
  EXPECT_FALSE(Library->ParseURL("ftp://services.example.test/", Ftp)) << "no port for the scheme";
  Url.Parse("ftp://services.example.test/");
  EXPECT_FALSE(Library->CreateMetricAppender(Url));
  Nimbrel::Stop();
  EXPECT_EQ(Nimbrel::GetInstance(), nullptr);
}

TEST_F(MetricServiceTest, AddedMetricsArePostedTogetherWhileTheLibraryRuns) {
  ZURL Url;
  Url.Parse("https://services.example.test/game/");
  ZMetricAppender Service(Url);
  EXPECT_EQ(Service.CreateMetric(""), nullptr);
  EXPECT_EQ(Service.CreateMetric(nullptr), nullptr);
  std::unique_ptr<NimbrelMetric> Metric(Service.CreateMetric("Jump"));
  ASSERT_TRUE(Metric);
  Metric->SetInt("i32_Height", 2);
  Service.AddMetric(*Metric);
  // The service took a copy.
  Metric->SetInt("i32_Height", 3);
  Service.AddMetric(*Metric);

  EXPECT_FALSE(Service.Flush()) << "nothing is posted while the library does not run";
  EXPECT_EQ(Service.GetPending().size(), 2u);

  Nimbrel* Library = StartLibrary();
  ASSERT_TRUE(Library);
  EXPECT_TRUE(Service.Flush());
  EXPECT_TRUE(Service.GetPending().empty());
  EXPECT_FALSE(Service.Flush()) << "an empty batch is not posted";
  ASSERT_EQ(Library->GetPosts().size(), 1u);
  const Nimbrel::PostRecord& Post = Library->GetPosts()[0];
  EXPECT_EQ(Post.mUrl, "https://services.example.test:443/game/");
  EXPECT_EQ(Post.mOperation, "AddMetrics");
  ASSERT_EQ(Post.mMetrics.size(), 2u);
  EXPECT_EQ(Describe(Post.mMetrics[0]), "Jump(i32_Height:i=2)");
  EXPECT_EQ(Describe(Post.mMetrics[1]), "Jump(i32_Height:i=3)");
}
