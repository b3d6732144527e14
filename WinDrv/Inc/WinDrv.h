// The engine's window driver: the port's listener (window messages, focus, close requests,
// applied display settings, the created device, the rendering loop) and the input flags the UI
// reads. The window's keyboard and mouse messages wait here for the window driver's client
// (WindowsClient.h), which hands them to the game once a frame.
#pragma once

#include "CoreTypes.h"
#include "PdAppListener.h"
#include "UnArray.h"
#include "UnSync.h"
#include "WindowDriverFlags.h"

// One input message of the game window; for WM_INPUT the mouse's raw movement, read when it came.
struct FWindowInputMessage {
  DWORD Message = 0;
  UPTRINT WParam = 0;
  PTRINT LParam = 0;
  INT RawX = 0;
  INT RawY = 0;
};

class FWindowsClientListener : public PdAppListener {
public:
  // Keeps the keyboard and mouse messages for the client (at most a few seconds' worth: beyond
  // that, with nobody taking them, the oldest go). No game viewport with a UI exists yet, so
  // character messages have nowhere to go.
  void OnWindowMessage(DWORD _Message, UPTRINT _WParam, PTRINT _LParam) override;
  void OnFocusChanged(UBOOL _bFocused) override;
  // Without a UI to ask the player, the first close request ends the game normally; later ones
  // are ignored.
  void OnCloseRequested() override;
  // The game viewport follows a new back-buffer size (on the client's next tick: the rendering
  // thread is parked while this runs, and a resize waits for it); the settings are stored.
  void OnDisplaySettingsApplied(const PortSettings& _Settings) override;
  void ApplyPendingViewportResize();
  // Picks the shader platform of the device and remembers the back buffer.
  void OnDeviceCreated(const PdDeviceCreatedInfo& _Info) override;
  // The engine's rendering loop, on the port's rendering thread.
  void RunRenderingThread() override;

  UBOOL HasHandledCloseRequest() const { return mbCloseRequestHandled; }
  // The input messages since the last call, oldest first.
  void TakeInputMessages(TArray<FWindowInputMessage>& _Out);

private:
  UBOOL mbCloseRequestHandled = FALSE;
  INT mBackBufferWidth = 0;
  INT mBackBufferHeight = 0;
  const void* mBackBufferTargets = nullptr;
  UBOOL mbViewportResizePending = FALSE;
  FCriticalSection mInputLock;
  TArray<FWindowInputMessage> mInputMessages;
};

// The process's listener; RegisterWindowDriver makes it GPdAppListener.
FWindowsClientListener& GetWindowDriver();
void RegisterWindowDriver();
