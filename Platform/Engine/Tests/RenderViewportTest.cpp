#include "RenderTestSupport.h"
#include "UnViewport.h"

#include <gtest/gtest.h>

namespace {

// Draws a tile and a text each frame and counts what it was asked.
class FTestClient : public FViewportClient {
public:
  void Draw(FViewport* Viewport, FCanvas* Canvas) override {
    ++NumDraws;
    LastCanvasTarget = Canvas->GetRenderTarget();
    DrawTile(Canvas, 0, 0, (FLOAT)Viewport->GetSizeX(), (FLOAT)Viewport->GetSizeY(), 0, 0, 1, 1, FLinearColor::Black);
    DrawString(Canvas, 10, 10, TEXT("hud"), nullptr, FLinearColor::White);
  }
  INT NumDraws = 0;
  FRenderTarget* LastCanvasTarget = nullptr;
};

}  // namespace

TEST(Viewport, DrawsAFrameThroughItsClientAndPresentsIt) {
  for (const UBOOL bThreaded : {FALSE, TRUE}) {
    SCOPED_TRACE(bThreaded ? "threaded" : "inline");
    FScopedNullRHI RHI;
    FScopedRenderingThread* Thread = bThreaded ? new FScopedRenderingThread : nullptr;
    FTestClient Client;
    {
      FViewport Viewport(&Client);
      // Without a size there is nothing to draw into yet.
      Viewport.Draw();
      EXPECT_EQ(Client.NumDraws, 0);

      Viewport.Resize(800, 600, FALSE);
      ASSERT_TRUE(Viewport.GetViewportRHI().IsValid());
      EXPECT_EQ(RHI->GetNumLive(RRT_Viewport), 1);
      EXPECT_FLOAT_EQ(Viewport.GetDesiredAspectRatio(), 800.f / 600.f);

      Viewport.Draw();
      FlushRenderingCommands();
      EXPECT_EQ(Client.NumDraws, 1);
      EXPECT_EQ(Client.LastCanvasTarget, &Viewport);
      EXPECT_EQ(Viewport.GetNumFramesDrawn(), 1);
      EXPECT_EQ(RHI->GetNumPresents(), 1);
      // The tile and the text: two batches, two draw calls, on the back buffer.
      EXPECT_EQ(RHIGetLastFrameDrawCount(), 2u);
      const TArray<FNullRHIDrawCall> Draws = RHI->GetLastFrameDrawCalls();
      ASSERT_EQ(Draws.Num(), 2);
      EXPECT_TRUE(Draws[0].RenderTarget && Draws[0].RenderTarget->bBackBuffer);
      ASSERT_EQ(Viewport.GetLastFrameCanvasItems().Num(), 2);
      EXPECT_EQ(Viewport.GetLastFrameCanvasItems()[1].Text, "hud");
      EXPECT_FALSE(RHIIsDrawingViewport());

      // Drawing without presenting leaves the last frame's count.
      Viewport.Draw(FALSE);
      FlushRenderingCommands();
      EXPECT_EQ(RHI->GetNumPresents(), 1);

      // The default redraw request draws again.
      Viewport.InvalidateDisplay();
      FlushRenderingCommands();
      EXPECT_EQ(Client.NumDraws, 3);

      Viewport.Resize(1024, 768, TRUE);
      EXPECT_EQ(Viewport.GetViewportRHI()->SizeX, 1024u);
      EXPECT_TRUE(Viewport.GetViewportRHI()->bIsFullscreen);
      EXPECT_EQ(RHI->GetNumLive(RRT_Viewport), 1);
    }
    // Destroying the viewport released its RHI viewport and back buffer.
    EXPECT_EQ(RHI->GetNumLive(RRT_Viewport), 0);
    EXPECT_EQ(RHI->GetNumLive(RRT_Surface), 0);
    delete Thread;
  }
}

TEST(Viewport, CreatedBeforeTheRHIGetsItsRHIViewportWithIt) {
  FTestClient Client;
  FViewport Viewport(&Client);
  Viewport.Resize(320, 240, FALSE);
  EXPECT_FALSE(Viewport.GetViewportRHI().IsValid());
  Viewport.Draw();
  EXPECT_EQ(Client.NumDraws, 0);
  {
    FScopedNullRHI RHI;
    ASSERT_TRUE(Viewport.GetViewportRHI().IsValid());
    EXPECT_EQ(Viewport.GetViewportRHI()->SizeY, 240u);
    Viewport.Draw();
    EXPECT_EQ(Client.NumDraws, 1);
  }
  EXPECT_FALSE(Viewport.GetViewportRHI().IsValid());
}

namespace {

// Pushes on the rendering thread's stack from a command of each frame, as the scene's proxies do.
class FStackUsingClient : public FViewportClient {
public:
  void Draw(FViewport*, FCanvas*) override {
    ENQUEUE_UNIQUE_RENDER_COMMAND(PushFrameMemoryCommand, {
      BYTE* Bytes = GRenderingThreadMemStack.New<BYTE>(4096);
      Bytes[0] = 1;
    });
  }
};

}  // namespace

TEST(Viewport, TheRenderingThreadsFrameMemoryIsReleasedWhenItsFrameEnds) {
  for (const UBOOL bThreaded : {FALSE, TRUE}) {
    SCOPED_TRACE(bThreaded ? "threaded" : "inline");
    FScopedNullRHI RHI;
    FScopedRenderingThread* Thread = bThreaded ? new FScopedRenderingThread : nullptr;
    FStackUsingClient Client;
    {
      FViewport Viewport(&Client);
      Viewport.Resize(320, 240, FALSE);
      FlushRenderingCommands();
      const SIZE_T Before = GRenderingThreadMemStack.GetByteCount();
      for (INT Frame = 0; Frame < 3; ++Frame) Viewport.Draw();
      FlushRenderingCommands();
      EXPECT_EQ(GRenderingThreadMemStack.GetByteCount(), Before);
      EXPECT_EQ(GRenderingThreadMemStack.GetNumMarks(), 0);
    }
    delete Thread;
  }
}
