#include "PdGameWindowQueries.h"

#include "PdApp.h"
#include "PdGameWindow.h"
#include "PdMonitor.h"

namespace {

class FPortGameWindowQueries : public PdGameWindowQueries {
public:
  HWND GetWindowHandle() override { return GetPortWindowHandle(); }
  bool IsWindowFocused() override { return IsPortWindowFocused(); }
  PdHudRect GetWideHudRect() override {
    const PdRenderRect Wide = ComputeWideHudRect(GetStoredLayout().Primary);
    PdHudRect Rect;
    Rect.X = Wide.X;
    Rect.Y = Wide.Y;
    Rect.Width = Wide.Width;
    Rect.Height = Wide.Height;
    return Rect;
  }
};

}  // namespace

void RegisterPdGameWindowQueries() {
  static FPortGameWindowQueries Queries;
  SetPdGameWindowQueries(&Queries);
}
