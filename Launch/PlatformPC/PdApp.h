// The port application's process-wide state: the game window and its focus, the window-event
// lock and the Alt+Enter latch, the cursor wish, the graphics device, the Mantle device and its
// presentation chain, and the render targets the engine draws into.
//
// The port's code sets these as the window, the device and the swap chain come and go; other code
// reads them through the accessors below. No graphics device exists on this machine and
// Mantle is never present, so the device, Mantle and target records stay null.
#pragma once

#include <atomic>

#include "CoreTypes.h"
#include "WinWindow.h"

class FCriticalSection;
class FEvent;

// Records of the graphics code that owns them; only pointers pass through here.
struct ID3D11Device;
struct ID3D11DeviceContext;
class IDXGIFactory;
struct MantleDevice;     // the Mantle back end's device object
struct PdPresentImage;   // one image of the Mantle presentation chain
struct PdTargetTexture;  // a render target the engine draws the frame into
struct PdTargetView;

// Posted to the game window to have the message thread apply the cursor rule (UpdatePortCursor).
enum { PdApp_CursorMessage = 0x500 };

enum { PdApp_MaxPresentImages = 3 };

struct PdAppState {
  std::atomic<HWND> mWindow{};

  // Focus as the window's messages last reported it. The game thread writes these, the message
  // thread reads them for the cursor rule.
  std::atomic<bool> mActive{false};
  std::atomic<bool> mNonClientActive{false};
  std::atomic<bool> mMinimized{false};
  std::atomic<bool> mInSizeMove{false};

  // Only under PdApp_GetMessageLock(): the window procedure queues one Alt+Enter per drain.
  bool mAltEnterPending = false;

  // The game's cursor wish, applied by the message thread.
  std::atomic<bool> mCursorVisible{true};
  std::atomic<bool> mClipCursor{false};

  IDXGIFactory* mDXGIFactory = nullptr;  // from PdApp_LoadDXGI, kept for the process
  ID3D11Device* mDevice = nullptr;
  ID3D11DeviceContext* mContext = nullptr;
  // The device offers feature level 11; cleared when device creation finds a lower one.
  std::atomic<bool> mFeatureLevel11{true};

  std::atomic<bool> mMantleAvailable{false};  // the Mantle probe's answer
  MantleDevice* mMantleDevice = nullptr;      // while Mantle renders

  PdPresentImage* mPresentImages[PdApp_MaxPresentImages] = {};
  INT mPresentImageCount = 0;
  INT mCurrentPresentImage = 0;
  std::atomic<bool> mFullscreenOwnership{false};  // the Mantle presentation owns a display

  PdTargetTexture* mMainTarget = nullptr;
  PdTargetView* mMainTargetView = nullptr;
  PdTargetTexture* mEyeTarget = nullptr;  // the second eye's, while stereo 3D is on
  PdTargetView* mEyeTargetView = nullptr;

  // The port's render thread: its id once it runs, and the event it waits on before it enters the
  // engine's rendering loop.
  std::atomic<DWORD> mRenderThreadId{0};
};

extern PdAppState GPdApp;

// The lock of the window-event queue, shared by the message thread and the game thread. Within
// the process only.
FCriticalSection& PdApp_GetMessageLock();

// Manual-reset: once signalled the render thread may start, and later waits pass at once.
FEvent& PdApp_GetRenderThreadStartEvent();

// Clears the Alt+Enter latch under the message lock, as each drain of the window events does.
void PdApp_ClearAltEnterPending();

// Back to the state before any window or device existed. For tests.
void PdApp_ResetState();

struct PortSettings;

// ---- The port's running state ----

ID3D11Device* GetPortD3DDevice();
ID3D11DeviceContext* GetPortD3DContext();
// The Mantle device while Mantle renders, else null.
MantleDevice* GetPortRenderContext();
bool IsMantleSupported();
// The device offers feature level 11 (the renderer's process flag).
bool IsPortFeatureLevel11();
void SetPortFeatureLevel11(bool _bSupported);
HWND GetPortWindowHandle();
DWORD GetPortRenderThreadId();
void SignalPortRenderThreadStart();
// Active, frame active, not minimised, and no move or size loop running.
bool IsPortWindowFocused();
// The index of the monitor the game window is on, or -1 when it is on none (or there is no window).
INT FindPortMonitorOfWindow();
// Returns the Alt+Enter latch and sets it, under the port's message lock.
bool TestAndSetAltEnterPending();
// The cursor rule, run by the message thread: while the window is focused the cursor shows or
// hides as the game wishes and is confined to the client area when the clip flag is on;
// otherwise it shows and is free.
void UpdatePortCursor();
// Sets the clip flag (the game hides the cursor, or the display is exclusive) and posts
// PdApp_CursorMessage to the game window.
void RequestPortCursorUpdate();
// The Mantle presentation chain: its image count and the image of an index (negative: the
// current one; null past the chain).
INT GetPortBackBufferCount();
PdPresentImage* GetPortBackBuffer(INT _Index);
bool HasPortFullscreenOwnership();
// The main render target's texture and view (_bMain), or the second eye's.
PdTargetTexture* GetPortTarget(bool _bMain);
PdTargetView* GetPortTargetView(bool _bMain);

// Releases the presentation: a display the Mantle presentation owns is given back, with the
// desktop's display mode, and the render targets go. Also the exit guard's last step.
void ReleaseSwapChain();

// ---- The port application object's life ----
// No graphics device exists on this machine; the renderer is the engine's null one.

// Pre-initialisation's test that the game can make its window and device: empties the render
// rects, loads the graphics infrastructure, finds the adapters and monitors and lists their display
// modes (the device probe's step). False when it cannot. The headless system always can.
bool PdApp_PreInit();
// The graphics infrastructure's factory (GPdApp.mDXGIFactory), made once; false when there is none.
bool PdApp_LoadDXGI();
// Validates the settings against the machine and makes the result the global record, then makes
// the game window for it (at the window's place and size, or covering the chosen monitor in full
// screen), shown, active and focused as a window is once created, and tells the window driver of
// the device. False when the window cannot be made.
bool PdApp_Create(const PortSettings& _Settings);
// The per-frame work: applies the cursor rule when asked to and hands the game window's other
// posted messages to the window driver, oldest first.
void PdApp_Tick();
