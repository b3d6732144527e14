/*
 * Turns the engine's draws, clears and recorded draws into Mantle draw commands. Each draw entry
 * point commits shared constants, puts topology, streams and index binding into the
 * MantleRenderState, then calls an Issue function, which commits that state and records the
 * command. After that it counts the draw and may start the next command buffer. A clear either
 * works on the surfaces directly or draws a quad along the same path, and a recorded draw first
 * replays its state changes into the context. The context is the shared state, so what one call
 * sets stays for later draws unless the code puts it back.
 */
#include "MantleDraws.h"

#include <algorithm>
#include <cstring>

#include "MantleCommands.h"
#include "MantleRenderState.h"
#include "MantleResolve.h"
#include "MantleResources.h"
#include "MantleShaderConstants.h"
#include "MantleStateCommit.h"
#include "MantleStates.h"
#include "RHIDrawRecording.h"
#include "UnErrors.h"
#include "UnOutputDevice.h"

namespace {

// The topologies the engine's primitive types map to.
enum : uint32_t { TopologyLineList = 0x2001, TopologyTriangleList = 0x2003, TopologyTriangleStrip = 0x2004,
                  TopologyQuadList = 0x2006 };

// The range is cut down to whole elements. A 1000-byte block with offset 100 and stride 32 has 900
// bytes left, 900 / 32 = 28, so the range is 896. An offset at or past the end gives 0, where a
// plain unsigned subtraction would wrap to a huge range. A zero stride keeps all remaining bytes
// and avoids a division by zero.
GR_MEMORY_VIEW_ATTACH_INFO StreamView(const GpuMemoryBlock& _Block, uint64_t _Offset, uint64_t _Stride,
                                      GR_FORMAT _Format) {
  GR_MEMORY_VIEW_ATTACH_INFO View;
  View.mem = _Block.Memory;
  View.offset = _Block.Offset + _Offset;
  const uint64_t Left = _Block.Size > _Offset ? _Block.Size - _Offset : 0;
  View.range = _Stride ? Left / _Stride * _Stride : Left;
  View.stride = _Stride;
  View.format = _Format;
  View.state = MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY;
  return View;
}

// Runs first in the draw entry points, ahead of the state commit in the Issue functions. A context
// without shared constants skips that step, but the shader-state flag is cleared either way.
void BeginDraw(MantleRenderState& _Context) {
  if (_Context.Constants) CommitSharedConstants(*_Context.Constants, _Context);
  _Context.bBoundShaderStateChanged = 0;
}

// Starts the next command buffer when the current one is full; true when it did.
bool SplitAfterDraw() {
  // The draw functions pass this result on to their callers. A thread without a universal context
  // has nothing to split and yields false.
  MantleCommandContext* Universal = ThreadContext(MantleContext_Universal);
  return Universal && NextCommandBuffer(*Universal, 0, false);
}

// The commit just bound everything in the thread's current command buffer.
GR_CMD_BUFFER CommittedHandle(const MantleRenderState& _Context) { return _Context.CommittedBuffer->Handle; }

}  // namespace

// Allocated on the first call and never deleted, so the reference stays valid until the process
// ends. MantleClear leaves out the step for a rasterizer, depth, stencil or shader entry that is
// not set.
MantleClearResources& GetMantleClearResources() {
  static MantleClearResources* Resources = new MantleClearResources();
  return *Resources;
}

// ---- vertex streams ----

void SetStreamSource(MantleRenderState& _Context, uint32_t _Stream, FVertexBufferRHIParamRef _Buffer, uint32_t _Stride,
                     uint32_t _Offset, uint32_t _InstanceCount) {
  // The instance count belongs to the whole context and not to one stream. It is stored even for a
  // stream number that is out of range, and the last call wins.
  _Context.InstanceCount = _InstanceCount;
  if (_Stream >= MantleRenderState::NumStreams) return;
  auto* Buffer = static_cast<MantleVertexBuffer*>(_Buffer);
  GpuMemoryBlock* Block = Buffer ? Buffer->Buffer.Block : nullptr;
  _Context.StreamBlocks[_Stream] = Block;
  if (!Block) {
    // An unbound stream gets an empty view, so the slot does not go on describing the memory of
    // the buffer bound before.
    _Context.StreamViews[_Stream] = GR_MEMORY_VIEW_ATTACH_INFO();
    return;
  }
  RaiseUnusedMemoryPriority(Block);
  // A stride of 0 falls back to the buffer's alignment, and to 16 when that is 0 as well, so from
  // here StreamView always gets a real element size.
  const uint64_t Stride = _Stride ? _Stride : Buffer->Buffer.Alignment ? Buffer->Buffer.Alignment : 16;
  _Context.StreamViews[_Stream] = StreamView(*Block, _Offset, Stride, Buffer->Buffer.Format);
}

// Binds consecutive streams straight from memory blocks, for vertices with no engine buffer behind
// them. Entries past the last stream are dropped. Unlike SetStreamSource it leaves InstanceCount
// alone and keeps a zero stride as zero, which makes the view cover all remaining bytes.
void SetStreamsFromBlocks(MantleRenderState& _Context, uint32_t _First, uint32_t _Count, GpuMemoryBlock* const* _Blocks,
                          const uint32_t* _Strides, const uint32_t* _Offsets) {
  for (uint32_t Index = 0; Index < _Count && _First + Index < MantleRenderState::NumStreams; ++Index) {
    const uint32_t Stream = _First + Index;
    GpuMemoryBlock* Block = _Blocks[Index];
    _Context.StreamBlocks[Stream] = Block;
    if (!Block) {
      _Context.StreamViews[Stream] = GR_MEMORY_VIEW_ATTACH_INFO();
      continue;
    }
    RaiseUnusedMemoryPriority(Block);
    _Context.StreamViews[Stream] = StreamView(*Block, _Offsets[Index], _Strides[Index], 0);
  }
}

// ---- clears ----

void MantleClear(MantleRenderState& _Context, bool _bClearColor, const FLinearColor& _Color, bool _bClearDepth,
                 float _Depth, bool _bClearStencil, uint32_t _Stencil) {
  MantleClearResources& Resources = GetMantleClearResources();
  FRHISurface* Color = _Context.ColorTargets[0].GetReference();
  FRHISurface* DepthSurface = _Context.DepthTarget.GetReference();
  // Colour target 0 supplies the size for the coverage test, and the depth target does so when
  // there is no colour target. With neither bound, the viewport counts as covering.
  const FRHISurface* Sized = Color ? Color : DepthSurface;
  const FLOAT* Viewport = _Context.Viewport;
  const bool bCovers = !Sized || (Viewport[2] >= (FLOAT)Sized->SizeX && Viewport[3] >= (FLOAT)Sized->SizeY);
  // The direct clears are given no rectangle, so they are used only when scissoring is off and the
  // viewport starts at or before the origin and reaches the surface's size. On a 1280x720 surface,
  // a viewport of 0, 0, 1280, 720 clears directly, while 0, 0, 640, 720 goes to the quad. A width
  // or height of 1 or less also counts as direct.
  const bool bDirect = !_Context.bScissorEnable && Viewport[0] <= 0.f && Viewport[1] <= 0.f &&
                       (bCovers || Viewport[2] <= 1.f || Viewport[3] <= 1.f);
  if (bDirect) {
    if (_bClearColor && Color) {
      const float Value[4] = {_Color.R, _Color.G, _Color.B, _Color.A};
      ClearColorSurface(*GetMantleSurface(Color), MantleContext_Universal, Value);
    }
    if ((_bClearDepth || _bClearStencil) && DepthSurface) {
      // Bit 0 asks for depth and bit 1 for stencil: clearing both passes 1 | 2 = 3, and stencil
      // alone passes 2.
      ClearDepthStencil(*GetMantleSurface(DepthSurface), MantleContext_Universal,
                        (_bClearDepth ? 1u : 0u) | (_bClearStencil ? 2u : 0u), _Depth, _Stencil);
    }
    // The clear functions get the surfaces and not this context, so the targets are flagged here
    // for the next state commit.
    _Context.Dirty.bTargets = 1;
    return;
  }

  // The quad: the engine's clear shaders over the whole viewport, with the states that write only
  // what is cleared; everything the thread had set comes back afterwards.
  const FBoundShaderStateRHIRef SavedShaders = _Context.BoundShaderState;
  const FBlendStateRHIRef SavedBlend = _Context.BlendState;
  const uint8_t SavedMask = _Context.ColorWriteMask;
  const D3D11_DEPTH_STENCIL_DESC SavedDepth = _Context.DepthDesc;
  const D3D11_DEPTH_STENCIL_DESC SavedStencil = _Context.StencilDesc;
  const uint32_t SavedStencilRef = _Context.StencilRef;
  // These references keep the targets alive while slots of the context are released further down,
  // until they are assigned back.
  FSurfaceRHIRef SavedColors[MantleRenderTargets];
  for (uint32_t Slot = 0; Slot < MantleRenderTargets; ++Slot) SavedColors[Slot] = _Context.ColorTargets[Slot];
  const FSurfaceRHIRef SavedDepthTarget = _Context.DepthTarget;

  _Context.BlendState = Resources.DefaultBlend;
  if (const auto* Raster = static_cast<const MantleRasterizerState*>(Resources.DefaultRasterizer.GetReference())) {
    _Context.RasterizerDesc.FillMode = Raster->Desc.FillMode;
    _Context.RasterizerDesc.CullMode = Raster->Desc.CullMode;
  }
  // With no colour to clear, the quad is still drawn for depth or stencil, and a mask of 0 keeps
  // it from changing the colour target.
  if (!(_bClearColor && Color)) _Context.ColorWriteMask = 0;
  if (const auto* Depth = static_cast<const MantleDepthState*>((_bClearDepth ? Resources.DepthWrite : Resources.DepthKeep).GetReference())) {
    _Context.DepthDesc = Depth->Desc;
  }
  if ((_bClearDepth || _bClearStencil) && _Context.DepthDesc.DepthWriteMask == 0) {
    // A stencil-only clear: the targets again, colour target 0 and the depth target alone.
    for (uint32_t Slot = 1; Slot < MantleRenderTargets; ++Slot) _Context.ColorTargets[Slot].SafeRelease();
    _Context.Dirty.bTargets = 1;
  }
  if (const auto* Stencil =
          static_cast<const MantleStencilState*>((_bClearStencil ? Resources.StencilWrite : Resources.StencilKeep).GetReference())) {
    _Context.StencilDesc = Stencil->Desc;
    // The stencil clear value travels as the stencil reference, so it comes from the caller. When
    // stencil is to be kept, the state object's own reference is used.
    _Context.StencilRef = _bClearStencil ? _Stencil : Stencil->StencilRef;
  }
  // The fields above were written directly and not through setters, so the flags are raised by
  // hand. Without them the commit would have no sign that these states changed.
  _Context.Dirty.bRasterizer = _Context.Dirty.bDepthStencil = _Context.Dirty.bBlend = 1;
  if (Resources.ClearShaders) {
    _Context.SetBoundShaderState(Resources.ClearShaders, -1, -1);
    const float Value[4] = {_Color.R, _Color.G, _Color.B, _Color.A};
    _Context.SetPixelShaderParameter(0, 0, sizeof(Value), Value);
    // Four corners as x, y, z, w in strip order: top left, top right, bottom left, bottom right.
    // Type 1 with 2 primitives counts 2 + 2 = 4 vertices, and four floats each make the stride of
    // 16. The clear depth is z, and w is 1 so that dividing by w leaves it unchanged.
    const float Quad[16] = {-1, 1, _Depth, 1, 1, 1, _Depth, 1, -1, -1, _Depth, 1, 1, -1, _Depth, 1};
    MantleDrawPrimitiveFromMemory(_Context, 1, 2, Quad, 16);
  }
  _Context.SetBoundShaderState(SavedShaders, -1, -1);
  for (uint32_t Slot = 0; Slot < MantleRenderTargets; ++Slot) _Context.ColorTargets[Slot] = SavedColors[Slot];
  _Context.DepthTarget = SavedDepthTarget;
  _Context.DepthDesc = SavedDepth;
  _Context.StencilDesc = SavedStencil;
  _Context.StencilRef = SavedStencilRef;
  _Context.BlendState = SavedBlend;
  _Context.ColorWriteMask = SavedMask == 0xFF ? 0 : SavedMask;
  // Raised a second time because the quad was committed with the temporary states. The next draw
  // has to bind the restored ones.
  _Context.Dirty.bRasterizer = _Context.Dirty.bDepthStencil = _Context.Dirty.bBlend = 1;
  _Context.Dirty.bTargets = 1;
}

// ---- primitive types ----

uint32_t PrimitiveVertexCount(uint32_t _NumPrimitives, uint32_t _Type) {
  // Serves for vertices and for indices alike. A list needs its own vertices for each primitive
  // while a strip shares them: 10 triangles take 30 as a list and 12 as a strip. An unknown type
  // is logged and counts as 0.
  switch (_Type) {
    case 0: return 3 * _NumPrimitives;
    case 1: return _NumPrimitives + 2;
    case 2: return 2 * _NumPrimitives;
    case 4: return 3 * _NumPrimitives;
    default: GError->Logf(TEXT("Unknown primitive type: %u"), _Type); return 0;
  }
}

// An unknown type still yields a defined topology, the triangle list, so the context never
// receives an arbitrary value. Types 0, 1 and 2 agree with the counts in PrimitiveVertexCount.
uint32_t MantleTopologyFor(uint32_t _Type) {
  switch (_Type) {
    case 0: return TopologyTriangleList;
    case 1: return TopologyTriangleStrip;
    case 2: return TopologyLineList;
    case 3: return TopologyQuadList;  // counted by nobody: an empty quad list
    default: GError->Logf(TEXT("Unknown primitive type: %u"), _Type); return TopologyTriangleList;
  }
}

// ---- issue ----

bool IssueDraw(MantleRenderState& _Context, uint32_t _VertexCount, uint32_t _FirstVertex) {
  // When the commit fails nothing is recorded and the caller gets false. The handle below must be
  // read after the commit, since that is what chose the buffer the state went into.
  if (!CommitGraphicsState(_Context, false, 0)) return false;
  grCmdDraw(CommittedHandle(_Context), _FirstVertex, _VertexCount, 0, 1);
  return true;
}

bool IssueDrawInstanced(MantleRenderState& _Context, uint32_t _VertexCount, uint32_t _InstanceCount,
                        uint32_t _FirstVertex, uint32_t _FirstInstance) {
  if (!CommitGraphicsState(_Context, false, 0)) return false;
  // Mantle takes the first vertex before the vertex count and the first instance before the
  // instance count, so both pairs change places compared with this function's parameters.
  grCmdDraw(CommittedHandle(_Context), _FirstVertex, _VertexCount, _FirstInstance, _InstanceCount);
  return true;
}

// The index count goes to the commit as well as to the draw. The vertex offset is signed and added
// to each index: index 5 with offset 100 fetches vertex 105.
bool IssueDrawIndexed(MantleRenderState& _Context, uint32_t _IndexCount, uint32_t _FirstIndex, int32_t _VertexOffset) {
  if (!CommitGraphicsState(_Context, false, _IndexCount)) return false;
  grCmdDrawIndexed(CommittedHandle(_Context), _FirstIndex, _IndexCount, _VertexOffset, 0, 1);
  return true;
}

bool IssueDrawIndexedInstanced(MantleRenderState& _Context, uint32_t _IndexCount, uint32_t _InstanceCount,
                               uint32_t _FirstIndex, int32_t _VertexOffset, uint32_t _FirstInstance) {
  if (!CommitGraphicsState(_Context, false, 0)) return false;
  grCmdDrawIndexed(CommittedHandle(_Context), _FirstIndex, _IndexCount, _VertexOffset, _FirstInstance,
                   _InstanceCount);
  return true;
}

// ---- the engine's draws ----

bool MantleDrawPrimitive(MantleRenderState& _Context, uint32_t _Type, uint32_t _BaseVertexIndex,
                         uint32_t _NumPrimitives) {
  BeginDraw(_Context);
  const uint32_t Count = PrimitiveVertexCount(_NumPrimitives, _Type);
  // The topology must be in the context before the Issue call, because that call commits the
  // state. Set afterwards, it would only reach the next draw.
  _Context.Topology = MantleTopologyFor(_Type);
  // The count is the one SetStreamSource stored last. Both 0 and 1 mean a plain draw of one
  // instance.
  if (_Context.InstanceCount < 2) {
    IssueDraw(_Context, Count, _BaseVertexIndex);
  } else {
    IssueDrawInstanced(_Context, Count, _Context.InstanceCount, _BaseVertexIndex, 0);
  }
  // Counts the draws asked for: it rises even when the commit refused and nothing was recorded.
  ++_Context.DrawCount;
  return SplitAfterDraw();
}

// The minimum index and vertex count are ignored, as Mantle's indexed draw has no parameter for
// them. The base vertex becomes the signed vertex offset, and the start index goes into the
// command, which is why IndexOffset stays 0.
bool MantleDrawIndexedPrimitive(MantleRenderState& _Context, FIndexBufferRHIParamRef _IndexBuffer, uint32_t _Type,
                                int32_t _BaseVertexIndex, uint32_t /*_MinIndex*/, uint32_t /*_NumVertices*/,
                                uint32_t _StartIndex, uint32_t _NumPrimitives) {
  BeginDraw(_Context);
  const uint32_t Count = PrimitiveVertexCount(_NumPrimitives, _Type);
  auto* Buffer = static_cast<MantleIndexBuffer*>(_IndexBuffer);
  _Context.IndexMemory = Buffer ? Buffer->Buffer.Block : nullptr;
  // The reference is replaced only when the buffer differs, so a run of draws from one index
  // buffer does not touch its reference count.
  if (_Context.IndexBuffer.GetReference() != _IndexBuffer) _Context.IndexBuffer = _IndexBuffer;
  _Context.IndexOffset = 0;
  // Only a stride of exactly 2 selects 16-bit indices. Any other stride, or no buffer at all, is
  // taken as 32-bit.
  _Context.IndexType = Buffer && Buffer->Stride == 2 ? GR_INDEX_16 : GR_INDEX_32;
  _Context.Topology = MantleTopologyFor(_Type);
  if (_Context.InstanceCount < 2) {
    IssueDrawIndexed(_Context, Count, _StartIndex, _BaseVertexIndex);
  } else {
    IssueDrawIndexedInstanced(_Context, Count, _Context.InstanceCount, _StartIndex, _BaseVertexIndex, 0);
  }
  ++_Context.DrawCount;
  return SplitAfterDraw();
}

// The uploaded vertices become stream 0 and replace what was bound there, while the other streams
// keep their binding. InstanceCount plays no part: one instance is drawn from vertex 0.
bool MantleDrawPrimitiveFromMemory(MantleRenderState& _Context, uint32_t _Type, uint32_t _NumPrimitives,
                                   const void* _VertexData, uint32_t _VertexStride) {
  BeginDraw(_Context);
  const uint32_t Count = PrimitiveVertexCount(_NumPrimitives, _Type);
  GpuMemoryBlock* Vertices = GetGpuMemoryManager().UploadToLinearBlock(Count, _VertexStride, _VertexData, false);
  const uint32_t Offset = 0;
  SetStreamsFromBlocks(_Context, 0, 1, &Vertices, &_VertexStride, &Offset);
  _Context.Topology = MantleTopologyFor(_Type);
  IssueDraw(_Context, Count, 0);
  ++_Context.DrawCount;
  return SplitAfterDraw();
}

bool MantleDrawIndexedPrimitiveFromMemory(MantleRenderState& _Context, uint32_t _Type, uint32_t _MinVertexIndex,
                                          uint32_t _NumVertices, uint32_t _NumPrimitives, const void* _IndexData,
                                          uint32_t _IndexStride, const void* _VertexData, uint32_t _VertexStride) {
  BeginDraw(_Context);
  const uint32_t IndexCount = PrimitiveVertexCount(_NumPrimitives, _Type);
  GpuMemoryManager& Memory = GetGpuMemoryManager();
  // Vertices are sized by the caller's vertex count, but the indices by the count worked out from
  // the primitives. Two triangles as a list upload 6 indices, even if they share only 4 vertices.
  GpuMemoryBlock* Vertices = Memory.UploadToLinearBlock(_NumVertices, _VertexStride, _VertexData, false);
  GpuMemoryBlock* Indices = Memory.UploadToLinearBlock(IndexCount, _IndexStride, _IndexData, true);
  const uint32_t Offset = 0;
  SetStreamsFromBlocks(_Context, 0, 1, &Vertices, &_VertexStride, &Offset);
  _Context.IndexMemory = Indices;
  // The indices now come from the uploaded block. A reference to an earlier index buffer would no
  // longer match IndexMemory, so it is dropped.
  _Context.IndexBuffer.SafeRelease();
  _Context.IndexOffset = 0;
  _Context.IndexType = _IndexStride == 2 ? GR_INDEX_16 : GR_INDEX_32;
  _Context.Topology = MantleTopologyFor(_Type);
  IssueDrawIndexed(_Context, IndexCount, 0, (int32_t)_MinVertexIndex);
  ++_Context.DrawCount;
  return SplitAfterDraw();
}

// Replays one record: state changes first, then the query's start, the draw and the query's end. A
// group whose flag is clear keeps what earlier calls left in the context, so the result depends on
// the order in which records run. A null array or an index out of range does nothing. Apart from
// the instance count, the state set here stays after the return.
void MantleExecuteDrawRecord(MantleRenderState& _Context, const DrawRecord* _Records, uint32_t _RecordCount,
                             int32_t _Index, const FDrawRecordScratch* _Scratch) {
  if (!_Records || _Index < 0 || (uint32_t)_Index >= _RecordCount) return;
  const DrawRecord& Record = _Records[_Index];
  const DWORD Flags = Record.Flags;
  if (Flags & DrawRecord::RenderTargetsSet) {
    // In the single form the target is passed on as it stands, null included. In the other form a
    // null slot is skipped and keeps the target it had.
    if (Flags & DrawRecord::SingleTargetSet) {
      _Context.SetRenderTarget(Record.RenderTargets[0], Record.DepthTarget);
    } else {
      if (Record.RenderTargets[0]) _Context.SetRenderTarget(Record.RenderTargets[0], Record.DepthTarget);
      for (UINT Slot = 1; Slot < MantleRenderTargets; ++Slot) {
        if (Record.RenderTargets[Slot]) _Context.SetRenderTargetSlot(Record.RenderTargets[Slot], Slot);
      }
    }
  }
  if (Flags & DrawRecord::BlendSet) {
    if (Flags & DrawRecord::BlendRecordChanged) {
      _Context.BlendState = Record.BlendState;
      _Context.Dirty.bBlend = 1;
    }
    // Only the four channel bits count, so a recorded 0xFF is compared and set as 15. An equal
    // mask does not reach the setter.
    if ((Flags & DrawRecord::WriteMaskChanged) && (Record.ColorWriteMask & 15u) != _Context.ColorWriteMask) {
      _Context.SetColorWriteMask(Record.ColorWriteMask & 15u);
    }
  }
  if (Flags & DrawRecord::DepthStencilSet) {
    // Depth and stencil are recorded and applied separately but share one dirty flag, so a change
    // to either one has both committed again.
    if ((Flags & DrawRecord::DepthDescChanged) && Record.DepthState) {
      _Context.DepthDesc = static_cast<const MantleDepthState*>(Record.DepthState.GetReference())->Desc;
      _Context.Dirty.bDepthStencil = 1;
    }
    if ((Flags & DrawRecord::StencilDescChanged) && Record.StencilState) {
      const auto* Stencil = static_cast<const MantleStencilState*>(Record.StencilState.GetReference());
      _Context.StencilDesc = Stencil->Desc;
      _Context.StencilRef = Stencil->StencilRef;
      _Context.Dirty.bDepthStencil = 1;
    }
  }
  // Recorded values take precedence: the state object is looked at only when no values were
  // recorded.
  if (Flags & DrawRecord::RasterizerValuesSet) {
    _Context.SetRasterizerStateImmediate(Record.RasterizerValues);
  } else if (Flags & DrawRecord::RasterizerObjectSet) {
    _Context.SetRasterizerState(Record.RasterizerState);
  }
  if (Flags & DrawRecord::ViewportSet) {
    const FLOAT* View = Record.Viewport;
    // The record keeps its two depth values last, at 4 and 5, while the setter wants one after
    // each pair of coordinates. The casts drop fractions, so 639.9 becomes 639.
    _Context.SetViewport((UINT)View[0], (UINT)View[1], View[4], (UINT)View[2], (UINT)View[3], View[5]);
  } else if (Flags & DrawRecord::ViewportDepthSet) {
    _Context.SetViewportDepth(Record.Viewport[4], Record.Viewport[5]);
  }
  if (Flags & DrawRecord::ScissorSet) {
    _Context.SetScissorRect(Record.bScissorEnabled, (UINT)Record.Scissor[0], (UINT)Record.Scissor[1],
                            (UINT)Record.Scissor[2], (UINT)Record.Scissor[3]);
  }
  if (Flags & DrawRecord::BoundShaderStateSet) _Context.SetBoundShaderState(Record.BoundShaderState, -1, -1);
  if ((Flags & DrawRecord::ConstantsRecorded) && _Scratch) {
    // Held to the record's maximum, so a larger recorded number cannot take the loop past the
    // entries.
    const INT Count = std::min<INT>(Record.NumConstantParameters, (INT)DrawRecord::MaxConstantParameters);
    for (INT Entry = 0; Entry < Count; ++Entry) {
      const DrawRecord::FConstantParameter& Parameter = Record.ConstantParameters[Entry];
      // The record holds only an offset, and the bytes live in the scratch memory. An offset that
      // does not resolve drops that one parameter and the rest still apply.
      const BYTE* Value = _Scratch->Resolve(Parameter.ScratchOffset);
      if (!Value) continue;
      if (Parameter.Stage == 0) {
        _Context.SetVertexShaderParameter(Parameter.Buffer, Parameter.Offset, Parameter.NumBytes, Value);
      } else {
        _Context.SetPixelShaderParameter(Parameter.Buffer, Parameter.Offset, Parameter.NumBytes, Value);
      }
    }
  }
  const DrawRecord::FBindings& Bindings = Record.Bindings;
  // Remembered before the streams are set, because SetStreamSource writes the instance count on
  // every call. Handing the same value back leaves it unchanged through the loop.
  const uint32_t DirectInstances = _Context.InstanceCount;
  if (Flags & DrawRecord::StreamsSet) {
    // Every stream is set, including those the record leaves null, so streams from an earlier draw
    // are unbound and do not leak into this one.
    for (UINT Stream = 0; Stream < DrawRecord::MaxStreams; ++Stream) {
      SetStreamSource(_Context, Stream, Bindings.Streams[Stream], Record.StreamStrides[Stream],
                      Record.StreamOffsets[Stream], DirectInstances);
    }
  }
  if (Flags & DrawRecord::PixelTexturesSet) {
    for (UINT Slot = 0; Slot < DrawRecord::MaxBoundTextures; ++Slot) {
      MantleSetPixelTexture(_Context, Slot, Bindings.PixelTextures[Slot]);
    }
  }
  if (Flags & DrawRecord::PixelSamplersSet) {
    for (UINT Slot = 0; Slot < DrawRecord::MaxBoundTextures; ++Slot) {
      const auto* Sampler = static_cast<const MantleSamplerState*>(Bindings.PixelSamplers[Slot].GetReference());
      _Context.SamplerHolders[Slot] = Sampler ? Sampler->Sampler : nullptr;
    }
  }
  auto* Query = static_cast<FOcclusionQueryRHIParamRef>(Record.OcclusionQuery);
  // Start and end have separate flags, so one query can span several records. Both are honoured
  // even when the draw itself is skipped.
  if ((Flags & DrawRecord::BeginsQuery) && Query) BeginMantleOcclusionQuery(Query);
  if (!(Flags & DrawRecord::DrawSkipped)) {
    const uint32_t Type = (uint32_t)Bindings.PrimitiveType;
    // The record draws with its own instance count; the thread's stays for its own draws.
    _Context.InstanceCount = std::max(Bindings.NumInstances, 1u);
    if (Flags & DrawRecord::IndexedDraw) {
      MantleDrawIndexedPrimitive(_Context, Bindings.IndexBuffer, Type, Bindings.BaseVertexIndex, Bindings.MinIndex,
                                 Bindings.NumVertices, Bindings.StartIndex, Bindings.NumPrimitives);
    } else if (Flags & DrawRecord::MemoryDraw) {
      const uint32_t Count = PrimitiveVertexCount(Bindings.NumPrimitives, Type);
      if (Count > 0 && Record.MemoryVertices) {
        // The record stores the total size, so the stride is worked out: 48 bytes for one listed
        // triangle are 48 / 3 = 16 per vertex. The test for a count above 0 also guards this
        // division.
        MantleDrawPrimitiveFromMemory(_Context, Type, Bindings.NumPrimitives, Record.MemoryVertices,
                                      Record.MemoryVertexBytes / Count);
      }
    } else if (Flags & DrawRecord::MemoryIndexedDraw) {
      const uint32_t Count = PrimitiveVertexCount(Bindings.NumPrimitives, Type);
      if (Count > 0 && Bindings.NumVertices > 0 && Record.MemoryVertices && Record.MemoryIndices) {
        // Both strides are derived here. 12 bytes of indices for 6 indices give 2, which selects
        // 16-bit indices, and 80 bytes for 4 vertices give 20.
        MantleDrawIndexedPrimitiveFromMemory(_Context, Type, Bindings.MinIndex, Bindings.NumVertices,
                                             Bindings.NumPrimitives, Record.MemoryIndices,
                                             Record.MemoryIndexBytes / Count, Record.MemoryVertices,
                                             Record.MemoryVertexBytes / Bindings.NumVertices);
      }
    }
    _Context.InstanceCount = DirectInstances;
  }
  if ((Flags & DrawRecord::EndsQuery) && Query) EndMantleOcclusionQuery(Query);
}
