// Descriptor windows: shaders read their buffers, images and samplers through descriptor sets, and
// the back end does not build one per draw. Each command context keeps, per frame slot, a list of
// large sets (windows); each draw takes the next free range of slots of the open window, fills the
// slots that changed and binds the set with the range's first slot as offset. Consecutive changed
// slots of one kind are written by one attach call.
#pragma once

#include <cstdint>
#include <memory>

#include "Mantle.h"

class MantleCommandBuffer;
struct MantleCommandContext;
struct GpuMemoryBlock;

enum { DescriptorWindowSlots = 512 };

struct MantleDescriptorWindow {
  MantleDescriptorWindow() = default;
  // The set and its memory go to the memory manager, destroyed once no frame in flight uses them.
  virtual ~MantleDescriptorWindow();
  MantleDescriptorWindow(const MantleDescriptorWindow&) = delete;
  MantleDescriptorWindow& operator=(const MantleDescriptorWindow&) = delete;

  uint32_t TotalSlots = 0;
  std::unique_ptr<GR_MEMORY_VIEW_ATTACH_INFO[]> MemoryViews;
  std::unique_ptr<GR_IMAGE_VIEW_ATTACH_INFO[]> ImageViews;
  std::unique_ptr<GR_SAMPLER[]> Samplers;
  std::unique_ptr<uint32_t[]> Dirty;
  GR_DESCRIPTOR_SET Set = 0;
  GpuMemoryBlock* Memory = nullptr;
  // The current range.
  uint32_t Base = 0;
  uint32_t Length = 0;
  // Between grBeginDescriptorSetUpdate and grEndDescriptorSetUpdate.
  uint8_t bUpdating = 0;
};

// Zeroed slots, all dirty; the set and its memory. The first failing result, or the binding's.
GR_RESULT CreateDescriptorWindow(MantleDescriptorWindow& _Window, uint32_t _Total);
// The open window of the context's current frame slot with a fresh range of _Count slots (a new
// or retired window when the open one has no room left).
MantleDescriptorWindow* AcquireDescriptorRange(MantleCommandContext& _Context, uint32_t _Count);
// Slot indices are relative to the range's base.
void SetMemoryViewSlot(MantleDescriptorWindow& _Window, uint32_t _Slot, const GR_MEMORY_VIEW_ATTACH_INFO& _View,
                       uint32_t _State);
void SetImageViewSlot(MantleDescriptorWindow& _Window, uint32_t _Slot, GR_IMAGE_VIEW _View, uint32_t _State);
void SetSamplerSlot(MantleDescriptorWindow& _Window, uint32_t _Slot, GR_SAMPLER _Sampler);
// Writes the range's dirty slots to the set, one call per run of slots of one kind.
void FlushDescriptorWindow(MantleDescriptorWindow& _Window);
// Clears the slots after the last range and ends the set's update.
void EndDescriptorWindow(MantleDescriptorWindow& _Window);
void BindDescriptorWindow(MantleDescriptorWindow& _Window, MantleCommandBuffer& _CommandBuffer, uint32_t _BindPoint);
// Ends the context's open window of the current frame slot (before its command buffer ends).
void EndOpenDescriptorWindow(MantleCommandContext& _Context);
// Frees a window that the context no longer keeps.
void DestroyDescriptorWindow(MantleDescriptorWindow* _Window);
