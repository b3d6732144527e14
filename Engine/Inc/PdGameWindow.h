// What the game asks the port about its game window: the window's handle, whether it has the
// focus, and the 16:9 HUD rectangle of the primary display region. The window and the display
// layout belong to the port's application object, in the program; the port registers its answers
// when it makes the window. Without them there is no window: no handle, no focus, an empty
// rectangle. Tests register answers of their own.
#pragma once

#include "CoreTypes.h"
#include "WinWindow.h"

struct PortSettings;

// A rectangle of the back buffer, in pixels.
struct PdHudRect {
  INT X = 0;
  INT Y = 0;
  INT Width = 0;
  INT Height = 0;
};

class PdGameWindowQueries {
public:
  virtual ~PdGameWindowQueries() = default;
  virtual HWND GetWindowHandle() = 0;
  // Active, frame active, not minimised, and no move or size loop running.
  virtual bool IsWindowFocused() = 0;
  // The largest centred 16:9 rectangle inside display region 1 (the primary screen inside the
  // render target); empty when that region is.
  virtual PdHudRect GetWideHudRect() = 0;
  // The back buffer's size and the targets the frame is drawn into (their identity only: a change
  // means new targets); none by default.
  virtual void GetBackBufferSize(INT& _Width, INT& _Height) { _Width = _Height = 0; }
  virtual const void* GetBackBufferTargets() { return nullptr; }
  // Stores display settings the port applied; nowhere by default.
  virtual void SaveDisplaySettings(const PortSettings& /*_Settings*/) {}
};

// The answers in use (null: none) and the ones before, for the caller to put back.
PdGameWindowQueries* SetPdGameWindowQueries(PdGameWindowQueries* _Queries);
PdGameWindowQueries* GetPdGameWindowQueries();

// The answers, with the defaults above when nobody registered any.
HWND GetGameWindowHandle();
bool IsGameWindowFocused();
PdHudRect GetGameWideHudRect();
void GetGameBackBufferSize(INT& _Width, INT& _Height);
const void* GetGameBackBufferTargets();
void SaveGameDisplaySettings(const PortSettings& _Settings);
