// The engine's recording of parallel pieces of a frame into draw records. A piece is recorded under
// a recording index (0 to 4) on one thread's recording context: each state change goes into the
// current record (its flags say which groups changed), each draw finishes the record and takes the
// next from the back end's pool; the record numbers are listed under the index. A back end then
// builds the index into a command list on the recording thread (FinishRecordingIndex) or replays it
// on the rendering thread (ExecuteRecordingIndex), whichever claims the index first.
//
// What a draw record cannot hold (clears, resolves, texture copies, a second colour target's write
// switch) is recorded in the index's command recorder, between the records it came between; a
// record of state alone (a full constant block, or state set before such an operation) skips its
// draw. A pool that runs out makes the recording go on in the context's fallback record: from then
// on the index's calls go to its command recorder, so no draw is lost.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"
#include "RHICommandRecorder.h"

#include <atomic>
#include <memory>
#include <vector>

// A recording context's binding block: streams, pixel textures and samplers, the index buffer and
// the draw's parameters, copied into each record as it is finished.
using RecordingBindings = DrawRecord::FBindings;

// The recording indices, and the records one index lists at most. Beside the indices each pass
// list has a slot of its own: a thread's share of the list is recorded there (the pass-list
// bookkeeping, not the hand-over, says when it is complete).
enum : INT {
  NumRecordingIndices = INT(MaxSceneRecordingThreads),
  NumRecordingSlots = NumRecordingIndices + INT(NumScenePassLists),
  MaxRecordsPerIndex = 32767
};
inline INT GetPassListRecordingSlot(INT _List) { return NumRecordingIndices + _List; }

// The bytes a recording keeps for its records (shader constants, draws from memory): blocks that
// never move, so records may point into them; emptied when the index is recorded again.
class FDrawRecordScratch {
public:
  enum : DWORD { BlockBytes = 1u << 20 };
  // Room for _Bytes; its offset as a record stores it (block in the high bits).
  BYTE* Allocate(SIZE_T _Bytes, DWORD& _OutOffset);
  const BYTE* Resolve(DWORD _Offset) const;
  void Empty();

private:
  std::vector<std::unique_ptr<BYTE[]>> Blocks;
  SIZE_T UsedInLast = 0;
  SIZE_T LastSize = 0;
};

// What came between two records that a record cannot hold: replayed from the index's recorder
// once the records listed before it were replayed.
struct FRecordedOperations {
  INT Position = 0;
  SIZE_T Begin = 0;
  SIZE_T End = 0;
};

// The hand-over of the recording indices, kept by the back end: state 0 free, 1 claimed by the
// thread that builds or replays it, 2 finished; how many recordings are still to end; the object
// a finished command list is in.
struct FRecordingHandOver {
  std::atomic<INT> States[NumRecordingSlots];
  std::atomic<INT> Busy[NumRecordingSlots];
  std::atomic<void*> Objects[NumRecordingSlots];
  FRecordingHandOver() {
    for (INT Index = 0; Index < NumRecordingSlots; ++Index) Reset(Index);
  }
  // The engine records under the index again.
  void Reset(INT _Index) {
    States[_Index].store(0);
    Busy[_Index].store(0);
    Objects[_Index].store(nullptr);
  }
  // Claims the index (0 to 1): TRUE for the claimant.
  UBOOL Claim(INT _Index) {
    INT Free = 0;
    return States[_Index].compare_exchange_strong(Free, 1);
  }
  // The claimant is done (1 to 2, retried, yielding, until it is).
  void MarkFinished(INT _Index);
  // Yields until the index is finished.
  void WaitFinished(INT _Index) const;
  // Yields until every recording of the index has ended.
  void WaitRecorded(INT _Index) const;
};

// The recording context's base: records into draw records while a recording index is open, and
// into the pass lists' recorders otherwise.
class FDrawRecordingContext : public FRecordingThreadRenderContext {
public:
  explicit FDrawRecordingContext(FRecordingHandOver& _HandOver);
  ~FDrawRecordingContext() override;

  // Opens the index (or a pass list's slot) on this context: TRUE. FALSE for one out of range or
  // while one is open.
  virtual UBOOL BeginRecording(INT _Index);
  virtual void EndRecording();
  INT GetRecordingIndex() const { return RecordingIndex; }
  FRecordingHandOver& GetHandOver() { return HandOver; }
  UBOOL IsRecording() const { return RecordingIndex >= 0; }

  // What the index lists, for the replay (only once its recordings ended).
  INT GetNumListedRecords(INT _Index) const;
  WORD GetListedRecord(INT _Index, INT _Position) const { return Lists[_Index][_Position]; }
  const FDrawRecordScratch& GetScratch(INT _Index) const { return Scratch[_Index]; }
  // The draws that went to the fallback since the index was last recorded.
  INT GetNumFallbackDraws(INT _Index) const { return FallbackDraws[_Index]; }
  INT GetNumOperations(INT _Index) const { return (INT)Operations[_Index].size(); }
  // Replays the index's records through the target's ExecuteDrawRecord, with what came between
  // them, then forgets them (IndexReplayed) unless they are to be replayed once more.
  void ReplayIndex(INT _Index, FThreadRenderContext& _Target, UBOOL _bForget = TRUE);

  // The back end's part: the pool's next record (null once it is exhausted), the state copy into
  // a record, finishing the current record, and the notice that the index was replayed.
  virtual DrawRecord* AllocateRecord(WORD& _OutNumber) = 0;
  virtual void CopyStateIntoRecord(DrawRecord& _To, const DrawRecord& _From);
  virtual void FinishRecord();
  virtual void IndexReplayed(INT _Index);

  // The recording allocator: while an index is open, the bytes in the index's scratch (they stay
  // until the index is recorded again); null otherwise.
  void* CopyToRecordedData(const void* _Data, UINT _NumBytes) override;

  // ---- what a record holds ----
  void SetRenderTarget(FSurfaceRHIParamRef _Color, FSurfaceRHIParamRef _Depth) override;
  void SetRenderTargetSlot(FSurfaceRHIParamRef _Target, UINT _Index) override;
  void SetBlendState(FBlendStateRHIParamRef _State) override;
  void SetColorWriteEnable(UBOOL _bEnable) override;
  void SetColorWriteMask(DWORD _Mask) override;
  void SetDepthState(FDepthStateRHIParamRef _State) override;
  void SetStencilState(FStencilStateRHIParamRef _State) override;
  void SetRasterizerState(FRasterizerStateRHIParamRef _State) override;
  void SetRasterizerStateImmediate(const FRasterizerStateInitializerRHI& _Initializer) override;
  void SetViewport(UINT _MinX, UINT _MinY, FLOAT _MinZ, UINT _MaxX, UINT _MaxY, FLOAT _MaxZ) override;
  void SetViewportDepth(FLOAT _MinZ, FLOAT _MaxZ) override;
  void SetScissorRect(UBOOL _bEnable, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY) override;
  void SetBoundShaderState(FBoundShaderStateRHIParamRef _State) override;
  void SetVertexShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) override;
  void SetPixelShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) override;
  void DrawPrimitive(EPrimitiveType _Type, UINT _BaseVertex, UINT _NumPrimitives) override;
  void BeginDrawPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices, UINT _Stride,
                            void*& _OutVertices) override;
  void EndDrawPrimitiveUp() override;
  void BeginDrawIndexedPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices, UINT _VertexStride,
                                   void*& _OutVertices, UINT _MinVertexIndex, UINT _NumIndices, UINT _IndexStride,
                                   void*& _OutIndices) override;
  void EndDrawIndexedPrimitiveUp() override;
  // ---- what goes between records ----
  void Clear(UBOOL _bColor, const FLinearColor& _Color, UBOOL _bDepth, FLOAT _Depth, UBOOL _bStencil,
             DWORD _Stencil) override;
  void CopyToResolveTarget(FSurfaceRHIParamRef _Surface, UBOOL _bKeep,
                           const FResolveParams& _Params = FResolveParams()) override;
  void CopyTexture(FTextureRHIParamRef _Destination, FTextureRHIParamRef _Source) override;
  void UpdateTextureMip(FTextureRHIParamRef _Texture, UINT _Mip, const void* _Data) override;
  void SetHullShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) override;
  void SetShaderConstantBuffer(const FShaderConstantBufferParameter& _Parameter, UBOOL _bInvalidate) override;
  void SetDomainShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) override;
  void UpdateIndexBuffer(FIndexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) override;
  void UpdateVertexBuffer(FVertexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) override;
  void UpdateTextureSliceMip(FTextureRHIParamRef _Texture, UINT _Slice, UINT _Mip, const void* _Data) override;
  void UpdateTextureRegions(FTexture2DRHIParamRef _Texture, UINT _Mip, UINT _NumRegions,
                            const FUpdateTextureRegion2D* _Regions, UINT _Pitch, UINT _BytesPerPixel,
                            const BYTE* _Data) override;
  void CopyToResolveTargetSlice(FSurfaceRHIParamRef _Surface, UBOOL _bKeep, FTextureRHIParamRef _Destination,
                                UINT _Mip, UINT _Slice, UINT _NumMips) override;
  void SetMRTColorWriteEnable(UBOOL _bEnable, UINT _Index) override;

protected:
  // The record the calls go to now (the fallback record once the pool ran out).
  DrawRecord* GetCurrentRecord() const { return Current; }
  UBOOL IsInFallback() const { return Current == &Fallback; }
  // The streams of the next draws, copied into each record as it is finished, and the binding
  // block (streams, textures, samplers, the draw's parameters), copied likewise.
  DWORD StreamStrides[DrawRecord::MaxStreams] = {};
  DWORD StreamOffsets[DrawRecord::MaxStreams] = {};
  RecordingBindings Bindings;
  // Ends the records before an operation a record cannot hold, and returns the index's recorder;
  // EndOperation lists what was recorded from _Begin on.
  FRHICommandRecorder& BeginOperation();
  void EndOperation(SIZE_T _Begin);
  // The state set since the last draw is listed too, its draw skipped: what replays the recording
  // ends in the state it ended in.
  void ListPendingState() {
    if (IsRecording() && !IsInFallback()) FinishStateRecord();
  }
  DrawRecord Accumulated;
  DrawRecord Fallback;
  FRecordingHandOver& HandOver;

private:
  // Takes the next record (the fallback when none comes) and starts it from the accumulated state.
  void TakeNextRecord();
  // The current record holds state alone: it is listed with its draw skipped.
  void FinishStateRecord();
  template <class FCall> void Fallen(FCall&& _Call) {
    FRHICommandRecorder& Recorder = BeginOperation();
    const SIZE_T Begin = Recorder.GetOffset();
    _Call(Recorder);
    EndOperation(Begin);
  }

  INT RecordingIndex = -1;
  DrawRecord* Current = nullptr;
  WORD CurrentNumber = 0;
  std::vector<WORD> Lists[NumRecordingSlots];
  std::vector<FRecordedOperations> Operations[NumRecordingSlots];
  std::unique_ptr<FRHICommandRecorder> OperationRecorders[NumRecordingSlots];
  FDrawRecordScratch Scratch[NumRecordingSlots];
  INT FallbackDraws[NumRecordingSlots] = {};
  // A draw from memory between its Begin and End.
  BYTE* PendingVertices = nullptr;
  BYTE* PendingIndices = nullptr;
  DWORD PendingVertexBytes = 0, PendingIndexBytes = 0;
};
