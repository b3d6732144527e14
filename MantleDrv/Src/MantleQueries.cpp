#include <algorithm>
#include <vector>

#include "GpuMemory.h"
#include "MantleCommands.h"
#include "MantleDrv.h"
#include "MantleResources.h"
#include "MantleResourceStates.h"
#include "UnClock.h"

namespace {

MantleQueryFrames* GFrames = new MantleQueryFrames();

// The records a pool's results are read into hold a reference, so a query dropped by the engine
// before its pool is collected cannot be written after it is gone.
std::vector<FOcclusionQueryRHIRef> GPoolRecords[MantleQueryPoolCount];

MantleOcclusionQuery* AsQuery(FRHIOcclusionQuery* _Query) { return dynamic_cast<MantleOcclusionQuery*>(_Query); }

void WaitForFrameEvent(GR_EVENT _Event) {
  while (grGetEventStatus(_Event) == GR_EVENT_RESET) appSleep(0.0f);
}

}  // namespace

MantleQueryFrames& GetMantleQueryFrames() { return *GFrames; }

void ResetMantleQueryFrames() {
  *GFrames = MantleQueryFrames();
  for (std::vector<FOcclusionQueryRHIRef>& Records : GPoolRecords) Records.clear();
}

FOcclusionQueryRHIRef CreateMantleOcclusionQuery() { return FOcclusionQueryRHIRef(new MantleOcclusionQuery()); }

void ResetMantleOcclusionQuery(FRHIOcclusionQuery* _Query) {
  MantleOcclusionQuery* Query = AsQuery(_Query);
  if (!Query) return;
  Query->IssueFrame = 0xFFFFFFFFu;
  Query->Result = 100;
  Query->bReady = 0;
}

void BeginMantleOcclusionQuery(FRHIOcclusionQuery* _Query) {
  MantleOcclusionQuery* Query = AsQuery(_Query);
  MantleDevice* Device = GetMantleDevice();
  MantleCommandContext* Context = ThreadContext(MantleContext_Universal);
  if (!Query || !Device || !Context) return;
  MantleQueryFrames& F = *GFrames;
  const uint32_t Pool = F.Frame & 7;
  if (F.Issued[Pool] >= MantleQueriesPerPool) return;
  Query->Slot = F.Issued[Pool]++;
  F.PoolFrame[Pool] = F.Frame;
  ++F.FrameQueries;
  GPoolRecords[Pool].push_back(FOcclusionQueryRHIRef(Query));
  MantleCommandBuffer& Buffer = *CurrentCommandBuffer(*Context);
  if (Device->QueryPoolMemory[Pool]) AddMemoryReference(Buffer, Device->QueryPoolMemory[Pool]->Memory, false);
  grCmdBeginQuery(Buffer.Handle, Device->QueryPools[Pool], Query->Slot, 0);
  ++F.Open;
}

void EndMantleOcclusionQuery(FRHIOcclusionQuery* _Query) {
  MantleOcclusionQuery* Query = AsQuery(_Query);
  MantleDevice* Device = GetMantleDevice();
  MantleCommandContext* Context = ThreadContext(MantleContext_Universal);
  if (!Query || !Device || !Context || Query->Slot == 0xFFFFFFFFu) return;
  MantleQueryFrames& F = *GFrames;
  grCmdEndQuery(CurrentCommandBuffer(*Context)->Handle, Device->QueryPools[F.Frame & 7], Query->Slot);
  Query->IssueFrame = std::min(F.Frame, Query->IssueFrame);
  --F.Open;
  SplitThreadCommandBuffer(MantleContext_Universal);
}

UBOOL GetMantleOcclusionQueryResult(FRHIOcclusionQuery* _Query, DWORD& _OutPixels) {
  MantleOcclusionQuery* Query = AsQuery(_Query);
  if (!Query) return FALSE;
  MantleQueryFrames& F = *GFrames;
  MantleDevice* Device = GetMantleDevice();
  const uint32_t Previous = F.Frame - 1;
  if (Device && F.Frame > 0 && F.LastCollected != Previous) {
    F.LastCollected = Previous;
    const uint32_t Pool = Previous & 7;
    const uint32_t Count = F.Issued[Pool];
    if (Count > 0) {
      WaitForFrameEvent(Device->Event);
      std::vector<uint64_t> Results(Count, 0);
      size_t Size = Results.size() * sizeof(uint64_t);
      if (grGetQueryPoolResults(Device->QueryPools[Pool], 0, Count, &Size, Results.data()) == GR_SUCCESS) {
        for (FOcclusionQueryRHIRef& Handle : GPoolRecords[Pool]) {
          MantleOcclusionQuery* Record = AsQuery(Handle);
          if (Record->IssueFrame == 0xFFFFFFFFu || Record->IssueFrame > Previous || Record->Slot >= Count) continue;
          Record->Result = Results[Record->Slot];
          Record->bReady = 1;
        }
      }
    }
  }
  _OutPixels = (DWORD)(Query->Result & 0xFFFFFFFFu);
  return Query->bReady ? TRUE : FALSE;
}

void AdvanceQueryFrame(ImageStateCache* _BackBufferStates, GR_IMAGE _BackBuffer, GR_GPU_MEMORY _BackBufferMemory,
                       bool _bExclusive) {
  MantleQueryFrames& F = *GFrames;
  MantleDevice* Device = GetMantleDevice();
  MantleCommandContext* Context = ThreadContext(MantleContext_Universal);
  if (F.FrameQueries > 0) {
    ++F.Frame;
    const uint32_t Pool = F.Frame & 7;
    if (F.Issued[Pool] > 0 && Device && Context) {
      MantleCommandBuffer& Buffer = *CurrentCommandBuffer(*Context);
      if (Device->QueryPoolMemory[Pool]) AddMemoryReference(Buffer, Device->QueryPoolMemory[Pool]->Memory, false);
      grCmdResetQueryPool(Buffer.Handle, Device->QueryPools[Pool], 0, F.Issued[Pool]);
    }
    F.FrameQueries = 0;
    F.Issued[Pool] = 0;
    GPoolRecords[Pool].clear();
  }
  if (_BackBufferStates && _BackBuffer && Context) {
    TransitionImage(*_BackBufferStates, MantleContext_Universal, _bExclusive ? 0x200001 : 0x200000, _BackBufferMemory,
                    _BackBuffer, GR_IMAGE_ASPECT_COLOR, false, false, false);
  }
}

void WaitAndInsertGpuFence() {
  MantleDevice* Device = GetMantleDevice();
  MantleCommandContext* Context = ThreadContext(MantleContext_Universal);
  if (!Device || !Device->Event || !Context) return;
  WaitForFrameEvent(Device->Event);
  grResetEvent(Device->Event);
  MantleCommandBuffer& Buffer = *CurrentCommandBuffer(*Context);
  if (Device->EventMemory) AddMemoryReference(Buffer, Device->EventMemory->Memory, false);
  grCmdSetEvent(Buffer.Handle, Device->Event);
}
