// The Mantle back end's per-thread contexts and its in-order submission queue.
#include "MantleRhi.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "D3D11Resources.h"
#include "MantleShaders.h"
#include "MantleStates.h"
#include "MantleVertexDeclaration.h"
#include "NullRHI.h"
#include "PipelineCacheManager.h"
#include "RHI.h"
#include "RHICommandRecorder.h"
#include "UnMathBase.h"
#include "UnTextureRenderTarget.h"

namespace {


// One recording thread's context: its commands go into its own command buffers, one per share of a
// list; the rendering thread's drawing outside the lists goes into segments of one more buffer.
class FMantleThreadContext final : public FRecordingThreadRenderContext {
public:
  FMantleThreadContext(MantleRhi::FPassLists& _Owner, INT _Thread) : Owner(_Owner), Thread(_Thread) {}

  UBOOL BeginCommandList(INT _List) override;
  void EndCommandList() override;
  void SubmitCommandList(INT _List) override;
  void ExecuteCommandList(INT) override {}
  void FlushCommandLists() override;

  // The segment of drawing outside the lists since the last one, queued (thread 0 only).
  void QueueImmediateSegment();
  // Only once the list is complete: this thread no longer writes its share.
  void ReplayShare(INT _List, FRHICommandContext& _Target) const {
    const FRHICommandRecorder& Share = GetRecorder(_List);
    Share.Replay(_Target, 0, Share.GetOffset());
  }
  void ReplayImmediate(SIZE_T _Begin, SIZE_T _End, FRHICommandContext& _Target) const {
    GetRecorder(-1).Replay(_Target, _Begin, _End);
  }
  void Reset() {
    ResetRecorders();
    CurrentList = -1;
    ImmediateBegin = 0;
  }

private:
  MantleRhi::FPassLists& Owner;
  const INT Thread;
  INT CurrentList = -1;
  SIZE_T ImmediateBegin = 0;
};

// What the queue holds: a list, or a stretch of the rendering thread's own drawing.
struct FQueuedItem {
  INT List = -1;
  SIZE_T Begin = 0, End = 0;
};

}  // namespace

// The pass lists' bookkeeping: the recorders of each thread and the in-order submission queue,
// replayed into the rendering thread's context object.
struct MantleRhi::FPassLists {
  explicit FPassLists(MantleRhi& _Rhi) : Rhi(_Rhi) {
    for (INT Thread = 0; Thread < MaxSceneRecordingThreads; ++Thread) {
      Contexts[Thread] = std::make_unique<FMantleThreadContext>(*this, Thread);
    }
    for (auto& Mark : Marks) Mark.store(0);
  }
  FRHICommandContext& Target() { return *Rhi.GetDefaultContext(); }

  // Complete: nobody records it any more, and the rendering thread's share is recorded (a
  // single-recorder list: its one recorder's).
  UBOOL IsComplete(INT _List) const {
    const DWORD Mark = Marks[_List].load();
    UBOOL bRecorded = FALSE;
    for (INT Thread = 0; Thread < MaxSceneRecordingThreads; ++Thread) {
      const DWORD Bits = (Mark >> (2 * Thread)) & 3u;
      if (Bits == 1) return FALSE;
      if (Bits == 2 && (Thread == 0 || _List >= FirstSingleRecorderPassList)) bRecorded = TRUE;
    }
    return bRecorded;
  }
  void Enqueue(const FQueuedItem& _Item) {
    std::lock_guard<std::mutex> Guard(QueueLock);
    Queue.push_back(_Item);
  }
  // Executes the queue in order up to the first list that is not complete; everything with bAll.
  void Drain(UBOOL _bAll) {
    std::lock_guard<std::mutex> Guard(QueueLock);
    while (!Queue.empty()) {
      const FQueuedItem Item = Queue.front();
      if (Item.List >= 0 && !_bAll && !IsComplete(Item.List)) break;
      Queue.pop_front();
      if (Item.List < 0) {
        Contexts[0]->ReplayImmediate(Item.Begin, Item.End, Target());
      } else {
        for (auto& Context : Contexts) Context->ReplayShare(Item.List, Target());
      }
    }
  }
  void Reset() {
    std::lock_guard<std::mutex> Guard(QueueLock);
    for (auto& Mark : Marks) Mark.store(0);
    for (auto& Context : Contexts) Context->Reset();
    Queue.clear();
  }

  MantleRhi& Rhi;
  std::atomic<DWORD> Marks[NumScenePassLists];
  std::unique_ptr<FMantleThreadContext> Contexts[MaxSceneRecordingThreads];
  mutable std::mutex QueueLock;
  std::deque<FQueuedItem> Queue;
};

namespace {

UBOOL FMantleThreadContext::BeginCommandList(INT _List) {
  if (_List < 0 || _List >= NumScenePassLists) return FALSE;
  const DWORD Mark = 1u << (2 * Thread);
  const DWORD Before = Owner.Marks[_List].fetch_add(Mark);
  if (((Before >> (2 * Thread)) & 3u) == 2) {
    Owner.Marks[_List].fetch_sub(Mark);
    return FALSE;
  }
  if (Thread == 0) QueueImmediateSegment();
  CurrentList = _List;
  RecordInto(_List);
  return TRUE;
}

void FMantleThreadContext::EndCommandList() {
  if (CurrentList < 0) return;
  RecordInto(-1);
  Owner.Marks[CurrentList].fetch_add(1u << (2 * Thread));
  CurrentList = -1;
}

void FMantleThreadContext::QueueImmediateSegment() {
  const SIZE_T End = GetRecorder(-1).GetOffset();
  if (End > ImmediateBegin) Owner.Enqueue({-1, ImmediateBegin, End});
  ImmediateBegin = End;
  // What is queued next may run after lists that changed the device's states.
  GetRecorder(-1).ForgetStates();
}

void FMantleThreadContext::SubmitCommandList(INT _List) {
  if (_List < 0 || _List >= NumScenePassLists) return;
  if (Thread == 0) QueueImmediateSegment();
  Owner.Enqueue({_List, 0, 0});
  Owner.Drain(FALSE);
}

void FMantleThreadContext::FlushCommandLists() {
  if (Thread == 0) QueueImmediateSegment();
  Owner.Drain(TRUE);
}

}  // namespace

FThreadRenderContext* MantleRhi::GetThreadRenderContext(INT _Index) {
  if (_Index < 0 || _Index >= NumThreadRenderContexts) return nullptr;
  if (!PassLists) PassLists = std::unique_ptr<FPassLists, FPassListsDeleter>(new FPassLists(*this));
  // Thread context t and recording context t + 5 are the same object.
  return PassLists->Contexts[_Index % MaxSceneRecordingThreads].get();
}

void MantleRhi::ResetPassListBookkeeping(INT) {
  if (!PassLists) PassLists = std::unique_ptr<FPassLists, FPassListsDeleter>(new FPassLists(*this));
  PassLists->Reset();
}

DWORD MantleRhi::GetPassListRecordingMarks(INT _List) const {
  return PassLists && _List >= 0 && _List < NumScenePassLists ? PassLists->Marks[_List].load() : 0;
}

void MantleRhi::FPassListsDeleter::operator()(FPassLists* _Lists) const { delete _Lists; }
