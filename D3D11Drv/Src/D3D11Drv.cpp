#include "D3D11Drv.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "NullRHI.h"
#include "PdRenderSwitches.h"
#include "RHI.h"
#include "RHICommandRecorder.h"
#include "UnMathBase.h"
#include "WinMonitor.h"

TThreadSafeMulticastHook<void()> GD3D11PresentHook;

namespace {
std::atomic<INT> GAlternateFrameGPUCount{1};
}  // namespace

INT GetAlternateFrameGPUCount() { return GAlternateFrameGPUCount.load(); }

void ReportAlternateFrameGPUCount(INT _Count) {
  // A library that gave up reports 1; the count never falls below one GPU.
  GAlternateFrameGPUCount = _Count > 1 ? _Count : 1;
}

INT GetPrimaryDisplayDeviceIndex(INT* _Index) {
  if (!_Index) return 0;
  DISPLAY_DEVICE Device;
  for (uint32_t Index = 0; EnumDisplayDevices(nullptr, Index, &Device, 0); ++Index) {
    if (Device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) {
      *_Index = (INT)Index;
      break;
    }
  }
  return 1;
}

namespace {

class FD3D11DynamicRHI;

// The lists' bookkeeping: recording marks (two bits a thread) and completion (0 open, 1 being
// finished, 2 complete), reset at the start of every scene pass.
struct FD3D11PassLists {
  std::atomic<DWORD> Marks[NumScenePassLists];
  std::atomic<INT> Completion[NumScenePassLists];
  INT NumRecordingThreads = 1;

  FD3D11PassLists() { Reset(1); }
  void Reset(INT _NumThreads) {
    for (auto& Mark : Marks) Mark.store(0);
    for (auto& State : Completion) State.store(0);
    NumRecordingThreads = Clamp(_NumThreads, 1, (INT)MaxSceneRecordingThreads);
  }
  // Every recording thread has recorded its share; a single-recorder list needs its one recorder.
  UBOOL IsComplete(INT _List) const {
    const DWORD Mark = Marks[_List].load();
    if (_List >= FirstSingleRecorderPassList) {
      UBOOL bRecorded = FALSE;
      for (INT Thread = 0; Thread < MaxSceneRecordingThreads; ++Thread) {
        const DWORD Bits = (Mark >> (2 * Thread)) & 3u;
        if (Bits == 1) return FALSE;
        bRecorded |= Bits == 2;
      }
      return bRecorded;
    }
    for (INT Thread = 0; Thread < NumRecordingThreads; ++Thread) {
      if (((Mark >> (2 * Thread)) & 3u) != 2) return FALSE;
    }
    return TRUE;
  }
};

// A recording context: its thread's share of each list, in the list's own recorder.
class FD3D11RecordingContext final : public FRecordingThreadRenderContext {
public:
  FD3D11RecordingContext(FD3D11PassLists& _Lists, INT _Thread) : Lists(_Lists), Thread(_Thread) {}

  UBOOL BeginCommandList(INT _List) override {
    if (_List < 0 || _List >= NumScenePassLists) return FALSE;
    CurrentList = _List;
    RecordInto(_List);
    Lists.Marks[_List].fetch_add(1u << (2 * Thread));
    return TRUE;
  }
  void EndCommandList() override {
    if (CurrentList < 0) return;
    RecordInto(-1);
    Lists.Marks[CurrentList].fetch_add(1u << (2 * Thread));
    CurrentList = -1;
  }
  void ExecuteCommandList(INT) override {}

  // Only once the list is complete: this thread no longer writes its share.
  void Replay(INT _List, FRHICommandContext& _Target) const {
    const FRHICommandRecorder& Share = GetRecorder(_List);
    Share.Replay(_Target, 0, Share.GetOffset());
  }
  void Reset() {
    ResetRecorders();
    CurrentList = -1;
  }

private:
  FD3D11PassLists& Lists;
  const INT Thread;
  INT CurrentList = -1;
};

// A thread context: the rendering thread's wraps the immediate context, the workers' wrap none.
class FD3D11ThreadContext final : public FForwardingThreadRenderContext {
public:
  FD3D11ThreadContext(FRHICommandContext* _Target, FD3D11PassLists& _Lists, FD3D11RecordingContext* const* _Recorders)
      : FForwardingThreadRenderContext(_Target), Lists(_Lists), Recorders(_Recorders) {}

  // The first caller replays the list once it is complete; the others wait until it is.
  void SubmitCommandList(INT _List) override {
    if (_List < 0 || _List >= NumScenePassLists) return;
    INT Open = 0;
    if (Lists.Completion[_List].compare_exchange_strong(Open, 1)) {
      while (!Lists.IsComplete(_List)) std::this_thread::sleep_for(std::chrono::milliseconds(0));
      ExecuteCommandList(_List);
      Lists.Completion[_List].store(2);
      return;
    }
    while (Lists.Completion[_List].load() != 2) std::this_thread::sleep_for(std::chrono::milliseconds(0));
  }
  // The shares of every thread, in thread order.
  void ExecuteCommandList(INT _List) override {
    if (!GetTarget()) return;
    for (INT Thread = 0; Thread < MaxSceneRecordingThreads; ++Thread) Recorders[Thread]->Replay(_List, *GetTarget());
  }

private:
  FD3D11PassLists& Lists;
  FD3D11RecordingContext* const* Recorders;
};

class FD3D11DynamicRHI final : public FNullDynamicRHI {
public:
  FD3D11DynamicRHI() {
    for (INT Thread = 0; Thread < MaxSceneRecordingThreads; ++Thread) {
      RecordingContexts[Thread] = new FD3D11RecordingContext(Lists, Thread);
    }
    for (INT Thread = 0; Thread < MaxSceneRecordingThreads; ++Thread) {
      ThreadContexts[Thread] =
          std::make_unique<FD3D11ThreadContext>(Thread == 0 ? &GetContext() : nullptr, Lists, RecordingContexts);
    }
  }
  ~FD3D11DynamicRHI() override {
    for (FD3D11RecordingContext*& Context : RecordingContexts) {
      delete Context;
      Context = nullptr;
    }
  }
  const TCHAR* GetName() const override { return TEXT("D3D11Drv"); }

  void EndDrawingViewport(FViewportRHIParamRef Viewport, UBOOL bPresent, UBOOL bLockToVsync) override {
    FNullDynamicRHI::EndDrawingViewport(Viewport, bPresent, bLockToVsync);
    if (bPresent) GD3D11PresentHook.Broadcast();
  }
  FThreadRenderContext* GetThreadRenderContext(INT _Index) override {
    if (_Index < 0 || _Index >= NumThreadRenderContexts) return nullptr;
    if (_Index < MaxSceneRecordingThreads) return ThreadContexts[_Index].get();
    return RecordingContexts[_Index - MaxSceneRecordingThreads];
  }
  void ResetPassListBookkeeping(INT _NumRecordingThreads) override {
    Lists.Reset(_NumRecordingThreads);
    for (FD3D11RecordingContext* Context : RecordingContexts) Context->Reset();
  }
  DWORD GetPassListRecordingMarks(INT _List) const override {
    return _List >= 0 && _List < NumScenePassLists ? Lists.Marks[_List].load() : 0;
  }
  INT GetAlternateFrameGPUCount() const override { return ::GetAlternateFrameGPUCount(); }
  UBOOL ComputeDOFBlur(FTextureRHIParamRef _Source, FSurfaceRHIParamRef _Destination, INT _BlurSteps) override {
    if (!_Source || !_Destination) return FALSE;
    ComputeDOFBlurs.fetch_add(Max(_BlurSteps, 0));
    return TRUE;
  }

  std::atomic<INT> ComputeDOFBlurs{0};

private:
  FD3D11PassLists Lists;
  FD3D11RecordingContext* RecordingContexts[MaxSceneRecordingThreads] = {};
  std::unique_ptr<FD3D11ThreadContext> ThreadContexts[MaxSceneRecordingThreads];
};

}  // namespace

FDynamicRHI* CreateD3D11RenderBackEnd() {
  if (GDynamicRHI) return GDynamicRHI;
  FHookRegistration Factory = GDynamicRHIFactory.Add([](FDynamicRHI*& _Out) {
    _Out = new FD3D11DynamicRHI();
    return true;
  });
  GMaxTextureMipCount = 14;
  GWholeSceneShadowCellResolution = 512;
  RHIInit(FALSE);
  return GDynamicRHI;
}

FDynamicRHI* MakeD3D11DynamicRHI() { return new FD3D11DynamicRHI(); }
