#include "MantleDescriptorWindows.h"

#include <cstring>

#include "GpuMemory.h"
#include "MantleCommands.h"

namespace {

enum ESlotClass : uint32_t { SlotClean = 0, SlotMemoryView = 1, SlotImageView = 2, SlotSampler = 3, SlotEmpty = 4 };

bool HoldsMemoryView(const MantleDescriptorWindow& _W, uint32_t _Slot) { return _W.MemoryViews[_Slot].mem != 0; }
bool HoldsImageView(const MantleDescriptorWindow& _W, uint32_t _Slot) { return _W.ImageViews[_Slot].view != 0; }
bool HoldsSampler(const MantleDescriptorWindow& _W, uint32_t _Slot) { return _W.Samplers[_Slot] != 0; }
bool HoldsEntry(const MantleDescriptorWindow& _W, uint32_t _Slot) {
  return HoldsMemoryView(_W, _Slot) || HoldsImageView(_W, _Slot) || HoldsSampler(_W, _Slot);
}

void EmptySlot(MantleDescriptorWindow& _W, uint32_t _Slot) {
  if (HoldsEntry(_W, _Slot)) _W.Dirty[_Slot] = 1;
  _W.MemoryViews[_Slot] = GR_MEMORY_VIEW_ATTACH_INFO();
  _W.ImageViews[_Slot] = GR_IMAGE_VIEW_ATTACH_INFO();
  _W.Samplers[_Slot] = 0;
}

uint32_t ClassOf(const MantleDescriptorWindow& _W, uint32_t _Slot) {
  if (!_W.Dirty[_Slot]) return SlotClean;
  if (HoldsMemoryView(_W, _Slot)) return SlotMemoryView;
  if (HoldsImageView(_W, _Slot)) return SlotImageView;
  if (HoldsSampler(_W, _Slot)) return SlotSampler;
  return SlotEmpty;
}

void WriteRun(MantleDescriptorWindow& _W, uint32_t _Class, uint32_t _First, uint32_t _Count) {
  switch (_Class) {
    case SlotMemoryView: grAttachMemoryViewDescriptors(_W.Set, _First, _Count, &_W.MemoryViews[_First]); break;
    case SlotImageView: grAttachImageViewDescriptors(_W.Set, _First, _Count, &_W.ImageViews[_First]); break;
    case SlotSampler: grAttachSamplerDescriptors(_W.Set, _First, _Count, &_W.Samplers[_First]); break;
    case SlotEmpty: grClearDescriptorSetSlots(_W.Set, _First, _Count); break;
    default: break;
  }
}

// A window of the given size, from the retired ones when one is left, else new.
MantleDescriptorWindow* TakeWindow(MantleCommandContext& _Context, uint32_t _Slots) {
  auto& Retired = _Context.PastWindows;
  // A retired window is taken only when it has room for the range.
  for (size_t Index = Retired.size(); Index-- > 0;) {
    if (Retired[Index]->TotalSlots >= _Slots) {
      MantleDescriptorWindow* Window = Retired[Index];
      Retired.erase(Retired.begin() + (ptrdiff_t)Index);
      return Window;
    }
  }
  MantleDescriptorWindow* Window = new MantleDescriptorWindow();
  CreateDescriptorWindow(*Window, _Slots);
  return Window;
}

}  // namespace

MantleDescriptorWindow::~MantleDescriptorWindow() {
  // A command buffer in flight may still read the set: it and its memory go four frames later.
  if (Set) GetGpuMemoryManager().DeferDestroyObject(Set);
  if (Memory) GetGpuMemoryManager().DeferDeleteRecord(Memory);
}

GR_RESULT CreateDescriptorWindow(MantleDescriptorWindow& _Window, uint32_t _Total) {
  _Window.Base = 0;
  _Window.Length = 0;
  _Window.TotalSlots = _Total;
  _Window.MemoryViews = std::make_unique<GR_MEMORY_VIEW_ATTACH_INFO[]>(_Total);
  _Window.ImageViews = std::make_unique<GR_IMAGE_VIEW_ATTACH_INFO[]>(_Total);
  _Window.Samplers = std::make_unique<GR_SAMPLER[]>(_Total);
  _Window.Dirty = std::make_unique<uint32_t[]>(_Total);
  for (uint32_t Slot = 0; Slot < _Total; ++Slot) _Window.Dirty[Slot] = 1;
  GR_DESCRIPTOR_SET_CREATE_INFO Info;
  Info.slots = _Total;
  GR_RESULT Result = grCreateDescriptorSet(GetMantleDeviceHandle(), &Info, &_Window.Set);
  if (Result != GR_SUCCESS) {
    _Window.Set = 0;
    return Result;
  }
  return GetGpuMemoryManager().BindObjectMemory(_Window.Set, _Window.Memory, GpuPool_Shared, 0, GpuClass_Texture, 0.f,
                                                0.f, 0.f, 0.f, 0);
}

MantleDescriptorWindow* AcquireDescriptorRange(MantleCommandContext& _Context, uint32_t _Count) {
  auto& Windows = _Context.Windows[GetGpuMemoryManager().GetFrameSlot()];
  MantleDescriptorWindow* Open = Windows.empty() ? nullptr : Windows.back();
  if (!Open || !Open->bUpdating || Open->TotalSlots - (Open->Base + Open->Length) < _Count) {
    if (Open) EndDescriptorWindow(*Open);
    // A range larger than a window gets a window of its size.
    Open = TakeWindow(_Context, _Count > DescriptorWindowSlots ? _Count : (uint32_t)DescriptorWindowSlots);
    Windows.push_back(Open);
  }
  Open->Base += Open->Length;
  Open->Length = _Count;
  if (!Open->bUpdating) {
    grBeginDescriptorSetUpdate(Open->Set);
    Open->bUpdating = 1;
  }
  return Open;
}

void SetMemoryViewSlot(MantleDescriptorWindow& _Window, uint32_t _Slot, const GR_MEMORY_VIEW_ATTACH_INFO& _View,
                       uint32_t _State) {
  const uint32_t Slot = _Window.Base + _Slot;
  GR_MEMORY_VIEW_ATTACH_INFO& Stored = _Window.MemoryViews[Slot];
  // The state alone does not make a new descriptor.
  if (Stored.mem == _View.mem && Stored.offset == _View.offset && Stored.range == _View.range &&
      Stored.stride == _View.stride && Stored.format == _View.format) {
    return;
  }
  _Window.Dirty[Slot] = 1;
  Stored = _View;
  Stored.state = _State;
  _Window.ImageViews[Slot] = GR_IMAGE_VIEW_ATTACH_INFO();
  _Window.Samplers[Slot] = 0;
}

void SetImageViewSlot(MantleDescriptorWindow& _Window, uint32_t _Slot, GR_IMAGE_VIEW _View, uint32_t _State) {
  const uint32_t Slot = _Window.Base + _Slot;
  if (!_View) EmptySlot(_Window, Slot);
  GR_IMAGE_VIEW_ATTACH_INFO& Stored = _Window.ImageViews[Slot];
  if (Stored.view == _View && Stored.state == _State) return;
  _Window.Dirty[Slot] = 1;
  _Window.MemoryViews[Slot] = GR_MEMORY_VIEW_ATTACH_INFO();
  Stored.view = _View;
  Stored.state = _State;
  _Window.Samplers[Slot] = 0;
}

void SetSamplerSlot(MantleDescriptorWindow& _Window, uint32_t _Slot, GR_SAMPLER _Sampler) {
  const uint32_t Slot = _Window.Base + _Slot;
  if (!_Sampler) EmptySlot(_Window, Slot);
  if (_Window.Samplers[Slot] == _Sampler) return;
  _Window.Dirty[Slot] = 1;
  _Window.MemoryViews[Slot] = GR_MEMORY_VIEW_ATTACH_INFO();
  _Window.ImageViews[Slot] = GR_IMAGE_VIEW_ATTACH_INFO();
  _Window.Samplers[Slot] = _Sampler;
}

void FlushDescriptorWindow(MantleDescriptorWindow& _Window) {
  const bool bOpened = !_Window.bUpdating;
  if (bOpened) {
    _Window.Base += _Window.Length;
    _Window.Length = _Window.TotalSlots - _Window.Base;
    grBeginDescriptorSetUpdate(_Window.Set);
    _Window.bUpdating = 1;
  }
  const uint32_t End = _Window.Base + _Window.Length;
  uint32_t RunFirst = _Window.Base;
  uint32_t RunClass = SlotClean;
  for (uint32_t Slot = _Window.Base; Slot < End; ++Slot) {
    const uint32_t Class = ClassOf(_Window, Slot);
    if (Slot == _Window.Base) {
      RunClass = Class;
    } else if (Class != RunClass) {
      WriteRun(_Window, RunClass, RunFirst, Slot - RunFirst);
      RunFirst = Slot;
      RunClass = Class;
    }
  }
  if (End > _Window.Base) WriteRun(_Window, RunClass, RunFirst, End - RunFirst);
  for (uint32_t Slot = _Window.Base; Slot < End; ++Slot) _Window.Dirty[Slot] = 0;
  if (bOpened) EndDescriptorWindow(_Window);
}

void EndDescriptorWindow(MantleDescriptorWindow& _Window) {
  if (!_Window.bUpdating) return;
  if (_Window.Base + _Window.Length < _Window.TotalSlots) {
    _Window.Base += _Window.Length;
    _Window.Length = _Window.TotalSlots - _Window.Base;
    for (uint32_t Slot = _Window.Base; Slot < _Window.TotalSlots; ++Slot) EmptySlot(_Window, Slot);
    FlushDescriptorWindow(_Window);
  }
  grEndDescriptorSetUpdate(_Window.Set);
  _Window.bUpdating = 0;
  _Window.Base = 0;
  _Window.Length = 0;
}

void BindDescriptorWindow(MantleDescriptorWindow& _Window, MantleCommandBuffer& _CommandBuffer, uint32_t _BindPoint) {
  if (!_Window.Set) return;
  grCmdBindDescriptorSet(_CommandBuffer.Handle, _BindPoint, 0, _Window.Set, _Window.Base);
  AddMemoryReference(_CommandBuffer, _Window.Memory ? _Window.Memory->Memory : 0, true);
}

void EndOpenDescriptorWindow(MantleCommandContext& _Context) {
  auto& Windows = _Context.Windows[GetGpuMemoryManager().GetFrameSlot()];
  if (!Windows.empty()) EndDescriptorWindow(*Windows.back());
}

void DestroyDescriptorWindow(MantleDescriptorWindow* _Window) { delete _Window; }
