// What the tests of the displays share: a desktop rectangle, a system display mode (60 Hz unless
// given) and a window listener that ignores everything.
#pragma once

#include "PdAppListener.h"
#include "PortSettings.h"
#include "TestRect.h"
#include "WinMonitor.h"

#include <cstdint>

inline FSystemDisplayMode SystemMode(uint32_t Width, uint32_t Height, uint32_t Numerator = 60, uint32_t Denominator = 1) {
  FSystemDisplayMode Mode;
  Mode.Width = Width;
  Mode.Height = Height;
  Mode.RefreshNumerator = Numerator;
  Mode.RefreshDenominator = Denominator;
  return Mode;
}

class FQuietListener : public PdAppListener {
public:
  void OnWindowMessage(HWND, DWORD, UPTRINT, PTRINT) override {}
  void OnActivationChanged(UBOOL) override {}
  void OnCloseRequested() override {}
  void OnDisplaySettingsApplied(const PortSettings&) override {}
  void OnDeviceCreated(const PdDeviceCreatedInfo&) override {}
  void RunRenderThread() override {}
};
