// The Mantle RHI's construction, viewports, frames and the present with its exclusive retry.
#include "MantleRhi.h"

#include <memory>
#include <string>
#include <vector>

#include "EngineConsoleCommands.h"
#include "MantleResources.h"
#include "MantleStateCommit.h"
#include "MantleTestDevice.h"
#include "MantleViewport.h"
#include "PdRenderSwitches.h"
#include "ScopedEngineConfig.h"
#include "UnConfig.h"

namespace {

// A port with one presentable image and the settings a test gives it; what it logged and how often
// the back-buffer index moved.
class FTestPort final : public IMantlePort {
public:
  GR_IMAGE GetCurrentPresentImage() override { return Image; }
  void AdvanceBackBuffer() override { ++Advances; }
  bool IsExclusiveFullscreenActive() override { return bFullscreen && bExclusive; }
  void GetPresentSettings(bool& _bFullscreen, bool& _bExclusive, bool& _bVSync, bool& _bTripleBuffer) override {
    _bFullscreen = bFullscreen;
    _bExclusive = bExclusive;
    _bVSync = false;
    _bTripleBuffer = false;
  }
  void GetResolution(INT& _OutWidth, INT& _OutHeight) override {
    _OutWidth = 64;
    _OutHeight = 32;
  }
  // Made[0] alone decides where both kinds come from, so the pair must be set and released
  // together: with Made[0] set and Made[1] null, a linear request would return null.
  MantleRenderTarget* GetBackBufferTarget(INT _bSrgb) override {
    if (Made[0]) return _bSrgb ? Made[0] : Made[1];
    return _bSrgb ? &Srgb : &Linear;
  }
  void DrawFinalPass() override { ++FinalPasses; }
  void Log(const TCHAR* _Text) override { Lines.push_back(_Text); }

  GR_IMAGE Image = 0;
  // Both flags start true, so the port reports exclusive full screen until a test clears
  // bFullscreen to get a windowed present.
  bool bFullscreen = true;
  bool bExclusive = true;
  int Advances = 0;
  int FinalPasses = 0;
  MantleRenderTarget Srgb, Linear;
  // Targets of the port's own making (sRGB, linear), which a display change deletes and makes anew.
  MantleRenderTarget* Made[2] = {};
  std::vector<std::string> Lines;
};

// Runs each test on a fresh test device with the port registered. The RHI is not made in SetUp, so
// a test can first set up the configuration or globals its construction reads or changes.
class MantleRhiTest : public MantleDeviceTest {
protected:
  void SetUp() override {
    FMantleMachine Machine;
    Start(Machine);
    Port.Image = MakeImage();
    SetMantlePort(&Port);
  }
  // The RHI goes first, while the port and the device it was made with still exist; only then is
  // the port unregistered and the device stopped.
  void TearDown() override {
    Rhi.reset();
    SetMantlePort(nullptr);
    Stop();
  }
  // Swaps the device for one with other behaviour. The port stays registered, but its image
  // belonged to the stopped device and has to be made again on the new one.
  void Restart(const FMantleMachine& _Machine) {
    Stop();
    Start(_Machine);
    Port.Image = MakeImage();
  }
  // The extent matches what the port's GetResolution reports, 64 by 32. The memory handle that
  // comes with the image is not kept.
  GR_IMAGE MakeImage() {
    GR_WSI_WIN_PRESENTABLE_IMAGE_CREATE_INFO Info;
    Info.format = GR_FORMAT_R8G8B8A8_UNORM;
    Info.extent.width = 64;
    Info.extent.height = 32;
    GR_IMAGE Image = 0;
    GR_GPU_MEMORY Memory = 0;
    grWsiWinCreatePresentableImage(Device.Device, &Info, &Image, &Memory);
    return Image;
  }
  // The new RHI is constructed before reset deletes the previous one, so on a second call in the
  // same test both exist for a moment, and the old destructor runs after the new constructor.
  MantleRhi& Made() {
    Rhi.reset(static_cast<MantleRhi*>(CreateMantleRhi()));
    return *Rhi;
  }

  FScopedEngineConfig Config;
  FTestPort Port;
  std::unique_ptr<MantleRhi> Rhi;
};

TEST_F(MantleRhiTest, AnExclusivePresentThatFailsArmsTheSwitchAndALaterSuccessEndsIt) {
  FMantleMachine Machine;
  // A negative count makes every present fail, which the 1,001 recorded tries below rely on.
  Machine.PresentFailures = -1;
  Restart(Machine);
  // Every try fails: 1,000 tries and one more, then the switch is armed and the frame goes on.
  EXPECT_TRUE(PresentMantleFrame(&Device, Port));
  EXPECT_EQ(Count("grWsiWinQueuePresent"), 1001u);
  EXPECT_EQ(Device.PendingExclusiveSwitch.load(), 3);
  ASSERT_EQ(Port.Lines.size(), 1u);
  EXPECT_EQ(Port.Lines[0],
            "PendingExclusiveFullscreenSwitch - exclusive present failed, trying non-exclusive to exclusive again\n");
  // One step for the whole call, not one for each of the 1,001 tries.
  EXPECT_EQ(Port.Advances, 1) << "the back-buffer index moves on a failure too";


  // Pending and failing again: counted down, reported as done.
  Port.Lines.clear();
  // The recorded calls and the logged lines are emptied, but the pending count of 3 stays on the
  // device, so this second frame starts with the switch armed.
  ClearMantleCalls();
  EXPECT_TRUE(PresentMantleFrame(&Device, Port));
  EXPECT_EQ(Device.PendingExclusiveSwitch.load(), 2);
  ASSERT_EQ(Port.Lines.size(), 1u);
  // The number in the text is the count after the decrement: 3 becomes 2 and 2 is logged.
  EXPECT_EQ(Port.Lines[0], "PendingExclusiveFullscreenSwitch - retry exclusive fullscreen (2)\n");
}

TEST_F(MantleRhiTest, APendingSwitchEndsWithTheFirstSuccessfulPresent) {
  // A windowed present (the display is not owned) that goes through while the settings ask for
  // exclusive full screen.
  Port.bFullscreen = true;
  Port.bExclusive = true;
  Device.PendingExclusiveSwitch = 3;
  // Leaves IsExclusiveFullscreenActive to the interface's default while its settings still ask for
  // exclusive full screen. That split between what is owned and what is wanted is the case under
  // test, and FTestPort cannot give it because it derives both answers from the same two flags.
  class FWindowedPort final : public IMantlePort {
  public:
    // Image, advances and log lines go through to the fixture's port, so the checks below read
    // them from Port.
    explicit FWindowedPort(FTestPort& _Base) : Base(_Base) {}
    GR_IMAGE GetCurrentPresentImage() override { return Base.Image; }
    void AdvanceBackBuffer() override { ++Base.Advances; }
    void GetPresentSettings(bool& _bFullscreen, bool& _bExclusive, bool& _bVSync, bool& _bTripleBuffer) override {
      _bFullscreen = _bExclusive = true;
      _bVSync = _bTripleBuffer = false;
    }
    void Log(const TCHAR* _Text) override { Base.Lines.push_back(_Text); }
    FTestPort& Base;
  } Windowed(Port);
  EXPECT_TRUE(PresentMantleFrame(&Device, Windowed));
  EXPECT_EQ(Count("grWsiWinQueuePresent"), 1u);
  EXPECT_EQ(Device.PendingExclusiveSwitch.load(), 0);
  ASSERT_EQ(Port.Lines.size(), 1u);
  EXPECT_EQ(Port.Lines[0], "PendingExclusiveFullscreenSwitch - success\n");
  // Nothing pending: a success logs nothing.
  EXPECT_TRUE(PresentMantleFrame(&Device, Windowed));
  EXPECT_EQ(Port.Lines.size(), 1u);
  // Two successful presents, one step each, whether or not a switch was pending.
  EXPECT_EQ(Port.Advances, 2);
}

TEST_F(MantleRhiTest, ThePoolIsTheConfiguredMegabytesOnlyWhilePoolingIsOn) {
  // The size is in units of 1,048,576 bytes: 700 * 1,048,576 = 734,003,200. Pooling switched off
  // gives 0 even with a size of 700 configured.
  const struct {
    const TCHAR* UsePool;
    INT PoolSize;
    SQWORD Expected;
  } Cases[] = {{TEXT("False"), 700, 0}, {TEXT("True"), 700, 734003200}, {TEXT("True"), 0, 0}};
  for (const auto& Case : Cases) {
    Config.Set(TEXT("TextureStreaming"), TEXT("UseTexturePool"), Case.UsePool);
    Config.Set(TEXT("TextureStreaming"), TEXT("PoolSize"), *FString::Printf(TEXT("%d"), Case.PoolSize));
    // A value that no case expects, so a result of 0 shows that construction wrote it rather than
    // left it alone.
    TexturePoolSize = 12345;
    Made();
    EXPECT_EQ(TexturePoolSize, Case.Expected) << Case.UsePool << " " << Case.PoolSize;
  }
  TexturePoolSize = 0;
}

TEST_F(MantleRhiTest, ConstructionMakesTheDefaultSamplerAndTheZeroBufferAndTurnsRecordingOn) {
  // Set to 1 beforehand so that the 0 checked after construction can only come from the
  // constructor.
  GParallelSceneRenderDisabled = 1;
  MantleRhi& R = Made();
  EXPECT_EQ(GParallelSceneRenderDisabled, 0);
  EXPECT_NE(R.DefaultSampler, 0u);
  const std::vector<std::string> Samplers = Details("grCreateSampler");
  ASSERT_EQ(Samplers.size(), 1u);
  // rfind from position 0 compares the prefix only; whatever the recorded text says after the
  // addresses is left open.
  EXPECT_EQ(Samplers[0].rfind("filter=0x2385 address=0x2402,0x2402,0x2402", 0), 0u) << Samplers[0];
  ASSERT_NE(R.ZeroBuffer, nullptr);
  EXPECT_EQ(R.GetZeroBuffer(), R.ZeroBuffer) << "made once";
  ASSERT_NE(R.ZeroBuffer->Block, nullptr);
  EXPECT_GE(R.ZeroBuffer->Block->Size, 65536u);
  EXPECT_EQ(GetMantleRhi(), &R);
  EXPECT_EQ(GPixelFormats[PF_ShadowDepth].PlatformFormat, 55u);
  EXPECT_EQ(GPixelFormats[PF_ShadowDepth].BlockBytes, 2);
}

TEST_F(MantleRhiTest, ViewportsMakeTheThreadContextsOnceThePoolAndWrapThePortsTargets) {
  MantleRhi& R = Made();
  // This has to follow Made(), whose construction sets the flag back to 0 and would undo it.
  GParallelSceneRenderDisabled = 1;
  FViewportRHIRef First = R.CreateViewport(nullptr, 0, 0, FALSE);
  EXPECT_EQ(R.GetDrawRecords(), nullptr) << "no draw records while recording is off";
  // Recording is on again before the second viewport, which is the one expected to make the draw
  // records.
  GParallelSceneRenderDisabled = 0;
  ASSERT_TRUE(First);
  MantleViewport& Viewport = *static_cast<MantleViewport*>(First.GetReference());
  EXPECT_EQ(Viewport.SizeX, 64u) << "the port's size, not the engine's";
  // Addresses are compared: the surfaces point at the port's own targets and hold no copies, so
  // they depend on the port keeping those targets alive.
  EXPECT_EQ(Viewport.BackBuffer->Color, &Port.Srgb);
  EXPECT_EQ(Viewport.SecondSurface->Color, &Port.Linear);
  // A plain pointer that holds no reference. Once the second viewport has replaced the objects, it
  // serves only for comparing addresses.
  MantleContext* FirstContext = R.ThreadContextObjects[0];
  ASSERT_NE(FirstContext, nullptr);
  EXPECT_EQ(R.CurrentContextObjects[0], FirstContext);
  EXPECT_EQ(GetPerThreadRenderState().CurrentContext, FirstContext);

  // What the first objects hold goes with them when a later viewport replaces them.
  TRefCountPtr<MantleSurface> Held = new MantleSurface(8, 8, PF_A8R8G8B8, 0, nullptr, FALSE, nullptr, nullptr, 0);
  FirstContext->SetRenderTarget(Held.GetReference(), nullptr);
  // One reference is Held's and one the context's. The count falls back to 1 below when the
  // context is released, which shows that it dropped its target.
  EXPECT_EQ(FDynamicRHI::GetResourceHandleRefCount(Held.GetReference()), 2u);
  FViewportRHIRef Second = R.CreateViewport(nullptr, 0, 0, FALSE);
  EXPECT_EQ(FDynamicRHI::GetResourceHandleRefCount(Held.GetReference()), 1u) << "the replaced objects are released";
  const DrawRecord* Pool = R.GetDrawRecords();
  EXPECT_NE(Pool, nullptr);
  EXPECT_NE(R.ThreadContextObjects[0], FirstContext) << "new thread context objects (the old ones released)";
  FViewportRHIRef Third = R.CreateViewport(nullptr, 0, 0, FALSE);
  EXPECT_EQ(R.GetDrawRecords(), Pool) << "the pool is made once";
  EXPECT_EQ(R.Viewports.size(), 3u);

  // A resize to the same size still wraps the targets afresh; re-entering full screen does nothing.
  const MantleSurface* Before = Viewport.BackBuffer.GetReference();
  // This reference keeps the old surface alive through the resize. Without it the new surface
  // could be allocated at the freed address, and the comparison with Before would fail by chance.
  TRefCountPtr<MantleSurface> Kept = Viewport.BackBuffer;
  R.ResizeViewport(First, 64, 32, TRUE);
  EXPECT_NE(Viewport.BackBuffer.GetReference(), Before);
  EXPECT_EQ(Viewport.BackBuffer->Color, &Port.Srgb);
  EXPECT_EQ(Viewport.bFullscreen, 1u);
  Viewport.ReenterFullscreen(TRUE);
  EXPECT_EQ(Viewport.bActivated, 1u);
  EXPECT_TRUE(R.IsViewportActivated(First));
  EXPECT_FALSE(R.IsViewportActivated(nullptr));

  // Second was the last reference to that viewport, so clearing it destroys the viewport and the
  // list goes from three to two.
  Second = nullptr;
  EXPECT_EQ(R.Viewports.size(), 2u) << "a destroyed viewport leaves the list";
  // The per-thread state outlives the RHI, so its pointer to a thread context object is cleared
  // before TearDown destroys the RHI that made it.
  GetPerThreadRenderState().CurrentContext = nullptr;
}

TEST_F(MantleRhiTest, AFrameSubmitsTheRenderingThreadsBuffersInOrderThenPresentsOnce) {
  MantleRhi& R = Made();
  FViewportRHIRef Viewport = R.CreateViewport(nullptr, 0, 0, FALSE);
  // With this flag off the port no longer reports exclusive full screen, so the frame takes the
  // windowed present and needs a single try.
  Port.bFullscreen = false;
  ClearMantleCalls();
  R.BeginDrawingViewport(Viewport);
  EXPECT_TRUE(R.IsDrawingViewport());
  // Two command buffers recorded by the rendering thread alone.
  MantleCommandBuffer* FirstBuffer = CurrentCommandBuffer(Main());
  // Moves the main context on to a second buffer, so that the frame end has two to submit and
  // their order against the present can be seen.
  NextCommandBuffer(Main(), Device.UniversalQueue, true);
  MantleCommandBuffer* SecondBuffer = CurrentCommandBuffer(Main());
  R.EndDrawingViewport(Viewport, TRUE, FALSE);
  EXPECT_FALSE(R.IsDrawingViewport());
  EXPECT_EQ(Port.FinalPasses, 1);
  std::vector<std::string> Order;
  // Only submits and presents are kept from the record; other calls may fall between them without
  // upsetting the comparison.
  for (const FMantleCall& Call : GetMantleCalls()) {
    if (Call.Name == "grQueueSubmit" || Call.Name == "grWsiWinQueuePresent") Order.push_back(Call.Name);
  }
  EXPECT_EQ(Order, (std::vector<std::string>{"grQueueSubmit", "grQueueSubmit", "grWsiWinQueuePresent"}));
  EXPECT_EQ(FirstBuffer->State, MantleBuffer_Submitted);
  EXPECT_EQ(SecondBuffer->State, MantleBuffer_Submitted);
  EXPECT_TRUE(Main().Active.empty()) << "the next frame starts with an empty main context";
  EXPECT_EQ(GetMantleContext(MantleMainContextIndex), R.Head);

  // Without the present flag the frame is submitted but not presented.
  R.BeginDrawingViewport(Viewport);
  // Called for its effect, not its result: it gives the frame a command buffer, so there is
  // something to submit at the end.
  CurrentCommandBuffer(Main());
  ClearMantleCalls();
  R.EndDrawingViewport(Viewport, FALSE, FALSE);
  EXPECT_EQ(Count("grQueueSubmit"), 1u);
  EXPECT_EQ(Count("grWsiWinQueuePresent"), 0u);
  GetPerThreadRenderState().CurrentContext = nullptr;
}

TEST_F(MantleRhiTest, TheLastThreadToLeaveASlotClosesIt) {
  MantleRhi& R = Made();
  const INT Contexts = RenderContextCount;
  // Raised just for CreateViewport, which makes one object for each context, and put back at once
  // so that later tests see the earlier value.
  RenderContextCount = 2;
  FViewportRHIRef Viewport = R.CreateViewport(nullptr, 0, 0, FALSE);
  RenderContextCount = Contexts;
  MantleContext* Thread0 = R.ThreadContextObjects[0];
  MantleContext* Thread1 = R.ThreadContextObjects[1];
  ASSERT_NE(Thread1, nullptr) << "RenderContextCount gives the workers' objects";
  ASSERT_EQ(R.JoinCommandSlot(*Thread0, 3), 1);
  ASSERT_EQ(R.JoinCommandSlot(*Thread1, 3), 1);
  // The worker leaves first. Its own index and its Mantle context are cleared at once, but the
  // slot's status word stays 0 because Thread0 is still joined to slot 3; it becomes 2 when
  // Thread0 leaves as well.
  Thread1->LeaveCommandSlot();
  EXPECT_EQ(R.StatusWords[3].load(), 0u) << "the rendering thread still records";
  EXPECT_EQ(Thread1->JoinedIndex, -1);
  EXPECT_EQ(GetMantleContext(MantleMainContextIndex + 1), nullptr);
  Thread0->LeaveCommandSlot();
  EXPECT_EQ(R.StatusWords[3].load(), 2u);
  GetPerThreadRenderState().CurrentContext = nullptr;
}

TEST_F(MantleRhiTest, ADisplayChangeLeavesNothingPointingAtThePortsOldTargets) {
  MantleRhi& R = Made();
  // The handles are plain numbers derived from the image: 0x7000 gives view 0x7001 for sRGB and
  // 0x7002 for linear. This lets a recorded bind show which set of targets it used.
  const auto MakeTargets = [&](GR_IMAGE _Image) {
    Port.Made[0] = MakeMantleRenderTarget(_Image, 0, _Image + 1, GR_FORMAT_R8G8B8A8_SRGB, 64, 32, 0, 0, false);
    Port.Made[1] = MakeMantleRenderTarget(_Image, 0, _Image + 2, GR_FORMAT_R8G8B8A8_UNORM, 64, 32, 0, 0, false);
  };
  // The targets must exist before the viewport is created, or it would wrap the port's Srgb and
  // Linear members instead.
  MakeTargets(0x7000);
  FViewportRHIRef Handle = R.CreateViewport(nullptr, 0, 0, FALSE);
  MantleViewport& Viewport = *static_cast<MantleViewport*>(Handle.GetReference());
  Port.bFullscreen = false;
  R.BeginDrawingViewport(Handle);
  MantleContext& Context = *R.ThreadContextObjects[0];
  ASSERT_EQ(Context.ColorTargets[0].GetReference(), Viewport.BackBuffer.GetReference());
  // Stands for a reference the engine keeps across the display change; it keeps the surface object
  // alive after the viewport and the context have let go of it.
  FSurfaceRHIRef EngineHeld = R.GetViewportBackBuffer(Handle);
  R.EndDrawingViewport(Handle, FALSE, FALSE);
  // Bound again after the frame's end, so that the context certainly holds the surface when its
  // target is deleted between frames.
  Context.SetRenderTarget(Viewport.BackBuffer.GetReference(), nullptr);

  // The port's display change: both targets deleted, then made anew over another image.
  for (MantleRenderTarget*& Target : Port.Made) ReleaseMantleRenderTarget(Target);
  EXPECT_EQ(Context.ColorTargets[0].GetReference(), nullptr) << "the context let go of the surface";
  EXPECT_EQ(static_cast<MantleSurface*>(EngineHeld.GetReference())->Color, nullptr)
      << "what the engine still holds shows no target rather than a deleted one";
  EXPECT_EQ(Viewport.SecondSurface->Color, nullptr);
  ClearMantleCalls();
  EXPECT_TRUE(CommitGraphicsState(Context, true, 0));
  // No colour view is listed, only the empty depth: the commit binds nothing in place of the
  // deleted target.
  EXPECT_EQ(Details("grCmdBindTargets"), std::vector<std::string>{" depth=0x0"});
  MakeTargets(0x7100);

  // The next frame draws into the new targets.
  R.BeginDrawingViewport(Handle);
  EXPECT_EQ(Viewport.BackBuffer->Color, Port.Made[0]);
  EXPECT_EQ(Viewport.SecondSurface->Color, Port.Made[1]);
  EXPECT_EQ(Context.ColorTargets[0].GetReference(), Viewport.BackBuffer.GetReference());
  ClearMantleCalls();
  EXPECT_TRUE(CommitGraphicsState(Context, true, 0));
  // 0x7100 + 1 is the sRGB view of the new set; a stale binding would have shown 0x7001.
  EXPECT_EQ(Details("grCmdBindTargets"), std::vector<std::string>{"0x7101 depth=0x0"});
  R.EndDrawingViewport(Handle, FALSE, FALSE);
  // The viewport and the engine's reference go first, so no surface still wraps the port's targets
  // when the loop below releases them.
  Handle = nullptr;
  EngineHeld = nullptr;
  for (MantleRenderTarget*& Target : Port.Made) ReleaseMantleRenderTarget(Target);
  GetPerThreadRenderState().CurrentContext = nullptr;
}

}  // namespace
