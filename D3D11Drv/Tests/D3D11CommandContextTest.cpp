// The rendering thread's direct context on the port's device: draws commit what changed and reach
// the device with the topology and count of their primitive type; draws from memory go through the
// thread's dynamic buffer; viewports follow the UI scale and the targets; state objects are shared.
#include "D3D11Commands.h"
#include "D3D11Drv.h"
#include "D3D11Query.h"
#include "D3D11Resources.h"
#include "D3D11ShaderConstants.h"
#include "D3D11StateCache.h"
#include "D3D11TestDevice.h"
#include "PdParallelSceneRendering.h"
#include "PdRenderSwitches.h"
#include "SystemSettings.h"
#include "TestPortServices.h"
#include "UnErrors.h"
#include "UnOutputDevice.h"
#include "WinError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Four floats without padding, 16 bytes. That lets sizeof(FVertex) serve as the stride and lets
// recorded vertex bytes be compared with an array of these by memcmp.
struct FVertex {
  FLOAT X, Y, Z, W;
};

// Gives each test a headless device, an RHI made over it and a 1920 x 1080 viewport whose frame
// has already begun. The tests judge a draw by the record that the device context keeps of it, not
// by pixels.
class D3D11CommandContextTest : public testing::Test {
protected:
  void SetUp() override {
    SavedContexts = RenderContextCount;
    // Must be set before the RHI is made, since it decides how many contexts there are. The value
    // comes from a member so that a derived fixture can raise it before it calls this SetUp.
    RenderContextCount = NumContexts;
    ResetD3D11Machine();
    MakeHeadlessD3D11Device(&Port.Device, &Port.DeviceContext);
    RHI.reset(static_cast<D3D11Rhi*>(CreateD3D11Rhi()));
    Viewport = RHI->CreateViewport(nullptr, 1920, 1080, FALSE);
    Context = static_cast<D3D11CommandContext*>(RHI->GetThreadRenderContext(0));
    ASSERT_TRUE(Context && Context->GetDeviceContext());
    RHI->BeginDrawingViewport(Viewport);
    // The records start empty here, so a test that never clears them still counts just its own
    // draws.
    ClearD3D11Draws(Port.DeviceContext);
  }
  void TearDown() override {
    // The viewport reference goes before the RHI that made it, and the RHI goes before the fixture
    // gives up its own references to the device context and the device. The context count, the UI
    // scale flag and the machine description outlive a test, so they are put back for the next
    // one.
    Viewport.SafeRelease();
    RHI.reset();
    Port.DeviceContext->Release();
    Port.Device->Release();
    RenderContextCount = SavedContexts;
    GetPerThreadRenderState().UiScaleActive = 0;
    ResetD3D11Machine();
  }
  // Returns a copy of the records made since the last ClearD3D11Draws. Reading does not empty
  // them: two calls with one draw between them give lists that differ by one.
  std::vector<FD3D11DrawRecord> Draws() const {
    std::vector<FD3D11DrawRecord> Out;
    GetD3D11Draws(Port.DeviceContext, &Out);
    return Out;
  }
  // Makes a bound state from an empty declaration and the same two bytes of code for every stage.
  // It suits tests that look at topology, counts or resources; those that check shader objects or
  // input layouts use EngineShaderCode and PositionAndUv instead. With _bHull there is a hull
  // shader but no domain shader.
  FBoundShaderStateRHIRef MakeBoundState(UBOOL _bHull) {
    TArray<BYTE> Code;
    Code.AddItem(1);
    Code.AddItem(2);
    FVertexDeclarationElementList Elements;
    return RHI->CreateBoundShaderState(RHI->CreateVertexDeclaration(Elements), nullptr, RHI->CreateVertexShader(Code),
                                       RHI->CreatePixelShader(Code), _bHull ? RHI->CreateHullShader(Code) : nullptr,
                                       nullptr);
  }

  FTestPortServices Port;
  FD3D11DrawRecorder Recorder;
  std::unique_ptr<D3D11Rhi> RHI;
  FViewportRHIRef Viewport;
  // Borrowed from the RHI and not deleted here; it must not be used after RHI.reset().
  D3D11CommandContext* Context = nullptr;
  INT SavedContexts = 1;
  // The contexts the RHI makes.
  INT NumContexts = 1;
};

TEST_F(D3D11CommandContextTest, DrawsFromMemoryReachTheDeviceThroughTheDynamicBuffer) {
  const FVertex Quad[4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
  // Two triangles as a strip take 2 + 2 = 4 vertices, which is the vertex count expected below.
  // The indexed list that follows takes 2 x 3 = 6 indices over the same four vertices.
  Context->DrawPrimitiveUP(PT_TriangleStrip, 2, Quad, sizeof(FVertex));
  const WORD Indices[6] = {0, 1, 2, 2, 1, 3};
  Context->DrawIndexedPrimitiveUP(PT_TriangleList, 0, 4, 2, Indices, sizeof(WORD), Quad, sizeof(FVertex));

  const std::vector<FD3D11DrawRecord> Recorded = Draws();
  ASSERT_EQ(Recorded.size(), 2u);
  EXPECT_EQ(Recorded[0].Topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  EXPECT_EQ(Recorded[0].VertexCount, 4u);
  // A lower bound, because the record may hold more bytes than this draw supplied; the comparison
  // then looks at the leading 64 bytes alone.
  ASSERT_GE(Recorded[0].Vertices.size(), sizeof(Quad));
  EXPECT_EQ(memcmp(Recorded[0].Vertices.data(), Quad, sizeof(Quad)), 0);
  EXPECT_TRUE(Recorded[1].bIndexed);
  EXPECT_EQ(Recorded[1].IndexFormat, (uint32_t)DXGI_FORMAT_R16_UINT);
  EXPECT_EQ(Recorded[1].VertexCount, 6u);
  // The first draw's vertices stay where they were: the second follows them.
  ASSERT_GE(Recorded[1].Vertices.size(), sizeof(Quad));
  EXPECT_EQ(memcmp(Recorded[1].Vertices.data(), Quad, sizeof(Quad)), 0);

  // Both are counted for the frame, on the device and by the RHI.
  RHI->EndDrawingViewport(Viewport, TRUE, FALSE);
  // Read after EndDrawingViewport, since the count is that of the last finished frame. The same
  // call made the port present once.
  EXPECT_EQ(RHI->GetLastFrameDrawCount(), 2u);
  EXPECT_EQ(Port.Presents, 1);
}

TEST_F(D3D11CommandContextTest, PrimitiveTypesMapToTopologiesAndCounts) {
  // Count is what ten primitives take in vertices or indices: 10 x 3 = 30 for a triangle list or
  // three-point patches, 10 + 2 = 12 for a strip, 10 x 2 = 20 for lines. Type is a plain INT and
  // is cast to EPrimitiveType at the draw.
  struct FCase {
    INT Type;
    UBOOL bIndexed;
    UBOOL bHull;
    UBOOL bTessellation;
    UINT Count;
    uint32_t Topology;
  } const Cases[] = {
      {0, FALSE, FALSE, FALSE, 30, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST},
      {1, FALSE, FALSE, FALSE, 12, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP},
      {2, FALSE, FALSE, FALSE, 20, D3D11_PRIMITIVE_TOPOLOGY_LINELIST},
      {4, FALSE, FALSE, TRUE, 30, D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST},
      {4, FALSE, FALSE, FALSE, 30, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST},
      // A hull shader turns an indexed draw into patches; a plain draw keeps its type.
      {0, TRUE, TRUE, TRUE, 30, D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST},
      {1, FALSE, TRUE, TRUE, 12, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP},
      // Switched-off tessellation binds no hull shader.
      {1, TRUE, TRUE, FALSE, 12, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP},
  };
  // 64 bytes of 2-byte indices are 32 indices, enough for the 30 of the longest indexed case.
  FIndexBufferRHIRef Indices = RHI->CreateIndexBuffer(2, 64, nullptr, 0);
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "type " << Case.Type << " indexed " << Case.bIndexed << " hull " << Case.bHull);
    // The setting is changed before the state is bound, because the binding decides whether the
    // hull shader takes part. The draw comes last, as its topology follows from both.
    Port.bTessellation = Case.bTessellation;
    Context->SetBoundShaderState(MakeBoundState(Case.bHull));
    ClearD3D11Draws(Port.DeviceContext);
    if (Case.bIndexed) {
      Context->DrawIndexedPrimitive(Indices, (EPrimitiveType)Case.Type, 0, 0, 40, 0, 10);
    } else {
      Context->DrawPrimitive((EPrimitiveType)Case.Type, 0, 10);
    }
    const std::vector<FD3D11DrawRecord> Recorded = Draws();
    ASSERT_EQ(Recorded.size(), 1u);
    EXPECT_EQ(Recorded[0].VertexCount, Case.Count);
    EXPECT_EQ((uint32_t)Recorded[0].Topology, Case.Topology);
  }
}

TEST_F(D3D11CommandContextTest, TheStreamsInstanceCountMakesTheFollowingDrawsInstancedUntilItIsOneAgain) {
  FVertexBufferRHIRef Vertices = RHI->CreateVertexBuffer(64, nullptr, 0);
  FIndexBufferRHIRef Indices = RHI->CreateIndexBuffer(2, 64, nullptr, 0);
  // The steps run in order on one context, so the count goes up from 1 to 3, stays for an indexed
  // draw and comes back to 1. The last step shows that a count of 0 draws one instance, just as 1
  // does.
  struct FStep {
    UINT Instances;
    UBOOL bIndexed;
    uint32_t Expected;
  } const Steps[] = {{1, FALSE, 1}, {3, FALSE, 3}, {3, TRUE, 3}, {1, TRUE, 1}, {0, FALSE, 1}};
  for (const FStep& Step : Steps) {
    SCOPED_TRACE(testing::Message() << "instances " << Step.Instances << " indexed " << Step.bIndexed);
    Context->SetStreamSource(0, Vertices, sizeof(FVertex), 0, Step.Instances);
    ClearD3D11Draws(Port.DeviceContext);
    if (Step.bIndexed) {
      Context->DrawIndexedPrimitive(Indices, PT_TriangleList, 0, 0, 4, 0, 2);
    } else {
      Context->DrawPrimitive(PT_TriangleList, 0, 2);
    }
    // The second draw keeps the count: it is remembered, not spent.
    Context->DrawPrimitive(PT_TriangleList, 0, 2);
    const std::vector<FD3D11DrawRecord> Recorded = Draws();
    ASSERT_EQ(Recorded.size(), 2u);
    // The first record may be indexed or not; the second is always a plain draw. Equal counts on
    // both show that the instance count belongs to the stream setting and not to one kind of draw.
    EXPECT_EQ(Recorded[0].InstanceCount, Step.Expected);
    EXPECT_EQ(Recorded[1].InstanceCount, Step.Expected);
  }
}

// A source of quads that numbers each vertex and indexes its quads as two triangles.
class FNumberedQuads : public FQuadListSource {
public:
  FNumberedQuads(UINT _Count, INT _Limit) : Count(_Count), Limit(_Limit) {}
  UINT GetNumQuads(const void*, const void*) const override { return Count; }
  // A negative limit means no limit; see the cases with -1 below.
  INT GetQuadLimit(const void*, const void*) const override { return Limit; }
  UINT GetVertexStride() const override { return sizeof(FVertex); }
  // Writes four vertices and six indices for each quad asked for, and notes the request so that a
  // test can check it. X is the vertex's number across the whole list, so the last vertex alone
  // tells whether all quads were filled. For the second quad First is 4 and its indices are 4, 5,
  // 6, 6, 5, 7.
  void FillQuads(void* _Vertices, WORD* _Indices, UINT _NumQuads, const void* _Arg0, const void*) const override {
    Filled = _NumQuads;
    Arg = _Arg0;
    auto* Out = static_cast<FVertex*>(_Vertices);
    for (UINT Vertex = 0; Vertex < _NumQuads * 4; ++Vertex) Out[Vertex] = {(FLOAT)Vertex, 0, 0, 1};
    for (UINT Quad = 0; Quad < _NumQuads; ++Quad) {
      // Fits a WORD as long as there are at most 16384 quads: the last one then starts at 65532
      // and its highest index is 65535.
      const WORD First = (WORD)(Quad * 4);
      const WORD Corners[6] = {0, 1, 2, 2, 1, 3};
      for (UINT Index = 0; Index < 6; ++Index) _Indices[Quad * 6 + Index] = (WORD)(First + Corners[Index]);
    }
  }
  UINT Count;
  INT Limit;
  // Mutable because FillQuads is const in the interface, yet has to leave a trace of its call. It
  // stays 0 when the source was never asked to fill anything.
  mutable UINT Filled = 0;
  // The first argument as it arrived, compared by address to show that the context hands it
  // through unchanged.
  mutable const void* Arg = nullptr;
};

TEST_F(D3D11CommandContextTest, AQuadListDrawsItsSourcesQuadsUpToTheLimitAsOneIndexedTriangleList) {
  // A limit below the count cuts the list (3 quads, limit 2, gives 2) and one above it changes
  // nothing. Without a limit the 16-bit indices still set one: they reach 65536 vertices, and
  // 65536 / 4 = 16384, so 20000 quads are cut to that.
  struct FCase {
    UINT Count;
    INT Limit;
    UINT Drawn;
  } const Cases[] = {{3, -1, 3}, {3, 2, 2}, {3, 5, 3}, {0, -1, 0}, {20000, -1, 16384}};
  const int Marker = 7;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Count << " quads, limit " << Case.Limit);
    ClearD3D11Draws(Port.DeviceContext);
    const FNumberedQuads Source(Case.Count, Case.Limit);
    Context->DrawQuadListUp(Source, &Marker, nullptr);
    const std::vector<FD3D11DrawRecord> Recorded = Draws();
    // With no quads the context must not record a draw, nor call FillQuads at all.
    if (Case.Drawn == 0) {
      EXPECT_TRUE(Recorded.empty());
      EXPECT_EQ(Source.Filled, 0u);
      continue;
    }
    ASSERT_EQ(Recorded.size(), 1u);
    EXPECT_EQ(Source.Filled, Case.Drawn);
    EXPECT_EQ(Source.Arg, &Marker);
    EXPECT_TRUE(Recorded[0].bIndexed);
    EXPECT_EQ(Recorded[0].IndexFormat, (uint32_t)DXGI_FORMAT_R16_UINT);
    EXPECT_EQ(Recorded[0].Topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(Recorded[0].VertexCount, Case.Drawn * 6);
    ASSERT_GE(Recorded[0].Vertices.size(), Case.Drawn * 4 * sizeof(FVertex));
    const auto* Drawn = reinterpret_cast<const FVertex*>(Recorded[0].Vertices.data());
    // The last vertex of the last quad. Three quads have 12 vertices, so vertex 11 must carry X =
    // 11; a list filled short or shifted would fail here.
    EXPECT_EQ(Drawn[Case.Drawn * 4 - 1].X, (FLOAT)(Case.Drawn * 4 - 1));
  }
}

TEST_F(D3D11CommandContextTest, AVolumeTextureSamplesItsSlicesAsOneThreeDimensionalTexture) {
  // 4 x 2 texels in 3 slices; each texel's value names its place.
  std::vector<DWORD> Texels(4 * 2 * 3);
  // Puts the texel's index, 0 to 23, into the top byte over a constant low part. All 24 values
  // differ, so a slice or row stored in the wrong place shows up in the comparison.
  for (size_t Index = 0; Index < Texels.size(); ++Index) Texels[Index] = 0x01000000u * (DWORD)Index + 0xAB;
  for (const DWORD Flags : {0u, (DWORD)TexCreate_SRGB}) {
    SCOPED_TRACE(testing::Message() << "flags " << Flags);
    // Two mips are asked for, but Texels holds data for the first alone.
    FTexture3DRHIRef Volume = RHI->CreateTexture3D(4, 2, 3, PF_A8R8G8B8, 2, Flags, Texels.data());
    ASSERT_TRUE(Volume);
    EXPECT_EQ(Volume->SizeZ, 3u);
    Context->SetPixelTexture(0, Volume);
    ClearD3D11Draws(Port.DeviceContext);
    Context->DrawPrimitive(PT_TriangleList, 0, 1);
    const std::vector<FD3D11DrawRecord> Recorded = Draws();
    ASSERT_EQ(Recorded.size(), 1u);
    // The record keeps a const pointer, while GetDesc and GetResource are not const methods.
    auto* View = const_cast<ID3D11ShaderResourceView*>(Recorded[0].ShaderResource);
    ASSERT_TRUE(View);
    D3D11_SHADER_RESOURCE_VIEW_DESC ViewDesc;
    View->GetDesc(&ViewDesc);
    EXPECT_EQ(ViewDesc.ViewDimension, (uint32_t)D3D11_SRV_DIMENSION_TEXTURE3D);
    EXPECT_EQ(ViewDesc.MipLevels, 2u);
    ID3D11Resource* Resource = nullptr;
    // GetResource adds a reference, which the Release at the end of the loop gives back.
    View->GetResource(&Resource);
    ASSERT_TRUE(Resource);
    D3D11_RESOURCE_DIMENSION Dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    // The type is asked before the cast below, which is unchecked and would accept a
    // two-dimensional texture just as well.
    Resource->GetType(&Dimension);
    ASSERT_EQ(Dimension, D3D11_RESOURCE_DIMENSION_TEXTURE3D);
    auto* Texture = static_cast<ID3D11Texture3D*>(Resource);
    D3D11_TEXTURE3D_DESC Desc;
    Texture->GetDesc(&Desc);
    EXPECT_EQ(Desc.Depth, 3u);
    EXPECT_EQ(Desc.Format, Flags ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM);
    // The top mip is the caller's slices as given; the next starts empty.
    const std::vector<uint8_t> Top = Texture->GetSubresourceContents(0);
    ASSERT_EQ(Top.size(), Texels.size() * sizeof(DWORD));
    EXPECT_EQ(memcmp(Top.data(), Texels.data(), Top.size()), 0);
    const std::vector<uint8_t> Next = Texture->GetSubresourceContents(1);
    // Each extent halves, rounded down but never below one: 4 x 2 x 3 becomes 2 x 1 x 1, a single
    // texel of four bytes.
    EXPECT_EQ(Next.size(), 2u * 1u * 1u * sizeof(DWORD));
    Resource->Release();
    Context->SetPixelTexture(0, nullptr);
  }
}

TEST_F(D3D11CommandContextTest, AMultisampledSurfaceTakesTheMostSamplesTheDeviceHasAndResolvesIntoItsTexture) {
  // The description is taken as a copy, edited and set again as a whole, so the other values stay
  // as they were. TearDown resets it.
  FD3D11Machine Machine = GetD3D11Machine();
  Machine.MaxSampleCount = 4;
  SetD3D11Machine(Machine);
  // A global that the fixture does not restore, so the test keeps the old value and writes it back
  // at its end.
  const INT SavedSetting = GSystemSettings.MaxMultiSamples;
  // The sample count is the setting cut to what the device offers: 8 becomes 4 on this machine,
  // and 2 stays 2. A setting of 0, or multisampling not being allowed, gives one sample, which is
  // an ordinary surface.
  struct FCase {
    INT Setting;
    UBOOL bAllowed;
    uint32_t Samples;
  } const Cases[] = {{8, TRUE, 4}, {2, TRUE, 2}, {8, FALSE, 1}, {0, TRUE, 1}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "setting " << Case.Setting << " allowed " << Case.bAllowed);
    GSystemSettings.MaxMultiSamples = Case.Setting;
    RHI->SetMultisampleAllowed(Case.bAllowed);
    // The setting and the permission above must be in place first, since the sample count is fixed
    // when the surface is created.
    FTexture2DRHIRef Resolved = RHI->CreateTexture2D(64, 64, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
    FSurfaceRHIRef Surface =
        RHI->CreateTargetableSurface(64, 64, PF_A8R8G8B8, Resolved, TargetSurfCreate_Multisample, TEXT("Test"));
    ID3D11RenderTargetView* View = GetD3D11TargetView(Surface);
    ASSERT_TRUE(View);
    ID3D11Resource* Resource = nullptr;
    View->GetResource(&Resource);
    ASSERT_TRUE(Resource);
    D3D11_TEXTURE2D_DESC Desc;
    static_cast<ID3D11Texture2D*>(Resource)->GetDesc(&Desc);
    EXPECT_EQ(Desc.SampleDesc.Count, Case.Samples);
    D3D11_RENDER_TARGET_VIEW_DESC ViewDesc;
    View->GetDesc(&ViewDesc);
    EXPECT_EQ(ViewDesc.ViewDimension,
              Case.Samples > 1 ? (uint32_t)D3D11_RTV_DIMENSION_TEXTURE2DMS : (uint32_t)D3D11_RTV_DIMENSION_TEXTURE2D);
    // Multisampled, it has a texture of its own that the copy resolves; else it is the texture itself.
    const UBOOL bOwn = Resource != static_cast<ID3D11Resource*>(static_cast<D3D11Texture2D*>(Resolved.GetReference())->Data.GetTexture());
    EXPECT_EQ(bOwn, Case.Samples > 1);
    Resource->Release();
    // The counters keep running over the cases, so each case compares against the value before its
    // own copy.
    const uint32_t ResolvesBefore = GetD3D11Counters().Resolves;
    Context->CopyToResolveTarget(Surface, FALSE);
    EXPECT_EQ(GetD3D11Counters().Resolves - ResolvesBefore, Case.Samples > 1 ? 1u : 0u);
  }
  GSystemSettings.MaxMultiSamples = SavedSetting;
  RHI->SetMultisampleAllowed(FALSE);
}

namespace {
// Reads back one subresource as the headless device holds it. The result is empty when the texture
// has no device data, and also for a subresource that nothing has been written to, which the cube
// face test relies on.
std::vector<uint8_t> DeviceBytes(FRHITexture* _Texture, UINT _Subresource) {
  D3D11TextureData* Data = GetD3D11TextureData(_Texture);
  ID3D11Texture2D* Texture = Data ? Data->GetTexture() : nullptr;
  return Texture ? Texture->GetSubresourceContents(_Subresource) : std::vector<uint8_t>();
}
}  // namespace

TEST_F(D3D11CommandContextTest, MipsAndRegionsUploadFromMemoryAndARedFirstDeviceGetsTheEnginesBgraSwapped) {
  // Mip 3 of a 64 x 64 BC1 texture: 8 x 8 texels, two blocks a row of 8 bytes each.
  FTexture2DRHIRef Compressed = RHI->CreateTexture2D(64, 64, PF_DXT1, 4, 0);
  std::vector<uint8_t> Blocks(2 * 2 * 8);
  // Values start at 1, so a byte that was never uploaded cannot pass for a correct zero.
  for (size_t Index = 0; Index < Blocks.size(); ++Index) Blocks[Index] = (uint8_t)(Index + 1);
  Context->UpdateTextureMip(Compressed, 3, Blocks.data());
  EXPECT_EQ(DeviceBytes(Compressed, 3), Blocks);

  // A8R8G8B8: the engine writes B, G, R, A; the device keeps R first.
  FTexture2DRHIRef Colour = RHI->CreateTexture2D(2, 2, PF_A8R8G8B8, 1, 0);
  const uint8_t Bgra[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  Context->UpdateTextureMip(Colour, 0, Bgra);
  // The first and third byte of each texel change places, and the second and fourth stay: 1, 2, 3,
  // 4 becomes 3, 2, 1, 4.
  const std::vector<uint8_t> Expected = {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16};
  EXPECT_EQ(DeviceBytes(Colour, 0), Expected);

  // A slice of an array: its subresource is the mip plus the slice times the mips.
  FTexture2DArrayRHIRef Slices = RHI->CreateTexture2DArray(4, 4, 3, PF_G8, 2, 0);
  std::vector<uint8_t> Slice(4 * 4, 0x5A);
  Context->UpdateTextureSliceMip(Slices, 2, 0, Slice.data());
  const auto* SliceData = GetD3D11TextureData(Slices.GetReference());
  ASSERT_TRUE(SliceData);
  // Slice 2, mip 0, with two mips in each slice: 0 + 2 x 2 = subresource 4.
  EXPECT_EQ(const_cast<D3D11TextureData*>(SliceData)->GetTexture()->GetSubresourceContents(4), Slice);

  // A region of a larger source, to (2, 1) of an 8 x 4 single-byte texture.
  FTexture2DRHIRef Plain = RHI->CreateTexture2D(8, 4, PF_G8, 1, 0);
  std::vector<uint8_t> Source(16 * 8);
  // The source is 16 x 8 bytes and the values run from 0 to 127 without repeating, so a written
  // byte identifies the place it was read from.
  for (size_t Index = 0; Index < Source.size(); ++Index) Source[Index] = (uint8_t)Index;
  FUpdateTextureRegion2D Region;
  Region.DestX = 2;
  Region.DestY = 1;
  Region.SourceX = 3;
  Region.SourceY = 2;
  Region.Width = 3;
  Region.Height = 2;
  // The 16 is the source's pitch and the 1 its bytes per texel. The data pointer is the start of
  // the whole source: SourceX and SourceY are applied to it by the call, so the caller must not
  // offset it as well.
  Context->UpdateTextureRegions(Plain, 0, 1, &Region, 16, 1, Source.data());
  const std::vector<uint8_t> Written = DeviceBytes(Plain, 0);
  ASSERT_EQ(Written.size(), 32u);
  // The region's first texel: source (3, 2) is byte 2 x 16 + 3 = 35, and it lands on byte 1 x 8 +
  // 2 = 10 of the destination.
  EXPECT_EQ(Written[1 * 8 + 2], Source[2 * 16 + 3]);
  // The region's last texel, two to the right and one down: source byte 3 x 16 + 5 = 53 goes to
  // destination byte 2 x 8 + 4 = 20. Getting both ends right shows that each side steps by its own
  // pitch.
  EXPECT_EQ(Written[2 * 8 + 4], Source[3 * 16 + 5]);
  EXPECT_EQ(Written[0], 0);
  EXPECT_EQ(Written[1 * 8 + 5], 0) << "nothing beyond the region";
}

TEST_F(D3D11CommandContextTest, CopiesTakeWholeMipsAndRegionsOnWholeBlocksInsideTheMip) {
  FTexture2DRHIRef Source = RHI->CreateTexture2D(8, 8, PF_G8, 2, 0);
  FTexture2DRHIRef Destination = RHI->CreateTexture2D(8, 8, PF_G8, 2, 0);
  std::vector<uint8_t> Mip(8 * 8);
  // Values 1 to 64, so that a zero in a destination means the texel was not copied.
  for (size_t Index = 0; Index < Mip.size(); ++Index) Mip[Index] = (uint8_t)(Index + 1);
  Context->UpdateTextureMip(Source, 0, Mip.data());
  RHI->CopyTextureMip(Source, 0, Destination, 0);
  EXPECT_EQ(DeviceBytes(Destination, 0), Mip);

  // A region past the mip's edge starts inside it and is cut at the edge.
  FTexture2DRHIRef Regions = RHI->CreateTexture2D(8, 8, PF_G8, 1, 0);
  TArray<FCopyTextureRegion2D> List;
  FCopyTextureRegion2D Region;
  Region.Source = Source;
  // Row 20 lies outside the 8 rows, so the start is pulled back to the last one, row 7. From
  // column 6 a width of 5 would end at 11 and is cut to 2 at the edge. What is left is texels (6,
  // 7) and (7, 7).
  Region.OffsetX = 6;
  Region.OffsetY = 20;
  Region.Width = 5;
  Region.Height = 1;
  List.AddItem(Region);
  RHI->CopyTextureRegions(Regions, 0, 8, 8, PF_G8, List);
  const std::vector<uint8_t> Copied = DeviceBytes(Regions, 0);
  ASSERT_EQ(Copied.size(), 64u);
  EXPECT_EQ(Copied[7 * 8 + 6], Mip[7 * 8 + 6]);
  EXPECT_EQ(Copied[7 * 8 + 7], Mip[7 * 8 + 7]);
  // The neighbours to the left and above must still be zero: the region was moved and cut, not
  // grown to cover more of the mip.
  EXPECT_EQ(Copied[7 * 8 + 5], 0);
  EXPECT_EQ(Copied[6 * 8 + 6], 0);
}

TEST_F(D3D11CommandContextTest, ASurfaceOverACubesFaceDrawsIntoThatFaceAndADedicatedOneResolvesIntoIt) {
  // Without a cube texture to lie over there is no surface, and the call returns null.
  EXPECT_FALSE(RHI->CreateTextureSurface(16, PF_A8R8G8B8, nullptr, 2, 0));
  FTextureCubeRHIRef Cube = RHI->CreateTextureCube(16, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef Face = RHI->CreateTextureSurface(16, PF_A8R8G8B8, Cube, 3, 0);
  ASSERT_TRUE(Face);
  ID3D11RenderTargetView* View = GetD3D11TargetView(Face);
  ASSERT_TRUE(View);
  D3D11_RENDER_TARGET_VIEW_DESC Desc;
  View->GetDesc(&Desc);
  EXPECT_EQ(Desc.ViewDimension, (uint32_t)D3D11_RTV_DIMENSION_TEXTURE2DARRAY);
  // A cube's faces are the slices of a texture array, so the view is an array view that starts at
  // slice 3, the face asked for.
  EXPECT_EQ(Desc.FirstArraySlice, 3u);
  ID3D11Resource* Resource = nullptr;
  View->GetResource(&Resource);
  EXPECT_EQ(Resource, static_cast<ID3D11Resource*>(GetD3D11TextureData(Cube.GetReference())->GetTexture()));
  // Guarded, because the check above does not stop the test when the resource is null.
  if (Resource) Resource->Release();
  // Drawn in place: resolving copies nothing.
  const uint32_t CopiesBefore = GetD3D11Counters().SubresourceCopies + GetD3D11Counters().Copies;
  Context->CopyToResolveTarget(Face, FALSE);
  EXPECT_EQ(GetD3D11Counters().SubresourceCopies + GetD3D11Counters().Copies, CopiesBefore);

  // Its own texture: the resolve copies it into face 4, and a slice resolve into a mip of a slice.
  FSurfaceRHIRef Own = RHI->CreateTextureSurface(16, PF_A8R8G8B8, Cube, 4, TargetSurfCreate_Dedicated);
  ASSERT_TRUE(Own && GetD3D11TargetView(Own));
  const uint32_t FaceCopies = GetD3D11Counters().SubresourceCopies;
  Context->CopyToResolveTarget(Own, FALSE);
  EXPECT_EQ(GetD3D11Counters().SubresourceCopies, FaceCopies + 1);
  // The cube has one mip, so face 4 is subresource 4 and face 3 is subresource 3. The draw surface
  // over face 3 shares the cube's texture and never uploaded anything, which is why that
  // subresource is still empty.
  EXPECT_FALSE(DeviceBytes(Cube, 4).empty());
  EXPECT_TRUE(DeviceBytes(Cube, 3).empty()) << "only face 4 was written";
  FTexture2DArrayRHIRef Slices = RHI->CreateTexture2DArray(16, 16, 2, PF_A8R8G8B8, 2, 0);
  const uint32_t Before = GetD3D11Counters().SubresourceCopies;
  Context->CopyToResolveTargetSlice(Own, FALSE, Slices, 0, 1, 2);
  EXPECT_EQ(GetD3D11Counters().SubresourceCopies, Before + 1);
  // Subresource 2 is mip 0 of slice 1, as the array has two mips in each slice: 0 + 1 x 2.
  EXPECT_FALSE(const_cast<D3D11TextureData*>(GetD3D11TextureData(Slices.GetReference()))->GetTexture()->GetSubresourceContents(2).empty());
}

TEST_F(D3D11CommandContextTest, BufferUpdatesReplaceTheBytesFromTheStartAndTheSharedEntriesAnswerFromTheirObjects) {
  // A vertex buffer updated from memory draws its new bytes; bytes past its end are dropped.
  const FVertex First[3] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
  // One vertex more than the buffer holds: 64 bytes are offered to 48. The buffer keeps its size
  // and takes the first three vertices.
  const FVertex Second[4] = {{7, 7, 7, 7}, {8, 8, 8, 8}, {9, 9, 9, 9}, {10, 10, 10, 10}};
  FVertexBufferRHIRef Vertices = RHI->CreateVertexBuffer(sizeof(First), First, RUF_Static);
  Context->UpdateVertexBuffer(Vertices, Second, sizeof(Second));
  Context->SetStreamSource(0, Vertices, sizeof(FVertex), 0);
  ClearD3D11Draws(Port.DeviceContext);
  Context->DrawPrimitive(PT_TriangleList, 0, 1);
  std::vector<FD3D11DrawRecord> Recorded = Draws();
  ASSERT_EQ(Recorded.size(), 1u);
  ASSERT_EQ(Recorded[0].Vertices.size(), sizeof(First));
  EXPECT_EQ(memcmp(Recorded[0].Vertices.data(), Second, sizeof(First)), 0);

  // Starts as FALSE so that the call has to set it; TRUE tells the caller that the new buffer's
  // contents are still to be written.
  UBOOL bMustFill = FALSE;
  FIndexBufferRHIRef ToFill = RHI->CreateIndexBufferToFill(2, 12, 0, bMustFill);
  EXPECT_TRUE(ToFill && bMustFill);

  // A texture with its sampler, each to its slot.
  FSamplerStateInitializerRHI Initializer;
  FSamplerStateRHIRef Sampler = RHI->CreateSamplerState(Initializer);
  FTexture2DRHIRef Plain = RHI->CreateTexture2D(4, 4, PF_A8R8G8B8, 1, 0);
  Context->SetBoundShaderState(MakeBoundState(FALSE));
  // The first two arguments are the texture's slot and the sampler's slot, and both are seen in
  // the record of the next draw.
  Context->SetPixelTextureAndSampler(0, 0, Sampler, Plain);
  ClearD3D11Draws(Port.DeviceContext);
  Context->DrawPrimitive(PT_TriangleList, 0, 1);
  Recorded = Draws();
  ASSERT_EQ(Recorded.size(), 1u);
  EXPECT_EQ(Recorded[0].ShaderResource, GetD3D11ShaderView(Plain));
  EXPECT_TRUE(Recorded[0].Sampler);

  // Only a default, single-sampled colour texture is plain.
  EXPECT_TRUE(RHI->IsPlainTexture(Plain));
  EXPECT_FALSE(RHI->IsPlainTexture(RHI->CreateTexture2D(4, 4, PF_A8R8G8B8, 1, TexCreate_Dynamic)));
  EXPECT_FALSE(RHI->IsPlainTexture(RHI->CreateTexture2D(4, 4, PF_DepthStencil, 1, TexCreate_ResolveTargetable)));

  // A surface's resolve texture answers by its kind.
  FTextureCubeRHIRef Cube = RHI->CreateTextureCube(8, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef OverCube = RHI->CreateTextureSurfaceForward(8, PF_A8R8G8B8, Cube, 1, 0);
  // Each getter answers for one kind of texture and returns null for the other, so a caller can
  // ask both and use the one that is set.
  EXPECT_EQ(RHI->GetSurfaceCubeTexture(OverCube).GetReference(), Cube.GetReference());
  EXPECT_FALSE(RHI->GetSurfaceResolveTexture(OverCube));
  FTexture2DRHIRef Resolved = RHI->CreateTexture2D(8, 8, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef OverPlain = RHI->CreateTargetableSurfaceForward(8, 8, PF_A8R8G8B8, Resolved, 0, TEXT("Test"));
  EXPECT_EQ(RHI->GetSurfaceResolveTexture(OverPlain).GetReference(), Resolved.GetReference());
  EXPECT_FALSE(RHI->GetSurfaceCubeTexture(OverPlain));

  // Without stereo the viewport has its linear back buffer and no right eye.
  EXPECT_TRUE(RHI->GetViewportLinearBackBuffer(Viewport));
  EXPECT_FALSE(RHI->GetViewportRightEyeBackBuffer(Viewport));
  EXPECT_FALSE(RHI->IsViewportActivated(Viewport));
}

TEST_F(D3D11CommandContextTest, AConstantBufferObjectBindsItsBytesAtTheParametersOffsetForItsStage) {
  FLOAT Values[64];
  // Every float equals its own position, so the value that reaches the shader tells the offset it
  // was read from.
  for (INT Index = 0; Index < 64; ++Index) Values[Index] = (FLOAT)Index;
  FConstantBufferRHIRef Object = RHI->CreateConstantBufferObject(sizeof(Values));
  ASSERT_TRUE(Object);
  Context->SetConstantBufferSource(Object, Values);
  FShaderConstantBufferParameter Parameter;
  Parameter.Buffer = Object;
  // 16 floats of 4 bytes put the start at byte 64, and four floats are bound from there: values
  // 16, 17, 18 and 19.
  Parameter.Offset = 16 * sizeof(FLOAT);
  Parameter.NumBytes = 4 * sizeof(FLOAT);
  // Stage 1 is the pixel stage, so the bytes turn up in the record's pixel constants and the
  // lookup at the end asks for SS_Pixel.
  Parameter.Stage = 1;
  Parameter.Slot = 0;
  Context->SetBoundShaderState(MakeBoundState(FALSE));
  Context->SetShaderConstantBufferForward(Parameter);
  ClearD3D11Draws(Port.DeviceContext);
  Context->DrawPrimitive(PT_TriangleList, 0, 1);
  const std::vector<FD3D11DrawRecord> Recorded = Draws();
  ASSERT_EQ(Recorded.size(), 1u);
  ASSERT_GE(Recorded[0].PixelConstants.size(), 4 * sizeof(FLOAT));
  FLOAT Drawn[4];
  memcpy(Drawn, Recorded[0].PixelConstants.data(), sizeof(Drawn));
  EXPECT_EQ(Drawn[0], 16.f);
  EXPECT_EQ(Drawn[3], 19.f);
  // The loose constants of that buffer were forgotten: nothing of theirs is uploaded over it.
  EXPECT_EQ(RHI->GetShaderConstants().GetShadow(ShaderConstantManager::LookupBuffer(SS_Pixel, 0), 0).UsedSize, 0u);
}

TEST_F(D3D11CommandContextTest, AResolveCopiesItsRectangleToTheDestinationsCornerAndANegativeValueMeansTheWholeSurface) {
  // The destination starts white; the surface's own texture is black.
  FTexture2DRHIRef Destination = RHI->CreateTexture2D(16, 16, PF_A8R8G8B8, 1, 0);
  const std::vector<uint8_t> White(16 * 16 * 4, 0xFF);
  FTexture2DRHIRef Resolved = RHI->CreateTexture2D(16, 16, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef Surface =
      RHI->CreateTargetableSurface(16, 16, PF_A8R8G8B8, Resolved, TargetSurfCreate_Dedicated, TEXT("Test"));
  // Gives the first byte of a texel's four, read back from the device at every call so that it
  // shows the latest resolve. Texel (8, 8) is at byte (8 x 16 + 8) x 4 = 544.
  const auto Texel = [&](INT _X, INT _Y) { return DeviceBytes(Destination, 0)[(_Y * 16 + _X) * 4]; };

  Context->UpdateTextureMip(Destination, 0, White.data());
  FResolveParams Params;
  Params.X1 = 0;
  Params.Y1 = 0;
  // The rectangle excludes its far edge: from 0 to 4 is four texels, which land on 8 to 11 in both
  // directions. The checks below look at both corners of that square and at the texels just beyond
  // it.
  Params.X2 = 4;
  Params.Y2 = 4;
  Params.DestX = 8;
  Params.DestY = 8;
  Params.ResolveTarget = Destination;
  Context->CopyToResolveTarget(Surface, FALSE, Params);
  EXPECT_EQ(Texel(8, 8), 0);
  EXPECT_EQ(Texel(11, 11), 0);
  EXPECT_EQ(Texel(7, 8), 0xFF);
  EXPECT_EQ(Texel(12, 8), 0xFF);
  EXPECT_EQ(Texel(8, 12), 0xFF);
  EXPECT_EQ(Texel(0, 0), 0xFF);

  // (-1, 0, 100, 100): the rectangle is left out and the whole surface is copied.
  Context->UpdateTextureMip(Destination, 0, White.data());
  // Y1 is still 0 from the first part, so one negative value is enough to leave the rectangle out.
  // X2 and Y2 lie far beyond the 16 x 16 surface and do no harm, since they are not used then.
  Params.X1 = -1;
  Params.X2 = Params.Y2 = 100;
  Params.DestX = Params.DestY = 0;
  Context->CopyToResolveTarget(Surface, FALSE, Params);
  EXPECT_EQ(Texel(0, 0), 0);
  EXPECT_EQ(Texel(15, 15), 0);
}

TEST_F(D3D11CommandContextTest, AnUnknownPrimitiveTypeIsReportedTwiceAndDrawsNothing) {
  FOutputDeviceMemory Log;
  // The log listens for the one draw alone, so the count below is that draw's. It must be removed
  // again before it goes out of scope, because GLog holds its address.
  GLog->AddOutputDevice(&Log);
  Context->DrawPrimitive(PT_QuadList, 0, 5);
  GLog->RemoveOutputDevice(&Log);
  EXPECT_EQ(Log.CountContaining(TEXT("Unknown primitive type: 3")), 2);
  const std::vector<FD3D11DrawRecord> Recorded = Draws();
  // The call still reaches the device and leaves a record, but with no vertices and with the
  // triangle list as its topology. The reported type 3 is PT_QuadList.
  ASSERT_EQ(Recorded.size(), 1u);
  EXPECT_EQ(Recorded[0].VertexCount, 0u);
  EXPECT_EQ(Recorded[0].Topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

TEST_F(D3D11CommandContextTest, ViewportsFollowTheUiScaleAndTheTargets) {
  const FVertex Triangle[3] = {};
  // Reads the viewport from the record of a fresh draw, since the context settles the one to use
  // when it draws. Without a record it returns a zeroed viewport, which fails the size checks.
  const auto DrawnViewport = [&] {
    ClearD3D11Draws(Port.DeviceContext);
    Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
    const std::vector<FD3D11DrawRecord> Recorded = Draws();
    return Recorded.empty() ? D3D11_VIEWPORT() : Recorded.back().Viewport;
  };

  Port.UIScale = 1.5f;
  GetPerThreadRenderState().UiScaleActive = 1;
  // The scale is active while the viewport is set: 1280 x 1.5 = 1920 and 720 x 1.5 = 1080. Turning
  // the flag off afterwards does not change a viewport that is already set.
  Context->SetViewport(0, 0, 0.f, 1280, 720, 1.f);
  EXPECT_EQ(DrawnViewport().Width, 1920.f);
  EXPECT_EQ(DrawnViewport().Height, 1080.f);
  GetPerThreadRenderState().UiScaleActive = 0;

  // A target smaller than the viewport being drawn bounds the viewport.
  FSurfaceRHIRef Target = RHI->CreateTargetableSurface(1280, 720, PF_A8R8G8B8, nullptr, 0, TEXT("Test"));
  // The viewport is still 1920 x 1080 and the target is 1280 x 720, so the draw gets the smaller
  // size without another SetViewport.
  Context->SetRenderTarget(Target, nullptr);
  EXPECT_EQ(DrawnViewport().Width, 1280.f);
  EXPECT_EQ(DrawnViewport().Height, 720.f);

  // A viewport without area is kept, not applied.
  Context->SetViewport(0, 0, 0.f, 0, 500, 1.f);
  // The width of 0 leaves the earlier viewport in force, still bounded by the target.
  EXPECT_EQ(DrawnViewport().Width, 1280.f);
}

TEST_F(D3D11CommandContextTest, StateObjectsAreMadeOncePerDescriptionAndBoundAgainAfterACommandList) {
  D3D11StateCache& Cache = RHI->GetStateCache();
  FRasterizerStateInitializerRHI Plain;
  Plain.FillMode = (ERasterizerFillMode)0;
  Plain.CullMode = (ERasterizerCullMode)0;
  // Two threads asking at once make one object.
  ID3D11RasterizerState* Made[2] = {};
  // Each thread writes its own element of Made, and the join comes before either is read, so what
  // the two threads contend for is the cache itself. Without a lock in the cache two objects could
  // be made for one description.
  std::thread Other([&] { Made[1] = Cache.GetRasterizerState(Plain, FALSE); });
  Made[0] = Cache.GetRasterizerState(Plain, FALSE);
  Other.join();
  EXPECT_EQ(Made[0], Made[1]);
  EXPECT_EQ(Cache.GetNumRasterizers(), 1);
  // The second argument is part of the key: the same description with TRUE gives another object,
  // and the count goes to 2.
  EXPECT_NE(Cache.GetRasterizerState(Plain, TRUE), Made[0]);
  EXPECT_EQ(Cache.GetNumRasterizers(), 2);
  ID3D11DepthStencilState* DepthStencils[2] = {};
  std::thread Another([&] { DepthStencils[1] = Cache.GetDepthStencilState({}, {}); });
  DepthStencils[0] = Cache.GetDepthStencilState({}, {});
  Another.join();
  EXPECT_EQ(DepthStencils[0], DepthStencils[1]);
  EXPECT_EQ(Cache.GetNumDepthStencils(), 1);

  const FVertex Triangle[3] = {};
  Context->SetRasterizerState(RHI->CreateRasterizerState(Plain));
  Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  // Running a command list clears the device context's bindings: the next draw binds again.
  Port.DeviceContext->ClearState();
  // ClearState emptied the device's side, and this call makes the context forget what it believes
  // to be bound. If it kept that belief, the draw below would skip the states as unchanged and its
  // record would hold null pointers.
  Context->ExecuteCommandList(0);
  ClearD3D11Draws(Port.DeviceContext);
  Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  const std::vector<FD3D11DrawRecord> Recorded = Draws();
  ASSERT_EQ(Recorded.size(), 1u);
  EXPECT_EQ(Recorded[0].Rasterizer, Made[0]);
  // The context has set no depth or stencil state, and its default resolves to the same
  // description as the two empty initializers above, hence to the same object.
  EXPECT_EQ(Recorded[0].DepthStencil, DepthStencils[0]);
  EXPECT_NE(Recorded[0].Blend, nullptr);
  EXPECT_EQ(Recorded[0].Topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

TEST_F(D3D11CommandContextTest, AWriteMaskMakesItsBlendObjectOnceAndDrawsBindOnlyWhatChanged) {
  FBlendStateInitializerRHI Translucent;
  Translucent.ColorSourceBlendFactor = (EBlendFactor)4;
  Translucent.ColorDestBlendFactor = (EBlendFactor)5;
  FBlendStateRHIRef Blend = RHI->CreateBlendState(Translucent);
  FStencilStateInitializerRHI Marking;
  Marking.bEnableFrontFaceStencil = TRUE;
  Marking.StencilRef = 3;
  const FVertex Triangle[3] = {};
  Context->SetBlendState(Blend);
  Context->SetStencilState(RHI->CreateStencilState(Marking));
  // Three draws with this mask, two with colour writes off and one with them on again make records
  // 0 to 2, 3 and 4, and 5.
  for (int Draw = 0; Draw < 3; ++Draw) Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  Context->SetColorWriteEnable(FALSE);
  for (int Draw = 0; Draw < 2; ++Draw) Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  Context->SetColorWriteEnable(TRUE);
  Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));

  // One object for each mask of the record; the first serves again when its mask comes back.
  EXPECT_EQ(RHI->GetStateCache().GetNumBlends(), 2);
  const std::vector<FD3D11DrawRecord> Recorded = Draws();
  ASSERT_EQ(Recorded.size(), 6u);
  EXPECT_EQ(Recorded[0].Blend, Recorded[5].Blend);
  EXPECT_NE(Recorded[3].Blend, Recorded[0].Blend);
  // The reference value is not part of a Direct3D state object. It travels beside it to each
  // binding, so it is checked on the draw and not on the object.
  EXPECT_EQ(Recorded[0].StencilRef, 3u);
}

TEST_F(D3D11CommandContextTest, AFilteringChangeMakesTheSamplersAgainAtTheNextFrame) {
  FSamplerStateInitializerRHI Trilinear;
  Trilinear.Filter = SF_Trilinear;
  FSamplerStateRHIRef Sampler = RHI->CreateSamplerState(Trilinear);
  const FVertex Triangle[3] = {};
  // Sets the sampler again before each draw, as a change of filtering takes effect when a sampler
  // is next looked up. The cache fills at that moment and not when CreateSamplerState is called.
  const auto Draw = [&] {
    Context->SetPixelSamplerState(0, Sampler);
    Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  };
  Draw();
  Draw();
  EXPECT_EQ(RHI->GetStateCache().GetNumSamplers(), 1);
  // A copy of the counters, not a reference, so it keeps the values of this moment.
  const FD3D11Counters Before = GetD3D11Counters();

  Port.bTextureFilteringChanged = TRUE;
  Draw();  // within the frame: the old sampler
  EXPECT_EQ(GetD3D11Counters().ObjectsAlive, Before.ObjectsAlive);
  RHI->EndDrawingViewport(Viewport, TRUE, FALSE);
  RHI->BeginDrawingViewport(Viewport);
  // The cache is emptied between the two frames and not refilled at once. The RHI also clears the
  // port's flag, so the samplers are not thrown away again at the next frame.
  EXPECT_EQ(RHI->GetStateCache().GetNumSamplers(), 0);
  EXPECT_FALSE(Port.bTextureFilteringChanged);
  Draw();
  Draw();
  RHI->EndDrawingViewport(Viewport, TRUE, FALSE);
  RHI->BeginDrawingViewport(Viewport);
  // The second frame boundary found the flag clear and left the new sampler alone.
  EXPECT_EQ(RHI->GetStateCache().GetNumSamplers(), 1);
  // One sampler was released and one made, so the number alive is what it was before; a higher one
  // would mean that the old sampler is still held.
  EXPECT_EQ(GetD3D11Counters().ObjectsAlive, Before.ObjectsAlive);
}

TEST_F(D3D11CommandContextTest, OcclusionQueriesSumTheirEyesAndAnEyeNeverEndedCountsAsVisible) {
  FD3D11Machine Machine = GetD3D11Machine();
  // The number each finished query reports on this machine.
  Machine.OcclusionSamples = 40;
  SetD3D11Machine(Machine);
  const INT SavedPass = GScenePassCode;
  DWORD Samples = 0;

  FOcclusionQueryRHIRef Mono = RHI->CreateOcclusionQuery();
  // The query has not been begun or ended, so there is nothing to wait for. It answers at once
  // with 100 samples, which makes the object count as visible.
  EXPECT_TRUE(RHI->GetOcclusionQueryResult(Mono, Samples, FALSE));
  EXPECT_EQ(Samples, 100u);
  Context->BeginOcclusionQuery(Mono);
  Context->EndOcclusionQuery(Mono);
  EXPECT_TRUE(RHI->GetOcclusionQueryResult(Mono, Samples, FALSE));
  EXPECT_EQ(Samples, 40u);

  // Two eyes: the left eye's pass ends its query, the right eye's never comes.
  Port.bStereoscopic3D = TRUE;
  FOcclusionQueryRHIRef Stereo = RHI->CreateOcclusionQuery();
  EXPECT_EQ(static_cast<D3D11OcclusionQuery*>(Stereo.GetReference())->NumQueries, 2);
  // The pass code selects the eye whose query Begin and End act on. It is a global, so the test
  // puts the old value back at its end.
  GScenePassCode = SPC_LeftEye;
  Context->BeginOcclusionQuery(Stereo);
  Context->EndOcclusionQuery(Stereo);
  EXPECT_TRUE(RHI->GetOcclusionQueryResult(Stereo, Samples, FALSE));
  // The left eye's query reports 40, and the right eye's, which was never ended, counts as 100: 40
  // + 100 = 140.
  EXPECT_EQ(Samples, 140u);
  // Back to one eye: the reset drops the second query.
  Port.bStereoscopic3D = FALSE;
  // The number of queries follows the stereo setting at the reset, so the setting has to change
  // first.
  RHI->ResetOcclusionQuery(Stereo);
  EXPECT_EQ(static_cast<D3D11OcclusionQuery*>(Stereo.GetReference())->Queries[1], nullptr);
  GScenePassCode = SavedPass;
}

TEST_F(D3D11CommandContextTest, APendingQueryIsReadyOnlyWhenWaitedForAndARemovedDeviceEndsTheGame) {
  FD3D11Machine Machine = GetD3D11Machine();
  // The device answers three polls with not ready yet. A call that does not wait gives up and
  // returns FALSE, while a waiting one keeps polling until the result is there.
  Machine.BusyPolls = 3;
  SetD3D11Machine(Machine);
  FOcclusionQueryRHIRef Query = RHI->CreateOcclusionQuery();
  Context->BeginOcclusionQuery(Query);
  Context->EndOcclusionQuery(Query);
  DWORD Samples = 7;
  EXPECT_FALSE(RHI->GetOcclusionQueryResult(Query, Samples, FALSE));
  EXPECT_TRUE(RHI->GetOcclusionQueryResult(Query, Samples, TRUE));

  // A removed device is seen by the next poll and ends the game at the next device check.
  Machine.DeviceRemovedReason = DXGI_ERROR_DEVICE_REMOVED;
  SetD3D11Machine(Machine);
  RHI->ResetOcclusionQuery(Query);
  Context->BeginOcclusionQuery(Query);
  Context->EndOcclusionQuery(Query);
  // It returns FALSE although it was told to wait. A removed device will not finish the query, so
  // the wait has to end on the error instead of polling for ever.
  EXPECT_FALSE(RHI->GetOcclusionQueryResult(Query, Samples, TRUE));
  EXPECT_TRUE(RHI->IsDeviceLost());
  // RecoverLostDevice does not return normally here: it ends in a fatal report, which
  // appCaptureFatalReport catches and hands back as text.
  const std::string Report = appCaptureFatalReport([&] { RHI->RecoverLostDevice(); });
  EXPECT_NE(Report.find("The Direct3D 11 device that was being used has been removed.  Please restart the game."),
            std::string::npos);
  Query.SafeRelease();
}

// ---- resources with Direct3D objects ----

TArray<BYTE> EngineShaderCode(const char* _Entry) {
  // What the engine's headless compiler gives: the description of the compile.
  const std::string Text = std::string("Source=TestShader\nEntry=") + _Entry + "\nKey=0\n";
  // The bytes of the text without a closing zero. The entry point's name is part of them, so
  // shaders made for different entries have different code.
  TArray<BYTE> Code;
  for (char Character : Text) Code.AddItem((BYTE)Character);
  return Code;
}

// Three floats of position at byte 0 and two of texture coordinates at byte 12, 20 bytes a vertex
// in all. _bSwapped changes the order of the list alone, not the offsets, so both lists describe
// the same layout.
FVertexDeclarationElementList PositionAndUv(UBOOL _bSwapped) {
  FVertexDeclarationElementList Elements;
  const FVertexElement Position(0, 0, VET_Float3, VEU_Position, 0);
  const FVertexElement Uv(0, 12, VET_Float2, VEU_TextureCoordinate, 0);
  Elements.AddItem(_bSwapped ? Uv : Position);
  Elements.AddItem(_bSwapped ? Position : Uv);
  return Elements;
}

TEST_F(D3D11CommandContextTest, EqualElementListsShareADeclarationWhoseElementsAreInSlotAndOffsetOrder) {
  FVertexDeclarationRHIRef First = RHI->CreateVertexDeclaration(PositionAndUv(FALSE));
  EXPECT_EQ(RHI->CreateVertexDeclaration(PositionAndUv(TRUE)), First);
  FVertexDeclarationElementList Instanced;
  // Listed back to front: slot 1 first, then slot 0 at offset 4, then slot 0 at offset 0. Sorted
  // by slot and offset they come out as TANGENT, NORMAL, COLOR. The last argument makes the colour
  // advance per instance instead of per vertex.
  Instanced.AddItem(FVertexElement(1, 0, VET_Color, VEU_Color, 1, 1));
  Instanced.AddItem(FVertexElement(0, 4, VET_Short2N, VEU_Normal, 0));
  Instanced.AddItem(FVertexElement(0, 0, VET_PackedNormal, VEU_Tangent, 0));
  FVertexDeclarationRHIRef Other = RHI->CreateVertexDeclaration(Instanced);
  EXPECT_NE(Other, First);

  const auto* Declaration = static_cast<const D3D11VertexDeclaration*>(Other.GetReference());
  ASSERT_EQ(Declaration->NumInputElements, 3u);
  const D3D11_INPUT_ELEMENT_DESC* Elements = Declaration->InputElements;
  EXPECT_STREQ(Elements[0].SemanticName, "TANGENT");
  EXPECT_EQ(Elements[0].Format, DXGI_FORMAT_R8G8B8A8_UNORM);
  EXPECT_STREQ(Elements[1].SemanticName, "NORMAL");
  EXPECT_EQ(Elements[1].Format, DXGI_FORMAT_R16G16_SNORM);
  EXPECT_EQ(Elements[1].AlignedByteOffset, 4u);
  EXPECT_EQ(Elements[1].InstanceDataStepRate, 0u);
  EXPECT_STREQ(Elements[2].SemanticName, "COLOR");
  EXPECT_EQ(Elements[2].SemanticIndex, 1u);
  // Both this and the packed normal are four normalised bytes, but a colour has its blue byte
  // first and the normal its X, so the two formats must not be swapped.
  EXPECT_EQ(Elements[2].Format, DXGI_FORMAT_B8G8R8A8_UNORM);
  EXPECT_EQ(Elements[2].InputSlot, 1u);
  EXPECT_EQ(Elements[2].InputSlotClass, (uint32_t)D3D11_INPUT_PER_INSTANCE_DATA);
  EXPECT_EQ(Elements[2].InstanceDataStepRate, 1u);

  // Neither value has a format. The lookup ends in a fatal report that names the number instead of
  // returning a format that would misread the vertices.
  for (INT Type : {(INT)VET_None, (INT)VET_Half2 + 1}) {
    const std::string Report = appCaptureFatalReport([&] { GetVertexElementFormat(Type); });
    EXPECT_NE(Report.find("Unknown RHI vertex element type " + std::to_string(Type)), std::string::npos) << Report;
  }
}

TEST_F(D3D11CommandContextTest, AVertexShaderMakesOneInputLayoutPerDeclarationAndBoundStatesAreShared) {
  FVertexShaderRHIRef Vertex = RHI->CreateVertexShader(EngineShaderCode("MainVertexShader"));
  FPixelShaderRHIRef Pixel = RHI->CreatePixelShader(EngineShaderCode("MainPixelShader"));
  FVertexDeclarationRHIRef First = RHI->CreateVertexDeclaration(PositionAndUv(FALSE));
  FVertexDeclarationElementList Single;
  Single.AddItem(FVertexElement(0, 0, VET_Float4, VEU_Position, 0));
  FVertexDeclarationRHIRef Second = RHI->CreateVertexDeclaration(Single);
  const uint32_t LayoutsBefore = GetD3D11Counters().InputLayoutsCreated;
  // The first stream's stride, matching the 20 bytes of PositionAndUv; the remaining entries are
  // zero.
  DWORD Strides[MaxVertexElementCount] = {20};
  FBoundShaderStateRHIRef State = RHI->CreateBoundShaderState(First, Strides, Vertex, Pixel, nullptr, nullptr);
  // The same parts and strides give back the same object, so comparing references is enough to
  // tell whether two states are equal.
  EXPECT_EQ(RHI->CreateBoundShaderState(First, Strides, Vertex, Pixel, nullptr, nullptr), State);
  Strides[0] = 16;
  FBoundShaderStateRHIRef Other = RHI->CreateBoundShaderState(Second, Strides, Vertex, Pixel, nullptr, nullptr);
  EXPECT_NE(Other, State);
  // The same pair again makes no layout.
  RHI->CreateBoundShaderState(Second, Strides, Vertex, Pixel, nullptr, nullptr);
  // Three different requests and one repeat for each state, but two declarations: layouts belong
  // to the pair of vertex shader and declaration.
  EXPECT_EQ(GetD3D11Counters().InputLayoutsCreated - LayoutsBefore, 2u);
  EXPECT_EQ(static_cast<D3D11VertexShader*>(Vertex.GetReference())->GetNumInputLayouts(), 2);

  // A state nobody holds is gone; asking again makes a new one.
  const INT LiveBefore = RHI->GetNumLive(RRT_BoundShaderState);
  // Nothing else holds this state. It was never set on the context, whose ring would have kept it
  // alive, and the RHI's sharing does not count as holding it.
  Other.SafeRelease();
  EXPECT_EQ(RHI->GetNumLive(RRT_BoundShaderState), LiveBefore - 1);
  Other = RHI->CreateBoundShaderState(Second, Strides, Vertex, Pixel, nullptr, nullptr);
  EXPECT_EQ(RHI->GetNumLive(RRT_BoundShaderState), LiveBefore);

  // Code the device cannot take gives a shader without a Direct3D object.
  TArray<BYTE> Junk;
  Junk.AddItem(1);
  FVertexShaderRHIRef Unusable = RHI->CreateVertexShader(Junk);
  // Creation itself does not fail: the caller gets a shader reference that is set, and must ask
  // GetShader to learn whether there is an object behind it.
  EXPECT_EQ(static_cast<D3D11VertexShader*>(Unusable.GetReference())->GetShader(), nullptr);
}

TEST_F(D3D11CommandContextTest, ADrawBindsItsShadersLayoutStreamsIndicesTextureAndTargetAndAClearReachesTheTarget) {
  FVertexShaderRHIRef Vertex = RHI->CreateVertexShader(EngineShaderCode("MainVertexShader"));
  FPixelShaderRHIRef Pixel = RHI->CreatePixelShader(EngineShaderCode("MainPixelShader"));
  FVertexDeclarationRHIRef Declaration = RHI->CreateVertexDeclaration(PositionAndUv(FALSE));
  FBoundShaderStateRHIRef State = RHI->CreateBoundShaderState(Declaration, nullptr, Vertex, Pixel, nullptr, nullptr);
  FVertexBufferRHIRef Vertices = RHI->CreateVertexBuffer(sizeof(FVertex) * 3, nullptr, RUF_Static);
  // The bytes are written through the locked pointer and reach the device buffer at the unlock, so
  // the pointer is not to be used after that. X is the vertex's number, which the check at the end
  // reads back.
  FVertex* Locked = (FVertex*)RHI->LockVertexBuffer(Vertices, 0, sizeof(FVertex) * 3, FALSE);
  for (INT Index = 0; Index < 3; ++Index) Locked[Index] = {(FLOAT)Index, 0, 0, 1};
  RHI->UnlockVertexBuffer(Vertices);
  const WORD IndexData[3] = {0, 1, 2};
  FIndexBufferRHIRef Indices = RHI->CreateIndexBuffer(2, sizeof(IndexData), IndexData, RUF_Static);
  FTexture2DRHIRef Texture = RHI->CreateTexture2D(4, 4, PF_A8R8G8B8, 1, 0);
  FTexture2DRHIRef Resolved = RHI->CreateTexture2D(64, 64, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef Target = RHI->CreateTargetableSurface(64, 64, PF_A8R8G8B8, Resolved, 0, TEXT("SceneColor"));

  Context->SetRenderTarget(Target, nullptr);
  const uint32_t ClearsBefore = GetD3D11Counters().Clears;
  Context->Clear(TRUE, FLinearColor(0.f, 0.f, 0.f, 1.f), TRUE, 1.f, FALSE, 0);
  // No depth target is bound, so this clear of depth alone has nothing to act on. The first call
  // cleared the colour and its depth part was dropped too, which leaves one clear for both calls.
  Context->Clear(FALSE, FLinearColor(), TRUE, 1.f, FALSE, 0);
  EXPECT_EQ(GetD3D11Counters().Clears - ClearsBefore, 1u);
  Context->SetBoundShaderState(State);
  Context->SetStreamSource(0, Vertices, sizeof(FVertex), 0);
  Context->SetPixelTexture(0, Texture);
  Context->DrawIndexedPrimitive(Indices, PT_TriangleList, 0, 0, 3, 0, 1);

  const std::vector<FD3D11DrawRecord> Recorded = Draws();
  ASSERT_EQ(Recorded.size(), 1u);
  const FD3D11DrawRecord& Draw = Recorded[0];
  EXPECT_NE(Draw.VertexShader, nullptr);
  EXPECT_NE(Draw.PixelShader, nullptr);
  EXPECT_NE(Draw.InputLayout, nullptr);
  EXPECT_EQ(Draw.RenderTarget, GetD3D11TargetView(Target));
  EXPECT_NE(Draw.RenderTarget, nullptr);
  EXPECT_EQ(Draw.ShaderResource, GetD3D11ShaderView(Texture));
  EXPECT_NE(Draw.ShaderResource, nullptr);
  EXPECT_EQ(Draw.IndexFormat, (uint32_t)DXGI_FORMAT_R16_UINT);
  // The unlocked bytes are the device buffer's.
  ASSERT_EQ(Draw.Vertices.size(), sizeof(FVertex) * 3);
  // Vertex 2 was given X = 2 through the lock.
  EXPECT_EQ(((const FVertex*)Draw.Vertices.data())[2].X, 2.f);
}

TEST_F(D3D11CommandContextTest, ReleasingTheDeviceTakesEveryResourcesObjectsAndANewDeviceMakesThemAgain) {
  FVertexShaderRHIRef Vertex = RHI->CreateVertexShader(EngineShaderCode("MainVertexShader"));
  FTexture2DRHIRef Texture = RHI->CreateTexture2D(4, 4, PF_A8R8G8B8, 1, 0);
  FVertexBufferRHIRef Buffer = RHI->CreateVertexBuffer(64, nullptr, RUF_Static);
  auto* Shader = static_cast<D3D11VertexShader*>(Vertex.GetReference());
  auto* Vertices = static_cast<D3D11VertexBuffer*>(Buffer.GetReference());
  ASSERT_NE(Shader->GetShader(), nullptr);
  ASSERT_NE(GetD3D11ShaderView(Texture), nullptr);
  ASSERT_NE(Vertices->Data.GetBuffer(), nullptr);
  const uint32_t Alive = GetD3D11Counters().ObjectsAlive;
  RHI->ReleaseDevice();
  // Shader, texture and its view, buffer; and the back end's own objects.
  EXPECT_LE(GetD3D11Counters().ObjectsAlive + 4, Alive);
  EXPECT_EQ(Shader->GetShader(), nullptr);
  EXPECT_EQ(GetD3D11ShaderView(Texture), nullptr);

  // The RHI gets references of its own to release later. Without these two calls it would give up
  // the ones that TearDown releases.
  Port.Device->AddRef();
  Port.DeviceContext->AddRef();
  RHI->AdoptDevice(Port.Device, Port.DeviceContext);
  // The same engine objects have their Direct3D objects back, with no reference replaced: a
  // resource must therefore keep what it needs to be made again while there is no device.
  EXPECT_NE(Shader->GetShader(), nullptr);
  EXPECT_NE(GetD3D11ShaderView(Texture), nullptr);
  EXPECT_NE(Vertices->Data.GetBuffer(), nullptr);
}

TEST_F(D3D11CommandContextTest, ScissorsFollowTheUiScaleAndFurtherTargetsBindBesideTheFirstUntilTheNextTarget) {
  Port.UIScale = 1.5f;
  GetPerThreadRenderState().UiScaleActive = 1;
  // 10 and 20 become 15 and 30. The odd far edges show the rounding: 101 x 1.5 = 151.5 and 201 x
  // 1.5 = 301.5 both lose their fraction and give 151 and 301.
  Context->SetScissorRect(TRUE, 10, 20, 101, 201);
  GetPerThreadRenderState().UiScaleActive = 0;
  D3D11_RECT Rect;
  // Goes in as the room in Rect, one rectangle, and comes back as the number the context has set.
  uint32_t Count = 1;
  Port.DeviceContext->RSGetScissorRects(&Count, &Rect);
  ASSERT_EQ(Count, 1u);
  EXPECT_EQ(Rect.left, 15);
  EXPECT_EQ(Rect.top, 30);
  EXPECT_EQ(Rect.right, 151);
  EXPECT_EQ(Rect.bottom, 301);

  FSurfaceRHIRef First = RHI->CreateTargetableSurface(64, 64, PF_A8R8G8B8, nullptr, 0, TEXT("GBufferA"));
  FSurfaceRHIRef Second = RHI->CreateTargetableSurface(64, 64, PF_A8R8G8B8, nullptr, 0, TEXT("GBufferB"));
  FTexture2DRHIRef Texture = RHI->CreateTexture2D(4, 4, PF_A8R8G8B8, 1, 0);
  Context->SetPixelTexture(0, Texture);
  Context->SetRenderTarget(First, nullptr);
  Context->SetRenderTargetSlot(Second, 2);
  Context->DrawPrimitive(PT_TriangleList, 0, 1);
  // Setting the first target again, even the same one, drops the further target, so a pass has to
  // set its slots after SetRenderTarget and not before.
  Context->SetRenderTarget(First, nullptr);
  Context->DrawPrimitive(PT_TriangleList, 0, 1);
  const std::vector<FD3D11DrawRecord> Recorded = Draws();
  ASSERT_EQ(Recorded.size(), 2u);
  EXPECT_EQ(Recorded[0].NumRenderTargets, 2u);
  EXPECT_EQ(Recorded[1].NumRenderTargets, 1u);
  // The texture was unbound with each new target and bound again by the draws.
  EXPECT_EQ(Recorded[1].ShaderResource, GetD3D11ShaderView(Texture));
}

TEST_F(D3D11CommandContextTest, ASurfaceWithoutATextureOfItsOwnDrawsIntoItsResolveTextureAndResolvesNothing) {
  FTexture2DRHIRef Resolved = RHI->CreateTexture2D(64, 64, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef Shared = RHI->CreateTargetableSurface(64, 64, PF_A8R8G8B8, Resolved, 0, TEXT("Shared"));
  FSurfaceRHIRef Dedicated =
      RHI->CreateTargetableSurface(64, 64, PF_A8R8G8B8, Resolved, TargetSurfCreate_Dedicated, TEXT("Dedicated"));
  auto* SharedSurface = static_cast<D3D11Surface*>(Shared.GetReference());
  auto* Texture = static_cast<D3D11Texture2D*>(Resolved.GetReference());
  // With flags of 0 the surface takes over the resolve texture, so what is drawn is already where
  // a resolve would put it. A dedicated surface has its own texture and needs the copy.
  EXPECT_EQ(SharedSurface->Data.GetTexture(), Texture->Data.GetTexture());
  EXPECT_NE(static_cast<D3D11Surface*>(Dedicated.GetReference())->Data.GetTexture(), Texture->Data.GetTexture());
  const uint32_t CopiesBefore = GetD3D11Counters().Copies;
  Context->CopyToResolveTarget(Shared, FALSE);
  EXPECT_EQ(GetD3D11Counters().Copies, CopiesBefore);
  Context->CopyToResolveTarget(Dedicated, FALSE);
  EXPECT_EQ(GetD3D11Counters().Copies, CopiesBefore + 1);
}

TEST_F(D3D11CommandContextTest, ABoundStateLivesOnInTheRingUntilTheDeviceGoes) {
  const INT LiveBefore = RHI->GetNumLive(RRT_BoundShaderState);
  FBoundShaderStateRHIRef State = MakeBoundState(FALSE);
  // Bound once and then replaced by null, so that neither the test nor the current binding holds
  // the state after the release below.
  Context->SetBoundShaderState(State);
  Context->SetBoundShaderState(nullptr);
  State.SafeRelease();
  // The ring of recently bound states has the one reference left. Releasing the device empties the
  // ring, and the count falls back to where it began.
  EXPECT_EQ(RHI->GetNumLive(RRT_BoundShaderState), LiveBefore + 1);
  RHI->ReleaseDevice();
  EXPECT_EQ(RHI->GetNumLive(RRT_BoundShaderState), LiveBefore);
}

}  // namespace

TEST_F(D3D11CommandContextTest, ADrawRecordAppliesTheGroupsItsFlagsNameAndDrawsAsItsBindingsSay) {
  FBoundShaderStateRHIRef State = RHI->CreateBoundShaderState(
      RHI->CreateVertexDeclaration(PositionAndUv(FALSE)), nullptr, RHI->CreateVertexShader(EngineShaderCode("MainVertexShader")),
      RHI->CreatePixelShader(EngineShaderCode("MainPixelShader")), nullptr, nullptr);
  FVertexBufferRHIRef Vertices = RHI->CreateVertexBuffer(sizeof(FVertex) * 3, nullptr, RUF_Static);
  const WORD IndexData[3] = {0, 1, 2};
  FIndexBufferRHIRef Indices = RHI->CreateIndexBuffer(2, sizeof(IndexData), IndexData, RUF_Static);
  FTexture2DRHIRef Resolved = RHI->CreateTexture2D(64, 64, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef Target = RHI->CreateTargetableSurface(64, 64, PF_A8R8G8B8, Resolved, 0, TEXT("SceneColor"));
  WORD Numbers[3] = {};
  // The call returns the record to fill in and writes its number through the argument;
  // ExecuteDrawRecord takes that number and not the pointer.
  DrawRecord* Indexed = RHI->AllocateDrawRecord(Numbers[0]);
  DrawRecord* FromMemory = RHI->AllocateDrawRecord(Numbers[1]);
  DrawRecord* Skipped = RHI->AllocateDrawRecord(Numbers[2]);
  ASSERT_TRUE(Indexed && FromMemory && Skipped);

  // Targets, rasterizer values, viewport, shaders and streams, then three instances of an indexed draw.
  Indexed->Flags = DrawRecord::RenderTargetsSet | DrawRecord::SingleTargetSet | DrawRecord::RasterizerValuesSet |
                   DrawRecord::ViewportSet | DrawRecord::BoundShaderStateSet | DrawRecord::StreamsSet |
                   DrawRecord::IndexedDraw;
  Indexed->RenderTargets[0] = Target;
  Indexed->RasterizerValues.DepthBias = 0.0001f;
  Indexed->RasterizerValues.CullMode = (ERasterizerCullMode)1;
  // The order is left, top, width, height, nearest depth and farthest depth; the next record
  // changes entries 4 and 5 alone.
  const FLOAT View[6] = {0.f, 0.f, 32.f, 16.f, 0.f, 1.f};
  memcpy(Indexed->Viewport, View, sizeof(View));
  Indexed->BoundShaderState = State;
  Indexed->Bindings.Streams[0] = Vertices;
  Indexed->StreamStrides[0] = sizeof(FVertex);
  Indexed->Bindings.IndexBuffer = Indices;
  Indexed->Bindings.PrimitiveType = PT_TriangleList;
  Indexed->Bindings.NumVertices = 3;
  Indexed->Bindings.NumPrimitives = 1;
  Indexed->Bindings.NumInstances = 3;
  // Only the depth range, then a strip from memory.
  const FVertex Quad[4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
  FromMemory->Flags = DrawRecord::ViewportDepthSet | DrawRecord::MemoryDraw;
  FromMemory->Viewport[4] = 0.25f;
  FromMemory->Viewport[5] = 0.75f;
  // The record keeps a pointer and no copy, so Quad has to live until the record has been
  // executed. The field after it is the size of all four vertices, 64 bytes, and not the stride.
  FromMemory->MemoryVertices = Quad;
  FromMemory->MemoryVertexBytes = sizeof(Quad);
  FromMemory->Bindings.PrimitiveType = PT_TriangleStrip;
  FromMemory->Bindings.NumPrimitives = 2;
  // Its state flags are still set, but it must leave no draw, so three executed records give two
  // entries below.
  Skipped->Flags = DrawRecord::DrawSkipped | DrawRecord::StreamsSet;
  // Run in the order of allocation. The second record sets no width or height and relies on those
  // the first one left behind.
  for (WORD Number : Numbers) Context->ExecuteDrawRecord(Number);

  const std::vector<FD3D11DrawRecord> Recorded = Draws();
  ASSERT_EQ(Recorded.size(), 2u);
  FRasterizerStateInitializerRHI Values;
  Values.DepthBias = 0.0001f;
  Values.CullMode = (ERasterizerCullMode)1;
  // The cache gives one object for one description, so looking the same values up again yields the
  // pointer that the draw must have used.
  EXPECT_EQ(Recorded[0].Rasterizer, RHI->GetStateCache().GetRasterizerState(Values, FALSE));
  EXPECT_EQ(Recorded[0].RenderTarget, GetD3D11TargetView(Target));
  EXPECT_EQ(Recorded[0].Viewport.Width, 32.f);
  EXPECT_EQ(Recorded[0].Viewport.Height, 16.f);
  EXPECT_TRUE(Recorded[0].bIndexed);
  EXPECT_EQ(Recorded[0].VertexCount, 3u);
  EXPECT_EQ(Recorded[0].InstanceCount, 3u);
  EXPECT_NE(Recorded[0].InputLayout, nullptr);
  // The depth range alone changed; the draw after an instanced one is plain.
  EXPECT_EQ(Recorded[1].Viewport.Width, 32.f);
  EXPECT_EQ(Recorded[1].Viewport.MinDepth, 0.25f);
  EXPECT_EQ(Recorded[1].Viewport.MaxDepth, 0.75f);
  EXPECT_FALSE(Recorded[1].bIndexed);
  EXPECT_EQ(Recorded[1].VertexCount, 4u);
  // The three instances of the record before must not carry over: each record draws with its own
  // instance count.
  EXPECT_EQ(Recorded[1].InstanceCount, 1u);
  ASSERT_EQ(Recorded[1].Vertices.size() >= sizeof(Quad), true);
  EXPECT_EQ(memcmp(Recorded[1].Vertices.data(), Quad, sizeof(Quad)), 0);
  // An object after values resolves the object's description again.
  FRasterizerStateInitializerRHI Plain;
  // The earlier rasterizer values came from a record and not from an object. They have to give way
  // here, or the draw would keep the depth bias of 0.0001.
  Context->SetRasterizerState(RHI->CreateRasterizerState(Plain));
  const FVertex Triangle[3] = {};
  Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  EXPECT_EQ(Draws().back().Rasterizer, RHI->GetStateCache().GetRasterizerState(Plain, FALSE));
}

TEST_F(D3D11CommandContextTest, AClearOfPartOfTheTargetDrawsAQuadAndAPointViewportClearsTheWholeTargetDirectly) {
  FTexture2DRHIRef Resolved = RHI->CreateTexture2D(64, 64, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef Target = RHI->CreateTargetableSurface(64, 64, PF_A8R8G8B8, Resolved, 0, TEXT("SceneColor"));
  const FLinearColor Red(1.f, 0.f, 0.f, 1.f);
  // A direct clear takes in the whole target whatever the viewport and scissor are. It is
  // therefore right only when the two leave nothing out, and the other cases draw a quad instead.
  // The viewport's far corner is exclusive, so from (1, 0) to (64, 64) leaves out column 0 alone.
  struct FCase {
    UINT MinX, MinY, MaxX, MaxY;
    UBOOL bScissor;
    UBOOL bByQuad;
  } const Cases[] = {
      {0, 0, 64, 64, FALSE, FALSE},  // the whole target
      {1, 0, 64, 64, FALSE, TRUE},   // offset by one pixel: the rest of the target only
      {0, 0, 32, 64, FALSE, TRUE},   // half of it
      {0, 0, 1, 1, FALSE, FALSE},    // a point clears it all
      {0, 0, 64, 64, TRUE, TRUE},    // scissored
  };
  for (const FCase& Case : Cases) {
    Context->SetRenderTarget(Target, nullptr);
    Context->SetViewport(Case.MinX, Case.MinY, 0.f, Case.MaxX, Case.MaxY, 1.f);
    // The rectangle is the same for all cases, but it counts only where the flag turns the scissor
    // test on, which is the last one.
    Context->SetScissorRect(Case.bScissor, 0, 0, 8, 8);
    ClearD3D11Draws(Port.DeviceContext);
    const uint32_t ClearsBefore = GetD3D11Counters().Clears;
    Context->Clear(TRUE, Red, FALSE, 0.f, FALSE, 0);
    const std::vector<FD3D11DrawRecord> Drawn = Draws();
    SCOPED_TRACE(testing::Message() << Case.MinX << "," << Case.MinY << " " << Case.MaxX << "x" << Case.MaxY);
    // The Clears counter sees direct clears alone; a quad shows up as a draw record instead, so
    // exactly one of the two must move.
    EXPECT_EQ(GetD3D11Counters().Clears - ClearsBefore, Case.bByQuad ? 0u : 1u);
    ASSERT_EQ(Drawn.size(), Case.bByQuad ? 1u : 0u);
    if (!Case.bByQuad) continue;
    EXPECT_EQ(Drawn[0].Topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_EQ(Drawn[0].VertexCount, 4u);
    EXPECT_EQ(Drawn[0].RenderTarget, GetD3D11TargetView(Target));
    EXPECT_NE(Drawn[0].PixelShader, nullptr);
    EXPECT_NE(Drawn[0].InputLayout, nullptr);
    // Four floats: the quad's pixel shader takes the clear colour and nothing else.
    ASSERT_EQ(Drawn[0].PixelConstants.size(), 16u);
    FLOAT Color[4] = {};
    memcpy(Color, Drawn[0].PixelConstants.data(), sizeof(Color));
    EXPECT_EQ(Color[0], 1.f);
    EXPECT_EQ(Color[1], 0.f);
  }
  // The engine's next draw binds its own shaders again.
  Context->SetScissorRect(FALSE, 0, 0, 0, 0);
  Context->SetBoundShaderState(RHI->CreateBoundShaderState(
      RHI->CreateVertexDeclaration(PositionAndUv(FALSE)), nullptr, RHI->CreateVertexShader(EngineShaderCode("MainVertexShader")),
      RHI->CreatePixelShader(EngineShaderCode("MainPixelShader")), nullptr, nullptr));
  // Not cleared since the last case, which cleared by quad, so the final record here is that quad.
  // Moving a directly cleared case to the end of the table would leave this list empty.
  const std::vector<FD3D11DrawRecord> Before = Draws();
  const FVertex Triangle[3] = {};
  Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  const std::vector<FD3D11DrawRecord> After = Draws();
  ASSERT_EQ(After.size(), Before.size() + 1);
  // The quad bound its own shaders and layout behind the engine's back. The context must not take
  // the engine's as still bound, or this triangle would be drawn with the quad's.
  EXPECT_NE(After.back().PixelShader, Before.back().PixelShader);
  EXPECT_NE(After.back().InputLayout, Before.back().InputLayout);
}

TEST_F(D3D11CommandContextTest, ADepthTargetIsBoundReadOnlyWhileDepthIsNotWrittenAndClearsDirectlyOrByQuad) {
  FTexture2DRHIRef Resolved = RHI->CreateTexture2D(64, 64, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef Color = RHI->CreateTargetableSurface(64, 64, PF_A8R8G8B8, Resolved, 0, TEXT("SceneColor"));
  FSurfaceRHIRef Depth = RHI->CreateTargetableSurface(64, 64, PF_DepthStencil, nullptr, 0, TEXT("DefaultDepth"));
  // One depth texture with two views. The read-only one lets the depth stay bound while it is only
  // tested, and a colour surface has neither.
  ID3D11DepthStencilView* Writable = GetD3D11DepthView(Depth, FALSE);
  ID3D11DepthStencilView* ReadOnly = GetD3D11DepthView(Depth, TRUE);
  ASSERT_NE(Writable, nullptr);
  ASSERT_NE(ReadOnly, nullptr);
  EXPECT_NE(Writable, ReadOnly);
  EXPECT_EQ(GetD3D11DepthView(Color, FALSE), nullptr);
  D3D11_DEPTH_STENCIL_VIEW_DESC Desc;
  ReadOnly->GetDesc(&Desc);
  EXPECT_EQ(Desc.Format, DXGI_FORMAT_D24_UNORM_S8_UINT);
  // Depth alone is read-only: the stencil flag is not set, so stencil can still be written through
  // this view.
  EXPECT_EQ(Desc.Flags, (uint32_t)D3D11_DSV_READ_ONLY_DEPTH);

  const FVertex Triangle[3] = {};
  Context->SetRenderTarget(Color, Depth);
  Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  FDepthStateInitializerRHI NoWrites;
  NoWrites.bEnableDepthWrite = FALSE;
  // The switch of views follows from the depth state. The render target is not set again, yet the
  // next draw has the read-only view.
  Context->SetDepthState(RHI->CreateDepthState(NoWrites));
  Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  // The whole target: depth and stencil are cleared directly.
  const uint32_t DepthClearsBefore = GetD3D11Counters().DepthClears;
  // Depth and stencil go in a single call, so the counter rises by one and not by two. It works
  // although the depth state in force has writes turned off.
  Context->Clear(FALSE, FLinearColor(), TRUE, 1.f, TRUE, 0);
  EXPECT_EQ(GetD3D11Counters().DepthClears - DepthClearsBefore, 1u);
  // Part of it: a quad, drawn with the depth writable, then read-only again.
  Context->SetViewport(0, 0, 0.f, 32, 32, 1.f);
  // Covers 32 x 32 of 64 x 64, so it has to be a quad, and a quad can only write depth through the
  // writable view. The engine's state with writes off comes back for the triangle after it.
  Context->Clear(FALSE, FLinearColor(), TRUE, 0.5f, FALSE, 0);
  Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  const std::vector<FD3D11DrawRecord> Recorded = Draws();
  // The records run on from the start of the test: two triangles, the clearing quad and one more
  // triangle. The direct clear left none.
  ASSERT_EQ(Recorded.size(), 4u);
  EXPECT_EQ(Recorded[0].DepthStencilView, Writable);
  EXPECT_EQ(Recorded[1].DepthStencilView, ReadOnly);
  EXPECT_EQ(Recorded[2].DepthStencilView, Writable);
  EXPECT_EQ(Recorded[2].VertexCount, 4u);
  EXPECT_EQ(Recorded[3].DepthStencilView, ReadOnly);
  EXPECT_EQ(GetD3D11Counters().DepthClears - DepthClearsBefore, 1u);
}

TEST_F(D3D11CommandContextTest, TheTessellationStagesAreBoundOnlyWhileThePortTessellates) {
  FBoundShaderStateRHIRef State = RHI->CreateBoundShaderState(
      RHI->CreateVertexDeclaration(PositionAndUv(FALSE)), nullptr, RHI->CreateVertexShader(EngineShaderCode("MainVertexShader")),
      RHI->CreatePixelShader(EngineShaderCode("MainPixelShader")), RHI->CreateHullShader(EngineShaderCode("MainHull")),
      RHI->CreateDomainShader(EngineShaderCode("MainDomain")));
  FIndexBufferRHIRef Indices = RHI->CreateIndexBuffer(2, 64, nullptr, 0);
  // On, off and on again with the same state object, so stages left over from the round before
  // would show. The state is set again after each change of the setting, because binding it is
  // what reads the setting.
  for (const UBOOL bTessellation : {TRUE, FALSE, TRUE}) {
    SCOPED_TRACE(testing::Message() << "tessellation " << bTessellation);
    Port.bTessellation = bTessellation;
    Context->SetBoundShaderState(State);
    ClearD3D11Draws(Port.DeviceContext);
    Context->DrawIndexedPrimitive(Indices, PT_TriangleList, 0, 0, 3, 0, 1);
    const std::vector<FD3D11DrawRecord> Recorded = Draws();
    ASSERT_EQ(Recorded.size(), 1u);
    EXPECT_EQ(Recorded[0].HullShader != nullptr, bTessellation != FALSE);
    EXPECT_EQ(Recorded[0].DomainShader != nullptr, bTessellation != FALSE);
    EXPECT_EQ(Recorded[0].Topology, bTessellation ? D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST
                                                   : D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  }
  Port.bTessellation = FALSE;
}

TEST_F(D3D11CommandContextTest, CubeAndSliceTexturesAreOneDeviceTextureOfTheirSlicesSampledAsAWhole) {
  // A running total for all textures, so the test works with the difference from this point.
  const SQWORD Before = AllocatedTextureMemory.load();
  FTextureCubeRHIRef Cube = RHI->CreateTextureCube(16, PF_A8R8G8B8, 2, 0);
  // Six faces, each with the full chain of two mips.
  EXPECT_EQ(AllocatedTextureMemory.load() - Before, 6 * (SQWORD)CalcTextureSize(16, 16, PF_A8R8G8B8, 2));
  UINT Stride = 0;
  ASSERT_NE(RHI->LockTextureCubeFace(Cube, 3, 1, TRUE, Stride), nullptr);
  // Mip 1 of a 16-texel face is 8 texels wide, at four bytes each.
  EXPECT_EQ(Stride, 8u * 4u);
  RHI->UnlockTextureCubeFace(Cube, 3, 1);
  FTexture2DArrayRHIRef Slices = RHI->CreateTexture2DArray(8, 8, 3, PF_A8R8G8B8, 1, 0);
  // A compressed mip's pitch is its row of blocks: 8 x 8 texels of DXT1 are two blocks of 8 bytes.
  FTexture2DRHIRef Compressed = RHI->CreateTexture2D(64, 64, PF_DXT1, 4, 0);
  ASSERT_NE(RHI->LockTexture2D(Compressed, 3, TRUE, Stride), nullptr);
  EXPECT_EQ(Stride, 16u);
  RHI->UnlockTexture2D(Compressed, 3);

  struct FCase {
    // A bare pointer to the common base; the references above keep the textures alive while the
    // cases run.
    FRHITexture* Texture;
    uint32_t Slices, Misc, Dimension;
  } const Cases[] = {
      {Cube, 6, D3D11_RESOURCE_MISC_TEXTURECUBE, D3D11_SRV_DIMENSION_TEXTURECUBE},
      {Slices, 3, 0, D3D11_SRV_DIMENSION_TEXTURE2DARRAY},
      {Compressed, 1, 0, D3D11_SRV_DIMENSION_TEXTURE2D},
  };
  const FVertex Triangle[3] = {};
  for (const FCase& Case : Cases) {
    ClearD3D11Draws(Port.DeviceContext);
    Context->SetPixelTexture(0, Case.Texture);
    Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
    const std::vector<FD3D11DrawRecord> Recorded = Draws();
    ASSERT_EQ(Recorded.size(), 1u);
    ID3D11ShaderResourceView* View = GetD3D11ShaderView(Case.Texture);
    ASSERT_NE(View, nullptr);
    EXPECT_EQ(Recorded[0].ShaderResource, View);
    D3D11_SHADER_RESOURCE_VIEW_DESC ViewDesc;
    View->GetDesc(&ViewDesc);
    EXPECT_EQ(ViewDesc.ViewDimension, Case.Dimension);
    EXPECT_EQ(ViewDesc.MipLevels, Case.Texture->NumMips);
    ID3D11Resource* Resource = nullptr;
    View->GetResource(&Resource);
    D3D11_TEXTURE2D_DESC Desc;
    static_cast<ID3D11Texture2D*>(Resource)->GetDesc(&Desc);
    // Released before the checks, which is fine because Desc is a copy and the texture is still
    // held by its own object.
    Resource->Release();
    EXPECT_EQ(Desc.ArraySize, Case.Slices);
    EXPECT_EQ(Desc.MiscFlags, Case.Misc);
  }
  Context->SetPixelTexture(0, nullptr);
  Cube.SafeRelease();
  // With the cube gone the compressed texture makes up the whole difference. Slices is still
  // alive, but it adds nothing to this total.
  EXPECT_EQ(AllocatedTextureMemory.load() - Before, (SQWORD)CalcTextureSize(64, 64, PF_DXT1, 4));
}

TEST_F(D3D11CommandContextTest, BelowFeatureLevel11ABc7TextureIsABc3OneItsMipsTranscodedAsTheyUpload) {
  // Feature level 11 keeps BC7, and below it the texture is made as BC3, in its sRGB form when the
  // flag asks for it. Both formats use 16 bytes for a block of 4 x 4 texels, so the mip's size and
  // pitch stay the same.
  struct FCase {
    UBOOL bFeatureLevel11;
    DWORD Flags;
    uint32_t Format;
  } const Cases[] = {
      {TRUE, 0, DXGI_FORMAT_BC7_UNORM},
      {FALSE, 0, DXGI_FORMAT_BC3_UNORM},
      {FALSE, TexCreate_SRGB, DXGI_FORMAT_BC3_UNORM_SRGB},
  };
  for (const FCase& Case : Cases) {
    // Set before the texture is made, since the format is chosen at creation.
    Port.bFeatureLevel11 = Case.bFeatureLevel11;
    FTexture2DRHIRef Texture = RHI->CreateTexture2D(8, 8, PF_BC7, 2, Case.Flags);
    UINT Stride = 0;
    // Four mode-less blocks: transparent black, which BC3 keeps as alpha 0 and colour 0.
    BYTE* Data = static_cast<BYTE*>(RHI->LockTexture2D(Texture, 0, TRUE, Stride));
    ASSERT_NE(Data, nullptr);
    // 8 x 8 texels are 2 x 2 blocks of 16 bytes, 64 in all.
    memset(Data, 0, 64);
    Data[16] = 0x40;  // a mode-6 block of zero endpoints: alpha 0 too
    RHI->UnlockTexture2D(Texture, 0);
    ID3D11ShaderResourceView* View = GetD3D11ShaderView(Texture);
    ASSERT_NE(View, nullptr);
    ID3D11Resource* Resource = nullptr;
    View->GetResource(&Resource);
    D3D11_TEXTURE2D_DESC Desc;
    static_cast<ID3D11Texture2D*>(Resource)->GetDesc(&Desc);
    Resource->Release();
    EXPECT_EQ((uint32_t)Desc.Format, Case.Format);
    // The mip's own memory holds what was uploaded: BC3 blocks (colour 1 is 0xFFFF over black).
    Data = static_cast<BYTE*>(RHI->LockTexture2D(Texture, 0, TRUE, Stride));
    // Byte 16 starts the second block. Kept as BC7 it still holds the mode byte written above; as
    // BC3 it is the block's first alpha value, which is 0.
    EXPECT_EQ(Data[16], Case.bFeatureLevel11 ? 0x40 : 0);
    // A BC3 block has 8 bytes of alpha, then two 16-bit colours at bytes 8 and 10. Byte 10 is
    // therefore the low half of the second colour, 0xFFFF. The BC7 block still holds the zero
    // written there.
    EXPECT_EQ(Data[10], Case.bFeatureLevel11 ? 0 : 0xFF);
    RHI->UnlockTexture2D(Texture, 0);
  }
  Port.bFeatureLevel11 = TRUE;
}

TEST(D3D11DepthOfFieldConstantsTest, TheWeightsFallTo3PercentAtTheBlurSizeAndTheOffsetsLeanBy0577) {
  BYTE Foreground[DepthOfFieldForegroundBytes];
  BuildDepthOfFieldForegroundConstants(1.f, Foreground);
  FLOAT Entry[4];
  // The table runs from i = -15 to 15 in entries of 16 bytes, so entry i starts at 16 x (i + 15):
  // 480 for i = 15 and 240 for i = 0.
  memcpy(Entry, Foreground + 16 * 30, 16);  // i = 15
  EXPECT_NEAR(Entry[0], 0.03f, 1e-6f);
  EXPECT_EQ(Entry[1], 9.f);  // k = trunc(15 x 0.66)
  // 2 x 9 + 1 = 19, with the k of 9 checked above.
  EXPECT_FLOAT_EQ(Entry[2], 1.f / 19.f);
  memcpy(Entry, Foreground + 16 * 15, 16);  // i = 0
  EXPECT_EQ(Entry[0], 1.f);
  FLOAT Normalise[4];
  // The 31 entries take 31 x 16 = 496 bytes. The normalising values follow them directly, and the
  // integer offsets begin 16 bytes later, at 512.
  memcpy(Normalise, Foreground + 496, 16);
  EXPECT_GT(Normalise[0], 0.f);
  EXPECT_EQ(Normalise[3], 1.f);
  int32_t Offset[4];
  memcpy(Offset, Foreground + 512, 16);  // i = -15, rounded toward zero
  // -15 x 0.577 = -8.655, which becomes -8; rounding down would have given -9. The third value is
  // the first with its sign turned.
  EXPECT_EQ(Offset[0], -8);
  EXPECT_EQ(Offset[1], -15);
  EXPECT_EQ(Offset[2], 8);
  BYTE Background[DepthOfFieldBackgroundBytes];
  BuildDepthOfFieldBackgroundConstants(0.5f, Background);
  memcpy(Entry, Background, 16);
  EXPECT_EQ(Entry[3], 0.5f);
  // The background block starts with 16 bytes of its own, so its offsets begin at byte 16, and
  // entry 30 is again i = 15: 15 x 0.577 = 8.655 becomes 8.
  memcpy(Offset, Background + 16 + 16 * 30, 16);
  EXPECT_EQ(Offset[0], 8);
  EXPECT_EQ(Offset[3], 15);
}

TEST_F(D3D11CommandContextTest, DepthOfFieldBlursDispatchBothAxesInGroupsOf128OnlyWithAllEightShaders) {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  // The shaders are read from the source tree, so without the variable, or with an empty one, the
  // test is skipped and does not fail.
  if (!Source || !*Source) GTEST_SKIP() << "GLOAM_SOURCE_DIR names the shader files' tree";
  const auto Wide = [](const std::string& _Text) { return std::wstring(_Text.begin(), _Text.end()); };
  // The directory has to be set first, because InitComputeDepthOfField reads the shader files from
  // it.
  RHI->DepthOfFieldEngineDir = Wide(std::string(Source) + "/Engine/");
  RHI->InitComputeDepthOfField();
  ASSERT_TRUE(RHI->HasComputeDepthOfField());

  // 129 is one more than a group of 128, so the horizontal pass needs a second group for the last
  // column. A size of 128 would not show whether the division rounds up.
  FTexture2DRHIRef Layer = RHI->CreateTexture2D(129, 40, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef Target = RHI->CreateTargetableSurface(129, 40, PF_A8R8G8B8, Layer,
                                                       TargetSurfCreate_Dedicated | TargetSurfCreate_UnorderedAccess,
                                                       TEXT("DoFBlurBG"));
  FTexture2DRHIRef Downsampled = RHI->CreateTexture2D(129, 40, PF_A8R8G8B8, 1, 0);
  ASSERT_NE(GetD3D11UnorderedView(Target), nullptr);
  const auto Dispatches = [this] {
    std::vector<FD3D11DispatchRecord> Out;
    GetD3D11Dispatches(Port.DeviceContext, &Out);
    return Out;
  };
  const FD3D11Counters Before = GetD3D11Counters();
  // The target needs an unordered access view, as the compute shader writes into it. The surface
  // is dedicated, so the results reach Layer by the resolves counted below.
  ASSERT_TRUE(Context->DepthOfFieldBlurBackground(Target, Downsampled, 129, 40, 1.f, FALSE));
  EXPECT_EQ(GetD3D11Counters().Copies - Before.Copies, 2u) << "each pass resolves";
  std::vector<FD3D11DispatchRecord> Made = Dispatches();
  ASSERT_EQ(Made.size(), 2u);
  // The horizontal pass takes 129 / 128 rounded up, 2 groups, for each of 40 rows. The vertical
  // one takes 129 columns and 40 / 128 rounded up, 1 group, for each.
  EXPECT_EQ(Made[0].GroupsX, 2u);
  EXPECT_EQ(Made[0].GroupsY, 40u);
  EXPECT_EQ(Made[1].GroupsX, 129u);
  EXPECT_EQ(Made[1].GroupsY, 1u);
  EXPECT_NE(Made[0].Shader, Made[1].Shader);
  for (const FD3D11DispatchRecord& Dispatch : Made) {
    EXPECT_EQ(Dispatch.UnorderedAccess, GetD3D11UnorderedView(Target));
    EXPECT_EQ(Dispatch.ShaderResource, GetD3D11ShaderView(Downsampled));
    ASSERT_EQ(Dispatch.Constants.size(), (size_t)DepthOfFieldBackgroundBytes);
    FLOAT Scale;
    // The scale passed to the blur is the first float of the constants.
    memcpy(&Scale, Dispatch.Constants.data(), 4);
    EXPECT_EQ(Scale, 1.f);
  }
  // The foreground's bokeh shaders are others, with the foreground's constants.
  ClearD3D11Draws(Port.DeviceContext);
  ASSERT_TRUE(Context->DepthOfFieldBlurForeground(Target, Downsampled, 129, 40, 1.f, TRUE));
  const std::vector<FD3D11DispatchRecord> Bokeh = Dispatches();
  ASSERT_EQ(Bokeh.size(), 2u);
  EXPECT_EQ(Bokeh[0].Constants.size(), (size_t)DepthOfFieldForegroundBytes);
  for (const FD3D11DispatchRecord& Dispatch : Bokeh) {
    EXPECT_NE(Dispatch.Shader, Made[0].Shader);
    EXPECT_NE(Dispatch.Shader, Made[1].Shader);
  }
  // Nothing stays bound to the compute stage, and the targets come back for the next draw.
  const FVertex Triangle[3] = {};
  // The blur leaves the output merger to be bound again, since a texture cannot be a compute
  // output and a render target at once. The triangle shows that the target really is back.
  Context->SetRenderTarget(Target, nullptr);
  ClearD3D11Draws(Port.DeviceContext);
  Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].RenderTarget, GetD3D11TargetView(Target));

  // A file without one of the entry points: neither blur runs, so the caller blurs with pixel shaders.
  const std::string Broken = testing::TempDir() + "DoFBroken/";
  std::filesystem::create_directories(Broken + "Shaders/Compute");
  // The foreground's file is copied whole, so the background's file alone is at fault.
  std::filesystem::copy_file(std::string(Source) + "/Engine/Shaders/Compute/DoFBlurFGCS.hlsl",
                             Broken + "Shaders/Compute/DoFBlurFGCS.hlsl",
                             std::filesystem::copy_options::overwrite_existing);
  // Three of the four entry points: BokehMainVertical is left out. The two files have four each,
  // for two axes with and without bokeh, which makes the eight shaders that are needed together.
  std::ofstream(Broken + "Shaders/Compute/DoFBlurBGCS.hlsl")
      << "void MainHorizontal() {}\nvoid MainVertical() {}\nvoid BokehMainHorizontal() {}\n";
  RHI->DepthOfFieldEngineDir = Wide(Broken);
  // A second start has to drop the complete set from the first one. Keeping what was loaded before
  // would let the blurs run with shaders from another directory.
  RHI->InitComputeDepthOfField();
  EXPECT_FALSE(RHI->HasComputeDepthOfField());
  ClearD3D11Draws(Port.DeviceContext);
  EXPECT_FALSE(Context->DepthOfFieldBlurBackground(Target, Downsampled, 129, 40, 1.f, FALSE));
  // The foreground's four shaders were all there, yet it is refused as well. FALSE with no
  // dispatch tells the caller that nothing was drawn.
  EXPECT_FALSE(Context->DepthOfFieldBlurForeground(Target, Downsampled, 129, 40, 1.f, FALSE));
  EXPECT_TRUE(Dispatches().empty());
  std::filesystem::remove_all(Broken);
}

// Two contexts: the rendering thread's and one worker's, each with its recording context.
class D3D11CommandListTest : public D3D11CommandContextTest {
protected:
  void SetUp() override {
    // Has to come before the base SetUp, which copies it to RenderContextCount and then makes the
    // RHI.
    NumContexts = 2;
    D3D11CommandContextTest::SetUp();
    RHI->ResetPassListBookkeeping(2);
  }
  // Both threads record their share of the list: a render target, then one draw each with its own
  // pixel constant.
  void RecordShares(INT _List, FLOAT _First, FLOAT _Second) {
    const FVertex Triangle[3] = {};
    const FLOAT Values[2] = {_First, _Second};
    for (INT Thread = 0; Thread < 2; ++Thread) {
      // The recording contexts follow the direct ones: index MaxSceneRecordingThreads + Thread
      // records for the direct context Thread. Here one thread fills both shares in turn, so the
      // order of the draws is certain.
      FThreadRenderContext* Recording = RHI->GetThreadRenderContext(MaxSceneRecordingThreads + Thread);
      ASSERT_TRUE(Recording->BeginCommandList(_List));
      // A list starts without bindings of its own, so each share sets its target, shaders and
      // constant before it draws. State must have been made by then.
      Recording->SetRenderTarget(RHI->GetViewportBackBuffer(Viewport), nullptr);
      Recording->SetBoundShaderState(State);
      const FLOAT Constant[4] = {Values[Thread], 0.f, 0.f, 0.f};
      Recording->SetPixelShaderParameter(0, 0, sizeof(Constant), Constant);
      Recording->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
      Recording->EndCommandList();
    }
  }
  // The worker's direct context finishes the list on a thread of its own.
  void FinishOnWorker(INT _List) {
    std::thread Worker([&] {
      // This state belongs to the thread, so it has to be set on the worker itself. It must be in
      // place before FinishCommandList, which runs as context 1.
      GetPerThreadRenderState().ContextIndex = 1;
      RHI->GetThreadRenderContext(1)->FinishCommandList(_List);
    });
    // Waits for the worker, so that a test can read the list's state and the counters straight
    // after the call.
    Worker.join();
  }
  static FLOAT FirstConstant(const FD3D11DrawRecord& _Draw) {
    // Stays -1 when the draw had no pixel constants. No test passes that value, so a missing
    // upload cannot look like a right one.
    FLOAT Value = -1.f;
    if (_Draw.PixelConstants.size() >= sizeof(Value)) memcpy(&Value, _Draw.PixelConstants.data(), sizeof(Value));
    return Value;
  }
  // Unlike MakeBoundState, this uses shader code that the device takes and a declaration with
  // elements, so the recorded draws have shader objects and an input layout to check.
  FBoundShaderStateRHIRef MakeRealState() {
    return RHI->CreateBoundShaderState(RHI->CreateVertexDeclaration(PositionAndUv(FALSE)), nullptr,
                                       RHI->CreateVertexShader(EngineShaderCode("MainVertexShader")),
                                       RHI->CreatePixelShader(EngineShaderCode("MainPixelShader")), nullptr, nullptr);
  }
  FBoundShaderStateRHIRef State;
};

TEST_F(D3D11CommandListTest, AListAWorkerFinishedRunsAsItsCommandListAndTheNextDrawBindsEverythingAgain) {
  State = MakeRealState();
  RecordShares(SPL_BasePassStatic, 2.f, 3.f);
  FinishOnWorker(SPL_BasePassStatic);
  // Finished, but nothing reached the GPU yet.
  EXPECT_EQ(RHI->GetCommandListState(SPL_BasePassStatic), 2);
  EXPECT_EQ(GetD3D11Counters().CommandListsFinished, 1u);
  EXPECT_TRUE(Draws().empty());
  const INT EngineDraws = RHI->GetCurrentFrameDrawCalls().Num();

  Context->SubmitCommandList(SPL_BasePassStatic);
  EXPECT_EQ(GetD3D11Counters().CommandListsExecuted, 1u);
  // The engine's bookkeeping sees the list's draws as it does those drawn directly.
  EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Num(), EngineDraws + 2);
  std::vector<FD3D11DrawRecord> Listed = Draws();
  ASSERT_EQ(Listed.size(), 2u);
  ID3D11RenderTargetView* BackBuffer = Port.GetPortBackBufferSurface(1);
  for (const FD3D11DrawRecord& Draw : Listed) {
    // Marks a draw that ran as part of a device command list, as opposed to one replayed call by
    // call on the immediate context.
    EXPECT_TRUE(Draw.bFromCommandList);
    EXPECT_NE(Draw.VertexShader, nullptr);
    EXPECT_NE(Draw.InputLayout, nullptr);
    EXPECT_NE(Draw.Rasterizer, nullptr);
    EXPECT_EQ(Draw.RenderTarget, BackBuffer);
  }
  // Each draw's constants as its thread set them: uploaded in the list, in order.
  EXPECT_EQ(FirstConstant(Listed[0]), 2.f);
  EXPECT_EQ(FirstConstant(Listed[1]), 3.f);

  // The immediate context was cleared by the list; the rendering thread's next draw binds it all
  // again, its target and its constants included.
  ClearD3D11Draws(Port.DeviceContext);
  const FVertex Triangle[3] = {};
  Context->SetBoundShaderState(State);
  // The same value that the list's last draw used. If it were compared with remembered bytes
  // alone, the upload would be skipped as unchanged and the cleared context would draw without it.
  const FLOAT Constant[4] = {3.f, 0.f, 0.f, 0.f};
  Context->SetPixelShaderParameter(0, 0, sizeof(Constant), Constant);
  Context->DrawPrimitiveUP(PT_TriangleList, 1, Triangle, sizeof(FVertex));
  const std::vector<FD3D11DrawRecord> After = Draws();
  ASSERT_EQ(After.size(), 1u);
  EXPECT_FALSE(After[0].bFromCommandList);
  // No SetRenderTarget was called since the list ran: the context binds the target it had before,
  // which is the viewport's back buffer.
  EXPECT_EQ(After[0].RenderTarget, BackBuffer);
  EXPECT_NE(After[0].VertexShader, nullptr);
  EXPECT_NE(After[0].Rasterizer, nullptr);
  EXPECT_NE(After[0].Blend, nullptr);
  EXPECT_NE(After[0].DepthStencil, nullptr);
  EXPECT_EQ(FirstConstant(After[0]), 3.f);
}

TEST_F(D3D11CommandListTest, AListTheRenderingThreadReachesFirstIsReplayedDirectlyAndTheWorkersLateClaimReturnsAtOnce) {
  State = MakeRealState();
  RecordShares(SPL_PrePassSetup, 4.f, 5.f);
  // Nobody has claimed the list yet, so the rendering thread takes it and replays both shares
  // itself, in the order of the threads.
  Context->SubmitCommandList(SPL_PrePassSetup);
  std::vector<FD3D11DrawRecord> Direct = Draws();
  ASSERT_EQ(Direct.size(), 2u);
  EXPECT_FALSE(Direct[0].bFromCommandList);
  EXPECT_EQ(FirstConstant(Direct[0]), 4.f);
  EXPECT_EQ(FirstConstant(Direct[1]), 5.f);
  FinishOnWorker(SPL_PrePassSetup);
  // The worker came after the claim and must leave without doing anything. A list finished now
  // would draw the same things twice if it were run, and not even a deferred context may be made
  // for it.
  EXPECT_EQ(GetD3D11Counters().CommandListsFinished, 0u);
  EXPECT_EQ(GetD3D11Counters().DeferredContextsCreated, 0u);
  // The same state as after a worker's finish: it says that the list has been dealt with, not in
  // which way.
  EXPECT_EQ(RHI->GetCommandListState(SPL_PrePassSetup), 2);

  // The next pass lends the same deferred context again, and the device's going takes it.
  RHI->ResetPassListBookkeeping(2);
  for (INT Pass = 0; Pass < 2; ++Pass) {
    // The bookkeeping has to be reset before the same list can be recorded again, as the round
    // before left it marked as done.
    RHI->ResetPassListBookkeeping(2);
    RecordShares(SPL_Translucency, 1.f, 1.f);
    FinishOnWorker(SPL_Translucency);
    Context->SubmitCommandList(SPL_Translucency);
  }
  // Two lists ran but one deferred context was made, so the second round was lent the one the
  // first had given back.
  EXPECT_EQ(GetD3D11Counters().DeferredContextsCreated, 1u);
  EXPECT_EQ(GetD3D11Counters().CommandListsExecuted, 2u);
}
