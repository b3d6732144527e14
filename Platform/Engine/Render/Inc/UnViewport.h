// Viewports and their clients. A viewport is something the engine draws frames into (the game
// window, an editor pane); its client draws the frames and takes the input. Headless: the viewport
// has no window of its own; whatever owns it (the window driver, a test) gives it its size.
#pragma once

#include "CoreTypes.h"
#include "RenderResource.h"
#include "UnCanvas.h"
#include "UnHook.h"
#include "UnName.h"

enum EInputEvent {
  IE_Pressed = 0,
  IE_Released = 1,
  IE_Repeat = 2,
  IE_DoubleClick = 3,
  IE_Axis = 4,
};

class FViewport;

class FViewportClient {
public:
  virtual ~FViewportClient() = default;

  // Draws a frame of the viewport on the canvas.
  virtual void Draw(FViewport* /*Viewport*/, FCanvas* /*Canvas*/) {}
  // The viewport's display was invalidated; the default draws it again at once.
  virtual void RedrawRequested(FViewport* Viewport);

  // Input. TRUE when the client used the input.
  virtual UBOOL InputKey(FViewport* /*Viewport*/, INT /*ControllerId*/, FName /*Key*/, EInputEvent /*Event*/,
                         FLOAT /*AmountDepressed*/ = 1.f, UBOOL /*bGamepad*/ = FALSE) {
    return FALSE;
  }
  virtual UBOOL InputAxis(FViewport* /*Viewport*/, INT /*ControllerId*/, FName /*Key*/, FLOAT /*Delta*/,
                          FLOAT /*DeltaTime*/, UBOOL /*bGamepad*/ = FALSE) {
    return FALSE;
  }
  // A typed character, as a Unicode code point.
  virtual UBOOL InputChar(FViewport* /*Viewport*/, INT /*ControllerId*/, DWORD /*Character*/) { return FALSE; }
  virtual void MouseMove(FViewport* /*Viewport*/, INT /*X*/, INT /*Y*/) {}
  // The mouse moved while the viewport holds the capture (a button is down over it).
  virtual void CapturedMouseMove(FViewport* /*Viewport*/, INT /*X*/, INT /*Y*/) {}
  virtual void ReceivedFocus(FViewport* /*Viewport*/) {}
  virtual void LostFocus(FViewport* /*Viewport*/) {}
  virtual void CloseRequested(FViewport* /*Viewport*/) {}
  // The cursor the client wants over a position of the viewport: 0 none, 1 the current one, 2 the
  // arrow, 3 cross, 4 size-all, 5 to 8 the sizing arrows (north-east/south-west, north-west/
  // south-east, west/east, north/south), 9 the hand, 10 the game's own.
  virtual INT GetCursor(FViewport* /*Viewport*/, INT /*X*/, INT /*Y*/) { return 2; }
  virtual UBOOL RequiresHitProxyStorage() { return FALSE; }
};

// A render target with a swap chain in the RHI. It is a render resource: its RHI viewport exists
// while it is initialised, which its first UpdateViewportRHI (or Resize) does. A subclass that
// overrides the RHI stages must release the resource in its own destructor.
class FViewport : public FRenderTarget, public FRenderResource {
public:
  explicit FViewport(FViewportClient* InViewportClient);
  // Releases the RHI viewport and waits for the rendering thread to let go of this one.
  ~FViewport() override;

  FViewportClient* GetClient() const { return ViewportClient; }
  void SetClient(FViewportClient* InViewportClient) { ViewportClient = InViewportClient; }
  void* GetWindow() const { return WindowHandle; }
  UINT GetSizeX() const override { return SizeX; }
  UINT GetSizeY() const override { return SizeY; }
  // Whether the viewport shows full screen; the window driver's game viewport answers the port's
  // display settings.
  virtual UBOOL IsFullscreen() const { return bIsFullscreen; }
  // The scale the viewport is shown at (1 unless the window that shows it says otherwise).
  virtual FLOAT GetViewportScale() const { return 1.f; }
  // The mouse's position in the viewport's pixels, as the window that shows the viewport last
  // reported it (SetMousePosition); (0, 0) until then.
  virtual INT GetMouseX() const { return MouseX; }
  virtual INT GetMouseY() const { return MouseY; }
  void SetMousePosition(INT X, INT Y) {
    MouseX = X;
    MouseY = Y;
  }
  // The mouse cursor's switch (shown over the viewport or not), and the UI kit's own cursor, which
  // follows the device in use.
  virtual void SetCursorVisible(UBOOL bVisible) { bCursorVisible = bVisible ? TRUE : FALSE; }
  UBOOL IsCursorVisible() const { return bCursorVisible; }
  virtual void SetUIKitCursor(UBOOL bMouseKeyboard) { bUIKitCursor = bMouseKeyboard ? TRUE : FALSE; }
  UBOOL GetUIKitCursor() const { return bUIKitCursor; }
  // The world-view option of the menu on show, which the game copies in while the menu is up (what
  // it changes is the window driver's).
  void SetMenuWorldView(UBOOL bWorldView) { bMenuWorldView = bWorldView ? TRUE : FALSE; }
  UBOOL GetMenuWorldView() const { return bMenuWorldView; }
  // Width over height; 1 for an empty viewport.
  FLOAT GetDesiredAspectRatio() const { return SizeX > 0 && SizeY > 0 ? (FLOAT)SizeX / (FLOAT)SizeY : 1.f; }
  const FViewportRHIRef& GetViewportRHI() const { return ViewportRHI; }
  UBOOL bLockToVsync = FALSE;

  // Draws one frame: begins drawing the RHI viewport, lets the client draw on a canvas, flushes it
  // and ends the frame (presenting it when bShouldPresent). Does nothing without a client, an RHI
  // viewport or a size.
  virtual void Draw(UBOOL bShouldPresent = TRUE);
  // Asks the client to redraw.
  void InvalidateDisplay();

  // Changes the size and mode (and creates the RHI viewport the first time); bDestroyed releases
  // it instead. Waits for the rendering thread first, which must not be using the old one.
  void UpdateViewportRHI(UBOOL bDestroyed, UINT NewSizeX, UINT NewSizeY, UBOOL bNewIsFullscreen);
  virtual void Resize(UINT NewSizeX, UINT NewSizeY, UBOOL bNewIsFullscreen) {
    UpdateViewportRHI(FALSE, NewSizeX, NewSizeY, bNewIsFullscreen);
  }

  void InitDynamicRHI() override;
  void ReleaseDynamicRHI() override;
  FString GetFriendlyName() const override { return FString(TEXT("FViewport")); }

  // Every viewport's frame is about to end and be presented: the client has drawn it.
  static TMulticastHook<void(FViewport*)> OnEndFrame;

  // Frames drawn, and what the canvas of the last one recorded.
  INT GetNumFramesDrawn() const { return NumFramesDrawn; }
  const TArray<FCanvasItem>& GetLastFrameCanvasItems() const { return LastFrameCanvasItems; }

protected:
  // Set by the window that shows the viewport; null when headless.
  void* WindowHandle = nullptr;
  UINT SizeX = 0;
  UINT SizeY = 0;
  UBOOL bIsFullscreen = FALSE;
  INT MouseX = 0;
  INT MouseY = 0;
  UBOOL bCursorVisible = FALSE;
  UBOOL bUIKitCursor = TRUE;
  UBOOL bMenuWorldView = FALSE;
  FViewportClient* ViewportClient;
  FViewportRHIRef ViewportRHI;

private:
  INT NumFramesDrawn = 0;
  TArray<FCanvasItem> LastFrameCanvasItems;
};

// The largest viewport the rendering interface is told to expect (the window driver's resizes);
// 0 x 0 until told.
void SetLargestViewportSizeHint(UINT SizeX, UINT SizeY);
void GetLargestViewportSizeHint(UINT& OutSizeX, UINT& OutSizeY);

// What holds a viewport (a window): moves and resizes it.
class FViewportFrame {
public:
  virtual ~FViewportFrame() = default;
  virtual FViewport* GetViewport() = 0;
  // A negative position keeps the current one.
  virtual void Resize(UINT NewSizeX, UINT NewSizeY, UBOOL bNewIsFullscreen, INT InPosX = -1, INT InPosY = -1) = 0;
};
