/*
 * Drives the global RHI calls against a back end that draws nothing, then reads back what it wrote
 * down: live resources, creation counts, draws, clears and presents. Apart from the test of the
 * start-up fallback, which calls RHIInit and RHIExit by hand, the tests bring the RHI up with a
 * scoped object. Draws collect in the current frame and become the last frame's when a viewport
 * ends with a present. Misuse is expected to throw FFatalErrorException, and those checks run
 * under an error capture.
 */
#include "NullRHI.h"
#include "RenderTestSupport.h"
#include "UnErrors.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(NullRHI, KeepsEveryLiveResourceWithItsDescription) {
  FScopedNullRHI RHI;
  EXPECT_TRUE(GUsingNullRHI);
  EXPECT_TRUE(GIsRHIInitialized);
  // The global resources (the renderer's fixed textures and states) are made with the RHI.
  const INT Base = RHI->GetLiveResources().Num();
  const INT BaseTextures = RHI->GetNumLive(RRT_Texture2D);
  const INT BaseCreatedTextures = RHI->GetNumCreated(RRT_Texture2D);
  const INT BaseDepthStates = RHI->GetNumCreated(RRT_DepthState);
  {
    // Nine mips are the full chain for a width of 256: eight halvings take it down to 1.
    FTexture2DRHIRef Texture = RHICreateTexture2D(256, 128, PF_DXT5, 9, TexCreate_SRGB);
    FTextureCubeRHIRef Cube = RHICreateTextureCube(64, PF_A8R8G8B8, 1, 0);
    FSurfaceRHIRef Surface = RHICreateTargetableSurface(32, 16, PF_FloatRGB, Texture, 0, TEXT("SceneColor"));
    FVertexBufferRHIRef Vertices = RHICreateVertexBuffer(1024, nullptr, RUF_Dynamic);
    const TArray<BYTE> Code = {1, 2, 3, 4, 5};
    FPixelShaderRHIRef Shader = RHICreatePixelShader(Code);
    FDepthStateInitializerRHI DepthInit;
    DepthInit.bEnableDepthWrite = FALSE;
    DepthInit.DepthTest = CF_Always;
    FDepthStateRHIRef Depth = RHICreateDepthState(DepthInit);

    const TArray<FNullRHIResourceRecord> All = RHI->GetLiveResources();
    TArray<FNullRHIResourceRecord> Records;
    // The list is in creation order, so everything from Base on was made by this test and the
    // RHI's own resources are left out.
    for (INT Index = Base; Index < All.Num(); ++Index) Records.AddItem(All[Index]);
    ASSERT_EQ(Records.Num(), 6);
    // In creation order, each with what it was created with.
    EXPECT_EQ(Records[0].Type, RRT_Texture2D);
    EXPECT_EQ(Records[0].Resource, Texture.GetReference());
    EXPECT_EQ(Records[0].SizeX, 256u);
    EXPECT_EQ(Records[0].SizeY, 128u);
    EXPECT_EQ(Records[0].NumMips, 9u);
    EXPECT_EQ(Records[0].Format, PF_DXT5);
    EXPECT_EQ(Records[0].Flags, (DWORD)TexCreate_SRGB);
    EXPECT_EQ(Records[1].Type, RRT_TextureCube);
    EXPECT_EQ(Records[2].Type, RRT_Surface);
    EXPECT_STREQ(*Records[2].UsageName, "SceneColor");
    EXPECT_EQ(Records[3].Size, 1024u);
    EXPECT_EQ(Records[3].Usage, (DWORD)RUF_Dynamic);
    EXPECT_EQ(Records[4].Size, 5u);
    EXPECT_LT(Records[0].Serial, Records[5].Serial);

    // The handles carry the same.
    EXPECT_EQ(Surface->ResolveTargetTexture.GetReference(), Texture.GetReference());
    EXPECT_EQ(Shader->CodeSize, 5);
    EXPECT_FALSE(Depth->Initializer.bEnableDepthWrite);
    EXPECT_EQ(Cube->SizeX, 64u);

    // The surface holds the texture: two references.
    EXPECT_EQ(Texture.GetRefCount(), 2u);
    // The surface's reference keeps the texture alive after its handle lets go; releasing the
    // surface then takes both away.
    Texture.SafeRelease();
    EXPECT_EQ(RHI->GetNumLive(RRT_Texture2D), BaseTextures + 1);
    Surface.SafeRelease();
    EXPECT_EQ(RHI->GetNumLive(RRT_Texture2D), BaseTextures);
    EXPECT_EQ(RHI->GetNumLive(RRT_Surface), 0);
    EXPECT_EQ(RHI->GetLiveResources(RRT_VertexBuffer).Num(), 1);
  }
  EXPECT_EQ(RHI->GetLiveResources().Num(), Base);
  // Live counts fall with a release but creation counts do not: the texture is gone and still
  // counts as created.
  EXPECT_EQ(RHI->GetNumCreated(RRT_Texture2D), BaseCreatedTextures + 1);
  EXPECT_EQ(RHI->GetNumCreated(RRT_DepthState), BaseDepthStates + 1);
}

TEST(NullRHI, BufferLocksHandOutTheBuffersBytes) {
  FScopedNullRHI RHI;
  const WORD Indices[4] = {0, 1, 2, 3};
  FIndexBufferRHIRef IndexBuffer = RHICreateIndexBuffer(sizeof(WORD), sizeof(Indices), Indices, RUF_Static);
  // Offset and size are in bytes: skipping 2 passes over the first WORD, so Read[0] is the second
  // index and the 6 bytes end with the fourth.
  const WORD* Read = (const WORD*)RHILockIndexBuffer(IndexBuffer, 2, 6);
  EXPECT_EQ(Read[0], 1);
  EXPECT_EQ(Read[2], 3);
  RHIUnlockIndexBuffer(IndexBuffer);

  FVertexBufferRHIRef VertexBuffer = RHICreateVertexBuffer(16, nullptr, RUF_Dynamic);
  BYTE* Write = (BYTE*)RHILockVertexBuffer(VertexBuffer, 0, 16);
  for (INT i = 0; i < 16; ++i) EXPECT_EQ(Write[i], 0);  // a buffer without data starts zeroed
  memset(Write + 8, 0xAB, 8);
  RHIUnlockVertexBuffer(VertexBuffer);
  // The lock starts at byte 8, so Again[0] is the first byte written above; the data has to
  // survive the unlock.
  const BYTE* Again = (const BYTE*)RHILockVertexBuffer(VertexBuffer, 8, 8, TRUE);
  EXPECT_EQ(Again[0], 0xAB);
  EXPECT_EQ(Again[7], 0xAB);
  RHIUnlockVertexBuffer(VertexBuffer);
}

TEST(NullRHI, BadLocksAreCaught) {
  FScopedNullRHI RHI;
  FVertexBufferRHIRef Buffer = RHICreateVertexBuffer(16, nullptr, RUF_Static);
  FTexture2DRHIRef Texture = RHICreateTexture2D(4, 4, PF_A8R8G8B8, 1, 0);
  UINT Stride = 0;
  FScopedErrorCapture Capture;
  // 8 + 9 = 17, one byte past the end of the 16.
  EXPECT_THROW(RHILockVertexBuffer(Buffer, 8, 9), FFatalErrorException);
  // In 32 bits this sum wraps round to 0x10, exactly the buffer's size, so a check that merely
  // adds offset and size would let it pass.
  EXPECT_THROW(RHILockVertexBuffer(Buffer, 0xFFFFFFF0u, 0x20), FFatalErrorException);
  // The two refused locks must not have left the buffer marked as locked, so there is nothing to
  // unlock.
  EXPECT_THROW(RHIUnlockVertexBuffer(Buffer), FFatalErrorException);
  RHILockVertexBuffer(Buffer, 0, 16);
  // The range is valid; it is refused because the buffer is locked already.
  EXPECT_THROW(RHILockVertexBuffer(Buffer, 0, 4), FFatalErrorException);
  // The texture has one mip, so level 0 is the only valid one.
  EXPECT_THROW(RHILockTexture2D(Texture, 1, TRUE, Stride), FFatalErrorException);
  // Twelve bytes divide evenly by 3, so it is the stride itself that is refused.
  EXPECT_THROW(RHICreateIndexBuffer(3, 12, nullptr, RUF_Static), FFatalErrorException);
}

TEST(NullRHI, TextureLocksMatchTheFormatsBlocks) {
  FScopedNullRHI RHI;
  struct FCase {
    EPixelFormat Format;
    UINT SizeX, SizeY, Mip;
    UINT ExpectedStride;
    SIZE_T ExpectedSize;
  };
  // Compressed formats are measured in blocks of 4 x 4: 256 texels of DXT1 are 64 blocks of 8
  // bytes, a stride of 512. Sizes stop at 1 instead of reaching 0: mip 7 of 256 x 64 is 2 x 1, or
  // 8 bytes at 4 a texel. Level 1 of the 8 x 4 DXT5 texture is 4 x 2 and still takes one block of
  // 16 bytes.
  const FCase Cases[] = {
      {PF_A8R8G8B8, 256, 64, 0, 1024, 1024 * 64},
      {PF_A8R8G8B8, 256, 64, 7, 8, 8},  // 2 x 1
      {PF_DXT1, 256, 256, 0, 64 * 8, 64 * 64 * 8},
      {PF_DXT1, 256, 256, 8, 8, 8},  // 1 x 1 still takes a whole block
      {PF_DXT5, 8, 4, 1, 16, 16},
      {PF_G8, 3, 5, 0, 3, 15},
      {PF_A32B32G32R32F, 2, 2, 0, 32, 64},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(GPixelFormats[Case.Format].Name);
    EXPECT_EQ(CalcTextureMipPitch(Case.SizeX, Case.Format, Case.Mip), Case.ExpectedStride);
    EXPECT_EQ(CalcTextureMipSize(Case.SizeX, Case.SizeY, Case.Format, Case.Mip), Case.ExpectedSize);
    // One mip more than the tested index makes the tested level the last in the texture.
    FTexture2DRHIRef Texture = RHICreateTexture2D(Case.SizeX, Case.SizeY, Case.Format, Case.Mip + 1, 0);
    UINT Stride = 0;
    BYTE* Data = (BYTE*)RHILockTexture2D(Texture, Case.Mip, TRUE, Stride);
    EXPECT_EQ(Stride, Case.ExpectedStride);
    Data[Case.ExpectedSize - 1] = 1;  // the whole level is there (the sanitizer checks)
    RHIUnlockTexture2D(Texture, Case.Mip);
  }
  EXPECT_EQ(CalcTextureMipSize(4, 4, PF_Unknown, 0), 0u);

  // Cube faces are separate levels.
  FTextureCubeRHIRef Cube = RHICreateTextureCube(4, PF_G8, 1, 0);
  UINT Stride = 0;
  BYTE* Face0 = (BYTE*)RHILockTextureCubeFace(Cube, CubeFace_PosX, 0, TRUE, Stride);
  // Taken while the first face is still locked: each face has a lock and memory of its own.
  BYTE* Face5 = (BYTE*)RHILockTextureCubeFace(Cube, CubeFace_NegZ, 0, TRUE, Stride);
  EXPECT_NE(Face0, Face5);
  RHIUnlockTextureCubeFace(Cube, CubeFace_PosX, 0);
  RHIUnlockTextureCubeFace(Cube, CubeFace_NegZ, 0);

  // The table's rows stand at their format's value.
  for (INT Format = 0; Format < PF_MAX; ++Format) EXPECT_EQ((INT)GPixelFormats[Format].UnrealFormat, Format);
}

TEST(NullRHI, CountsTheDrawCallsOfTheLastPresentedFrame) {
  FScopedNullRHI RHI;
  EXPECT_EQ(RHIGetLastFrameDrawCount(), 0u);
  FViewportRHIRef Viewport = RHICreateViewport(nullptr, 640, 480, FALSE);
  // Twelve bytes at 2 a piece are six indices, just enough for the two triangles drawn below.
  FIndexBufferRHIRef Indices = RHICreateIndexBuffer(2, 12, nullptr, RUF_Static);
  const FLOAT Vertices[9] = {};

  RHIBeginDrawingViewport(Viewport);
  EXPECT_TRUE(RHIIsDrawingViewport());
  FSurfaceRHIRef BackBuffer = RHIGetViewportBackBuffer(Viewport);
  // Beginning the viewport binds its back buffer and sets the view to its full size; the test does
  // neither itself.
  EXPECT_EQ(RHI->GetContext().RenderTarget, BackBuffer.GetReference());
  EXPECT_EQ(RHI->GetContext().ViewportMaxX, 640u);
  RHIClear(TRUE, FLinearColor::Black, TRUE, 1.f, FALSE, 0);
  RHIDrawPrimitive(PT_TriangleList, 0, 2);
  RHIDrawIndexedPrimitive(Indices, PT_TriangleList, 0, 0, 4, 0, 2);
  RHIDrawPrimitiveUP(PT_TriangleList, 1, Vertices, 12);
  // The frame is not over until it is presented.
  EXPECT_EQ(RHIGetLastFrameDrawCount(), 0u);
  EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Num(), 3);
  RHIEndDrawingViewport(Viewport, TRUE, TRUE);
  EXPECT_EQ(RHIGetLastFrameDrawCount(), 3u);
  EXPECT_FALSE(RHIIsDrawingViewport());

  const TArray<FNullRHIDrawCall> Draws = RHI->GetLastFrameDrawCalls();
  ASSERT_EQ(Draws.Num(), 3);
  EXPECT_EQ(Draws[0].Kind, NRDK_Draw);
  // The draw was given primitives, not vertices: two triangles of a list take 2 * 3 = 6.
  EXPECT_EQ(Draws[0].NumVertices, 6u);
  EXPECT_EQ(Draws[1].Kind, NRDK_DrawIndexed);
  EXPECT_EQ(Draws[2].Kind, NRDK_DrawUP);
  EXPECT_EQ(Draws[2].RenderTarget, BackBuffer.GetReference());
  ASSERT_EQ(RHI->GetLastFrameClears().Num(), 1);
  EXPECT_EQ(RHI->GetLastFrameClears()[0].Depth, 1.f);
  EXPECT_EQ(RHI->GetNumPresents(), 1);
  EXPECT_EQ(RHI->GetNumVsyncPresents(), 1);

  // A frame that is not presented leaves the count of the last one.
  RHIBeginDrawingViewport(Viewport);
  RHIDrawPrimitive(PT_LineList, 0, 1);
  RHIEndDrawingViewport(Viewport, FALSE, FALSE);
  EXPECT_EQ(RHIGetLastFrameDrawCount(), 3u);
  // Nothing is drawn in this frame, yet its present reports 1: the line drawn in the unpresented
  // frame stayed in the current list. The present clears that list, so the next empty frame
  // reports 0.
  RHIBeginDrawingViewport(Viewport);
  RHIEndDrawingViewport(Viewport, TRUE, FALSE);
  EXPECT_EQ(RHIGetLastFrameDrawCount(), 1u);
  RHIBeginDrawingViewport(Viewport);
  RHIEndDrawingViewport(Viewport, TRUE, FALSE);
  EXPECT_EQ(RHIGetLastFrameDrawCount(), 0u);

  FScopedErrorCapture Capture;
  // The viewport was already ended, so there is no drawing left to end.
  EXPECT_THROW(RHIEndDrawingViewport(Viewport, TRUE, FALSE), FFatalErrorException);
  // Two triangles from index 4 would read up to index 9, and the buffer holds six.
  EXPECT_THROW(RHIDrawIndexedPrimitive(Indices, PT_TriangleList, 0, 0, 4, 4, 2), FFatalErrorException);
}

TEST(NullRHI, ResizingAViewportReplacesItsBackBuffer) {
  FScopedNullRHI RHI;
  FViewportRHIRef Viewport = RHICreateViewport(nullptr, 640, 480, FALSE);
  // Kept only to compare addresses; it holds no reference and must not be followed after the
  // resize.
  const FRHISurface* Old = RHIGetViewportBackBuffer(Viewport).GetReference();
  RHIResizeViewport(Viewport, 1280, 720, TRUE);
  FSurfaceRHIRef BackBuffer = RHIGetViewportBackBuffer(Viewport);
  EXPECT_NE(BackBuffer.GetReference(), Old);
  EXPECT_EQ(BackBuffer->SizeX, 1280u);
  EXPECT_TRUE(Viewport->bIsFullscreen);
  // The viewport and the handle here share the new back buffer, so a count of one shows that the
  // old one was released.
  EXPECT_EQ(RHI->GetNumLive(RRT_Surface), 1);
  EXPECT_EQ(RHI->GetLiveResources(RRT_Viewport)[0].SizeY, 720u);
}

namespace {

// A context that only counts, to see where drawing goes.
class FCountingContext : public FNullRHICommandContext {
public:
  // Does not call the base class, so a draw that lands here is missing from the RHI's own frame
  // list.
  void DrawPrimitive(EPrimitiveType, UINT, UINT) override { ++NumDraws; }
  INT NumDraws = 0;
};

// A back end that is linked but cannot start.
bool MakeFailingBackEnd(FDynamicRHI*& OutRHI) {
  OutRHI = nullptr;
  return true;
}

}  // namespace

TEST(NullRHI, DrawingGoesToTheThreadsCurrentContext) {
  FScopedNullRHI RHI;
  FCountingContext Context;
  GetPerThreadRenderState().CurrentContext = &Context;
  RHIDrawPrimitive(PT_TriangleList, 0, 1);
  // With no context set, drawing goes back to the RHI's own. The pointer must be cleared in any
  // case, since it names a local object.
  GetPerThreadRenderState().CurrentContext = nullptr;
  RHIDrawPrimitive(PT_TriangleList, 0, 1);
  EXPECT_EQ(Context.NumDraws, 1);
  EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Num(), 1);
}

TEST(NullRHI, InitFallsBackToTheNullRHI) {
  struct FCase {
    UBOOL bNullRHI;
    bool (*Factory)(FDynamicRHI*&);
    UBOOL bExpectWarning;
  };
  // The warning is for a fallback only: asking for the null RHI outright gives none, while having
  // no back end, or one that gives no device, does.
  const FCase Cases[] = {
      {TRUE, nullptr, FALSE},
      {FALSE, nullptr, TRUE},
      {FALSE, &MakeFailingBackEnd, TRUE},
  };
  for (const FCase& Case : Cases) {
    FScopedLogCapture Log;
    FHookRegistration Factory;
    if (Case.Factory) Factory = GDynamicRHIFactory.Add(Case.Factory);
    RHIInit(Case.bNullRHI);
    EXPECT_NE(GetNullRHI(), nullptr);
    EXPECT_TRUE(GUsingNullRHI);
    EXPECT_EQ(GRendererFeatureLevel, 4) << "as the Direct3D 11 device";
    EXPECT_EQ(Log.Contains("using the null RHI"), Case.bExpectWarning);
    // A second init keeps the first RHI.
    FDynamicRHI* First = GDynamicRHI;
    RHIInit(TRUE);
    EXPECT_EQ(GDynamicRHI, First);
    // One exit is enough after two inits, so they are not counted.
    RHIExit();
    EXPECT_EQ(GDynamicRHI, nullptr);
    EXPECT_EQ(GRendererFeatureLevel, 0);
    EXPECT_FALSE(GIsRHIInitialized);
  }
  RHIExit();  // without an RHI: nothing
}

TEST(NullRHI, HandlesMayOutliveTheRHI) {
  FTexture2DRHIRef Texture;
  {
    FScopedNullRHI RHI;
    // The handle is declared outside the scope, so the RHI is gone before the texture. Reading the
    // count and the last release must then work without it.
    Texture = RHICreateTexture2D(8, 8, PF_G8, 1, 0);
  }
  EXPECT_EQ(Texture.GetRefCount(), 1u);
  Texture.SafeRelease();
}

// The reference operations of the device table: every kind position reaches the object's one count,
// a count query leaves it as it was, and the last release destroys the object.
TEST(NullRHI, ReferenceOperationsOfEveryKindCountTheHandlesObject) {
  FScopedNullRHI RHI;
  const INT Base = RHI->GetNumLive(RRT_VertexBuffer);
  FVertexBufferRHIRef Buffer = RHICreateVertexBuffer(64, nullptr, 0);
  // A bare pointer without a reference of its own, so the counts start from the single one that
  // Buffer holds.
  FRHIVertexBuffer* const Raw = Buffer.GetReference();
  // Interface (1), handle (4) and engine (every other) positions alike.
  for (INT Position : {1, 4, 7, 21}) {
    SCOPED_TRACE(Position);
    // From 1, two references are added and two released, so the count is back at 1 for the next
    // position.
    EXPECT_EQ(RHI->AddRefResourceOfKind(Position, Raw), 2u);
    EXPECT_EQ(RHI->AddRefResourceOfKind(Position, Raw), 3u);
    EXPECT_EQ(RHI->GetResourceRefCountOfKind(Position, Raw), 3u);
    EXPECT_EQ(Raw->GetRefCount(), 3u) << "the query leaves the count";
    EXPECT_EQ(RHI->ReleaseResourceOfKind(Position, Raw), 2u);
    EXPECT_EQ(RHI->ReleaseResourceOfKind(Position, Raw), 1u);
  }
  EXPECT_EQ(FDynamicRHI::GetResourceHandleRefCount(Raw), 1u);
  // Zero and RRT_Num lie just outside the valid positions. Such a call must take no reference, or
  // the last release below would not destroy the buffer.
  EXPECT_EQ(RHI->AddRefResourceOfKind(0, Raw), 0u) << "no such kind";
  EXPECT_EQ(RHI->AddRefResourceOfKind(RRT_Num, Raw), 0u);
  EXPECT_EQ(FDynamicRHI::AddRefResource(nullptr), nullptr);
  EXPECT_EQ(FDynamicRHI::GetResourceHandleRefCount(nullptr), 0u);
  // The handle's reference given up through the table: the object goes.
  FDynamicRHI::AddRefResourceHandle(Raw);
  Buffer.SafeRelease();
  EXPECT_EQ(RHI->GetNumLive(RRT_VertexBuffer), Base + 1);
  EXPECT_EQ(RHI->ReleaseResourceOfKind(14, Raw), 0u);
  EXPECT_EQ(RHI->GetNumLive(RRT_VertexBuffer), Base);
  FTexture2DRHIRef Null = RHICreateTexture2D(4, 4, PF_A8R8G8B8, 1, 0);
  // The handle passed in is cleared as well as a null one returned, as the next check shows.
  EXPECT_FALSE(FDynamicRHI::ReturnNullResource(Null).GetReference());
  EXPECT_FALSE(Null.GetReference());
}
