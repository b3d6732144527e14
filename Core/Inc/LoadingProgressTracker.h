// The loading-progress tracker: how far the current map load has come, for the loading screen's bar.
//
// The engine cannot tell how many packages a map load will stream, so the tracker keeps, for each
// persistent map, how many a load of it is expected to take, and counts packages as the engine's
// asynchronous loader queues and finishes them. One tracker per process (GetLoadingProgressTracker);
// every call takes its lock, so the loader (game thread) and the loading screen (movie thread) may
// use it at once.
//
// Who calls what:
//   engine start-up, for the first map, and
//   every map load ............................. BeginInitialMapLoadTracking
//   seamless map changes ....................... BeginMapLoadTracking (null for a change without names)
//   (both from the engine's map-loading hooks, which InitEngineExtensions listens on)
//   the asynchronous loader, through its hooks (InitCoreExtensions registers the feed):
//     a package enters its queue ............... NotePackageQueued (once per package: not for one that
//                                                is queued already; also for each extra package
//                                                queued along with it)
//     after each export it creates ............. NoteExportCreated (returns the package's progress)
//     after each pass of a package's tick ...... NotePackageTicked
//     a package's objects are finished ......... NotePackageFinished
//     at the end of each processing pass ....... NoteLoaderPassEnd
//   a game-flow interaction that starts ........ ResetForGameFlow
//   the loading screen ......................... GetProgress
// The frame numbers are the engine's frame counter.
//
// The expected counts, by our persistent maps (kept in this order):
//   story chapters   "101_Chapter01_Persistent" .. "114_Chapter14_Persistent":
//                    35, 46, 50, 52, 48, 49, 14, 40, 52, 30, 48, 53, 48, 26
//   further maps     "200_City_Persistent" 84, "201_Outskirts_Persistent" 52, "GloamTestMap" 12
//   main menu        "001_MainMenu_Persistent" 5
//   cinematic        "002_Intro_Cinematic_Persistent" 7
//   side quests      "301_SideQuest01_Persistent" .. "307_SideQuest07_Persistent": 18, 16, 13, 25, 21, 17, 17
//   challenges       "401_Challenge01_Persistent" .. "403_Challenge03_Persistent": 25, 15, 10
// Names compare without regard to case. Two names are handled outside the table, both with the
// count -1 (a load that shows no percentage): "000_Entry" by BeginInitialMapLoadTracking and
// "000_Transition_Persistent" by BeginMapLoadTracking.
#pragma once

#include "CoreTypes.h"
#include "UnMap.h"
#include "UnString.h"
#include "UnSync.h"

class FLoadingProgressTracker {
public:
  enum EPhase : INT {
    Phase_Idle = 0,       // no map load is tracked
    Phase_Untracked = 1,  // a load without an expected count
    Phase_Tracked = 2,    // a load with an expected count (or -1)
  };
  // Frames without package activity, once everything queued has finished, before a load ends.
  enum { IdleFramesToEnd = 10 };

  FLoadingProgressTracker();
  FLoadingProgressTracker(const FLoadingProgressTracker&) = delete;
  FLoadingProgressTracker& operator=(const FLoadingProgressTracker&) = delete;

  // The first map, whatever the phase: "000_Entry" gives -1 and Phase_Tracked; a table map its
  // count and Phase_Tracked; any other name (or none) 0 and Phase_Untracked.
  void BeginInitialMapLoadTracking(const TCHAR* _MapName);
  // A map load or change. Null (no name): 0 and Phase_Untracked, whatever the phase. With a name,
  // only while idle or tracked (a load without a count keeps ignoring names until it ends):
  // "000_Transition_Persistent" gives -1 and Phase_Tracked, a table map its count and Phase_Tracked,
  // any other 0 and Phase_Untracked.
  void BeginMapLoadTracking(const TCHAR* _MapName);
  // Idle again; finished packages are taken off the queued ones (both 0 when all had finished).
  void ResetForGameFlow();

  void NotePackageQueued(QWORD _FrameCounter);
  // After export _CreatedExports of _ExportCount: the package's progress in percent, which also
  // becomes the current package's progress (as a fraction). 100 for a package without exports.
  FLOAT NoteExportCreated(INT _CreatedExports, INT _ExportCount);
  // The package's progress in percent after a pass of its tick.
  void NotePackageTicked(FLOAT _PackageProgressPercent);
  // While idle, the counters clear once everything queued has finished.
  void NotePackageFinished(QWORD _FrameCounter);
  // Ends a tracked load (idle, counters cleared) once everything queued has finished, at least
  // IdleFramesToEnd frames have passed since the last queued or finished package, and the load
  // shows a percentage (count not -1).
  void NoteLoaderPassEnd(QWORD _FrameCounter);

  // -1 for a load without a count (Phase_Untracked). Else (finished + current package's progress)
  // divided by the queued count (idle) or the expected count (tracked), clamped to 0..1; 0 when
  // that divisor is 0 or -1.
  FLOAT GetProgress();

  // The map's expected count, INDEX_NONE when the table has no such map.
  INT FindExpectedCount(const TCHAR* _MapName);

  // The state at one moment (read under the lock), for tests and statistics.
  struct FState {
    QWORD mLastActivityFrame;
    INT mPhase;
    FLOAT mCurrentPackageProgress;
    INT mQueuedPackages;
    INT mFinishedPackages;
    INT mExpectedCount;
  };
  FState GetState();

private:
  void ClearCountersLocked() {
    mQueuedPackages = 0;
    mFinishedPackages = 0;
  }
  INT FindExpectedCountLocked(const TCHAR* _MapName) const;

  FCriticalSection mLock;
  TMap<FString, INT> mExpectedSteps;
  QWORD mLastActivityFrame = 0;
  INT mPhase = Phase_Idle;
  FLOAT mCurrentPackageProgress = 0.f;
  INT mQueuedPackages = 0;
  INT mFinishedPackages = 0;
  INT mExpectedCount = 0;
};

// The process's tracker, made on first use and destroyed at exit.
FLoadingProgressTracker& GetLoadingProgressTracker();
