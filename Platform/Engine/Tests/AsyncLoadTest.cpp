// The asynchronous loader: its stages as hooks see them, callbacks, flushes, cancels, and the
// loading-progress tracker it feeds.
#include "EngineTestSupport.h"

#include "LoadingProgressTracker.h"
#include "UnObjPackage.h"

#include <string>
#include <vector>

namespace {

class FRecordingHook : public FAsyncLoadingHook {
public:
  std::vector<std::string> Events;
  void PackageQueued(FName Name) override { Events.push_back("queued " + std::string(*Name.ToString())); }
  void PackageProgress(FName Name, INT Created, INT Num) override {
    Events.push_back("progress " + std::string(*Name.ToString()) + " " + std::to_string(Created) + "/" +
                     std::to_string(Num));
  }
  void PackageFinished(FName Name, UPackage* Package) override {
    Events.push_back("finished " + std::string(*Name.ToString()) + (Package ? "" : " (none)"));
  }
  void LoaderPassEnd() override { Events.push_back("pass"); }
};

class AsyncLoadTest : public FEngineTest {
protected:
  FRecordingHook Hook;
  void SetUp() override {
    FEngineTest::SetUp();
    RegisterBuiltInMaps();
    FAsyncPackageLoader::Get().RegisterHook(&Hook);
  }
  void TearDown() override {
    FAsyncPackageLoader::Get().UnregisterHook(&Hook);
    FAsyncPackageLoader::Get().CancelAsyncLoading();
    FEngineTest::TearDown();
  }
};

TEST_F(AsyncLoadTest, WithTheLoggingSwitchEachPackageLogsItsQueueingAndItsEnd) {
  FScopedLogCapture Log;
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB"))));
  FAsyncPackageLoader::Get().FlushAsyncLoading();
  EXPECT_FALSE(Log.Contains(TEXT("Async loading:")));

  GEngineSwitches.bLogAsyncLoading = TRUE;
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB"))));
  FAsyncPackageLoader::Get().FlushAsyncLoading();
  GEngineSwitches.bLogAsyncLoading = FALSE;
  EXPECT_TRUE(Log.Contains(TEXT("Async loading: EngineTestMapB queued")));
  EXPECT_TRUE(Log.Contains(TEXT("Async loading: EngineTestMapB loaded in ")));
}

TEST_F(AsyncLoadTest, APackageGoesThroughItsStagesOneStepAPassAndCallsBackOnce) {
  FAsyncPackageLoader& Loader = FAsyncPackageLoader::Get();
  std::vector<std::string> Done;
  auto Callback = [&Done](FName Name, UPackage* Package) {
    Done.push_back(std::string(*Name.ToString()) + (Package ? " loaded" : " failed"));
  };
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB")), Callback));
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB")), Callback)) << "a second ask joins the first";
  EXPECT_EQ(Loader.GetNumAsyncPackages(), 1);
  EXPECT_EQ(Loader.GetAsyncLoadPercentage(FName(TEXT("EngineTestMapB"))), 0.f);

  INT Passes = 0;
  while (Loader.ProcessAsyncLoading() > 0) ++Passes;
  EXPECT_EQ(Passes, 3);
  EXPECT_EQ(Hook.Events, (std::vector<std::string>{"queued EngineTestMapB", "progress EngineTestMapB 1/4", "pass",
                                                   "progress EngineTestMapB 2/4", "pass", "progress EngineTestMapB 3/4",
                                                   "pass", "progress EngineTestMapB 4/4", "finished EngineTestMapB",
                                                   "pass"}));
  EXPECT_EQ(Done, (std::vector<std::string>{"EngineTestMapB loaded", "EngineTestMapB loaded"}));
  EXPECT_NE(FindObject<UPackage>(nullptr, TEXT("EngineTestMapB")), nullptr);
  EXPECT_EQ(Loader.GetAsyncLoadPercentage(FName(TEXT("EngineTestMapB"))), -1.f);
}

TEST_F(AsyncLoadTest, NamesThatAreNoPackageAreRefusedAndCancelledLoadsCallBackEmpty) {
  EXPECT_FALSE(LoadPackageAsync(FName(TEXT("NoSuchPackage"))));
  EXPECT_FALSE(LoadPackageAsync(NAME_None));
  EXPECT_FALSE(LoadPackageAsync(FName(TEXT("../../GloamGame/Config/DefaultEngine"))));
  EXPECT_FALSE(IsAsyncLoading());

  INT Failed = 0;
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB")), [&Failed](FName, UPackage* P) { Failed += !P; }));
  FAsyncPackageLoader::Get().ProcessAsyncLoading();
  FAsyncPackageLoader::Get().CancelAsyncLoading();
  EXPECT_EQ(Failed, 1);
  EXPECT_FALSE(IsAsyncLoading());
}

TEST_F(AsyncLoadTest, AFlushOfOnePackageFinishesWhatWasQueuedBeforeItOnly) {
  std::vector<std::string> Order;
  auto Note = [&Order](FName Name, UPackage*) { Order.push_back(*Name.ToString()); };
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB")), Note));
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestStreamed")), Note));
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("GloamTestMap")), Note));
  FlushAsyncLoading(FName(TEXT("EngineTestStreamed")));
  EXPECT_EQ(Order, (std::vector<std::string>{"EngineTestMapB", "EngineTestStreamed"}));
  EXPECT_EQ(FAsyncPackageLoader::Get().GetNumAsyncPackages(), 1);
  FlushAsyncLoading();
  EXPECT_EQ(Order.size(), 3u);
  EXPECT_FALSE(IsAsyncLoading());
}

TEST_F(AsyncLoadTest, TheTrackerCountsQueuedAndFinishedPackages) {
  FLoadingProgressTracker& Tracker = GetLoadingProgressTracker();
  Tracker.ResetForGameFlow();
  Tracker.BeginMapLoadTracking(TEXT("GloamTestMap"));
  ASSERT_EQ(Tracker.GetPhase(), FLoadingProgressTracker::Phase_Tracked);
  const INT Queued = Tracker.GetQueuedPackages();
  const INT Finished = Tracker.GetFinishedPackages();
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestStreamed"))));
  EXPECT_EQ(Tracker.GetQueuedPackages(), Queued + 1);
  FAsyncPackageLoader::Get().ProcessAsyncLoading();
  FAsyncPackageLoader::Get().ProcessAsyncLoading();
  EXPECT_NEAR(Tracker.GetCurrentPackageProgress(), 0.5f, 1e-4f);
  FlushAsyncLoading();
  EXPECT_EQ(Tracker.GetFinishedPackages(), Finished + 1);
  Tracker.ResetForGameFlow();
}

}  // namespace
