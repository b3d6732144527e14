// The port application object: everything between the system's display stack and the engine's
// renderer. It is a set of process-wide values with PdApp_ functions, made once during start-up:
// the graphics infrastructure's factory, the Direct3D 11 device and its immediate context, the game
// window with the message thread that owns it, the port's rendering thread that hosts the engine's
// rendering loop, and the events and lock through which these threads and the game thread hand
// display settings to each other (PdDisplayChanges.h).
//
// Threads: the game thread creates and drains; the message thread ("MessageThread") owns the game
// window and only queues its events; the rendering thread ("RenderThread", above normal priority)
// owns the swap chain and every per-frame Direct3D call. Under the core's single-threaded mode
// neither thread is started: their work runs on the game thread, when made and when PdApp_Tick
// runs, and display settings are applied there too.
#pragma once

#include <atomic>
#include <list>
#include <memory>

#include "CoreTypes.h"
#include "Mantle.h"
#include "PortSettings.h"
#include "UnArray.h"
#include "WinModules.h"
#include "WinWindow.h"

class FCriticalSection;
class FEvent;
class FRunnableThread;
class PdAppListener;

class IDXGIFactory;
class ID3D11Device;
class ID3D11DeviceContext;
class ID3D11Texture2D;
class ID3D11RenderTargetView;
class ID3D11ShaderResourceView;
struct MantleDevice;        // the Mantle back end's device object (MantleDrv.h)
struct MantleRenderTarget;  // one of the Mantle back end's render targets

// A render target the engine draws the frame into: its Direct3D 11 texture, or the Mantle back
// end's colour target.
struct PdTargetTexture {
  ID3D11Texture2D* mTexture = nullptr;
  MantleRenderTarget* mMantleTarget = nullptr;
};
// Its views: sRGB and UNORM render-target views and an sRGB shader-resource view (Direct3D 11), or
// the Mantle target's UNORM view.
struct PdTargetView {
  ID3D11RenderTargetView* mSrgbView = nullptr;
  ID3D11RenderTargetView* mUnormView = nullptr;
  ID3D11ShaderResourceView* mShaderView = nullptr;
  MantleRenderTarget* mMantleUnormView = nullptr;
};
// One presentable image of the Mantle presentation chain, with its two views as render targets of
// the Mantle back end.
struct PdPresentImage {
  uint64_t mImage = 0;   // GR_IMAGE
  uint64_t mMemory = 0;  // GR_GPU_MEMORY
  MantleRenderTarget* mSrgbTarget = nullptr;
  MantleRenderTarget* mUnormTarget = nullptr;
};

// The port's window messages: the cursor rule, the repaint, and NVIDIA's stereo notification.
enum : UINT {
  PdApp_CursorMessage = 0x500,
  PdApp_RepaintMessage = 0x501,
  PdApp_NvStereoMessage = 0x502,
};

// The kinds of the window-event queue: the window messages' own numbers, the size event's 5 for
// WM_SIZE, 134 for WM_NCACTIVATE and 260 for the system keys.
enum : UINT {
  PdWindowEvent_Move = 3,
  PdWindowEvent_Size = 5,
  PdWindowEvent_Activate = 6,
  PdWindowEvent_Close = 16,
  PdWindowEvent_NonClientActivate = 134,
  PdWindowEvent_SystemKey = 260,
  PdWindowEvent_EnterSizeMove = 561,
  PdWindowEvent_ExitSizeMove = 562,
  PdWindowEvent_NvStereo = 0x502,
};

// A window event as the window procedure queued it; a move carries the window's monitor index.
struct PdWindowEvent {
  HWND mWindow{};
  UINT mKind = 0;
  WPARAM mWParam = 0;
  LPARAM mLParam = 0;
  std::unique_ptr<INT> mPayload;
};

enum { PdApp_MaxPresentImages = 3 };

struct PdAppState {
  // ---- made by PdApp_PreInit and PdApp_Create ----
  HMODULE mDXGIModule = nullptr;
  IDXGIFactory* mDXGIFactory = nullptr;
  HMODULE mD3D11Module = nullptr;
  FARPROC mCreateDevice = nullptr;  // D3D11CreateDevice of the module
  ID3D11Device* mDevice = nullptr;
  ID3D11DeviceContext* mContext = nullptr;
  PdAppListener* mListener = nullptr;  // the window driver's; not owned
  std::atomic<HWND> mWindow{};
  std::atomic<DWORD> mRenderThreadId{0};
  std::atomic<bool> mCreated{false};
  std::atomic<bool> mSwapChainReady{false};  // the rendering thread's start-up succeeded
  // The device offers feature level 11; cleared when creation finds a lower one.
  std::atomic<bool> mFeatureLevel11{true};
  bool mRgba16Blending = false;  // only decides a log line
  INT mSavedMouseTrails = 0;
  bool mSavedMouseSonar = false;
  std::atomic<bool> mQuitRequested{false};

  // ---- the window-event queue, under PdApp_GetMessageLock ----
  std::list<PdWindowEvent> mWindowEvents;
  // The window procedure queues one Alt+Enter per drain.
  bool mAltEnterPending = false;

  // ---- focus, as the window's events last reported it (game thread; the message thread reads
  // them for the cursor rule) ----
  std::atomic<bool> mActive{false};
  std::atomic<bool> mNonClientActive{false};
  std::atomic<bool> mMinimized{false};
  std::atomic<bool> mInSizeMove{false};
  // What focus loss put aside and focus gain gives back; taken from the settings in force at the
  // first change of focus.
  bool mbFocusStateTaken = false;
  bool mSavedExclusive = false;
  bool mSavedStereo = false;
  bool mSavedCursor = true;

  // ---- the game's cursor wish, applied by the message thread ----
  std::atomic<bool> mCursorVisible{true};
  std::atomic<bool> mClipCursor{false};

  // ---- the display-settings hand-over, under PdApp_GetApplyLock ----
  PortSettings mPendingSettings;
  bool mbPending = false;
  bool mbLiveResize = false;  // the request's skip-if-unchanged: a change during a size-move
  bool mbReposition = false;  // the apply step may move and restyle the window
  // The engine's rendering loop runs on the rendering thread, which then applies pending blocks;
  // otherwise the requester applies them itself.
  bool mbRenderLoopRunning = false;
  // The last block handed over could not be applied (a swap chain, its buffers or the targets could
  // not be made): it is in force, as the apply step left it, but it is not stored for the next run.
  std::atomic<bool> mbLastApplyFailed{false};

  // ---- Mantle ----
  std::atomic<bool> mMantleAvailable{false};  // the probe's answer
  MantleDevice* mMantleDevice = nullptr;      // while Mantle renders

  // ---- the threads ----
  FRunnableThread* mMessageThread = nullptr;
  FRunnableThread* mRenderThread = nullptr;
};

extern PdAppState GPdApp;

// The lock of the window-event queue and the Alt+Enter latch, shared by the message thread and the
// game thread.
FCriticalSection& PdApp_GetMessageLock();
// The lock of the display-settings hand-over ("PdApp_ApplyDisplaySettingsMutex").
FCriticalSection& PdApp_GetApplyLock();
// The hand-over's events: the rendering thread applied a block ("...AppliedDisplaySettingsEvent"),
// the game thread saw it ("...AppliedDisplaySettingsAndContinueEvent"); both reset when a waiter
// passes. And the start of the engine's rendering loop, which stays set.
FEvent& PdApp_GetAppliedEvent();
FEvent& PdApp_GetAppliedAndContinueEvent();
FEvent& PdApp_GetRenderThreadStartEvent();
// Set when the message thread has left its loop and destroyed the window; stays set.
FEvent& PdApp_GetMessageEndEvent();

// Clears the Alt+Enter latch under the message lock, as each drain of the window events does.
void PdApp_ClearAltEnterPending();

// ---- The port's running state ----

ID3D11Device* GetPortDevice();
ID3D11DeviceContext* GetPortDeviceContext();
// The Mantle device handle that InitMantleDevice created, null on Direct3D 11.
GR_DEVICE GetPortRenderContext();
// The port's started Mantle device (queues, query pools, the pending exclusive switch) while Mantle
// renders, else null; and whether it does.
MantleDevice* GetPortMantleDevice();
bool IsPortMantleRunning();
bool IsMantleSupported();
// The device offers feature level 11 (the renderer's process flag).
bool DeviceHasFeatureLevel11();
void SetPortFeatureLevel11(bool _bSupported);
HWND GetPortWindowHandle();
DWORD GetPortRenderThreadId();
void SignalPortRenderThreadStart();
// The rendering thread's workers that record the scene's pass lists: RenderContextCount - 1
// threads "RenderingThread: Deferred", started when the rendering thread starts and stopped with it.
void StartSceneRecordingWorkers();
void StopSceneRecordingWorkers();
// Active, frame active, not minimised, and no move or size loop running.
bool IsPortWindowFocused();
// The index of the monitor the game window is on, or -1 when it is on none (or there is no window).
INT FindPortMonitorOfWindow();
// Returns the Alt+Enter latch and sets it, under the port's message lock.
bool TestAndSetAltEnterPending();

// ---- The port application object's life ----

// Engine pre-initialisation's test that the game can make its window and device: empties the
// render rects, loads DXGI, finds the adapters and monitors, and runs the Direct3D device probe
// (which lists the display modes) and the Mantle probe, always both. True when either can render.
bool PdApp_PreInit();
// "dxgi.dll" and its factory; false (with its log line) when either is missing.
bool PdApp_LoadDXGI();
// "d3d11.dll" and its D3D11CreateDevice; false (with its log line) when either is missing.
bool PdApp_LoadD3D11();
// The throw-away device on the first monitor's adapter: the feature-level test, the stereo
// extension, the display modes of every monitor. False when no device can be made.
bool PdApp_ProbeDevice();
// When the engine makes its game window: validates the requested settings into the global record,
// starts the message thread (which makes the window), creates the device (or Mantle's window
// targets), starts the rendering thread, and tells the listener of the device. False when the
// window, the device or Mantle's targets cannot be made; when only the swap chain cannot, the user
// is told and the process ends (PdApp_Destroy).
bool PdApp_Create(PdAppListener* _Listener, const PortSettings& _Requested);
// Teardown after a failed creation: gives everything back and ends the process with exit code 0.
// Does nothing before the rendering thread started.
void PdApp_Destroy();
// PdApp_Destroy's teardown without the end of the process, for tests: stops the engine's rendering
// loop and both threads first. Leaves the state as before any window or device existed.
void PdApp_Shutdown();

// Names the calling thread (the id must be its own) for the debugger.
void SetThreadDebugName(DWORD _ThreadId, const ANSICHAR* _Name);
// The device supports every one of the wanted bits for the format.
bool CheckFormatSupportAll(DWORD _Format, UINT _WantedSupport);

// The game window's procedure (Part of CreatePortWindow's class "Gloam"): hands every message to
// the listener, then queues the window's events for the game thread.
LRESULT PdApp_WindowProc(HWND _Window, UINT _Message, WPARAM _WParam, LPARAM _LParam);
// Appends an event to the queue under the message lock.
void PdApp_QueueWindowEvent(HWND _Window, UINT _Kind, WPARAM _WParam, LPARAM _LParam,
                            std::unique_ptr<INT> _Payload = nullptr);
// The events queued and not yet drained, oldest first (kinds only). For tests.
TArray<UINT> PdApp_PeekWindowEventKinds();
