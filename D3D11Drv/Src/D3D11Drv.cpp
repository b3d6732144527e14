/*
 * Runs the Direct3D 11 back end: resource creation and locking, display modes, the start and end
 * of a frame, and the replay of draws recorded on several threads. Recording contexts put each
 * thread's share of a pass list into draw records or a command recorder. A command context replays
 * the complete shares, a worker into a deferred context, the rendering thread straight into the
 * device. Atomic states let one thread claim a list and tell the others when it is finished. That
 * bookkeeping must be reset before each scene pass, and the record pool restarts at each frame.
 */
#include "D3D11Drv.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>

#include "D3D11.h"
#include "D3D11Commands.h"
#include "D3D11Query.h"
#include "D3D11Resources.h"
#include "D3D11StateCache.h"
#include "D3D11TextureLocks.h"
#include "D3D11Util.h"
#include "D3D11Viewport.h"
#include "GpuVendor.h"
#include "PdRenderSwitches.h"
#include "PortServices.h"
#include "RHI.h"
#include "RHICommandRecorder.h"
#include "RHIDrawRecording.h"
#include "RenderingThread.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnMathBase.h"
#include "UnNames.h"
#include "UnOutputDevice.h"
#include "WinDxgi.h"
#include "WinError.h"
#include "WinMonitor.h"

std::atomic<SQWORD> AllocatedTextureMemory{0};
const TCHAR* const D3D11DeviceRemovedMessage =
    TEXT("The Direct3D 11 device that was being used has been removed.  Please restart the game.");

INT GSliEnabled = 0;
INT GSliGpuCount = 1;
DWORD GNvPhysicalGpuCount = 0;
DWORD GNvLogicalGpuCount = 0;
std::atomic<DWORD> GAfrFrameIndex{0};
std::atomic<DWORD> GAfrNextFrameIndex{0};

namespace {
std::atomic<INT> GCrossFireGpuCount{1};
// Held in 64 bits so that a size in MiB can be multiplied without overflow: 4096 MiB is already
// 2^32 bytes.
constexpr SQWORD OneMiB = 1 << 20;

// A zero-length sleep: the waiting thread gives up its slice.
void YieldThread() { std::this_thread::sleep_for(std::chrono::milliseconds(0)); }
}  // namespace

// The larger of the two counts wins. Both start at 1, so a machine with neither kind of linked
// GPUs counts as one GPU.
INT GetAfrGpuCount() { return Max(GCrossFireGpuCount.load(), GSliGpuCount); }

void ReportCrossFireGpuCount(INT _Count) {
  // A library that gave up reports 1; the count never falls below one GPU.
  GCrossFireGpuCount = _Count > 1 ? _Count : 1;
}

INT QueryNvidiaSli() {
  NvAPI_Status Status = NvAPI_Initialize();
  NvU32 DriverVersion = 0;
  NvAPI_ShortString Branch = {};
  // This call and the enumerations below run only while Status is still NVAPI_OK, so the first
  // failure skips the rest and is the one reported.
  if (Status == NVAPI_OK) Status = NvAPI_SYS_GetDriverAndBranchVersion(&DriverVersion, Branch);
  NvLogicalGpuHandle Logical[NVAPI_MAX_LOGICAL_GPUS] = {};
  NvPhysicalGpuHandle Physical[NVAPI_MAX_PHYSICAL_GPUS] = {};
  NvU32 LogicalCount = 0, PhysicalCount = 0;
  if (Status == NVAPI_OK) {
    // The displays are only walked, as the driver expects before the GPUs are enumerated.
    NvDisplayHandle Display = nullptr;
    for (NvU32 Index = 0; Index < 128 && NvAPI_EnumNvidiaDisplayHandle(Index, &Display) == NVAPI_OK; ++Index) {
    }
    Status = NvAPI_EnumLogicalGPUs(Logical, &LogicalCount);
  }
  if (Status == NVAPI_OK) Status = NvAPI_EnumPhysicalGPUs(Physical, &PhysicalCount);
  // A failure leaves the SLI globals as they were, so a machine without the NVIDIA driver goes on
  // with their starting values and one GPU.
  if (Status != NVAPI_OK) {
    NvAPI_ShortString Text = {};
    NvAPI_GetErrorMessage(Status, Text);
    printf("NVAPI Error: %s\n", Text);
    fflush(stdout);
    return 0;
  }
  // Linked cards show up as fewer logical than physical GPUs: two cards acting as one give 1 < 2
  // and a count of 2. More than four are counted as four.
  if (LogicalCount < PhysicalCount) {
    GSliEnabled = 1;
    GSliGpuCount = (INT)Min<NvU32>(PhysicalCount, 4);
    PortDebugLogf(TEXT("Render"), TEXT("NVIDIA SLI Enabled with %i GPUs."), GSliGpuCount);
  } else {
    GSliGpuCount = 1;
  }
  GNvPhysicalGpuCount = PhysicalCount;
  GNvLogicalGpuCount = LogicalCount;
  return 1;
}

void AdvanceAfrFrame() {
  const DWORD Count = (DWORD)Max(GetAfrGpuCount(), 1);
  // The index runs round the GPUs. With two it goes 0, 1, 0 while the next index is the other one;
  // with one GPU both stay 0.
  const DWORD Current = (GAfrFrameIndex.load() + 1) % Count;
  GAfrFrameIndex = Current;
  GAfrNextFrameIndex = (Current + 1) % Count;
}

// Returns the pool size in bytes, where 0 means no limit. Modes above 1 have no limit. Mode 0
// takes the configured size on cards with at least 1 GiB, and that size may itself be 0. Otherwise
// the video memory counts, but no less than 512 MiB: a 256 MiB card gets 512 MiB, a 768 MiB card
// in mode 0 gets 768 MiB.
SQWORD ComputeTexturePoolSize(DWORD _Mode, QWORD _VideoMemory, SQWORD _ConfiguredPoolSize) {
  if (_Mode > 1) return 0;
  constexpr QWORD OneGiB = 1ull << 30;
  if (_Mode == 0 && _VideoMemory >= OneGiB) return _ConfiguredPoolSize;
  return Max((SQWORD)_VideoMemory, 512 * OneMiB);
}

// ---- the pass lists and the per-thread contexts ----

// The lists' bookkeeping: recording marks (two bits a thread) and hand-over state (0 open, 1
// claimed by the thread that replays it, 2 finished), reset at the start of every scene pass.
struct D3D11Rhi::FPassLists {
  // Thread t owns bits 2t and 2t + 1: 0 is not started, 1 is recording, 2 is recorded. A DWORD has
  // room for sixteen threads.
  std::atomic<DWORD> Marks[NumScenePassLists];
  std::atomic<INT> Completion[NumScenePassLists];
  // The object whose command list holds the list a worker finished; null while none did.
  std::atomic<CommandListObject*> Objects[NumScenePassLists];
  // How many threads must record a share of the shared lists in this pass; it can be lower than
  // the number of contexts.
  INT NumRecordingThreads = 1;
  const INT NumContexts;

  explicit FPassLists(INT _NumContexts) : NumContexts(_NumContexts) { Reset(1); }
  // Clears the lists with separate stores, so it may run only between passes, when no thread
  // records, claims or replays a list.
  void Reset(INT _NumThreads) {
    for (auto& Mark : Marks) Mark.store(0);
    for (auto& State : Completion) State.store(0);
    for (auto& Object : Objects) Object.store(nullptr);
    NumRecordingThreads = Clamp(_NumThreads, 1, NumContexts);
  }
  // Every recording thread has recorded its share; a single-recorder list needs its one recorder.
  UBOOL IsComplete(INT _List) const {
    const DWORD Mark = Marks[_List].load();
    if (_List >= FirstSingleRecorderPassList) {
      UBOOL bRecorded = FALSE;
      for (INT Thread = 0; Thread < NumContexts; ++Thread) {
        const DWORD Bits = (Mark >> (2 * Thread)) & 3u;
        // Someone is still recording. A list that nobody has started has no 1 either, but then
        // bRecorded stays FALSE and the list is not complete.
        if (Bits == 1) return FALSE;
        bRecorded |= Bits == 2;
      }
      return bRecorded;
    }
    for (INT Thread = 0; Thread < NumRecordingThreads; ++Thread) {
      // With two threads, marks of 10 (binary 1010) are complete, while 6 (binary 0110) means that
      // thread 0 is done and thread 1 still records.
      if (((Mark >> (2 * Thread)) & 3u) != 2) return FALSE;
    }
    return TRUE;
  }
};

// A recording context: its thread's share of each pass list, in the list's own recorder; while a
// recording index is open, draw records of the RHI's pool with this context's binding block.
class D3D11Rhi::D3D11RecordingContext final : public FDrawRecordingContext {
public:
  D3D11RecordingContext(D3D11Rhi& _Rhi, FPassLists& _Lists, INT _Thread)
      : FDrawRecordingContext(_Rhi.RecordingHandOver), Rhi(_Rhi), Lists(_Lists), Thread(_Thread) {}
  ~D3D11RecordingContext() override {
    // The spare records let go of what they hold before the base goes.
    Accumulated = DrawRecord();
    Fallback = DrawRecord();
  }

  // A share of a pass list is recorded into draw records under the list's slot; only while a
  // piece is recorded on this context (never at once in the engine) does it go to the list's
  // command recorder instead.
  UBOOL BeginCommandList(INT _List) override {
    if (_List < 0 || _List >= NumScenePassLists) return FALSE;
    CurrentList = _List;
    bRecordedShare[_List] = BeginRecording(GetPassListRecordingSlot(_List));
    if (bRecordedShare[_List]) {
      Rhi.RecordedListShares.fetch_add(1);
    } else {
      RecordInto(_List);
    }
    // Raises this thread's two bits from 0 to 1; EndCommandList raises them to 2. A thread may
    // record a list once between resets, since a second round would carry into the next thread's
    // bits.
    Lists.Marks[_List].fetch_add(1u << (2 * Thread));
    return TRUE;
  }
  void EndCommandList() override {
    // An end without a list that was begun is ignored, so the marks are not raised by it.
    if (CurrentList < 0) return;
    if (bRecordedShare[CurrentList]) {
      // The list's last state reaches whoever replays it, as the draws' state does.
      ListPendingState();
      EndRecording();
    } else {
      RecordInto(-1);
    }
    // Comes after the share is closed, because from this moment another thread may find the list
    // complete and start to replay it.
    Lists.Marks[CurrentList].fetch_add(1u << (2 * Thread));
    CurrentList = -1;
  }
  void ExecuteCommandList(INT) override {}

  // Only once the list is complete: this thread no longer writes its share. The records are
  // forgotten with _bForget (the last replay of the pass).
  void Replay(INT _List, FThreadRenderContext& _Target, UBOOL _bForget) {
    // The flag from BeginCommandList tells which of the two stores holds this share. It has to
    // stay unchanged until the last replay of the pass.
    if (bRecordedShare[_List]) {
      ReplayIndex(GetPassListRecordingSlot(_List), _Target, _bForget);
      return;
    }
    // A share in a command recorder is replayed from its start to its current end. _bForget has no
    // effect here; ResetRecorders deals with these recorders at the next pass.
    const FRHICommandRecorder& Share = GetRecorder(_List);
    Share.Replay(_Target, 0, Share.GetOffset());
  }
  void Reset() {
    // A share left open (a pass that ended early) closes; a piece being recorded is left alone.
    if (CurrentList >= 0 && bRecordedShare[CurrentList] && GetRecordingIndex() == GetPassListRecordingSlot(CurrentList)) {
      EndRecording();
    }
    CurrentList = -1;
    ResetRecorders();
    // A share recorded and never replayed (a list the pass did not submit) is forgotten; the pool
    // may already hand its records to others, who let go of what they held.
    for (INT List = 0; List < NumScenePassLists; ++List) {
      // The class name picks the base version on purpose: the override would also clear the pool's
      // records, which may belong to another context by now.
      FDrawRecordingContext::IndexReplayed(GetPassListRecordingSlot(List));
      bRecordedShare[List] = FALSE;
    }
  }

  // ---- draw records ----
  DrawRecord* AllocateRecord(WORD& _OutNumber) override { return Rhi.AllocateDrawRecord(_OutNumber); }
  UBOOL BeginRecording(INT _Index) override {
    if (!FDrawRecordingContext::BeginRecording(_Index)) return FALSE;
    Bindings.NumInstances = 0;
    return TRUE;
  }
  void EndRecording() override {
    // Emptied so that the next piece recorded here does not inherit the buffers, textures and
    // samplers of this one.
    Bindings = RecordingBindings();
    FDrawRecordingContext::EndRecording();
  }
  void IndexReplayed(INT _Index) override {
    // The pool's records of the index let go of what they hold.
    for (INT Position = 0; Position < GetNumListedRecords(_Index); ++Position) {
      // Assigning an empty record gives up the references at once, instead of when the pool next
      // hands out this number. A number outside the pool yields null and is passed over.
      if (DrawRecord* Record = Rhi.GetPoolRecord(GetListedRecord(_Index, Position))) *Record = DrawRecord();
    }
    FDrawRecordingContext::IndexReplayed(_Index);
  }
  void SetStreamSource(UINT _Index, FVertexBufferRHIParamRef _Buffer, UINT _Stride, UINT _Offset,
                       UINT _NumInstances = 1) override {
    // The overridden setters and the draw take one of three ways. Outside a recording the base
    // class handles the call. In fallback the call is written to a command recorder as an
    // operation. Otherwise it goes into Bindings, and a flag on the current record says what was
    // set.
    if (!IsRecording()) {
      FDrawRecordingContext::SetStreamSource(_Index, _Buffer, _Stride, _Offset, _NumInstances);
      return;
    }
    if (IsInFallback()) {
      FRHICommandRecorder& Recorder = BeginOperation();
      // The offset before the call marks where the operation starts, and EndOperation is given it
      // once the call has been written behind it.
      const SIZE_T Begin = Recorder.GetOffset();
      Recorder.SetStreamSource(_Index, _Buffer, _Stride, _Offset, _NumInstances);
      EndOperation(Begin);
      return;
    }
    // Streams 8 and up do not exist: the draw of this record is skipped.
    if (_Index >= DrawRecord::MaxStreams) {
      GetCurrentRecord()->Flags |= DrawRecord::DrawSkipped;
      return;
    }
    Bindings.Streams[_Index] = _Buffer;
    Bindings.NumInstances = _NumInstances;
    StreamStrides[_Index] = _Stride;
    StreamOffsets[_Index] = _Offset;
    // Only the flag goes on the record here. Several calls before one draw simply overwrite each
    // other in Bindings, and the last one counts.
    GetCurrentRecord()->Flags |= DrawRecord::StreamsSet;
  }
  void SetPixelSamplerState(UINT _Index, FSamplerStateRHIParamRef _State) override {
    if (!IsRecording()) {
      FDrawRecordingContext::SetPixelSamplerState(_Index, _State);
      return;
    }
    if (IsInFallback()) {
      FRHICommandRecorder& Recorder = BeginOperation();
      const SIZE_T Begin = Recorder.GetOffset();
      Recorder.SetPixelSamplerState(_Index, _State);
      EndOperation(Begin);
      return;
    }
    // A slot beyond the record's range is dropped and the draw still happens, unlike a stream out
    // of range, which skips it.
    if (_Index >= DrawRecord::MaxBoundTextures) return;
    Bindings.PixelSamplers[_Index] = _State;
    GetCurrentRecord()->Flags |= DrawRecord::PixelSamplersSet;
  }
  void SetPixelTexture(UINT _Index, FTextureRHIParamRef _Texture) override {
    if (!IsRecording()) {
      FDrawRecordingContext::SetPixelTexture(_Index, _Texture);
      return;
    }
    if (IsInFallback()) {
      FRHICommandRecorder& Recorder = BeginOperation();
      const SIZE_T Begin = Recorder.GetOffset();
      Recorder.SetPixelTexture(_Index, _Texture);
      EndOperation(Begin);
      return;
    }
    if (_Index >= DrawRecord::MaxBoundTextures) return;
    Bindings.PixelTextures[_Index] = _Texture;
    GetCurrentRecord()->Flags |= DrawRecord::PixelTexturesSet;
  }
  // The next draw is bracketed by the query (the record begins and ends it).
  void BeginOcclusionQuery(FOcclusionQueryRHIParamRef _Query) override {
    if (!IsRecording() || IsInFallback()) {
      FDrawRecordingContext::BeginOcclusionQuery(_Query);
      return;
    }
    GetCurrentRecord()->OcclusionQuery = _Query;
    // Both flags go on the same record, so the query encloses exactly one draw, and
    // EndOcclusionQuery has no flag to set.
    GetCurrentRecord()->Flags |= DrawRecord::BeginsQuery | DrawRecord::EndsQuery;
    ++OpenQueries;
  }
  void EndOcclusionQuery(FOcclusionQueryRHIParamRef _Query) override {
    if (!IsRecording() || IsInFallback()) {
      FDrawRecordingContext::EndOcclusionQuery(_Query);
      return;
    }
    // If a draw has closed the record that began the query, the current one is a new record, and
    // the query is noted on it without flags. A record that begins a query keeps its own.
    if (!(GetCurrentRecord()->Flags & DrawRecord::BeginsQuery)) GetCurrentRecord()->OcclusionQuery = _Query;
    --OpenQueries;
  }
  void DrawIndexedPrimitive(FIndexBufferRHIParamRef _IndexBuffer, EPrimitiveType _Type, INT _BaseVertex,
                            UINT _MinIndex, UINT _NumVertices, UINT _StartIndex, UINT _NumPrimitives) override {
    if (!IsRecording()) {
      FDrawRecordingContext::DrawIndexedPrimitive(_IndexBuffer, _Type, _BaseVertex, _MinIndex, _NumVertices,
                                                  _StartIndex, _NumPrimitives);
      return;
    }
    if (IsInFallback()) {
      FRHICommandRecorder& Recorder = BeginOperation();
      const SIZE_T Begin = Recorder.GetOffset();
      Recorder.DrawIndexedPrimitive(_IndexBuffer, _Type, _BaseVertex, _MinIndex, _NumVertices, _StartIndex,
                                    _NumPrimitives);
      EndOperation(Begin);
      return;
    }
    // The draw's arguments complete the block that the setters filled. FinishRecord has to come
    // last, since it closes the record that the flags above were set on.
    Bindings.IndexBuffer = _IndexBuffer;
    Bindings.PrimitiveType = (INT)_Type;
    Bindings.BaseVertexIndex = _BaseVertex;
    Bindings.MinIndex = _MinIndex;
    Bindings.NumVertices = _NumVertices;
    Bindings.StartIndex = _StartIndex;
    Bindings.NumPrimitives = _NumPrimitives;
    GetCurrentRecord()->Flags |= DrawRecord::IndexedDraw;
    FinishRecord();
  }
  // Queries begun and not yet ended while recording.
  INT GetOpenQueries() const { return OpenQueries; }

private:
  D3D11Rhi& Rhi;
  FPassLists& Lists;
  // Picks this context's two bits in the marks; two contexts with the same number would corrupt
  // each other's state.
  const INT Thread;
  INT CurrentList = -1;
  INT OpenQueries = 0;
  // Whether the thread's share of each list went into draw records.
  UBOOL bRecordedShare[NumScenePassLists] = {};
};

void D3D11Rhi::ReplayPassList(D3D11RecordingContext* _Recorder, INT _List, FThreadRenderContext& _Target,
                              UBOOL _bForget) {
  // The array passed by the command contexts has null entries where no recording context exists,
  // and such a thread has no share.
  if (_Recorder) _Recorder->Replay(_List, _Target, _bForget);
}

// Live here, beside the lists' bookkeeping.
namespace {
// The claimant is done: 1 becomes 2 (retried, yielding, until it does).
void MarkFinished(std::atomic<INT>& _State) {
  INT Claimed = 1;
  // A failed exchange writes the value it saw into Claimed, so it is set back to 1 before the next
  // try. The weak form can also fail without cause, which the loop absorbs.
  while (!_State.compare_exchange_weak(Claimed, 2)) {
    Claimed = 1;
    YieldThread();
  }
}
}  // namespace

// Brings a list onto the device in one of two ways. If the claim succeeds, the list is replayed
// here once its shares are complete. If a worker was first, this thread waits for it and executes
// the command list it built.
void D3D11CommandContext::SubmitCommandList(INT _List) {
  if (_List < 0 || _List >= NumScenePassLists) return;
  INT Open = 0;
  if (Lists.Completion[_List].compare_exchange_strong(Open, 1)) {
    // Nobody built it: the rendering thread replays it itself.
    while (!Lists.IsComplete(_List)) YieldThread();
    ExecuteCommandList(_List);
    MarkFinished(Lists.Completion[_List]);
    return;
  }
  while (Lists.Completion[_List].load() != 2) YieldThread();
  // A worker without a deferred context marks the list finished without waiting for its shares.
  while (!Lists.IsComplete(_List)) YieldThread();
  // The object can be read only after the wait above, since the worker stores it just before it
  // marks the list finished.
  CommandListObject* Object = Lists.Objects[_List].load();
  // FALSE tells Direct3D not to keep the context's state across the list. The context comes back
  // with default state, hence RestoreAfterCommandList at the end.
  if (DeviceContext && Object && Object->GetCommandList()) DeviceContext->ExecuteCommandList(Object->GetCommandList(), FALSE);
  // The engine's own bookkeeping sees the list's calls as if they were drawn here: the shares once
  // more, with no device context to reach, then forgotten.
  ID3D11DeviceContext* Device = DeviceContext;
  DeviceContext = nullptr;
  // The shares go in thread order, as in the worker's replay, so the bookkeeping sees the calls in
  // the order in which they were drawn.
  for (INT Thread = 0; Thread < NumContexts; ++Thread) Rhi.ReplayPassList(Recorders[Thread], _List, *this, TRUE);
  DeviceContext = Device;
  RestoreAfterCommandList();
}

// Turns a worker's context into one that records into a deferred context. A null result means that
// nothing was begun, and then EndFinishing must not be called.
ID3D11DeviceContext* D3D11CommandContext::BeginFinishing() {
  Finishing = Rhi.TakeCommandListObject();
  ID3D11DeviceContext* Deferred = Finishing ? Finishing->GetDeferredContext() : nullptr;
  if (!Deferred) return nullptr;
  // A reference of this context's own for the time of the recording; EndFinishing gives it back.
  Deferred->AddRef();
  DeviceContext = Deferred;
  // A fresh deferred context has nothing bound: everything is bound again, targets from the list.
  InvalidateBindings();
  // The noted targets stem from earlier work on another device context. If they were kept, a
  // target the list sets could pass for one already bound.
  for (INT Index = 0; Index < 4; ++Index) {
    BoundTargets[Index] = nullptr;
    TargetSurfaces[Index].SafeRelease();
  }
  BoundTarget = nullptr;
  DepthSurface.SafeRelease();
  // The fresh context has received no constants yet, so even values that have not changed must be
  // uploaded again.
  Rhi.GetShaderConstants().MarkAllDirty(ContextIndex);
  Rhi.GetDynamicBuffers().BeginRecording(ContextIndex);
  return Deferred;
}

void D3D11CommandContext::EndFinishing(ID3D11DeviceContext* _Deferred, CommandListObject*& _OutObject) {
  // Closed while the deferred context is still recording, before FinishCommandList turns its calls
  // into a list.
  Rhi.GetDynamicBuffers().EndRecording(ContextIndex);
  ID3D11CommandList* Finished = nullptr;
  // The list from the object's last use is dropped before the new one is made, so the object does
  // not offer a stale list if the call below yields none.
  Finishing->SetCommandList(nullptr);
  _Deferred->FinishCommandList(FALSE, &Finished);
  Finishing->SetCommandList(Finished);
  _OutObject = Finishing;
  // A worker's context has no device context outside the two calls, just as it was created.
  DeviceContext = nullptr;
  _Deferred->Release();
}

void D3D11CommandContext::FinishCommandList(INT _List) {
  // The rendering thread executes lists, it never finishes one.
  if (ContextIndex == 0 || _List < 0 || _List >= NumScenePassLists) return;
  INT Open = 0;
  // The exchange from 0 to 1 succeeds for one thread only. If the rendering thread has the list
  // already, this worker leaves without waiting.
  if (!Lists.Completion[_List].compare_exchange_strong(Open, 1)) return;
  if (ID3D11DeviceContext* Deferred = BeginFinishing()) {
    while (!Lists.IsComplete(_List)) YieldThread();
    // The records stay for the rendering thread's bookkeeping.
    for (INT Thread = 0; Thread < NumContexts; ++Thread) Rhi.ReplayPassList(Recorders[Thread], _List, *this, FALSE);
    CommandListObject* Object = nullptr;
    EndFinishing(Deferred, Object);
    // Stored before the state becomes 2, because SubmitCommandList reads the object as soon as it
    // sees that state.
    Lists.Objects[_List].store(Object);
  }
  MarkFinished(Lists.Completion[_List]);
  Finishing = nullptr;
}

FDrawRecordingContext* D3D11CommandContext::GetDrawRecordingContext() { return Rhi.GetRecordingContext(ContextIndex); }

void D3D11CommandContext::ReplayRecordingIndex(INT _Index, UBOOL _bForget) {
  FRecordingHandOver& HandOver = Rhi.GetRecordingHandOver();
  // The wait comes first, since the records may be read only after the threads have stopped
  // writing them.
  HandOver.WaitRecorded(_Index);
  // Every recording context's records of the index, in table order.
  for (INT Thread = 0; Thread < NumContexts; ++Thread) {
    if (FDrawRecordingContext* Recorder = Rhi.GetRecordingContext(Thread)) {
      Recorder->ReplayIndex(_Index, *this, _bForget);
    }
  }
}

// Does for a recording index what FinishCommandList does for a pass list, with the state kept in
// the RHI's hand-over object. Context 0 is turned away because it executes the pieces and does not
// build them.
void D3D11CommandContext::FinishRecordingIndex(INT _Index) {
  if (ContextIndex == 0 || _Index < 0 || _Index >= NumRecordingIndices) return;
  FRecordingHandOver& HandOver = Rhi.GetRecordingHandOver();
  if (!HandOver.Claim(_Index)) return;
  if (ID3D11DeviceContext* Deferred = BeginFinishing()) {
    // The records stay for the engine's bookkeeping on the rendering thread.
    ReplayRecordingIndex(_Index, FALSE);
    CommandListObject* Object = nullptr;
    EndFinishing(Deferred, Object);
    HandOver.Objects[_Index].store(Object);
  } else {
    // Without a deferred context the records stay for the rendering thread's replay.
    HandOver.States[_Index].store(0);
    Finishing = nullptr;
    return;
  }
  HandOver.MarkFinished(_Index);
  Finishing = nullptr;
}

void D3D11CommandContext::ExecuteRecordingIndex(INT _Index) {
  if (_Index < 0 || _Index >= NumRecordingIndices) return;
  FRecordingHandOver& HandOver = Rhi.GetRecordingHandOver();
  if (HandOver.Claim(_Index)) {
    // Nobody built it: replayed here.
    ReplayRecordingIndex(_Index);
    HandOver.MarkFinished(_Index);
    // The piece has bound its own state on this context. What was noted before it no longer
    // counts, so the next draw binds and uploads everything again.
    InvalidateBindings();
    Rhi.GetShaderConstants().MarkAllDirty(ContextIndex);
    return;
  }
  HandOver.WaitFinished(_Index);
  // FinishRecordingIndex stores the object before it marks the index as finished, so it is there
  // once the wait is over.
  auto* Object = static_cast<CommandListObject*>(HandOver.Objects[_Index].load());
  if (DeviceContext && Object && Object->GetCommandList()) DeviceContext->ExecuteCommandList(Object->GetCommandList(), FALSE);
  // The engine's own bookkeeping sees the piece's calls as if they were drawn here: the records
  // once more, with no device context to reach, then forgotten.
  ID3D11DeviceContext* Device = DeviceContext;
  DeviceContext = nullptr;
  ReplayRecordingIndex(_Index);
  DeviceContext = Device;
  RestoreAfterCommandList();
}

CommandListObject* D3D11Rhi::CreateCommandListObject() {
  ID3D11DeviceContext* Deferred = nullptr;
  // No device, a failed call and an empty answer all end in null, which the callers pass on as
  // having no deferred context.
  if (!Device || Device->CreateDeferredContext(0, &Deferred) != S_OK || !Deferred) return nullptr;
  return new CommandListObject(Deferred);
}

CommandListObject* D3D11Rhi::TakeCommandListObject() {
  std::lock_guard<std::mutex> Guard(CommandListPoolMutex);
  // CommandListObjects owns the objects, while this list holds plain pointers to those not lent
  // out. A taken object is not handed back singly: ResetPassListBookkeeping makes them all free
  // again at once.
  if (!FreeCommandListObjects.empty()) {
    CommandListObject* Object = FreeCommandListObjects.back();
    FreeCommandListObjects.pop_back();
    return Object;
  }
  CommandListObject* Made = CreateCommandListObject();
  if (Made) CommandListObjects.emplace_back(Made);
  return Made;
}

void D3D11Rhi::EmptyCommandListPool() {
  std::lock_guard<std::mutex> Guard(CommandListPoolMutex);
  // The plain pointers are dropped before the owners, so no entry is left pointing at a deleted
  // object. No thread may be building or executing a list meanwhile.
  for (auto& Object : Lists->Objects) Object.store(nullptr);
  FreeCommandListObjects.clear();
  CommandListObjects.clear();
}

// ---- construction ----

D3D11Rhi::D3D11Rhi(IDXGIFactory* _Factory, DWORD _FeatureLevel)
    : Factory(_Factory), FeatureLevel(_FeatureLevel),
      NumContexts(Clamp(RenderContextCount, 1, (INT)MaxSceneRecordingThreads)),
      Lists(std::make_unique<FPassLists>(NumContexts)), DeviceSlot(std::make_shared<D3D11DeviceSlot>()),
      Declarations(std::make_unique<D3D11VertexDeclarationCache>()),
      BoundShaderStates(std::make_shared<D3D11BoundShaderStateCache>()),
      BoundStateRing(std::make_unique<BoundShaderStateRing>()) {
  LockMap = std::make_unique<D3D11LockMap>();
  // A reference of the object's own, released in the destructor; the caller keeps and releases its
  // own.
  if (Factory) Factory->AddRef();

  // The pool configured for texture streaming, then the one the adapter's memory allows.
  SQWORD ConfiguredPool = 0;
  if (GEngineSwitches.bUseTexturePool && !GIsEditor && GConfig) {
    INT PoolMiB = 0;
    // Without the key, in the editor or with the pool switched off, ConfiguredPool stays 0, which
    // ComputeTexturePoolSize can return as no limit.
    if (GConfig->GetInt(TEXT("TextureStreaming"), TEXT("PoolSize"), PoolMiB, GEngineIni)) {
      ConfiguredPool = (SQWORD)PoolMiB * OneMiB;
    }
  }
  IDXGIAdapter* Adapter = nullptr;
  DXGI_ADAPTER_DESC Desc;
  if (Factory && Factory->EnumAdapters(0, &Adapter) == S_OK && Adapter) {
    if (Adapter->GetDesc(&Desc) == S_OK) {
      const QWORD VideoMemory = Desc.DedicatedVideoMemory;
      TexturePoolSize = ComputeTexturePoolSize(GetPortServices().GetTexturePoolMode(), VideoMemory, ConfiguredPool);
      // Zero and below stand for no limit, and GetTextureMemoryStats reads the value the same way.
      if (TexturePoolSize <= 0) {
        PortDebugLogf(TEXT("Render"), TEXT("Using unconstrained texture memory pool. (VRAM:%iMB)"),
                      (INT)(VideoMemory >> 20));
      } else {
        PortDebugLogf(TEXT("Render"), TEXT("Using constrained texture memory pool of %iMB. (VRAM:%iMB)"),
                      (INT)(TexturePoolSize / OneMiB), (INT)(VideoMemory >> 20));
      }
    }
    Adapter->Release();
  }

  // Alternate-frame GPUs of NVIDIA's; CrossFire's count came from the PC layer.
  QueryNvidiaSli();

  GMaxTextureMipCount = 14;
  GWholeSceneShadowCellResolution = 512;
  WriteD3D11PixelFormats();
  StateCache = std::make_unique<D3D11StateCache>();
  InitBackEnd();
  // Comes last, since the contexts are given this object and reach the state cache and the
  // managers made above through it.
  CreateRenderingContexts();
}

void D3D11Rhi::InitBackEnd() {
  // The constants' shadows and the rings of draws from memory.
  ShaderConstants = std::make_unique<ShaderConstantManager>();
  // Gets the lock that CopyTextureMip and CopyTextureRegions also take, so that all of them can
  // take turns on the immediate context.
  DynamicBuffers = std::make_unique<DynamicBufferManager>(ImmediateContextLock);
}

D3D11Rhi::~D3D11Rhi() {
  // The records can hold references to resources, so they go while the device still exists.
  // Contexts destroyed further down may still ask for records, as GetPoolRecord answers null once
  // the pool is gone.
  DrawRecords.reset();
  ClearShaderState.SafeRelease();
  Declarations->Empty();
  BoundStateRing->Empty();
  ReleaseDevice();
  DestroyRenderingContexts();
  if (Factory) Factory->Release();
  Factory = nullptr;
}

FDynamicRHI* CreateD3D11Rhi() {
  IDXGIFactory* Factory = nullptr;
  // A failed call is not fatal here. The RHI is built without a factory, and the queries that need
  // one check for null.
  if (CreateDXGIFactory(&Factory) != S_OK) Factory = nullptr;
  D3D11Rhi* RHI = new D3D11Rhi(Factory, D3D_FEATURE_LEVEL_11_0);
  // The constructor has added its own reference, so the one from CreateDXGIFactory is given up
  // here.
  if (Factory) Factory->Release();
  return RHI;
}

FDynamicRHI* CreateD3D11RenderBackEnd() {
  // An RHI that already exists is returned as it is, so a second call does not build another one.
  if (GDynamicRHI) return GDynamicRHI;
  FHookRegistration Registration = GDynamicRHIFactory.Add([](FDynamicRHI*& _Out) {
    _Out = CreateD3D11Rhi();
    return _Out != nullptr;
  });
  RHIInit(FALSE);
  return GDynamicRHI;
}

// ---- the contexts ----

void D3D11Rhi::CreateRenderingContexts() {
  // Clears out contexts from an earlier call, so this can run again without leaking them.
  DestroyRenderingContexts();
  // The recording contexts are made first because each command context is given their array and
  // replays from it.
  for (INT Index = 0; Index < NumContexts; ++Index) RecordingContexts[Index] = new D3D11RecordingContext(*this, *Lists, Index);
  // Only the rendering thread's drives a device context; the workers' replay nothing themselves.
  ThreadContexts[0] = new D3D11CommandContext(*this, 0, &GetContext(), *Lists, RecordingContexts, NumContexts);
  for (INT Index = 1; Index < NumContexts; ++Index) {
    ThreadContexts[Index] = new D3D11CommandContext(*this, Index, nullptr, *Lists, RecordingContexts, NumContexts);
  }
  // Made once and kept when the contexts are made again.
  if (!DrawRecords) DrawRecords = std::make_unique<DrawRecord[]>(NumDrawRecords);
}

void D3D11Rhi::DestroyRenderingContexts() {
  for (INT Index = 0; Index < MaxSceneRecordingThreads; ++Index) {
    // The command contexts go before the recording contexts, whose array they were given. The loop
    // covers all slots and not just NumContexts, and empty ones are null.
    if (ThreadContexts[Index]) ThreadContexts[Index]->DestroyContext();
    ThreadContexts[Index] = nullptr;
    if (RecordingContexts[Index]) RecordingContexts[Index]->DestroyContext();
    RecordingContexts[Index] = nullptr;
  }
}

DrawRecord* D3D11Rhi::GetPoolRecord(WORD _Number) {
  // Answers null both for a number outside the pool and when there is no pool, so callers need
  // just one check.
  return DrawRecords && _Number < NumDrawRecords ? &DrawRecords[_Number] : nullptr;
}

FDrawRecordingContext* D3D11Rhi::GetRecordingContext(INT _Index) const {
  // An index outside the made contexts gives null, which ReplayRecordingIndex skips.
  return _Index >= 0 && _Index < NumContexts ? RecordingContexts[_Index] : nullptr;
}

DrawRecord* D3D11Rhi::AllocateDrawRecord(WORD& _OutNumber) {
  // The atomic counter gives each caller a different number without a lock. It goes on rising
  // after the pool has run out, so the callers get null until RestartDrawRecords is called.
  const INT Number = DrawRecordCounter.fetch_add(1);
  if (Number >= NumDrawRecords || !DrawRecords) return nullptr;
  // The number has to fit a WORD, which limits NumDrawRecords to 65536.
  _OutNumber = (WORD)Number;
  return &DrawRecords[Number];
}

FRHICommandContext* D3D11Rhi::GetDefaultContext() {
  // Without the rendering thread's context, as after DestroyRenderingContexts, the RHI's own
  // context serves instead.
  return ThreadContexts[0] ? static_cast<FRHICommandContext*>(ThreadContexts[0]) : &GetContext();
}

FThreadRenderContext* D3D11Rhi::GetThreadRenderContext(INT _Index) {
  // A context that was not made (the count was fixed before "DRC_THREADS" raised it) is none.
  if (_Index < 0 || _Index >= NumThreadRenderContexts) return nullptr;
  // The command contexts take the first MaxSceneRecordingThreads indices and the recording
  // contexts follow, so index MaxSceneRecordingThreads is RecordingContexts[0].
  if (_Index < MaxSceneRecordingThreads) return ThreadContexts[_Index];
  return RecordingContexts[_Index - MaxSceneRecordingThreads];
}

void D3D11Rhi::ResetPassListBookkeeping(INT _NumRecordingThreads) {
  Lists->Reset(_NumRecordingThreads);
  {
    // The last pass's lists were executed: every object may be lent again.
    std::lock_guard<std::mutex> Guard(CommandListPoolMutex);
    // The free list is rebuilt from the owners and not appended to, since an object that was never
    // lent would otherwise stand in it twice and go to two threads.
    FreeCommandListObjects.clear();
    for (auto& Object : CommandListObjects) FreeCommandListObjects.push_back(Object.get());
  }
  for (D3D11RecordingContext* Context : RecordingContexts) {
    if (Context) Context->Reset();
  }
}

DWORD D3D11Rhi::GetPassListRecordingMarks(INT _List) const {
  // An index out of range reads as 0, the same as a list that nobody has started.
  return _List >= 0 && _List < NumScenePassLists ? Lists->Marks[_List].load() : 0;
}

INT D3D11Rhi::GetCommandListState(INT _List) const {
  return _List >= 0 && _List < NumScenePassLists ? Lists->Completion[_List].load() : 0;
}

// The leading :: picks the free function; without it the method would call itself forever.
INT D3D11Rhi::GetAfrGpuCount() const { return ::GetAfrGpuCount(); }


// ---- display modes ----

namespace {
constexpr const TCHAR* RemoteDesktopMessage = TEXT("This application cannot be run over a remote desktop configuration");

// Output 0 of adapter 0 (each with its reference) and what asking for it answered.
HRESULT OpenFirstOutput(IDXGIFactory* _Factory, IDXGIAdapter*& _OutAdapter, IDXGIOutput*& _OutOutput) {
  _OutAdapter = nullptr;
  _OutOutput = nullptr;
  // A missing factory answers with the same code as a missing adapter, so callers handle both in
  // one place.
  if (!_Factory) return DXGI_ERROR_NOT_FOUND;
  const HRESULT Result = _Factory->EnumAdapters(0, &_OutAdapter);
  if (Result != S_OK) return Result;
  // The adapter can be set while the output is null. Callers therefore go through CloseFirstOutput
  // whatever the answer was, and it skips null pointers.
  return _OutAdapter->EnumOutputs(0, &_OutOutput);
}

void CloseFirstOutput(IDXGIAdapter* _Adapter, IDXGIOutput* _Output) {
  if (_Output) _Output->Release();
  if (_Adapter) _Adapter->Release();
}

// The output's modes in the sRGB back-buffer format; the listing's answer.
HRESULT ListModes(IDXGIOutput* _Output, std::vector<DXGI_MODE_DESC>& _OutModes) {
  uint32_t Count = 0;
  // The first call only asks for the number of modes, the second fills the array. An output
  // without modes leaves the array empty and the answer S_OK.
  HRESULT Result = _Output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Count, nullptr);
  if (Result == S_OK && Count > 0) {
    _OutModes.resize(Count);
    Result = _Output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Count, _OutModes.data());
    // The second call may lower Count, and it may fail. The array is cut to the entries that were
    // really written, or to none.
    _OutModes.resize(Result == S_OK ? Count : 0);
  }
  if (Result == DXGI_ERROR_NOT_CURRENTLY_AVAILABLE) debugf(NAME_FriendlyError, TEXT("%s"), RemoteDesktopMessage);
  return Result;
}

INT ReadResolutionLimit(const TCHAR* _Key, INT _Default, UBOOL _bZeroIsDefault) {
  INT Value = _Default;
  if (GConfig) GConfig->GetInt(TEXT("WinDrv.WindowsClient"), _Key, Value, GEngineIni);
  // For the upper limits a configured 0 means not set. Taken literally, it would filter out every
  // mode.
  return _bZeroIsDefault && Value == 0 ? _Default : Value;
}
}  // namespace

// FALSE means that the adapter or its modes could not be queried. TRUE with nothing added means
// that there is no output or no matching mode. Entries already in _Resolutions are kept.
UBOOL D3D11Rhi::GetSupportedResolutions(FScreenResolutionArray& _Resolutions, UBOOL _bIgnoreRefreshRate) {
  constexpr INT Unlimited = 10480;
  const INT MinX = ReadResolutionLimit(TEXT("MinAllowableResolutionX"), 0, FALSE);
  const INT MinY = ReadResolutionLimit(TEXT("MinAllowableResolutionY"), 0, FALSE);
  const INT MaxX = ReadResolutionLimit(TEXT("MaxAllowableResolutionX"), Unlimited, TRUE);
  const INT MaxY = ReadResolutionLimit(TEXT("MaxAllowableResolutionY"), Unlimited, TRUE);
  const DWORD MinRefresh = (DWORD)ReadResolutionLimit(TEXT("MinAllowableRefreshRate"), 0, FALSE);
  const DWORD MaxRefresh = (DWORD)ReadResolutionLimit(TEXT("MaxAllowableRefreshRate"), Unlimited, TRUE);
  IDXGIAdapter* Adapter = nullptr;
  IDXGIOutput* Output = nullptr;
  const HRESULT Opened = OpenFirstOutput(Factory, Adapter, Output);
  // An adapter whose output is not found is let through here and handled below as a system without
  // a display.
  if (!Adapter || (Opened != S_OK && Opened != DXGI_ERROR_NOT_FOUND)) {
    CloseFirstOutput(Adapter, Output);
    return FALSE;
  }
  if (!Output) {
    CloseFirstOutput(Adapter, Output);
    return TRUE;
  }
  std::vector<DXGI_MODE_DESC> Modes;
  const HRESULT Listed = ListModes(Output, Modes);
  CloseFirstOutput(Adapter, Output);
  if (Listed == DXGI_ERROR_NOT_FOUND) return TRUE;
  if (Listed != S_OK) return FALSE;
  for (const DXGI_MODE_DESC& Mode : Modes) {
    const INT Width = (INT)Mode.Width, Height = (INT)Mode.Height;
    if (Width < MinX || Width > MaxX || Height < MinY || Height > MaxY) continue;
    const DWORD Numerator = Mode.RefreshRate.Numerator, Denominator = Mode.RefreshRate.Denominator;
    if (_bIgnoreRefreshRate) {
      UBOOL bListed = FALSE;
      for (INT Index = 0; Index < _Resolutions.Num() && !bListed; ++Index) {
        // Several modes can differ only in refresh rate. When that is ignored, each size is listed
        // once, and sizes the caller already had in the array count too.
        bListed = _Resolutions(Index).Width == Mode.Width && _Resolutions(Index).Height == Mode.Height;
      }
      if (bListed) continue;
    } else if (Numerator < Denominator * MinRefresh || Numerator > Denominator * MaxRefresh) {
      // The rate is compared by multiplying, not dividing, so fractions count: 60000 / 1001 is
      // 59.94 Hz, and against a minimum of 60 it fails, since 60000 < 60060.
      continue;
    }
    FScreenResolutionRHI Entry;
    Entry.Width = Mode.Width;
    Entry.Height = Mode.Height;
    // Cut down to whole hertz, so 60000 / 1001 is listed as 59. A zero denominator gives 0 instead
    // of a division by zero.
    Entry.RefreshRate = Denominator ? Numerator / Denominator : 0;
    _Resolutions.AddItem(Entry);
  }
  return TRUE;
}

// Replaces the wanted size with that of a supported mode. No output or an empty mode list gives 0
// x 0, while any other failure leaves the caller's values alone.
void D3D11Rhi::GetClosestResolution(INT& _Width, INT& _Height) {
  IDXGIAdapter* Adapter = nullptr;
  IDXGIOutput* Output = nullptr;
  const HRESULT Opened = OpenFirstOutput(Factory, Adapter, Output);
  if (Opened == DXGI_ERROR_NOT_FOUND) {
    CloseFirstOutput(Adapter, Output);
    _Width = 0;
    _Height = 0;
    return;
  }
  std::vector<DXGI_MODE_DESC> Modes;
  const HRESULT Listed = Opened == S_OK ? ListModes(Output, Modes) : Opened;
  CloseFirstOutput(Adapter, Output);
  if (Listed != S_OK) return;
  // A mode replaces the best one only if it is at least as near in both width and height. Wanting
  // 1600 x 900, 1680 x 1050 replaces 1280 x 720, but 1440 x 900 does not replace 1680 x 1050,
  // because its width is 160 off and not 80. The result thus depends on the order of the modes.
  const DXGI_MODE_DESC* Best = nullptr;
  for (const DXGI_MODE_DESC& Mode : Modes) {
    // Ties go to the later mode.
    if (!Best || (abs((INT)Mode.Width - _Width) <= abs((INT)Best->Width - _Width) &&
                  abs((INT)Mode.Height - _Height) <= abs((INT)Best->Height - _Height))) {
      Best = &Mode;
    }
  }
  _Width = Best ? (INT)Best->Width : 0;
  _Height = Best ? (INT)Best->Height : 0;
}

// ---- device operations ----

void D3D11Rhi::WaitForGpu() {
  if (!IsInRenderingThread()) {
    // The fence belongs to the rendering thread, so other threads queue this same call there. The
    // flush keeps the caller here until it has run, and the captured object has to live that long.
    EnqueueRenderCommand(TEXT("WaitForGPU"), [this] { WaitForGpu(); });
    FlushRenderingCommands();
    return;
  }
  if (!GpuFence) return;
  GpuFence->IssueEvent();
  GpuFence->WaitForEvent();
}

UBOOL D3D11Rhi::GetTextureMemoryStats(INT& AllocatedMemorySize, INT& AvailableMemorySize,
                                      INT& LargestAvailableAllocation) {
  // Without a limit there is no meaningful free amount, so the sizes stay untouched and the caller
  // learns that from FALSE.
  if (TexturePoolSize <= 0 || GetPortServices().GetPortGlobalFlag()) return FALSE;
  const SQWORD Allocated = AllocatedTextureMemory.load();
  constexpr SQWORD Largest = 0x7fffffff;
  AllocatedMemorySize = (INT)Min(Allocated, Largest);
  // Kept between 0 and what an INT can hold. A pool of 4 GiB with 1 GiB used reports 2147483647,
  // and one that is overdrawn reports 0, not a negative size.
  AvailableMemorySize = (INT)Clamp(TexturePoolSize - Allocated, (SQWORD)0, Largest);
  LargestAvailableAllocation = 0;
  return TRUE;
}

void D3D11Rhi::BeginDrawingViewport(FViewportRHIParamRef Viewport) {
  FNullDynamicRHI::BeginDrawingViewport(Viewport);
  // Both managers start the frame anew before the first target and viewport are set below.
  ShaderConstants->ResetFrame();
  DynamicBuffers->ResetFrame();
  // Every recording index of the last frame was replayed: the pool is handed out anew.
  RestartDrawRecords();
  ResetFrameBindings();
  // The frame draws into the game image, over the whole viewport, from a minimum depth of 0.5.
  if (Viewport && ThreadContexts[0]) {
    // Set after ResetFrameBindings, which would otherwise make the context forget this target
    // again.
    ThreadContexts[0]->SetRenderTarget(GetViewportBackBuffer(Viewport), nullptr);
    ThreadContexts[0]->SetViewport(0, 0, 0.5f, Viewport->SizeX, Viewport->SizeY, 1.f);
  }
}

void D3D11Rhi::ResetFrameBindings() {
  for (D3D11CommandContext* Context : ThreadContexts) {
    if (Context) Context->InvalidateBindings();
  }
  // A new filtering setting reaches the samplers at the next frame: they are made again under it.
  if (GetPortServices().TakeTextureFilteringChanged(TRUE)) StateCache->RecreateSamplerStates();
  TrimTexturePool();
}

void D3D11Rhi::TrimTexturePool() { DeviceSlot->TexturePool.Trim(); }

D3D11ReleasedTexturePool& D3D11Rhi::GetTexturePool() { return DeviceSlot->TexturePool; }

void D3D11Rhi::EndDrawingViewport(FViewportRHIParamRef Viewport, UBOOL bPresent, UBOOL bLockToVsync) {
  FNullDynamicRHI::EndDrawingViewport(Viewport, bPresent, bLockToVsync);
  // Each context that drives a device context starts again from the back buffer alone.
  if (ImmediateContext) {
    // Takes every binding off the device context, so nothing from this frame, such as a target
    // still bound as a texture, reaches the next.
    ImmediateContext->ClearState();
    ID3D11RenderTargetView* BackBuffer = GetD3D11TargetView(GetViewportBackBuffer(Viewport));
    ImmediateContext->OMSetRenderTargets(BackBuffer ? 1 : 0, &BackBuffer, nullptr);
    // The target was bound past the command context, which has to be told what the device now
    // holds.
    if (ThreadContexts[0]) ThreadContexts[0]->NoteBoundTarget(BackBuffer);
  }
  for (D3D11CommandContext* Context : ThreadContexts) {
    if (Context) Context->InvalidateBindings();
  }
  // Presenting comes last, after the state has been cleared and the frame's bindings have been
  // dropped.
  if (bPresent && Viewport) static_cast<D3D11Viewport*>(Viewport)->Present(bLockToVsync);
}

// ---- resources ----

FBoundShaderStateRHIRef D3D11Rhi::GetClearShaderState() {
  // The state is made at the first request. The lock keeps two threads from both finding it
  // missing and building it twice.
  std::lock_guard<std::mutex> Guard(ClearShaderMutex);
  if (!ClearShaderState) {
    // Descriptions of the headless compiler's kind: the entry points the device compiles.
    const auto Code = [](const char* _Entry) {
      const std::string Text = std::string("Source=D3D11Clear\nEntry=") + _Entry + "\nKey=0\n";
      TArray<BYTE> Bytes;
      for (const char Character : Text) Bytes.AddItem((BYTE)Character);
      return Bytes;
    };
    FVertexDeclarationElementList Elements;
    Elements.AddItem(FVertexElement(0, 0, VET_Float4, VEU_Position, 0));
    // CreateBoundShaderState locks the state cache while ClearShaderMutex is held. Code that holds
    // the cache's lock must therefore not call this method, or the two could block each other.
    ClearShaderState = CreateBoundShaderState(CreateVertexDeclaration(Elements), nullptr,
                                              CreateVertexShader(Code("ClearVertexShader")),
                                              CreatePixelShader(Code("ClearPixelShader")), nullptr, nullptr);
  }
  return ClearShaderState;
}

// The resources made below are given the shared device slot and not a device pointer of their own.
D3D11ResourceSite D3D11Rhi::MakeSite() const { return {GetTracker(), DeviceSlot}; }

FVertexDeclarationRHIRef D3D11Rhi::CreateVertexDeclaration(const FVertexDeclarationElementList& _Elements) {
  return Declarations->Find(GetTracker(), _Elements);
}

FVertexShaderRHIRef D3D11Rhi::CreateVertexShader(const TArray<BYTE>& _Code) {
  return new D3D11VertexShader(MakeSite(), _Code);
}

FPixelShaderRHIRef D3D11Rhi::CreatePixelShader(const TArray<BYTE>& _Code) {
  return new D3D11PixelShader(MakeSite(), _Code);
}

FHullShaderRHIRef D3D11Rhi::CreateHullShader(const TArray<BYTE>& _Code) { return new D3D11HullShader(MakeSite(), _Code); }

FDomainShaderRHIRef D3D11Rhi::CreateDomainShader(const TArray<BYTE>& _Code) {
  return new D3D11DomainShader(MakeSite(), _Code);
}

FBoundShaderStateRHIRef D3D11Rhi::CreateBoundShaderState(FVertexDeclarationRHIParamRef _Declaration,
                                                         const DWORD* _Strides, FVertexShaderRHIParamRef _VertexShader,
                                                         FPixelShaderRHIParamRef _PixelShader,
                                                         FHullShaderRHIParamRef _HullShader,
                                                         FDomainShaderRHIParamRef _DomainShader) {
  const D3D11BoundShaderStateCache::FKey Key = D3D11BoundShaderStateCache::MakeKey(
      _Declaration, _Strides, _VertexShader, _PixelShader, _HullShader, _DomainShader);
  // Held from the lookup to the insertion, so two threads that ask for the same key cannot both
  // miss and add a state each.
  std::lock_guard<std::mutex> Guard(BoundShaderStates->Mutex);
  if (FBoundShaderStateRHIRef Found = BoundShaderStates->Find(Key)) return Found;
  D3D11BoundShaderState* State = new D3D11BoundShaderState(GetTracker(), BoundShaderStates, _Declaration, _Strides,
                                                           _VertexShader, _PixelShader, _HullShader, _DomainShader);
  BoundShaderStates->Add(Key, State);
  // The counted reference is taken before the state is used any further and before the lock is
  // released.
  FBoundShaderStateRHIRef Result = State;
  // The layout is made with the state, on the device there is.
  State->GetInputLayout();
  return Result;
}

FIndexBufferRHIRef D3D11Rhi::CreateIndexBuffer(UINT _Stride, UINT _Size, const void* _InitialData, DWORD _Usage) {
  checkf(_Stride == 2 || _Stride == 4, "Index buffers hold 16- or 32-bit indices, not %u bytes", _Stride);
  return new D3D11IndexBuffer(MakeSite(), _Stride, _Size, _InitialData, _Usage);
}

void* D3D11Rhi::LockIndexBuffer(FIndexBufferRHIParamRef _Buffer, UINT _Offset, UINT _Size) {
  checkf(_Buffer, "Lock of a null index buffer");
  // The text names the kind of buffer for messages, and the same one is given at the unlock.
  return static_cast<D3D11IndexBuffer*>(_Buffer)->Data.Lock(_Offset, _Size, TEXT("An index buffer"));
}

void D3D11Rhi::UnlockIndexBuffer(FIndexBufferRHIParamRef _Buffer) {
  checkf(_Buffer, "Unlock of a null index buffer");
  static_cast<D3D11IndexBuffer*>(_Buffer)->Data.Unlock(TEXT("An index buffer"));
}

FVertexBufferRHIRef D3D11Rhi::CreateVertexBuffer(UINT _Size, const void* _InitialData, DWORD _Usage) {
  return new D3D11VertexBuffer(MakeSite(), _Size, _InitialData, _Usage);
}

// The unnamed last argument is ignored, so both of its values lock in the same way.
void* D3D11Rhi::LockVertexBuffer(FVertexBufferRHIParamRef _Buffer, UINT _Offset, UINT _Size, UBOOL) {
  checkf(_Buffer, "Lock of a null vertex buffer");
  return static_cast<D3D11VertexBuffer*>(_Buffer)->Data.Lock(_Offset, _Size, TEXT("A vertex buffer"));
}

void D3D11Rhi::UnlockVertexBuffer(FVertexBufferRHIParamRef _Buffer) {
  checkf(_Buffer, "Unlock of a null vertex buffer");
  static_cast<D3D11VertexBuffer*>(_Buffer)->Data.Unlock(TEXT("A vertex buffer"));
}

FTexture2DRHIRef D3D11Rhi::CreateTexture2D(UINT _SizeX, UINT _SizeY, EPixelFormat _Format, UINT _NumMips,
                                           DWORD _Flags) {
  checkf(_NumMips > 0, "A texture needs at least one mip");
  return new D3D11Texture2D(MakeSite(), _SizeX, _SizeY, _NumMips, _Format, _Flags);
}

void* D3D11Rhi::LockTexture2D(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bWriting, UINT& _OutStride) {
  checkf(_Texture, "Lock of a null texture");
  // The zero is the slice of a plain 2D texture, and FALSE asks for no shadow. Cube faces and
  // array slices go through the same function with their own index in place of the zero.
  return LockTextureCore(static_cast<D3D11Texture2D*>(_Texture)->Data, _MipIndex, 0, _bWriting, FALSE, _OutStride);
}

void D3D11Rhi::UnlockTexture2D(FTexture2DRHIParamRef _Texture, UINT _MipIndex) {
  checkf(_Texture, "Unlock of a null texture");
  // This unlock passes TRUE for the upload; UnlockTexture2DBuffered leaves that choice to the
  // caller.
  UnlockTextureCore(static_cast<D3D11Texture2D*>(_Texture)->Data, _MipIndex, 0, TRUE);
}

void* D3D11Rhi::LockTexture2DBuffered(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bWriting,
                                      UINT& _OutStride, UBOOL _bShadow) {
  checkf(_Texture, "Lock of a null texture");
  return LockTextureCore(static_cast<D3D11Texture2D*>(_Texture)->Data, _MipIndex, 0, _bWriting, _bShadow, _OutStride);
}

void D3D11Rhi::UnlockTexture2DBuffered(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bUpload) {
  checkf(_Texture, "Unlock of a null texture");
  UnlockTextureCore(static_cast<D3D11Texture2D*>(_Texture)->Data, _MipIndex, 0, _bUpload);
}

FTextureCubeRHIRef D3D11Rhi::CreateTextureCube(UINT _Size, EPixelFormat _Format, UINT _NumMips, DWORD _Flags) {
  checkf(_NumMips > 0, "A texture needs at least one mip");
  return new D3D11TextureCube(MakeSite(), _Size, _NumMips, _Format, _Flags);
}

void* D3D11Rhi::LockTextureCubeFace(FTextureCubeRHIParamRef _Texture, UINT _FaceIndex, UINT _MipIndex, UBOOL _bWriting,
                                    UINT& _OutStride) {
  checkf(_Texture, "Lock of a null texture");
  // The mip comes before the face here, the reverse of this method's own parameters. Both are
  // UINT, so the compiler would not notice a swap.
  return LockTextureCore(static_cast<D3D11TextureCube*>(_Texture)->Data, _MipIndex, _FaceIndex, _bWriting, FALSE,
                         _OutStride);
}

void D3D11Rhi::UnlockTextureCubeFace(FTextureCubeRHIParamRef _Texture, UINT _FaceIndex, UINT _MipIndex) {
  checkf(_Texture, "Unlock of a null texture");
  UnlockTextureCore(static_cast<D3D11TextureCube*>(_Texture)->Data, _MipIndex, _FaceIndex, TRUE);
}

void* D3D11Rhi::LockTexture2DArraySlice(FTexture2DArrayRHIParamRef _Texture, UINT _SliceIndex, UINT _MipIndex,
                                        UBOOL _bWriting, UINT& _OutStride) {
  checkf(_Texture, "Lock of a null texture");
  // Mip first, then slice, as for the cube faces. The unlock must name the same pair.
  return LockTextureCore(static_cast<D3D11Texture2DArray*>(_Texture)->Data, _MipIndex, _SliceIndex, _bWriting, FALSE,
                         _OutStride);
}

void D3D11Rhi::UnlockTexture2DArraySlice(FTexture2DArrayRHIParamRef _Texture, UINT _SliceIndex, UINT _MipIndex) {
  checkf(_Texture, "Unlock of a null texture");
  UnlockTextureCore(static_cast<D3D11Texture2DArray*>(_Texture)->Data, _MipIndex, _SliceIndex, TRUE);
}

FTexture2DArrayRHIRef D3D11Rhi::CreateTexture2DArray(UINT _SizeX, UINT _SizeY, UINT _SizeZ, EPixelFormat _Format,
                                                     UINT _NumMips, DWORD _Flags) {
  checkf(_NumMips > 0, "A texture needs at least one mip");
  return new D3D11Texture2DArray(MakeSite(), _SizeX, _SizeY, _SizeZ, _NumMips, _Format, _Flags);
}

FSurfaceRHIRef D3D11Rhi::GetViewportLinearBackBuffer(FViewportRHIParamRef _Viewport) {
  // A null viewport or one of another class makes the cast yield null, and the caller then gets an
  // empty reference. The two right-eye methods work the same way.
  auto* Viewport = dynamic_cast<D3D11Viewport*>(_Viewport);
  return Viewport ? Viewport->GetLinearSurface() : nullptr;
}

FSurfaceRHIRef D3D11Rhi::GetViewportRightEyeBackBuffer(FViewportRHIParamRef _Viewport) {
  auto* Viewport = dynamic_cast<D3D11Viewport*>(_Viewport);
  return Viewport ? Viewport->GetRightEyeSurface(TRUE) : nullptr;
}

FSurfaceRHIRef D3D11Rhi::GetViewportRightEyeLinearBackBuffer(FViewportRHIParamRef _Viewport) {
  auto* Viewport = dynamic_cast<D3D11Viewport*>(_Viewport);
  return Viewport ? Viewport->GetRightEyeSurface(FALSE) : nullptr;
}

UBOOL D3D11Rhi::IsPlainTexture(FTextureRHIParamRef _Texture) {
  D3D11TextureData* Data = GetD3D11TextureData(_Texture);
  ID3D11Texture2D* Texture = Data ? Data->GetTexture() : nullptr;
  if (!Texture) return FALSE;
  D3D11_TEXTURE2D_DESC Desc;
  Texture->GetDesc(&Desc);
  // Accepts textures that are neither dynamic nor immutable, cannot serve as depth buffers and
  // have one sample per pixel. A texture without a resource behind it has already been answered
  // with FALSE.
  return Desc.Usage != D3D11_USAGE_DYNAMIC && Desc.Usage != D3D11_USAGE_IMMUTABLE &&
         !(Desc.BindFlags & D3D11_BIND_DEPTH_STENCIL) && Desc.SampleDesc.Count == 1 && Desc.SampleDesc.Quality == 0;
}

FSurfaceRHIRef D3D11Rhi::CreateTextureSurface(UINT _Size, EPixelFormat _Format, FTextureRHIParamRef _Texture,
                                              UINT _CubeFace, DWORD _Flags) {
  if (!_Texture) return FSurfaceRHIRef();
  // Faces 1 to 5 are kept and any other value becomes face 0, so 6 or a wrapped -1 cannot name a
  // face that does not exist.
  return new D3D11Surface(MakeSite(), _Size, _Format, _Flags, _Texture, _CubeFace >= 1 && _CubeFace <= 5 ? _CubeFace : 0);
}

void D3D11Rhi::CopyTextureMip(FTextureRHIParamRef _Source, UINT _SourceSubresource, FTextureRHIParamRef _Destination,
                              UINT _DestinationSubresource) {
  D3D11TextureData* Source = GetD3D11TextureData(_Source);
  D3D11TextureData* Destination = GetD3D11TextureData(_Destination);
  ID3D11Texture2D* From = Source ? Source->GetTexture() : nullptr;
  ID3D11Texture2D* To = Destination ? Destination->GetTexture() : nullptr;
  // A texture is not copied onto itself, since Direct3D does not allow source and destination to
  // be the same subresource. A missing device or texture makes the call do nothing.
  if (!ImmediateContext || !From || !To || From == To) return;
  // The immediate context may be used by one thread at a time, so the copy is made under the lock.
  FScopeLock Guard(&ImmediateContextLock);
  // The null box copies the whole subresource to the corner 0, 0, so both mips need matching sizes
  // and compatible formats.
  ImmediateContext->CopySubresourceRegion(To, _DestinationSubresource, 0, 0, 0, From, _SourceSubresource, nullptr);
}

void D3D11Rhi::CopyTextureRegions(FTexture2DRHIParamRef _Destination, UINT _Mip, UINT _SizeX, UINT _SizeY,
                                  EPixelFormat _Format, const TArray<FCopyTextureRegion2D>& _Regions) {
  D3D11TextureData* Destination = GetD3D11TextureData(_Destination);
  ID3D11Texture2D* To = Destination ? Destination->GetTexture() : nullptr;
  // The format is checked before it is used as an index into GPixelFormats.
  if (!ImmediateContext || !To || _Format <= PF_Unknown || _Format >= PF_MAX) return;
  const INT BlockX = Max(GPixelFormats[_Format].BlockSizeX, 1), BlockY = Max(GPixelFormats[_Format].BlockSizeY, 1);
  // The mip is at least a block each way.
  const INT MipX = Max((INT)(_SizeX >> _Mip), BlockX), MipY = Max((INT)(_SizeY >> _Mip), BlockY);
  FScopeLock Guard(&ImmediateContextLock);
  for (const FCopyTextureRegion2D& Region : _Regions) {
    D3D11TextureData* Source = GetD3D11TextureData(Region.Source.GetReference());
    ID3D11Texture2D* From = Source ? Source->GetTexture() : nullptr;
    if (!From || From == To) continue;
    // The corner on whole blocks inside the mip; the size the whole mip, or rounded out to whole
    // blocks and kept inside it.
    const INT X = Clamp(Region.OffsetX, 0, MipX - BlockX) / BlockX * BlockX;
    // With 4 x 4 blocks and a 64-pixel mip, an offset of 10 becomes 8, and 100 is first held at
    // 60, the last whole block.
    const INT Y = Clamp(Region.OffsetY, 0, MipY - BlockY) / BlockY * BlockY;
    // A region with a negative width or height keeps this size, the whole mip.
    INT Width = MipX, Height = MipY;
    if (Region.Width >= 0 && Region.Height >= 0) {
      // Rounds up to whole blocks, then stops at the mip's edge: a width of 5 becomes 8, but at
      // offset 60 of a 64-pixel mip only 4 remain.
      Width = Min((Region.Width + BlockX - 1) / BlockX * BlockX, MipX - X);
      Height = Min((Region.Height + BlockY - 1) / BlockY * BlockY, MipY - Y);
    }
    // A width or height of 0 stays 0 after rounding. Direct3D would copy nothing for an empty box,
    // so the region is passed over.
    if (Width <= 0 || Height <= 0) continue;
    D3D11_BOX Box;
    Box.left = (UINT)X;
    Box.top = (UINT)Y;
    Box.right = (UINT)(X + Width);
    Box.bottom = (UINT)(Y + Height);
    // The region lies at the same place in source and destination. Only the mip can differ: with
    // _Mip 1 and an offset of 2 it reads mip 3, and a negative offset counts as 0.
    ImmediateContext->CopySubresourceRegion(To, _Mip, (UINT)X, (UINT)Y, 0, From, _Mip + (UINT)Max(Region.FirstMipOffset, 0), &Box);
  }
}

// Sets a flag in the slot that the resources are given through MakeSite. Nothing that already
// exists is rebuilt here.
void D3D11Rhi::SetMultisampleAllowed(UBOOL _bAllowed) { DeviceSlot->bMultisampleAllowed = _bAllowed != FALSE; }

FTexture3DRHIRef D3D11Rhi::CreateTexture3D(UINT _SizeX, UINT _SizeY, UINT _SizeZ, EPixelFormat _Format, UINT _NumMips,
                                           DWORD _Flags, const void* _Data) {
  checkf(_NumMips > 0, "A texture needs at least one mip");
  // Takes initial data at creation, which the 2D, array and cube textures above do not; those are
  // filled through the lock methods.
  return new D3D11Texture3D(MakeSite(), _SizeX, _SizeY, _SizeZ, _NumMips, _Format, _Flags, _Data);
}

FSurfaceRHIRef D3D11Rhi::CreateTargetableSurface(UINT _SizeX, UINT _SizeY, EPixelFormat _Format,
                                                 FTextureRHIParamRef _ResolveTarget, DWORD _Flags,
                                                 const TCHAR* _Usage) {
  // Unlike CreateTextureSurface, this does not turn away a null _ResolveTarget but hands it to the
  // surface as it is.
  return new D3D11Surface(MakeSite(), _SizeX, _SizeY, _Format, _Flags, _ResolveTarget, _Usage);
}
