// Ticking: the tick groups actors and components run in, the kinds of world tick, objects that
// the world ticks without being actors (FTickableObject), and the hooks through which the game
// adds its own steps to the world tick (FWorldTickHook).
//
// The world tick, in order (UWorld::Tick):
//   1. time: the hooks' PreDilateTime, then the frame time is dilated and clamped, and the world
//      info's clocks advance (game time only while not paused);
//   2. the hooks' BeginTick, every frame, paused or not;
//   3. each tick group in order: the priority pass (actors with bTickPriority), the hooks'
//      TickGroupPass(bPriorityPass TRUE), the normal pass, TickGroupPass(FALSE); only while
//      actors tick (not paused, not a time-only tick). Tickable objects follow the async groups;
//   4. the deferred component updates, then the hooks' ComponentsUpdated, every frame;
//   5. the end-of-tick clean-up of destroyed actors, the hooks' EndTick, the debug-draw
//      recorders, and the safe point where a requested garbage collection runs.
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

// The game's steps inside the world tick. Every hook runs for every world, in the order the hooks
// were registered; the defaults do nothing.
class FWorldTickHook {
public:
  virtual ~FWorldTickHook() = default;
  // Before the frame time is dilated: the place to set the world info's TimeDilation.
  virtual void PreDilateTime(UWorld* /*World*/, FLOAT /*UndilatedDeltaSeconds*/) {}
  // Every frame once the world knows whether actors tick (bTickActors).
  virtual void BeginTick(UWorld* /*World*/, ELevelTick /*TickType*/, FLOAT /*DeltaSeconds*/, UBOOL /*bTickActors*/) {}
  // After each pass of a group, only while actors tick.
  virtual void TickGroupPass(UWorld* /*World*/, ETickingGroup /*Group*/, UBOOL /*bPriorityPass*/,
                             ELevelTick /*TickType*/, FLOAT /*DeltaSeconds*/) {}
  // Every frame after the deferred component updates.
  virtual void ComponentsUpdated(UWorld* /*World*/, FLOAT /*DeltaSeconds*/) {}
  // Every frame after the end-of-tick clean-up, before the debug-draw recorders age.
  virtual void EndTick(UWorld* /*World*/, ELevelTick /*TickType*/, FLOAT /*DeltaSeconds*/, UBOOL /*bPaused*/) {}
  // The world's pause test: given what the rules so far answered, the answer with this hook's rules.
  virtual UBOOL IsPaused(const UWorld* /*World*/, UBOOL bPausedSoFar) { return bPausedSoFar; }
};

// A hook is registered once (registering it again does nothing) and must be unregistered before it
// is destroyed.
void RegisterWorldTickHook(FWorldTickHook* Hook);
void UnregisterWorldTickHook(FWorldTickHook* Hook);
INT GetNumWorldTickHooks();
FWorldTickHook* GetWorldTickHook(INT Index);

// A hook registered while it lives.
template <class T> class TScopedWorldTickHook : public T {
public:
  template <class... A> explicit TScopedWorldTickHook(A&&... Args) : T(static_cast<A&&>(Args)...) {
    RegisterWorldTickHook(this);
  }
  ~TScopedWorldTickHook() override { UnregisterWorldTickHook(this); }
};
