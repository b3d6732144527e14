// The navigation kit's engine: its global set-up with the user's bridges, and the engine object that
// owns the kit worlds and drives them once per frame. The kit keeps no threads of its own: what a
// threaded kit would do asynchronously (queued queries) runs as one deterministic step when the
// asynchronous work resumes, or at the end of an update that ran unpaused.
#pragma once

#include "KyCore.h"

namespace Ky {

class World;

// Installs the bridges (any may be null) and the global configuration. Again while initialised:
// replaces the bridges.
void Initialize(MemoryBridge* Memory, RayCastBridge* RayCasts, LogSink* Log);
// Drops the bridges and the global configuration; objects still alive then free as they were made.
void Shutdown();
bool IsInitialized();
MemoryBridge* GetMemoryBridge();
RayCastBridge* GetRayCastBridge();
LogSink* GetLogSink();

class Engine : public Object {
public:
  // Null when the kit is not initialised.
  static Engine* Create();
  ~Engine() override;

  World* CreateWorld();
  // Clears and frees one of its worlds.
  void DestroyWorld(World* InWorld);
  const std::vector<World*>& GetWorlds() const { return Worlds; }

  // Every world's asynchronous work; counted (each pause needs its resume). The last resume runs the
  // queued asynchronous queries of every world.
  void PauseAsync();
  void ResumeAsync();
  bool IsAsyncPaused() const { return PauseCount > 0; }

  // Advances every world by the frame time.
  void Update(float DeltaSeconds);

private:
  Engine() = default;
  std::vector<World*> Worlds;
  int PauseCount = 0;
};

}  // namespace Ky
