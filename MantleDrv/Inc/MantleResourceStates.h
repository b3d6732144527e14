// Resource state tracking: Mantle leaves image and memory states to the application, so every use
// of a resource in a new way records an explicit transition in the command buffer of the context
// that uses it. Each command context keeps the state it leaves every resource in and the state it
// expected at the resource's first use; a context recorded on a deferred rendering thread does not
// know what its parent leaves, so merging it patches the parent with the transitions the child
// expected. A process-wide record keeps the last known state of every resource across frames.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "Mantle.h"

struct MantleCommandContext;

// Image states: Mantle's, and three of the back end's own that are all physically data transfer.
enum : uint32_t {
  IMAGE_STATE_DATA_TRANSFER = 0x1300,
  IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY = 0x1301,
  IMAGE_STATE_GRAPHICS_SHADER_WRITE = 0x1302,
  IMAGE_STATE_COMPUTE_SHADER_READ_ONLY = 0x1304,
  IMAGE_STATE_MULTI_SHADER_READ_ONLY = 0x1307,
  IMAGE_STATE_UNINITIALIZED_TARGET = 0x1309,
  IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL = 0x130a,
  IMAGE_STATE_TARGET_SHADER_ACCESS_OPTIMAL = 0x130b,
  IMAGE_STATE_CLEAR = 0x130c,
  IMAGE_STATE_COPY_SOURCE = 0x130f,
  IMAGE_STATE_COPY_DESTINATION = 0x1310,
  IMAGE_STATE_FRAME_END = 0x1311,
};

// Memory states, likewise.
enum : uint32_t {
  MEMORY_STATE_DATA_TRANSFER = 0x1200,
  MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY = 0x1201,
  MEMORY_STATE_COMPUTE_SHADER_READ_ONLY = 0x1204,
  MEMORY_STATE_MULTI_SHADER_READ_ONLY = 0x1207,
  MEMORY_STATE_INDEX_DATA = 0x1208,
  MEMORY_STATE_COPY_SOURCE = 0x120c,
  MEMORY_STATE_COPY_DESTINATION = 0x120d,
  MEMORY_STATE_FRAME_END = 0x120e,
};

// Using a resource again in one of these states needs no barrier; any other state repeated does.
bool IsNoRepeatImageState(uint32_t _State);
bool IsNoRepeatMemoryState(uint32_t _State);
// States whose memory reference is read-only.
bool IsReadOnlyImageState(uint32_t _State);
bool IsReadOnlyMemoryState(uint32_t _State);
// Whether a transition from _Current to _New is recorded (the back end's own states are all data
// transfer: between them nothing is recorded).
bool NeedsImageTransition(uint32_t _Current, uint32_t _New, bool _bForce);
bool NeedsMemoryTransition(uint32_t _Current, uint32_t _New, bool _bForce);
// The state a recorded transition names: the back end's own states become data transfer.
uint32_t PhysicalImageState(uint32_t _State);
uint32_t PhysicalMemoryState(uint32_t _State);

struct ImageStateEntry {
  GR_IMAGE Image = 0;
  GR_GPU_MEMORY Memory = 0;
  uint32_t Aspect = GR_IMAGE_ASPECT_COLOR;
  uint8_t bCpuVisible = 0;
  uint32_t State = 0;
  uint32_t Key = 0;
  uint32_t FirstState = 0;
  // The first use repeated a state outside the no-repeat set: patched at merge even when the
  // parent is already in that state.
  uint8_t bForce = 0;
};

struct MemoryStateEntry {
  GR_GPU_MEMORY Memory = 0;
  uint64_t Reserved[2] = {};
  uint8_t bCpuVisible = 0;
  uint8_t Flag = 0;  // always zero
  uint32_t State = 0;
  uint32_t FirstState = 0;
  uint8_t bForce = 0;
};

// The aspects of one image have adjacent keys that share all bits but the lowest two.
inline uint32_t ImageStateKey(GR_IMAGE _Image, uint32_t _Aspect) {
  return (uint32_t)(_Aspect - GR_IMAGE_ASPECT_COLOR) | (uint32_t)_Image;
}
inline uint32_t StateKeyOf(const ImageStateEntry& _Entry) { return _Entry.Key; }
inline uint32_t StateKeyOf(const MemoryStateEntry& _Entry) { return (uint32_t)_Entry.Memory; }

// Entries sorted by ascending key; full, the array grows by the step (doubles for a step of 0 or
// less). Entries are plain records: the array is C memory that grows in place.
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
  Entry* begin() { return Entries; }
  Entry* end() { return Entries + Count; }
  const Entry* begin() const { return Entries; }
  const Entry* end() const { return Entries + Count; }
};
using ImageStateList = StateList<ImageStateEntry>;
using MemoryStateList = StateList<MemoryStateEntry>;

// Binary search: true and the entry's position, or false and the position that keeps the order.
template <typename TEntry>
bool FindState(const StateList<TEntry>& _List, uint32_t _Key, uint32_t& _OutPosition);
// Replaces the entry of the same key or inserts it in order.
template <typename TEntry>
void SetState(StateList<TEntry>& _List, const TEntry& _Entry);
// Removes every entry whose key with its lowest two bits cleared is _Key (all aspects of an image).
template <typename TEntry>
void RemoveStates(StateList<TEntry>& _List, uint32_t _Key);
// The entry of that key, or null.
template <typename TEntry>
const TEntry* FindStateEntry(const StateList<TEntry>& _List, uint32_t _Key);

// Kept in each image, per aspect and thread slot: what the context that last used it knows, valid
// only in the frame (the memory manager's epoch) and for the context that wrote it.
struct ImageStateCache {
  enum { NumAspects = 3, NumThreadSlots = 5 };
  struct Entry {
    uint32_t Stamp = 0;
    uint32_t FirstState = 0;
    uint32_t State = 0;
    MantleCommandContext* Context = nullptr;
  };
  Entry Entries[NumAspects * NumThreadSlots];
};

// The process-wide last known states, written at frame end and at resource creation.
struct GlobalStateRecord {
  GlobalStateRecord();
  ~GlobalStateRecord();
  ImageStateList Images;
  MemoryStateList Memories;
};
GlobalStateRecord& GetGlobalStateRecord();

// The state a context knows: its own, else (when its parent is the chain root) its parent's, the
// global record's, or the default; false when the context cannot know.
bool LookUpImageState(const MantleCommandContext& _Context, const ImageStateEntry& _Entry, uint32_t& _OutState,
                      uint32_t* _OutFirstState = nullptr);
bool LookUpMemoryState(const MantleCommandContext& _Context, const MemoryStateEntry& _Entry, uint32_t& _OutState,
                       uint32_t* _OutFirstState = nullptr);

// True when a transition was recorded.
bool TransitionImageState(MantleCommandContext& _Context, GR_GPU_MEMORY _Memory, GR_IMAGE _Image, uint32_t _NewState,
                          uint32_t _Aspect, bool _bCpuVisible, bool _bStateKnown, uint32_t _KnownState,
                          uint32_t _KnownFirstState, bool _bNoForce, bool _bSkipReference);
bool TransitionMemoryState(MantleCommandContext& _Context, GR_GPU_MEMORY _Memory, uint32_t _NewState,
                           bool _bCpuVisible, bool _bStateKnown, uint32_t _KnownState, uint32_t _KnownFirstState,
                           bool _bSkipReference);
// The entry resources use, through their own cache: kind 3 is the calling thread's DMA context,
// anything else its universal context. True when a transition was recorded or the state changed.
bool TransitionImage(ImageStateCache& _Cache, uint32_t _Kind, uint32_t _NewState, GR_GPU_MEMORY _Memory,
                     GR_IMAGE _Image, uint32_t _Aspect, bool _bCpuVisible, bool _bNoForce, bool _bSkipReference);

// A new colour or depth target starts uninitialised: entries in the global record (where its keys
// are absent) with state and first state _State for each aspect given.
void RegisterNewTarget(GR_IMAGE _Image, GR_GPU_MEMORY _Memory, bool _bCpuVisible, const uint32_t* _Aspects,
                       const uint32_t* _States, uint32_t _Count);

// A merged child's first uses patched into its parent's command buffers, and its entries filed
// in the parent.
void MergeIntoParent(MantleCommandContext& _Child);
// Frame end, for the chain's root: the chain's last states into the root and the global record;
// CPU-visible resources return to data transfer.
void ReconcileChainIntoGlobal(MantleCommandContext& _Root);

// Removals of destroyed resources, applied when their frame slot is current again.
void QueueImageStateRemoval(GR_IMAGE _Image);
void QueueMemoryStateRemoval(GR_GPU_MEMORY _Memory);
// Frame end, right after the frame slot advanced: the current slot's removals from the global
// record and the chain root.
void ApplyStateRemovals();
