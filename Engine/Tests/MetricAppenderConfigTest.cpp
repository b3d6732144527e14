// Appenders made from descriptions, and the debug appender.
#include "MetricAppenderTestSupport.h"

#include "UnClass.h"
#include "UnObjPackage.h"

#include <string>

namespace {

// "Class" or "Class(setting=value,...)" of what a description made.
std::string Describe(UMetricAppenderBase* _Appender) {
  // A null appender comes from an unknown type or a missing base. It also ends the recursion
  // below.
  if (!_Appender) return "none";
  std::string Text = *_Appender->GetClass()->GetName();
  if (auto* Debug = Cast<UDebugMetricAppender>(_Appender)) Text += Debug->bVerbose ? "(Verbose)" : "";
  if (auto* Socket = Cast<UJSONSocketMetricAppender>(_Appender)) {
    Text += "(" + Socket->Host.GetStdString() + ":" + std::to_string(Socket->Port) + ")";
  }
  if (auto* Device = Cast<UJSONDeviceMetricAppender>(_Appender)) Text += "(" + Device->Path.GetStdString() + ")";
  if (auto* Buffered = Cast<UBufferedMetricAppender>(_Appender)) {
    // Describes the target in turn, so a nested chain becomes one text such as
    // "BufferedMetricAppender(2,DebugMetricAppender)".
    Text += "(" + std::to_string(Buffered->Size) + "," + Describe(Buffered->Target) + ")";
    // A base must be made inside the appender that holds it. If it is not, this adds words that no
    // expected text contains, and the comparison fails.
    if (Buffered->Target && Buffered->Target->GetOuter() != Buffered) Text += " with its target elsewhere";
  }
  return Text;
}

using MetricAppenderConfigTest = MetricAppenderTest;

}  // namespace

// Type names and keys match by exact case, so "debug" and a "type" key both give nothing. A port
// written as the text "80" is not converted and reads as 0. An unknown base costs only the base:
// the buffered appender is still made, with Size 3 and no target. A Size of -1 is stored as given.
TEST_F(MetricAppenderConfigTest, EachTypeMakesItsClassWithItsSettings) {
  struct FCase {
    const char* Description;
    const char* Expected;
  } const Cases[] = {
      {"\"Debug\"", "DebugMetricAppender"},
      {"{\"Type\":\"Debug\",\"Verbose\":true}", "DebugMetricAppender(Verbose)"},
      {"{\"Type\":\"Debug\",\"Verbose\":1}", "DebugMetricAppender(Verbose)"},
      {"{\"Type\":\"Debug\",\"Verbose\":false}", "DebugMetricAppender"},
      {"\"Nimbrel\"", "NimbrelMetricAppender"},
      {"{\"Type\":\"JSONSocket\",\"Host\":\"127.0.0.1\",\"Port\":4242}", "JSONSocketMetricAppender(127.0.0.1:4242)"},
      // Settings come only with an object; a missing one reads as empty or 0.
      {"\"JSONSocket\"", "JSONSocketMetricAppender(:0)"},
      {"{\"Type\":\"JSONSocket\",\"Port\":\"80\"}", "JSONSocketMetricAppender(:0)"},
      {"{\"Type\":\"JSONDevice\",\"Path\":\"metrics/run.json\"}", "JSONDeviceMetricAppender(metrics/run.json)"},
      {"{\"Type\":\"Buffered\",\"Size\":2,\"Base\":\"Debug\"}", "BufferedMetricAppender(2,DebugMetricAppender)"},
      {"{\"Type\":\"Buffered\"}", "BufferedMetricAppender(0,none)"},
      {"{\"Type\":\"Buffered\",\"Size\":3,\"Base\":{\"Type\":\"Nope\"}}", "BufferedMetricAppender(3,none)"},
      {"{\"Type\":\"Buffered\",\"Size\":-1,\"Base\":{\"Type\":\"Buffered\",\"Size\":5,"
       "\"Base\":{\"Type\":\"JSONDevice\",\"Path\":\"m.json\"}}}",
       "BufferedMetricAppender(-1,BufferedMetricAppender(5,JSONDeviceMetricAppender(m.json)))"},
      {"\"debug\"", "none"},
      {"{\"type\":\"Debug\"}", "none"},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(Describe(CreateMetricAppenderFromText(Case.Description, nullptr)), Case.Expected) << Case.Description;
  }
}

TEST_F(MetricAppenderConfigTest, AppendersAreMadeInsideTheGivenOuter) {
  UPackage* Package = UPackage::CreatePackage(TEXT("MetricOuter"));
  EXPECT_EQ(CreateMetricAppenderFromText("\"Debug\"", Package)->GetOuter(), Package);
  EXPECT_EQ(CreateMetricAppenderFromText("\"Debug\"", nullptr)->GetOuter(), UObject::GetTransientPackage());
  // INVALID_OBJECT counts as no outer, just like null, and the transient package takes its place.
  EXPECT_EQ(CreateMetricAppenderFromText("\"Debug\"", INVALID_OBJECT)->GetOuter(), UObject::GetTransientPackage());
}

TEST_F(MetricAppenderConfigTest, DefaultIsWhatTheEngineSettingDescribes) {
  struct FCase {
    const TCHAR* Setting;
    const char* Expected;
  } const Cases[] = {
      {TEXT("{\"Type\":\"Buffered\",\"Size\":4,\"Base\":\"Debug\"}"), "BufferedMetricAppender(4,DebugMetricAppender)"},
      {TEXT("\"Nimbrel\""), "NimbrelMetricAppender"},
      {TEXT(""), "none"},
      // The default cannot lead to itself.
      {TEXT("{\"Type\":\"Buffered\",\"Size\":1,\"Base\":\"Default\"}"), "BufferedMetricAppender(1,none)"},
  };
  for (const FCase& Case : Cases) {
    // Made anew for each row and destroyed at the end of the pass, before the next setting is put
    // in place.
    FScopedEngineConfig Config;
    Config.Set(METRICS_CONFIG_SECTION, METRICS_DEFAULT_APPENDER_KEY, Case.Setting);
    // In the last row the base asks for the default while the default is being made. That inner
    // request gives nothing, so the result has Size 1 and no target instead of nesting without
    // end.
    EXPECT_EQ(Describe(CreateMetricAppenderFromText("\"Default\"", nullptr)), Case.Expected) << Case.Setting;
    // Settings written beside "Default" have no effect: the Size of 9 appears in no result, while
    // the first row keeps the 4 from the engine setting.
    EXPECT_EQ(Describe(CreateMetricAppenderFromText("{\"Type\":\"Default\",\"Size\":9}", nullptr)), Case.Expected);
  }
}

TEST_F(MetricAppenderConfigTest, TheDebugAppenderTakesAnyTextAndKeepsOneSpare) {
  UDebugMetricAppender* Debug = Make<UDebugMetricAppender>();
  FMetric* Spare = Debug->NewMetric("Jump");
  ASSERT_TRUE(Spare);
  EXPECT_EQ(Spare->GetType(), METRICTYPE_Debug);
  EXPECT_STREQ(Spare->GetName(), "Jump");
  // Mixes control characters, a quote and a backslash with bytes that are not valid UTF-8. It
  // serves as both key and value, so both paths must cope with it.
  const char Awkward[] = "\x01\x1F\"\\\xFF\xC3(\xED\xA0\x80 \xF0\x9F\x98";
  Spare->SetString(Awkward, Awkward);
  Spare->SetString("k", FString(Awkward));
  // Half of a surrogate pair, which has no valid UTF-8 form.
  Spare->SetString("k", u"\xD800");
  // The cast selects the narrow-text overload. Null is accepted for the key and for the value.
  Spare->SetString(nullptr, (const ANSICHAR*)nullptr);
  Spare->SetBool("b", TRUE);
  Spare->SetInt("i", -1);
  Spare->SetFloat("f", 1.f);
  Spare->SetDouble("d", 2.0);
  Spare->SetInt64("l", 3);
  Spare->SetUInt64("u", 4);

  // The spare is still out under the name Jump, so this record has to be another object.
  FMetric* Other = Debug->NewMetric("Land");
  EXPECT_NE(Other, Spare);
  Debug->SaveMetric(Other);
  Debug->SaveMetric(Spare);
  // Reading the record after it was saved works only because the appender keeps this one object
  // and clears it. Other is not touched again once it is saved.
  EXPECT_STREQ(Spare->GetName(), "");
  // The same object comes back with the new name, which shows that saving made the spare
  // available.
  EXPECT_EQ(Debug->NewMetric("Again"), Spare);
  EXPECT_STREQ(Spare->GetName(), "Again");
  Debug->DiscardMetric(Spare);
  Debug->Flush();
}
