// Subscribers given from outside the code: the subscriber configuration file, JSON descriptions
// and the online configurations that carry them.
#include "BroadcastTestSupport.h"

#include "Broadcast/BroadcastConfiguredSubscribers.h"
#include "UnCString.h"
#include "UnConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The same name goes into the registered file kind and into UseFile, so the text a test supplies
// sits under the name that kind points to.
const TCHAR* const GBroadcastTestFile = TEXT("BroadcastTest.ini");

class BroadcastConfigTest : public FBroadcastTest {
protected:
  // Each test runs against a private, empty config cache, so the file it supplies is kept apart
  // from the cache that was in GConfig before. The base set-up runs first, and the old pointer is
  // saved before it is replaced.
  void SetUp() override {
    FBroadcastTest::SetUp();
    SavedConfig = GConfig;
    Cache = std::make_unique<FConfigCacheIni>();
    GConfig = Cache.get();
    FConfigFileKind& Kind = appAddConfigFileKind(TEXT("Broadcast"));
    appStrncpy(Kind.GeneratedIni, GBroadcastTestFile, MAX_INI_FILENAME);
    // JSON may create receivers of listed classes only, so without this entry the tests below
    // would get no BroadcastTestReceiver from their JSON texts.
    AddConfigurableReceiverClass(UBroadcastTestReceiver::StaticClass());
  }
  // The base tear-down still sees the private cache. GConfig is put back before the cache is
  // destroyed, so it does not point at a freed object in between.
  void TearDown() override {
    FBroadcastTest::TearDown();
    GConfig = SavedConfig;
    Cache.reset();
  }
  // Parses the text in memory and files it in the private cache. NoSave is set before the file is
  // moved in, because File must not be relied on after the move.
  void UseFile(const char* _Text) {
    FConfigFile File;
    File.ProcessText(FString(_Text));
    File.NoSave = TRUE;
    GConfig->SetFile(GBroadcastTestFile, std::move(File));
  }
  // Returns what was appended to the broker's list from index ConfiguredBefore on. With 2 entries
  // before and 3 now, the result holds just the one at index 2.
  TArray<UBroadcastSubscriber*> Added() const {
    TArray<UBroadcastSubscriber*> Result;
    const TArray<UBroadcastSubscriber*>& All = UBroadcastBroker::Get()->ConfiguredSubscribers;
    for (INT Index = ConfiguredBefore; Index < All.Num(); ++Index) Result.AddItem(All(Index));
    return Result;
  }
  void Publish(INT _Channel) {
    UBroadcastPublisher* Publisher = MakePublisher(_Channel);
    Publisher->PublishEmpty(_Channel);
  }

  // Not owned here, just kept for TearDown, while Cache below owns the replacement.
  FConfigCacheIni* SavedConfig = nullptr;
  std::unique_ptr<FConfigCacheIni> Cache;
};

TEST_F(BroadcastConfigTest, SectionsOfTheFileBecomeRootedSubscribersOfTheBroker) {
  // One of the three sections is usable: the first has no blank to divide object name from class
  // name, and the last names an unknown class. Within the good section, two of the three receiver
  // descriptions must be dropped, one for an unknown class and one for a class that is no
  // receiver.
  UseFile(
      "[NoSpaceSection]\n"
      "Channels=BROADCAST_CHANNEL_ID(30,9)\n"
      "[CfgSub BroadcastSubscriber]\n"
      "Channels=BROADCAST_CHANNEL_ID(30,1)\n"
      "MaxDepth=3\n"
      "ReceiverDescriptions=(ClassName=BroadcastTestReceiver,ObjectName=CfgReceiver,Configuration=\"level=2\")\n"
      "ReceiverDescriptions=(ClassName=NoSuchReceiverClass,ObjectName=Ghost,Configuration=\"\")\n"
      "ReceiverDescriptions=(ClassName=BroadcastBroker,ObjectName=NotAReceiver,Configuration=\"\")\n"
      "[Stray NoSuchSubscriberClass]\n"
      "Channels=BROADCAST_CHANNEL_ID(30,2)\n");
  LoadConfiguredSubscribers();

  const TArray<UBroadcastSubscriber*> Subscribers = Added();
  ASSERT_EQ(Subscribers.Num(), 1);
  UBroadcastSubscriber* Subscriber = Subscribers(0);
  EXPECT_EQ(Subscriber->GetName(), "CfgSub");
  EXPECT_EQ(Subscriber->GetOuter(), UBroadcastBroker::Get());
  EXPECT_TRUE(Subscriber->IsRooted());
  EXPECT_EQ(Subscriber->MaxDepth, 3);
  ASSERT_EQ(Subscriber->PersistentReceivers.Num(), 1);
  UObject* Receiver = Subscriber->PersistentReceivers(0).GetObject();
  EXPECT_EQ(Receiver->GetName(), "CfgReceiver");
  EXPECT_EQ(Receiver->GetOuter(), Subscriber);
  EXPECT_TRUE(Receiver->IsRooted());
  // System 30 is 0x1E, so this is the channel of NoSpaceSection, and nobody may be filed there.
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x1E090000), 0);

  // Message 5 of component 1 is covered by the section's key 0x1E010000. The log then shows that
  // the receiver got its configuration before its first message.
  Publish(0x1E010005);
  EXPECT_EQ(Log, (Lines{"CfgReceiver configured level=2", "CfgReceiver 1e010005"}));
}

TEST_F(BroadcastConfigTest, AJsonSubscriberIsConfiguredThenSubscribedByItsFirstReceiver) {
  LoadSubscribersFromJson(
      "{\"Subscribers\": ["
      " {\"Name\": \"Json1\", \"Subscriptions\": [\"BROADCAST_CHANNEL_ID(31,1)\", 7, \"BROADCAST_CHANNEL_ID(31,2)\"],"
      "  \"Receivers\": [{\"Class\": \"BroadcastTestReceiver\", \"Name\": \"Json1R\", \"Configuration\": \"fast\"}]},"
      " {\"Name\": \"Json2\", \"Subscriptions\": [\"BROADCAST_CHANNEL_ID(31,3)\"]}"
      "]}");
  const TArray<UBroadcastSubscriber*> Subscribers = Added();
  ASSERT_EQ(Subscribers.Num(), 2);
  EXPECT_EQ(Subscribers(0)->GetOuter(), UBroadcastBroker::Get());
  EXPECT_TRUE(Subscribers(0)->IsRooted());
  EXPECT_EQ(Subscribers(0)->OverrideChannels.Num(), 2);  // strings only
  // 31 is 0x1F, so the two texts around the skipped number 7 become the keys 0x1F010000 and
  // 0x1F020000.
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x1F010000), 1);
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x1F020000), 1);
  Publish(0x1F020001);
  EXPECT_EQ(Log, (Lines{"Json1R configured fast", "Json1R 1f020001"}));

  // Without receivers nothing subscribed the list: the set-up ran before it was filled.
  EXPECT_FALSE(Subscribers(1)->bChannelsSubscribed);
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x1F030000), 0);
  // Adding the first receiver is what subscribes the list, so the count for (31,3) goes from 0 to
  // 1 here.
  MakeReceiver("Late", Subscribers(1));
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(0x1F030000), 1);
}

TEST_F(BroadcastConfigTest, JsonCreatesOnlyListedReceiverClassesAndNothingFromBadTexts) {
  const std::string LongName(3000, 'n');
  const std::string Text =
      "{\"Subscribers\": ["
      " {\"Name\": \"Guarded\", \"Subscriptions\": [\"BROADCAST_CHANNEL_ID(32)\"],"
      "  \"Receivers\": [{\"Class\": \"BroadcastOtherTestReceiver\", \"Name\": \"NotListed\"},"
      "                {\"Class\": \"BroadcastBroker\", \"Name\": \"NotAReceiver\"},"
      "                {\"Class\": \"" + LongName + "\", \"Name\": \"LongClass\"},"
      "                {\"Class\": \"BroadcastTestReceiver\", \"Name\": \"" + LongName + "\"},"
      "                {\"Class\": \"BroadcastTestReceiver\", \"Name\": \"Listed\"}]},"
      " {\"Name\": \"" + LongName + "\"},"
      " {\"Name\": \"bad name.with.dots\"}"
      "]}";
  LoadSubscribersFromJson(Text.c_str());
  const TArray<UBroadcastSubscriber*> Subscribers = Added();
  // Guarded alone survives: neither the 3000-character name nor the one with a blank and dots
  // yields a subscriber.
  ASSERT_EQ(Subscribers.Num(), 1);
  // Of five descriptions the first four fail in turn on an unlisted class, a class that is no
  // receiver, an overlong class name and an overlong object name. A failure must not stop the ones
  // after it.
  ASSERT_EQ(Subscribers(0)->PersistentReceivers.Num(), 1);
  EXPECT_EQ(Subscribers(0)->PersistentReceivers(0).GetObject()->GetName(), "Listed");

  // The count stays at the 1 left by Guarded, whether the text is empty, cut off, not JSON, or
  // valid JSON of the wrong shape.
  for (const char* Bad : {"", "{", "not json", "{\"Subscribers\": 3}", "{\"Other\": []}", "[1, 2]"}) {
    LoadSubscribersFromJson(Bad);
    EXPECT_EQ(Added().Num(), 1) << Bad;
  }
  LoadSubscribersFromJson(nullptr);
  EXPECT_EQ(Added().Num(), 1);
}

TEST_F(BroadcastConfigTest, OnlyConfigurationsNamedBroadcastWithASmallBAreApplied) {
  TMap<FString, FString> Configurations;
  // The name must start with "broadcast" in exactly this case. Anything may follow it, but nothing
  // may precede it, and one letter short is not enough.
  const struct {
    const char* Name;
    bool bApplied;
  } Cases[] = {{"BroadcastUpper", false}, {"broadcast", true}, {"broadcastStats", true},
               {"xbroadcast", false}, {"broadcas", false}};
  for (const auto& Case : Cases) {
    // The subscriber carries the name of its configuration, so the list of created names tells
    // which configurations were applied.
    const std::string Subscriber = std::string("From_") + Case.Name;
    Configurations.Set(FString(Case.Name),
                       FString(("{\"Subscribers\": [{\"Name\": \"" + Subscriber + "\"}]}").c_str()));
  }
  ApplyBroadcastConfigurations(Configurations);
  std::vector<std::string> Made;
  for (UBroadcastSubscriber* Subscriber : Added()) Made.push_back(*Subscriber->GetName());
  EXPECT_EQ(Made, (Lines{"From_broadcast", "From_broadcastStats"}));
}

}  // namespace
