// Per-thread render state on Mantle: each rendering thread's context object records what the
// engine asks for (targets, viewport, scissor, rasterizer, depth, stencil and blend state, shader
// resources and constants) and raises dirty flags; Mantle sees none of it until the next draw,
// whose state commit turns the dirty parts into state objects, target bindings, a pipeline and
// descriptor slots. The states are kept in the Direct3D 11 description layouts.
#pragma once

#include <cstdint>
#include <vector>

#include "D3D11States.h"
#include "MantleCommands.h"
#include "RHI.h"

struct GpuMemoryBlock;
class MantleShaderConstantManager;

enum : uint32_t {
  MantleRenderTargets = 4,
  MantleScissorRects = 16,
  MantleStageConstantBuffers = 16,
  MantleStageResources = 16,
  MantleShaderStages = 4,
  MantleScratchMinimum = 0x180000,
};

// One constant buffer of one stage as the commit binds it.
struct MantleConstantBinding {
  GpuMemoryBlock* Memory = nullptr;
  uint32_t Offset = 0;
  uint32_t Size = 0;
};

// A draw from caller memory between its Begin and its End.
struct MantlePendingUserDraw {
  void* Vertices = nullptr;
  uint32_t NumVertices = 0;
  uint32_t VertexStride = 0;
  void* Indices = nullptr;
  int32_t PrimitiveType = 0;
  uint32_t NumPrimitives = 0;
  uint32_t NumIndices = 0;
  uint32_t IndexStride = 0;
  uint32_t MinVertexIndex = 0;
};

// Per thread slot, outside the state: the scratch memory of draws from caller memory.
struct MantleUserDrawScratch {
  uint8_t* Data = nullptr;
  uint64_t Capacity = 0;
};
MantleUserDrawScratch& GetUserDrawScratch(uint32_t _ThreadSlot);

class MantleRenderState : public MantleThreadCommandState {
public:
  // The shadows the constant setters write; the draw the End of a draw from memory issues.
  MantleRenderState(MantleShaderConstantManager* _Constants, FRHICommandContext* _DrawTarget = nullptr);
  ~MantleRenderState() override;

  // ---- setters ----
  void SetRasterizerState(FRasterizerStateRHIParamRef _State);
  void SetRasterizerStateImmediate(const FRasterizerStateInitializerRHI& _Initializer);
  void SetDepthState(FDepthStateRHIParamRef _State);
  void SetStencilState(FStencilStateRHIParamRef _State);
  void SetBlendState(FBlendStateRHIParamRef _State);
  void SetColorWriteEnable(UBOOL _bEnable);
  void SetColorWriteMask(DWORD _Mask);
  void SetViewport(UINT _MinX, UINT _MinY, FLOAT _MinZ, UINT _MaxX, UINT _MaxY, FLOAT _MaxZ);
  void SetViewportDepth(FLOAT _MinZ, FLOAT _MaxZ);
  void SetScissorRect(UBOOL _bEnable, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY);
  // _CurrentViewport: the RHI's viewport being drawn, the size when neither target is given.
  void SetRenderTarget(FSurfaceRHIParamRef _Color, FSurfaceRHIParamRef _Depth,
                       const FRHIViewport* _CurrentViewport = nullptr);
  void SetRenderTargetSlot(FSurfaceRHIParamRef _Target, UINT _Index);
  // The state's constant sizes of the vertex and pixel stages (negative: unchanged).
  void SetBoundShaderState(FBoundShaderStateRHIParamRef _State, INT _VertexConstantBytes, INT _PixelConstantBytes);
  void SetPixelSamplerState(UINT _Index, FSamplerStateRHIParamRef _Sampler);
  void SetVertexShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data);
  void SetPixelShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data);
  void SetHullShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data);
  void SetDomainShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data);
  void SetVertexShaderScalar(UINT _Index, UINT _Offset, DWORD _Value);
  void SetPixelShaderScalar(UINT _Index, UINT _Offset, DWORD _Value);
  // The view's two records as the engine built them (96 and 64 bytes) into buffers 4 and 5.
  void SetViewUniformParameters(const void* _VertexRecord, const void* _PixelRecord);
  // An engine constant-buffer object's bytes bound at its stage and slot; with _bUseShared the
  // thread's own shadow of that buffer is forgotten.
  void SetShaderConstantBuffer(const FShaderConstantBufferParameter& _Binding, UBOOL _bUseShared);
  // From the constant upload: memory, offset and size for _Count slots of one stage.
  void SetStageConstantBuffers(INT _Stage, INT _FirstSlot, INT _Count, GpuMemoryBlock* const* _Memories,
                               uint32_t _Size, uint32_t _Offset);

  // ---- draws from caller memory ----
  void BeginDrawPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices, UINT _Stride,
                            void*& _OutVertices);
  void BeginDrawIndexedPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices, UINT _VertexStride,
                                   void*& _OutVertices, UINT _MinVertexIndex, UINT _NumIndices, UINT _IndexStride,
                                   void*& _OutIndices);
  void EndDrawPrimitiveUp();
  void EndDrawIndexedPrimitiveUp();

  // ---- resets ----
  void ResetRenderState(bool _bFull);
  void ResetRenderStateForFrame() { ResetRenderState(false); }
  // A slot joined: everything is set again.
  void ResetRenderState() override { ResetRenderState(true); }
  void MarkConstantBuffersDirty() override;

  // ---- the state ----
  MantleShaderConstantManager* Constants = nullptr;
  FRHICommandContext* DrawTarget = nullptr;
  int32_t VertexConstantBytes = 0;
  int32_t PixelConstantBytes = 0;
  FBoundShaderStateRHIRef BoundShaderState;
  D3D11_DEPTH_STENCIL_DESC DepthDesc;
  D3D11_DEPTH_STENCIL_DESC StencilDesc;
  D3D11_RASTERIZER_DESC RasterizerDesc;
  FBlendStateRHIRef BlendState;
  uint32_t StencilRef = 0;
  uint32_t bScissorEnable = 0;
  uint8_t ColorWriteMask = 0;
  FSurfaceRHIRef ColorTargets[MantleRenderTargets];
  FSurfaceRHIRef DepthTarget;
  FLOAT Viewport[6] = {};  // x, y, width, height, minimum and maximum depth
  struct FDirty {
    uint8_t bAll = 0;
    uint8_t bMultisample = 0;
    uint8_t bRasterizer = 0;
    uint8_t bViewport = 0;
    uint8_t bDepthStencil = 0;
    uint8_t bBlend = 0;
    uint8_t bTargets = 0;
  } Dirty;
  uint8_t BlendEnableBits = 0;
  GR_RECT Scissors[MantleScissorRects];
  MantleConstantBinding ConstantBuffers[MantleShaderStages][MantleStageConstantBuffers];
  FSamplerStateRHIRef PixelSamplers[MantleStageResources];
  FTextureRHIRef Resources[MantleShaderStages][MantleStageResources];
  FSamplerStateRHIRef Samplers[MantleShaderStages][MantleStageResources];
  uint32_t Topology = 0;
  MantlePendingUserDraw PendingDraw;
  uint8_t bBoundShaderStateChanged = 0;

  // ---- what the draw-time commit binds and remembers ----
  enum { NumStreams = 16, NumSamplers = 16, NumColorFormats = 8 };
  MantleCommandBuffer* CommittedBuffer = nullptr;
  GR_STATE_OBJECT BoundStates[5] = {};  // viewport, raster, depth-stencil, colour blend, MSAA
  GR_PIPELINE BoundPipeline = 0;
  uint32_t ColorFormats[NumColorFormats] = {};
  uint32_t DepthFormat = 0;
  GpuMemoryBlock* IndexMemory = nullptr;
  // The engine's buffer IndexMemory lies in, held while later commits bind it again.
  FIndexBufferRHIRef IndexBuffer;
  uint32_t IndexType = 0x2100;  // GR_INDEX_16
  uint64_t IndexOffset = 0;
  GpuMemoryBlock* StreamBlocks[NumStreams] = {};
  GR_MEMORY_VIEW_ATTACH_INFO StreamViews[NumStreams];
  uint32_t InstanceCount = 1;
  // The sixteen sampler slots all stages share: each the holder of a sampler state's Mantle sampler
  // (which a rebuild replaces in place); null: the default sampler.
  const GR_SAMPLER* SamplerHolders[NumSamplers] = {};
  // The blend states this thread used last, each with its colour-blend state object.
  enum { NumBlendMemos = 4 };
  struct FBlendMemo {
    FBlendStateRHIRef State;
    GR_STATE_OBJECT Object = 0;
    uint8_t EnableBits = 0;
    uint32_t Generation = 0;
  };
  FBlendMemo BlendMemos[NumBlendMemos];
  uint32_t NextBlendMemo = 0;
  // Draw operations issued on this thread.
  uint32_t DrawCount = 0;
  // The descriptor slots the last commit bound in CommittedBuffer and the set it bound them for: a
  // draw whose slots resolve to the same values binds nothing new.
  struct FBoundSlot {
    uint64_t Object = 0;  // memory, image view or sampler
    uint64_t Offset = 0, Range = 0, Stride = 0;
    uint32_t Format = 0, Class = 0;
  };
  std::vector<FBoundSlot> BoundSlots;
  const void* BoundSlotSet = nullptr;
  // The pipeline variant the last commit found and what its key was made of besides the target
  // formats (a target commit forgets it): unchanged, the next draw needs no look-up.
  struct FFoundVariant {
    const void* Set = nullptr;
    const void* Variant = nullptr;
    uint32_t Topology = 0;
    uint8_t WriteMask = 0, BlendBits = 0, bDepthWrite = 0;
  } FoundVariant;

private:
  void* Scratch(uint64_t _Bytes);
};
