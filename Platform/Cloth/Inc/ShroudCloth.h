// The cloth kit as the engine's skeletal meshes reach it: cloth assets with their levels of detail
// (each level's simulation data as three data words), cloth instances that a mesh component owns,
// and the per-frame update scheduling: an instance's update is queued into a batch of at most 16,
// a full batch (or an open one when the batching window closes) is handed to the worker pool, and
// each update's result is applied to the instance's render object on the rendering thread.
//
// Nothing is simulated on this machine: a batch's work records which levels it ran, and applying
// a result sets the render object's level. Who runs batches and render commands is the
// integrator's (FClothUpdateSink), so the engine hands them to its worker pool and rendering
// thread, and tests run them when they choose.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Shroud {

inline constexpr int MaxBatchEntries = 16;

struct FClothLevel {
  std::uint32_t DataWords[3] = {};
};

// What an asset's cloth takes from outside: directional impulses, radial impulses, wind.
inline constexpr std::uint32_t ClothCap_DirectionalImpulse = 0x1;
inline constexpr std::uint32_t ClothCap_RadialImpulse = 0x2;
inline constexpr std::uint32_t ClothCap_Wind = 0x4;

struct FClothAsset {
  std::vector<FClothLevel> Levels;
  // The asset blends between its base and an alternate configuration.
  bool bHasAltConfiguration = false;
  std::uint32_t Capabilities = 0;
};

// One impulse handed to an instance: radial (from Location, falling off with the squared
// distance by Falloff, within Radius) or along Direction within Radius.
struct FClothImpulse {
  bool bRadial = false;
  float Location[3] = {};
  float Direction[3] = {};
  float Strength = 0.f;
  float Radius = 0.f;
  float Falloff = 0.f;
};

// What the renderer draws of one instance: the level whose result was applied last.
struct FClothRenderObject {
  int AppliedLevel = -1;
  int Updates = 0;
};

struct FClothInstance {
  const FClothAsset* Asset = nullptr;
  int MinLevel = 0;
  // 0 base, 1 alternate.
  float AltWeight = 0.f;
  // Updates queued and not yet applied: the game thread increments, the rendering thread
  // decrements.
  std::atomic<int> PendingUpdates{0};
  FClothRenderObject RenderObject;
  // Levels whose simulation ran (by the worker that ran the batch).
  std::vector<int> SimulatedLevels;
  // What the game handed the instance for its next simulation: impulses and the wind velocity
  // (kept; the simulation here does not move cloth by them).
  std::vector<FClothImpulse> Impulses;
  float WindVelocity[3] = {};

  void AddRadialImpulse(const float InLocation[3], float InStrength, float InRadius, float InFalloff);
  void AddDirectionalImpulse(const float InLocation[3], const float InDirection[3], float InStrength, float InRadius);
  void SetWindVelocity(const float InWind[3]);
};

struct FClothUpdateEntry {
  FClothInstance* Instance = nullptr;
  int Level = 0;
  std::uint32_t DataWords[3] = {};
};

struct FClothUpdateBatch {
  FClothUpdateEntry Entries[MaxBatchEntries];
  int Count = 0;
  // Its render commands not yet run, plus one for the scheduler while it is open and then for the
  // worker until it has run: whoever lets go last frees it, so an apply that runs at once never
  // frees a batch still filling or not yet simulated.
  std::atomic<int> References{1};

  // The simulation of every entry.
  void Simulate();
};

// A worker's job for a handed-over batch: simulates it and lets go of it.
void RunClothBatch(FClothUpdateBatch* Batch);
// Applies one entry's result to its instance's render object and ends its pending update; the
// last reference frees the batch. Runs on the rendering thread.
void ApplyClothUpdate(FClothUpdateBatch* Batch, int EntryIndex);

class FClothUpdateSink {
public:
  virtual ~FClothUpdateSink() = default;
  // Takes a closed batch to run RunClothBatch on a worker.
  virtual void HandOverBatch(FClothUpdateBatch* Batch) = 0;
  // Queues ApplyClothUpdate(Batch, EntryIndex) on the rendering thread (or runs it at once).
  virtual void EnqueueApply(FClothUpdateBatch* Batch, int EntryIndex) = 0;
};

// The level an update of Instance runs at for a requested level: the larger of the request and
// the instance's minimum (their difference, at least 0, in the alternative mode), clamped to the
// asset's last level.
int ResolveClothLevel(const FClothInstance& Instance, int RequestedLevel, bool bAlternativeLevelMode);

class FClothUpdateScheduler {
public:
  explicit FClothUpdateScheduler(FClothUpdateSink& InSink) : Sink(InSink) {}
  ~FClothUpdateScheduler() { CloseBatching(); }

  // While open, updates gather into batches of 16; closed, every update is handed over alone.
  void OpenBatching() { bBatching = true; }
  // Hands over a partly filled batch.
  void CloseBatching();
  bool IsBatching() const { return bBatching; }
  bool bAlternativeLevelMode = false;

  // Queues one instance's update for the frame. False, queuing nothing, for an instance without
  // an asset or levels.
  bool QueueClothUpdate(FClothInstance& Instance, int RequestedLevel);

private:
  void HandOver();

  FClothUpdateSink& Sink;
  FClothUpdateBatch* Current = nullptr;
  bool bBatching = false;
};

}  // namespace Shroud
