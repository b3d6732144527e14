// The typed-key convention, the EDM names, typed values, UUIDs and metric records.
#include "NimbrelTestSupport.h"
#include "ZClientInfo.h"
#include "ZGameInterface.h"
#include "ZMetric.h"
#include "ZTypedValue.h"

#include "UnClock.h"

#include <gtest/gtest.h>

#include <string>

// Checks how a key's prefix fixes the type of its value, how values turn into text, and how metric
// records store them. The key tests use a table of names and numeric type codes, while the metric
// tests need a running platform with a fake clock and a configuration they can change. A metric
// fills in its time and identifier when it is built, so the retail setting must be in place before
// that.
TEST(TypedKeyTest, ThePrefixGivesTheTypeAndTheFirstTestThatHoldsDecides) {
  struct FCase {
    const char* Key;
    int32_t Code;
  };
  // Prefixes are case-sensitive, so "I32_x" has no type, and neither has a name without a prefix.
  // The longer prefixes must not be taken for shorter ones: "bin_" is not "b_", and "dto_" is not
  // "d_". A second underscore belongs to the name, so "s__UUID" is still a string.
  const FCase Cases[] = {{"i32_score", 10}, {"i64_total", 11}, {"f_ratio", 7}, {"b_done", 2},   {"bin_blob", 1},
                         {"dto_when", 5},   {"d_when", 4},     {"g_key", 8},   {"s_name", 14},  {"_ID", 14},
                         {"a_list", 14},    {"c_items", 16},   {"I32_x", 0},   {"score", 0},    {"i8_x", 12},
                         {"i16_x", 9},      {"t_x", 15},       {"s__UUID", 14}, {"i32__GTime", 10}};
  for (const FCase& Case : Cases) EXPECT_EQ(TypeFromKey(Case.Key), Case.Code) << Case.Key;
  // Unlike key prefixes, these names match in any case. A dotted name outside the Edm namespace
  // gets 16, the code that "c_" keys have.
  EXPECT_EQ(EdmTypeFromName("EDM.INT32"), 10);
  EXPECT_EQ(EdmTypeFromName("edm.int32"), 10);
  EXPECT_EQ(EdmTypeFromName("NS.Stats"), 16);
  EXPECT_EQ(EdmTypeFromName("Null"), 0);
  EXPECT_STREQ(EdmTypeName(5), "Edm.DateTimeOffset");
}

TEST(TypedKeyTest, ValuesPrintTheirWireText) {
  // Doubles are written with 17 decimals, padded with zeros.
  EXPECT_STREQ(ZDoubleValue(0.5).ToString().CStr(), "0.50000000000000000");
  EXPECT_STREQ(ZInt32Value(-7).ToString().CStr(), "-7");
  EXPECT_STREQ(ZInt64Value(-5000000000LL).ToString().CStr(), "-5000000000");
  // An empty string is a value; only a null one counts as absent.
  EXPECT_TRUE(ZStringValue(ZString("")).HasValue());
  EXPECT_FALSE(ZStringValue(ZString()).HasValue());
  EXPECT_TRUE(ZStringValue(ZString("x")).IsQuoted());
  EXPECT_FALSE(ZDoubleValue(1).IsQuoted());
  const uint8_t Bytes[16] = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0x1d, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  EXPECT_STREQ(ZUuid(Bytes).ToString().CStr(), "12345678-9abc-1def-0123-456789abcdef");
}

namespace {

// The socket layer knows the machine's interfaces, which version-1 identifiers take their node from.
class MetricTest : public FOnlineSocketTest {
protected:
  void SetUp() override {
    FOnlineSocketTest::SetUp();
    // The platform gets the address of the configuration, so a test can switch mRetail later and
    // the next metric sees it.
    mPlatform.Initialize(&mConfig);
  }
  void TearDown() override {
    mPlatform.Shutdown();
    // The client information is a singleton, so it is deleted here to keep one test's session from
    // reaching the next.
    ZClientInfo::DeleteInstance();
    FOnlineSocketTest::TearDown();
  }
  FScopedFakeClock mClock;
  FTestGameConfig mConfig;
  ZGameInterface mPlatform;
};

}  // namespace

TEST_F(MetricTest, ANewMetricCarriesItsIdentityAndNoUuidWhenRetail) {
  ZMetric Metric("Jump");
  ASSERT_TRUE(Metric.Contains("i32__STime"));
  const ZTypedValue* Uuid = Metric.Find("s__UUID");
  ASSERT_TRUE(Uuid);
  const std::string Text = Uuid->ToString().CStr();
  ASSERT_EQ(Text.size(), 36u);
  // Index 14 is the version digit: 8 digits, a dash, 4 digits and another dash come before it.
  EXPECT_EQ(Text[14], '1') << "version 1: " << Text;
  mConfig.mRetail = true;
  ZMetric Retail("Jump");
  EXPECT_FALSE(Retail.Contains("s__UUID"));
  EXPECT_TRUE(Retail.Contains("i32__STime"));
}

TEST_F(MetricTest, SettersReplaceInPlaceAndTextsLoseTheirDoubleQuotes) {
  // Retail leaves the random-looking identifier out, so the text compared below is the same on
  // every run.
  mConfig.mRetail = true;
  ZMetric Metric("Jump");
  Metric.SetString("s_Who", "say \"hi\"");
  EXPECT_STREQ(Metric.Find("s_Who")->ToString().CStr(), "say 'hi'");
  Metric.SetString("s_Who", ZString("again"));
  Metric.SetInt32("i32_Height", 2);
  Metric.SetInt32("i32_Height", 3);
  Metric.SetInt64("i64_Big", -1);
  Metric.SetDouble("f_Speed", 0.25);
  // Another kind under a present name replaces the value.
  Metric.SetDouble("i64_Big", 1.5);
  // Four names set here and the built-in time make 5; setting a name again adds nothing.
  EXPECT_EQ(Metric.Count(), 5u);
  // Entries come out in byte order of their names, so "i32_Height" precedes "i32__STime" because
  // 'H' is lower than '_'.
  EXPECT_STREQ(Metric.ToText().CStr(),
               "f_Speed:0.25000000000000000\ni32_Height:3\ni32__STime:0\ni64_Big:1.50000000000000000\ns_Who:again\n");
  // The copy has entries of its own, so clearing the first metric leaves it whole.
  ZMetric Copy(Metric);
  Metric.Clear();
  EXPECT_EQ(Copy.Count(), 5u);
  EXPECT_STREQ(Copy.GetName().CStr(), "Jump");
}
