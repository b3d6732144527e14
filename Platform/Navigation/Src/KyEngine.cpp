/*
 * Keeps the process-wide bridges and the worlds of each engine. Initialize must come before
 * Engine::Create, which otherwise returns null. An engine owns its worlds, updates them each frame
 * and then, unless paused, runs their asynchronous step.
 */
#include "KyEngine.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/RecastAlloc.h>

#include "KyInternal.h"
#include "KyWorld.h"

namespace Ky {

namespace {
struct Globals {
  MemoryBridge* Memory = nullptr;
  RayCastBridge* RayCasts = nullptr;
  LogSink* Log = nullptr;
  bool bInitialized = false;
};
Globals& GetGlobals() {
  static Globals Instance;
  return Instance;
}

void* DetourAllocate(size_t Size, dtAllocHint) { return Ky::Allocate(Size); }
void* RecastAllocate(size_t Size, rcAllocHint) { return Ky::Allocate(Size); }
void DetourFree(void* Block) { Ky::Free(Block); }
}  // namespace

// Both libraries take their hooks once per process; Shutdown leaves them in place, so later frees
// still reach Ky::Free.
void InstallDetourAllocator() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    dtAllocSetCustom(&DetourAllocate, &DetourFree);
    rcAllocSetCustom(&RecastAllocate, &DetourFree);
  });
}

void Initialize(MemoryBridge* Memory, RayCastBridge* RayCasts, LogSink* Log) {
  InstallDetourAllocator();
  Globals& G = GetGlobals();
  G.Memory = Memory;
  G.RayCasts = RayCasts;
  G.Log = Log;
  G.bInitialized = true;
}

// Only forgets the bridges; their owner deletes them.
void Shutdown() {
  Globals& G = GetGlobals();
  G = Globals();
}

bool IsInitialized() { return GetGlobals().bInitialized; }
MemoryBridge* GetMemoryBridge() { return GetGlobals().Memory; }
RayCastBridge* GetRayCastBridge() { return GetGlobals().RayCasts; }
LogSink* GetLogSink() { return GetGlobals().Log; }

Engine* Engine::Create() {
  if (!IsInitialized()) return nullptr;
  return new Engine;
}

Engine::~Engine() {
  while (!Worlds.empty()) DestroyWorld(Worlds.back());
}

World* Engine::CreateWorld() {
  World* NewWorld = new World(this);
  Worlds.push_back(NewWorld);
  return NewWorld;
}

// A world that is not in the list, null included, is ignored. It leaves the list before it is
// cleared, so the engine no longer reaches it while it is torn down.
void Engine::DestroyWorld(World* InWorld) {
  auto Found = std::find(Worlds.begin(), Worlds.end(), InWorld);
  if (Found == Worlds.end()) return;
  Worlds.erase(Found);
  InWorld->Clear();
  delete InWorld;
}

void Engine::PauseAsync() { ++PauseCount; }

// Pauses nest: after two PauseAsync calls only the second resume runs a step, at once rather than
// at the next Update. A resume without a pause does nothing.
void Engine::ResumeAsync() {
  if (PauseCount == 0) return;
  if (--PauseCount == 0) {
    for (World* Each : Worlds) Each->RunAsyncStep();
  }
}

void Engine::Update(float DeltaSeconds) {
  for (World* Each : Worlds) Each->Update(DeltaSeconds);
  // Unpaused, the asynchronous work has nothing to wait for.
  if (PauseCount == 0) {
    for (World* Each : Worlds) Each->RunAsyncStep();
  }
}

}  // namespace Ky
