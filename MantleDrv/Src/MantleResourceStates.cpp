#include "MantleResourceStates.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "GpuMemory.h"
#include "MantleCommands.h"

namespace {

constexpr uint32_t AllMips = 0xFFFFFFFFu;

// The pending removals of one frame slot: one list of images, one of memory, each with its lock.
struct FPendingRemovals {
  std::mutex ImageLock;
  std::vector<GR_IMAGE> Images;
  std::mutex MemoryLock;
  std::vector<GR_GPU_MEMORY> Memories;
};

FPendingRemovals& PendingRemovals(uint32_t _FrameSlot) {
  static FPendingRemovals* Slots = new FPendingRemovals[MantleFrameSlotRoom];
  return Slots[_FrameSlot % MantleFrameSlotRoom];
}

template <typename TMutex>
void LockTryFirst(TMutex& _Lock) {
  if (!_Lock.try_lock()) _Lock.lock();
}

void RecordImageTransition(MantleCommandContext& _Context, GR_GPU_MEMORY _Memory, GR_IMAGE _Image, uint32_t _Aspect,
                           uint32_t _From, uint32_t _To) {
  MantleCommandBuffer& Buffer = *CurrentCommandBuffer(_Context);
  AddMemoryReference(Buffer, _Memory, false);
  GR_IMAGE_STATE_TRANSITION Transition;
  Transition.image = _Image;
  Transition.oldState = PhysicalImageState(_From);
  Transition.newState = PhysicalImageState(_To);
  Transition.subresourceRange.aspect = _Aspect;
  Transition.subresourceRange.baseMipLevel = 0;
  Transition.subresourceRange.mipLevels = AllMips;
  Transition.subresourceRange.baseArraySlice = 0;
  Transition.subresourceRange.arraySize = AllMips;
  grCmdPrepareImages(Buffer.Handle, 1, &Transition);
}

void RecordMemoryTransition(MantleCommandContext& _Context, GR_GPU_MEMORY _Memory, uint32_t _From, uint32_t _To) {
  MantleCommandBuffer& Buffer = *CurrentCommandBuffer(_Context);
  AddMemoryReference(Buffer, _Memory, false);
  GR_MEMORY_STATE_TRANSITION Transition;
  Transition.mem = _Memory;
  Transition.oldState = PhysicalMemoryState(_From);
  Transition.newState = PhysicalMemoryState(_To);
  Transition.offset = 0;
  Transition.regionSize = 0;
  grCmdPrepareMemoryRegions(Buffer.Handle, 1, &Transition);
}

// The state the parent chain of a merged context leaves: the first context up the chain whose own
// list has the key, or whose parent is the chain root (it answers through the look-up).
template <typename TEntry, typename FLookUp, typename FList>
bool FindChainState(const MantleCommandContext* _Parent, const TEntry& _Entry, FLookUp&& _LookUp, FList&& _ListOf,
                    uint32_t& _OutState, uint32_t& _OutFirstState, bool& _bOutOwn) {
  for (const MantleCommandContext* Context = _Parent; Context; Context = Context->Parent) {
    if (const TEntry* Own = FindStateEntry(_ListOf(Context), StateKeyOf(_Entry))) {
      _OutState = Own->State;
      _OutFirstState = Own->FirstState;
      _bOutOwn = Context == _Parent;
      return true;
    }
    if (Context->bParentIsRoot) {
      _bOutOwn = false;
      return _LookUp(*Context, _Entry, _OutState, &_OutFirstState);
    }
  }
  return false;
}

MantleCommandContext& LastOfChain(MantleCommandContext& _Root) {
  MantleCommandContext* Last = &_Root;
  while (Last->Child) Last = Last->Child;
  return *Last;
}

}  // namespace

bool IsNoRepeatImageState(uint32_t _State) {
  switch (_State) {
    case IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY:
    case IMAGE_STATE_COMPUTE_SHADER_READ_ONLY:
    case IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL:
    case IMAGE_STATE_TARGET_SHADER_ACCESS_OPTIMAL:
    case IMAGE_STATE_COPY_SOURCE:
    case IMAGE_STATE_COPY_DESTINATION: return true;
    default: return false;
  }
}

bool IsNoRepeatMemoryState(uint32_t _State) {
  switch (_State) {
    case MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY:
    case MEMORY_STATE_COMPUTE_SHADER_READ_ONLY:
    case MEMORY_STATE_INDEX_DATA:
    case MEMORY_STATE_COPY_SOURCE:
    case MEMORY_STATE_COPY_DESTINATION: return true;
    default: return false;
  }
}

bool IsReadOnlyImageState(uint32_t _State) {
  return _State == IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY || _State == IMAGE_STATE_COMPUTE_SHADER_READ_ONLY ||
         _State == IMAGE_STATE_MULTI_SHADER_READ_ONLY;
}

bool IsReadOnlyMemoryState(uint32_t _State) {
  return _State == MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY || _State == MEMORY_STATE_COMPUTE_SHADER_READ_ONLY ||
         _State == MEMORY_STATE_MULTI_SHADER_READ_ONLY || _State == MEMORY_STATE_INDEX_DATA;
}

uint32_t PhysicalImageState(uint32_t _State) {
  // Only the back end's own states fold; a present state is Mantle's own and is named as it is.
  return _State >= IMAGE_STATE_COPY_SOURCE && _State <= IMAGE_STATE_FRAME_END ? IMAGE_STATE_DATA_TRANSFER : _State;
}

uint32_t PhysicalMemoryState(uint32_t _State) {
  return _State >= MEMORY_STATE_COPY_SOURCE && _State <= MEMORY_STATE_FRAME_END ? MEMORY_STATE_DATA_TRANSFER : _State;
}

bool NeedsImageTransition(uint32_t _Current, uint32_t _New, bool _bForce) {
  if (_Current == IMAGE_STATE_COPY_SOURCE || _Current == IMAGE_STATE_FRAME_END) {
    const bool bDataTransfer = _New == IMAGE_STATE_DATA_TRANSFER ||
                               (_New >= IMAGE_STATE_COPY_SOURCE && _New <= IMAGE_STATE_FRAME_END);
    return !bDataTransfer;
  }
  return _Current != _New || _bForce;
}

bool NeedsMemoryTransition(uint32_t _Current, uint32_t _New, bool _bForce) {
  if (_Current == MEMORY_STATE_COPY_SOURCE || _Current == MEMORY_STATE_FRAME_END) {
    const bool bDataTransfer = _New == MEMORY_STATE_DATA_TRANSFER ||
                               (_New >= MEMORY_STATE_COPY_SOURCE && _New <= MEMORY_STATE_FRAME_END);
    return !bDataTransfer;
  }
  return _Current != _New || _bForce;
}

template <typename TEntry>
bool FindState(const StateList<TEntry>& _List, uint32_t _Key, uint32_t& _OutPosition) {
  uint32_t Low = 0, High = (uint32_t)_List.Count;
  while (Low < High) {
    const uint32_t Middle = Low + (High - Low) / 2;
    const uint32_t Key = StateKeyOf(_List.Entries[Middle]);
    if (Key == _Key) {
      _OutPosition = Middle;
      return true;
    }
    if (Key < _Key) {
      Low = Middle + 1;
    } else {
      High = Middle;
    }
  }
  _OutPosition = Low;
  return false;
}

template <typename TEntry>
const TEntry* FindStateEntry(const StateList<TEntry>& _List, uint32_t _Key) {
  uint32_t Position = 0;
  return FindState(_List, _Key, Position) ? &_List.Entries[Position] : nullptr;
}

template <typename TEntry>
void SetState(StateList<TEntry>& _List, const TEntry& _Entry) {
  uint32_t Position = 0;
  if (FindState(_List, StateKeyOf(_Entry), Position)) {
    _List.Entries[Position] = _Entry;
    return;
  }
  if (_List.Count >= _List.Capacity) {
    const int32_t Grown = _List.Step > 0 ? _List.Capacity + _List.Step : (_List.Capacity > 0 ? _List.Capacity * 2 : 1);
    _List.Entries = static_cast<TEntry*>(realloc(_List.Entries, (size_t)Grown * sizeof(TEntry)));
    _List.Capacity = Grown;
  }
  memmove(_List.Entries + Position + 1, _List.Entries + Position, ((size_t)_List.Count - Position) * sizeof(TEntry));
  _List.Entries[Position] = _Entry;
  ++_List.Count;
}

template <typename TEntry>
void RemoveStates(StateList<TEntry>& _List, uint32_t _Key) {
  const uint32_t Base = _Key & ~3u;
  // The aspects of one image are adjacent: find the first and close the gap once.
  uint32_t First = 0;
  FindState(_List, Base, First);
  uint32_t Last = First;
  while (Last < (uint32_t)_List.Count && (StateKeyOf(_List.Entries[Last]) & ~3u) == Base) ++Last;
  if (Last == First) return;
  memmove(_List.Entries + First, _List.Entries + Last, ((size_t)_List.Count - Last) * sizeof(TEntry));
  _List.Count -= (int32_t)(Last - First);
}

template bool FindState(const ImageStateList&, uint32_t, uint32_t&);
template bool FindState(const MemoryStateList&, uint32_t, uint32_t&);
template void SetState(ImageStateList&, const ImageStateEntry&);
template void SetState(MemoryStateList&, const MemoryStateEntry&);
template void RemoveStates(ImageStateList&, uint32_t);
template void RemoveStates(MemoryStateList&, uint32_t);
template const ImageStateEntry* FindStateEntry(const ImageStateList&, uint32_t);
template const MemoryStateEntry* FindStateEntry(const MemoryStateList&, uint32_t);

GlobalStateRecord::GlobalStateRecord() {
  Images.Init(2048, 1024);
  Memories.Init(512, 512);
}

GlobalStateRecord::~GlobalStateRecord() {
  Images.Free();
  Memories.Free();
}

GlobalStateRecord& GetGlobalStateRecord() {
  static GlobalStateRecord* Record = new GlobalStateRecord();
  return *Record;
}

bool LookUpImageState(const MantleCommandContext& _Context, const ImageStateEntry& _Entry, uint32_t& _OutState,
                      uint32_t* _OutFirstState) {
  if (const ImageStateEntry* Own = FindStateEntry(_Context.ImageStates, _Entry.Key)) {
    _OutState = Own->State;
    if (_OutFirstState) *_OutFirstState = Own->FirstState;
    return true;
  }
  if (!_Context.bParentIsRoot) return false;
  if (_Context.Parent && LookUpImageState(*_Context.Parent, _Entry, _OutState, _OutFirstState)) return true;
  if (const ImageStateEntry* Global = FindStateEntry(GetGlobalStateRecord().Images, _Entry.Key)) {
    _OutState = Global->State;
    if (_OutFirstState) *_OutFirstState = Global->FirstState;
    return true;
  }
  _OutState = IMAGE_STATE_DATA_TRANSFER;
  if (_OutFirstState) *_OutFirstState = IMAGE_STATE_DATA_TRANSFER;
  return true;
}

bool LookUpMemoryState(const MantleCommandContext& _Context, const MemoryStateEntry& _Entry, uint32_t& _OutState,
                       uint32_t* _OutFirstState) {
  const uint32_t Key = StateKeyOf(_Entry);
  if (const MemoryStateEntry* Own = FindStateEntry(_Context.MemoryStates, Key)) {
    _OutState = Own->State;
    if (_OutFirstState) *_OutFirstState = Own->FirstState;
    return true;
  }
  if (!_Context.bParentIsRoot) return false;
  if (_Context.Parent && LookUpMemoryState(*_Context.Parent, _Entry, _OutState, _OutFirstState)) return true;
  if (const MemoryStateEntry* Global = FindStateEntry(GetGlobalStateRecord().Memories, Key)) {
    _OutState = Global->State;
    if (_OutFirstState) *_OutFirstState = Global->FirstState;
    return true;
  }
  _OutState = MEMORY_STATE_DATA_TRANSFER;
  if (_OutFirstState) *_OutFirstState = MEMORY_STATE_DATA_TRANSFER;
  return true;
}

bool TransitionImageState(MantleCommandContext& _Context, GR_GPU_MEMORY _Memory, GR_IMAGE _Image, uint32_t _NewState,
                          uint32_t _Aspect, bool _bCpuVisible, bool _bStateKnown, uint32_t _KnownState,
                          uint32_t _KnownFirstState, bool _bNoForce, bool _bSkipReference) {
  const bool bReadOnly = IsReadOnlyImageState(_NewState);
  bool bForce = false;
  if (!_bNoForce && _KnownState == _NewState && !IsNoRepeatImageState(_NewState)) {
    bForce = true;
  } else if (_bStateKnown && _KnownState == _NewState) {
    if (!_bSkipReference) AddMemoryReference(*CurrentCommandBuffer(_Context), _Memory, bReadOnly);
    return false;
  }

  ImageStateEntry Entry;
  Entry.Image = _Image;
  Entry.Memory = _Memory;
  Entry.Aspect = _Aspect;
  Entry.bCpuVisible = _bCpuVisible ? 1 : 0;
  Entry.Key = ImageStateKey(_Image, _Aspect);
  Entry.FirstState = _NewState;
  Entry.State = _NewState;

  uint32_t OwnPosition = 0;
  const bool bOwn = FindState(_Context.ImageStates, Entry.Key, OwnPosition);
  bool bCurrentKnown = true;
  uint32_t Current = 0;
  if (_bStateKnown) {
    Current = _KnownState;
  } else if (bOwn) {
    Current = _Context.ImageStates.Entries[OwnPosition].State;
  } else {
    bCurrentKnown = LookUpImageState(_Context, Entry, Current);
  }

  bool bTransition = false;
  if (bCurrentKnown) {
    bTransition = NeedsImageTransition(Current, _NewState, bForce);
    if (bTransition) RecordImageTransition(_Context, _Memory, _Image, _Aspect, Current, _NewState);
  }
  if (bTransition || !bCurrentKnown || Current != _NewState) {
    if (bOwn) {
      const ImageStateEntry& Own = _Context.ImageStates.Entries[OwnPosition];
      Entry.FirstState = Own.FirstState;
      Entry.bForce = Own.bForce;
    } else {
      Entry.FirstState = _bStateKnown ? _KnownFirstState : _NewState;
      Entry.bForce = bForce ? 1 : 0;
    }
    SetState(_Context.ImageStates, Entry);
  }
  if (!bTransition && !_bSkipReference) AddMemoryReference(*CurrentCommandBuffer(_Context), _Memory, bReadOnly);
  return bTransition;
}

bool TransitionMemoryState(MantleCommandContext& _Context, GR_GPU_MEMORY _Memory, uint32_t _NewState,
                           bool _bCpuVisible, bool _bStateKnown, uint32_t _KnownState, uint32_t _KnownFirstState,
                           bool _bSkipReference) {
  const bool bReadOnly = IsReadOnlyMemoryState(_NewState);
  // Memory repeated in a state outside the no-repeat set always needs a barrier.
  const bool bForce = !IsNoRepeatMemoryState(_NewState);
  if (!bForce && _bStateKnown && _KnownState == _NewState) {
    if (!_bSkipReference) AddMemoryReference(*CurrentCommandBuffer(_Context), _Memory, bReadOnly);
    return false;
  }

  MemoryStateEntry Entry;
  Entry.Memory = _Memory;
  Entry.bCpuVisible = _bCpuVisible ? 1 : 0;
  Entry.State = _NewState;
  Entry.FirstState = _NewState;

  uint32_t OwnPosition = 0;
  const bool bOwn = FindState(_Context.MemoryStates, StateKeyOf(Entry), OwnPosition);
  bool bCurrentKnown = true;
  uint32_t Current = 0;
  if (_bStateKnown) {
    Current = _KnownState;
  } else if (bOwn) {
    Current = _Context.MemoryStates.Entries[OwnPosition].State;
  } else {
    bCurrentKnown = LookUpMemoryState(_Context, Entry, Current);
  }

  bool bTransition = false;
  if (bCurrentKnown) {
    bTransition = NeedsMemoryTransition(Current, _NewState, bForce);
    if (bTransition) RecordMemoryTransition(_Context, _Memory, Current, _NewState);
  }
  if (bTransition || !bCurrentKnown || Current != _NewState) {
    if (bOwn) {
      const MemoryStateEntry& Own = _Context.MemoryStates.Entries[OwnPosition];
      Entry.FirstState = Own.FirstState;
      Entry.bForce = Own.bForce;
    } else {
      Entry.FirstState = _bStateKnown ? _KnownFirstState : _NewState;
      Entry.bForce = bForce ? 1 : 0;
    }
    SetState(_Context.MemoryStates, Entry);
  }
  if (!bTransition && !_bSkipReference) AddMemoryReference(*CurrentCommandBuffer(_Context), _Memory, bReadOnly);
  return bTransition;
}

bool TransitionImage(ImageStateCache& _Cache, uint32_t _Kind, uint32_t _NewState, GR_GPU_MEMORY _Memory,
                     GR_IMAGE _Image, uint32_t _Aspect, bool _bCpuVisible, bool _bNoForce, bool _bSkipReference) {
  // ThreadContext's choice, with the thread slot read once.
  const uint32_t Slot = MantleThreadSlot();
  MantleCommandContext* Context = _Kind == MantleContext_Dma ? GetMantleContext(Slot) : nullptr;
  if (!Context) Context = GetMantleContext(Slot + MantleMainContextIndex);
  const uint32_t Index = (_Aspect - GR_IMAGE_ASPECT_COLOR) * ImageStateCache::NumThreadSlots + Slot;
  ImageStateCache::Entry& Cached = _Cache.Entries[Index];
  if (Cached.Context != Context) --Cached.Stamp;
  const uint32_t Epoch = GetGpuMemoryManager().GetFrameEpoch();
  if (Cached.Stamp == Epoch) {
    const uint32_t Before = Cached.State;
    // The common case, decided here as TransitionImageState decides it: used again in its state.
    if (Before == _NewState && (_bNoForce || IsNoRepeatImageState(_NewState))) {
      if (!_bSkipReference) {
        AddMemoryReference(*CurrentCommandBuffer(*Context), _Memory, IsReadOnlyImageState(_NewState));
      }
      return false;
    }
    const bool bTransition = TransitionImageState(*Context, _Memory, _Image, _NewState, _Aspect, _bCpuVisible, true,
                                                  Before, Cached.FirstState, _bNoForce, _bSkipReference);
    Cached.State = _NewState;
    return bTransition || Before != _NewState;
  }
  Cached.Context = Context;
  Cached.FirstState = _NewState;
  Cached.State = _NewState;
  Cached.Stamp = Epoch;
  TransitionImageState(*Context, _Memory, _Image, _NewState, _Aspect, _bCpuVisible, false, 0, 0, _bNoForce,
                       _bSkipReference);
  return true;
}

void RegisterNewTarget(GR_IMAGE _Image, GR_GPU_MEMORY _Memory, bool _bCpuVisible, const uint32_t* _Aspects,
                       const uint32_t* _States, uint32_t _Count) {
  ImageStateList& Global = GetGlobalStateRecord().Images;
  for (uint32_t Index = 0; Index < _Count; ++Index) {
    ImageStateEntry Entry;
    Entry.Image = _Image;
    Entry.Memory = _Memory;
    Entry.Aspect = _Aspects[Index];
    Entry.bCpuVisible = _bCpuVisible ? 1 : 0;
    Entry.Key = ImageStateKey(_Image, _Aspects[Index]);
    Entry.State = Entry.FirstState = _States[Index];
    uint32_t Position = 0;
    if (!FindState(Global, Entry.Key, Position)) SetState(Global, Entry);
  }
}

void MergeIntoParent(MantleCommandContext& _Child) {
  if (!_Child.Parent) return;
  MantleCommandContext& Parent = *_Child.Parent;
  for (const ImageStateEntry& Expected : _Child.ImageStates) {
    uint32_t Left = IMAGE_STATE_DATA_TRANSFER, LeftFirst = IMAGE_STATE_DATA_TRANSFER;
    bool bParentOwn = false;
    if (!FindChainState(&Parent, Expected, LookUpImageState,
                        [](const MantleCommandContext* _C) -> const ImageStateList& { return _C->ImageStates; }, Left,
                        LeftFirst, bParentOwn)) {
      const ImageStateEntry* Global = FindStateEntry(GetGlobalStateRecord().Images, Expected.Key);
      Left = Global ? Global->State : IMAGE_STATE_DATA_TRANSFER;
      LeftFirst = Global ? Global->FirstState : Left;
    }
    const uint32_t Wanted = Expected.FirstState;
    if (Wanted == Left && !Expected.bForce) continue;
    NextCommandBuffer(Parent, 0, false);
    if (Wanted == Left && IsNoRepeatImageState(Wanted)) continue;
    if (NeedsImageTransition(Left, Wanted, Wanted == Left)) {
      RecordImageTransition(Parent, Expected.Memory, Expected.Image, Expected.Aspect, Left, Wanted);
    }
    ImageStateEntry Patched = Expected;
    Patched.State = Wanted;
    Patched.FirstState = bParentOwn ? LeftFirst : Left;
    SetState(Parent.ImageStates, Patched);
  }
  for (const MemoryStateEntry& Expected : _Child.MemoryStates) {
    uint32_t Left = MEMORY_STATE_DATA_TRANSFER, LeftFirst = MEMORY_STATE_DATA_TRANSFER;
    bool bParentOwn = false;
    if (!FindChainState(&Parent, Expected, LookUpMemoryState,
                        [](const MantleCommandContext* _C) -> const MemoryStateList& { return _C->MemoryStates; }, Left,
                        LeftFirst, bParentOwn)) {
      const MemoryStateEntry* Global = FindStateEntry(GetGlobalStateRecord().Memories, StateKeyOf(Expected));
      Left = Global ? Global->State : MEMORY_STATE_DATA_TRANSFER;
      LeftFirst = Global ? Global->FirstState : Left;
    }
    if (Expected.FirstState == Left && !Expected.bForce) continue;
    NextCommandBuffer(Parent, 0, false);
    // Memory takes the first state of whichever entry the chain found.
    TransitionMemoryState(Parent, Expected.Memory, Expected.FirstState, Expected.bCpuVisible != 0, true, Left,
                          LeftFirst, false);
  }
}

void ReconcileChainIntoGlobal(MantleCommandContext& _Root) {
  _Root.ImageStates.Empty();
  _Root.MemoryStates.Empty();
  for (MantleCommandContext* Context = _Root.Child; Context; Context = Context->Child) {
    for (const ImageStateEntry& Entry : Context->ImageStates) SetState(_Root.ImageStates, Entry);
    for (const MemoryStateEntry& Entry : Context->MemoryStates) SetState(_Root.MemoryStates, Entry);
  }
  MantleCommandContext& Last = LastOfChain(_Root);
  for (ImageStateEntry& Entry : _Root.ImageStates) {
    if (!Entry.bCpuVisible) continue;
    // The CPU reads and writes these between frames: they go back to data transfer.
    NextCommandBuffer(Last, 0, false);
    if (Entry.State != IMAGE_STATE_FRAME_END) {
      if (Entry.State != IMAGE_STATE_COPY_SOURCE) {
        RecordImageTransition(Last, Entry.Memory, Entry.Image, Entry.Aspect, Entry.State, IMAGE_STATE_DATA_TRANSFER);
      }
      ImageStateEntry Returned = Entry;
      Returned.State = IMAGE_STATE_FRAME_END;
      if (&Last != &_Root) SetState(Last.ImageStates, Returned);
    }
    Entry.State = Entry.FirstState = IMAGE_STATE_FRAME_END;
  }
  for (MemoryStateEntry& Entry : _Root.MemoryStates) {
    if (!Entry.bCpuVisible && !Entry.Flag) continue;
    NextCommandBuffer(Last, 0, false);
    TransitionMemoryState(Last, Entry.Memory, MEMORY_STATE_FRAME_END, Entry.bCpuVisible != 0, true, Entry.State,
                          Entry.FirstState, true);
    Entry.State = Entry.FirstState = MEMORY_STATE_FRAME_END;
  }
  GlobalStateRecord& Global = GetGlobalStateRecord();
  for (const ImageStateEntry& Entry : _Root.ImageStates) SetState(Global.Images, Entry);
  for (const MemoryStateEntry& Entry : _Root.MemoryStates) SetState(Global.Memories, Entry);
}

void QueueImageStateRemoval(GR_IMAGE _Image) {
  FPendingRemovals& Pending = PendingRemovals(GetGpuMemoryManager().GetFrameSlot());
  LockTryFirst(Pending.ImageLock);
  Pending.Images.push_back(_Image);
  Pending.ImageLock.unlock();
}

void QueueMemoryStateRemoval(GR_GPU_MEMORY _Memory) {
  FPendingRemovals& Pending = PendingRemovals(GetGpuMemoryManager().GetFrameSlot());
  LockTryFirst(Pending.MemoryLock);
  Pending.Memories.push_back(_Memory);
  Pending.MemoryLock.unlock();
}

void ApplyStateRemovals() {
  MantleCommandContext* Root = GetMantleChainRoot();
  FPendingRemovals& Pending = PendingRemovals(GetGpuMemoryManager().GetFrameSlot());
  GlobalStateRecord& Global = GetGlobalStateRecord();
  LockTryFirst(Pending.ImageLock);
  for (GR_IMAGE Image : Pending.Images) {
    RemoveStates(Global.Images, (uint32_t)Image);
    if (Root) RemoveStates(Root->ImageStates, (uint32_t)Image);
  }
  Pending.Images.clear();
  Pending.ImageLock.unlock();
  LockTryFirst(Pending.MemoryLock);
  for (GR_GPU_MEMORY Memory : Pending.Memories) {
    RemoveStates(Global.Memories, (uint32_t)Memory);
    if (Root) RemoveStates(Root->MemoryStates, (uint32_t)Memory);
  }
  Pending.Memories.clear();
  Pending.MemoryLock.unlock();
}
