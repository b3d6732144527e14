/*
 * Brings the display stack up and down around two threads: one makes the window and queues its
 * events, the other starts the presentation and then runs the listener's rendering loop.
 * PdApp_PreInit comes first, loading DXGI and probing with a throw-away device; PdApp_Create then
 * makes the window, the device and the presentation, waiting for each before it goes on. The
 * rendering loop stays parked on an event until the rendering host signals the engine's start. The
 * threads share GPdApp: atomics carry the simple flags, the message lock guards the event queue
 * and the Alt+Enter latch, and the apply lock guards the settings hand-over. PdApp_Shutdown undoes
 * it all in reverse, while PdApp_Destroy ends the process.
 */
#include "PdApp.h"

#include "PdParallelSceneRendering.h"
#include "PdRenderSwitches.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "D3D11.h"
#include "D3D11Drv.h"
#include "MantleDrv.h"
#include "LaunchMain.h"
#include "PdAppListener.h"
#include "PdApplySettings.h"
#include "PdDisplayChanges.h"
#include "PdLauncher.h"
#include "PdLog.h"
#include "PdMantle.h"
#include "PdMonitor.h"
#include "PdPresent.h"
#include "PdSwapChain.h"
#include "PdValidateSettings.h"
#include "PdVendorDisplay.h"
#include "RenderingThread.h"
#include "UnSync.h"
#include "UnThreading.h"
#include "WinDxgi.h"
#include "WinError.h"
#include "WinMonitor.h"
#include "WinSystem.h"
#include "WinWindow.h"

// PdApp_Shutdown puts starting values back field by field instead of assigning a fresh state, so a
// new field that must not survive into the next creation needs its own line there.
PdAppState GPdApp;

FCriticalSection& PdApp_GetMessageLock() {
  // The message thread locks it briefly and often; spinning first is cheaper than sleeping.
  static FCriticalSection Lock(1024);
  return Lock;
}

// The flag that says who applies a block, mbRenderLoopRunning, changes under this lock too, so it
// stays in step with the pending block.
FCriticalSection& PdApp_GetApplyLock() {
  static FCriticalSection Lock;
  return Lock;
}

// The hand-over's events are the process's own: no other program can signal or hold them.
FEvent& PdApp_GetAppliedEvent() {
  // FALSE makes one trigger release one waiter and then be used up. A trigger nobody waited for
  // stays set, which is why PdApp_Create resets the event.
  static FEvent Event(FALSE, TEXT("PdApp_AppliedDisplaySettingsEvent"));
  return Event;
}

FEvent& PdApp_GetAppliedAndContinueEvent() {
  static FEvent Event(FALSE, TEXT("PdApp_AppliedDisplaySettingsAndContinueEvent"));
  return Event;
}

FEvent& PdApp_GetRenderThreadStartEvent() {
  // Never destroyed: the port's rendering thread may still wait on it while the process exits
  // (the engine never started threaded rendering), and statics are destroyed under it.
  static FEvent* Event = new FEvent(TRUE, TEXT("PdApp_StartRenderThreadEvent"));
  return *Event;
}

FEvent& PdApp_GetMessageEndEvent() {
  // TRUE keeps the event set, so a wait that begins after the message thread has ended passes at
  // once, until PdApp_Create resets it for the next window.
  static FEvent Event(TRUE, TEXT("PdApp_MessageEndEvent"));
  return Event;
}

void PdApp_ClearAltEnterPending() {
  FScopeLock Lock(&PdApp_GetMessageLock());
  GPdApp.mAltEnterPending = false;
}

namespace {

// Ordered from highest to lowest, because D3D11CreateDevice takes the first level in the list that
// the adapter offers.
const D3D_FEATURE_LEVEL GameFeatureLevels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};

// The one way devices are made, by the probe and by the creation.
HRESULT CreatePortDevice(IDXGIAdapter* _Adapter, ID3D11Device** _Device, ID3D11DeviceContext** _Context,
                         D3D_FEATURE_LEVEL* _Level) {
  const PFN_D3D11_CREATE_DEVICE Create = reinterpret_cast<PFN_D3D11_CREATE_DEVICE>(GPdApp.mCreateDevice);
  // The pointer is null unless PdApp_LoadD3D11 has succeeded since the last ForgetD3D11.
  if (!Create) return E_FAIL;
  // D3D11CreateDevice accepts an explicit adapter only together with the UNKNOWN driver type. The
  // 3 is the length of GameFeatureLevels and has to change with it.
  return Create(_Adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, GameFeatureLevels, 3, D3D11_SDK_VERSION, _Device,
                _Level, _Context);
}

void ReleaseDeviceAndContext() {
  if (GPdApp.mContext) GPdApp.mContext->Release();
  if (GPdApp.mDevice) GPdApp.mDevice->Release();
  GPdApp.mContext = nullptr;
  GPdApp.mDevice = nullptr;
}

void ForgetD3D11() {
  // The entry point lies inside the module, so it is forgotten before the module is freed.
  GPdApp.mCreateDevice = nullptr;
  if (GPdApp.mD3D11Module) FreeLibrary(GPdApp.mD3D11Module);
  GPdApp.mD3D11Module = nullptr;
}

// The log line of a device below feature level 11, and the blending test that only decides a line.
void NoteLowFeatureLevel(D3D_FEATURE_LEVEL _Level) {
  SetPortFeatureLevel11(false);
  PortLog("[Render] D3D reports feature level 11 is _not_ supported. Feature level: %x", (UINT)_Level);
  // The check asks GPdApp.mDevice, so this has to run while the device exists; without one the
  // answer is false.
  GPdApp.mRgba16Blending = CheckFormatSupportAll(DXGI_FORMAT_R16G16B16A16_UNORM,
                                                 D3D11_FORMAT_SUPPORT_RENDER_TARGET | D3D11_FORMAT_SUPPORT_BLENDABLE);
}

// ---- the message thread ----

class FPdMessageThread final : public FRunnable {
public:
  FPdMessageThread(FEvent* _CreateWindowEvent, bool _bSingleThreaded)
      : mCreateWindowEvent(_CreateWindowEvent), mbSingleThreaded(_bSingleThreaded) {}

  UBOOL Init() override {
    // A window's messages go to the thread that created it, so the window is made here, on the
    // thread that pumps. The id is kept for Stop, which posts to it.
    mThreadId = GetCurrentThreadId();
    SetThreadDebugName(appGetCurrentThreadId(), "MessageThread");
    CreatePortWindow(GPdApp.mListener);
    // PdApp_Create goes on as soon as this fires, so it comes after the window is made. The event
    // is a local of PdApp_Create and is gone soon afterwards, hence the pointer is dropped at
    // once.
    mCreateWindowEvent->Trigger();
    mCreateWindowEvent = nullptr;
    return TRUE;
  }

  DWORD Run() override {
    if (!mbSingleThreaded) {
      MSG Message;
      // With no window as filter, messages posted to the thread itself arrive too. That is how the
      // WM_QUIT from Stop gets here; GetMessage then returns zero and the loop ends.
      while (GetMessage(&Message, HWND{}, 0, 0)) {
        TranslateMessage(&Message);
        DispatchMessage(&Message);
      }
    }
    return 0;
  }

  // Single-threaded mode: what the loop has to take now.
  UBOOL Tick() override {
    MSG Message;
    // PeekMessage does not block, so a tick takes what is queued and returns. It hands out WM_QUIT
    // like any other message, which is why that one is tested by hand.
    while (PeekMessage(&Message, HWND{}, 0, 0, PM_REMOVE)) {
      if (Message.message == WM_QUIT) return FALSE;
      TranslateMessage(&Message);
      DispatchMessage(&Message);
    }
    return TRUE;
  }

  void Stop() override {
    // The threaded loop sleeps in GetMessage and needs a message to wake it; in single-threaded
    // mode there is no loop to wake.
    if (!mbSingleThreaded) PostThreadMessage(mThreadId, WM_QUIT, 0, 0);
  }

  void Exit() override {
    // The exchange clears the shared handle first, so GetPortWindowHandle no longer hands out a
    // window that is being destroyed. DestroyWindow works only on the thread that created the
    // window, so this belongs here and not in PdApp_Shutdown.
    const HWND Window = GPdApp.mWindow.exchange(HWND{});
    if (Window) DestroyWindow(Window);
    PdApp_GetMessageEndEvent().Trigger();
  }

private:
  FEvent* mCreateWindowEvent;
  const bool mbSingleThreaded;
  std::atomic<uint32_t> mThreadId{0};
};

// ---- the rendering thread ----

// Set while the port goes down without the engine's loop ever having started (tests).
std::atomic<bool> GRenderThreadAbandoned{false};

// Init starts the presentation and reports to PdApp_Create, Run waits for the engine and then runs
// the loop, and Exit takes the presentation down, so that it begins and ends with this thread.
class FPdRenderThread final : public FRunnable {
public:
  FPdRenderThread(FEvent* _CreateSwapChainEvent, bool _bSingleThreaded)
      : mCreateSwapChainEvent(_CreateSwapChainEvent), mbSingleThreaded(_bSingleThreaded) {}

  UBOOL Init() override {
    GPdApp.mRenderThreadId = appGetCurrentThreadId();
    SetThreadDebugName(GPdApp.mRenderThreadId.load(), "RenderThread");
    const bool bReady = StartPortPresentation();
    GPdApp.mSwapChainReady = bReady;
    PublishPortDisplayRegions();
    // PdApp_Create reads mSwapChainReady right after its wait, so the flag is stored before the
    // trigger. The trigger also fires when the start failed; otherwise PdApp_Create would wait
    // forever.
    mCreateSwapChainEvent->Trigger();
    mCreateSwapChainEvent = nullptr;
    // These are the same two conditions by which PdApp_Create decides whether creation succeeded,
    // so the two have to change together.
    return bReady || IsPortMantleRunning();
  }

  // Single-threaded mode: the presentation stays until the thread is stopped.
  UBOOL Tick() override { return TRUE; }

  DWORD Run() override {
    if (mbSingleThreaded) return 0;
    // PdApp_Shutdown triggers this event as well, so waking does not prove that the engine
    // started; GRenderThreadAbandoned tells the two cases apart.
    PdApp_GetRenderThreadStartEvent().Wait();
    if (!GRenderThreadAbandoned.load()) {
      {
        // The lock covers only the flag. RunRenderThread lasts as long as the loop does, and
        // holding the lock through it would shut out every requester.
        FScopeLock Lock(&PdApp_GetApplyLock());
        GPdApp.mbRenderLoopRunning = true;
      }
      GPdApp.mListener->RunRenderThread();
    }
    return 0;
  }

  void Exit() override {
    // The loop has ended: a block handed over meanwhile is still applied, then the presentation
    // goes, all under the hand-over's lock so that no requester applies one at the same time.
    FScopeLock Lock(&PdApp_GetApplyLock());
    // Cleared under the lock, so a requester that gets the lock afterwards applies its block
    // itself instead of leaving it to a loop that has ended.
    GPdApp.mbRenderLoopRunning = false;
    ApplyPendingPortSettingsLocked();
    StopPortPresentation();
    GPdApp.mSwapChainReady = false;
  }

private:
  FEvent* mCreateSwapChainEvent;
  const bool mbSingleThreaded;
};

// The engine's rendering loop runs on the port's rendering thread: the engine's start lets it in.
class FPdRenderingHost final : public FRenderingThreadHost {
public:
  DWORD BeginRenderingLoop() override {
    // The workers are started before the signal, so that they exist when the loop first runs.
    StartSceneRecordingWorkers();
    SignalPortRenderThreadStart();
    return GetPortRenderThreadId();
  }
  void WaitForRenderingLoopEnd() override {
    // The workers stop only after the loop has ended, since until then it may still use them.
    if (GPdApp.mRenderThread) GPdApp.mRenderThread->WaitForCompletion();
    StopSceneRecordingWorkers();
  }
  UBOOL IsSingleThreaded() const override { return GPdApp.mRenderThread && GPdApp.mRenderThread->IsSingleThreaded(); }
};

FPdRenderingHost GRenderingHost;
FHookRegistration GRenderPassRegistration;
FHookRegistration GHealthCheckRegistration;
FHookRegistration GPresentRegistration;

void RestoreMouseSettings() {
  SystemParametersInfo(SPI_SETMOUSETRAILS, (uint32_t)GPdApp.mSavedMouseTrails, nullptr, 0);
  // SPI_SETMOUSESONAR takes its on/off value in the pointer argument itself, so the 1 is a value
  // and not an address; SPI_SETMOUSETRAILS takes its value in the second argument.
  SystemParametersInfo(SPI_SETMOUSESONAR, 0, GPdApp.mSavedMouseSonar ? (void*)1 : nullptr, 0);
}

// Steps 2 to 6 of the teardown: everything the process holds goes back.
void ReleaseEverything() {
  RestoreMouseSettings();
  if (IsADLLoaded()) {
    UnloadADL();
  } else if (IsNVAPILoaded()) {
    UnloadNVAPI();
  }
  GPdApp.mRenderThreadId = 0;
  ClearPortMonitors();
  UnloadVendorDisplayLibraries();
  // Objects go before the library that holds their code: the device before d3d11.dll, the factory
  // before dxgi.dll. The other way round, Release would call into unloaded code.
  ReleaseDeviceAndContext();
  ForgetD3D11();
  if (GPdApp.mDXGIFactory) GPdApp.mDXGIFactory->Release();
  GPdApp.mDXGIFactory = nullptr;
  if (GPdApp.mDXGIModule) FreeLibrary(GPdApp.mDXGIModule);
  GPdApp.mDXGIModule = nullptr;
}

}  // namespace

// ---- running state ----

ID3D11Device* GetPortDevice() { return GPdApp.mDevice; }
ID3D11DeviceContext* GetPortDeviceContext() { return GPdApp.mContext; }
GR_DEVICE GetPortRenderContext() { return GPdApp.mMantleDevice ? GPdApp.mMantleDevice->Device : 0; }
MantleDevice* GetPortMantleDevice() { return GPdApp.mMantleDevice; }
// The device pointer doubles as the flag, so setting or clearing mMantleDevice changes which back
// end the rest of the port believes is rendering.
bool IsPortMantleRunning() { return GPdApp.mMantleDevice != nullptr; }
bool IsMantleSupported() { return GPdApp.mMantleAvailable.load(); }
bool DeviceHasFeatureLevel11() { return GPdApp.mFeatureLevel11.load(); }
void SetPortFeatureLevel11(bool _bSupported) { GPdApp.mFeatureLevel11 = _bSupported; }
HWND GetPortWindowHandle() { return GPdApp.mWindow.load(); }
DWORD GetPortRenderThreadId() { return GPdApp.mRenderThreadId.load(); }
void SignalPortRenderThreadStart() { PdApp_GetRenderThreadStartEvent().Trigger(); }

void StartSceneRecordingWorkers() { StartSceneRecordingWorkerThreads(RenderContextCount - 1); }
void StopSceneRecordingWorkers() { StopSceneRecordingWorkerThreads(); }

bool IsPortWindowFocused() {
  return GPdApp.mActive.load() && GPdApp.mNonClientActive.load() && !GPdApp.mMinimized.load() &&
         !GPdApp.mInSizeMove.load();
}

bool TestAndSetAltEnterPending() {
  FScopeLock Lock(&PdApp_GetMessageLock());
  // Reading and setting share one lock, so the first of two quick presses gets false and is
  // queued, while the second gets true and is dropped until the latch is cleared.
  const bool bWasPending = GPdApp.mAltEnterPending;
  GPdApp.mAltEnterPending = true;
  return bWasPending;
}

INT FindPortMonitorOfWindow() {
  // DEFAULTTONULL gives null for a window on no screen, where the other flags would name the
  // primary or the nearest monitor.
  const HMONITOR Monitor = MonitorFromWindow(GetPortWindowHandle(), MONITOR_DEFAULTTONULL);
  // The fallback monitor has no handle: a window on no screen must not find it.
  if (!Monitor) return -1;
  const TArray<PdMonitor>& Monitors = GetPortMonitors();
  for (INT Index = 0; Index < Monitors.Num(); ++Index) {
    if (Monitors(Index).mMonitor == Monitor) return Index;
  }
  return -1;
}

void SetThreadDebugName(DWORD _ThreadId, const ANSICHAR* _Name) {
  // Only a thread's own name can be set here; the debugger reads it from the system.
  if (!_Name || _ThreadId != appGetCurrentThreadId()) return;
  // Linux allows a thread name 15 characters plus the terminator, and pthread_setname_np refuses a
  // longer one. The snprintf cuts it to fit: "RenderingThread: Deferred" would become
  // "RenderingThread".
  char Short[16];
  snprintf(Short, sizeof(Short), "%s", _Name);
  pthread_setname_np(pthread_self(), Short);
}

bool CheckFormatSupportAll(DWORD _Format, UINT _WantedSupport) {
  if (!GPdApp.mDevice) return false;
  uint32_t Support = 0;
  if (GPdApp.mDevice->CheckFormatSupport((DXGI_FORMAT)_Format, &Support) != S_OK) return false;
  // Sharing some bits is not enough: with Support 0x1 and a wanted 0x3 the masked value is 0x1,
  // which differs from 0x3, so the answer is false.
  return (Support & _WantedSupport) == _WantedSupport;
}

// ---- start-up ----

bool PdApp_LoadDXGI() {
  // An existing factory means an earlier call succeeded. A module left from a failed call is used
  // again and not loaded twice, which keeps it at the single reference that teardown frees.
  if (GPdApp.mDXGIFactory) return true;
  if (!GPdApp.mDXGIModule) GPdApp.mDXGIModule = LoadLibrary("dxgi.dll");
  if (!GPdApp.mDXGIModule) {
    PortLog("[Render] Failed to load dxgi.dll");
    return false;
  }
  // The cast hides a wrong signature from the compiler, so this type has to match what the module
  // exports.
  typedef HRESULT (*FCreateDXGIFactory)(IDXGIFactory**);
  const FCreateDXGIFactory Create =
      reinterpret_cast<FCreateDXGIFactory>(GetProcAddress(GPdApp.mDXGIModule, "CreateDXGIFactory"));
  IDXGIFactory* Factory = nullptr;
  if (!Create || Create(&Factory) != S_OK || !Factory) {
    PortLog("[Render] Failed to create DXGIFactory");
    return false;
  }
  GPdApp.mDXGIFactory = Factory;
  return true;
}

bool PdApp_LoadD3D11() {
  if (!GPdApp.mD3D11Module) GPdApp.mD3D11Module = LoadLibrary("d3d11.dll");
  if (!GPdApp.mD3D11Module) {
    PortLog("[Render] Failed to load d3d11.dll");
    return false;
  }
  GPdApp.mCreateDevice = GetProcAddress(GPdApp.mD3D11Module, "D3D11CreateDevice");
  // The module stays loaded on this path; ForgetD3D11 frees it at teardown.
  if (!GPdApp.mCreateDevice) {
    PortLog("[Render] Failed to obtain D3D11CreateDevice address");
    return false;
  }
  return true;
}

bool PdApp_ProbeDevice() {
  if (!PdApp_LoadD3D11()) return false;
  D3D_FEATURE_LEVEL Level{};
  // The throw-away device goes into GPdApp and not into locals, because CheckFormatSupportAll
  // looks for it there. Both pointers are null again at the end, ready for PdApp_Create.
  if (CreatePortDevice(GetPortMonitor(0).mAdapter, &GPdApp.mDevice, &GPdApp.mContext, &Level) != S_OK) {
    PortLog("[Render] Failed to create dummy D3DDevice");
    return false;
  }
  // Feature levels compare as numbers: 10.1 is 0xa100 and 11.0 is 0xb000, so a 10.1 adapter comes
  // through here and logs a100. The cleared flag outlives the probe's device.
  if (Level < D3D_FEATURE_LEVEL_11_0) NoteLowFeatureLevel(Level);
  if (IsADLLoaded()) {
    CreateHD3DExtension(GPdApp.mDevice);
  } else if (IsNVAPILoaded()) {
    CreateNvStereoHandle(GPdApp.mDevice);
  }
  // A monitor can tell its stereo modes only now that a device asks.
  ListDisplayModes();
  // The stereo object was made on this device, so it is released before the device is.
  if (IsADLLoaded()) {
    ReleaseHD3DExtension();
  } else if (IsNVAPILoaded()) {
    ReleaseNvStereoHandle();
  }
  ReleaseDeviceAndContext();
  ForgetD3D11();
  return true;
}

bool PdApp_PreInit() {
  PortLog("[Render] PdApp PreInit");
  EmptyRenderRects();
  if (!PdApp_LoadDXGI()) {
    PortLog("[Render] Failed to initialize DXGI.");
    return false;
  }
  // The probe takes its adapter from monitor 0, so the monitors have to be found first.
  FindMonitors();
  const bool bDirect3D = PdApp_ProbeDevice();
  // Without a Direct3D device the probe lists no modes; Mantle still needs them.
  if (!bDirect3D) ListDisplayModes();
  const bool bMantle = ProbeMantle();
  if (!bDirect3D && !bMantle) {
    PortLog("[Render] Failed to initialize Direct3D.");
    return false;
  }
  return true;
}

bool PdApp_Create(PdAppListener* _Listener, const PortSettings& _Requested) {
  // The request itself is left unchanged, because it may be validated a second time once the
  // device's feature level is known.
  PortSettings Settings;
  ValidatePortSettings(Settings, _Requested);
  SetPortSettings(Settings);
  GPdApp.mListener = _Listener;
  GRenderThreadAbandoned = false;

  // The message thread makes the window; nothing goes on before it exists.
  PdApp_GetMessageEndEvent().Reset();
  {
    FEvent CreateWindowEvent(TRUE, TEXT("PdApp_CreateWindowEvent"));
    FPdMessageThread* Messages = new FPdMessageThread(&CreateWindowEvent, GThreadingSingleThreaded != FALSE);
    GPdApp.mMessageThread = FRunnableThread::Create(Messages, TEXT("MessageThread"), FALSE, TRUE);
    if (!GPdApp.mMessageThread) return false;
    // In single-threaded mode Init has already run inside Create, so the wait below passes at
    // once; this tick takes the messages that making the window left behind.
    if (GPdApp.mMessageThread->IsSingleThreaded()) GPdApp.mMessageThread->Tick();
    CreateWindowEvent.Wait();
  }

  // The validated settings decide here, not the requested ones, and the Mantle device must already
  // exist.
  if (Settings.EnableMantle && IsPortMantleRunning()) {
    if (CreateMantleWindowTargets() != GR_SUCCESS) return false;
    // There is no Direct3D device to ask on this path, so both answers are set directly.
    GPdApp.mRgba16Blending = true;
    SetPortFeatureLevel11(true);
    PortLog("[Render] D3D reports hardware supports RGBA16UNORM blending.");
  } else {
    D3D_FEATURE_LEVEL Level{};
    // The short circuit keeps device creation from running without its entry point. The adapter is
    // that of the chosen monitor, whereas the probe used the first one.
    if (!PdApp_LoadD3D11() ||
        CreatePortDevice(GetPortMonitor(Settings.Monitor).mAdapter, &GPdApp.mDevice, &GPdApp.mContext, &Level) != S_OK) {
      PortLog("[Render] Failed to create D3DDevice");
      return false;
    }
    if (Level < D3D_FEATURE_LEVEL_11_0) {
      SetPortFeatureLevel11(false);
      // Validation knows the lower level now; the record in force is the one it repairs.
      PortSettings Revalidated;
      // Starts again from the original request and not from the first result, so nothing the first
      // pass changed carries over.
      ValidatePortSettings(Revalidated, _Requested);
      SetPortSettings(Revalidated);
      if (GPdApp.mListener) GPdApp.mListener->OnDisplaySettingsApplied(Revalidated);
      NoteLowFeatureLevel(Level);
    }
    if (GPdApp.mRgba16Blending) PortLog("[Render] D3D reports hardware supports RGBA16UNORM blending.");
  }

  // The events may still be set from an earlier run. A start event left set would let the new
  // thread into its loop before the engine asks, so the resets come before the thread is made.
  PdApp_GetRenderThreadStartEvent().Reset();
  PdApp_GetAppliedEvent().Reset();
  PdApp_GetAppliedAndContinueEvent().Reset();
  {
    FEvent CreateSwapChainEvent(TRUE, TEXT("PdApp_CreateSwapChainEvent"));
    FPdRenderThread* Rendering = new FPdRenderThread(&CreateSwapChainEvent, GThreadingSingleThreaded != FALSE);
    GPdApp.mRenderThread =
        FRunnableThread::Create(Rendering, TEXT("RenderThread"), FALSE, TRUE, 0, TPri_AboveNormal);
    if (GPdApp.mRenderThread && GPdApp.mRenderThread->IsSingleThreaded()) GPdApp.mRenderThread->Tick();
    // Without a thread nobody would trigger the event. mSwapChainReady then stays false, and
    // unless Mantle is running the start ends in PdApp_Destroy below.
    if (GPdApp.mRenderThread) CreateSwapChainEvent.Wait();
  }
  // PdApp_Destroy does nothing until this is set. The failures above return earlier, and what they
  // leave behind is released by PdApp_Shutdown.
  GPdApp.mCreated = true;

  if (IsPortMantleRunning() || GPdApp.mSwapChainReady.load()) {
    SetRenderingThreadHost(&GRenderingHost);
    GRenderPassRegistration = GRenderingThreadPassHook.Add([] {
      // The hook may run on a thread other than the port's, and pending blocks must be applied
      // here only by the thread that owns the swap chain.
      if (appGetCurrentThreadId() == GetPortRenderThreadId()) ApplyPendingPortSettings();
    });
    GHealthCheckRegistration = GRenderingThreadHealthCheckHook.Add([] { PdApp_Tick(); });
    PortLog("[Render] Initializing PdRenderer");
    PdDeviceCreatedInfo Device;
    Device.mD3DDevice = IsPortMantleRunning() ? nullptr : GPdApp.mDevice;
    Device.mbFeatureLevel11 = DeviceHasFeatureLevel11();
    if (GPdApp.mListener) GPdApp.mListener->OnDeviceCreated(Device);
    // The user's values are read before the effects are switched off; in the other order
    // RestoreMouseSettings would write back the switched-off state.
    SystemParametersInfo(SPI_GETMOUSETRAILS, 0, &GPdApp.mSavedMouseTrails, 0);
    SystemParametersInfo(SPI_GETMOUSESONAR, 0, &GPdApp.mSavedMouseSonar, 0);
    SystemParametersInfo(SPI_SETMOUSETRAILS, 0, nullptr, 0);
    SystemParametersInfo(SPI_SETMOUSESONAR, 0, nullptr, 0);
    PortLog("[Render] PdApp successfully created");
    return true;
  }

  PortLog("[Render] Failed to create swapChain");
  MessageBox(HWND{}, *LauncherText(TEXT("Error_CreateDirect3DSwapChain")), "Gloam", MB_OK);
  // mCreated was set above, so this call runs through to _exit and the return after it is not
  // reached.
  PdApp_Destroy();
  return false;
}

void PdApp_Destroy() {
  // The exchange lets the teardown run once, even if it is called again.
  if (!GPdApp.mCreated.exchange(false)) return;
  PortLog("[Render] Destroying PdApp");
  ReleaseEverything();
  PortLog("[Render] Done destroying PdApp");
  ClosePortLog();
  // _exit skips static destructors and the flushing of stdio buffers, so the buffers are flushed
  // by hand. The port's threads have not been stopped here and may still be using the static locks
  // and events.
  fflush(nullptr);
  // Creation failed: the start did not succeed, whatever the engine would have said.
  _exit(ExitCodeStartFailed);
}

void PdApp_Shutdown() {
  // The hooks go before the threads and devices, because their callbacks apply settings and tick
  // the port.
  GRenderPassRegistration = FHookRegistration();
  GHealthCheckRegistration = FHookRegistration();
  GPresentRegistration = FHookRegistration();
  if (GetRenderingThreadHost() == &GRenderingHost) {
    // The loop is stopped while the host is still installed, since the host is what waits for the
    // rendering thread and then stops the workers.
    StopRenderingThread();
    SetRenderingThreadHost(nullptr);
  }
  if (FRunnableThread* Rendering = GPdApp.mRenderThread) {
    // A thread still waiting for the engine's start goes without it.
    GRenderThreadAbandoned = true;
    // The flag has to be set before this signal, because the thread reads it as soon as it wakes.
    SignalPortRenderThreadStart();
    // The thread's Exit stops the presentation, so it has to finish before the device is released
    // below.
    Rendering->Kill(TRUE);
    delete Rendering;
    GPdApp.mRenderThread = nullptr;
  }
  // The message thread goes second: its Exit destroys the window, which the presentation needs
  // until the rendering thread has ended.
  if (FRunnableThread* Messages = GPdApp.mMessageThread) {
    Messages->Kill(TRUE);
    delete Messages;
    GPdApp.mMessageThread = nullptr;
  }
  if (GPdApp.mCreated.exchange(false)) ReleaseEverything();
  ResetPortPresentation();
  // These releases serve a creation that failed early, with mCreated never set. After
  // ReleaseEverything the pointers are null and the same lines do nothing.
  ReleaseDeviceAndContext();
  ForgetD3D11();
  if (GPdApp.mDXGIFactory) GPdApp.mDXGIFactory->Release();
  GPdApp.mDXGIFactory = nullptr;
  if (GPdApp.mDXGIModule) FreeLibrary(GPdApp.mDXGIModule);
  GPdApp.mDXGIModule = nullptr;
  ResetPortMantle();

  GPdApp.mListener = nullptr;
  GPdApp.mWindow = HWND{};
  GPdApp.mRenderThreadId = 0;
  GPdApp.mSwapChainReady = false;
  // True is the starting value: level 11 counts as offered until a device reports less.
  GPdApp.mFeatureLevel11 = true;
  GPdApp.mRgba16Blending = false;
  GPdApp.mQuitRequested = false;
  {
    FScopeLock Lock(&PdApp_GetMessageLock());
    GPdApp.mWindowEvents.clear();
    GPdApp.mAltEnterPending = false;
  }
  GPdApp.mActive = false;
  GPdApp.mNonClientActive = false;
  GPdApp.mMinimized = false;
  GPdApp.mInSizeMove = false;
  GPdApp.mbFocusStateTaken = false;
  GPdApp.mSavedExclusive = false;
  GPdApp.mSavedStereo = false;
  GPdApp.mSavedCursor = true;
  GPdApp.mCursorVisible = true;
  GPdApp.mClipCursor = false;
  {
    FScopeLock Lock(&PdApp_GetApplyLock());
    GPdApp.mbPending = false;
    GPdApp.mbLiveResize = false;
    GPdApp.mbLastApplyFailed = false;
    GPdApp.mbReposition = false;
    GPdApp.mbRenderLoopRunning = false;
  }
  GPdApp.mMantleAvailable = false;
  GPdApp.mMantleDevice = nullptr;
  PdApp_GetRenderThreadStartEvent().Reset();
  PdApp_ResetDisplayChanges();
}

// ---- the window procedure ----

void PdApp_QueueWindowEvent(HWND _Window, UINT _Kind, WPARAM _WParam, LPARAM _LParam,
                            std::unique_ptr<INT> _Payload) {
  PdWindowEvent Event;
  Event.mWindow = _Window;
  Event.mKind = _Kind;
  Event.mWParam = _WParam;
  Event.mLParam = _LParam;
  Event.mPayload = std::move(_Payload);
  // The event is filled in before the lock is taken, so the lock is held just for the append. The
  // payload has a single owner, so the event is moved and cannot be copied.
  FScopeLock Lock(&PdApp_GetMessageLock());
  GPdApp.mWindowEvents.push_back(std::move(Event));
}

TArray<UINT> PdApp_PeekWindowEventKinds() {
  TArray<UINT> Kinds;
  FScopeLock Lock(&PdApp_GetMessageLock());
  for (const PdWindowEvent& Event : GPdApp.mWindowEvents) Kinds.AddItem(Event.mKind);
  return Kinds;
}

namespace {

// Keeps a dragged frame at least as large as a 256 x 192 client area of an overlapped window, on
// the edge that is dragged.
void KeepMinimumDragSize(WPARAM _Edge, RECT& _Rect) {
  RECT Minimum;
  Minimum.right = 256;
  Minimum.bottom = 192;
  AdjustWindowRect(&Minimum, WS_OVERLAPPEDWINDOW, false);
  const INT MinimumWidth = Minimum.right - Minimum.left;
  const INT MinimumHeight = Minimum.bottom - Minimum.top;
  if (_Rect.right - _Rect.left < MinimumWidth) {
    // The dragged edge gives way and the opposite one stays put. With a minimum width of 270 and a
    // frame from 500 to 600, dragging the right edge gives 500 to 770, and dragging the left gives
    // 330 to 600.
    if (_Edge == WMSZ_RIGHT || _Edge == WMSZ_TOPRIGHT || _Edge == WMSZ_BOTTOMRIGHT) {
      _Rect.right = _Rect.left + MinimumWidth;
    } else {
      _Rect.left = _Rect.right - MinimumWidth;
    }
  }
  if (_Rect.bottom - _Rect.top < MinimumHeight) {
    if (_Edge == WMSZ_BOTTOM || _Edge == WMSZ_BOTTOMLEFT || _Edge == WMSZ_BOTTOMRIGHT) {
      _Rect.bottom = _Rect.top + MinimumHeight;
    } else {
      _Rect.top = _Rect.bottom - MinimumHeight;
    }
  }
}

}  // namespace

LRESULT PdApp_WindowProc(HWND _Window, UINT _Message, WPARAM _WParam, LPARAM _LParam) {
  if (GPdApp.mListener) GPdApp.mListener->OnWindowMessage(_Window, _Message, _WParam, _LParam);
  switch (_Message) {
    case WM_MOVE:
      // The monitor is looked up now, because the window may have moved on by the time the game
      // thread drains the event. The payload is -1 when the window is on no listed monitor.
      PdApp_QueueWindowEvent(_Window, PdWindowEvent_Move, _WParam, _LParam,
                             std::make_unique<INT>(FindPortMonitorOfWindow()));
      return 0;
    case WM_SIZE:
      PdApp_QueueWindowEvent(_Window, PdWindowEvent_Size, _WParam, _LParam);
      return 0;
    case WM_ACTIVATE:
    case WM_CLOSE:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
      // Queued under the message's own number, which equals the matching kind: WM_CLOSE is 16, for
      // example. Returning 0 for it keeps DefWindowProc from destroying the window, which leaves
      // the decision to the game thread.
      PdApp_QueueWindowEvent(_Window, _Message, _WParam, _LParam);
      return 0;
    case WM_NCACTIVATE:
      PdApp_QueueWindowEvent(_Window, PdWindowEvent_NonClientActivate, _WParam, _LParam);
      // This one still goes to DefWindowProc, which redraws the frame; returning 0 would refuse a
      // deactivation.
      break;
    case WM_SYSKEYDOWN:
      // WM_SYSKEYDOWN also arrives without Alt, for F10 or when no window has the keyboard focus,
      // so the Alt bit is tested.
      if (_LParam & KF_ALTDOWN_LPARAM) {
        // One Alt+Enter per frame: the drain clears the latch.
        if (_WParam == VK_RETURN && !TestAndSetAltEnterPending()) {
          PdApp_QueueWindowEvent(_Window, PdWindowEvent_SystemKey, _WParam, _LParam);
        } else if (_WParam == VK_F4) {
          // Alt+F4 has no latch. The test above touches the latch only for Return, so this key
          // does not use it up.
          PdApp_QueueWindowEvent(_Window, PdWindowEvent_SystemKey, _WParam, _LParam);
        }
      }
      break;
    case WM_SYSCOMMAND: {
      // Windows uses the low four bits of the command itself, so they are masked off: 0xF103
      // becomes 0xF100, which is SC_KEYMENU.
      const WPARAM Command = _WParam & 0xFFF0;
      // Swallowed so that Alt does not open the window menu, and the screen saver and monitor
      // power-down do not start during play.
      if (Command == SC_KEYMENU || Command == SC_SCREENSAVE || Command == SC_MONITORPOWER) return 0;
      break;
    }
    case WM_SIZING:
      // The rectangle belongs to the system's drag loop, and changing it in place is what limits
      // the drag.
      if (_LParam) KeepMinimumDragSize(_WParam, *reinterpret_cast<RECT*>(_LParam));
      return 1;
    case PdApp_CursorMessage:
      UpdatePortCursor();
      return 0;
    case PdApp_RepaintMessage:
      // A null window makes Windows repaint all windows, not only the game's.
      InvalidateRect(HWND{}, nullptr, false);
      return 0;
    case PdApp_NvStereoMessage:
      PdApp_QueueWindowEvent(_Window, PdWindowEvent_NvStereo, _WParam, _LParam);
      break;
    default:
      break;
  }
  return DefWindowProc(_Window, _Message, _WParam, _LParam);
}
