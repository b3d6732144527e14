// The compute depth-of-field blur on Mantle: the eight compute shaders of the Direct3D 11 back end
// become Mantle compute pipelines, each with a descriptor window of its own; a blur is a horizontal
// and a vertical pass of 128-pixel groups, each followed by a copy into the surface's texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mantle.h"
#include "MantleDescriptorWindows.h"
#include "MantleResources.h"
#include "RHI.h"

class MantleRenderState;

struct ComputePipelineRecord {
  GR_PIPELINE Pipeline = 0;
  GpuMemoryBlock* Memory = nullptr;
  std::vector<GR_DESCRIPTOR_SLOT_INFO> Entries;
  uint32_t ResourceStart = 0;  // entries before the first resource (the constant buffers)
  uint32_t UavStart = 0;       // entries before the first UAV
  std::unique_ptr<MantleDescriptorWindow> Window;
};

// Record order: background horizontal and vertical, foreground horizontal and vertical, then the
// bokeh forms in the same order.
enum { MantleDepthOfFieldRecords = 8, MantleDepthOfFieldBackgroundBytes = 512, MantleDepthOfFieldForegroundBytes = 1008 };

struct MantleDepthOfField {
  MantleDepthOfField() = default;
  ~MantleDepthOfField();
  MantleDepthOfField(const MantleDepthOfField&) = delete;
  MantleDepthOfField& operator=(const MantleDepthOfField&) = delete;

  ComputePipelineRecord Records[MantleDepthOfFieldRecords];
  MantleGpuBuffer Constants[2];  // background (512 bytes), foreground (1,008 bytes)
  // Where the shader sources lie, relative to the working folder (as on Direct3D 11).
  std::wstring EngineDir = L"..\\..\\Engine\\";
  // Every pipeline and both constant buffers: the blurs need them all.
  bool IsComplete() const;
};

// Compiles the eight entry points (the compiler's errors go to the debugger output), builds their
// pipelines into the records and allocates the two constant buffers.
void InitComputeDepthOfField(MantleDepthOfField& _Effect, GR_DEVICE _Device);
// 0, or 1 when the translated shader is refused (the record then stays without pipeline and window).
uint32_t BuildComputePipeline(GR_DEVICE _Device, const void* _Code, size_t _Size, ComputePipelineRecord& _Record);
// A blur on the calling thread's context: false, doing nothing, unless the effect is complete and
// the target has a storage view; else the final commit's result.
bool MantleDepthOfFieldBlur(MantleRenderState& _Context, MantleDepthOfField& _Effect, bool _bForeground,
                            FRHISurface* _Target, FRHITexture* _Source, uint32_t _Width, uint32_t _Height, float _Blur,
                            bool _bBokeh);
