/*
 * Records draws as numbered draw records on one thread, so that they can be replayed in order
 * elsewhere. The setters write into the accumulated state and the current record; a draw completes
 * that record, lists its number under the recording index and takes the next one. Calls that do
 * not fit a draw record go to a command recorder per index, with their position among the listed
 * records, and ReplayIndex weaves both together again. BeginRecording must come first and
 * EndRecording last; outside that pair the calls pass to the base context. FRecordingHandOver
 * carries the progress of an index between threads, and DrawRecordedPiece runs the whole round
 * trip for one piece of work.
 */
#include "RHIDrawRecording.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "RHIRecordedPiece.h"
#include "UnErrors.h"
#include "UnMathBase.h"

namespace {
// Sleeping for zero time gives up the rest of the time slice, so the waiting loops below let other
// threads run.
void YieldThread() { std::this_thread::sleep_for(std::chrono::milliseconds(0)); }
// Not owned here. It is a plain pointer, so it has to be set while no other thread reads it.
FDeferredRecordingThreads* GDeferredRecordingThreads = nullptr;
}  // namespace

// ---- scratch ----

BYTE* FDrawRecordScratch::Allocate(SIZE_T _Bytes, DWORD& _OutOffset) {
  // Sizes are rounded up to 16 so that each piece starts at a multiple of 16 in its block; 40
  // bytes take 48.
  const SIZE_T Rounded = (_Bytes + 15) & ~(SIZE_T)15;
  if (Blocks.empty() || UsedInLast + Rounded > LastSize) {
    // A draw larger than a block gets a block of its own.
    LastSize = Max((SIZE_T)BlockBytes, Rounded);
    // Earlier blocks keep their addresses when the list of blocks grows, since the list holds just
    // pointers to them. Records rely on this: they store the address of their vertices and
    // indices.
    Blocks.emplace_back(new BYTE[LastSize]);
    UsedInLast = 0;
  }
  // The block number has the upper 12 bits of a 32-bit offset, which is what limits the count.
  checkf(Blocks.size() < 4096, "A recording keeps at most 4096 blocks of scratch");
  BYTE* Room = Blocks.back().get() + UsedInLast;
  // Packs the block number above a 20-bit position within the block. Position 256 in the third
  // block gives (2 << 20) | 256 = 0x200100, and Resolve takes it apart again. A block of more than
  // the usual size is filled by the one piece it was made for, at position 0.
  _OutOffset = (DWORD)((Blocks.size() - 1) << 20) | (DWORD)UsedInLast;
  UsedInLast += Rounded;
  return Room;
}

// Copies data that must last until the recorded index is replayed, and returns the copy. The
// result is null when nothing is being recorded, or when bytes are asked for without a source. The
// copy belongs to the scratch of the index and ends when IndexReplayed empties it.
void* FDrawRecordingContext::CopyToRecordedData(const void* _Data, UINT _NumBytes) {
  if (!IsRecording() || (!_Data && _NumBytes > 0)) return nullptr;
  DWORD Offset = 0;
  BYTE* Room = Scratch[RecordingIndex].Allocate(_NumBytes, Offset);
  if (_NumBytes > 0) std::memcpy(Room, _Data, _NumBytes);
  return Room;
}

// The reverse of the packing in Allocate: 0x200100 gives block 2, position 256. An unknown block
// number gives null; the position is not checked against what was used.
const BYTE* FDrawRecordScratch::Resolve(DWORD _Offset) const {
  const SIZE_T Block = _Offset >> 20;
  return Block < Blocks.size() ? Blocks[Block].get() + (_Offset & 0xFFFFFu) : nullptr;
}

void FDrawRecordScratch::Empty() {
  // The first block stays: the next recording starts in it (every block holds BlockBytes at least).
  if (Blocks.size() > 1) Blocks.resize(1);
  // A first block made for a large draw is treated as if it had the usual size, because its real
  // size is not remembered.
  LastSize = Blocks.empty() ? 0 : (SIZE_T)BlockBytes;
  // From here on new pieces overwrite the old ones, so no pointer or offset from the previous
  // recording may still be in use.
  UsedInLast = 0;
}

// ---- hand-over ----

void FRecordingHandOver::MarkFinished(INT _Index) {
  // Moves the state from 1 to 2 and waits for as long as it is anything else. It returns only
  // after it has made that step itself, so calling it for an index nobody brings to state 1 would
  // wait forever.
  INT Claimed = 1;
  while (!States[_Index].compare_exchange_weak(Claimed, 2)) {
    // A failed exchange stores the value it found in Claimed, so the expected value has to be set
    // again before the next try.
    Claimed = 1;
    YieldThread();
  }
}

// Returns once MarkFinished has brought the index to state 2.
void FRecordingHandOver::WaitFinished(INT _Index) const {
  while (States[_Index].load() != 2) YieldThread();
}

// Busy is a count, not a flag: a recording announced beforehand and the recording itself each add
// one, and the wait ends when both have been taken back.
void FRecordingHandOver::WaitRecorded(INT _Index) const {
  while (Busy[_Index].load() != 0) YieldThread();
}

// ---- the recording context ----

FDrawRecordingContext::FDrawRecordingContext(FRecordingHandOver& _HandOver) : HandOver(_HandOver) {
  // One recorder per index, for the calls that have no place in a draw record.
  for (auto& Recorder : OperationRecorders) Recorder = std::make_unique<FRHICommandRecorder>(16 * 1024);
}

FDrawRecordingContext::~FDrawRecordingContext() = default;

// Opens an index for recording on this context. It returns FALSE and changes nothing for an index
// out of range or when a recording is already open, as a context records one index at a time. The
// lists are not cleared here, so recording an index twice without IndexReplayed in between appends
// to the first recording.
UBOOL FDrawRecordingContext::BeginRecording(INT _Index) {
  if (_Index < 0 || _Index >= NumRecordingSlots || IsRecording()) return FALSE;
  // Recorded again after it was finished: the hand-over starts over.
  INT Finished = 2;
  // Only a finished index is set back to 0 and loses its object; in any other state the exchange
  // fails and both are left as they are.
  if (HandOver.States[_Index].compare_exchange_strong(Finished, 0)) HandOver.Objects[_Index].store(nullptr);
  HandOver.Busy[_Index].fetch_add(1);
  RecordingIndex = _Index;
  // The recording starts from default state and inherits none from the index recorded before.
  Accumulated = DrawRecord();
  for (INT Stream = 0; Stream < DrawRecord::MaxStreams; ++Stream) StreamStrides[Stream] = StreamOffsets[Stream] = 0;
  TakeNextRecord();
  return TRUE;
}

// Closes the index; a call without an open recording does nothing.
void FDrawRecordingContext::EndRecording() {
  if (!IsRecording()) return;
  for (INT Stream = 0; Stream < DrawRecord::MaxStreams; ++Stream) StreamStrides[Stream] = StreamOffsets[Stream] = 0;
  // The trailing record keeps the state set after the last draw (nothing lists it).
  if (Current) CopyStateIntoRecord(*Current, Accumulated);
  // Assigning an empty record lets go of the resource references gathered while recording.
  Accumulated = DrawRecord();
  Current = nullptr;
  const INT Index = RecordingIndex;
  RecordingIndex = -1;
  // Must stay last. Once the count reaches 0, a thread in WaitRecorded goes on and may read the
  // lists of this index.
  HandOver.Busy[Index].fetch_sub(1);
}

INT FDrawRecordingContext::GetNumListedRecords(INT _Index) const {
  return _Index >= 0 && _Index < NumRecordingSlots ? (INT)Lists[_Index].size() : 0;
}

// Copies the state but leaves the flags of the target record alone, since they tell what was set
// for that record and not what the state is.
void FDrawRecordingContext::CopyStateIntoRecord(DrawRecord& _To, const DrawRecord& _From) {
  // References are taken and let go of by the reference types' own assignment.
  const DWORD Flags = _To.Flags;
  _To = _From;
  _To.Flags = Flags;
}

// Makes a new record current, so the setters can write through Current without a check. When no
// record can be had, Current points at Fallback, which is never listed; the calls are then
// recorded as commands instead.
void FDrawRecordingContext::TakeNextRecord() {
  WORD Number = 0;
  DrawRecord* Next = AllocateRecord(Number);
  if (!Next) Next = &Fallback;
  Current = Next;
  CurrentNumber = Number;
  *Current = Accumulated;
  // The new record holds the complete state, but with no flags: they will mark just what is set
  // from here to its draw. Constants and the occlusion query belong to a single draw and are not
  // handed on.
  Current->Flags = 0;
  Current->NumConstantParameters = 0;
  Current->OcclusionQuery = nullptr;
}

// Completes the current record with the draw's bindings and streams, lists it and takes the next.
// The flags must be set before this call, because afterwards Current is a different record.
void FDrawRecordingContext::FinishRecord() {
  DrawRecord& Record = *Current;
  Record.Bindings = Bindings;
  for (INT Stream = 0; Stream < DrawRecord::MaxStreams; ++Stream) {
    Record.StreamStrides[Stream] = StreamStrides[Stream];
    Record.StreamOffsets[Stream] = StreamOffsets[Stream];
  }
  std::vector<WORD>& List = Lists[RecordingIndex];
  // The list holds record numbers in draw order. Fallback has no number of its own and is left
  // out.
  if (Current != &Fallback && (INT)List.size() < MaxRecordsPerIndex) List.push_back(CurrentNumber);
  TakeNextRecord();
}

// Lists state that was set but not yet used by a draw, marked so that no draw is made for it.
// Without flags there is nothing to apply, and the current record goes on being filled.
void FDrawRecordingContext::FinishStateRecord() {
  if (!Current->Flags) return;
  Current->Flags |= DrawRecord::DrawSkipped;
  FinishRecord();
}

// To be called before a command is written to the recorder. State set so far is listed first, so
// that a clear, for example, comes after the render target set before it. In the fallback the
// state is already in the recorder.
FRHICommandRecorder& FDrawRecordingContext::BeginOperation() {
  if (!IsInFallback()) FinishStateRecord();
  FRHICommandRecorder& Recorder = *OperationRecorders[RecordingIndex];
  // What the recorder replays next starts from state it does not know.
  Recorder.ForgetStates();
  return Recorder;
}

// Notes the bytes written since _Begin as belonging before the record that will be listed next.
// Position 0 means before the first record, and a position equal to the list's length means after
// the last.
void FDrawRecordingContext::EndOperation(SIZE_T _Begin) {
  FRHICommandRecorder& Recorder = *OperationRecorders[RecordingIndex];
  std::vector<FRecordedOperations>& List = Operations[RecordingIndex];
  const INT Position = (INT)Lists[RecordingIndex].size();
  // Commands that follow each other with no record in between become one range: {3, 0, 64}
  // followed by bytes 64 to 128 turns into {3, 0, 128}.
  if (!List.empty() && List.back().Position == Position && List.back().End == _Begin) {
    List.back().End = Recorder.GetOffset();
    return;
  }
  List.push_back({Position, _Begin, Recorder.GetOffset()});
}

// Plays one index into the target in recorded order. With two records and commands at positions 0
// and 2, the order is commands, record, record, commands. _bForget then empties the index; without
// it the index can be replayed again.
void FDrawRecordingContext::ReplayIndex(INT _Index, FThreadRenderContext& _Target, UBOOL _bForget) {
  if (_Index < 0 || _Index >= NumRecordingSlots) return;
  const std::vector<WORD>& List = Lists[_Index];
  const std::vector<FRecordedOperations>& Between = Operations[_Index];
  // Next moves forward only. That is enough because positions are noted from the length of a
  // growing list and so do not go down.
  size_t Next = 0;
  const auto RunOperations = [&](INT _Position) {
    for (; Next < Between.size() && Between[Next].Position == _Position; ++Next) {
      OperationRecorders[_Index]->Replay(_Target, Between[Next].Begin, Between[Next].End);
    }
  };
  for (INT Position = 0; Position < (INT)List.size(); ++Position) {
    RunOperations(Position);
    // The scratch goes along because a record's constants are stored as offsets into it.
    _Target.ExecuteDrawRecord(List[Position], &Scratch[_Index]);
  }
  // Commands recorded after the last record, which the loop does not reach. With an empty list,
  // all commands run here.
  RunOperations((INT)List.size());
  if (_bForget) IndexReplayed(_Index);
}

// Empties everything gathered for an index. The recorder's Reset releases the resources it held
// and Scratch gives up the copied vertices, indices and constants, so no replay of this index may
// still be running.
void FDrawRecordingContext::IndexReplayed(INT _Index) {
  Lists[_Index].clear();
  Operations[_Index].clear();
  OperationRecorders[_Index]->Reset();
  Scratch[_Index].Empty();
  FallbackDraws[_Index] = 0;
}

// ---- state ----

#define RECORD_OR_PASS(Call, Fallback)    \
  if (!IsRecording()) {                   \
    FRecordingThreadRenderContext::Call;  \
    return;                               \
  }                                       \
  if (IsInFallback()) {                   \
    Fallen([&](FRHICommandRecorder& R) { Fallback; }); \
  }

// In the fallback the macro does not return: the call goes to the recorder, and the lines below
// still update Accumulated and the Fallback record. The same holds for the other state setters.
void FDrawRecordingContext::SetRenderTarget(FSurfaceRHIParamRef _Color, FSurfaceRHIParamRef _Depth) {
  RECORD_OR_PASS(SetRenderTarget(_Color, _Depth), R.SetRenderTarget(_Color, _Depth));
  // Both are written: Current for the coming draw, Accumulated as the starting point for the
  // records after it.
  for (DrawRecord* Record : {&Accumulated, Current}) {
    Record->RenderTargets[0] = _Color;
    // Setting one target unbinds the three others, so a later record does not bring them back from
    // the accumulated state.
    for (INT Slot = 1; Slot < 4; ++Slot) Record->RenderTargets[Slot].SafeRelease();
    Record->DepthTarget = _Depth;
  }
  Current->Flags |= DrawRecord::RenderTargetsSet | DrawRecord::SingleTargetSet;
}

void FDrawRecordingContext::SetRenderTargetSlot(FSurfaceRHIParamRef _Target, UINT _Index) {
  RECORD_OR_PASS(SetRenderTargetSlot(_Target, _Index), R.SetRenderTargetSlot(_Target, _Index));
  // Slot 0 belongs to SetRenderTarget. Here just slots 1 to 3 are taken into a record; another
  // index leaves it unchanged.
  if (_Index < 1 || _Index > 3) return;
  for (DrawRecord* Record : {&Accumulated, Current}) Record->RenderTargets[_Index] = _Target;
  // Several targets: target 0 and each further one are bound again.
  Current->Flags = (Current->Flags | DrawRecord::RenderTargetsSet) & ~(DWORD)DrawRecord::SingleTargetSet;
}

void FDrawRecordingContext::SetBlendState(FBlendStateRHIParamRef _State) {
  RECORD_OR_PASS(SetBlendState(_State), R.SetBlendState(_State));
  for (DrawRecord* Record : {&Accumulated, Current}) Record->BlendState = _State;
  Current->Flags |= DrawRecord::BlendSet | DrawRecord::BlendRecordChanged;
}

// While recording, the switch becomes a full or an empty mask: all four channel bits, or none.
void FDrawRecordingContext::SetColorWriteEnable(UBOOL _bEnable) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::SetColorWriteEnable(_bEnable);
    return;
  }
  SetColorWriteMask(_bEnable ? 15u : 0u);
}

// A record keeps the four bits. On the other two ways the mask shrinks to on or off, so a mask of
// 7 becomes plain TRUE there.
void FDrawRecordingContext::SetColorWriteMask(DWORD _Mask) {
  // The pass lists' recorders keep the switch alone.
  RECORD_OR_PASS(SetColorWriteEnable(_Mask != 0), R.SetColorWriteEnable(_Mask != 0));
  for (DrawRecord* Record : {&Accumulated, Current}) Record->ColorWriteMask = (BYTE)(_Mask & 15u);
  Current->Flags |= DrawRecord::BlendSet | DrawRecord::WriteMaskChanged;
}

void FDrawRecordingContext::SetDepthState(FDepthStateRHIParamRef _State) {
  RECORD_OR_PASS(SetDepthState(_State), R.SetDepthState(_State));
  for (DrawRecord* Record : {&Accumulated, Current}) {
    Record->DepthState = _State;
    // The description is copied by value next to the object, and a null state gives the default
    // description. The record then has valid values either way.
    Record->DepthDesc = _State ? _State->Initializer : FDepthStateInitializerRHI();
  }
  Current->Flags |= DrawRecord::DepthStencilSet | DrawRecord::DepthDescChanged;
}

void FDrawRecordingContext::SetStencilState(FStencilStateRHIParamRef _State) {
  RECORD_OR_PASS(SetStencilState(_State), R.SetStencilState(_State));
  for (DrawRecord* Record : {&Accumulated, Current}) {
    Record->StencilState = _State;
    Record->StencilDesc = _State ? _State->Initializer : FStencilStateInitializerRHI();
    // The reference value is also kept apart from the description, and is 0 without a state.
    Record->StencilRef = _State ? _State->Initializer.StencilRef : 0;
  }
  Current->Flags |= DrawRecord::DepthStencilSet | DrawRecord::StencilDescChanged;
}

void FDrawRecordingContext::SetRasterizerState(FRasterizerStateRHIParamRef _State) {
  RECORD_OR_PASS(SetRasterizerState(_State), R.SetRasterizerState(_State));
  for (DrawRecord* Record : {&Accumulated, Current}) Record->RasterizerState = _State;
  // The object replaces values set earlier for this record, so their flag is taken off.
  Current->Flags = (Current->Flags | DrawRecord::RasterizerObjectSet) & ~(DWORD)DrawRecord::RasterizerValuesSet;
}

void FDrawRecordingContext::SetRasterizerStateImmediate(const FRasterizerStateInitializerRHI& _Initializer) {
  // The software recorder keeps no rasterizer values: in the fallback they are dropped.
  RECORD_OR_PASS(SetRasterizerStateImmediate(_Initializer), (void)R);
  for (DrawRecord* Record : {&Accumulated, Current}) Record->RasterizerValues = _Initializer;
  // The object's flag stays, so a record can carry both an object and values; a later
  // SetRasterizerState drops the values again.
  Current->Flags |= DrawRecord::RasterizerValuesSet;
}

void FDrawRecordingContext::SetViewport(UINT _MinX, UINT _MinY, FLOAT _MinZ, UINT _MaxX, UINT _MaxY, FLOAT _MaxZ) {
  RECORD_OR_PASS(SetViewport(_MinX, _MinY, _MinZ, _MaxX, _MaxY, _MaxZ),
                 R.SetViewport(_MinX, _MinY, _MinZ, _MaxX, _MaxY, _MaxZ));
  // The order differs from the parameters: the four edges come first, then the two depths.
  // SetViewportDepth relies on the depths being entries 4 and 5.
  for (DrawRecord* Record : {&Accumulated, Current}) {
    Record->Viewport[0] = (FLOAT)_MinX;
    Record->Viewport[1] = (FLOAT)_MinY;
    Record->Viewport[2] = (FLOAT)_MaxX;
    Record->Viewport[3] = (FLOAT)_MaxY;
    Record->Viewport[4] = _MinZ;
    Record->Viewport[5] = _MaxZ;
  }
  Current->Flags |= DrawRecord::ViewportSet;
}

// Changes the depth range alone and has a flag of its own, so the edges of the viewport stay as
// last set.
void FDrawRecordingContext::SetViewportDepth(FLOAT _MinZ, FLOAT _MaxZ) {
  RECORD_OR_PASS(SetViewportDepth(_MinZ, _MaxZ), (void)R);
  for (DrawRecord* Record : {&Accumulated, Current}) {
    Record->Viewport[4] = _MinZ;
    Record->Viewport[5] = _MaxZ;
  }
  Current->Flags |= DrawRecord::ViewportDepthSet;
}

void FDrawRecordingContext::SetScissorRect(UBOOL _bEnable, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY) {
  RECORD_OR_PASS(SetScissorRect(_bEnable, _MinX, _MinY, _MaxX, _MaxY),
                 R.SetScissorRect(_bEnable, _MinX, _MinY, _MaxX, _MaxY));
  for (DrawRecord* Record : {&Accumulated, Current}) {
    Record->bScissorEnabled = _bEnable;
    Record->Scissor[0] = (INT)_MinX;
    Record->Scissor[1] = (INT)_MinY;
    Record->Scissor[2] = (INT)_MaxX;
    Record->Scissor[3] = (INT)_MaxY;
  }
  Current->Flags |= DrawRecord::ScissorSet;
}

void FDrawRecordingContext::SetBoundShaderState(FBoundShaderStateRHIParamRef _State) {
  RECORD_OR_PASS(SetBoundShaderState(_State), R.SetBoundShaderState(_State));
  for (DrawRecord* Record : {&Accumulated, Current}) Record->BoundShaderState = _State;
  Current->Flags |= DrawRecord::BoundShaderStateSet;
}

namespace {
enum { VertexStage = 0, PixelStage = 1 };
}  // namespace

// Adds a constant write to the current record. The values are copied to scratch because the
// caller's memory need not last until the replay. Writes without a value or with zero bytes are
// ignored here, whereas the command recorder stores them without data.
void FDrawRecordingContext::SetVertexShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) {
  RECORD_OR_PASS(SetVertexShaderParameter(_Buffer, _Base, _NumBytes, _Value),
                 R.SetVertexShaderParameter(_Buffer, _Base, _NumBytes, _Value));
  if (IsInFallback() || !_Value || !_NumBytes) return;
  // A record holds ten writes: a full one is listed with its state alone.
  if (Current->NumConstantParameters >= DrawRecord::MaxConstantParameters) FinishStateRecord();
  DrawRecord::FConstantParameter& Entry = Current->ConstantParameters[Current->NumConstantParameters++];
  memcpy(Scratch[RecordingIndex].Allocate(_NumBytes, Entry.ScratchOffset), _Value, _NumBytes);
  Entry.Stage = VertexStage;
  // Buffer, offset and size are kept in 16 bits each, so they have to stay below 65536.
  Entry.Buffer = (WORD)_Buffer;
  Entry.Offset = (WORD)_Base;
  Entry.NumBytes = (WORD)_NumBytes;
  Current->Flags |= DrawRecord::ConstantsRecorded;
}

// The same steps as for the vertex stage, and both stages share the entries of one record: six
// vertex writes leave room for four pixel writes.
void FDrawRecordingContext::SetPixelShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) {
  RECORD_OR_PASS(SetPixelShaderParameter(_Buffer, _Base, _NumBytes, _Value),
                 R.SetPixelShaderParameter(_Buffer, _Base, _NumBytes, _Value));
  if (IsInFallback() || !_Value || !_NumBytes) return;
  if (Current->NumConstantParameters >= DrawRecord::MaxConstantParameters) FinishStateRecord();
  DrawRecord::FConstantParameter& Entry = Current->ConstantParameters[Current->NumConstantParameters++];
  memcpy(Scratch[RecordingIndex].Allocate(_NumBytes, Entry.ScratchOffset), _Value, _NumBytes);
  Entry.Stage = PixelStage;
  Entry.Buffer = (WORD)_Buffer;
  Entry.Offset = (WORD)_Base;
  Entry.NumBytes = (WORD)_NumBytes;
  Current->Flags |= DrawRecord::ConstantsRecorded;
}

// ---- draws ----

void FDrawRecordingContext::DrawPrimitive(EPrimitiveType _Type, UINT _BaseVertex, UINT _NumPrimitives) {
  RECORD_OR_PASS(DrawPrimitive(_Type, _BaseVertex, _NumPrimitives), R.DrawPrimitive(_Type, _BaseVertex, _NumPrimitives));
  // In the fallback the macro has already put the draw into the recorder. It is just counted here,
  // as Fallback is not to be listed.
  if (IsInFallback()) {
    ++FallbackDraws[RecordingIndex];
    return;
  }
  Bindings.PrimitiveType = (INT)_Type;
  Bindings.BaseVertexIndex = (INT)_BaseVertex;
  Bindings.NumPrimitives = _NumPrimitives;
  FinishRecord();
}

// Returns memory for the vertices, which the caller fills before the matching End. No other draw
// or operation may come between the two, because the pending fields hold one draw.
void FDrawRecordingContext::BeginDrawPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices,
                                                 UINT _Stride, void*& _OutVertices) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::BeginDrawPrimitiveUp(_Type, _NumPrimitives, _NumVertices, _Stride, _OutVertices);
    return;
  }
  if (IsInFallback()) {
    // The recorder's command stays open until the End.
    FRHICommandRecorder& Recorder = BeginOperation();
    // In the fallback this field holds the recorder's offset before the command, not a size; the
    // End passes it to EndOperation as the start of the range.
    PendingVertexBytes = (DWORD)Recorder.GetOffset();
    Recorder.BeginDrawPrimitiveUp(_Type, _NumPrimitives, _NumVertices, _Stride, _OutVertices);
    return;
  }
  DWORD Offset = 0;
  PendingVertexBytes = _NumVertices * _Stride;
  // At least one byte is asked for, which takes 16 after rounding, so even a draw without vertices
  // gets room that the next one does not share.
  PendingVertices = Scratch[RecordingIndex].Allocate(Max<SIZE_T>(PendingVertexBytes, 1), Offset);
  _OutVertices = PendingVertices;
  Bindings.PrimitiveType = (INT)_Type;
  Bindings.NumPrimitives = _NumPrimitives;
  Bindings.NumVertices = _NumVertices;
}

void FDrawRecordingContext::EndDrawPrimitiveUp() {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::EndDrawPrimitiveUp();
    return;
  }
  if (IsInFallback()) {
    OperationRecorders[RecordingIndex]->EndDrawPrimitiveUp();
    EndOperation(PendingVertexBytes);
    ++FallbackDraws[RecordingIndex];
    return;
  }
  // The record stores the address in scratch, not a copy, so the vertices must stay there until
  // the replay is over.
  Current->MemoryVertices = PendingVertices;
  Current->MemoryVertexBytes = PendingVertexBytes;
  Current->Flags |= DrawRecord::MemoryDraw;
  PendingVertices = nullptr;
  // Comes last because it lists the record and makes another one current.
  FinishRecord();
}

// Works as BeginDrawPrimitiveUp does, with a second piece of scratch for the indices.
void FDrawRecordingContext::BeginDrawIndexedPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices,
                                                        UINT _VertexStride, void*& _OutVertices, UINT _MinVertexIndex,
                                                        UINT _NumIndices, UINT _IndexStride, void*& _OutIndices) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::BeginDrawIndexedPrimitiveUp(_Type, _NumPrimitives, _NumVertices, _VertexStride,
                                                               _OutVertices, _MinVertexIndex, _NumIndices,
                                                               _IndexStride, _OutIndices);
    return;
  }
  if (IsInFallback()) {
    FRHICommandRecorder& Recorder = BeginOperation();
    PendingVertexBytes = (DWORD)Recorder.GetOffset();
    Recorder.BeginDrawIndexedPrimitiveUp(_Type, _NumPrimitives, _NumVertices, _VertexStride, _OutVertices,
                                         _MinVertexIndex, _NumIndices, _IndexStride, _OutIndices);
    return;
  }
  DWORD Offset = 0;
  PendingVertexBytes = _NumVertices * _VertexStride;
  PendingIndexBytes = _NumIndices * _IndexStride;
  PendingVertices = Scratch[RecordingIndex].Allocate(Max<SIZE_T>(PendingVertexBytes, 1), Offset);
  // Offset is overwritten and not used, since these draws are found by address. The two pieces may
  // lie in different blocks.
  PendingIndices = Scratch[RecordingIndex].Allocate(Max<SIZE_T>(PendingIndexBytes, 1), Offset);
  _OutVertices = PendingVertices;
  _OutIndices = PendingIndices;
  Bindings.PrimitiveType = (INT)_Type;
  Bindings.NumPrimitives = _NumPrimitives;
  Bindings.NumVertices = _NumVertices;
  Bindings.MinIndex = _MinVertexIndex;
}

void FDrawRecordingContext::EndDrawIndexedPrimitiveUp() {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::EndDrawIndexedPrimitiveUp();
    return;
  }
  if (IsInFallback()) {
    OperationRecorders[RecordingIndex]->EndDrawIndexedPrimitiveUp();
    EndOperation(PendingVertexBytes);
    ++FallbackDraws[RecordingIndex];
    return;
  }
  // The draw is completed only now, after the caller has written both arrays; the record gets
  // their addresses and sizes.
  Current->MemoryVertices = PendingVertices;
  Current->MemoryVertexBytes = PendingVertexBytes;
  Current->MemoryIndices = PendingIndices;
  Current->MemoryIndexBytes = PendingIndexBytes;
  Current->Flags |= DrawRecord::MemoryIndexedDraw;
  PendingVertices = PendingIndices = nullptr;
  FinishRecord();
}

// ---- between records ----

void FDrawRecordingContext::Clear(UBOOL _bColor, const FLinearColor& _Color, UBOOL _bDepth, FLOAT _Depth,
                                  UBOOL _bStencil, DWORD _Stencil) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::Clear(_bColor, _Color, _bDepth, _Depth, _bStencil, _Stencil);
    return;
  }
  // A clear is not a state of a draw, so it goes to the command recorder even while records are
  // left. Its place among the draws is kept by position.
  Fallen([&](FRHICommandRecorder& R) { R.Clear(_bColor, _Color, _bDepth, _Depth, _bStencil, _Stencil); });
}

void FDrawRecordingContext::CopyToResolveTarget(FSurfaceRHIParamRef _Surface, UBOOL _bKeep, const FResolveParams& _Params) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::CopyToResolveTarget(_Surface, _bKeep, _Params);
    return;
  }
  Fallen([&](FRHICommandRecorder& R) { R.CopyToResolveTarget(_Surface, _bKeep, _Params); });
}

void FDrawRecordingContext::CopyTexture(FTextureRHIParamRef _Destination, FTextureRHIParamRef _Source) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::CopyTexture(_Destination, _Source);
    return;
  }
  Fallen([&](FRHICommandRecorder& R) { R.CopyTexture(_Destination, _Source); });
}

void FDrawRecordingContext::SetShaderConstantBuffer(const FShaderConstantBufferParameter& _Parameter, UBOOL _bInvalidate) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::SetShaderConstantBuffer(_Parameter, _bInvalidate);
    return;
  }
  // A record has entries for constant writes but none for a bound constant buffer, so this becomes
  // a command as well.
  Fallen([&](FRHICommandRecorder& R) { R.SetShaderConstantBuffer(_Parameter, _bInvalidate); });
}

void FDrawRecordingContext::SetHullShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::SetHullShaderParameter(_Buffer, _Base, _NumBytes, _Value);
    return;
  }
  // The constant entries of a record are written for the vertex and pixel stages; hull and domain
  // constants go through the recorder.
  Fallen([&](FRHICommandRecorder& R) { R.SetHullShaderParameter(_Buffer, _Base, _NumBytes, _Value); });
}

void FDrawRecordingContext::SetDomainShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::SetDomainShaderParameter(_Buffer, _Base, _NumBytes, _Value);
    return;
  }
  Fallen([&](FRHICommandRecorder& R) { R.SetDomainShaderParameter(_Buffer, _Base, _NumBytes, _Value); });
}

void FDrawRecordingContext::UpdateIndexBuffer(FIndexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::UpdateIndexBuffer(_Buffer, _Data, _NumBytes);
    return;
  }
  // The recorder copies the new bytes into its stream, so draws recorded before this update still
  // come before it in the replay.
  Fallen([&](FRHICommandRecorder& R) { R.UpdateIndexBuffer(_Buffer, _Data, _NumBytes); });
}

void FDrawRecordingContext::UpdateVertexBuffer(FVertexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::UpdateVertexBuffer(_Buffer, _Data, _NumBytes);
    return;
  }
  Fallen([&](FRHICommandRecorder& R) { R.UpdateVertexBuffer(_Buffer, _Data, _NumBytes); });
}

void FDrawRecordingContext::UpdateTextureMip(FTextureRHIParamRef _Texture, UINT _Mip, const void* _Data) {
  // A texture mip without a slice is slice 0, so both calls share one way of recording.
  UpdateTextureSliceMip(_Texture, 0, _Mip, _Data);
}

void FDrawRecordingContext::UpdateTextureSliceMip(FTextureRHIParamRef _Texture, UINT _Slice, UINT _Mip,
                                                  const void* _Data) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::UpdateTextureSliceMip(_Texture, _Slice, _Mip, _Data);
    return;
  }
  Fallen([&](FRHICommandRecorder& R) { R.UpdateTextureSliceMip(_Texture, _Slice, _Mip, _Data); });
}

void FDrawRecordingContext::UpdateTextureRegions(FTexture2DRHIParamRef _Texture, UINT _Mip, UINT _NumRegions,
                                                 const FUpdateTextureRegion2D* _Regions, UINT _Pitch,
                                                 UINT _BytesPerPixel, const BYTE* _Data) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::UpdateTextureRegions(_Texture, _Mip, _NumRegions, _Regions, _Pitch, _BytesPerPixel,
                                                        _Data);
    return;
  }
  Fallen([&](FRHICommandRecorder& R) {
    R.UpdateTextureRegions(_Texture, _Mip, _NumRegions, _Regions, _Pitch, _BytesPerPixel, _Data);
  });
}

void FDrawRecordingContext::CopyToResolveTargetSlice(FSurfaceRHIParamRef _Surface, UBOOL _bKeep,
                                                     FTextureRHIParamRef _Destination, UINT _Mip, UINT _Slice,
                                                     UINT _NumMips) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::CopyToResolveTargetSlice(_Surface, _bKeep, _Destination, _Mip, _Slice, _NumMips);
    return;
  }
  Fallen([&](FRHICommandRecorder& R) { R.CopyToResolveTargetSlice(_Surface, _bKeep, _Destination, _Mip, _Slice, _NumMips); });
}

void FDrawRecordingContext::SetMRTColorWriteEnable(UBOOL _bEnable, UINT _Index) {
  if (!IsRecording()) {
    FRecordingThreadRenderContext::SetMRTColorWriteEnable(_bEnable, _Index);
    return;
  }
  // A record has a single write mask, so switches per target are kept as commands.
  Fallen([&](FRHICommandRecorder& R) { R.SetMRTColorWriteEnable(_bEnable, _Index); });
}

// ---- the recorded piece ----

void SetDeferredRecordingThreads(FDeferredRecordingThreads* _Threads) { GDeferredRecordingThreads = _Threads; }
// Null until threads have been set; DrawRecordedPiece then does its work directly.
FDeferredRecordingThreads* GetDeferredRecordingThreads() { return GDeferredRecordingThreads; }

// Has the work recorded by a deferred thread, waits for it and then executes the result here. It
// returns TRUE in that case. FALSE means the work ran directly on the calling thread, because a
// context, the threads or a valid index was not available; the work has been done either way.
UBOOL DrawRecordedPiece(INT _Index, const std::function<void()>& _Work) {
  FThreadRenderContext* Direct = GDynamicRHI ? GDynamicRHI->GetThreadRenderContext(0) : nullptr;
  FThreadRenderContext* Worker = GDynamicRHI ? GDynamicRHI->GetThreadRenderContext(1) : nullptr;
  FDrawRecordingContext* Recorder = Worker ? Worker->GetDrawRecordingContext() : nullptr;
  FDeferredRecordingThreads* Threads = GDeferredRecordingThreads;
  if (!Direct || !Recorder || !Threads || Threads->GetNumThreads() < 1 || _Index < 0 ||
      _Index >= NumRecordingIndices || GDynamicRHI->GetRenderContextCount() < 2) {
    _Work();
    return FALSE;
  }
  FRecordingHandOver& HandOver = Recorder->GetHandOver();
  // The state of an earlier piece under this index must be gone before the new one is announced.
  HandOver.Reset(_Index);
  // Announced before it is sent, so that a replay here waits for the recording.
  HandOver.Busy[_Index].fetch_add(1);
  // Lives on this stack, as does everything the lambda captures by reference. The wait at the end
  // is what keeps them valid while the other thread uses them.
  std::atomic<bool> bDone{false};
  Threads->Run(1, [&_Work, Worker, Recorder, _Index, &HandOver, &bDone] {
    FPerThreadRenderState& State = GetPerThreadRenderState();
    FThreadRenderContext* Saved = State.CurrentContext;
    // Work that asks for the thread's current context now gets the recorder. The former one is put
    // back afterwards, because the thread goes on to run other commands.
    State.CurrentContext = Recorder;
    Recorder->BeginRecording(_Index);
    _Work();
    Recorder->EndRecording();
    State.CurrentContext = Saved;
    // Takes back the announcement. Together with the one in EndRecording this brings the count to
    // 0, and replays that wait for the recording can go on.
    HandOver.Busy[_Index].fetch_sub(1);
    Worker->FinishRecordingIndex(_Index);
    // The last use of this function's locals: once it is stored, the caller may return and they
    // are gone.
    bDone.store(true);
  });
  // The deferred thread records and finishes the piece; its command ends before the index may be
  // recorded again. Then the command list runs here (or, when the deferred thread could not build
  // one, the records are replayed here).
  while (!bDone.load()) YieldThread();
  Direct->ExecuteRecordingIndex(_Index);
  return TRUE;
}
