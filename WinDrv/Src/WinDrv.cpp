#include "WinDrv.h"

#include "PlatformManager.h"

#include "PdGameWindow.h"
#include "PdShaderPlatform.h"
#include "RenderingThread.h"
#include "UnEngine.h"
#include "UnViewport.h"
#include "UnCoreGlobals.h"
#include "WinWindow.h"

namespace {

// A player's worth of input for several seconds; more means nobody takes it.
constexpr INT MaxQueuedInputMessages = 4096;

bool IsInputMessage(DWORD _Message) {
  switch (_Message) {
    case WM_INPUT:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
      return true;
    default:
      return false;
  }
}

}  // namespace

void FWindowsClientListener::OnWindowMessage(DWORD _Message, UPTRINT _WParam, PTRINT _LParam) {
  if (!IsInputMessage(_Message)) return;
  FWindowInputMessage Input;
  Input.Message = _Message;
  Input.WParam = _WParam;
  Input.LParam = _LParam;
  if (_Message == WM_INPUT) {
    // The record is kept only a while: read it now.
    RAWINPUT Raw;
    uint32_t Size = sizeof(Raw);
    if (GetRawInputData((HRAWINPUT)_LParam, RID_INPUT, &Raw, &Size, sizeof(RAWINPUTHEADER)) != sizeof(Raw) ||
        Raw.header.dwType != RIM_TYPEMOUSE) {
      return;
    }
    Input.RawX = Raw.data.mouse.lLastX;
    Input.RawY = Raw.data.mouse.lLastY;
  }
  FScopeLock Lock(&mInputLock);
  if (mInputMessages.Num() >= MaxQueuedInputMessages) mInputMessages.Remove(0);
  mInputMessages.AddItem(Input);
}

void FWindowsClientListener::TakeInputMessages(TArray<FWindowInputMessage>& _Out) {
  FScopeLock Lock(&mInputLock);
  _Out = mInputMessages;
  mInputMessages.Empty();
}

INT FWindowsClientListener::CountPendingInputMessages(DWORD _Message) {
  FScopeLock Lock(&mInputLock);
  INT Count = 0;
  for (const FWindowInputMessage& Input : mInputMessages) Count += Input.Message == _Message;
  return Count;
}

void FWindowsClientListener::OnFocusChanged(UBOOL /*_bFocused*/) {}

void FWindowsClientListener::OnCloseRequested() {
  // With the game's platform and its UI up, the player is asked first (the answer quits or not).
  UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  UPlatformManager* Manager = Engine ? Engine->GetPlatformManager() : nullptr;
  if (Manager && Manager->GetUIInterface()) {
    if (UPlatformManager::GIsQuitDialogShown || Engine->IsShowingBlockingScreen()) return;
    Manager->GetUIInterface()->ShowMessage(DIALOGID_QuestionQuit, Manager, FName(TEXT("OnQuitGameDialogConfirmationEvent")),
                                           FALSE, FString());
    UPlatformManager::GIsQuitDialogShown = TRUE;
    return;
  }
  if (mbCloseRequestHandled) return;
  mbCloseRequestHandled = TRUE;
  GIsRequestingExit = TRUE;
}

void FWindowsClientListener::OnDisplaySettingsApplied(const PortSettings& _Settings) {
  INT Width = 0;
  INT Height = 0;
  GetGameBackBufferSize(Width, Height);
  const void* Targets = GetGameBackBufferTargets();
  if (Width != mBackBufferWidth || Height != mBackBufferHeight || Targets != mBackBufferTargets) {
    mBackBufferWidth = Width;
    mBackBufferHeight = Height;
    mBackBufferTargets = Targets;
    mbViewportResizePending = TRUE;
  }
  SaveGameDisplaySettings(_Settings);
}

void FWindowsClientListener::ApplyPendingViewportResize() {
  if (!mbViewportResizePending) return;
  FViewport* Viewport = GEngine ? GEngine->GameViewportFrame : nullptr;
  if (!Viewport) return;
  mbViewportResizePending = FALSE;
  if (mBackBufferWidth > 0 && mBackBufferHeight > 0) {
    Viewport->Resize((UINT)mBackBufferWidth, (UINT)mBackBufferHeight, Viewport->IsFullscreen());
  }
}

void FWindowsClientListener::OnDeviceCreated(const PdDeviceCreatedInfo& _Info) {
  UBOOL bFeatureLevel11 = _Info.mbFeatureLevel11;
  PdSelectDeviceShaderPlatform(_Info.mD3DDevice, bFeatureLevel11);
  GetGameBackBufferSize(mBackBufferWidth, mBackBufferHeight);
  mBackBufferTargets = GetGameBackBufferTargets();
}

void FWindowsClientListener::RunRenderingThread() { RunRenderingThreadLoop(); }

FWindowsClientListener& GetWindowDriver() {
  static FWindowsClientListener Listener;
  return Listener;
}

void RegisterWindowDriver() { GPdAppListener = &GetWindowDriver(); }
