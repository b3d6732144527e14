// Configuration properties: read into default objects from the class's section (and its
// supers'), per-object sections, bad values, and writing back.
#include "ObjectTestClasses.h"

#include "UnConfig.h"
#include "UnCString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The kind's GeneratedIni, SetFile and the look-ups below all use this one text, so they reach the
// same cached file.
const TCHAR* const GConfigTestFile = TEXT("ObjectTest.ini");

// A configuration cache holding the test's file, and the "ObjectTest" kind pointing at it.
class ObjectConfigTest : public FObjectTest {
protected:
  void SetUp() override {
    FObjectTest::SetUp();
    // Kept so that TearDown can put the global cache back; the fixture owns only the one it makes
    // next.
    SavedConfig = GConfig;
    Cache = std::make_unique<FConfigCacheIni>();
    GConfig = Cache.get();
    FConfigFileKind& Kind = appAddConfigFileKind(TEXT("ObjectTest"));
    appStrncpy(Kind.GeneratedIni, GConfigTestFile, MAX_INI_FILENAME);
    FConfigFile File;
    // Two lines must leave no trace in the objects: the text for Speed is not a number, and
    // NotConfig keeps its 5 instead of 99. The child section repeats Count but not Title or Slots,
    // which makes the fallback visible.
    File.ProcessText(FString(
        "[ObjectTest.TestConfigThing]\n"
        "Count=12\n"
        "bEnabled=True\n"
        "Speed=not a number\n"
        "Title=Configured title\n"
        "Mood=TM_Hunting\n"
        "Slots[1]=5\n"
        "Slots[2]=6\n"
        "Lines=first\n"
        "Lines=second, with a comma\n"
        "Record=(Health=9,Label=\"cfg\")\n"
        "NotConfig=99\n"
        "[ObjectTest.TestConfigChild]\n"
        "Count=20\n"
        "ChildValue=21\n"
        "[Named TestPerObject]\n"
        "Value=31\n"));
    // Has to be set before the move, which gives File away.
    File.NoSave = TRUE;
    GConfig->SetFile(GConfigTestFile, std::move(File));
  }
  void TearDown() override {
    // GConfig is switched back before the cache is destroyed, so it does not point at freed
    // memory.
    GConfig = SavedConfig;
    Cache.reset();
    FObjectTest::TearDown();
  }

  FConfigCacheIni* SavedConfig = nullptr;
  std::unique_ptr<FConfigCacheIni> Cache;
};

TEST_F(ObjectConfigTest, DefaultObjectsReadTheirClassSectionThenTheirSupers) {
  auto* Defaults = GetDefault<UTestConfigThing>();
  ASSERT_TRUE(Defaults);
  EXPECT_EQ(Defaults->Count, 12);
  EXPECT_EQ(Defaults->bEnabled, 1u);
  EXPECT_EQ(Defaults->Speed, 1.f);  // a value that does not read keeps the default
  EXPECT_EQ(std::string(*Defaults->Title), "Configured title");
  EXPECT_EQ(Defaults->Mood, TM_Hunting);
  // The section has no line for Slots[0], so that element keeps its default while the two indexed
  // ones are filled.
  EXPECT_EQ(Defaults->Slots[0], 0);
  EXPECT_EQ(Defaults->Slots[1], 5);
  EXPECT_EQ(Defaults->Slots[2], 6);
  // Each repeated Lines key adds one element in file order, and a comma inside the text does not
  // split it.
  EXPECT_EQ(Defaults->Lines, (TArray<FString>{"first", "second, with a comma"}));
  EXPECT_EQ(Defaults->Record.Health, 9);
  EXPECT_EQ(std::string(*Defaults->Record.Label), "cfg");
  EXPECT_EQ(Defaults->NotConfig, 5);

  // Instances start from the default object.
  UTestConfigThing* Instance = ConstructObject<UTestConfigThing>();
  ASSERT_TRUE(Instance);
  EXPECT_EQ(Instance->Count, 12);
  EXPECT_EQ(Instance->Lines.Num(), 2);

  // A subclass reads its own section first and falls back to its super's.
  auto* Child = GetDefault<UTestConfigChild>();
  ASSERT_TRUE(Child);
  // 20 from the child's own section wins over the 12 of its super.
  EXPECT_EQ(Child->Count, 20);
  EXPECT_EQ(Child->ChildValue, 21);
  EXPECT_EQ(std::string(*Child->Title), "Configured title");
  EXPECT_EQ(Child->Slots[2], 6);
}

TEST_F(ObjectConfigTest, PerObjectConfigReadsTheObjectsOwnSection) {
  UTestPerObject* Named = ConstructObject<UTestPerObject>(INVALID_OBJECT, FName(TEXT("Named")));
  UTestPerObject* Other = ConstructObject<UTestPerObject>(INVALID_OBJECT, FName(TEXT("Other")));
  ASSERT_TRUE(Named && Other);
  // The section is named by the object's name, a space and the class name, so Named finds Named
  // TestPerObject. Other has no section of its own and stays at 0.
  EXPECT_EQ(Named->Value, 31);
  EXPECT_EQ(Other->Value, 0);
  EXPECT_EQ(std::string(*Named->GetConfigSectionName()), "Named TestPerObject");
}

TEST_F(ObjectConfigTest, SaveConfigWritesTheValuesBackAsText) {
  UTestConfigThing* Thing = ConstructObject<UTestConfigThing>();
  ASSERT_TRUE(Thing);
  Thing->Count = 77;
  Thing->Lines = {"one", "two"};
  Thing->Record.Health = 1;
  Thing->SaveConfig();
  FString Value;
  EXPECT_TRUE(GConfig->GetString(TEXT("ObjectTest.TestConfigThing"), TEXT("Count"), Value, GConfigTestFile));
  EXPECT_EQ(std::string(*Value), "77");
  TArray<FString> Lines;
  // Two, not four: the saved lines take the place of first and second instead of being added to
  // them.
  EXPECT_EQ(GConfig->GetArray(TEXT("ObjectTest.TestConfigThing"), TEXT("Lines"), Lines, GConfigTestFile), 2);
  // Thing never set Slots; the 5 came from the default object and is written out again with the
  // rest.
  EXPECT_TRUE(GConfig->GetString(TEXT("ObjectTest.TestConfigThing"), TEXT("Slots[1]"), Value, GConfigTestFile));
  EXPECT_EQ(std::string(*Value), "5");
  // Only array elements carry an index in their key, so a single value such as Speed has no
  // Speed[0].
  EXPECT_FALSE(GConfig->GetString(TEXT("ObjectTest.TestConfigThing"), TEXT("Speed[0]"), Value, GConfigTestFile));

  // What was written reads back.
  UTestConfigThing* Reread = ConstructObject<UTestConfigThing>();
  // Loads explicitly, so that the values come from the section just written and do not depend on
  // the default object.
  Reread->LoadConfig();
  EXPECT_EQ(Reread->Count, 77);
  EXPECT_EQ(Reread->Lines, (TArray<FString>{"one", "two"}));
  EXPECT_EQ(Reread->Record.Health, 1);
}

}  // namespace
