#include "LaunchFrameTime.h"

#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnErrors.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A fake clock that keeps every sleep it was asked for (0 for a yield).
class FRecordingClock : public FFakeClock {
public:
  FRecordingClock() { Previous = GSetClock(this); }
  ~FRecordingClock() { GSetClock(Previous); }
  void Sleep(DOUBLE _Seconds) override {
    Sleeps.push_back(_Seconds);
    FFakeClock::Sleep(_Seconds);
  }
  std::vector<DOUBLE> Sleeps;

private:
  FClockSource* Previous = nullptr;
};

// A frame time whose hero stands where the test puts it.
class FTestFrameTime : public FFrameTime {
public:
  FVector HeroViewpoint;
  bool bHasHero = false;

protected:
  bool GetCapViewpoint(FVector& _Out) const override {
    _Out = HeroViewpoint;
    return bHasHero;
  }
};

class FrameTimeTest : public testing::Test {
protected:
  void SetUp() override {
    mEngine = ConstructObject<UGameEngine>();
    ASSERT_TRUE(mEngine);
    mEngine->bSmoothFrameRate = FALSE;
    GEngine = mEngine;
    GIsBenchmarking = FALSE;
    mTime.Reset(appSeconds());
  }
  void TearDown() override {
    GEngine = nullptr;
    GIsBenchmarking = FALSE;
    if (mWorld) mWorld->CleanupWorld();
    UObject::CollectGarbage();
  }
  // A frame whose work took _WorkSeconds; returns its delta.
  DOUBLE Frame(DOUBLE _WorkSeconds) {
    mClock.Advance(_WorkSeconds);
    mClock.Sleeps.clear();
    mTime.Update();
    return mTime.DeltaTime;
  }
  void MakeWorld(const TCHAR* _Map) { mWorld = UWorld::CreateNew(_Map); }

  FRecordingClock mClock;
  FTestFrameTime mTime;
  UGameEngine* mEngine = nullptr;
  UWorld* mWorld = nullptr;
};

TEST_F(FrameTimeTest, FixedStepsLastTheirLengthAndTheFirstRealFrameContinuesFromThem) {
  mTime.bUseFixedTimeStep = 1;
  mTime.FixedDeltaTime = 0.05;
  DOUBLE Expected = mTime.CurrentTime;
  for (const DOUBLE Work : {0.01, 0.2, 0.0, 1.5}) {
    EXPECT_DOUBLE_EQ(Frame(Work), 0.05);
    Expected += 0.05;
    EXPECT_DOUBLE_EQ(mTime.CurrentTime, Expected);
    EXPECT_DOUBLE_EQ(mTime.LastTime, Expected - 0.05);
  }
  mTime.bUseFixedTimeStep = 0;
  EXPECT_NEAR(Frame(0.3), 0.05, 1e-9);
  EXPECT_DOUBLE_EQ(mTime.CurrentTime, appSeconds());
  EXPECT_NEAR(Frame(0.02), 0.02, 1e-9);

  // A benchmark runs with fixed steps too.
  GIsBenchmarking = TRUE;
  mTime.FixedDeltaTime = 0.025;
  EXPECT_DOUBLE_EQ(Frame(0.2), 0.025);
}

TEST_F(FrameTimeTest, TheMaximumTickRateSleepsAllButAQuarterMillisecondThenSpins) {
  mEngine->bSmoothFrameRate = TRUE;
  mEngine->MaxSmoothedFrameRate = 60.f;
  Frame(1.0 / 60.0);
  struct FCase {
    DOUBLE Work;
    DOUBLE FirstSleep;  // 0: spin only
  } const Cases[] = {
      {0.010, 1.0 / 60.0 - 0.010 - 0.00025},    // waits 6.7 ms
      {0.0165, 0.0},                            // waits 0.17 ms: too short to sleep
      {0.020, -1.0},                            // late already: no wait at all
  };
  for (const FCase& Case : Cases) {
    const DOUBLE Delta = Frame(Case.Work);
    if (Case.FirstSleep < 0.0) {
      EXPECT_TRUE(mClock.Sleeps.empty()) << Case.Work;
      EXPECT_NEAR(Delta, Case.Work, 1e-5);
      continue;
    }
    ASSERT_FALSE(mClock.Sleeps.empty()) << Case.Work;
    EXPECT_NEAR(mClock.Sleeps[0], Case.FirstSleep, 1e-6) << Case.Work;
    for (size_t Index = 1; Index < mClock.Sleeps.size(); ++Index) EXPECT_EQ(mClock.Sleeps[Index], 0.0);
    // The spin is short: a yield of the fake clock lasts a microsecond.
    EXPECT_LE(mClock.Sleeps.size(), Case.FirstSleep > 0.0 ? 260u : 180u) << Case.Work;
    EXPECT_NEAR(Delta, 1.0 / 60.0, 2e-6) << Case.Work;
  }
}

TEST_F(FrameTimeTest, TheRateHoldsWhenEveryWakeUpIsLate) {
  mEngine->bSmoothFrameRate = TRUE;
  mEngine->MaxSmoothedFrameRate = 60.f;
  // Each yield gives the processor away for 0.4 ms, as on a busy machine: the wait ends up to that
  // much after its deadline, every frame.
  mClock.SetYieldStep(0.0004);
  Frame(0.005);
  const DOUBLE Start = mTime.CurrentTime;
  constexpr int Frames = 600;
  for (int Index = 0; Index < Frames; ++Index) Frame(0.010);
  // Ten seconds of frames at 60 a second, within one frame's lateness.
  EXPECT_NEAR(mTime.CurrentTime - Start, Frames / 60.0, 0.0005);
}

TEST_F(FrameTimeTest, CatchUpPaysBackAHitchInMaximumDeltasThenFollowsRealTime) {
  MakeWorld(TEXT("FrameTimeCatchUpMap"));
  mEngine->MaxDeltaTime = 0.1f;
  const DOUBLE Step = 1.0 / 60.0;
  struct FCase {
    const char* Name;
    bool bCatchUp;
    std::vector<DOUBLE> Deltas;  // the hitch frame and the four after it
  } const Cases[] = {
      // The mode's anchor runs a frame ahead of the clock, so the lag paid back is the hitch less
      // one frame, 0.1 s at a time.
      {"catch-up", true, {0.1, 0.1, 0.1, 2 * Step, Step}},
      {"plain", false, {0.1, Step, Step, Step, Step}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    mTime.Reset(appSeconds());
    mTime.EndCatchUp();
    Frame(Step);
    if (Case.bCatchUp) mTime.BeginCatchUp();
    for (int Index = 0; Index < 3; ++Index) Frame(Step);
    std::vector<DOUBLE> Deltas = {Frame(0.3)};
    for (int Index = 0; Index < 4; ++Index) Deltas.push_back(Frame(Step));
    ASSERT_EQ(Deltas.size(), Case.Deltas.size());
    for (size_t Index = 0; Index < Deltas.size(); ++Index) {
      EXPECT_NEAR(Deltas[Index], Case.Deltas[Index], 1e-5) << Index;
    }
    EXPECT_NEAR(mTime.UnclampedDeltaTime, Step, 1e-5);
  }
  // Starting it again while it runs keeps its anchor.
  mTime.BeginCatchUp();
  Frame(Step);
  const DOUBLE Anchor = mTime.CatchUpAnchor;
  EXPECT_NE(Anchor, 0.0);
  mTime.BeginCatchUp();
  EXPECT_EQ(mTime.CatchUpAnchor, Anchor);

  // Without a world the maximum delta is not applied, and nothing after it runs.
  mWorld->CleanupWorld();
  mWorld = nullptr;
  mTime.EndCatchUp();
  EXPECT_NEAR(Frame(0.3), 0.3, 1e-9);
}

TEST_F(FrameTimeTest, LevelCapsApplyWithinTheirRadiusInTheirLevelAndTheSmallestWins) {
  const FName Belltower(FrameRateCapLevelNames[0]);
  const FName Foundry(FrameRateCapLevelNames[1]);
  const FName Elsewhere(TEXT("Gloam_Story_Elsewhere"));
  const FVector Spot1(-11360.73f, -543.92f, 440.52f);
  // The second row measures from the viewpoint moved by its offset.
  const FVector Spot2 = FVector(1408.f, -13158.f, 563.f) - FVector(-195.f, 50.f, -90.f);
  struct FCase {
    const char* Name;
    FVector Viewpoint;
    std::vector<FName> Levels;
    INT Cap;
  } const Cases[] = {
      {"exactly at the radius", Spot1 + FVector(100.f, 0.f, 0.f), {Belltower}, 70},
      {"just outside", Spot1 + FVector(100.01f, 0.f, 0.f), {Belltower}, 0},
      {"other level", Spot1, {Elsewhere}, 0},
      {"second spot with its offset", Spot2 + FVector(0.f, 149.f, 0.f), {Foundry}, 90},
      {"second spot without its offset", FVector(1408.f, -13158.f, 563.f), {Foundry}, 0},
      {"both levels, first spot", Spot1, {Foundry, Belltower}, 70},
      {"both levels, second spot", Spot2, {Belltower, Foundry}, 90},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(FindLevelFrameRateCap(Case.Viewpoint, Case.Levels.data(), (INT)Case.Levels.size()), Case.Cap)
        << Case.Name;
  }
}

TEST_F(FrameTimeTest, ACappedFrameWaitsUntilItsShareOfTheSecondHasPassed) {
  MakeWorld(FrameRateCapLevelNames[0]);
  mTime.HeroViewpoint = FVector(-11360.73f, -543.92f, 440.52f);
  mTime.bHasHero = true;
  Frame(0.001);
  const DOUBLE Mark = appSeconds();
  Frame(0.001);
  EXPECT_GE(appSeconds() - Mark, 1.0 / 70.0 - 1e-9);
  EXPECT_LT(appSeconds() - Mark, 1.0 / 70.0 + 1e-4);
  // Seventy capped frames take a second, however late each wait ends.
  mClock.SetYieldStep(0.0004);
  const DOUBLE Start = appSeconds();
  for (int Index = 0; Index < 70; ++Index) Frame(0.001);
  EXPECT_NEAR(appSeconds() - Start, 1.0, 1.0 / 70.0);

  // Without a hero (the main menu) nothing waits.
  mTime.bHasHero = false;
  Frame(0.001);
  EXPECT_TRUE(mClock.Sleeps.empty());
}

TEST_F(FrameTimeTest, TimeGoingBackwardsIsFatal) {
  Frame(0.01);
  mClock.SetSeconds(mTime.CurrentTime - 1.0);
  const std::string Report = appCaptureFatalReport([this] { mTime.Update(); });
  EXPECT_NE(Report.find("negative delta time"), std::string::npos) << Report;
}

}  // namespace
