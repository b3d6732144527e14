// The built-in map's telemetry: the bus configuration's standard metric receiver, with its JSON
// appender in the log folder, hears the level script's checkpoint save and writes a
// "CheckpointActivated" record with "CheckpointState" "Save" into its file.
#include "Broadcast/BroadcastBroker.h"
#include "Broadcast/BroadcastConfiguredSubscribers.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamEngine.h"
#include "GloamStandardMetricReceiver.h"
#include "MetricAppenders.h"
#include "SaveTestSupport.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnCString.h"
#include "UnConfig.h"
#include "UnFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class TestMapStandardMetricsTest : public FSaveTest {};

TEST_F(TestMapStandardMetricsTest, TheScriptsCheckpointSaveIsWrittenAsACheckpointRecord) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  // The bus configuration read straight from the game's default file, as the run reads its copy.
  FConfigCacheIni* const SavedConfig = GConfig;
  std::unique_ptr<FConfigCacheIni> Cache;
  if (!GConfig) {
    Cache = std::make_unique<FConfigCacheIni>();
    GConfig = Cache.get();
  }
  FConfigFileKind& Kind = appAddConfigFileKind(TEXT("Broadcast"));
  const FString SavedIni = Kind.GeneratedIni;
  const FString ShippedIni = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultBroadcast.ini");
  appStrncpy(Kind.GeneratedIni, *ShippedIni, MAX_INI_FILENAME);
  UBroadcastSubscriber* Subscriber = LoadConfiguredSubscriber(TEXT("StandardMetricSubscriber"));
  appStrncpy(Kind.GeneratedIni, *SavedIni, MAX_INI_FILENAME);
  GConfig = SavedConfig;
  ASSERT_TRUE(Subscriber) << "DefaultBroadcast.ini makes the telemetry subscriber";
  ASSERT_EQ(Subscriber->PersistentReceivers.Num(), 1);
  auto* Receiver = Cast<UGloamStandardMetricReceiver>(Subscriber->PersistentReceivers(0).GetObject());
  ASSERT_TRUE(Receiver);
  auto* Appender = Cast<UJSONDeviceMetricAppender>(Receiver->mAppender);
  ASSERT_TRUE(Appender) << "its appender is the JSON file";
  const FString File = UJSONDeviceMetricAppender::ResolvePath(Appender->Path);
  ASSERT_FALSE(File.IsEmpty());
  EXPECT_EQ(File.InStr(*UJSONDeviceMetricAppender::GetLogFolder()), 0) << *File;
  GFileManager->Delete(*File);

  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    FTestMapScriptRun Run(Map, 1.f / 30.f);
    ASSERT_TRUE(Run.Begin());
    // The level script asks for its save half a second in; the engine serves it.
    for (INT Frame = 0; Frame < 30; ++Frame) Run.Tick();
    Engine->ServiceCheckpointRequest();
    for (INT Frame = 0; Frame < 3; ++Frame) Run.Tick();
  }

  std::ifstream Stream(*File);
  std::stringstream Text;
  Text << Stream.rdbuf();
  const std::string Lines = Text.str();
  const size_t Record = Lines.find("CheckpointActivated=");
  ASSERT_NE(Record, std::string::npos) << Lines;
  const std::string Line = Lines.substr(Record, Lines.find('\n', Record) - Record);
  EXPECT_NE(Line.find("\"CheckpointState\":\"Save\""), std::string::npos) << Line;
  EXPECT_NE(Line.find("\"CheckpointName\":\"LevelFlowStart\""), std::string::npos) << Line;
  EXPECT_NE(Line.find("\"_Zone\":"), std::string::npos) << Line;

  // The test's subscriber hears nothing more.
  Subscriber->UnsubscribeAll();
  UBroadcastBroker::Get()->ConfiguredSubscribers.RemoveItem(Subscriber);
  Subscriber->RemoveFromRoot();
  GFileManager->Delete(*File);
}

}  // namespace
