// The frame-time update the main tick runs first: fixed steps, the maximum tick rate with its
// sleep-then-spin wait, the catch-up mode, the maximum delta and the frame-rate caps near two spots
// of two story levels.
//
// It reads the engine object (GEngine: its maximum tick rate and delta), the current world
// (GWorld: its levels) and the hero's viewpoint (GFrameRateCapViewpoint). All time comes from
// appSeconds and appSleep, so a fake clock drives it in tests.
#pragma once

#include "CoreTypes.h"
#include "UnName.h"
#include "UnVector.h"

// ---- Frame-time values ----

// The frame's time, the previous frame's, and the frame's delta.
extern DOUBLE GCurrentTime;
extern DOUBLE GLastTime;
extern DOUBLE GDeltaTime;
// The delta before the maximum-delta clamp.
extern DOUBLE GUnclampedDeltaTime;
// A fixed-step run: every frame lasts GFixedDeltaTime, however long it took. "PDBENCHMARKFIXEDDELTA="
// switches it on; "FPS=" sets the length.
extern INT GUseFixedTimeStep;
extern DOUBLE GFixedDeltaTime;
// "BENCHMARK": the engine benchmarks, with fixed steps.
extern UBOOL GIsBenchmarking;
// Seconds the updates spent waiting for the maximum tick rate, for the engine's statistics.
extern DOUBLE GFrameIdleSeconds;

// The catch-up mode (LaunchEngineLoop.h declares GFrameTimeCatchUp, BeginFrameTimeCatchUp and
// EndFrameTimeCatchUp) and its anchor and last time.
extern DOUBLE GFrameTimeCatchUpAnchor;
extern DOUBLE GFrameTimeCatchUpLastTime;

// The hero's location when a running game info has a hero record with a hero actor; FALSE
// otherwise (menus, no game). Null: there is never a hero.
typedef bool (*FFrameRateCapViewpoint)(FVector& _OutViewpoint);
extern FFrameRateCapViewpoint GFrameRateCapViewpoint;

// ---- The frame-rate caps ----

struct LevelFrameRateCap {
  FName mLevel;  // the level's package name
  FVector mReferencePoint;
  FLOAT mRadius = 0.f;
  INT mCap = 0;  // frames per second
  FVector mViewpointOffset;
};

enum { LevelFrameRateCapCount = 2 };
// The package names of the two levels.
extern const TCHAR* const FrameRateCapLevelNames[LevelFrameRateCapCount];
// The table, filled on first use.
const LevelFrameRateCap* GetLevelFrameRateCaps();
// The smallest cap of the rows whose level is among _Levels and whose spot lies within its radius
// of _Viewpoint plus the row's offset; 0 when none.
INT FindLevelFrameRateCap(const FVector& _Viewpoint, const FName* _Levels, INT _LevelCount);

// ---- The update ----

// Sets the current, last and delta times and waits as needed. A negative raw delta is fatal.
void UpdateFrameTimeWithLevelFixes();

// Back to the state before the first update, the frame time starting at _Now (tests, and
// initialisation's reset of the timing).
void ResetFrameTime(DOUBLE _Now);
