// The asynchronous loader: its stages as hooks see them, callbacks, flushes, cancels, and the
// loading-progress tracker it feeds.
#include "EngineTestSupport.h"

#include "LoadingProgressTracker.h"
#include "UnObjPackage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records the loader's stages while it lives.
class FRecordingHook {
public:
  // Members are destroyed in reverse order, so the registrations below go before the vector their
  // hooks write to.
  std::vector<std::string> Events;
  FRecordingHook() {
    FAsyncPackageLoader& Loader = FAsyncPackageLoader::Get();
    // The hooks capture this, so the recorder has to stay at one address while it is registered.
    Queued = Loader.OnPackageQueued.Add([this](FName Name) { Events.push_back("queued " + std::string(*Name.ToString())); });
    Progress = Loader.OnPackageProgress.Add([this](FName Name, INT Created, INT Num) {
      Events.push_back("progress " + std::string(*Name.ToString()) + " " + std::to_string(Created) + "/" +
                       std::to_string(Num));
    });
    // A load that ends without a package still reports its end. It is recorded with "(none)" so
    // that tests can tell the two apart.
    Finished = Loader.OnPackageFinished.Add([this](FName Name, UPackage* Package) {
      Events.push_back("finished " + std::string(*Name.ToString()) + (Package ? "" : " (none)"));
    });
    PassEnd = Loader.OnPassEnd.Add([this] { Events.push_back("pass"); });
  }

private:
  FHookRegistration Queued, Progress, Finished, PassEnd;
};

class AsyncLoadTest : public FEngineTest {
protected:
  void SetUp() override { FEngineTest::SetUp(); }
  void TearDown() override {
    // The loader is shared by all tests, so nothing may stay queued for the next one. Cancelling
    // still runs the callbacks of pending loads, so a test whose callback captures its locals has
    // to finish or cancel those loads itself.
    FAsyncPackageLoader::Get().CancelAsyncLoading();
    FEngineTest::TearDown();
  }
  // As a member of the fixture the recorder is hooked up before SetUp runs and still lives during
  // TearDown.
  FRecordingHook Hook;
};

TEST_F(AsyncLoadTest, WithTheLoggingSwitchEachPackageLogsItsQueueingAndItsEnd) {
  FScopedLogCapture Log;
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB"))));
  FAsyncPackageLoader::Get().FlushAsyncLoading();
  EXPECT_FALSE(Log.Contains(TEXT("Async loading:")));

  GEngineSwitches.bLogAsyncLoading = TRUE;
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB"))));
  FAsyncPackageLoader::Get().FlushAsyncLoading();
  // The switch is global and is put back before the checks, so that later tests do not log.
  GEngineSwitches.bLogAsyncLoading = FALSE;
  EXPECT_TRUE(Log.Contains(TEXT("Async loading: EngineTestMapB queued")));
  EXPECT_TRUE(Log.Contains(TEXT("Async loading: EngineTestMapB loaded in ")));
}

// The package takes four steps and each pass does one. Passes ends at 3 because the fourth call
// finishes the package and returns 0, which ends the loop before the increment.
TEST_F(AsyncLoadTest, APackageGoesThroughItsStagesOneStepAPassAndCallsBackOnce) {
  FAsyncPackageLoader& Loader = FAsyncPackageLoader::Get();
  std::vector<std::string> Done;
  auto Callback = [&Done](FName Name, UPackage* Package) {
    Done.push_back(std::string(*Name.ToString()) + (Package ? " loaded" : " failed"));
  };
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB")), Callback));
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB")), Callback)) << "a second ask joins the first";
  // Two asks share one queue entry and one "queued" event, but both callbacks are kept and run at
  // the end.
  EXPECT_EQ(Loader.GetNumAsyncPackages(), 1);
  EXPECT_EQ(Loader.GetAsyncLoadPercentage(FName(TEXT("EngineTestMapB"))), 0.f);

  INT Passes = 0;
  while (Loader.ProcessAsyncLoading() > 0) ++Passes;
  EXPECT_EQ(Passes, 3);
  // In the last pass the package's last progress comes first, then its end, then the end of the
  // pass.
  EXPECT_EQ(Hook.Events, (std::vector<std::string>{"queued EngineTestMapB", "progress EngineTestMapB 1/4", "pass",
                                                   "progress EngineTestMapB 2/4", "pass", "progress EngineTestMapB 3/4",
                                                   "pass", "progress EngineTestMapB 4/4", "finished EngineTestMapB",
                                                   "pass"}));
  EXPECT_EQ(Done, (std::vector<std::string>{"EngineTestMapB loaded", "EngineTestMapB loaded"}));
  EXPECT_NE(FindObject<UPackage>(nullptr, TEXT("EngineTestMapB")), nullptr);
  // A queued package that has not started reports 0, and one that is no longer loading reports -1.
  EXPECT_EQ(Loader.GetAsyncLoadPercentage(FName(TEXT("EngineTestMapB"))), -1.f);
}

TEST_F(AsyncLoadTest, TheSmartObjectMultiplierWorksThatManyStepsAPass) {
  FAsyncPackageLoader& Loader = FAsyncPackageLoader::Get();
  Loader.SmartObjectStreamingMultiplier = 2.f;
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB"))));
  Loader.ProcessAsyncLoading();
  const FLOAT AfterOnePass = Loader.GetAsyncLoadPercentage(FName(TEXT("EngineTestMapB")));
  // The multiplier sits on the shared loader, so it is reset before the first check and not after
  // it.
  Loader.SmartObjectStreamingMultiplier = 1.f;
  EXPECT_EQ(AfterOnePass, 50.f) << "two of its four steps";
  Loader.ProcessAsyncLoading();
  EXPECT_EQ(Loader.GetAsyncLoadPercentage(FName(TEXT("EngineTestMapB"))), 75.f) << "back to one step";
}

TEST_F(AsyncLoadTest, NamesThatAreNoPackageAreRefusedAndCancelledLoadsCallBackEmpty) {
  EXPECT_FALSE(LoadPackageAsync(FName(TEXT("NoSuchPackage"))));
  EXPECT_FALSE(LoadPackageAsync(NAME_None));
  EXPECT_FALSE(LoadPackageAsync(FName(TEXT("../../GloamGame/Config/DefaultEngine"))));
  EXPECT_FALSE(IsAsyncLoading());

  INT Failed = 0;
  // The callback of a cancelled load gets a null package, which is what adds 1 to Failed.
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB")), [&Failed](FName, UPackage* P) { Failed += !P; }));
  FAsyncPackageLoader::Get().ProcessAsyncLoading();
  FAsyncPackageLoader::Get().CancelAsyncLoading();
  EXPECT_EQ(Failed, 1);
  EXPECT_FALSE(IsAsyncLoading());
}

// Packages are finished in queue order, so flushing the second one completes the first as well and
// leaves the third queued.
TEST_F(AsyncLoadTest, AFlushOfOnePackageFinishesWhatWasQueuedBeforeItOnly) {
  std::vector<std::string> Order;
  auto Note = [&Order](FName Name, UPackage*) { Order.push_back(*Name.ToString()); };
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB")), Note));
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestStreamed")), Note));
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("GloamTestMap")), Note));
  FlushAsyncLoading(FName(TEXT("EngineTestStreamed")));
  EXPECT_EQ(Order, (std::vector<std::string>{"EngineTestMapB", "EngineTestStreamed"}));
  EXPECT_EQ(FAsyncPackageLoader::Get().GetNumAsyncPackages(), 1);
  // Without a name the flush empties the queue. It also runs the last callback while Order is
  // still alive.
  FlushAsyncLoading();
  EXPECT_EQ(Order.size(), 3u);
  EXPECT_FALSE(IsAsyncLoading());
}

TEST_F(AsyncLoadTest, TheTrackerCountsQueuedAndFinishedPackages) {
  FLoadingProgressTracker& Tracker = GetLoadingProgressTracker();
  Tracker.ResetForGameFlow();
  Tracker.BeginMapLoadTracking(TEXT("GloamTestMap"));
  ASSERT_EQ(Tracker.GetState().mPhase, FLoadingProgressTracker::Phase_Tracked);
  // The counts are compared with their values at this point, so whatever the tracking start has
  // counted does not matter.
  const INT Queued = Tracker.GetState().mQueuedPackages;
  const INT Finished = Tracker.GetState().mFinishedPackages;
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestStreamed"))));
  EXPECT_EQ(Tracker.GetState().mQueuedPackages, Queued + 1);
  FAsyncPackageLoader::Get().ProcessAsyncLoading();
  FAsyncPackageLoader::Get().ProcessAsyncLoading();
  // Two of the four steps are done. The tracker gives a fraction where the loader gives a
  // percentage.
  EXPECT_NEAR(Tracker.GetState().mCurrentPackageProgress, 0.5f, 1e-4f);
  FlushAsyncLoading();
  EXPECT_EQ(Tracker.GetState().mFinishedPackages, Finished + 1);
  Tracker.ResetForGameFlow();
}

// Loading a package that is a key in the world's ExtraPackagesToLoad also queues the packages
// listed for it. NAME_None in the list is skipped.
TEST_F(AsyncLoadTest, ThePackagesTheWorldListsComeAlongCountedAndMissingOnesSeekFree) {
  UWorld* World = UWorld::CreateNew(TEXT("ExtraPackagesWorld"));
  ASSERT_TRUE(World);
  World->ExtraPackagesToLoad.Set(FName(TEXT("EngineTestMapB")),
                                 {FName(TEXT("EngineTestStreamed")), FName(TEXT("NoSuchExtra")), NAME_None});
  FLoadingProgressTracker& Tracker = GetLoadingProgressTracker();
  Tracker.ResetForGameFlow();
  const INT Queued = Tracker.GetState().mQueuedPackages;

  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("GloamTestMap"))));
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestStreamed"))));
  // Drops the events of the first two asks, so that what follows shows what the third one queued.
  Hook.Events.clear();
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("EngineTestMapB"))));
  // One queued already is not queued again; a name without a package file is queued seek-free.
  EXPECT_EQ(Hook.Events, (std::vector<std::string>{"queued EngineTestMapB", "queued NoSuchExtra_SF"}));
  // The four are GloamTestMap, EngineTestStreamed, EngineTestMapB and NoSuchExtra_SF. The already
  // queued extra is not counted twice.
  EXPECT_EQ(Tracker.GetState().mQueuedPackages, Queued + 4);
  EXPECT_EQ(FAsyncPackageLoader::Get().GetNumAsyncPackages(), 4);

  FlushAsyncLoading();
  // A package that fails to load counts as finished too. Otherwise the two counts would not meet
  // and progress would stop short of its end.
  EXPECT_EQ(Tracker.GetState().mFinishedPackages, Tracker.GetState().mQueuedPackages);
  EXPECT_NE(std::find(Hook.Events.begin(), Hook.Events.end(), "finished NoSuchExtra_SF (none)"), Hook.Events.end());
  World->CleanupWorld();
  Tracker.ResetForGameFlow();
}

}  // namespace
