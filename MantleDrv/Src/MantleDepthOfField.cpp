#include "MantleDepthOfField.h"

#include <cstdlib>
#include <cstring>

#include "D3D11Drv.h"
#include "D3DX11.h"
#include "MantleCommands.h"
#include "MantleRenderState.h"
#include "MantleResolve.h"
#include "MantleResourceStates.h"
#include "MantleStateCommit.h"
#include "ShaderTranslation/ShaderTranslation.h"
#include "WinDebugOutput.h"

namespace {

struct FEntryPoint {
  const wchar_t* File;
  const char* Entry;
};
// In record order.
constexpr FEntryPoint EntryPoints[MantleDepthOfFieldRecords] = {
    {L"Shaders\\Compute\\DoFBlurBGCS.hlsl", "MainHorizontal"},
    {L"Shaders\\Compute\\DoFBlurBGCS.hlsl", "MainVertical"},
    {L"Shaders\\Compute\\DoFBlurFGCS.hlsl", "MainHorizontal"},
    {L"Shaders\\Compute\\DoFBlurFGCS.hlsl", "MainVertical"},
    {L"Shaders\\Compute\\DoFBlurBGCS.hlsl", "BokehMainHorizontal"},
    {L"Shaders\\Compute\\DoFBlurBGCS.hlsl", "BokehMainVertical"},
    {L"Shaders\\Compute\\DoFBlurFGCS.hlsl", "BokehMainHorizontal"},
    {L"Shaders\\Compute\\DoFBlurFGCS.hlsl", "BokehMainVertical"},
};
constexpr uint32_t CompileFlags = 2048;
constexpr uint32_t GroupPixels = 128;
constexpr uint32_t ComputeReadWriteState = 0x1306;

void* AllocateCode(uint64_t _Size, uint64_t /*_Reserved*/) { return malloc((size_t)_Size); }

uint32_t Groups(uint32_t _Pixels) { return (_Pixels + GroupPixels - 1) / GroupPixels; }

void ReleaseRecord(ComputePipelineRecord& _Record) {
  if (_Record.Pipeline) GetGpuMemoryManager().DeferDestroyObject(_Record.Pipeline);
  delete _Record.Memory;
  _Record = ComputePipelineRecord();
}

// One pass: the constants, the source and the target in the record's window, then the dispatch.
void RunPass(ComputePipelineRecord& _Record, const GpuMemoryBlock& _Constants, const MantleTextureImage& _Source,
             GR_IMAGE_VIEW _TargetView, uint32_t _GroupsX, uint32_t _GroupsY) {
  MantleDescriptorWindow& Window = *_Record.Window;
  GR_MEMORY_VIEW_ATTACH_INFO View;
  View.mem = _Constants.Memory;
  View.offset = _Constants.Offset;
  View.range = _Constants.Size;
  View.stride = 16;
  View.format = 0;
  // Only the slots the shader declares: one it lacks is not written past the window's end.
  const uint32_t Entries = (uint32_t)_Record.Entries.size();
  if (_Record.ResourceStart > 0) SetMemoryViewSlot(Window, 0, View, MEMORY_STATE_COMPUTE_SHADER_READ_ONLY);
  if (_Record.UavStart > _Record.ResourceStart) {
    SetImageViewSlot(Window, _Record.ResourceStart, _Source.View, IMAGE_STATE_COMPUTE_SHADER_READ_ONLY);
  }
  if (Entries > _Record.UavStart) SetImageViewSlot(Window, _Record.UavStart, _TargetView, ComputeReadWriteState);
  FlushDescriptorWindow(Window);
  MantleCommandBuffer& Buffer = *ThreadCommandBuffer(MantleContext_Universal);
  BindDescriptorWindow(Window, Buffer, GR_PIPELINE_BIND_POINT_COMPUTE);
  grCmdBindPipeline(Buffer.Handle, GR_PIPELINE_BIND_POINT_COMPUTE, _Record.Pipeline);
  AddMemoryReference(Buffer, _Record.Memory ? _Record.Memory->Memory : 0, true);
  grCmdDispatch(Buffer.Handle, _GroupsX, _GroupsY, 1);
}

}  // namespace

MantleDepthOfField::~MantleDepthOfField() {
  for (ComputePipelineRecord& Record : Records) ReleaseRecord(Record);
}

bool MantleDepthOfField::IsComplete() const {
  for (const ComputePipelineRecord& Record : Records) {
    if (!Record.Pipeline || !Record.Window || !Record.Window->Set) return false;
  }
  return Constants[0].Block && Constants[1].Block;
}

uint32_t BuildComputePipeline(GR_DEVICE _Device, const void* _Code, size_t _Size, ComputePipelineRecord& _Record) {
  ReleaseRecord(_Record);
  ShaderBindingTable Bindings;
  memset(&Bindings, 0, sizeof(Bindings));
  const CodeBlob Input = {(uint64_t)_Size, _Code};
  const TranslateOptions Options = 0;
  const InputLayoutTable NoLayout = {0, nullptr};
  CodeBlob Output = {0, nullptr};
  TranslateDxbcShader(&Input, &Options, &NoLayout, &Bindings, &Output, nullptr, AllocateCode);
  GR_SHADER_CREATE_INFO ShaderInfo;
  ShaderInfo.codeSize = (size_t)Output.Size;
  ShaderInfo.pCode = Output.Code;
  ShaderInfo.flags = 0;
  GR_SHADER Shader = 0;
  const GR_RESULT Created = grCreateShader(_Device, &ShaderInfo, &Shader);
  free(const_cast<void*>(Output.Code));
  if (Created != GR_SUCCESS) return 1;

  // Constant buffers and resources read through resource slots, UAVs and their counters after them.
  for (const ConstantBufferSlot& Slot : Bindings.ConstantBufferSlots) {
    if (Slot.Used) _Record.Entries.push_back({GR_SLOT_SHADER_RESOURCE, Slot.Slot});
  }
  _Record.ResourceStart = (uint32_t)_Record.Entries.size();
  for (const ResourceSlot& Slot : Bindings.ResourceSlots) {
    if (Slot.Used) _Record.Entries.push_back({GR_SLOT_SHADER_RESOURCE, Slot.Slot});
  }
  _Record.UavStart = (uint32_t)_Record.Entries.size();
  for (const DescriptorSlot& Slot : Bindings.UavSlots) {
    if (Slot.Used) _Record.Entries.push_back({GR_SLOT_SHADER_UAV, Slot.Slot});
  }
  for (const DescriptorSlot& Slot : Bindings.UavCounterSlots) {
    if (Slot.Used) _Record.Entries.push_back({GR_SLOT_SHADER_UAV, Slot.Slot});
  }

  GR_COMPUTE_PIPELINE_CREATE_INFO Info;
  Info.cs.shader = Shader;
  Info.cs.descriptorSetMapping[0].descriptorCount = (uint32_t)_Record.Entries.size();
  Info.cs.descriptorSetMapping[0].pDescriptorInfo = _Record.Entries.empty() ? nullptr : _Record.Entries.data();
  Info.cs.dynamicMemoryViewMapping.slotObjectType = GR_SLOT_UNUSED;
  Info.flags = 1;
  if (grCreateComputePipeline(_Device, &Info, &_Record.Pipeline) == GR_SUCCESS && _Record.Pipeline) {
    GetGpuMemoryManager().BindObjectMemory(_Record.Pipeline, _Record.Memory, GpuPool_Shared, 1, GpuClass_PooledRecord,
                                           0.f, 0.f, 0.f, 0.f, 0);
  } else {
    _Record.Pipeline = 0;
  }
  _Record.Window = std::make_unique<MantleDescriptorWindow>();
  CreateDescriptorWindow(*_Record.Window, (uint32_t)_Record.Entries.size());
  return 0;
}

void InitComputeDepthOfField(MantleDepthOfField& _Effect, GR_DEVICE _Device) {
  for (uint32_t Index = 0; Index < MantleDepthOfFieldRecords; ++Index) {
    const std::wstring Path = _Effect.EngineDir + EntryPoints[Index].File;
    ID3D10Blob* Code = nullptr;
    ID3D10Blob* Errors = nullptr;
    D3DX11CompileFromFileW(Path.c_str(), nullptr, nullptr, EntryPoints[Index].Entry, "cs_5_0", CompileFlags, 0, nullptr,
                           &Code, &Errors, nullptr);
    if (Errors) {
      const std::string Text(static_cast<const char*>(Errors->GetBufferPointer()), Errors->GetBufferSize());
      OutputDebugStringA(Text.c_str());
      Errors->Release();
    }
    if (Code) {
      BuildComputePipeline(_Device, Code->GetBufferPointer(), Code->GetBufferSize(), _Effect.Records[Index]);
      Code->Release();
    } else {
      ReleaseRecord(_Effect.Records[Index]);
    }
  }
  const uint64_t Sizes[2] = {MantleDepthOfFieldBackgroundBytes, MantleDepthOfFieldForegroundBytes};
  for (int Index = 0; Index < 2; ++Index) {
    MantleGpuBuffer& Buffer = _Effect.Constants[Index];
    delete Buffer.Block;
    Buffer.Block = nullptr;
    Buffer.Alignment = 16;
    if (GetGpuMemoryManager().AllocateMemory(Sizes[Index], Buffer.Block, GpuPool_Shared, GpuClass_Buffer, 0, 16, false,
                                             nullptr, GR_MEMORY_PRIORITY_NORMAL, 0, 0) != GR_SUCCESS) {
      delete Buffer.Block;
      Buffer.Block = nullptr;
    }
  }
}

bool MantleDepthOfFieldBlur(MantleRenderState& _Context, MantleDepthOfField& _Effect, bool _bForeground,
                            FRHISurface* _Target, FRHITexture* _Source, uint32_t _Width, uint32_t _Height, float _Blur,
                            bool _bBokeh) {
  // Without every pipeline the blur does nothing, as on Direct3D 11 (the caller blurs otherwise).
  MantleSurface* Target = GetMantleSurface(_Target);
  MantleTextureImage* Source = GetTextureImage(_Source);
  if (!_Effect.IsComplete() || !Target || !Target->Color || !Target->Color->ImageView || !Source) return false;

  const FSurfaceRHIRef Taken = _Context.ColorTargets[0];
  _Context.ColorTargets[0].SafeRelease();
  _Context.Dirty.bTargets = 1;
  CommitGraphicsState(_Context, true, 0);

  MantleCommandContext& Universal = *ThreadContext(MantleContext_Universal);
  GpuMemoryBlock& Constants = *_Effect.Constants[_bForeground ? 1 : 0].Block;
  uint8_t Data[MantleDepthOfFieldForegroundBytes];
  if (_bForeground) {
    BuildDepthOfFieldForegroundConstants(_Blur, Data);
  } else {
    BuildDepthOfFieldBackgroundConstants(_Blur, Data);
  }
  GpuMemoryManager& Memory = GetGpuMemoryManager();
  if (void* Mapped = Memory.MapBlock(Constants)) {
    memcpy(Mapped, Data, _bForeground ? MantleDepthOfFieldForegroundBytes : MantleDepthOfFieldBackgroundBytes);
    Memory.UnmapBlock(Constants);
  }
  RaiseUnusedMemoryPriority(&Constants);
  TransitionMemoryState(Universal, Constants.Memory, MEMORY_STATE_COMPUTE_SHADER_READ_ONLY, IsCpuVisibleBlock(Constants),
                        false, 0, 0, false);

  MantleRenderTarget& Color = *Target->Color;
  ComputePipelineRecord* Pass = &_Effect.Records[(_bBokeh ? 4 : 0) + (_bForeground ? 2 : 0)];
  const uint32_t GroupCounts[2][2] = {{Groups(_Width), _Height}, {_Width, Groups(_Height)}};
  FResolveParams Whole;  // the whole surface into its own resolve texture
  for (int Axis = 0; Axis < 2; ++Axis) {
    TransitionImage(Source->States, MantleContext_Universal, IMAGE_STATE_COMPUTE_SHADER_READ_ONLY,
                    Source->Memory(), Source->Image, GR_IMAGE_ASPECT_COLOR, false, false, false);
    if (Color.States) {
      TransitionImage(*Color.States, MantleContext_Universal, ComputeReadWriteState, Color.Memory, Color.Image,
                      GR_IMAGE_ASPECT_COLOR, false, false, false);
    }
    RunPass(Pass[Axis], Constants, *Source, Color.ImageView, GroupCounts[Axis][0], GroupCounts[Axis][1]);
    MantleCopyToResolveTarget(_Context, _Target, Whole);
  }

  _Context.ColorTargets[0] = Taken;
  _Context.Dirty.bTargets = 1;
  return CommitGraphicsState(_Context, false, 0);
}
