// The loading-progress tracker starts with the engine's map loads and seamless map changes.
#include "LoadingProgressTracker.h"
#include "UnEngine.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

// Runs a real UGameEngine through PrepareMapChange and LoadMap and checks which phase and expected
// count the loading tracker ends in. Both engine calls fail here, so what the tracker shows comes
// from the map names alone. The tracker is reached through a global accessor and outlives each
// engine, so it is reset before and after every test.
class MapLoadTrackingTest : public testing::Test {
protected:
  void SetUp() override {
    mEngine = ConstructObject<UGameEngine>(UObject::GetTransientPackage());
    ASSERT_TRUE(mEngine);
    Tracker().ResetForGameFlow();
  }
  void TearDown() override {
    Tracker().ResetForGameFlow();
    UObject::CollectGarbage();
  }
  static FLoadingProgressTracker& Tracker() { return GetLoadingProgressTracker(); }
  // None of these maps exists here: the tracker is told before the engine looks.
  void PrepareMapChange(std::initializer_list<const TCHAR*> _Levels) {
    TArray<FName> Names;
    for (const TCHAR* Level : _Levels) Names.AddItem(FName(Level));
    EXPECT_FALSE(mEngine->PrepareMapChange(Names));
  }
  UGameEngine* mEngine = nullptr;
};

TEST_F(MapLoadTrackingTest, AMapChangeNamesItsFirstLevelOrNothing) {
  struct FCase {
    std::initializer_list<const TCHAR*> Levels;
    INT Phase;
    INT Expected;
  };
  // Only the first name decides: the first row lists 101_Chapter01_Persistent second, yet expects
  // -1 and not the 35 which that map gives on its own.
  const FCase Cases[] = {
      {{TEXT("000_tRaNsItIoN_Persistent"), TEXT("101_Chapter01_Persistent")}, FLoadingProgressTracker::Phase_Tracked, -1},
      {{TEXT("101_Chapter01_Persistent")}, FLoadingProgressTracker::Phase_Tracked, 35},
      {{TEXT("NotOneOfOurMaps")}, FLoadingProgressTracker::Phase_Untracked, 0},
      {{}, FLoadingProgressTracker::Phase_Untracked, 0},
  };
  for (const FCase& Case : Cases) {
    // An untracked load ignores later names, so without this reset a row would depend on the row
    // before it.
    Tracker().ResetForGameFlow();
    PrepareMapChange(Case.Levels);
    EXPECT_EQ(Tracker().GetState().mPhase, Case.Phase) << Case.Expected;
    EXPECT_EQ(Tracker().GetState().mExpectedCount, Case.Expected);
  }
  // A load without a count ignores names until it is idle again.
  PrepareMapChange({TEXT("NotOneOfOurMaps")});
  // On its own this name gives Phase_Tracked with 35, so a count still at 0 shows that it was
  // ignored.
  PrepareMapChange({TEXT("101_Chapter01_Persistent")});
  EXPECT_EQ(Tracker().GetState().mPhase, FLoadingProgressTracker::Phase_Untracked);
  EXPECT_EQ(Tracker().GetState().mExpectedCount, 0);
}

TEST_F(MapLoadTrackingTest, AMapLoadNamesItsMapAsStartUpNamesTheFirst) {
  struct FCase {
    const TCHAR* Map;
    INT Phase;
    INT Expected;
  };
  const FCase Cases[] = {
      {TEXT("000_entry"), FLoadingProgressTracker::Phase_Tracked, -1},
      {TEXT("201_Outskirts_Persistent"), FLoadingProgressTracker::Phase_Tracked, 52},
      {TEXT("NotOneOfOurMaps"), FLoadingProgressTracker::Phase_Untracked, 0},
  };
  for (const FCase& Case : Cases) {
    // Whatever the phase was.
    PrepareMapChange({TEXT("NotOneOfOurMaps")});
    FString Error;
    // Unlike a map change, LoadMap sets the phase anew from Phase_Untracked: the second row goes
    // from there to Phase_Tracked with 52.
    EXPECT_FALSE(mEngine->LoadMap(FURL(nullptr, Case.Map, TRAVEL_Absolute), nullptr, Error));
    EXPECT_EQ(Tracker().GetState().mPhase, Case.Phase) << Case.Map;
    EXPECT_EQ(Tracker().GetState().mExpectedCount, Case.Expected) << Case.Map;
  }
}

}  // namespace
