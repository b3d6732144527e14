// What the port application object tells the engine's window driver, in slot order. The port calls
// these from the threads named; the window driver implements them.
#pragma once

#include "CoreTypes.h"
#include "WinWindow.h"

struct PortSettings;

// The device record handed over once the graphics device exists.
struct PdDeviceCreatedInfo {
  const void* mD3DDevice = nullptr;  // null while Mantle renders
  UBOOL mbFeatureLevel11 = FALSE;
};

class PdAppListener {
public:
  virtual ~PdAppListener() = default;
  // Message thread, every message of the game window.
  virtual void OnWindowMessage(HWND _Window, DWORD _Message, UPTRINT _WParam, PTRINT _LParam) = 0;
  virtual void OnActivationChanged(UBOOL _bFocused) = 0;
  virtual void OnCloseRequested() = 0;
  // Game thread, with the settings just applied.
  virtual void OnDisplaySettingsApplied(const PortSettings& _Settings) = 0;
  virtual void OnDeviceCreated(const PdDeviceCreatedInfo& _Info) = 0;
  // Runs the engine's rendering loop; returns when threaded rendering stops.
  virtual void RunRenderThread() = 0;
};

// The window driver's listener; null until the window driver registers it.
extern PdAppListener* GPdAppListener;
