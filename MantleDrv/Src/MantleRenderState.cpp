#include "MantleRenderState.h"

#include <cmath>
#include <cstdlib>

#include "D3D11ShaderConstants.h"
#include "D3D11Util.h"
#include "MantleResources.h"
#include "MantleShaderConstants.h"
#include "MantleStates.h"
#include "PortServices.h"
#include "UnMathBase.h"

namespace {

bool SameDepth(const D3D11_DEPTH_STENCIL_DESC& _A, const D3D11_DEPTH_STENCIL_DESC& _B) {
  return _A.DepthEnable == _B.DepthEnable && _A.DepthWriteMask == _B.DepthWriteMask && _A.DepthFunc == _B.DepthFunc;
}

bool SameFace(const D3D11_DEPTH_STENCILOP_DESC& _A, const D3D11_DEPTH_STENCILOP_DESC& _B) {
  return _A.StencilFailOp == _B.StencilFailOp && _A.StencilDepthFailOp == _B.StencilDepthFailOp &&
         _A.StencilPassOp == _B.StencilPassOp && _A.StencilFunc == _B.StencilFunc;
}

bool SameStencil(const D3D11_DEPTH_STENCIL_DESC& _A, const D3D11_DEPTH_STENCIL_DESC& _B) {
  return _A.StencilEnable == _B.StencilEnable && _A.StencilReadMask == _B.StencilReadMask &&
         _A.StencilWriteMask == _B.StencilWriteMask && SameFace(_A.FrontFace, _B.FrontFace) &&
         SameFace(_A.BackFace, _B.BackFace);
}

bool SameRasterizer(const D3D11_RASTERIZER_DESC& _A, const D3D11_RASTERIZER_DESC& _B) {
  return _A.FillMode == _B.FillMode && _A.CullMode == _B.CullMode &&
         _A.FrontCounterClockwise == _B.FrontCounterClockwise && _A.DepthBias == _B.DepthBias &&
         _A.DepthBiasClamp == _B.DepthBiasClamp && _A.SlopeScaledDepthBias == _B.SlopeScaledDepthBias &&
         _A.DepthClipEnable == _B.DepthClipEnable && _A.ScissorEnable == _B.ScissorEnable &&
         _A.MultisampleEnable == _B.MultisampleEnable && _A.AntialiasedLineEnable == _B.AntialiasedLineEnable;
}

D3D11_DEPTH_STENCIL_DESC ZeroDepthStencilDesc() {
  D3D11_DEPTH_STENCIL_DESC Desc;
  Desc.DepthEnable = false;
  Desc.DepthWriteMask = 0;
  Desc.DepthFunc = 0;
  Desc.StencilEnable = false;
  Desc.StencilReadMask = 0;
  Desc.StencilWriteMask = 0;
  Desc.FrontFace = D3D11_DEPTH_STENCILOP_DESC{0, 0, 0, 0};
  Desc.BackFace = Desc.FrontFace;
  return Desc;
}

D3D11_RASTERIZER_DESC ZeroRasterizerDesc() {
  D3D11_RASTERIZER_DESC Desc;
  Desc.FillMode = 0;
  Desc.CullMode = 0;
  Desc.FrontCounterClockwise = false;
  Desc.DepthBias = 0;
  Desc.DepthBiasClamp = 0.f;
  Desc.SlopeScaledDepthBias = 0.f;
  Desc.DepthClipEnable = false;
  Desc.ScissorEnable = false;
  Desc.MultisampleEnable = false;
  Desc.AntialiasedLineEnable = false;
  return Desc;
}

// floor(bias x 2^24), as the rounded value of 2 x bias x 2^24 - 0.5 halved.
int32_t DepthBiasUnits(FLOAT _Bias) {
  const long long Doubled = std::llrint(2.0 * (double)_Bias * 16777216.0 - 0.5);
  return (int32_t)(Doubled >> 1);
}

FLOAT UiScale() { return GetPerThreadRenderState().UiScaleActive ? GetPortServices().GetPortUIScale() : 1.f; }

}  // namespace

MantleUserDrawScratch& GetUserDrawScratch(uint32_t _ThreadSlot) {
  static MantleUserDrawScratch Scratch[MantleThreadSlotCount];
  return Scratch[_ThreadSlot % MantleThreadSlotCount];
}

MantleRenderState::MantleRenderState(MantleShaderConstantManager* _Constants, FRHICommandContext* _DrawTarget)
    : Constants(_Constants), DrawTarget(_DrawTarget) {
  ResetRenderState(true);
}

MantleRenderState::~MantleRenderState() = default;

void MantleRenderState::SetRasterizerState(FRasterizerStateRHIParamRef _State) {
  const auto* State = static_cast<const MantleRasterizerState*>(_State);
  if (!State || SameRasterizer(State->Desc, RasterizerDesc)) return;
  RasterizerDesc = State->Desc;
  Dirty.bRasterizer = 1;
}

void MantleRenderState::SetRasterizerStateImmediate(const FRasterizerStateInitializerRHI& _Initializer) {
  D3D11_RASTERIZER_DESC Desc = RasterizerDesc;
  Desc.FillMode = MapFillMode(_Initializer.FillMode);
  Desc.CullMode = MapCullMode(_Initializer.CullMode);
  Desc.DepthBias = DepthBiasUnits(_Initializer.DepthBias);
  Desc.SlopeScaledDepthBias = _Initializer.SlopeScaleDepthBias;
  if (!SameRasterizer(Desc, RasterizerDesc) || !RasterizerDesc.FrontCounterClockwise ||
      !RasterizerDesc.DepthClipEnable) {
    Desc.FrontCounterClockwise = true;
    Desc.DepthClipEnable = true;
    RasterizerDesc = Desc;
    Dirty.bRasterizer = 1;
  }
}

void MantleRenderState::SetDepthState(FDepthStateRHIParamRef _State) {
  const auto* State = static_cast<const MantleDepthState*>(_State);
  if (!State) return;
  // A depth write switched on or off changes how the depth target is bound.
  if (State->Desc.DepthWriteMask != DepthDesc.DepthWriteMask) Dirty.bTargets = 1;
  if (!SameDepth(State->Desc, DepthDesc)) {
    DepthDesc = State->Desc;
    Dirty.bDepthStencil = 1;
  }
}

void MantleRenderState::SetStencilState(FStencilStateRHIParamRef _State) {
  const auto* State = static_cast<const MantleStencilState*>(_State);
  if (!State) return;
  if (State->StencilRef != StencilRef || !SameStencil(State->Desc, StencilDesc)) {
    StencilDesc = State->Desc;
    StencilRef = State->StencilRef;
    Dirty.bDepthStencil = 1;
  }
}

void MantleRenderState::SetBlendState(FBlendStateRHIParamRef _State) {
  if (BlendState.GetReference() == _State) return;
  BlendState = _State;
  Dirty.bBlend = 1;
}

void MantleRenderState::SetColorWriteEnable(UBOOL _bEnable) { SetColorWriteMask(_bEnable ? 15 : 0); }

void MantleRenderState::SetColorWriteMask(DWORD _Mask) {
  const uint8_t Mask = (uint8_t)(_Mask & 15);
  if (Mask == ColorWriteMask) return;
  ColorWriteMask = Mask;
  Dirty.bBlend = 1;
}

void MantleRenderState::SetViewport(UINT _MinX, UINT _MinY, FLOAT _MinZ, UINT _MaxX, UINT _MaxY, FLOAT _MaxZ) {
  // Passes laid out in UI units draw at the UI scale.
  if (GetPerThreadRenderState().UiScaleActive) {
    const FLOAT Scale = GetPortServices().GetPortUIScale();
    _MinX = (UINT)((FLOAT)_MinX * Scale);
    _MinY = (UINT)((FLOAT)_MinY * Scale);
    _MaxX = (UINT)((FLOAT)_MaxX * Scale);
    _MaxY = (UINT)((FLOAT)_MaxY * Scale);
  }
  Viewport[0] = (FLOAT)_MinX;
  Viewport[1] = (FLOAT)_MinY;
  Viewport[2] = (FLOAT)(INT)(_MaxX - _MinX);
  Viewport[3] = (FLOAT)(INT)(_MaxY - _MinY);
  Viewport[4] = _MinZ;
  Viewport[5] = _MaxZ;
  Dirty.bViewport = 1;
}

void MantleRenderState::SetViewportDepth(FLOAT _MinZ, FLOAT _MaxZ) {
  Viewport[4] = _MinZ;
  Viewport[5] = _MaxZ;
  Dirty.bViewport = 1;
}

void MantleRenderState::SetScissorRect(UBOOL _bEnable, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY) {
  if (_bEnable) {
    const FLOAT Scale = UiScale();
    GR_RECT Rect;
    Rect.x = (int32_t)((FLOAT)(INT)_MinX * Scale);
    Rect.y = (int32_t)((FLOAT)(INT)_MinY * Scale);
    Rect.width = (int32_t)((FLOAT)(INT)(_MaxX - _MinX) * Scale);
    Rect.height = (int32_t)((FLOAT)(INT)(_MaxY - _MinY) * Scale);
    for (GR_RECT& Scissor : Scissors) Scissor = Rect;
  }
  bScissorEnable = _bEnable ? 1 : 0;
  Dirty.bViewport = 1;
}

void MantleRenderState::SetRenderTarget(FSurfaceRHIParamRef _Color, FSurfaceRHIParamRef _Depth,
                                        const FRHIViewport* _CurrentViewport) {
  ColorTargets[0] = _Color;
  DepthTarget = _Depth;
  Dirty.bTargets = 1;
  FLOAT Width = 0.f, Height = 0.f;
  if (const FRHISurface* Sized = _Color ? _Color : _Depth) {
    Width = (FLOAT)Sized->SizeX;
    Height = (FLOAT)Sized->SizeY;
  } else if (_CurrentViewport) {
    const FLOAT Scale = UiScale();
    Width = (FLOAT)(UINT)((FLOAT)_CurrentViewport->SizeX * Scale);
    Height = (FLOAT)(UINT)((FLOAT)_CurrentViewport->SizeY * Scale);
  }
  Viewport[0] = Viewport[1] = 0.f;
  Viewport[2] = Width;
  Viewport[3] = Height;
  Viewport[4] = 0.f;
  Viewport[5] = 1.f;
  Dirty.bViewport = 1;
}

void MantleRenderState::SetRenderTargetSlot(FSurfaceRHIParamRef _Target, UINT _Index) {
  if (_Index >= MantleRenderTargets) return;
  ColorTargets[_Index] = _Target;
  Dirty.bTargets = 1;
}

void MantleRenderState::SetBoundShaderState(FBoundShaderStateRHIParamRef _State, INT _VertexConstantBytes,
                                            INT _PixelConstantBytes) {
  BoundShaderState = _State;
  if (_VertexConstantBytes >= 0) VertexConstantBytes = _VertexConstantBytes;
  if (_PixelConstantBytes >= 0) PixelConstantBytes = _PixelConstantBytes;
  bBoundShaderStateChanged = 1;
  if (!Constants) return;
  // The shaders' own constants: buffer 1 (vertex) and 0 (pixel) take the state's sizes.
  ConstantShadow* Shadows = Constants->Shadows[MantleThreadSlot() % MantleShaderConstantManager::NumThreadSlots];
  const auto Size = [](ConstantShadow& _Shadow, INT _Bytes) {
    _Shadow.bDirty = TRUE;
    if (_Bytes >= 0) _Shadow.UsedSize = Min(((DWORD)_Bytes + 15u) & ~15u, _Shadow.Capacity);
  };
  Size(Shadows[1], _VertexConstantBytes);
  Size(Shadows[0], _PixelConstantBytes);
}

void MantleRenderState::SetPixelSamplerState(UINT _Index, FSamplerStateRHIParamRef _Sampler) {
  if (_Index >= MantleStageResources) return;
  PixelSamplers[_Index] = _Sampler;
  // The commit reads the sampler through its holder, which a rebuild refills in place.
  const auto* Sampler = dynamic_cast<const MantleSamplerState*>(_Sampler);
  SamplerHolders[_Index] = Sampler ? Sampler->Sampler : nullptr;
}

void MantleRenderState::SetVertexShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) {
  if (Constants) {
    WriteConstantShadow(*Constants, _Data, _Offset, _NumBytes, ShaderConstantManager::LookupBuffer(SS_Vertex, _Index));
  }
}

void MantleRenderState::SetPixelShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) {
  if (Constants) {
    WriteConstantShadow(*Constants, _Data, _Offset, _NumBytes, ShaderConstantManager::LookupBuffer(SS_Pixel, _Index));
  }
}

void MantleRenderState::SetHullShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) {
  if (Constants) {
    WriteConstantShadow(*Constants, _Data, _Offset, _NumBytes, ShaderConstantManager::LookupBuffer(SS_Hull, _Index));
  }
}

void MantleRenderState::SetDomainShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) {
  if (Constants) {
    WriteConstantShadow(*Constants, _Data, _Offset, _NumBytes, ShaderConstantManager::LookupBuffer(SS_Domain, _Index));
  }
}

void MantleRenderState::SetVertexShaderScalar(UINT _Index, UINT _Offset, DWORD _Value) {
  SetVertexShaderParameter(_Index, _Offset, sizeof(_Value), &_Value);
}

void MantleRenderState::SetPixelShaderScalar(UINT _Index, UINT _Offset, DWORD _Value) {
  SetPixelShaderParameter(_Index, _Offset, sizeof(_Value), &_Value);
}

void MantleRenderState::SetViewUniformParameters(const void* _VertexRecord, const void* _PixelRecord) {
  if (!Constants) return;
  WriteConstantShadow(*Constants, _VertexRecord, 0, FRHICommandContext::ViewUniformVertexBytes, 4);
  WriteConstantShadow(*Constants, _PixelRecord, 0, FRHICommandContext::ViewUniformPixelBytes, 5);
}

void MantleRenderState::SetShaderConstantBuffer(const FShaderConstantBufferParameter& _Binding, UBOOL _bUseShared) {
  if (_Binding.Stage >= MantleShaderStages || _Binding.Slot >= MantleStageConstantBuffers) return;
  MantleConstantBinding& Bound = ConstantBuffers[_Binding.Stage][_Binding.Slot];
  const auto* Object = dynamic_cast<const MantleConstantBufferObject*>(_Binding.Buffer.GetReference());
  Bound.Memory = Object ? Object->Resource.Buffer : nullptr;
  Bound.Offset = _Binding.Offset;
  Bound.Size = _Binding.NumBytes;
  if (_bUseShared && Constants) InvalidateConstantShadow(*Constants, (int32_t)_Binding.Stage, (int32_t)_Binding.Slot);
}

void MantleRenderState::SetStageConstantBuffers(INT _Stage, INT _FirstSlot, INT _Count,
                                                GpuMemoryBlock* const* _Memories, uint32_t _Size, uint32_t _Offset) {
  if (_Stage < 0 || _Stage >= (INT)MantleShaderStages) return;
  for (INT Index = 0; Index < _Count; ++Index) {
    const INT Slot = _FirstSlot + Index;
    if (Slot < 0 || Slot >= (INT)MantleStageConstantBuffers) continue;
    ConstantBuffers[_Stage][Slot] = MantleConstantBinding{_Memories[Index], _Offset, _Size};
  }
}

void* MantleRenderState::Scratch(uint64_t _Bytes) {
  MantleUserDrawScratch& Scratch = GetUserDrawScratch(MantleThreadSlot());
  if (Scratch.Capacity < _Bytes) {
    free(Scratch.Data);
    Scratch.Capacity = _Bytes > MantleScratchMinimum ? _Bytes : (uint64_t)MantleScratchMinimum;
    Scratch.Data = static_cast<uint8_t*>(malloc(Scratch.Capacity));
  }
  return Scratch.Data;
}

void MantleRenderState::BeginDrawPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices,
                                             UINT _Stride, void*& _OutVertices) {
  PendingDraw = MantlePendingUserDraw();
  PendingDraw.Vertices = Scratch((uint64_t)_NumVertices * _Stride);
  PendingDraw.NumVertices = _NumVertices;
  PendingDraw.VertexStride = _Stride;
  PendingDraw.PrimitiveType = _Type;
  PendingDraw.NumPrimitives = _NumPrimitives;
  _OutVertices = PendingDraw.Vertices;
}

void MantleRenderState::BeginDrawIndexedPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices,
                                                    UINT _VertexStride, void*& _OutVertices, UINT _MinVertexIndex,
                                                    UINT _NumIndices, UINT _IndexStride, void*& _OutIndices) {
  const uint64_t VertexBytes = (uint64_t)_NumVertices * _VertexStride;
  PendingDraw = MantlePendingUserDraw();
  uint8_t* Block = static_cast<uint8_t*>(Scratch(VertexBytes + (uint64_t)_NumIndices * _IndexStride));
  PendingDraw.Vertices = Block;
  PendingDraw.Indices = Block + VertexBytes;
  PendingDraw.NumVertices = _NumVertices;
  PendingDraw.VertexStride = _VertexStride;
  PendingDraw.PrimitiveType = _Type;
  PendingDraw.NumPrimitives = _NumPrimitives;
  PendingDraw.NumIndices = _NumIndices;
  PendingDraw.IndexStride = _IndexStride;
  PendingDraw.MinVertexIndex = _MinVertexIndex;
  _OutVertices = PendingDraw.Vertices;
  _OutIndices = PendingDraw.Indices;
}

void MantleRenderState::EndDrawPrimitiveUp() {
  if (PendingDraw.Vertices && DrawTarget) {
    DrawTarget->DrawPrimitiveFromMemory((EPrimitiveType)PendingDraw.PrimitiveType, PendingDraw.NumPrimitives,
                                        PendingDraw.Vertices, PendingDraw.VertexStride);
  }
  PendingDraw.Vertices = nullptr;
}

void MantleRenderState::EndDrawIndexedPrimitiveUp() {
  if (PendingDraw.Vertices && PendingDraw.Indices && DrawTarget) {
    DrawTarget->DrawIndexedPrimitiveFromMemory((EPrimitiveType)PendingDraw.PrimitiveType, PendingDraw.MinVertexIndex,
                                               PendingDraw.NumVertices, PendingDraw.NumPrimitives, PendingDraw.Indices,
                                               PendingDraw.IndexStride, PendingDraw.Vertices,
                                               PendingDraw.VertexStride);
  }
  PendingDraw.Vertices = nullptr;
  PendingDraw.Indices = nullptr;
}

void MantleRenderState::ResetRenderState(bool _bFull) {
  for (FSurfaceRHIRef& Target : ColorTargets) Target.SafeRelease();
  DepthTarget.SafeRelease();
  for (auto& Stage : ConstantBuffers) {
    for (MantleConstantBinding& Binding : Stage) Binding = MantleConstantBinding();
  }
  for (auto& Stage : Resources) {
    for (FTextureRHIRef& Resource : Stage) Resource.SafeRelease();
  }
  for (auto& Stage : Samplers) {
    for (FSamplerStateRHIRef& Sampler : Stage) Sampler.SafeRelease();
  }
  VertexConstantBytes = PixelConstantBytes = 0;
  bBoundShaderStateChanged = 0;
  PendingDraw = MantlePendingUserDraw();
  Dirty.bAll = Dirty.bRasterizer = Dirty.bViewport = Dirty.bDepthStencil = Dirty.bBlend = Dirty.bTargets = 1;
  if (!_bFull) return;
  DepthDesc = ZeroDepthStencilDesc();
  StencilDesc = ZeroDepthStencilDesc();
  RasterizerDesc = ZeroRasterizerDesc();
  RasterizerDesc.CullMode = D3D11_CULL_NONE;
  for (FLOAT& Value : Viewport) Value = 0.f;
  BlendState.SafeRelease();
  StencilRef = 0;
  ColorWriteMask = 0;
  for (FSamplerStateRHIRef& Sampler : PixelSamplers) Sampler.SafeRelease();
  Dirty.bMultisample = 1;
}

void MantleRenderState::MarkConstantBuffersDirty() {
  if (Constants) MarkConstantShadowsDirty(*Constants);
}
