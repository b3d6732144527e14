// Ticking: the tick groups actors and components run in, the kinds of world tick, and objects that
// the world ticks without being actors (FTickableObject). The game adds its own steps to the world
// tick through the world's hooks (UWorld::OnPreDilateTime and the others).
//
// The world tick, in order (UWorld::Tick):
//   1. time: OnPreDilateTime, then the frame time is dilated and clamped, and the world info's
//      clocks advance (game time only while not paused: UWorld::IsPaused, with OnIsPaused);
//   2. OnBeginTick, every frame, paused or not;
//   3. each tick group in order: the priority pass (actors with bTickPriority), OnTickGroupPass
//      (bPriorityPass TRUE), the normal pass, OnTickGroupPass (FALSE); only while actors tick (not
//      paused, not a time-only tick). Tickable objects follow the async groups;
//   4. the deferred component updates, then OnComponentsUpdated, every frame;
//   5. the end-of-tick clean-up of destroyed actors, OnEndTick, the debug-draw recorders, and the
//      safe point where a requested garbage collection runs.
#pragma once

#include "CoreTypes.h"
#include "UnObjBase.h"

class UWorld;

// The groups actors tick in, in this order. Values are the engine's.
enum ETickingGroup : BYTE {
  TG_PreAsyncWork = 0,
  TG_DuringAsyncWork = 1,
  TG_PostAsyncWork = 2,
  TG_PostUpdateWork = 3,
  TG_EffectsUpdateWork = 4,
  TG_MAX = 5,
};
DECLARE_ENUM(ETickingGroup)

// What a world tick does.
enum ELevelTick {
  LEVELTICK_TimeOnly = 0,       // advance time only
  LEVELTICK_ViewportsOnly = 1,  // advance time and viewports (the editor's)
  LEVELTICK_All = 2,            // everything
  LEVELTICK_PauseTick = 3,      // what actors that tick while paused are told
};

// An object the world ticks once per frame, after the asynchronous-work groups, while it exists:
// it registers itself on construction and leaves on destruction (also from inside a tick).
// Objects made during a tick are first ticked on the next frame. Game thread only.
class FTickableObject {
public:
  FTickableObject();
  virtual ~FTickableObject();
  FTickableObject(const FTickableObject&) = delete;
  FTickableObject& operator=(const FTickableObject&) = delete;

  virtual void Tick(FLOAT DeltaSeconds) = 0;
  // Asked every frame before Tick.
  virtual UBOOL IsTickable() const = 0;
  virtual UBOOL IsTickableWhenPaused() const { return FALSE; }

  // Ticks every registered object that wants it: IsTickable, and IsTickableWhenPaused while paused.
  static void TickObjects(FLOAT DeltaSeconds, UBOOL bIsPaused);
  static INT GetNumTickableObjects();
};

