#include "LaunchFrameTime.h"

#include "LaunchEngineLoop.h"

#include "UnEngine.h"
#include "UnClock.h"
#include "UnErrors.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnWorld.h"

#include <algorithm>

DOUBLE GCurrentTime = 0.0;
DOUBLE GLastTime = 0.0;
DOUBLE GDeltaTime = 1.0 / 30.0;
DOUBLE GUnclampedDeltaTime = 1.0 / 30.0;
INT GUseFixedTimeStep = 0;
DOUBLE GFixedDeltaTime = 1.0 / 30.0;
UBOOL GIsBenchmarking = FALSE;
DOUBLE GFrameIdleSeconds = 0.0;
DOUBLE GFrameTimeCatchUpAnchor = 0.0;
DOUBLE GFrameTimeCatchUpLastTime = 0.0;
FFrameRateCapViewpoint GFrameRateCapViewpoint = nullptr;

const TCHAR* const FrameRateCapLevelNames[LevelFrameRateCapCount] = {
    TEXT("Gloam_Story_Belltower"),
    TEXT("Gloam_Story_Foundry"),
};

namespace {

// Waits longer than this sleep for all but the spin margin, so the frame starts on time.
constexpr DOUBLE SleepThreshold = 0.005;
constexpr DOUBLE SpinMargin = 0.003;
constexpr DOUBLE FirstFrameSeconds = 0.0001;

bool bFrameTimeStarted = false;
DOUBLE gLastFrameTime = 0.0;
INT gTimeWasManipulated = 0;
bool bCapFrameMarkTaken = false;
DOUBLE gCapFrameMark = 0.0;

LevelFrameRateCap gCaps[LevelFrameRateCapCount];
bool bCapsFilled = false;

// The level's package name as the cap table names it: the map package of the level.
FName GetLevelPackageName(const ULevel* _Level) { return _Level->GetOutermost()->GetFName(); }

INT FindCapInWorld(const FVector& _Viewpoint) {
  INT Cap = 0;
  for (ULevel* Level : GWorld->Levels) {
    if (!Level) continue;
    const FName Package = GetLevelPackageName(Level);
    const INT Found = FindLevelFrameRateCap(_Viewpoint, &Package, 1);
    if (Found > 0 && (Cap == 0 || Found < Cap)) Cap = Found;
  }
  return Cap;
}

}  // namespace

const LevelFrameRateCap* GetLevelFrameRateCaps() {
  if (!bCapsFilled) {
    gCaps[0] = {FName(FrameRateCapLevelNames[0]), FVector(-11360.73f, -543.92f, 440.52f), 100.f, 70, FVector(0, 0, 0)};
    gCaps[1] = {FName(FrameRateCapLevelNames[1]), FVector(1408.f, -13158.f, 563.f), 150.f, 90,
                FVector(-195.f, 50.f, -90.f)};
    bCapsFilled = true;
  }
  return gCaps;
}

INT FindLevelFrameRateCap(const FVector& _Viewpoint, const FName* _Levels, INT _LevelCount) {
  const LevelFrameRateCap* Caps = GetLevelFrameRateCaps();
  INT Cap = 0;
  for (INT LevelIndex = 0; LevelIndex < _LevelCount; ++LevelIndex) {
    for (INT Row = 0; Row < LevelFrameRateCapCount; ++Row) {
      const LevelFrameRateCap& Entry = Caps[Row];
      if (_Levels[LevelIndex] != Entry.mLevel) continue;
      const FVector Offset = _Viewpoint + Entry.mViewpointOffset - Entry.mReferencePoint;
      if (Offset.SizeSquared() > Entry.mRadius * Entry.mRadius) continue;
      if (Cap == 0 || Entry.mCap < Cap) Cap = Entry.mCap;
    }
  }
  return Cap;
}

void ResetFrameTime(DOUBLE _Now) {
  GCurrentTime = _Now;
  GLastTime = _Now;
  GDeltaTime = 1.0 / 30.0;
  GUnclampedDeltaTime = GDeltaTime;
  GFrameIdleSeconds = 0.0;
  bFrameTimeStarted = false;
  gLastFrameTime = 0.0;
  gTimeWasManipulated = 0;
  bCapFrameMarkTaken = false;
  gCapFrameMark = 0.0;
}

void UpdateFrameTimeWithLevelFixes() {
  const bool bFixedStep = GIsBenchmarking || GUseFixedTimeStep;
  if (!bFrameTimeStarted) {
    gLastFrameTime = GCurrentTime - FirstFrameSeconds;
    bFrameTimeStarted = true;
  }
  GLastTime = GCurrentTime;

  if (bFixedStep) {
    gTimeWasManipulated = 1;
    GDeltaTime = GFixedDeltaTime;
    gLastFrameTime = GCurrentTime;
    GCurrentTime += GDeltaTime;
  } else {
    GCurrentTime = appSeconds();
    if (gTimeWasManipulated) {
      gLastFrameTime = GCurrentTime - GDeltaTime;
      gTimeWasManipulated = 0;
    }
    const FLOAT RawDelta = (FLOAT)(GCurrentTime - gLastFrameTime);
    if (RawDelta < 0.f) {
      // The clock is monotonic; time running backwards means a broken timer.
      appErrorf("Detected negative delta time (%f) - on AMD systems please install the AMD processor driver.",
                RawDelta);
    }

    const FLOAT MaxTickRate = GEngine ? GEngine->GetMaxTickRate(RawDelta, TRUE) : 0.f;
    const DOUBLE WaitTime = MaxTickRate > 0.f ? std::max(1.0 / MaxTickRate - RawDelta, 0.0) : 0.0;
    if (WaitTime > 0.0) {
      const DOUBLE WaitStart = appSeconds();
      const DOUBLE WaitEnd = GCurrentTime + WaitTime;
      if (WaitTime > SleepThreshold) appSleep((FLOAT)(WaitTime - SpinMargin));
      while (GCurrentTime < WaitEnd) {
        GCurrentTime = appSeconds();
        appSleep(0.f);
      }
      GFrameIdleSeconds += appSeconds() - WaitStart;
    }

    if (GFrameTimeCatchUp && GFrameTimeCatchUpAnchor == 0.0) {
      GFrameTimeCatchUpAnchor = GCurrentTime;
      GDeltaTime = GCurrentTime - gLastFrameTime;
    } else if (GFrameTimeCatchUp) {
      GFrameTimeCatchUpAnchor += GDeltaTime;
      GFrameTimeCatchUpLastTime = GCurrentTime;
      GDeltaTime = std::max(GCurrentTime - GFrameTimeCatchUpAnchor, GCurrentTime - gLastFrameTime);
    } else {
      GDeltaTime = GCurrentTime - gLastFrameTime;
    }
    GUnclampedDeltaTime = GDeltaTime;
    gLastFrameTime = GCurrentTime;

    const FLOAT MaxDeltaTime = GEngine ? GEngine->MaxDeltaTime : 0.f;
    if (MaxDeltaTime > 0.f) {
      if (!GWorld) return;
      GDeltaTime = std::min(GDeltaTime, (DOUBLE)MaxDeltaTime);
    }
  }

  FVector Viewpoint;
  if (!GWorld || !GFrameRateCapViewpoint || !GFrameRateCapViewpoint(Viewpoint)) return;
  const INT Cap = FindCapInWorld(Viewpoint);

  if (!bCapFrameMarkTaken) {
    gCapFrameMark = appSeconds();
    bCapFrameMarkTaken = true;
  }
  if (Cap > 0) {
    const DOUBLE CapEnd = gCapFrameMark + 1.0 / Cap;
    while (appSeconds() < CapEnd) appSleep(0.f);
  }
  if (!bFixedStep) gCapFrameMark = appSeconds();
}
