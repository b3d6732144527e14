#include "WinDrv.h"

#include "GFxViewports.h"
#include "PlatformManager.h"

#include "PdGameWindow.h"
#include "PdShaderPlatform.h"
#include "RenderingThread.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnMoviePlayer.h"
#include "UnViewport.h"
#include "WinDrvViewport.h"
#include "WinMonitor.h"
#include "WinWindow.h"
#include "WindowsClient.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// The viewport on the port's window and its client, read by the window's thread.
std::mutex GGameWindowMutex;
UWindowsClient* GGameWindowClient = nullptr;
FWinDrvViewport* GGameWindowViewport = nullptr;

std::atomic<bool> GApplicationActive{true};

// The messages the game viewport takes from the window: characters, the buttons the keyboard
// polling leaves out, and the cursor's moves.
bool IsViewportMessage(DWORD _Message) {
  switch (_Message) {
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SetGameWindowViewport(UWindowsClient* _Client, FWinDrvViewport* _Viewport) {
  std::lock_guard<std::mutex> Lock(GGameWindowMutex);
  GGameWindowClient = _Viewport ? _Client : nullptr;
  GGameWindowViewport = _Viewport;
}

void FWinDrvAppListener::OnWindowMessage(HWND _Window, DWORD _Message, UPTRINT _WParam, PTRINT _LParam) {
  {
    FScopeLock Lock(&mInputLock);
    if (_Message == WM_KEYDOWN || _Message == WM_SYSKEYDOWN) ++mKeyDownCount;
    if (_Message == WM_MOUSEMOVE) ++mOtherInputCount[0];
    if (_Message == WM_MOUSEWHEEL) ++mOtherInputCount[1];
  }
  if (!IsViewportMessage(_Message)) return;
  std::lock_guard<std::mutex> Lock(GGameWindowMutex);
  if (!GGameWindowClient || !GGameWindowViewport || GGameWindowViewport->GetWindowHandle() != _Window) return;
  GGameWindowClient->QueueMessage(GGameWindowViewport, _Message, _WParam, _LParam);
}

INT FWinDrvAppListener::CountPendingInputMessages(DWORD _Message) {
  FScopeLock Lock(&mInputLock);
  switch (_Message) {
    case WM_KEYDOWN:
      return mKeyDownCount;
    case WM_MOUSEMOVE:
      return mOtherInputCount[0];
    case WM_MOUSEWHEEL:
      return mOtherInputCount[1];
    default:
      return 0;
  }
}

void FWinDrvAppListener::ClearPendingInputMessages() {
  FScopeLock Lock(&mInputLock);
  mKeyDownCount = 0;
  mOtherInputCount[0] = mOtherInputCount[1] = 0;
}

void FWinDrvAppListener::OnActivationChanged(UBOOL _bActive) { GApplicationActive = _bActive != FALSE; }

UBOOL IsApplicationActive() { return GApplicationActive ? TRUE : FALSE; }

void FWinDrvAppListener::OnCloseRequested() {
  // With a player and the game's UI up, the player is asked first (the answer quits or not).
  UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  UPlatformManager* Manager = Engine ? Engine->GetPlatformManager() : nullptr;
  const UBOOL bHasLocalPlayer = Engine && Engine->GameViewport && Engine->GameViewport->GamePlayers.Num() > 0 &&
                                Engine->GameViewport->GamePlayers(0);
  if (bHasLocalPlayer && Manager && Manager->GetUIInterface() && Engine->GetGameUIComponentManager()) {
    const UBOOL bBusy = Engine->IsShowingBlockingScreen() || (GFullScreenMovie && GFullScreenMovie->IsMoviePlaying());
    if (UPlatformManager::GIsQuitDialogShown || bBusy) return;
    Manager->GetUIInterface()->ShowMessage(DIALOGID_QuestionQuit, Manager, FName(TEXT("OnQuitGameDialogConfirmationEvent")),
                                           FALSE, FString(), MESSAGEID_WindowCloseQuestion);
    UPlatformManager::GIsQuitDialogShown = TRUE;
    return;
  }
  if (mbCloseRequestHandled) return;
  mbCloseRequestHandled = TRUE;
  GIsRequestingExit = TRUE;
}

void FWinDrvAppListener::OnDisplaySettingsApplied(const PortSettings& _Settings) {
  INT Width = 0;
  INT Height = 0;
  GetGameBackBufferSize(Width, Height);
  const void* Targets = GetGameBackBufferTargets();
  // The game viewport already at the new size on the same back buffer: only the settings are kept.
  const FViewport* Viewport = GEngine ? GEngine->GameViewportFrame : nullptr;
  const UBOOL bUnchanged = Viewport && (INT)Viewport->GetSizeX() == Width && (INT)Viewport->GetSizeY() == Height &&
                           Targets == mBackBufferTargets;
  if (Viewport && !bUnchanged) {
    mBackBufferWidth = Width;
    mBackBufferHeight = Height;
    mBackBufferTargets = Targets;
    mbViewportResizePending = TRUE;
  }
  SaveGameDisplaySettings(_Settings);
}

void FWinDrvAppListener::ApplyPendingViewportResize() {
  if (!mbViewportResizePending) return;
  FViewport* Viewport = GEngine ? GEngine->GameViewportFrame : nullptr;
  if (!Viewport) return;
  mbViewportResizePending = FALSE;
  if (mBackBufferWidth > 0 && mBackBufferHeight > 0) {
    Viewport->Resize((UINT)mBackBufferWidth, (UINT)mBackBufferHeight, Viewport->IsFullscreen());
  }
  // The display regions were rewritten with the new settings: every movie is fitted again.
  FGFxGameViewport Movies;
  if (GetGFxGameViewport(Movies)) SetRenderViewport(&Movies);
}

void FWinDrvAppListener::OnDeviceCreated(const PdDeviceCreatedInfo& _Info) {
  UBOOL bFeatureLevel11 = _Info.mbFeatureLevel11;
  PdSelectDeviceShaderPlatform(_Info.mD3DDevice, bFeatureLevel11);
  GetGameBackBufferSize(mBackBufferWidth, mBackBufferHeight);
  mBackBufferTargets = GetGameBackBufferTargets();
}

void FWinDrvAppListener::RunRenderThread() { RunRenderingThreadLoop(); }

FWinDrvAppListener& GetWindowDriver() {
  static FWinDrvAppListener Listener;
  return Listener;
}

void RegisterWindowDriver() { GPdAppListener = &GetWindowDriver(); }

// ---- the keyboard hook ----

namespace {

// Never destroyed: a process that exits without the client's shutdown must not stop on a thread
// still running.
std::thread* GHookThread = nullptr;
std::atomic<uint32_t> GHookThreadId{0};
std::atomic<bool> GHookThreadStop{false};
std::atomic<uintptr_t> GKeyboardHook{0};

// Full screen and active: the Windows keys would open the start menu over the game.
LRESULT KeyboardHookProc(int32_t _Code, WPARAM _WParam, LPARAM _LParam) {
  if (_Code == HC_ACTION && (_WParam == WM_KEYDOWN || _WParam == WM_KEYUP)) {
    const KBDLLHOOKSTRUCT* Record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(_LParam);
    const FViewport* Viewport = GEngine ? GEngine->GameViewportFrame : nullptr;
    if (Record && (Record->vkCode == VK_LWIN || Record->vkCode == VK_RWIN) && Viewport && Viewport->IsFullscreen() &&
        GApplicationActive) {
      return 1;
    }
  }
  return CallNextHookEx((HHOOK)GKeyboardHook.load(), _Code, _WParam, _LParam);
}

void RemoveKeyboardHook() {
  const uintptr_t Hook = GKeyboardHook.exchange(0);
  if (Hook) UnhookWindowsHookEx((HHOOK)Hook);
}

void KeyboardHookThreadMain() {
  MSG Message;
  // The thread's queue exists once it asked for a message: requests posted from now on arrive.
  PeekMessage(&Message, HWND{}, 0, 0, PM_NOREMOVE);
  GHookThreadId = GetCurrentThreadId();
  // It keeps pumping, as a hook's thread must; a stop flag ends it too, should its queue have gone
  // (the window system reset under it).
  while (!GHookThreadStop) {
    if (!PeekMessage(&Message, HWND{}, 0, 0, PM_REMOVE)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    if (Message.message != WM_USER) continue;
    if (Message.wParam == 0) break;
    if (Message.wParam == 1 && !GKeyboardHook) {
      GKeyboardHook = (uintptr_t)SetWindowsHookEx(WH_KEYBOARD_LL, &KeyboardHookProc, nullptr, 0);
    } else if (Message.wParam == 2) {
      RemoveKeyboardHook();
    }
  }
  RemoveKeyboardHook();
}

}  // namespace

void StartKeyboardHookThread() {
  if (GHookThread) return;
  GHookThreadId = 0;
  GHookThreadStop = false;
  GHookThread = new std::thread(&KeyboardHookThreadMain);
  while (GHookThreadId == 0) std::this_thread::yield();
}

void StopKeyboardHookThread() {
  if (!GHookThread) return;
  PostThreadMessage(GHookThreadId, WM_USER, 0, 0);
  GHookThreadStop = true;
  GHookThread->join();
  delete GHookThread;
  GHookThread = nullptr;
  GHookThreadId = 0;
}

void PostKeyboardHookRequest(UPTRINT _Request) {
  if (GHookThreadId) PostThreadMessage(GHookThreadId, WM_USER, _Request, 0);
}

UBOOL IsKeyboardHookInstalled() { return GKeyboardHook != 0 ? TRUE : FALSE; }

INT FindPrimaryDisplayDevice(INT* _Index) {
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
