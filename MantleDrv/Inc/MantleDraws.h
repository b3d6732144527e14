// Draws on Mantle: vertex streams as memory views, clears, the engine's draw operations (direct,
// from caller memory, and replayed draw records) and the issue of one Mantle draw after the state
// commit. Every operation works on the calling thread's render state and command buffer.
#pragma once

#include <cstdint>

#include "Mantle.h"
#include "RHI.h"

class MantleRenderState;
struct GpuMemoryBlock;

// What the clear's quad needs of the RHI: the engine's clear shaders and states (the quad draws
// nothing without the shaders).
struct MantleClearResources {
  FBoundShaderStateRHIRef ClearShaders;  // vertex stride 16
  FBlendStateRHIRef DefaultBlend;
  FRasterizerStateRHIRef DefaultRasterizer;
  FDepthStateRHIRef DepthWrite, DepthKeep;
  FStencilStateRHIRef StencilWrite, StencilKeep;
};
MantleClearResources& GetMantleClearResources();

// ---- vertex streams ----

// A stride of 0 takes the buffer's own (its view stride).
void SetStreamSource(MantleRenderState& _Context, uint32_t _Stream, FVertexBufferRHIParamRef _Buffer, uint32_t _Stride,
                     uint32_t _Offset, uint32_t _InstanceCount);
void SetStreamsFromBlocks(MantleRenderState& _Context, uint32_t _First, uint32_t _Count, GpuMemoryBlock* const* _Blocks,
                          const uint32_t* _Strides, const uint32_t* _Offsets);

// ---- clears ----

void MantleClear(MantleRenderState& _Context, bool _bClearColor, const FLinearColor& _Color, bool _bClearDepth,
                 float _Depth, bool _bClearStencil, uint32_t _Stencil);

// ---- primitive types ----

// The vertex or index count of n primitives of the engine's type (0, logged, for an unknown type).
uint32_t PrimitiveVertexCount(uint32_t _NumPrimitives, uint32_t _Type);
// The Mantle topology of the engine's type (a triangle list, logged, for an unknown one).
uint32_t MantleTopologyFor(uint32_t _Type);

// ---- issue: commit, then one draw; false when the commit skipped it ----

bool IssueDraw(MantleRenderState& _Context, uint32_t _VertexCount, uint32_t _FirstVertex);
bool IssueDrawInstanced(MantleRenderState& _Context, uint32_t _VertexCount, uint32_t _InstanceCount,
                        uint32_t _FirstVertex, uint32_t _FirstInstance);
bool IssueDrawIndexed(MantleRenderState& _Context, uint32_t _IndexCount, uint32_t _FirstIndex, int32_t _VertexOffset);
bool IssueDrawIndexedInstanced(MantleRenderState& _Context, uint32_t _IndexCount, uint32_t _InstanceCount,
                               uint32_t _FirstIndex, int32_t _VertexOffset, uint32_t _FirstInstance);

// ---- the engine's draws; each returns true when it started a new command buffer ----

bool MantleDrawPrimitive(MantleRenderState& _Context, uint32_t _Type, uint32_t _BaseVertexIndex,
                         uint32_t _NumPrimitives);
bool MantleDrawIndexedPrimitive(MantleRenderState& _Context, FIndexBufferRHIParamRef _IndexBuffer, uint32_t _Type,
                                int32_t _BaseVertexIndex, uint32_t _MinIndex, uint32_t _NumVertices,
                                uint32_t _StartIndex, uint32_t _NumPrimitives);
bool MantleDrawPrimitiveFromMemory(MantleRenderState& _Context, uint32_t _Type, uint32_t _NumPrimitives,
                                   const void* _VertexData, uint32_t _VertexStride);
bool MantleDrawIndexedPrimitiveFromMemory(MantleRenderState& _Context, uint32_t _Type, uint32_t _MinVertexIndex,
                                          uint32_t _NumVertices, uint32_t _NumPrimitives, const void* _IndexData,
                                          uint32_t _IndexStride, const void* _VertexData, uint32_t _VertexStride);
// Replays a finished record of the draw-record pool (null pool or index out of range: nothing).
void MantleExecuteDrawRecord(MantleRenderState& _Context, const DrawRecord* _Records, uint32_t _RecordCount,
                             int32_t _Index, const FDrawRecordScratch* _Scratch);
