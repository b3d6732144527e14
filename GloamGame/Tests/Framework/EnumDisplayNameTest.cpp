// Readable names of script enum values.
#include "GloamEnumDisplayName.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

// All three names share the prefix EX_, which is dropped for display: EX_First becomes First.
enum EDisplayTestShared : BYTE { EX_First, EX_Second, EX_MAX };
DECLARE_ENUM(EDisplayTestShared)
IMPLEMENT_ENUM(EDisplayTestShared, EnumDisplayTest, "EX_First", "EX_Second", "EX_MAX")

enum EDisplayTestNoPrefix : BYTE { Alpha, Beta, NoPrefixMax };
// These names have no prefix in common, so nothing is cut off them.
DECLARE_ENUM(EDisplayTestNoPrefix)
IMPLEMENT_ENUM(EDisplayTestNoPrefix, EnumDisplayTest, "Alpha", "Beta", "NoPrefix_MAX")

// The generated prefix is the enum's own name (in another case): names stay whole.
enum EDisplayTestOwnName : BYTE { OwnA, OwnB, OwnMax };
DECLARE_ENUM(EDisplayTestOwnName)
IMPLEMENT_ENUM(EDisplayTestOwnName, EnumDisplayTest, "edisplaytestownname_A", "edisplaytestownname_B",
               "edisplaytestownname_MAX")

enum EDisplayTestMeta : BYTE { MetaA, MetaB, MetaMax };
// Text after a bar is what gets displayed, and it keeps its prefix: the second value shows as
// DTM_Kept Whole, while the first, without a bar, is cut to Plain.
DECLARE_ENUM(EDisplayTestMeta)
IMPLEMENT_ENUM(EDisplayTestMeta, EnumDisplayTest, "DTM_Plain", "DTM_Shown|DTM_Kept Whole", "DTM_MAX")

namespace {

class EnumDisplayName : public testing::Test {
protected:
  // Runs before each test, so the same package is registered more than once in a run of the whole
  // fixture.
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("EnumDisplayTest"), [](FNativePackageContents& P) {
      P.Enum<EDisplayTestShared>();
      P.Enum<EDisplayTestNoPrefix>();
      P.Enum<EDisplayTestOwnName>();
      P.Enum<EDisplayTestMeta>();
    });
  }
};

TEST_F(EnumDisplayName, ValuesShowTheirDisplayText) {
  struct FCase {
    const char* Enum;
    BYTE Value;
    const char* Expected;
  };
  // The generated maximum and a value beyond the enum (255) both give the empty text instead of a
  // name or an error.
  const FCase Cases[] = {
      {"EDisplayTestShared", 0, "First"},
      {"EDisplayTestShared", 1, "Second"},
      {"EDisplayTestShared", 2, ""},  // the generated maximum
      {"EDisplayTestShared", 255, ""},
      {"EDisplayTestNoPrefix", 0, "Alpha"},
      {"EDisplayTestNoPrefix", 1, "Beta"},
      {"EDisplayTestOwnName", 0, "edisplaytestownname_A"},
      {"EDisplayTestOwnName", 1, "edisplaytestownname_B"},
      {"EDisplayTestMeta", 0, "Plain"},
      {"EDisplayTestMeta", 1, "DTM_Kept Whole"},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(std::string(*GetEnumDisplayName(FString(Case.Enum), Case.Value)), Case.Expected)
        << Case.Enum << " " << (int)Case.Value;
    // The second answer comes from the cache and is the same.
    EXPECT_EQ(std::string(*GetEnumDisplayName(FString(Case.Enum), Case.Value)), Case.Expected);
  }
}

TEST_F(EnumDisplayName, AnEnumThatIsNotLoadedGivesTheEmptyText) {
  EXPECT_TRUE(GetEnumDisplayName(FString("EDisplayTestNowhere"), 0).IsEmpty());
  EXPECT_TRUE(GetEnumDisplayName(FString(), 0).IsEmpty());
  // A text of 2000 characters is longer than a name can be, and the lookup has to answer it like
  // any other unknown enum.
  EXPECT_TRUE(GetEnumDisplayName(FString(std::string(2000, 'E').c_str()), 0).IsEmpty());
}

}  // namespace
