// The window driver's viewports. FWinDrvWindowViewport is the engine viewport bound to a window:
// the live state of every key (the keyboard is polled each frame, not read from key messages), the
// pads' polling, mouse capture and the cursor. FWinDrvViewport is the game's own viewport, on the
// window the port creates and runs: it takes its focus from the port, and keeps the stack of
// aspect-ratio constraints that videos and menus push on the first player's camera.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"
#include "UnViewport.h"
#include "ViewportRatioConstraints.h"
#include "WinWindow.h"

class UWindowsClient;
struct FWinDrvControllerSlot;
struct FWinDrvQueuedMessage;

class FWinDrvWindowViewport : public FViewport, public FViewportFrame {
public:
  FWinDrvWindowViewport(UWindowsClient* _Client, FViewportClient* _ViewportClient, const TCHAR* _Name,
                        HWND _ParentWindow);
  ~FWinDrvWindowViewport() override;

  // FViewportFrame.
  FViewport* GetViewport() override { return this; }
  void Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen, INT _PosX, INT _PosY) override;
  // FViewport: a resize keeps the window where it is.
  void Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen) override { Resize(_SizeX, _SizeY, _bFullscreen, -1, -1); }

  // The port's cursor follows the viewport's switch.
  void SetCursorVisible(UBOOL _bVisible) override;

  // Replaces the style when a bit of it is missing; a top-level window is moved and sized.
  virtual void ApplyWindowStyle(UBOOL _bFullscreen, DWORD _Style, INT _X, INT _Y, INT _Width, INT _Height);

  HWND GetWindowHandle() const { return Window; }
  const FString& GetName() const { return Name; }
  UWindowsClient* GetWindowsClient() const { return Client; }
  UBOOL HasMouseCapture() const { return bMouseCaptured; }
  virtual UBOOL HasFocus() const;
  void CaptureMouse(UBOOL _bCapture);
  void LockMouse(UBOOL _bLock) {
    bMouseLockRequested = _bLock ? 1 : 0;
    UpdateClip();
  }
  // The cursor's confinement follows the port's cursor rule: nothing of the viewport's own.
  void UpdateClip() {}
  // The cursor's shape for where the mouse is: none in full screen, else the viewport client's
  // choice there (the arrow without a client). Returns whether a cursor was chosen; with _bSet it
  // is applied.
  UBOOL UpdateMouseCursor(UBOOL _bSet);
  // The cursor in the window's client coordinates, and on the screen; SetMouse moves it.
  POINT GetMousePos() const;
  POINT GetScreenMousePos() const;
  void SetMouse(INT _X, INT _Y);
  // A top-level viewport is its own frame; a child viewport has none.
  FViewportFrame* GetViewportFrame() { return ParentWindow ? nullptr : this; }
  // Follows the window's client size when it changed under the viewport.
  void UpdateWindowSize();
  void SetPollPadsWithoutCapture(UBOOL _bOn) { bPollPadsWithoutCapture = _bOn ? 1 : 0; }
  // 1 while the named key is down; 0 for a name without a key.
  INT KeyState(FName _KeyName) const;
  // The keyboard and the pads, once a frame.
  void ProcessInput(FLOAT _DeltaSeconds);
  // The window's state goes: the cursor clip, the viewport client, the rendering surface.
  virtual void Destroy();
  // The window the driver made goes (after a fatal error).
  virtual void DestroyOwnWindow();
  void Invalidate();

  // A window message for this viewport, on the game thread (the client's queue).
  void ProcessMessage(const FWinDrvQueuedMessage& _Record);
  // The window's own procedure, on the window's thread.
  LRESULT WindowProc(DWORD _Message, WPARAM _WParam, LPARAM _LParam);
  static LRESULT StaticWindowProc(HWND _Window, uint32_t _Message, WPARAM _WParam, LPARAM _LParam);

protected:
  // The keys come from polling (the port's window hands no key messages to the driver).
  virtual UBOOL PollsKeyboard() const { return FALSE; }
  // The cursor at a mouse message's client position, in the viewport's pixels.
  void PlaceMouse(PTRINT _LParam);
  // The rendering surface follows the request (both sides 0: it is released).
  void ResizeViewport(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen);
  // The window's resize of the engine viewport: the renderer hears of the largest viewport, and
  // a size kept as asked is stored in the system settings.
  void EngineResize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen, UBOOL _bExact);
  void ProcessPads(FLOAT _DeltaSeconds);
  void ToggleFullscreen();
  // The mouse's buttons let go of when the capture goes.
  void ReleaseCapturedButtons();
  void RefreshModifiers();
  void KeyDown(DWORD _Key, UBOOL _bAlt);
  void SendKey(DWORD _Key, EInputEvent _Event);
  void ProcessKeyboard(FLOAT _DeltaSeconds);
  void ReleaseAllKeys();

  UWindowsClient* Client = nullptr;
  FString Name;
  HWND Window{};
  HWND ParentWindow{};
  UBOOL bInResize = FALSE;
  UBOOL bMinimized = FALSE;
  UBOOL bMaximized = FALSE;
  UBOOL bInSizeMove = FALSE;
  INT KeyStates[256] = {};
  FLOAT KeyRepeatTimers[256] = {};
  INT CursorKind = 2;
  INT bMouseLockRequested = 0;
  INT bMouseCaptured = 0;
  INT bActivatedByFrameClick = 0;
  RECT ClipRect;
  INT bPollPadsWithoutCapture = 1;
  INT bModifierRefreshPending = 1;
  RECT SavedWindowRect;
};

// One aspect-ratio wish of the stack.
struct FWinDrvAspectConstraint {
  INT Kind = 0;
  INT bEnabled = 0;
  FLOAT Ratio = 0.f;
};

class FWinDrvViewport : public FWinDrvWindowViewport, public IViewportAspectStack {
public:
  FWinDrvViewport(UWindowsClient* _Client, FViewportClient* _ViewportClient, UINT _SizeX, UINT _SizeY);
  ~FWinDrvViewport() override;

  // Only the engine viewport changes: the window is the port's.
  void Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen, INT _PosX, INT _PosY) override;
  using FWinDrvWindowViewport::Resize;
  void ApplyWindowStyle(UBOOL, DWORD, INT, INT, INT, INT) override {}

protected:
  UBOOL PollsKeyboard() const override { return TRUE; }

public:
  // The port's game window is active.
  UBOOL HasFocus() const override;
  // Full screen as the port's display settings say (the viewport's own flag without a port).
  UBOOL IsFullscreen() const override;
  // The scale value of display region 0; 1 without it.
  FLOAT GetViewportScale() const override;
  // The cursor in the HUD's pixels: the window's position mapped from the game view's region into
  // the primary screen's 16:9 rectangle; without the port's regions, where the window last put it.
  INT GetMouseX() const override;
  INT GetMouseY() const override;
  void Destroy() override;
  // The window is the port's.
  void DestroyOwnWindow() override {}

  DWORD GetHudRegionId() const { return HudRegionId; }
  void SetUiViewportPadding(UBOOL _bOn) { bUiViewportPadding = _bOn ? 1 : 0; }
  UBOOL HasUiViewportPadding() const { return bUiViewportPadding != 0; }

  // The game's one aspect stack (the camera's and the UI's pushes come through the engine's
  // ViewportRatioConstraints calls).
  void AddAspectConstraint(INT _Kind, UBOOL _bEnabled, FLOAT _Ratio) override;
  void PushAspectConstraint(INT _Kind, FLOAT _Ratio) { AddAspectConstraint(_Kind, TRUE, _Ratio); }
  void PushUnconstrainedAspect(INT _Kind) { AddAspectConstraint(_Kind, FALSE, 1.3333334f); }
  void PopAspectConstraint(INT _Kind) override;
  void GetActiveAspect(UBOOL& _bEnabled, FLOAT& _Ratio) const override;
  TArray<FViewportAspectConstraint> ListAspectConstraints() const override;
  const TArray<FWinDrvAspectConstraint>& GetAspectConstraints() const { return AspectConstraints; }

private:
  bool MapMouse(INT& _X, INT& _Y) const;

  DWORD HudRegionId = 0;
  TArray<FWinDrvAspectConstraint> AspectConstraints;
  BYTE bUiViewportPadding = 0;
};

// A windowed top-level request fitted to 16:9 (the wider side shortened).
void FitWindowedSize(UINT& _SizeX, UINT& _SizeY);
// The desktop and work area windows are placed in (the primary monitor's by default). For tests.
void SetWinDrvDesktop(const RECT& _Desktop, const RECT& _WorkArea);
void ResetWinDrvDesktop();
// The port's window, made: the next viewport that would make a window takes it (once). None ends
// that offer.
void SetAdoptablePortWindow(HWND _Window);
HWND GetAdoptablePortWindow();

// The pad library, referenced by every viewport; its entry points are null while it is absent.
void AddXInputReference();
void ReleaseXInputReference();
UBOOL IsXInputLoaded();
// Motors of a controller: the viewport client's force-feedback manager for it drives them.
void ApplyForceFeedback(INT _ControllerIndex, class UForceFeedbackManager* _Manager, FLOAT _DeltaSeconds);
void StopVibration(INT _ControllerIndex);
