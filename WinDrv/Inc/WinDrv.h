// The engine's window driver: the port's listener (window messages, focus, close requests,
// applied display settings, the created device, the rendering loop) and the input flags the UI
// reads.
#pragma once

#include "CoreTypes.h"
#include "PdAppListener.h"
#include "WindowDriverFlags.h"

class FWindowsClientListener : public PdAppListener {
public:
  // No game viewport with a UI exists yet, so messages have nowhere to go.
  void OnWindowMessage(DWORD _Message, UPTRINT _WParam, PTRINT _LParam) override;
  void OnFocusChanged(UBOOL _bFocused) override;
  // Without a UI to ask the player, the first close request ends the game normally; later ones
  // are ignored.
  void OnCloseRequested() override;
  void OnDisplaySettingsApplied(const PortSettings& _Settings) override;
  // Picks the shader platform of the device.
  void OnDeviceCreated(const PdDeviceCreatedInfo& _Info) override;
  // The engine's rendering thread runs its own loop; nothing to run here.
  void RunRenderingThread() override;

  UBOOL HasHandledCloseRequest() const { return mbCloseRequestHandled; }

private:
  UBOOL mbCloseRequestHandled = FALSE;
};

// The process's listener; RegisterWindowDriver makes it GPdAppListener.
FWindowsClientListener& GetWindowDriver();
void RegisterWindowDriver();
