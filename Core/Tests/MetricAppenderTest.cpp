// The metric record's shared setters, the appender base's pure operations, and the descriptions
// that make no appender. The Engine package's appenders are not in this program: descriptions
// that make one are tested with them.
#include "Json.h"
#include "MetricAppender.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnConfig.h"
#include "UnErrors.h"
#include "UnGC.h"
#include "UnObject.h"

#include "ScopedEngineConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {


// Keeps what reaches the 8-bit string setter.
class FRecordingMetric : public FMetric {
public:
  using FMetric::SetString;
  INT GetType() const override { return 0; }
  const ANSICHAR* GetName() const override { return "Recording"; }
  void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) override {
    Strings.push_back(std::string(_Key) + "=" + _Value);
  }
  void SetBool(const ANSICHAR*, UBOOL) override {}
  void SetInt(const ANSICHAR*, INT) override {}
  void SetFloat(const ANSICHAR*, FLOAT) override {}
  void SetDouble(const ANSICHAR*, DOUBLE) override {}
  void SetInt64(const ANSICHAR*, SQWORD) override {}
  void SetUInt64(const ANSICHAR*, QWORD) override {}

  std::vector<std::string> Strings;
};

class MetricAppenderTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticInit();
  }
  void TearDown() override { UObject::CollectGarbage(); }
};

}  // namespace

TEST(Metric, EngineAndWideStringsReachTheTextSetterAsUtf8) {
  FRecordingMetric Metric;
  Metric.SetString("Plain", "abc");
  Metric.SetString("Engine", FString("gr\xC3\xBC\xC3\x9F"));
  Metric.SetString("Wide", u"gr\u00FC\u00DF \u4E16");
  const UNICHAR Unpaired[] = {u'a', 0xD800, u'b', 0};
  Metric.SetString("Unpaired", Unpaired);
  Metric.SetString("Null", (const UNICHAR*)nullptr);
  EXPECT_EQ(Metric.Strings,
            (std::vector<std::string>{"Plain=abc", "Engine=gr\xC3\xBC\xC3\x9F", "Wide=gr\xC3\xBC\xC3\x9F \xE4\xB8\x96",
                                      "Unpaired=a\xEF\xBF\xBD" "b", "Null="}));
}

TEST_F(MetricAppenderTest, TheBaseOperationsArePureVirtuals) {
  UMetricAppenderBase* Base = GetDefault<UMetricAppenderBase>();
  ASSERT_TRUE(Base);
  EXPECT_EQ(appCaptureFatalReport([&] { Base->NewMetric("Jump"); }),
            "Pure virtual not implemented (MetricAppenderBase::NewMetric)");
  EXPECT_EQ(appCaptureFatalReport([&] { Base->SaveMetric(nullptr); }),
            "Pure virtual not implemented (MetricAppenderBase::SaveMetric)");
  EXPECT_EQ(appCaptureFatalReport([&] { Base->DiscardMetric(nullptr); }),
            "Pure virtual not implemented (MetricAppenderBase::DiscardMetric)");
  EXPECT_EQ(appCaptureFatalReport([&] { Base->Flush(); }), "Pure virtual not implemented (MetricAppenderBase::Flush)");
  // Appenders are made only as subclasses.
  EXPECT_EQ(ConstructObject<UMetricAppenderBase>(UMetricAppenderBase::StaticClass()), nullptr);
}

TEST_F(MetricAppenderTest, DescriptionsThatNameNoAppenderMakeNone) {
  FScopedEngineConfig Config;
  const char* const Descriptions[] = {
      "12",
      "true",
      "[\"Debug\"]",
      "{}",
      "{\"Size\":2}",
      "{\"Type\":3}",
      "{\"Type\":[\"Debug\"]}",
      "\"Unknown\"",
      "\"debug\"",  // types are case-sensitive
      "{\"Type\":\"Debugger\"}",
      "\"Default\"",  // no DefaultAppender setting
      "{\"Type\":",   // does not parse
      "",
      // The Engine package is not in this program, so its types find no class.
      "\"Debug\"",
      "{\"Type\":\"Buffered\",\"Size\":2,\"Base\":\"Debug\"}",
  };
  for (const char* Description : Descriptions) {
    EXPECT_EQ(CreateMetricAppenderFromText(Description, nullptr), nullptr) << Description;
  }
  EXPECT_EQ(FJsonValue().CreateMetricAppender(nullptr), nullptr);
}

TEST_F(MetricAppenderTest, DefaultReadsTheEngineSettingOnce) {
  struct FCase {
    const TCHAR* Setting;
  } const Cases[] = {{TEXT("")}, {TEXT("not json {")}, {TEXT("\"Default\"")}, {TEXT("{\"Type\":\"Default\"}")}};
  for (const FCase& Case : Cases) {
    FScopedEngineConfig Config;
    Config.Set(METRICS_CONFIG_SECTION, METRICS_DEFAULT_APPENDER_KEY, Case.Setting);
    // A default that is "Default" again ends at once instead of recursing.
    EXPECT_EQ(CreateMetricAppenderFromText("\"Default\"", nullptr), nullptr) << Case.Setting;
  }
}
