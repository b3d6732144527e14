// The draw-time state commit, vertex streams, clears, draws, recorded draws and resolve copies, as
// the headless driver records them: what each draw had bound, and the calls in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "D3D11Resources.h"
#include "MantleDepthOfField.h"
#include "MantleDraws.h"
#include "MantleRenderState.h"
#include "MantleResolve.h"
#include "MantleResources.h"
#include "MantleShaderTestSupport.h"
#include "MantleShaders.h"
#include "MantleStateCommit.h"
#include "MantleStates.h"
#include "MantleVertexDeclaration.h"
#include "PipelineCacheManager.h"
#include "UnOutputDevice.h"
#include "WinDebugOutput.h"

namespace {

using namespace MantleTest;

// The shift binds tighter than the or, so the value is 0x08 + 0x10000 = 0x10008.
constexpr GR_FORMAT ColorFormat = 0x08 | 1u << 16;

// Base of the draw tests: it owns a render state and the objects bound to it. Surfaces and
// textures mostly carry invented handles, which the headless driver records, so a test can
// recognise them in a draw's snapshot.
class MantleDrawTest : public FShaderDeviceTest {
protected:
  void SetUp() override {
    FShaderDeviceTest::SetUp();
    ResetMantleStateObjects();
    // Pipelines are created on this device, so it is set after the base class has started the
    // driver, and must be set again by a test that restarts it.
    GetPipelineCacheManager().Device = GrDevice();
    // With a write mask of 0 the pipeline key holds no colour formats, so the tests start with the
    // four colour channels enabled.
    State.SetColorWriteMask(0xF);
  }
  void TearDown() override {
    // The render state lets go first, since it holds references to the surfaces and textures
    // cleared next. The device is torn down last, when nothing made on it is held here any more.
    State.ResetRenderState(true);
    State.BoundShaderState.SafeRelease();
    Surfaces.clear();
    Textures.clear();
    Ring.Empty();
    // The defaults and clear resources are shared by the whole process. Some tests point them at
    // objects of their own, which must not reach the next test.
    GetMantleCommitDefaults() = MantleCommitDefaults();
    GetMantleClearResources() = MantleClearResources();
    FShaderDeviceTest::TearDown();
  }
  // Gives each shader different code, starting with 0xA001. The counter runs on across tests, so
  // no two shaders made here have the same salt and share a pipeline by accident.
  static uint32_t Salt() {
    static uint32_t Next = 0xA000;
    return ++Next;
  }
  // A vertex shader reading cb0, t0 and t5 and a pixel shader sampling t2 through s0.
  FBoundShaderStateRHIRef Shaders() {
    FVertexDeclarationRHIRef Declaration = CreateMantleVertexDeclaration(Declare({{VEU_Position, 0, 0}}));
    FVertexShaderRHIRef Vertex = CreateMantleVertexShader(VertexShaderCode({{"POSITION", 0}}, Salt(), true));
    FPixelShaderRHIRef Pixel = CreateMantlePixelShader(PixelShaderCode(Salt(), 2));
    return CreateMantleBoundShaderState(&Ring, Declaration, nullptr, Vertex, Pixel, nullptr, nullptr);
  }
  PipelineSet& SetOf(const FBoundShaderStateRHIRef& _State) {
    return *static_cast<MantleBoundShaderState*>(_State.GetReference())->Set;
  }
  // The view handle is the image handle plus one, so a target made from 0x5000 shows up in a draw
  // as view 0x5001. The surface is kept in Surfaces, which keeps the returned raw pointer valid
  // until TearDown.
  MantleSurface* Color(uint32_t _Width, uint32_t _Height, GR_IMAGE _Image, FRHITexture* _Resolve = nullptr) {
    auto* Surface = new MantleSurface(_Width, _Height, PF_A8R8G8B8, 0, _Resolve, TEXT(""));
    Surface->Color =
        MakeMantleRenderTarget(_Image, 0, _Image + 1, ColorFormat, (int32_t)_Width, (int32_t)_Height, 0, 0, false);
    // The target keeps a pointer to this element. A deque does not move its elements when it grows
    // at the end; in a vector the next call could invalidate the pointers handed out earlier.
    States.emplace_back();
    Surface->Color->States = &States.back();
    Surfaces.push_back(Surface);
    return Surface;
  }
  // A depth target of its own image (D24S8), with its writable and read-only views.
  MantleSurface* Depth(uint32_t _Width, uint32_t _Height) {
    auto* Surface = new MantleSurface(_Width, _Height, PF_DepthStencil, 0, nullptr, TEXT(""));
    Surface->Depth = new MantleDepthTarget(_Width, _Height, 45, 1, 1);
    Surfaces.push_back(Surface);
    return Surface;
  }
  // Follows the same rule as the colour targets: the view is the image handle plus one, and
  // Textures holds the reference behind the returned pointer.
  MantleRhiTexture2D* Texture(uint32_t _Width, uint32_t _Height, GR_IMAGE _Image) {
    auto* Made = new MantleRhiTexture2D(_Width, _Height, 1, PF_A8R8G8B8, 0);
    Made->Image = new MantleTextureImage();
    Made->Image->Image = _Image;
    Made->Image->View = _Image + 1;
    Made->Image->Width = _Width;
    Made->Image->Height = _Height;
    Textures.push_back(Made);
    return Made;
  }
  // A state ready to draw: the shaders, one colour target of 64 x 64, the whole of it in view.
  FBoundShaderStateRHIRef Ready() {
    FBoundShaderStateRHIRef Bound = Shaders();
    State.SetBoundShaderState(Bound, -1, -1);
    State.SetRenderTarget(Color(64, 64, 0x5000), nullptr);
    return Bound;
  }
  // Looks up what the driver was given when the draw's pipeline was created, so the tests check
  // the key as it arrived there. A draw without a known pipeline fails the expectation.
  FMantlePipelineDescription Pipeline(const FMantleDrawState& _Draw) {
    FMantlePipelineDescription Description;
    EXPECT_TRUE(DescribeMantlePipeline(_Draw.Pipeline, &Description));
    return Description;
  }

  BoundShaderStateRing Ring;
  MantleRenderState State{nullptr};
  std::vector<FSurfaceRHIRef> Surfaces;
  std::vector<FTextureRHIRef> Textures;
  // TearDown does not clear this one, so the image states outlive the surfaces that point into
  // them.
  std::deque<ImageStateCache> States;
};

TEST_F(MantleDrawTest, EqualDrawsBindStatesAndPipelineOnceAndANewCommandBufferBindsThemAgain) {
  Ready();
  ClearMantleCalls();
  MantleDrawPrimitive(State, 0, 0, 1);
  MantleDrawPrimitive(State, 0, 0, 1);
  // The first draw binds five state objects, the second none, because nothing changed in between.
  EXPECT_EQ(Count("grCmdBindStateObject"), 5u);
  EXPECT_EQ(Count("grCmdBindPipeline"), 1u);
  EXPECT_EQ(Count("grCmdBindTargets"), 1u);
  EXPECT_EQ(Count("grCmdBindIndexData"), 2u) << "index data on every commit";
  std::vector<FMantleDrawState> Draws = GetMantleDraws();
  ASSERT_EQ(Draws.size(), 2u);
  EXPECT_NE(Draws[0].Pipeline, 0u);
  // The second draw bound no state objects itself. Its snapshot still holds them because bindings
  // stay in effect within a command buffer.
  for (GR_STATE_OBJECT Object : Draws[1].States) EXPECT_NE(Object, 0u);
  ASSERT_EQ(Draws[1].ColorTargetCount, 1u);
  EXPECT_EQ(Draws[1].ColorTargets[0].view, 0x5001u);
  EXPECT_EQ(Draws[1].ColorTargets[0].colorTargetState, 0x130Au);

  ClearMantleCalls();
  // A new command buffer starts without bindings, so what the commit remembers as bound no longer
  // holds. The next draw must bind the five states, the pipeline and the targets again though the
  // render state is unchanged.
  NextCommandBuffer(Main(), Device.UniversalQueue, true);
  MantleDrawPrimitive(State, 0, 0, 1);
  EXPECT_EQ(Count("grCmdBindStateObject"), 5u);
  EXPECT_EQ(Count("grCmdBindPipeline"), 1u);
  EXPECT_EQ(Count("grCmdBindTargets"), 1u);
  Draws = GetMantleDraws();
  ASSERT_EQ(Draws.size(), 1u);
  EXPECT_NE(Draws[0].CmdBuffer, 0u);
  EXPECT_EQ(Draws[0].ColorTargetCount, 1u) << "bound again in the new buffer";
}

TEST_F(MantleDrawTest, BlendWriteMaskAndDepthWritesShapeThePipelineKey) {
  Ready();
  // Target 0 blends and independent blending is off: all eight targets blend alike.
  FBlendStateInitializerRHI Blend;
  Blend.ColorBlendOperation = BO_Add;
  Blend.ColorSourceBlendFactor = BF_SourceAlpha;
  Blend.ColorDestBlendFactor = BF_InverseSourceAlpha;
  State.SetBlendState(CreateMantleBlendState(Blend));
  MantleDrawPrimitive(State, 0, 0, 1);
  // One bit per colour target, so 0xFF means that the eight targets all blend, although one
  // description was given.
  EXPECT_EQ(State.BlendEnableBits, 0xFF);
  // The draw list grows through the test because it is not cleared, so the last entry is the draw
  // just made.
  const FMantlePipelineDescription Blended = Pipeline(GetMantleDraws().back());
  for (const GR_PIPELINE_CB_TARGET_STATE& Target : Blended.Info.cbState.target) EXPECT_EQ(Target.blendEnable, 1u);
  EXPECT_EQ(Blended.Info.cbState.target[0].format, ColorFormat);

  // No colour writes: eight zero formats though a target is bound.
  State.SetColorWriteMask(0);
  // Only the write mask has changed since the last draw. The target stays set, which shows that
  // the mask and not a missing target clears the formats.
  MantleDrawPrimitive(State, 0, 0, 1);
  for (const GR_PIPELINE_CB_TARGET_STATE& Target : Pipeline(GetMantleDraws().back()).Info.cbState.target) {
    EXPECT_EQ(Target.format, 0u);
  }

  // Depth writes off: depth format 0 in the key, the read-only view bound; on: the writable one.
  State.SetColorWriteMask(0xF);
  MantleSurface* DepthSurface = Depth(64, 64);
  State.SetRenderTarget(Color(64, 64, 0x5100), DepthSurface);
  FDepthStateInitializerRHI Reading;
  Reading.bEnableDepthWrite = FALSE;
  State.SetDepthState(CreateMantleDepthState(Reading));
  MantleDrawPrimitive(State, 0, 0, 1);
  FMantleDrawState Draw = GetMantleDraws().back();
  // With depth writes off the draw needs no write access to the depth image. The choice of view
  // and the format in the key both follow the depth state, so the two have to change together.
  EXPECT_EQ(Draw.DepthTarget.view, DepthSurface->Depth->ReadOnlyView);
  EXPECT_EQ(Pipeline(Draw).Info.dbState.format, 0u);
  FDepthStateInitializerRHI Writing;
  Writing.bEnableDepthWrite = TRUE;
  State.SetDepthState(CreateMantleDepthState(Writing));
  MantleDrawPrimitive(State, 0, 0, 1);
  Draw = GetMantleDraws().back();
  EXPECT_EQ(Draw.DepthTarget.view, DepthSurface->Depth->View);
  // Without this check the two comparisons of views could both pass on a single view. The check
  // that the format is not 0 does the same for the format comparisons.
  EXPECT_NE(DepthSurface->Depth->View, DepthSurface->Depth->ReadOnlyView);
  EXPECT_EQ(Pipeline(Draw).Info.dbState.format, DepthSurface->Depth->Format);
  EXPECT_NE(DepthSurface->Depth->Format, 0u);
}

TEST_F(MantleDrawTest, ATopologyOrTargetFormatChangeBetweenDrawsFindsItsOwnPipeline) {
  Ready();
  MantleDrawPrimitive(State, 0, 0, 1);
  MantleDrawPrimitive(State, 2, 0, 1);  // a line list after a triangle list
  MantleSurface* Wide = Color(64, 64, 0x5200);
  // The format is changed before the surface is set. The size stays 64 x 64 and the next draw is
  // again a line list, so the third draw's key differs from the second's in the target format.
  Wide->Color->Format = 0x0F | 5u << 16;
  State.SetRenderTarget(Wide, nullptr);
  MantleDrawPrimitive(State, 2, 0, 1);
  const std::vector<FMantleDrawState> Draws = GetMantleDraws();
  ASSERT_EQ(Draws.size(), 3u);
  const FMantlePipelineDescription Lines = Pipeline(Draws[1]);
  EXPECT_EQ(Pipeline(Draws[0]).Info.iaState.topology, 0x2003u);
  EXPECT_EQ(Lines.Info.iaState.topology, 0x2001u);
  // The change of topology leaves the rest of the key alone: the second pipeline still has the
  // first target's format.
  EXPECT_EQ(Lines.Info.cbState.target[0].format, ColorFormat);
  EXPECT_EQ(Pipeline(Draws[2]).Info.cbState.target[0].format, 0x0Fu | 5u << 16);
}

TEST_F(MantleDrawTest, EqualDescriptionsShareAStateObjectAndScissorsOffAreZero) {
  Ready();
  MantleDrawPrimitive(State, 0, 0, 1);
  // Counted after the first draw, so the viewport object for this size is already included and any
  // increase comes from the scissor.
  const uint32_t Viewports = GetMantleStateObjectCount(MantleState_Viewport);
  // Rectangles held while scissoring is off do not reach the description.
  State.SetScissorRect(FALSE, 1, 2, 30, 40);
  MantleDrawPrimitive(State, 0, 0, 1);
  State.SetScissorRect(FALSE, 5, 6, 7, 8);
  MantleDrawPrimitive(State, 0, 0, 1);
  // Two different rectangles were set, yet no object was added: while scissoring is off the
  // description holds zeros. Otherwise each rectangle would make a state object of its own.
  EXPECT_EQ(GetMantleStateObjectCount(MantleState_Viewport), Viewports);
  // The same rectangle as in the last call; just the enable flag differs, and that alone makes one
  // more object.
  State.SetScissorRect(TRUE, 5, 6, 7, 8);
  MantleDrawPrimitive(State, 0, 0, 1);
  EXPECT_EQ(GetMantleStateObjectCount(MantleState_Viewport), Viewports + 1);
  const std::vector<FMantleDrawState> Draws = GetMantleDraws();
  EXPECT_EQ(Draws[1].States[MantleState_Viewport], Draws[0].States[MantleState_Viewport]);
  EXPECT_NE(Draws[3].States[MantleState_Viewport], Draws[0].States[MantleState_Viewport]);
}

TEST_F(MantleDrawTest, The195IndexDrawOfTheListedShadersIsSkippedButCounted) {
  const FBoundShaderStateRHIRef Bound = Ready();
  // The hashes are overwritten in the set itself, so these test shaders pass for the ones the rule
  // lists.
  PipelineSet& Set = SetOf(Bound);
  Set.Hashes[PipelinePart_Declaration] = MantleSkipDeclarationHash;
  Set.Hashes[PipelinePart_Vertex] = MantleSkipVertexHash;
  Set.Hashes[PipelinePart_Pixel] = MantleSkipPixelHash;
  auto* Indices = new MantleIndexBuffer(2, 1024, 0);
  // Holds the reference that keeps the raw pointer valid for the draws below.
  FIndexBufferRHIRef Keep = Indices;
  ClearMantleCalls();
  MantleDrawIndexedPrimitive(State, Indices, 0, 0, 0, 0, 0, 65);  // 195 indices
  EXPECT_EQ(Count("grCmdDrawIndexed"), 0u);
  EXPECT_EQ(State.DrawCount, 1u);
  // A strip of n triangles takes n + 2 indices, here 194 + 2 = 196. One index more than the rule
  // names, and the same shaders are drawn. The detail reads first index + count, vertex offset,
  // first instance + count.
  MantleDrawIndexedPrimitive(State, Indices, 1, 0, 0, 0, 0, 194);  // a strip of 196
  EXPECT_EQ(Details("grCmdDrawIndexed"), std::vector<std::string>({"0+196 0 0+1"}));
  // The instanced form is not subject to the rule.
  State.InstanceCount = 2;
  MantleDrawIndexedPrimitive(State, Indices, 0, 0, 0, 0, 0, 65);
  EXPECT_EQ(Details("grCmdDrawIndexed").back(), "0+195 0 0+2");
  // The skipped draw counts like the two recorded ones: 1 + 1 + 1.
  EXPECT_EQ(State.DrawCount, 3u);
}

TEST_F(MantleDrawTest, EqualDrawsShareTheirDescriptorSlotsAndAChangedTextureIsBoundAfresh) {
  const FBoundShaderStateRHIRef Bound = Ready();
  // The pixel shader's t2 in the draw's descriptor slots.
  const auto PixelTexture = [&](const FMantleDrawState& _Draw) {
    uint32_t Slot = 0;
    // Slots are handed out in record order, but records of a class above 3 take none and must not
    // advance the count. Classes 0, 4, 1 would give slot 0, no slot, slot 1.
    for (const DescriptorSlotRecord& Record : SetOf(Bound).Slots) {
      if (Record.ClassCode > 3) continue;
      if (Record.ClassCode == 1 && Record.Stage == 1 && Record.Register == 2) {
        GR_OBJECT Object = 0;
        // A descriptor set is shared by many ranges, so the slot counted here is relative to the
        // offset the draw was bound at.
        DescribeMantleDescriptorSlot(_Draw.DescriptorSet, _Draw.DescriptorOffset + Slot, &Object);
        return Object;
      }
      ++Slot;
    }
    // No such record: 0 matches none of the expected views, so the comparisons below fail.
    return GR_OBJECT(0);
  };
  MantleSetPixelTexture(State, 2, Texture(4, 4, 0x6100));
  ClearMantleCalls();
  MantleDrawPrimitive(State, 0, 0, 1);
  MantleDrawPrimitive(State, 0, 0, 1);
  EXPECT_EQ(Count("grCmdBindDescriptorSet"), 1u) << "the second draw's slots are the first's";
  MantleSetPixelTexture(State, 2, Texture(4, 4, 0x6200));
  // The first two draws refer to slots the GPU reads later. Writing the new texture into the same
  // slots would change what those draws see, so the third draw needs a range of its own.
  MantleDrawPrimitive(State, 0, 0, 1);
  EXPECT_EQ(Count("grCmdBindDescriptorSet"), 2u);
  NextCommandBuffer(Main(), Device.UniversalQueue, true);
  MantleDrawPrimitive(State, 0, 0, 1);
  EXPECT_EQ(Count("grCmdBindDescriptorSet"), 3u) << "a new command buffer binds its own";
  const std::vector<FMantleDrawState> Draws = GetMantleDraws();
  ASSERT_EQ(Draws.size(), 4u);
  // The slots are read after the last draw. The first two still hold 0x6101, so this also proves
  // that the later draws did not overwrite the earlier range.
  const GR_OBJECT Read[4] = {PixelTexture(Draws[0]), PixelTexture(Draws[1]), PixelTexture(Draws[2]),
                             PixelTexture(Draws[3])};
  EXPECT_EQ(Read[0], 0x6101u);
  EXPECT_EQ(Read[1], 0x6101u);
  EXPECT_EQ(Read[2], 0x6201u);
  EXPECT_EQ(Read[3], 0x6201u);
}

TEST_F(MantleDrawTest, UnsetSlotsReadTheZeroBufferTheDefaultTextureAndTheDefaultSampler) {
  GpuMemoryBlock* Zero = nullptr;
  ASSERT_EQ(GetGpuMemoryManager().AllocateMemory(65536, Zero, 1, 0, 0, 16, false, nullptr, GR_MEMORY_PRIORITY_NORMAL, 0, 0),
            GR_SUCCESS);
  MantleRhiTexture2D* Fallback = Texture(4, 4, 0x7000);
  // The defaults are in place before the draw because the commit fills the unset slots from them.
  GetMantleCommitDefaults().ZeroBuffer = Zero;
  GetMantleCommitDefaults().DefaultSampler = 0x7777;
  GetMantleCommitDefaults().DefaultTexture = Fallback->Image;
  const FBoundShaderStateRHIRef Bound = Ready();
  MantleDrawPrimitive(State, 0, 0, 1);
  const FMantleDrawState Draw = GetMantleDraws().back();
  ASSERT_NE(Draw.DescriptorSet, 0u);
  // The flags start false, so a class that has no record in the shaders' slots also fails the
  // test.
  bool bZero = false, bTexture = false, bSampler = false;
  const std::vector<DescriptorSlotRecord>& Records = SetOf(Bound).Slots;
  uint32_t Slot = 0;
  for (const DescriptorSlotRecord& Record : Records) {
    if (Record.ClassCode > 3) continue;
    GR_OBJECT Object = 0;
    // Kind tells what a slot holds: 1 a memory view, 2 an image view, 3 a sampler, and 0 nothing.
    // The object is the memory, view or sampler handle, so the texture shows as 0x7000 + 1.
    const int32_t Kind = DescribeMantleDescriptorSlot(Draw.DescriptorSet, Draw.DescriptorOffset + Slot, &Object);
    if (Record.ClassCode == 0) bZero = Kind == 1 && Object == Zero->Memory;
    if (Record.ClassCode == 1) bTexture = Kind == 2 && Object == 0x7001;
    if (Record.ClassCode == 2) bSampler = Kind == 3 && Object == 0x7777;
    ++Slot;
  }
  EXPECT_TRUE(bZero);
  EXPECT_TRUE(bTexture);
  EXPECT_TRUE(bSampler);
  // The state keeps a pointer to the sampler's handle and not the handle itself, so it is checked
  // for null before it is read.
  ASSERT_NE(State.SamplerHolders[0], nullptr);
  EXPECT_EQ(*State.SamplerHolders[0], 0x7777u) << "the default sampler stays in the slot";
  delete Zero;
}

TEST_F(MantleDrawTest, ARefusedPipelineIsKeptWithoutPipelineAndDrawsNothing) {
  // The driver is restarted on a machine where creating a graphics pipeline fails. The cache's
  // device belongs to the first start and has to be set again.
  Stop();
  FMantleMachine Machine;
  Machine.FailingCalls = {"grCreateGraphicsPipeline"};
  Start(Machine);
  GetPipelineCacheManager().Device = GrDevice();
  const FBoundShaderStateRHIRef Bound = Ready();
  ClearMantleCalls();
  MantleDrawPrimitive(State, 0, 0, 1);
  MantleDrawPrimitive(State, 0, 0, 1);
  // The failure is stored as a variant with pipeline 0. The second draw finds that variant under
  // the same key, so it neither asks the driver again nor records a draw, yet it is counted.
  EXPECT_EQ(Count("grCreateGraphicsPipeline"), 1u) << "not asked again for the same key";
  EXPECT_EQ(Count("grCmdDraw"), 0u);
  EXPECT_EQ(Count("grCmdBindPipeline"), 0u);
  const PipelineSet& Set = SetOf(Bound);
  ASSERT_EQ(Set.Variants.size(), 1u);
  EXPECT_EQ(Set.Variants.front().Pipeline, 0u);
  EXPECT_EQ(State.DrawCount, 2u);
}

TEST_F(MantleDrawTest, AStreamViewCoversWholeVerticesFromItsOffset) {
  struct FRow {
    uint32_t Stride, Offset, Alignment;
    uint64_t Range, ViewStride;
  };
  // The range is the whole strides that fit after the offset. (1000 - 100) / 24 gives 37, and 37 x
  // 24 = 888. Stride 0 falls back to the buffer's alignment, or to 16 if that is 0 too: 62 x 16 =
  // 992, and 992 / 12 gives 82 x 12 = 984. An offset past the end gives 0 and does not wrap.
  const FRow Rows[] = {{24, 100, 0, 888, 24}, {0, 0, 0, 992, 16}, {0, 8, 12, 984, 12}, {24, 2000, 0, 0, 24}};
  for (const FRow& Row : Rows) {
    auto* Buffer = new MantleVertexBuffer(1000, 0);
    FVertexBufferRHIRef Keep = Buffer;
    Buffer->Buffer.Alignment = Row.Alignment;
    ASSERT_EQ(GetGpuMemoryManager().AllocateMemory(1000, Buffer->Buffer.Block, 1, 0, 0, 16, false, nullptr,
                                                   GR_MEMORY_PRIORITY_NORMAL, 0, 0),
              GR_SUCCESS);
    // The range is worked out from the block's size, so it is pinned to 1000 whatever size the
    // allocator settled on.
    Buffer->Buffer.Block->Size = 1000;
    SetStreamSource(State, 3, Buffer, Row.Stride, Row.Offset, 1);
    const GR_MEMORY_VIEW_ATTACH_INFO& View = State.StreamViews[3];
    EXPECT_EQ(View.range, Row.Range) << Row.Stride << " " << Row.Offset;
    EXPECT_EQ(View.stride, Row.ViewStride);
    // The view counts from the start of the memory, not of the block, so the block's own offset is
    // added. This holds for the empty range as well.
    EXPECT_EQ(View.offset, Buffer->Buffer.Block->Offset + Row.Offset);
    EXPECT_EQ(View.state, 0x1201u);
  }
  // The last buffer went out of scope with its pass, so the stream slot is let go before TearDown
  // resets the state.
  State.StreamBlocks[3] = nullptr;
}

TEST_F(MantleDrawTest, TheIndexDataAnIndexedDrawLeftBoundOutlivesTheCallersBuffer) {
  Ready();
  FIndexBufferRHIRef Indices = CreateMantleIndexBuffer(2, 12, nullptr, 0);
  auto* Buffer = static_cast<MantleIndexBuffer*>(Indices.GetReference());
  ASSERT_NE(Buffer->Buffer.Block, nullptr);
  // Taken while the buffer is still held; after the reference is dropped its block may no longer
  // be read through this pointer.
  const std::string Memory = Hex(Buffer->Buffer.Block->Memory);
  MantleDrawIndexedPrimitive(State, Indices, 0, 0, 0, 4, 0, 2);
  Indices = nullptr;  // the engine is done with it; the state still binds its index data
  ClearMantleCalls();
  MantleDrawPrimitive(State, 0, 0, 1);
  // A draw without indices still commits the index data left in the state. The state therefore has
  // to keep that memory alive itself, or this bind would use a released block.
  const std::vector<std::string> Bound = Details("grCmdBindIndexData");
  ASSERT_EQ(Bound.size(), 1u);
  // The search from position 0 is a prefix test: the detail starts with the memory handle, and the
  // offset after the plus sign is not checked.
  EXPECT_EQ(Bound[0].rfind(Memory + "+", 0), 0u) << Bound[0];
}

TEST_F(MantleDrawTest, PrimitiveTypesInstancesAndIndexSizes) {
  Ready();
  FOutputDeviceMemory Log;
  GLog->AddOutputDevice(&Log);
  ClearMantleCalls();
  MantleDrawPrimitive(State, 3, 0, 5);
  MantleDrawPrimitive(State, 4, 0, 5);
  // The log is a local object, so it is taken out of GLog before anything else can write to it
  // after its end.
  GLog->RemoveOutputDevice(&Log);
  EXPECT_EQ(Log.CountContaining(TEXT("Unknown primitive type: 3")), 1);
  EXPECT_EQ(Log.CountContaining(TEXT("Unknown primitive type: 4")), 1);
  std::vector<FMantleDrawState> Draws = GetMantleDraws();
  ASSERT_EQ(Draws.size(), 2u);
  // Neither type is known, but both draws are still issued. Type 3 comes out with no vertices and
  // topology 0x2006, while type 4 is treated as a triangle list: 5 x 3 = 15 vertices.
  EXPECT_EQ(Draws[0].Count, 0u);
  EXPECT_EQ(Pipeline(Draws[0]).Info.iaState.topology, 0x2006u);
  EXPECT_EQ(Draws[1].Count, 15u);
  EXPECT_EQ(Pipeline(Draws[1]).Info.iaState.topology, 0x2003u);

  ClearMantleCalls();
  State.InstanceCount = 1;
  // Two triangles from vertex 7 are 6 vertices, logged as "7+6". The part after it is the first
  // instance and the instance count, the one thing that differs between the two draws.
  MantleDrawPrimitive(State, 0, 7, 2);
  State.InstanceCount = 2;
  MantleDrawPrimitive(State, 0, 7, 2);
  EXPECT_EQ(Details("grCmdDraw"), std::vector<std::string>({"7+6 0+1", "7+6 0+2"}));

  State.InstanceCount = 1;
  for (uint32_t Stride : {2u, 4u}) {
    auto* Indices = new MantleIndexBuffer(Stride, 1024, 0);
    FIndexBufferRHIRef Keep = Indices;
    ASSERT_EQ(GetGpuMemoryManager().AllocateMemory(1024, Indices->Buffer.Block, 1, 1, 0, 16, false, nullptr,
                                                   GR_MEMORY_PRIORITY_NORMAL, 0, 0),
              GR_SUCCESS);
    // Base vertex 3 and start index 6 must arrive unchanged for both strides: the start is counted
    // in indices and is not scaled to bytes. The stride picks just the index type.
    MantleDrawIndexedPrimitive(State, Indices, 0, 3, 0, 0, 6, 2);
    const FMantleDrawState Draw = GetMantleDraws().back();
    EXPECT_EQ(Draw.IndexType, Stride == 2 ? 0x2100u : 0x2101u);
    EXPECT_EQ(Draw.IndexMemory, Indices->Buffer.Block->Memory);
    EXPECT_EQ(Draw.First, 6u);
    EXPECT_EQ(Draw.VertexOffset, 3);
    // Lets go of this pass's index data before its buffer is released, so the next stride starts
    // without it.
    State.IndexMemory = nullptr;
  }
}

TEST_F(MantleDrawTest, ARecordWithoutDrawAppliesItsStateOnly) {
  const FBoundShaderStateRHIRef Bound = Shaders();
  std::vector<DrawRecord> Records(2);
  DrawRecord& Record = Records[1];
  // The flags say which fields of the record count. Shaders and scissor are applied, and
  // DrawSkipped ends the record before a draw.
  Record.Flags = DrawRecord::BoundShaderStateSet | DrawRecord::ScissorSet | DrawRecord::DrawSkipped;
  Record.BoundShaderState = Bound;
  Record.bScissorEnabled = TRUE;
  Record.Scissor[2] = 10;
  Record.Scissor[3] = 10;
  ClearMantleCalls();
  // Applying a record changes the render state alone. The driver calls come with the commit of a
  // later draw, so the call log stays empty.
  MantleExecuteDrawRecord(State, Records.data(), (uint32_t)Records.size(), 1, nullptr);
  EXPECT_EQ(State.BoundShaderState.GetReference(), Bound.GetReference());
  EXPECT_EQ(State.bScissorEnable, 1u);
  EXPECT_EQ(State.DrawCount, 0u);
  EXPECT_TRUE(GetMantleCalls().empty());
  // An index outside the pool does nothing.
  MantleExecuteDrawRecord(State, Records.data(), (uint32_t)Records.size(), 2, nullptr);
  // With two records the valid indices are 0 and 1, so index 2 is just past the end.
  EXPECT_EQ(State.DrawCount, 0u);
}

TEST_F(MantleDrawTest, AClearCoveringTheTargetIsDirectAndAnyOtherDrawsAQuadAndRestoresTheState) {
  MantleClearResources& Clear = GetMantleClearResources();
  Clear.ClearShaders = Shaders();
  FDepthStateInitializerRHI Keep;
  Keep.bEnableDepthWrite = FALSE;
  // The quad clear uses one of two depth states: this one when depth is to stay as it is,
  // DepthWrite when depth is cleared too.
  Clear.DepthKeep = CreateMantleDepthState(Keep);
  FDepthStateInitializerRHI Write;
  Write.bEnableDepthWrite = TRUE;
  // The quad must reach each pixel whatever depth is already stored there, so its depth test
  // always passes.
  Write.DepthTest = CF_Always;
  Clear.DepthWrite = CreateMantleDepthState(Write);

  const FBoundShaderStateRHIRef Own = Ready();
  MantleSurface* Second = Color(64, 64, 0x5200);
  // A second colour target is set so that the quad can be seen to leave it out while drawing and
  // to put it back afterwards.
  State.SetRenderTargetSlot(Second, 1);
  MantleSurface* DepthSurface = Depth(64, 64);
  State.DepthTarget = DepthSurface;
  State.SetViewport(0, 0, 0.f, 1, 1, 1.f);  // 1 x 1 at the corner: direct
  ClearMantleCalls();
  MantleClear(State, true, FLinearColor(), true, 1.f, true, 0);
  EXPECT_EQ(Count("grCmdClearColorImage"), 1u);
  EXPECT_EQ(Count("grCmdClearDepthStencil"), 1u);
  EXPECT_TRUE(GetMantleDraws().empty());
  // The clear leaves the targets marked dirty, so the next draw binds them again.
  EXPECT_EQ(State.Dirty.bTargets, 1u);

  // A viewport smaller than the target: the quad, and everything as it was after it.
  ClearMantleCalls();
  State.SetViewport(0, 0, 0.f, 32, 64, 1.f);
  // Copied before the clear, because the quad puts its own depth state and write mask into the
  // same render state and has to restore them.
  const D3D11_DEPTH_STENCIL_DESC DepthBefore = State.DepthDesc;
  const uint8_t MaskBefore = State.ColorWriteMask;
  MantleClear(State, true, FLinearColor(), false, 0.f, true, 0);  // colour and stencil, depth kept
  EXPECT_EQ(Count("grCmdClearColorImage") + Count("grCmdClearDepthStencil"), 0u);
  std::vector<FMantleDrawState> Draws = GetMantleDraws();
  ASSERT_EQ(Draws.size(), 1u);
  // The quad is drawn as a single draw of 4 vertices.
  EXPECT_EQ(Draws[0].Count, 4u);
  EXPECT_EQ(Draws[0].ColorTargetCount, 1u) << "a stencil clear binds colour target 0 and the depth target alone";
  EXPECT_EQ(Draws[0].DepthTarget.view, DepthSurface->Depth->ReadOnlyView) << "depth is kept";
  EXPECT_EQ(State.BoundShaderState.GetReference(), Own.GetReference());
  // The quad was drawn without this target, so finding it here shows that the slot was saved and
  // restored.
  EXPECT_EQ(State.ColorTargets[1].GetReference(), Second);
  EXPECT_EQ(State.DepthDesc.DepthWriteMask, DepthBefore.DepthWriteMask);
  EXPECT_EQ(State.ColorWriteMask, MaskBefore);
  EXPECT_EQ(State.Dirty.bTargets, 1u);
  // The scissor on: the quad again.
  State.SetViewport(0, 0, 0.f, 64, 64, 1.f);
  State.SetScissorRect(TRUE, 0, 0, 64, 64);
  MantleClear(State, true, FLinearColor(), false, 0.f, false, 0);
  // The list still holds the first quad, so 2 means one more. Viewport and scissor both cover the
  // full 64 x 64 here: an enabled scissor is enough to rule out the direct clear.
  EXPECT_EQ(GetMantleDraws().size(), 2u);
  EXPECT_EQ(Count("grCmdClearColorImage") + Count("grCmdClearDepthStencil"), 0u);
}

TEST_F(MantleDrawTest, AResolveCopiesIntoTheTextureSliceAndRebindsTheTargetsWithoutTheSurface) {
  Ready();
  // A surface over its own texture's image: nothing to copy.
  MantleRhiTexture2D* Own = Texture(64, 64, 0x8000);
  // Surface and resolve texture share image 0x8000, so what was rendered is already in place and
  // the resolve makes no driver call at all.
  MantleSurface* Straight = Color(64, 64, 0x8000, Own);
  ClearMantleCalls();
  MantleCopyToResolveTarget(State, Straight, FResolveParams());
  EXPECT_TRUE(GetMantleCalls().empty());

  // Bound as target 2: copied with the targets bound without it, back at the next draw.
  MantleSurface* Bound = Color(32, 16, 0x5300);
  State.SetRenderTargetSlot(Bound, 2);
  MantleDrawPrimitive(State, 0, 0, 1);
  ClearMantleCalls();
  FResolveParams Whole;
  // The surface is 32 x 16 and the texture 128 x 8. Neither contains the other, so the copy takes
  // the smaller of each side: 32 x 8.
  Whole.ResolveTarget = Texture(128, 8, 0x8100);
  MantleCopyToResolveTarget(State, Bound, Whole);
  const std::vector<std::string> Names = GetMantleCallNames("grCmd");
  const std::vector<std::string> Binds = Details("grCmdBindTargets");
  // One bind before the copy takes the surface out of the bound targets. Binding it again is left
  // to the next draw, so no second bind shows up here.
  ASSERT_EQ(Binds.size(), 1u);
  EXPECT_EQ(Binds[0], "0x5001 depth=0x0") << "target 2 left out";
  EXPECT_EQ(Details("grCmdCopyImage"), std::vector<std::string>({"0x5300->0x8100 [1700 0/0 (0,0,0)>1700 0/0 (0,0,0) 32x8x1]"}))
      << "the smaller of surface and texture";
  // The slot in the render state is untouched; just the binding in the command buffer went without
  // it.
  EXPECT_EQ(State.ColorTargets[2].GetReference(), Bound);
  MantleDrawPrimitive(State, 0, 0, 1);
  // The count runs up to the highest slot in use, so slot 2 gives 3 although slot 1 is empty.
  EXPECT_EQ(GetMantleDraws().back().ColorTargetCount, 3u);

  // The face picks the destination slice; a rectangle is clipped to both images.
  struct FRow {
    INT Face;
    const char* Expected;
  };
  // The rectangle asks for 20 x 16, which the 32 x 16 surface can give. From (4,2) the 14 x 8
  // texture has 14 - 4 = 10 by 8 - 2 = 6 left, so 10 x 6 is copied. Face 7 is no cube face and
  // falls back to slice 0.
  const FRow Rows[] = {{3, "0x5300->0x8200 [1700 0/0 (0,0,0)>1700 0/3 (4,2,0) 10x6x1]"},
                       {0, "0x5300->0x8200 [1700 0/0 (0,0,0)>1700 0/0 (4,2,0) 10x6x1]"},
                       {7, "0x5300->0x8200 [1700 0/0 (0,0,0)>1700 0/0 (4,2,0) 10x6x1]"}};
  MantleRhiTexture2D* Cube = Texture(14, 8, 0x8200);
  for (const FRow& Row : Rows) {
    ClearMantleCalls();
    FResolveParams Params;
    Params.CubeFace = Row.Face;
    Params.X1 = 0;
    Params.Y1 = 0;
    Params.X2 = 20;
    Params.Y2 = 16;
    Params.DestX = 4;
    Params.DestY = 2;
    Params.ResolveTarget = Cube;
    MantleCopyToResolveTarget(State, Bound, Params);
    EXPECT_EQ(Details("grCmdCopyImage"), std::vector<std::string>({Row.Expected})) << Row.Face;
  }
}

class MantleDepthOfFieldTest : public MantleDrawTest {
protected:
  // Copies the path byte by byte into wide characters, which keeps ASCII paths as they are.
  std::wstring Engine(const std::string& _Dir) { return std::wstring(_Dir.begin(), _Dir.end()); }
  // A 256 x 64 target with a storage view, resolving into its own texture.
  MantleSurface* BlurTarget() {
    // The resolve texture has an image of its own, 0x9100 against the target's 0x9000, so the
    // output of a pass needs a real copy to get there.
    MantleRhiTexture2D* Resolve = Texture(256, 64, 0x9100);
    auto* Surface = new MantleSurface(256, 64, PF_A8R8G8B8, 0, Resolve, TEXT(""));
    Surface->Color = MakeMantleRenderTarget(0x9000, 0, 0x9001, ColorFormat, 256, 64, 0, 0, false);
    Surface->Color->ImageView = 0x9002;
    Surfaces.push_back(Surface);
    return Surface;
  }
};

TEST_F(MantleDepthOfFieldTest, BokehPicksItsRecordsAndTheTargetIsBoundAgainAfterTheBlur) {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  // The effect compiles its shaders from files on disk, so the test is skipped and does not fail
  // where their tree is not given.
  if (!Source || !*Source) GTEST_SKIP() << "GLOAM_SOURCE_DIR names the shader files' tree";
  MantleDepthOfField Effect;
  Effect.EngineDir = Engine(std::string(Source) + "/Engine/");
  InitComputeDepthOfField(Effect, GrDevice());
  ASSERT_TRUE(Effect.IsComplete());
  Ready();
  MantleSurface* Target = BlurTarget();
  MantleRhiTexture2D* Input = Texture(256, 64, 0x9200);
  // A draw first, so that the colour target really is bound when the blur starts and has to be
  // unbound and bound again.
  MantleDrawPrimitive(State, 0, 0, 1);

  struct FRow {
    bool bForeground, bBokeh;
    int First;
  };
  // The first record is 2 for the foreground plus 4 for bokeh, and the second pass uses the one
  // after it. Foreground with bokeh gives 2 + 4 = 6, so the passes run records 6 and 7.
  const FRow Rows[] = {{false, false, 0}, {true, false, 2}, {false, true, 4}, {true, true, 6}};
  for (const FRow& Row : Rows) {
    ClearMantleCalls();
    EXPECT_TRUE(MantleDepthOfFieldBlur(State, Effect, Row.bForeground, Target, Input, 256, 64, 0.5f, Row.bBokeh));
    // Dispatches are recorded in the same list as draws. For them First holds the group count in x
    // and Count the one in y.
    const std::vector<FMantleDrawState> Dispatches = GetMantleDraws();
    ASSERT_EQ(Dispatches.size(), 2u);
    EXPECT_EQ(Dispatches[0].Pipeline, Effect.Records[Row.First].Pipeline) << Row.First;
    EXPECT_EQ(Dispatches[1].Pipeline, Effect.Records[Row.First + 1].Pipeline) << Row.First;
    EXPECT_EQ(Dispatches[0].DescriptorSet, Effect.Records[Row.First].Window->Set);
    EXPECT_EQ(Dispatches[0].First, 2u);  // 256 / 128 groups by 64 rows
    EXPECT_EQ(Dispatches[0].Count, 64u);
    // The second pass turns the directions round: one group for each of the 256 columns, and a
    // single group for the 64 rows.
    EXPECT_EQ(Dispatches[1].First, 256u);
    EXPECT_EQ(Dispatches[1].Count, 1u);
    EXPECT_EQ(Count("grCmdCopyImage"), 2u) << "a copy after each pass";
    // Unbound for the passes, bound again by the final commit.
    const std::vector<std::string> Binds = Details("grCmdBindTargets");
    ASSERT_EQ(Binds.size(), 2u);
    // The empty text before "depth" means that no colour view is bound.
    EXPECT_EQ(Binds[0], " depth=0x0");
    EXPECT_EQ(Binds[1], "0x5001 depth=0x0");
  }
  // The next draw needs nothing for the targets.
  ClearMantleCalls();
  // The blur's final commit already brought the targets back, so this draw finds nothing changed.
  // A leftover dirty mark would show up as one more bind.
  MantleDrawPrimitive(State, 0, 0, 1);
  EXPECT_EQ(Count("grCmdBindTargets"), 0u);
}

TEST_F(MantleDepthOfFieldTest, WithoutEveryPipelineTheBlurDoesNothingAndTheCompilerSaysWhy) {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  if (!Source || !*Source) GTEST_SKIP() << "GLOAM_SOURCE_DIR names the shader files' tree";
  // A shader tree of its own with the working foreground file and a background file that cannot
  // compile, so the effect ends up half built.
  const std::string Broken = testing::TempDir() + "MantleDoFBroken/";
  std::filesystem::create_directories(Broken + "Shaders/Compute");
  std::filesystem::copy_file(std::string(Source) + "/Engine/Shaders/Compute/DoFBlurFGCS.hlsl",
                             Broken + "Shaders/Compute/DoFBlurFGCS.hlsl",
                             std::filesystem::copy_options::overwrite_existing);
  // The stream is a temporary and closes at the end of this statement, so the text is on disk
  // before the compiler opens the file.
  std::ofstream(Broken + "Shaders/Compute/DoFBlurBGCS.hlsl") << "this is not HLSL {";
  MantleDepthOfField Effect;
  Effect.EngineDir = Engine(Broken);
  // Created before the effect is initialised, since the compiler's message is written during that
  // call.
  FDebugOutputCapture Debugger;
  InitComputeDepthOfField(Effect, GrDevice());
  // The files are needed just for the compile, so the tree is removed before the checks.
  std::filesystem::remove_all(Broken);
  EXPECT_FALSE(Debugger.GetText().empty());
  EXPECT_FALSE(Effect.IsComplete());
  EXPECT_NE(Effect.Records[2].Pipeline, 0u) << "the foreground file compiled";
  Ready();
  MantleDrawPrimitive(State, 0, 0, 1);
  ClearMantleCalls();
  // The foreground pass is asked for, whose pipelines exist. It is refused all the same, because
  // the blur needs the complete set and not just the two records it would run.
  EXPECT_FALSE(MantleDepthOfFieldBlur(State, Effect, true, BlurTarget(), Texture(256, 64, 0x9200), 256, 64, 1.f, false));
  EXPECT_TRUE(GetMantleCalls().empty());
  // Still the 64 wide target from Ready and not the 256 wide blur target: the refusal comes before
  // the render state is touched.
  EXPECT_EQ(State.ColorTargets[0]->SizeX, 64u);
}

}  // namespace
