// The engine's window driver on the port's side: the listener the port reports its window to
// (window messages, activation, close requests, applied display settings, the created device, the
// rendering thread's body), the keyboard-hook thread that keeps the Windows keys from the system
// while the game is full screen, and the primary display device's index for the vendor libraries.
#pragma once

#include "CoreTypes.h"
#include "PdAppListener.h"
#include "UnSync.h"
#include "WindowDriverFlags.h"

class FWinDrvAppListener : public PdAppListener {
public:
  // The game viewport's character and mouse-button messages (and the cursor's moves) go to its
  // client's queue for the game thread when they are its window's; keys and the mouse's movement
  // are polled instead. Every key and mouse message is counted until the client's next tick.
  void OnWindowMessage(HWND _Window, DWORD _Message, UPTRINT _WParam, PTRINT _LParam) override;
  // The application's activation, which the keyboard hook reads.
  void OnActivationChanged(UBOOL _bActive) override;
  // With a local player, the platform's UI and the game's UI component manager, the player is
  // asked whether to quit (message 9, request 2467), once while the question is up (the platform
  // manager's answer clears the mark) and never over a full-screen movie or a blocking screen.
  // Without them, the first close request ends the game and later ones are ignored.
  void OnCloseRequested() override;
  // The game viewport follows a new back-buffer size (on the client's next tick: the rendering
  // thread is parked while this runs, and a resize waits for it); the settings are stored.
  void OnDisplaySettingsApplied(const PortSettings& _Settings) override;
  void ApplyPendingViewportResize();
  // Picks the shader platform of the device and remembers the back buffer.
  void OnDeviceCreated(const PdDeviceCreatedInfo& _Info) override;
  // The engine's rendering loop, on the port's rendering thread.
  void RunRenderThread() override;

  UBOOL HasHandledCloseRequest() const { return mbCloseRequestHandled; }
  // How many messages of this kind came since the client's last tick (tests wait on the window's
  // thread with it).
  INT CountPendingInputMessages(DWORD _Message);
  void ClearPendingInputMessages();

private:
  UBOOL mbCloseRequestHandled = FALSE;
  INT mBackBufferWidth = 0;
  INT mBackBufferHeight = 0;
  const void* mBackBufferTargets = nullptr;
  UBOOL mbViewportResizePending = FALSE;
  FCriticalSection mInputLock;
  INT mKeyDownCount = 0;
  INT mOtherInputCount[2] = {};
};

// The process's listener; RegisterWindowDriver makes it GPdAppListener.
FWinDrvAppListener& GetWindowDriver();
void RegisterWindowDriver();

class FWinDrvViewport;
class UWindowsClient;
// The game's viewport on the port's window, which the window's messages go to (none: dropped).
void SetGameWindowViewport(UWindowsClient* _Client, FWinDrvViewport* _Viewport);

// The keyboard-hook thread: started by the client's start-up, ended by its shutdown. Requests:
// 1 installs the low-level keyboard hook, 2 removes it.
void StartKeyboardHookThread();
void StopKeyboardHookThread();
void PostKeyboardHookRequest(UPTRINT _Request);
UBOOL IsKeyboardHookInstalled();
// The application is active (its window has the activation).
UBOOL IsApplicationActive();

// Writes the index of the first display device flagged as the primary one (unchanged when none is)
// and returns 1; 0 without a place to write.
INT FindPrimaryDisplayDevice(INT* _Index);
