// The Mantle back end's thread context objects: construction, the render-state setters of the
// context table, and the command slots a rendering thread joins, leaves and hands over.
#include "MantleRhi.h"

#include "GpuMemory.h"
#include "MantleShaderConstants.h"
#include "MantleViewport.h"

// The base is built before the Rhi member is bound, so it takes its shader constants from the
// parameter. They are passed as a plain pointer, so the MantleRhi must outlive this object.
MantleContext::MantleContext(MantleRhi& _Rhi, uint32_t _ThreadSlot)
    : MantleRenderState(_Rhi.ShaderConstants.get(), nullptr), Rhi(_Rhi) {
  ThreadSlot = _ThreadSlot;
  DrawTarget = this;
  MantleRenderState::ResetRenderState(true);
}

MantleContext::~MantleContext() = default;

// This and the setters below hand over to a base class by its qualified name. Without the
// qualifier the call would find this same method again and never end.
void MantleContext::SetRasterizerState(FRasterizerStateRHIParamRef _State) {
  MantleRenderState::SetRasterizerState(_State);
}
void MantleContext::SetRasterizerStateImmediate(const FRasterizerStateInitializerRHI& _Initializer) {
  MantleRenderState::SetRasterizerStateImmediate(_Initializer);
}
void MantleContext::SetViewport(UINT _MinX, UINT _MinY, FLOAT _MinZ, UINT _MaxX, UINT _MaxY, FLOAT _MaxZ) {
  MantleRenderState::SetViewport(_MinX, _MinY, _MinZ, _MaxX, _MaxY, _MaxZ);
}
void MantleContext::SetViewportDepth(FLOAT _MinZ, FLOAT _MaxZ) { MantleRenderState::SetViewportDepth(_MinZ, _MaxZ); }
void MantleContext::SetScissorRect(UBOOL _bEnable, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY) {
  MantleRenderState::SetScissorRect(_bEnable, _MinX, _MinY, _MaxX, _MaxY);
}
void MantleContext::SetBoundShaderState(FBoundShaderStateRHIParamRef _State) {
  MantleRenderState::SetBoundShaderState(_State, -1, -1);
}
void MantleContext::SetPixelSamplerState(UINT _Index, FSamplerStateRHIParamRef _Sampler) {
  MantleRenderState::SetPixelSamplerState(_Index, _Sampler);
}
void MantleContext::SetVertexShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) {
  MantleRenderState::SetVertexShaderParameter(_Index, _Offset, _NumBytes, _Data);
}
void MantleContext::SetPixelShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) {
  MantleRenderState::SetPixelShaderParameter(_Index, _Offset, _NumBytes, _Data);
}
void MantleContext::SetHullShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) {
  MantleRenderState::SetHullShaderParameter(_Index, _Offset, _NumBytes, _Data);
}
void MantleContext::SetDomainShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) {
  MantleRenderState::SetDomainShaderParameter(_Index, _Offset, _NumBytes, _Data);
}
void MantleContext::SetDepthState(FDepthStateRHIParamRef _State) { MantleRenderState::SetDepthState(_State); }
void MantleContext::SetStencilState(FStencilStateRHIParamRef _State) { MantleRenderState::SetStencilState(_State); }
void MantleContext::SetBlendState(FBlendStateRHIParamRef _State) { MantleRenderState::SetBlendState(_State); }
void MantleContext::SetRenderTarget(FSurfaceRHIParamRef _Color, FSurfaceRHIParamRef _Depth) {
  // The viewport is read at each call, so a change of CurrentViewport is not noticed until the
  // next SetRenderTarget. SetRenderTargetSlot does not pass it on.
  MantleRenderState::SetRenderTarget(_Color, _Depth, Rhi.CurrentViewport);
}
void MantleContext::SetRenderTargetSlot(FSurfaceRHIParamRef _Target, UINT _Index) {
  MantleRenderState::SetRenderTargetSlot(_Target, _Index);
}
void MantleContext::SetColorWriteEnable(UBOOL _bEnable) { MantleRenderState::SetColorWriteEnable(_bEnable); }
void MantleContext::SetColorWriteMask(DWORD _Mask) { MantleRenderState::SetColorWriteMask(_Mask); }
void MantleContext::SetShaderConstantBuffer(const FShaderConstantBufferParameter& _Binding, UBOOL _bInvalidate) {
  MantleRenderState::SetShaderConstantBuffer(_Binding, _bInvalidate);
}
// The one setter here that goes to FThreadRenderContext instead of MantleRenderState.
void MantleContext::SetConstantBufferSource(FConstantBufferRHIParamRef _Buffer, const void* _Data) {
  FThreadRenderContext::SetConstantBufferSource(_Buffer, _Data);
}
void MantleContext::BeginDrawPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices, UINT _Stride,
                                         void*& _OutVertices) {
  MantleRenderState::BeginDrawPrimitiveUp(_Type, _NumPrimitives, _NumVertices, _Stride, _OutVertices);
}
void MantleContext::EndDrawPrimitiveUp() { MantleRenderState::EndDrawPrimitiveUp(); }
void MantleContext::BeginDrawIndexedPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices,
                                                UINT _VertexStride, void*& _OutVertices, UINT _MinVertexIndex,
                                                UINT _NumIndices, UINT _IndexStride, void*& _OutIndices) {
  MantleRenderState::BeginDrawIndexedPrimitiveUp(_Type, _NumPrimitives, _NumVertices, _VertexStride, _OutVertices,
                                                 _MinVertexIndex, _NumIndices, _IndexStride, _OutIndices);
}
void MantleContext::EndDrawIndexedPrimitiveUp() { MantleRenderState::EndDrawIndexedPrimitiveUp(); }

// ---- command slots ----

UBOOL MantleContext::JoinCommandSlot() {
  // The engine names the slot through the recording index it hands the thread.
  return JoinedIndex >= 0;
}

// Ends this thread's recording in the slot it joined. Calling it without having joined, or a
// second time, does nothing.
void MantleContext::LeaveCommandSlot() {
  if (JoinedIndex < 0) return;
  // All this has to be done before the join word changes: after that the slot may be marked ready,
  // and another thread can merge and submit the context. The context itself stays reachable
  // through SlotContexts; only the table entry is cleared.
  if (ThreadSlot > 0) {
    if (Constants) FinishUploadBuffer(*Constants);
    GetGpuMemoryManager().FlushThreadLinearPools(ThreadSlot);
    SetMantleContext(ThreadSlot + MantleMainContextIndex, nullptr);
  }
  const uint32_t Slot = (uint32_t)JoinedIndex;
  // Adding Bit a second time turns this thread's pair from 1 to 2. With threads 0 and 1 inside,
  // the word is 5; thread 0 leaves and makes it 6, thread 1 makes it 10.
  const uint32_t Bit = 1u << (2 * ThreadSlot);
  const uint32_t Word = Rhi.JoinWords[Slot].fetch_add(Bit) + Bit;
  // No lower bit set means nobody is inside any more. In the example, 6 still has bit 4 set, so
  // thread 0 goes on; 10 has none, so thread 1 finishes the slot.
  if (!(Word & 0x55555555u)) {
    uint32_t Open = 0;
    // A joiner that was turned away can reach the same point at the same time; the exchange from 0
    // lets just one of them set the 2 that MergePendingContexts waits for.
    if (Rhi.StatusWords[Slot].compare_exchange_strong(Open, 1)) Rhi.StatusWords[Slot] = 2;
  }
  // From here on JoinCommandSlot reports false for this thread.
  JoinedIndex = -1;
}

// Hands over what the main table entry has recorded so far, then queues the slot's recordings for
// merging. It flushes the linear pools of thread slot 0 and replaces the main entry, so it belongs
// on that thread.
void MantleContext::ExecuteCommandList(INT _Slot) {
  MantleCommandContext* Current = GetMantleContext(MantleMainContextIndex);
  // If nothing was recorded, the context is left in place and no command list is taken.
  if (Current && !Current->Active.empty()) {
    if (Constants) FinishUploadBuffer(*Constants);
    GetGpuMemoryManager().FlushThreadLinearPools(0);
    // Filed under the same slot as the worker threads' contexts, so it is merged with them, in the
    // order of Threads. The context in Rhi.MainContext is not filed, nor is one for a slot out of
    // range.
    if (Current != Rhi.MainContext && _Slot >= 0 && _Slot < (INT)MantleRecordingIndexCount) {
      SlotContexts[_Slot] = Current;
    }
    MantleCommandList* List = Rhi.TakeCommandList();
    CurrentCommandList = List;
    // Later commands need a fresh context, because the old one may be submitted by the merge
    // below.
    SetMantleContext(MantleMainContextIndex, List->Context);
  }
  Rhi.QueueMerge(nullptr, _Slot);
  // If the slot is not finished yet, the merge stops there and the entry waits for a later call,
  // such as the one at the frame's end. An entry with an index out of range is passed over.
  Rhi.MergePendingContexts();
}
