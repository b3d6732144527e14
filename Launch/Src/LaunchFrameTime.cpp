#include "LaunchFrameTime.h"

#include "GloamGameInfo.h"

#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnErrors.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnWorld.h"

#include <algorithm>

FFrameTime GFrameTime;

const TCHAR* const FrameRateCapLevelNames[LevelFrameRateCapCount] = {
    TEXT("Gloam_Story_Belltower"),
    TEXT("Gloam_Story_Foundry"),
};

namespace {

// A wait sleeps for all but this much and spins for the rest: enough to absorb the lateness of a
// sleep's wake-up, short enough that the spin costs little of the processor.
constexpr DOUBLE SpinMargin = 0.00025;
constexpr DOUBLE FirstFrameSeconds = 0.0001;

LevelFrameRateCap gCaps[LevelFrameRateCapCount];
bool bCapsFilled = false;

// The level's package name as the cap table names it: the map package of the level.
FName GetLevelPackageName(const ULevel* _Level) { return _Level->GetOutermost()->GetFName(); }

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

void FFrameTime::Reset(DOUBLE _Now) {
  CurrentTime = _Now;
  LastTime = _Now;
  DeltaTime = 1.0 / 30.0;
  UnclampedDeltaTime = DeltaTime;
  IdleSeconds = 0.0;
  bStarted = false;
  LastFrameTime = 0.0;
  bTimeWasManipulated = 0;
  NextTickDeadline = 0.0;
  bCapFrameMarkTaken = false;
  CapFrameMark = 0.0;
}

void FFrameTime::BeginCatchUp() {
  if (FrameTimeCatchUp || GIsEditor) return;
  FrameTimeCatchUp = 1;
  CatchUpAnchor = 0.0;
  CatchUpLastTime = 0.0;
}

bool FFrameTime::GetCapViewpoint(FVector& _OutViewpoint) const { return GetGloamHeroViewpoint(_OutViewpoint); }

DOUBLE FFrameTime::WaitUntil(DOUBLE _Until) {
  const DOUBLE Start = appSeconds();
  DOUBLE Now = Start;
  if (_Until - Now > SpinMargin) {
    appSleep((FLOAT)(_Until - Now - SpinMargin));
    Now = appSeconds();
  }
  while (Now < _Until) {
    appSleep(0.f);
    Now = appSeconds();
  }
  IdleSeconds += Now - Start;
  return Now;
}

INT FFrameTime::FindCapInWorld(const FVector& _Viewpoint) const {
  INT Cap = 0;
  for (ULevel* Level : GWorld->Levels) {
    if (!Level) continue;
    const FName Package = GetLevelPackageName(Level);
    const INT Found = FindLevelFrameRateCap(_Viewpoint, &Package, 1);
    if (Found > 0 && (Cap == 0 || Found < Cap)) Cap = Found;
  }
  return Cap;
}

void FFrameTime::Update() {
  const bool bFixedStep = GIsBenchmarking || bUseFixedTimeStep;
  if (!bStarted) {
    LastFrameTime = CurrentTime - FirstFrameSeconds;
    bStarted = true;
  }
  LastTime = CurrentTime;

  if (bFixedStep) {
    bTimeWasManipulated = 1;
    DeltaTime = FixedDeltaTime;
    LastFrameTime = CurrentTime;
    CurrentTime += DeltaTime;
    NextTickDeadline = 0.0;
  } else {
    CurrentTime = appSeconds();
    if (bTimeWasManipulated) {
      LastFrameTime = CurrentTime - DeltaTime;
      bTimeWasManipulated = 0;
    }
    const FLOAT RawDelta = (FLOAT)(CurrentTime - LastFrameTime);
    if (RawDelta < 0.f) {
      // The clock is monotonic; time running backwards means a broken timer.
      appErrorf("Detected negative delta time (%f) - on AMD systems please install the AMD processor driver.",
                RawDelta);
    }

    const FLOAT MaxTickRate = GEngine ? GEngine->GetMaxTickRate(RawDelta, TRUE) : 0.f;
    if (MaxTickRate > 0.f) {
      // The frame is due one period after the previous frame was due, not after it happened to
      // end, so the lateness of each wake-up does not add up and the rate holds. A frame that is
      // late already starts the next period from its own start.
      const DOUBLE Period = 1.0 / MaxTickRate;
      const bool bOnSchedule = NextTickDeadline > LastFrameTime - Period && NextTickDeadline <= LastFrameTime + Period;
      const DOUBLE Deadline = (bOnSchedule ? NextTickDeadline : LastFrameTime) + Period;
      if (Deadline > CurrentTime) {
        CurrentTime = WaitUntil(Deadline);
        NextTickDeadline = Deadline;
      } else {
        NextTickDeadline = CurrentTime;
      }
    } else {
      NextTickDeadline = 0.0;
    }

    if (FrameTimeCatchUp && CatchUpAnchor == 0.0) {
      CatchUpAnchor = CurrentTime;
      DeltaTime = CurrentTime - LastFrameTime;
    } else if (FrameTimeCatchUp) {
      CatchUpAnchor += DeltaTime;
      CatchUpLastTime = CurrentTime;
      DeltaTime = std::max(CurrentTime - CatchUpAnchor, CurrentTime - LastFrameTime);
    } else {
      DeltaTime = CurrentTime - LastFrameTime;
    }
    UnclampedDeltaTime = DeltaTime;
    LastFrameTime = CurrentTime;

    const FLOAT MaxDeltaTime = GEngine ? GEngine->MaxDeltaTime : 0.f;
    if (MaxDeltaTime > 0.f) {
      if (!GWorld) return;
      DeltaTime = std::min(DeltaTime, (DOUBLE)MaxDeltaTime);
    }
  }

  FVector Viewpoint;
  if (!GWorld || !GetCapViewpoint(Viewpoint)) return;
  const INT Cap = FindCapInWorld(Viewpoint);

  if (!bCapFrameMarkTaken) {
    CapFrameMark = appSeconds();
    bCapFrameMarkTaken = true;
  }
  DOUBLE Mark = appSeconds();
  if (Cap > 0) {
    // As for the tick rate: the next capped frame is due one share of the second after the last
    // one was due, unless this one is late already.
    const DOUBLE CapEnd = CapFrameMark + 1.0 / Cap;
    if (CapEnd > Mark) {
      WaitUntil(CapEnd);
      Mark = CapEnd;
    }
  }
  if (!bFixedStep) CapFrameMark = Mark;
}

void UpdateFrameTimeWithLevelFixes() { GFrameTime.Update(); }
void BeginFrameTimeCatchUp() { GFrameTime.BeginCatchUp(); }
void EndFrameTimeCatchUp() { GFrameTime.EndCatchUp(); }
