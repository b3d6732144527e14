/*
 * Adapts the port's window, monitor and swap-chain functions to the interface through which the
 * game asks about its window, holding no state of its own.
 */
#include "PdGameWindowQueries.h"

#include "PdApp.h"
#include "PdGameWindow.h"
#include "PdMonitor.h"
#include "PdSwapChain.h"
#include "PortSettings.h"

namespace {

class FPortGameWindowQueries : public PdGameWindowQueries {
public:
  HWND GetWindowHandle() override { return GetPortWindowHandle(); }
  bool IsWindowFocused() override { return IsPortWindowFocused(); }
  PdHudRect GetWideHudRect() override {
    bool bFound = false;
    const PdRenderRect Wide = ComputeWideHudRect(FindDisplayRegion(PdRenderRect_Primary, bFound));
    PdHudRect Rect;
    Rect.X = Wide.X;
    Rect.Y = Wide.Y;
    Rect.Width = Wide.Width;
    Rect.Height = Wide.Height;
    return Rect;
  }
  void GetBackBufferSize(INT& _Width, INT& _Height) override { GetPortResolution(_Width, _Height); }
  const void* GetBackBufferTargets() override { return GetPortTarget(true); }
  // A block the port could not apply would fail again at the next start: the stored one stays.
  void SaveDisplaySettings(const PortSettings& _Settings) override {
    // The flag belongs to the latest apply. PdApp_ApplyDisplaySettings sets it before telling the
    // listener, so a save made from there sees the right result.
    if (!GPdApp.mbLastApplyFailed.load()) SavePortSettings(_Settings);
  }
};

}  // namespace

void RegisterPdGameWindowQueries() {
  // Static, because the registered pointer must outlive this call; registering again passes the
  // same object.
  static FPortGameWindowQueries Queries;
  SetPdGameWindowQueries(&Queries);
}
