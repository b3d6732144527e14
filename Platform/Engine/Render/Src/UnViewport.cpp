/*
 * Runs a viewport's frame: Draw queues a begin command, lets the client fill a canvas, then queues
 * the end command that presents. Render commands reach the viewport through a plain pointer and
 * read its fields when they run. UpdateViewportRHI therefore flushes the queue before and after a
 * change, and the destructor flushes before the object goes.
 */
#include "UnViewport.h"

void FViewportClient::RedrawRequested(FViewport* Viewport) {
  if (Viewport) Viewport->Draw();
}

TMulticastHook<void(FViewport*)> FViewport::OnEndFrame;

FViewport::FViewport(FViewportClient* InViewportClient) : ViewportClient(InViewportClient) {}

FViewport::~FViewport() {
  // Commands that still name this viewport run before it goes.
  if (IsInitialized()) BeginReleaseResource(this);
  FlushRenderingCommands();
}

void FViewport::Draw(UBOOL bShouldPresent) {
  // Past this check nothing returns early, so each begin command gets its end command.
  if (!ViewportClient || SizeX == 0 || SizeY == 0 || !GIsRHIInitialized || !IsInitialized()) return;

  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(BeginDrawingCommand, FViewport*, Viewport, this, {
    BeginRenderingThreadFrame();
    RHIBeginDrawingViewport(Viewport->ViewportRHI);
    Viewport->RenderTargetSurfaceRHI = RHIGetViewportBackBuffer(Viewport->ViewportRHI);
  });

  FCanvas Canvas(this);
  ViewportClient->Draw(this, &Canvas);
  // Flushed before the end command is queued, since that command gives up the back buffer and ends
  // the frame.
  Canvas.Flush();
  LastFrameCanvasItems = Canvas.GetItems();

  OnEndFrame.Broadcast(this);
  ENQUEUE_UNIQUE_RENDER_COMMAND_THREEPARAMETER(EndDrawingCommand, FViewport*, Viewport, this, UBOOL, bShouldPresent,
                                               bShouldPresent, UBOOL, bLockToVsync, bLockToVsync, {
                                                 Viewport->RenderTargetSurfaceRHI.SafeRelease();
                                                 RHIEndDrawingViewport(Viewport->ViewportRHI, bShouldPresent,
                                                                       bLockToVsync);
                                                 EndRenderingThreadFrame();
                                               });
  ++NumFramesDrawn;
}

void FViewport::InvalidateDisplay() {
  if (ViewportClient) ViewportClient->RedrawRequested(this);
}

void FViewport::UpdateViewportRHI(UBOOL bDestroyed, UINT NewSizeX, UINT NewSizeY, UBOOL bNewIsFullscreen) {
  // Commands queued earlier may still read the size and the fullscreen flag, so they finish before
  // these change.
  FlushRenderingCommands();
  SizeX = NewSizeX;
  SizeY = NewSizeY;
  bIsFullscreen = bNewIsFullscreen;
  if (bDestroyed) {
    if (IsInitialized()) BeginReleaseResource(this);
  } else if (IsInitialized()) {
    ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(ResizeViewportCommand, FViewport*, Viewport, this, {
      if (Viewport->ViewportRHI) {
        RHIResizeViewport(Viewport->ViewportRHI, Viewport->SizeX, Viewport->SizeY, Viewport->bIsFullscreen);
      } else if (GIsRHIInitialized) {
        // An initialised resource can still lack its RHI viewport; it is then created at the new
        // size instead of resized.
        Viewport->InitDynamicRHI();
      }
    });
  } else {
    BeginInitResource(this);
  }
  // Waits again so that the resize, creation or release queued above has run before the caller
  // goes on.
  FlushRenderingCommands();
}

void FViewport::InitDynamicRHI() { ViewportRHI = RHICreateViewport(WindowHandle, SizeX, SizeY, bIsFullscreen); }

void FViewport::ReleaseDynamicRHI() {
  // The back buffer was obtained from ViewportRHI, so its reference is dropped before the
  // viewport's.
  RenderTargetSurfaceRHI.SafeRelease();
  ViewportRHI.SafeRelease();
}

namespace {
UINT GLargestViewportSizeX = 0;
UINT GLargestViewportSizeY = 0;
}  // namespace

void SetLargestViewportSizeHint(UINT SizeX, UINT SizeY) {
  GLargestViewportSizeX = SizeX;
  GLargestViewportSizeY = SizeY;
}

void GetLargestViewportSizeHint(UINT& OutSizeX, UINT& OutSizeY) {
  OutSizeX = GLargestViewportSizeX;
  OutSizeY = GLargestViewportSizeY;
}
