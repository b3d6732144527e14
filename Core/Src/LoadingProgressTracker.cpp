/*
 * Turns package loading events into a progress value from 0 to 1. The Begin methods look up how
 * many packages a map should stream and choose the phase, the Note methods count queued and
 * finished packages and the share done of the current one, and GetProgress divides the two.
 * Tracking ends through ResetForGameFlow or when NoteLoaderPassEnd finds the loader quiet for long
 * enough. The entry points take mLock themselves, while FindExpectedCountLocked relies on its
 * caller holding it.
 */
#include "LoadingProgressTracker.h"

#include "UnCString.h"

#include <algorithm>

namespace {

struct FMapSteps {
  const TCHAR* mName;
  INT mSteps;
};

// Our persistent maps with the packages a load of each is expected to stream (see the header).
const FMapSteps gMapSteps[] = {
    {TEXT("101_Chapter01_Persistent"), 35},
    {TEXT("102_Chapter02_Persistent"), 46},
    {TEXT("103_Chapter03_Persistent"), 50},
    {TEXT("104_Chapter04_Persistent"), 52},
    {TEXT("105_Chapter05_Persistent"), 48},
    {TEXT("106_Chapter06_Persistent"), 49},
    {TEXT("107_Chapter07_Persistent"), 14},
    {TEXT("108_Chapter08_Persistent"), 40},
    {TEXT("109_Chapter09_Persistent"), 52},
    {TEXT("110_Chapter10_Persistent"), 30},
    {TEXT("111_Chapter11_Persistent"), 48},
    {TEXT("112_Chapter12_Persistent"), 53},
    {TEXT("113_Chapter13_Persistent"), 48},
    {TEXT("114_Chapter14_Persistent"), 26},
    {TEXT("200_City_Persistent"), 84},
    {TEXT("201_Outskirts_Persistent"), 52},
    {TEXT("GloamTestMap"), 12},
    {TEXT("001_MainMenu_Persistent"), 5},
    {TEXT("002_Intro_Cinematic_Persistent"), 7},
    {TEXT("301_SideQuest01_Persistent"), 18},
    {TEXT("302_SideQuest02_Persistent"), 16},
    {TEXT("303_SideQuest03_Persistent"), 13},
    {TEXT("304_SideQuest04_Persistent"), 25},
    {TEXT("305_SideQuest05_Persistent"), 21},
    {TEXT("306_SideQuest06_Persistent"), 17},
    {TEXT("307_SideQuest07_Persistent"), 17},
    {TEXT("401_Challenge01_Persistent"), 25},
    {TEXT("402_Challenge02_Persistent"), 15},
    {TEXT("403_Challenge03_Persistent"), 10},
};

// Neither of these maps is in the table; the Begin methods give them an expected count of -1
// instead.
const TCHAR* const gEntryMap = TEXT("000_Entry");
const TCHAR* const gTransitionMap = TEXT("000_Transition_Persistent");

}  // namespace

FLoadingProgressTracker::FLoadingProgressTracker() : mLock(4000) {
  for (const FMapSteps& Map : gMapSteps) mExpectedSteps.Set(FString(Map.mName), Map.mSteps);
}

INT FLoadingProgressTracker::FindExpectedCountLocked(const TCHAR* _MapName) const {
  if (!_MapName) return INDEX_NONE;
  const INT* Steps = mExpectedSteps.Find(FString(_MapName));
  return Steps ? *Steps : INDEX_NONE;
}

INT FLoadingProgressTracker::FindExpectedCount(const TCHAR* _MapName) {
  FScopeLock Lock(&mLock);
  return FindExpectedCountLocked(_MapName);
}

// Sets the phase whatever it was before, unlike BeginMapLoadTracking. A null or unlisted name
// leads to Phase_Untracked.
void FLoadingProgressTracker::BeginInitialMapLoadTracking(const TCHAR* _MapName) {
  FScopeLock Lock(&mLock);
  if (_MapName && appStricmp(_MapName, gEntryMap) == 0) {
    mExpectedCount = -1;
    mPhase = Phase_Tracked;
    return;
  }
  const INT Steps = FindExpectedCountLocked(_MapName);
  mExpectedCount = Steps == INDEX_NONE ? 0 : Steps;
  mPhase = Steps == INDEX_NONE ? Phase_Untracked : Phase_Tracked;
}

void FLoadingProgressTracker::BeginMapLoadTracking(const TCHAR* _MapName) {
  FScopeLock Lock(&mLock);
  if (!_MapName) {
    mExpectedCount = 0;
    mPhase = Phase_Untracked;
    return;
  }
  // An untracked load stays untracked through later map changes, until a reset, a quiet loader or
  // a new initial load changes the phase.
  if (mPhase == Phase_Untracked) return;
  if (appStricmp(_MapName, gTransitionMap) == 0) {
    // With -1 the progress stays at 0 and NoteLoaderPassEnd does not end the tracking, so it
    // carries on into the map that follows.
    mExpectedCount = -1;
    mPhase = Phase_Tracked;
    return;
  }
  const INT Steps = FindExpectedCountLocked(_MapName);
  mExpectedCount = Steps == INDEX_NONE ? 0 : Steps;
  mPhase = Steps == INDEX_NONE ? Phase_Untracked : Phase_Tracked;
}

void FLoadingProgressTracker::ResetForGameFlow() {
  FScopeLock Lock(&mLock);
  mPhase = Phase_Idle;
  if (mQueuedPackages == mFinishedPackages) {
    ClearCountersLocked();
  } else {
    // Packages still in flight are kept so that their later finish calls match up: 10 queued and 7
    // finished become 3 and 0.
    mQueuedPackages -= mFinishedPackages;
    mFinishedPackages = 0;
  }
}

void FLoadingProgressTracker::NotePackageQueued(QWORD _FrameCounter) {
  FScopeLock Lock(&mLock);
  ++mQueuedPackages;
  mLastActivityFrame = _FrameCounter;
}

FLOAT FLoadingProgressTracker::NoteExportCreated(INT _CreatedExports, INT _ExportCount) {
  // A package without exports counts as complete, which also avoids dividing by zero. Percent is
  // returned but a fraction is stored: 3 of 4 exports give 75 and 0.75.
  const FLOAT Percent = _ExportCount > 0 ? (FLOAT)_CreatedExports * 100.f / (FLOAT)_ExportCount : 100.f;
  FScopeLock Lock(&mLock);
  mCurrentPackageProgress = Percent * 0.01f;
  return Percent;
}

void FLoadingProgressTracker::NotePackageTicked(FLOAT _PackageProgressPercent) {
  FScopeLock Lock(&mLock);
  mCurrentPackageProgress = _PackageProgressPercent * 0.01f;
}

void FLoadingProgressTracker::NotePackageFinished(QWORD _FrameCounter) {
  FScopeLock Lock(&mLock);
  mLastActivityFrame = _FrameCounter;
  // The package now counts as a whole one in mFinishedPackages, so its partial share must go or it
  // would be counted twice.
  mCurrentPackageProgress = 0.f;
  ++mFinishedPackages;
  // NoteLoaderPassEnd does nothing while idle, so the counters are cleared here as soon as the
  // last queued package is done.
  if (mPhase == Phase_Idle && mFinishedPackages == mQueuedPackages) ClearCountersLocked();
}

// Equal counts alone do not end a load, as more packages may be queued shortly; the loader must
// also have been quiet for IdleFramesToEnd frames.
void FLoadingProgressTracker::NoteLoaderPassEnd(QWORD _FrameCounter) {
  FScopeLock Lock(&mLock);
  if (mPhase == Phase_Idle || mQueuedPackages != mFinishedPackages || mExpectedCount == -1) return;
  // Written as an addition: a frame counter behind the last activity never counts as later.
  if (_FrameCounter < mLastActivityFrame + IdleFramesToEnd) return;
  mPhase = Phase_Idle;
  ClearCountersLocked();
}

FLOAT FLoadingProgressTracker::GetProgress() {
  FScopeLock Lock(&mLock);
  INT Divisor = 0;
  if (mPhase == Phase_Idle) {
    // With no map tracked, progress is measured against what has been queued so far, so it can
    // drop when more is queued.
    Divisor = mQueuedPackages;
  } else if (mPhase == Phase_Tracked) {
    Divisor = mExpectedCount;
  } else {
    // Negative tells the caller that no estimate exists, as opposed to 0 for a load that has not
    // advanced.
    return -1.f;
  }
  if (Divisor == 0 || Divisor == -1) return 0.f;
  // With 35 expected, 7 finished and half of the next one loaded, this is 7.5 / 35, about 0.21.
  const FLOAT Fraction = ((FLOAT)mFinishedPackages + mCurrentPackageProgress) / (FLOAT)Divisor;
  // A map may stream more packages than its table entry says, which would push the fraction past
  // 1.
  return std::clamp(Fraction, 0.f, 1.f);
}

// Copies the fields under one lock, so they belong to the same moment.
FLoadingProgressTracker::FState FLoadingProgressTracker::GetState() {
  FScopeLock Lock(&mLock);
  return {mLastActivityFrame, mPhase, mCurrentPackageProgress, mQueuedPackages, mFinishedPackages, mExpectedCount};
}

FLoadingProgressTracker& GetLoadingProgressTracker() {
  static FLoadingProgressTracker Tracker;
  return Tracker;
}
