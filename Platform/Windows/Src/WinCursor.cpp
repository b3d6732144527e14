#include "WinCursor.h"

#include <algorithm>
#include <mutex>

#include "WinError.h"

namespace {

struct FCursor {
  std::mutex Mutex;
  POINT Position;
  bool bSwapped = false;
};

FCursor& Cursor() {
  static FCursor Instance;
  return Instance;
}

// Inside the clip rectangle, whose right and bottom edges lie outside it.
POINT Confine(POINT _Point) {
  RECT Clip;
  if (GetCursorClipRect(&Clip) && Clip.right > Clip.left && Clip.bottom > Clip.top) {
    _Point.x = std::clamp(_Point.x, Clip.left, Clip.right - 1);
    _Point.y = std::clamp(_Point.y, Clip.top, Clip.bottom - 1);
  }
  return _Point;
}

}  // namespace

bool GetCursorPos(POINT* Point) {
  if (!Point) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  POINT Position;
  {
    FCursor& C = Cursor();
    std::lock_guard<std::mutex> Lock(C.Mutex);
    Position = C.Position;
  }
  // A clip set after the cursor was placed pulls it in.
  *Point = Confine(Position);
  return true;
}

bool SetCursorPos(int32_t X, int32_t Y) {
  POINT Position;
  Position.x = X;
  Position.y = Y;
  Position = Confine(Position);
  FCursor& C = Cursor();
  std::lock_guard<std::mutex> Lock(C.Mutex);
  C.Position = Position;
  return true;
}

bool SwapMouseButton(bool bSwap) {
  FCursor& C = Cursor();
  std::lock_guard<std::mutex> Lock(C.Mutex);
  const bool bWas = C.bSwapped;
  C.bSwapped = bSwap;
  return bWas;
}

int32_t GetSystemMetrics(int32_t Index) {
  if (Index != SM_SWAPBUTTON) return 0;
  FCursor& C = Cursor();
  std::lock_guard<std::mutex> Lock(C.Mutex);
  return C.bSwapped ? 1 : 0;
}

void ResetCursor() {
  FCursor& C = Cursor();
  std::lock_guard<std::mutex> Lock(C.Mutex);
  C.Position = POINT();
  C.bSwapped = false;
}
