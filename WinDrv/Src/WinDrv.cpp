#include "WinDrv.h"

#include "PdShaderPlatform.h"
#include "UnCoreGlobals.h"

void FWindowsClientListener::OnWindowMessage(DWORD /*_Message*/, UPTRINT /*_WParam*/, PTRINT /*_LParam*/) {}

void FWindowsClientListener::OnFocusChanged(UBOOL /*_bFocused*/) {}

void FWindowsClientListener::OnCloseRequested() {
  if (mbCloseRequestHandled) return;
  mbCloseRequestHandled = TRUE;
  GIsRequestingExit = TRUE;
}

void FWindowsClientListener::OnDisplaySettingsApplied(const PortSettings& /*_Settings*/) {}

void FWindowsClientListener::OnDeviceCreated(const PdDeviceCreatedInfo& _Info) {
  UBOOL bFeatureLevel11 = _Info.mbFeatureLevel11;
  PdSelectDeviceShaderPlatform(_Info.mD3DDevice, bFeatureLevel11);
}

void FWindowsClientListener::RunRenderingThread() {}

FWindowsClientListener& GetWindowDriver() {
  static FWindowsClientListener Listener;
  return Listener;
}

void RegisterWindowDriver() { GPdAppListener = &GetWindowDriver(); }
