// What each Mantle command context records of the resources it uses: the state it leaves every
// image aspect and memory object in, and the state it expected at the first use, so that a context
// recorded on a deferred rendering thread can be patched into its parent when it is merged.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "Mantle.h"

struct MantleCommandContext;

struct ImageStateEntry {
  GR_IMAGE Image = 0;
  GR_GPU_MEMORY Memory = 0;
  uint32_t Aspect = 0;
  uint8_t bCpuVisible = 0;
  uint32_t State = 0;
  uint32_t Key = 0;
  uint32_t FirstState = 0;
  uint8_t bForce = 0;
};

struct MemoryStateEntry {
  GR_GPU_MEMORY Memory = 0;
  uint64_t Reserved[2] = {};
  uint8_t bCpuVisible = 0;
  uint8_t Flag = 0;
  uint32_t State = 0;
  uint32_t FirstState = 0;
  uint8_t bForce = 0;
};

// A sorted array of entries; when full it grows by its step (doubles when the step is not positive).
template <class Entry>
struct StateList {
  Entry* Entries = nullptr;
  int32_t Count = 0;
  int32_t Capacity = 0;
  int32_t Step = 0;

  void Init(int32_t _Capacity, int32_t _Step) {
    Free();
    Entries = static_cast<Entry*>(calloc((size_t)_Capacity, sizeof(Entry)));
    Capacity = Entries ? _Capacity : 0;
    Step = _Step;
  }
  void Free() {
    free(Entries);
    Entries = nullptr;
    Count = Capacity = 0;
  }
  void Empty() { Count = 0; }
};

using ImageStateList = StateList<ImageStateEntry>;
using MemoryStateList = StateList<MemoryStateEntry>;

// Brings the child's first uses into the state its parent chain leaves (transitions appended to the
// parent's command buffer) and files the child's entries in the parent.
void MergeIntoParent(MantleCommandContext& _Child);
// At frame end, for the root of the chain: the chain's entries become the global record.
void ReconcileChainIntoGlobal(MantleCommandContext& _Root);
// Removes the memory's entries from the global record and the chain root at its frame slot's next turn.
void QueueMemoryStateRemoval(GR_GPU_MEMORY _Memory);
// At frame end: the removals queued for the frame slot now current.
void ApplyStateRemovals();
