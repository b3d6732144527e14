// The frame-time update the main tick runs first: fixed steps, the maximum tick rate with its
// sleep-then-spin wait, the catch-up mode, the maximum delta and the frame-rate caps near two spots
// of two story levels.
//
// It reads the engine object (GEngine: its maximum tick rate and delta), the current world
// (GWorld: its levels), the hero's viewpoint and the engine's benchmark switch (GIsBenchmarking).
// All time comes from appSeconds and appSleep, so a fake clock drives it in tests.
#pragma once

#include "CoreTypes.h"
#include "UnName.h"
#include "UnVector.h"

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

// ---- The frame time ----

// The process's frame-time values and the update that sets them once a frame. The engine loop owns
// the process's one (GFrameTime); tests make their own.
class FFrameTime {
public:
  FFrameTime() { Reset(0.0); }
  virtual ~FFrameTime() = default;

  // The frame's time, the previous frame's, and the frame's delta.
  DOUBLE CurrentTime = 0.0;
  DOUBLE LastTime = 0.0;
  DOUBLE DeltaTime = 1.0 / 30.0;
  // The delta before the maximum-delta clamp.
  DOUBLE UnclampedDeltaTime = 1.0 / 30.0;
  // A fixed-step run: every frame lasts FixedDeltaTime, however long it took.
  // "PDBENCHMARKFIXEDDELTA=" switches it on; "FPS=" sets the length.
  INT bUseFixedTimeStep = 0;
  DOUBLE FixedDeltaTime = 1.0 / 30.0;
  // Seconds the updates spent waiting for the maximum tick rate and the caps, for the engine's
  // statistics.
  DOUBLE IdleSeconds = 0.0;
  // The catch-up mode the player's moves switch on and off, with its anchor and last time.
  INT FrameTimeCatchUp = 0;
  DOUBLE CatchUpAnchor = 0.0;
  DOUBLE CatchUpLastTime = 0.0;

  // Sets the current, last and delta times and waits as needed. A negative raw delta is fatal.
  void Update();
  // Back to the state before the first update, the frame time starting at _Now (tests, and
  // initialisation's reset of the timing). The fixed step and the catch-up mode stay as they are.
  void Reset(DOUBLE _Now);
  // Unless the mode is on already or the engine runs as editor: on, with its anchor and last time 0.
  void BeginCatchUp();
  void EndCatchUp() { FrameTimeCatchUp = 0; }

protected:
  // The hero's location when a running game info has a hero record with a hero actor; false
  // otherwise (menus, no game).
  virtual bool GetCapViewpoint(FVector& _OutViewpoint) const;

private:
  // Waits until appSeconds reaches _Until: sleeps while more than the spin margin is left, then
  // spins. Returns the time it ended at.
  DOUBLE WaitUntil(DOUBLE _Until);
  // The smallest cap of the world's levels at the viewpoint.
  INT FindCapInWorld(const FVector& _Viewpoint) const;

  bool bStarted = false;
  DOUBLE LastFrameTime = 0.0;
  INT bTimeWasManipulated = 0;
  // Where the maximum tick rate's frames are due: each deadline follows the last one, not the time
  // the frame happened to end, so the rate holds on average.
  DOUBLE NextTickDeadline = 0.0;
  // The same for the frame-rate caps.
  bool bCapFrameMarkTaken = false;
  DOUBLE CapFrameMark = 0.0;
};

extern FFrameTime GFrameTime;

// The frame-time update of the process (GFrameTime.Update()).
void UpdateFrameTimeWithLevelFixes();
// The catch-up mode of the process's frame time: the player's moves begin it, other moves, the
// pawn, the game info and the end of a focus wait end it.
void BeginFrameTimeCatchUp();
void EndFrameTimeCatchUp();
