// The bus configuration as the game ships it makes the event-metric receiver with its JSON file and
// a timed event a second, and the challenge's debug receiver with its format, id range and colour.
#include "Broadcast/BroadcastConfiguredSubscribers.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GameContent.h"
#include "GloamBroadcastEventMetricReceiver.h"
#include "GloamDebugBroadcastReceiver.h"
#include "GloamStatsTracker.h"
#include "MetricAppenders.h"
#include "SaveTestSupport.h"
#include "UnCString.h"
#include "UnConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class ShippedBusReceiversTest : public FSaveTest {
protected:
  // The first receiver of the named subscriber of the game's default file.
  template <class T> T* LoadReceiver(const TCHAR* _Subscriber) {
    FConfigCacheIni* const SavedConfig = GConfig;
    // Holds a configuration cache only if none exists yet. It lives until the function returns, so
    // GConfig is set back before the cache is destroyed.
    std::unique_ptr<FConfigCacheIni> Cache;
    if (!GConfig) {
      Cache = std::make_unique<FConfigCacheIni>();
      GConfig = Cache.get();
    }
    FConfigFileKind& Kind = appAddConfigFileKind(TEXT("Broadcast"));
    // A copy, because the buffer it comes from is overwritten two lines below.
    const FString SavedIni = Kind.GeneratedIni;
    // Needs GLOAM_SOURCE_DIR to be set, which is why the tests assert UseGameContent() before they
    // call this.
    const FString ShippedIni = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultBroadcast.ini");
    appStrncpy(Kind.GeneratedIni, *ShippedIni, MAX_INI_FILENAME);
    UBroadcastSubscriber* Subscriber = LoadConfiguredSubscriber(_Subscriber);
    // The path and the cache are put back before the result is looked at, so a failed load leaves
    // them as they were too.
    appStrncpy(Kind.GeneratedIni, *SavedIni, MAX_INI_FILENAME);
    GConfig = SavedConfig;
    if (!Subscriber || Subscriber->PersistentReceivers.Num() != 1) return nullptr;
    return Cast<T>(Subscriber->PersistentReceivers(0).GetObject());
  }
};

TEST_F(ShippedBusReceiversTest, TheEventMetricAndDebugReceiversAreConfiguredFromTheGamesFile) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  auto* Events = LoadReceiver<UGloamBroadcastEventMetricReceiver>(TEXT("EventMetricSubscriber"));
  ASSERT_TRUE(Events);
  // The appender is held by a more general type; the cast gives null if the file configures
  // another kind.
  auto* Appender = Cast<UJSONDeviceMetricAppender>(Events->mAppender);
  ASSERT_TRUE(Appender) << "its appender is the JSON file";
  EXPECT_EQ(Appender->Path, FString(TEXT("EventMetrics.json")));
  EXPECT_FLOAT_EQ(Events->mTimedEventPeriod, 1.f);
  EXPECT_TRUE(Events->HasTimedEvents());

  auto* Debug = LoadReceiver<UGloamDebugBroadcastReceiver>(TEXT("ChallengeDebugSubscriber"));
  ASSERT_TRUE(Debug);
  EXPECT_EQ(Debug->ID, 0x05010001);
  EXPECT_EQ(Debug->LastID, 0x05010004);
  EXPECT_EQ(Debug->Color, FColor(255, 200, 0, 255));
  FColor Colour;
  EXPECT_EQ(Debug->FormatDebugMessage(3, Colour), FString(TEXT("Challenge message 3")));
}

TEST_F(ShippedBusReceiversTest, TheOnlineStatisticsReceiverIsConfiguredUnderTheNameTheEngineLooksFor) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  auto* Receiver = LoadReceiver<UGloamStatsTrackerOnlineReceiver>(TEXT("StatsTrackerOnlineSubscriber"));
  ASSERT_TRUE(Receiver);
  // Looks the object up by name and class and compares the pointers: finding some object of that
  // name is not enough, it must be the very receiver that was loaded.
  EXPECT_EQ(UObject::StaticFindObject(UGloamStatsTrackerOnlineReceiver::StaticClass(), ANY_PACKAGE,
                                      TEXT("GloamStatsTrackerOnlineReceiverConfig")),
            Receiver);
}

}  // namespace
