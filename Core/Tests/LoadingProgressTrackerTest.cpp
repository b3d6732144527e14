/*
 * Feeds a loading progress tracker by hand and checks the phase, counters and fraction it reports.
 * A map name picks the phase and the expected count; queue, tick, export and finish notes then
 * move the counters, and a loader pass end decides whether the load is over. Frame numbers are
 * plain arguments, so a test can stage hundreds of quiet frames without waiting. The order of
 * calls matters: while idle, the counters clear as soon as the finished count reaches the queued
 * one.
 */
#include "LoadingProgressTracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

typedef FLoadingProgressTracker FTracker;

// Queues and finishes _Count packages at frame _Frame.
void LoadPackages(FTracker& _Tracker, INT _Count, QWORD _Frame) {
  // The whole batch is queued before the first finish. Interleaved calls on an idle tracker would
  // clear the counters after each package.
  for (INT Index = 0; Index < _Count; ++Index) _Tracker.NotePackageQueued(_Frame);
  for (INT Index = 0; Index < _Count; ++Index) _Tracker.NotePackageFinished(_Frame);
}

TEST(LoadingProgressTracker, TheFractionCountsFinishedPackagesPlusTheCurrentOnesProgress) {
  FTracker Tracker;
  Tracker.BeginMapLoadTracking(TEXT("101_Chapter01_Persistent"));
  ASSERT_EQ(Tracker.GetState().mPhase, FTracker::Phase_Tracked);
  ASSERT_EQ(Tracker.GetState().mExpectedCount, 35);
  EXPECT_FLOAT_EQ(Tracker.GetProgress(), 0.f);

  for (INT Index = 0; Index < 18; ++Index) Tracker.NotePackageQueued(5);
  for (INT Index = 0; Index < 17; ++Index) Tracker.NotePackageFinished(6);
  Tracker.NotePackageTicked(50.f);
  // 17 finished plus 50 percent of the eighteenth is 17.5, and 17.5 of the 35 expected is 0.5.
  EXPECT_FLOAT_EQ(Tracker.GetProgress(), 0.5f);

  // More packages than expected: the bar stops at the end.
  LoadPackages(Tracker, 30, 7);
  // 47 packages are finished by now, and 47 / 35 would be about 1.34 without the upper limit.
  EXPECT_FLOAT_EQ(Tracker.GetProgress(), 1.f);
}

TEST(LoadingProgressTracker, WhatTheFractionIsDividedByDependsOnThePhase) {
  FTracker Tracker;
  // Idle: by the packages queued.
  for (INT Index = 0; Index < 4; ++Index) Tracker.NotePackageQueued(1);
  Tracker.NotePackageFinished(1);
  // One of four queued is finished. The counters survive because three are still open.
  EXPECT_FLOAT_EQ(Tracker.GetProgress(), 0.25f);

  // A load without an expected count shows no percentage.
  Tracker.BeginMapLoadTracking(TEXT("SomeMapNotInTheTable"));
  EXPECT_EQ(Tracker.GetState().mPhase, FTracker::Phase_Untracked);
  EXPECT_FLOAT_EQ(Tracker.GetProgress(), -1.f);

  // The transition map's -1 divides nothing.
  FTracker Transition;
  Transition.BeginMapLoadTracking(TEXT("000_TRANSITION_PERSISTENT"));
  EXPECT_EQ(Transition.GetState().mExpectedCount, -1);
  LoadPackages(Transition, 3, 1);
  // Three finished over -1 would give a negative fraction, so 0 is expected instead.
  EXPECT_FLOAT_EQ(Transition.GetProgress(), 0.f);

  // Idle with nothing queued.
  EXPECT_FLOAT_EQ(FTracker().GetProgress(), 0.f);
}

TEST(LoadingProgressTracker, CreatingExportsFillsTheCurrentPackagesStep) {
  FTracker Tracker;
  for (INT Created = 1; Created <= 40; ++Created) {
    // The return value is a percentage while the state keeps a fraction: 10 of 40 exports returns
    // 25 and stores 0.25.
    EXPECT_FLOAT_EQ(Tracker.NoteExportCreated(Created, 40), Created * 2.5f);
    EXPECT_NEAR(Tracker.GetState().mCurrentPackageProgress, Created * 0.025f, 1e-6f);
  }
  EXPECT_FLOAT_EQ(Tracker.NoteExportCreated(0, 0), 100.f);  // no exports: nothing left to make
  Tracker.NotePackageTicked(30.f);
  EXPECT_FLOAT_EQ(Tracker.GetState().mCurrentPackageProgress, 0.3f);
  // Finishing must zero the step, or the package would count twice: once as finished and once as
  // progress.
  Tracker.NotePackageFinished(2);
  EXPECT_FLOAT_EQ(Tracker.GetState().mCurrentPackageProgress, 0.f);
}

TEST(LoadingProgressTracker, ALoadEndsOnTheTenthQuietFrameAfterEverythingQueuedFinished) {
  FTracker Tracker;
  Tracker.BeginMapLoadTracking(TEXT("GloamTestMap"));
  // Two packages are queued although this map expects 12. The end of a load depends on finished
  // catching up with queued, not on the expected count.
  Tracker.NotePackageQueued(100);
  Tracker.NotePackageQueued(100);
  Tracker.NotePackageFinished(101);
  // Not everything finished: no end, however long it is quiet.
  Tracker.NoteLoaderPassEnd(500);
  EXPECT_EQ(Tracker.GetState().mPhase, FTracker::Phase_Tracked);

  Tracker.NotePackageFinished(600);
  EXPECT_EQ(Tracker.GetState().mLastActivityFrame, 600u);
  // Quiet frames count from the last activity at 600: frame 609 is 9 later and keeps the load, 610
  // is 10 later and ends it.
  for (QWORD Frame = 600; Frame < 610; ++Frame) {
    Tracker.NoteLoaderPassEnd(Frame);
    EXPECT_EQ(Tracker.GetState().mPhase, FTracker::Phase_Tracked) << Frame;
  }
  Tracker.NoteLoaderPassEnd(610);
  EXPECT_EQ(Tracker.GetState().mPhase, FTracker::Phase_Idle);
  EXPECT_EQ(Tracker.GetState().mQueuedPackages, 0);
  EXPECT_EQ(Tracker.GetState().mFinishedPackages, 0);
  // A frame counter behind the last activity is not a later frame.
  FTracker Behind;
  Behind.BeginMapLoadTracking(nullptr);
  LoadPackages(Behind, 1, 50);
  // In unsigned arithmetic 3 - 50 wraps to a huge number that would pass for a long quiet, so the
  // difference alone cannot decide.
  Behind.NoteLoaderPassEnd(3);
  EXPECT_EQ(Behind.GetState().mPhase, FTracker::Phase_Untracked);

  // The transition map shows no percentage and stays until the next load.
  FTracker Transition;
  Transition.BeginMapLoadTracking(TEXT("000_Transition_Persistent"));
  LoadPackages(Transition, 2, 10);
  Transition.NoteLoaderPassEnd(1000);
  EXPECT_EQ(Transition.GetState().mPhase, FTracker::Phase_Tracked);
  Transition.BeginMapLoadTracking(TEXT("001_MainMenu_Persistent"));
  EXPECT_EQ(Transition.GetState().mExpectedCount, 5);
  // The menu load ends on its first pass: nothing is outstanding, and starting a load takes no
  // frame, so the last activity is at 10 or before.
  Transition.NoteLoaderPassEnd(1000);
  EXPECT_EQ(Transition.GetState().mPhase, FTracker::Phase_Idle);
}

TEST(LoadingProgressTracker, WhileIdleTheCountersClearOnceEverythingQueuedFinished) {
  FTracker Tracker;
  Tracker.NotePackageQueued(1);
  Tracker.NotePackageQueued(1);
  Tracker.NotePackageFinished(2);
  EXPECT_EQ(Tracker.GetState().mQueuedPackages, 2);
  EXPECT_EQ(Tracker.GetState().mFinishedPackages, 1);
  // The second finish clears both counters at once; while idle there is no wait for quiet frames
  // or a pass end.
  Tracker.NotePackageFinished(3);
  EXPECT_EQ(Tracker.GetState().mQueuedPackages, 0);
  EXPECT_EQ(Tracker.GetState().mFinishedPackages, 0);
}

TEST(LoadingProgressTracker, MapLoadsSetTheCountByPhaseAndName) {
  struct FCase {
    // Phases are written as numbers: 0 idle, 1 untracked, 2 tracked.
    INT PhaseBefore;
    const char* Name;  // null: a change without names
    INT Phase;
    INT Expected;
  };
  const FCase Cases[] = {
      {0, nullptr, 1, 0},
      {0, "000_Transition_Persistent", 2, -1},
      {0, "101_chapter01_persistent", 2, 35},  // names compare without regard to case
      {0, "NotAMapOfOurs", 1, 0},
      {2, nullptr, 1, 0},
      {2, "000_Transition_Persistent", 2, -1},
      {2, "403_Challenge03_Persistent", 2, 10},
      {2, "NotAMapOfOurs", 1, 0},
      {1, nullptr, 1, 0},
      // A load without a count ignores names until it ends: the count of the map before stays.
      {1, "000_Transition_Persistent", 1, 0},
      {1, "200_City_Persistent", 1, 0},
      // The entry map is not the table's nor the transition's.
      {0, "000_Entry", 1, 0},
  };
  for (const FCase& Case : Cases) {
    FTracker Tracker;
    // A new tracker is already in phase 0; a null name takes it to 1 and a map with a known count
    // to 2.
    if (Case.PhaseBefore == 1) Tracker.BeginMapLoadTracking(nullptr);
    if (Case.PhaseBefore == 2) Tracker.BeginMapLoadTracking(TEXT("GloamTestMap"));
    ASSERT_EQ(Tracker.GetState().mPhase, Case.PhaseBefore);
    Tracker.BeginMapLoadTracking(Case.Name);
    EXPECT_EQ(Tracker.GetState().mPhase, Case.Phase) << (Case.Name ? Case.Name : "(none)") << " from " << Case.PhaseBefore;
    EXPECT_EQ(Tracker.GetState().mExpectedCount, Case.Expected)
        << (Case.Name ? Case.Name : "(none)") << " from " << Case.PhaseBefore;
  }
}

TEST(LoadingProgressTracker, TheFirstMapIsTrackedWhateverThePhase) {
  struct FCase {
    const char* Name;
    INT Phase;
    INT Expected;
  };
  const FCase Cases[] = {
      {"000_entry", 2, -1},
      {"001_MainMenu_Persistent", 2, 5},
      {"000_Transition_Persistent", 1, 0},  // the transition map is for later loads
      {"Elsewhere", 1, 0},
      {nullptr, 1, 0},
  };
  for (const FCase& Case : Cases) {
    FTracker Tracker;
    Tracker.BeginMapLoadTracking(nullptr);  // a load without a count would ignore later names
    // The first load replaces even an untracked phase. The entry map gets the -1 here that the
    // transition map gets in later loads.
    Tracker.BeginInitialMapLoadTracking(Case.Name);
    EXPECT_EQ(Tracker.GetState().mPhase, Case.Phase) << (Case.Name ? Case.Name : "(none)");
    EXPECT_EQ(Tracker.GetState().mExpectedCount, Case.Expected) << (Case.Name ? Case.Name : "(none)");
  }
}

TEST(LoadingProgressTracker, TheTableHoldsOurPersistentMapsWithTheirCounts) {
  FTracker Tracker;
  struct FCase {
    const char* Name;
    INT Expected;
  };
  const FCase Cases[] = {
      {"101_Chapter01_Persistent", 35},
      {"107_Chapter07_Persistent", 14},
      {"114_Chapter14_Persistent", 26},
      {"200_City_Persistent", 84},
      {"201_Outskirts_Persistent", 52},
      {"GloamTestMap", 12},
      {"001_MainMenu_Persistent", 5},
      {"002_Intro_Cinematic_Persistent", 7},
      {"304_SideQuest04_Persistent", 25},
      {"307_SideQuest07_Persistent", 17},
      {"402_Challenge02_Persistent", 15},
      {"000_Entry", INDEX_NONE},
      {"000_Transition_Persistent", INDEX_NONE},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(Tracker.FindExpectedCount(Case.Name), Case.Expected) << Case.Name;
}

TEST(LoadingProgressTracker, AGameFlowResetKeepsOnlyThePackagesStillLoading) {
  FTracker Tracker;
  Tracker.BeginMapLoadTracking(TEXT("GloamTestMap"));
  for (INT Index = 0; Index < 5; ++Index) Tracker.NotePackageQueued(1);
  Tracker.NotePackageFinished(2);
  Tracker.NotePackageFinished(2);
  // Two of five are finished, so three stay queued and the finished count restarts at 0.
  Tracker.ResetForGameFlow();
  EXPECT_EQ(Tracker.GetState().mPhase, FTracker::Phase_Idle);
  EXPECT_EQ(Tracker.GetState().mQueuedPackages, 3);
  EXPECT_EQ(Tracker.GetState().mFinishedPackages, 0);

  // All finished: both counters clear.
  FTracker AllDone;
  AllDone.BeginMapLoadTracking(nullptr);
  LoadPackages(AllDone, 4, 1);
  // Outside the idle phase the counters stay at 4 after the last finish, so it is the reset that
  // clears them.
  ASSERT_EQ(AllDone.GetState().mQueuedPackages, 4);
  AllDone.ResetForGameFlow();
  EXPECT_EQ(AllDone.GetState().mPhase, FTracker::Phase_Idle);
  EXPECT_EQ(AllDone.GetState().mQueuedPackages, 0);
  EXPECT_EQ(AllDone.GetState().mFinishedPackages, 0);
}

TEST(LoadingProgressTracker, FeedingFromSeveralThreadsLosesNoCountAndReadersSeeAFraction) {
  FTracker Tracker;
  // The map needs an expected count: an untracked load reports -1, which the reader would count as
  // a bad read.
  Tracker.BeginMapLoadTracking(TEXT("102_Chapter02_Persistent"));
  constexpr INT NumFeeders = 6;
  constexpr INT PackagesEach = 2000;
  std::atomic<bool> bDone{false};
  std::atomic<INT> BadReads{0};
  std::thread Reader([&] {
    while (!bDone.load()) {
      const FLOAT Progress = Tracker.GetProgress();
      // The negated range also catches a NaN, for which both comparisons are false.
      if (!(Progress >= 0.f && Progress <= 1.f)) BadReads.fetch_add(1);
    }
  });
  std::vector<std::thread> Feeders;
  for (INT Feeder = 0; Feeder < NumFeeders; ++Feeder) {
    Feeders.emplace_back([&, Feeder] {
      for (INT Index = 0; Index < PackagesEach; ++Index) {
        Tracker.NotePackageQueued((QWORD)Index);
        Tracker.NoteExportCreated(Index % 10, 10);
        Tracker.NotePackageFinished((QWORD)Index);
        // Never quiet long enough to end the load: the counts stay to be checked.
        if (Feeder == 0) Tracker.NoteLoaderPassEnd(0);
      }
    });
  }
  for (std::thread& Feeder : Feeders) Feeder.join();
  // The reader stops only after the feeders are joined, so it can read during the whole feeding.
  // Both joins come before the checks, which then see settled counters.
  bDone.store(true);
  Reader.join();
  EXPECT_EQ(BadReads.load(), 0);
  // Six feeders with 2000 packages each make 12000; an increment lost between threads would leave
  // less.
  EXPECT_EQ(Tracker.GetState().mQueuedPackages, NumFeeders * PackagesEach);
  EXPECT_EQ(Tracker.GetState().mFinishedPackages, NumFeeders * PackagesEach);
  EXPECT_FLOAT_EQ(Tracker.GetProgress(), 1.f);
}

TEST(LoadingProgressTracker, TheProcessHasOneTracker) {
  EXPECT_EQ(&GetLoadingProgressTracker(), &GetLoadingProgressTracker());
}

}  // namespace
