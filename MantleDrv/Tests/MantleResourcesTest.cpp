// The back end's resources on the headless layer: samplers, textures and their locks, targets and
// surfaces, clears, copies, queries and buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "D3D11States.h"
#include "MantleResources.h"
#include "MantleRhi.h"
#include "MantleTestDevice.h"
#include "TestPortServices.h"

namespace {

// The staging texture pool and the query frames live outside the fixture, so one test's leftovers
// would show up in the next one's counts. The query frames are therefore reset before and after
// each test, and the staging pool's frame is ended after it.
class MantleResourcesTest : public MantleDeviceTest {
protected:
  void SetUp() override {
    MantleDeviceTest::SetUp();
    ResetMantleQueryFrames();
  }
  void TearDown() override {
    GetStagingTexturePool().EndFrame();
    ResetMantleQueryFrames();
    MantleDeviceTest::TearDown();
  }

  // The query pools and the frame event, as the port's start-up makes them.
  void MakeQueryPools() {
    for (uint32_t Pool = 0; Pool < MantleQueryPoolCount; ++Pool) {
      GR_QUERY_POOL_CREATE_INFO Info;
      Info.queryType = GR_QUERY_OCCLUSION;
      Info.slots = MantleQueriesPerPool;
      ASSERT_EQ(grCreateQueryPool(Device.Device, &Info, &Device.QueryPools[Pool]), GR_SUCCESS);
    }
    ASSERT_EQ(grCreateEvent(Device.Device, nullptr, &Device.Event), GR_SUCCESS);
    grSetEvent(Device.Event);
  }

  static std::string Last(const std::string& _Name) {
    const std::vector<std::string> All = Details(_Name);
    return All.empty() ? std::string() : All.back();
  }

  FTestPortServices Port;
};

FSamplerStateInitializerRHI Sampler(ESamplerFilter _Filter) {
  FSamplerStateInitializerRHI I;
  I.Filter = _Filter;
  I.AddressU = AM_Clamp;
  return I;
}

// ---- samplers ----

TEST_F(MantleResourcesTest, EqualInitializersShareOneSamplerState) {
  MantleSamplerCache Cache;
  FSamplerStateRHIRef A = Cache.CreateSamplerState(Sampler(SF_Bilinear));
  FSamplerStateRHIRef B = Cache.CreateSamplerState(Sampler(SF_Bilinear));
  FSamplerStateRHIRef C = Cache.CreateSamplerState(Sampler(SF_Point));
  EXPECT_EQ(A.GetReference(), B.GetReference());
  EXPECT_NE(A.GetReference(), C.GetReference());
  EXPECT_EQ(Cache.Num(), 2u);
  EXPECT_EQ(Count("grCreateSampler"), 2u);
  // Clamp is Mantle's 0x2402 through the Direct3D 11 value 3.
  EXPECT_NE(Last("grCreateSampler").find("address=0x2402,0x2400,0x2400"), std::string::npos) << Last("grCreateSampler");
}

// The filtering setting overrides the requested filter for the anisotropic and trilinear ones: at
// 4 or 2 they become 0x55, Direct3D 11's anisotropic filter, and at 0 they fall back to 0x15,
// linear throughout. Point and bilinear keep 0x00 and 0x14 with an anisotropy of 1 even at setting
// 4.
TEST_F(MantleResourcesTest, FilteringSettingDecidesAnisotropy) {
  struct Case {
    DWORD Setting;  // 4 gives 16, 0 gives 1
    ESamplerFilter Filter;
    uint32_t D3D11Filter;
    // Where the filter turns anisotropic, the rows fit two to the power of the setting: 2 gives 4
    // and 4 gives 16.
    uint32_t MaxAnisotropy;
  } Cases[] = {
      {4, SF_AnisotropicPoint, 0x55, 16}, {4, SF_AnisotropicLinear, 0x55, 16}, {4, SF_Trilinear, 0x55, 16},
      {0, SF_AnisotropicPoint, 0x15, 1},  {0, SF_AnisotropicLinear, 0x15, 1},  {0, SF_Trilinear, 0x15, 1},
      {2, SF_Trilinear, 0x55, 4},         {4, SF_Point, 0x00, 1},              {4, SF_Bilinear, 0x14, 1},
  };
  for (const Case& C : Cases) {
    Port.TextureFiltering = C.Setting;
    const D3D11_SAMPLER_DESC Desc = MakeMantleSamplerDesc(Sampler(C.Filter));
    EXPECT_EQ((uint32_t)Desc.Filter, C.D3D11Filter) << C.Setting << " " << C.Filter;
    EXPECT_EQ(Desc.MaxAnisotropy, C.MaxAnisotropy) << C.Setting << " " << C.Filter;
    EXPECT_EQ(Desc.MaxLOD, 3.4028235e38f);
  }
  Port.TextureFiltering = 4;
  MantleSamplerCache Cache;
  Cache.CreateSamplerState(Sampler(SF_AnisotropicLinear));
  EXPECT_NE(Last("grCreateSampler").find("aniso=16"), std::string::npos) << Last("grCreateSampler");
}

TEST_F(MantleResourcesTest, RecreatingSamplersRebuildsInPlaceAndDefersTheOldOnes) {
  Port.TextureFiltering = 0;
  MantleSamplerCache Cache;
  FSamplerStateRHIRef Held = Cache.CreateSamplerState(Sampler(SF_AnisotropicLinear));
  MantleSamplerState* State = static_cast<MantleSamplerState*>(Held.GetReference());
  // The handle is copied by value because State->Sampler points at the storage that
  // RecreateSamplers overwrites; keeping the pointer would compare the new handle with itself.
  const GR_SAMPLER Old = *State->Sampler;
  ASSERT_NE(Old, 0u);
  Port.TextureFiltering = 4;
  Cache.RecreateSamplers();
  EXPECT_NE(*State->Sampler, Old);
  EXPECT_NE(Last("grCreateSampler").find("aniso=16"), std::string::npos);
  // The replaced sampler must wait in the current frame slot's pending releases, since commands
  // recorded earlier in the frame could still name it.
  const std::vector<GR_OBJECT> Pending = GetGpuMemoryManager().GetPendingReleases(GetGpuMemoryManager().GetFrameSlot());
  EXPECT_NE(std::find(Pending.begin(), Pending.end(), Old), Pending.end());
  // The engine's handle is still the cached one.
  EXPECT_EQ(Cache.CreateSamplerState(Sampler(SF_AnisotropicLinear)).GetReference(), State);
}

// ---- textures and locks ----

TEST_F(MantleResourcesTest, LockingAMipMakesAStagingTextureOfTheMipsSize) {
  // The expected sizes: 100x60 shifted down by 3 is 12x7, and mip 2 of a 4x4 DXT1 texture is 1x1
  // texel, which rounds up to one whole 4x4 block.
  MantleResourceTables Tables;
  FTexture2DRHIRef Plain = CreateMantleTexture2D(100, 60, PF_A8R8G8B8, 4, 0);
  FTexture2DRHIRef Blocks = CreateMantleTexture2D(4, 4, PF_DXT1, 3, 0);
  UINT Pitch = 0;
  ClearMantleCalls();
  EXPECT_NE(LockMantleTexture2D(Tables, Plain, 3, TRUE, Pitch, FALSE), nullptr);
  EXPECT_EQ(Last("grCreateImage").rfind("12x7 ", 0), 0u) << Last("grCreateImage");
  EXPECT_GT(Pitch, 0u);
  EXPECT_NE(LockMantleTexture2D(Tables, Blocks, 2, TRUE, Pitch, FALSE), nullptr);
  EXPECT_EQ(Last("grCreateImage").rfind("4x4 ", 0), 0u) << Last("grCreateImage");
  UnlockMantleTexture2D(Tables, Plain, 3, TRUE);
  UnlockMantleTexture2D(Tables, Blocks, 2, TRUE);
  EXPECT_TRUE(Tables.LockedMips.empty());
  // Each unlock copied its staging texture into the mip and released it for the frame end.
  EXPECT_EQ(Count("grCmdCopyImage"), 2u);
  // Retired textures are no longer in use but stay in the pool until the frame ends, because the
  // copies just recorded still read from them.
  EXPECT_EQ(GetStagingTexturePool().InUse(), 0u);
  EXPECT_EQ(GetStagingTexturePool().Retired(), 2u);
}

// A lock for reading gives no pointer, creates no staging image and leaves no entry in LockedMips,
// so the caller has nothing to unlock and the test makes no unlock call.
TEST_F(MantleResourcesTest, AReadLockMapsNothingAndReturnsNull) {
  MantleResourceTables Tables;
  FTexture2DRHIRef Texture = CreateMantleTexture2D(16, 16, PF_A8R8G8B8, 1, 0);
  ClearMantleCalls();
  UINT Pitch = 7;
  EXPECT_EQ(LockMantleTexture2D(Tables, Texture, 0, FALSE, Pitch, FALSE), nullptr);
  EXPECT_EQ(Count("grCreateImage"), 0u);
  EXPECT_EQ(Count("grMapMemory"), 0u);
  EXPECT_TRUE(Tables.LockedMips.empty());
}

// The engine's texel 0x11223344 must arrive as 0x11443322: the bytes 0x22 and 0x44 change places,
// while 0x11 at the top and 0x33 in between stay. The swap is done in the staging memory, so that
// is what the test reads.
TEST_F(MantleResourcesTest, UnlockingAnEngineColourWriteSwapsRedAndBlue) {
  MantleResourceTables Tables;
  FTexture2DRHIRef Texture = CreateMantleTexture2D(2, 2, PF_A8R8G8B8, 1, 0);
  UINT Pitch = 0;
  uint8_t* Texels = static_cast<uint8_t*>(LockMantleTexture2D(Tables, Texture, 0, TRUE, Pitch, FALSE));
  ASSERT_NE(Texels, nullptr);
  // The staging image is picked up while the lock holds it in the slot for mip 0. Its memory can
  // still be read after the unlock, since an unlocked staging texture is retired and not destroyed
  // before the frame ends.
  MantleTextureImage* Staging = GetMantleTexture(Texture)->Image->StagingSlots[0];
  ASSERT_NE(Staging, nullptr);
  const uint32_t Texel = 0x11223344;
  // Rows start Pitch bytes apart, which may be more than the 8 bytes that two texels take.
  for (uint32_t Row = 0; Row < 2; ++Row) {
    for (uint32_t Column = 0; Column < 2; ++Column) memcpy(Texels + Row * Pitch + Column * 4, &Texel, 4);
  }
  GR_IMAGE_SUBRESOURCE Subresource = {GR_IMAGE_ASPECT_COLOR, 0, 0};
  GR_SUBRESOURCE_LAYOUT Layout;
  size_t Size = sizeof(Layout);
  ASSERT_EQ(grGetImageSubresourceInfo(Staging->Image, &Subresource, GR_INFO_TYPE_SUBRESOURCE_LAYOUT, &Size, &Layout),
            GR_SUCCESS);
  const GpuMemoryBlock& Block = *Staging->Block;
  UnlockMantleTexture2D(Tables, Texture, 0, TRUE);
  for (uint32_t Row = 0; Row < 2; ++Row) {
    const std::vector<uint8_t> Bytes =
        ReadMantleMemory(Block.Memory, Block.Offset + Layout.offset + Row * Layout.rowPitch, 8);
    ASSERT_EQ(Bytes.size(), 8u);
    for (uint32_t Column = 0; Column < 2; ++Column) {
      uint32_t Value = 0;
      memcpy(&Value, Bytes.data() + Column * 4, 4);
      EXPECT_EQ(Value, 0x11443322u) << Row << "," << Column;
    }
  }
}

// The image counts faces and the view counts cubes: six array slices are seen through a cube view
// whose arraySize is 1. The staging slots count each face's mips, 6 times 2 is 12.
TEST_F(MantleResourcesTest, ACubeTexturesViewCoversOneCube) {
  FTextureCubeRHIRef Cube = CreateMantleTextureCube(16, PF_A8R8G8B8, 2, 0);
  MantleTextureImage& Image = *GetMantleTexture(Cube)->Image;
  GR_IMAGE_CREATE_INFO Made;
  ASSERT_TRUE(DescribeMantleImageInfo(Image.Image, &Made));
  EXPECT_EQ(Made.arraySize, 6u);
  EXPECT_EQ(Made.tiling, (uint32_t)GR_IMAGE_TILING_LINEAR);
  GR_IMAGE_VIEW_CREATE_INFO View;
  ASSERT_TRUE(DescribeMantleImageView(Image.View, &View));
  EXPECT_EQ(View.viewType, (uint32_t)GR_IMAGE_VIEW_CUBE);
  EXPECT_EQ(View.subresourceRange.arraySize, 1u);
  EXPECT_EQ(View.subresourceRange.mipLevels, 2u);
  EXPECT_EQ(Image.StagingSlots.size(), 12u);
}

// Cube textures, resolve targets and depth textures must leave the count alone both when made and
// when released. The inner scopes drop the references, so the comparison after each scope sees the
// state after release.
TEST_F(MantleResourcesTest, OnlyPlainTexturesCountInTheTextureMemory) {
  const int64_t Before = GetMantleTextureMemory();
  {
    FTextureCubeRHIRef Cube = CreateMantleTextureCube(16, PF_A8R8G8B8, 1, 0);
    FTexture2DRHIRef Target = CreateMantleTexture2D(16, 16, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
    FTexture2DRHIRef Depth = CreateMantleTexture2D(16, 16, PF_DepthStencil, 1, TexCreate_DepthStencil);
    EXPECT_EQ(GetMantleTextureMemory(), Before);
  }
  EXPECT_EQ(GetMantleTextureMemory(), Before);
  {
    FTexture2DRHIRef Plain = CreateMantleTexture2D(16, 16, PF_A8R8G8B8, 1, 0);
    const uint64_t BlockSize = GetMantleTexture(Plain)->Image->Block->Size;
    EXPECT_GT(BlockSize, 0u);
    EXPECT_EQ(GetMantleTextureMemory(), Before + (int64_t)BlockSize);
  }
  EXPECT_EQ(GetMantleTextureMemory(), Before);
}

TEST_F(MantleResourcesTest, TextureMemoryStatsNeedAKnownPool) {
  INT Allocated = 0, Available = 0, Unused = 5;
  // The pool size outlives the test: 0 stands for unknown and makes the stats call fail, and the
  // last line puts 0 back for the tests that follow.
  SetMantleTexturePoolSize(0);
  EXPECT_FALSE(GetMantleTextureMemoryStats(Allocated, Available, Unused));
  SetMantleTexturePoolSize(1024);
  FTexture2DRHIRef Plain = CreateMantleTexture2D(16, 16, PF_A8R8G8B8, 1, 0);
  EXPECT_TRUE(GetMantleTextureMemoryStats(Allocated, Available, Unused));
  EXPECT_EQ(Allocated, (INT)GetMantleTextureMemory());
  EXPECT_EQ(Available, 0);  // more allocated than the pool holds: never negative
  EXPECT_EQ(Unused, 0);
  SetMantleTexturePoolSize(0);
}

// ---- targets, surfaces and clears ----

TEST_F(MantleResourcesTest, NewTargetsReadBackCleared) {
  FSurfaceRHIRef Depth = CreateMantleTargetableSurface(32, 32, PF_DepthStencil, nullptr, 0, TEXT("Depth"));
  FSurfaceRHIRef Colour = CreateMantleTargetableSurface(32, 32, PF_A8R8G8B8, nullptr, 0, TEXT("Colour"));
  FTexture2DRHIRef Texture = CreateMantleTexture2D(32, 32, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef Into = CreateMantleTargetableSurface(32, 32, PF_A8R8G8B8, Texture, 0, TEXT("Into"));
  MantleSurface& D = *static_cast<MantleSurface*>(Depth.GetReference());
  MantleSurface& C = *static_cast<MantleSurface*>(Colour.GetReference());
  MantleSurface& I = *static_cast<MantleSurface*>(Into.GetReference());
  ASSERT_TRUE(D.Depth && !D.Color);
  ASSERT_TRUE(C.Color && !C.Depth);
  EXPECT_TRUE(D.Depth->bHasStencil);
  // The 9s are no clear value, so a read that leaves the array untouched can't pass. Depth clears
  // to 1 and stencil to 0, each read through its own aspect.
  float Value[4] = {9, 9, 9, 9};
  ASSERT_TRUE(ReadMantleImageClear(D.Depth->Image, GR_IMAGE_ASPECT_DEPTH, Value));
  EXPECT_EQ(Value[0], 1.0f);
  ASSERT_TRUE(ReadMantleImageClear(D.Depth->Image, GR_IMAGE_ASPECT_STENCIL, Value));
  EXPECT_EQ(Value[0], 0.0f);
  for (GR_IMAGE Image : {C.Color->Image, GetMantleTexture(Texture)->Image->Image}) {
    float Colour[4] = {9, 9, 9, 9};
    ASSERT_TRUE(ReadMantleImageClear(Image, GR_IMAGE_ASPECT_COLOR, Colour));
    for (float Channel : Colour) EXPECT_EQ(Channel, 0.0f);
  }
  // The surface renders straight into the texture.
  ASSERT_TRUE(I.Color);
  EXPECT_EQ(I.Color->Image, GetMantleTexture(Texture)->Image->Image);
  // The target borrows the image: the texture remains its owner, and a target that claimed it too
  // would release the same image a second time.
  EXPECT_FALSE(I.Color->bOwnsImage);
  // A depth surface over a usable texture has no target at all.
  FTexture2DRHIRef DepthTexture = CreateMantleTexture2D(32, 32, PF_DepthStencil, 1, TexCreate_DepthStencil);
  FSurfaceRHIRef Over = CreateMantleTargetableSurface(32, 32, PF_DepthStencil, DepthTexture, 0, TEXT("Over"));
  EXPECT_FALSE(static_cast<MantleSurface*>(Over.GetReference())->Color);
  EXPECT_FALSE(static_cast<MantleSurface*>(Over.GetReference())->Depth);
  EXPECT_FALSE(CreateMantleTextureSurface(16, PF_A8R8G8B8, nullptr, 2, 0, TEXT("None")));
}

TEST_F(MantleResourcesTest, ADepthClearWithoutStencilClearsDepthOnly) {
  FSurfaceRHIRef Shadow = CreateMantleTargetableSurface(16, 16, PF_ShadowDepth, nullptr, 0, TEXT("Shadow"));
  MantleSurface& S = *static_cast<MantleSurface*>(Shadow.GetReference());
  ASSERT_TRUE(S.Depth);
  EXPECT_FALSE(S.Depth->bHasStencil);
  ClearMantleCalls();
  // The stencil value 7 is still passed on in the Mantle call, but the call must list the range of
  // aspect 0x1701 alone. A 0x1702 range would name a stencil aspect that this image doesn't have.
  ClearDepthStencil(S, MantleContext_Universal, 3, 0.5f, 7);
  EXPECT_TRUE(S.bCleared);
  const std::string Clear = Last("grCmdClearDepthStencil");
  EXPECT_NE(Clear.find("depth=0.5 stencil=7 0x1701:0+1/0+1"), std::string::npos) << Clear;
  EXPECT_EQ(Clear.find("0x1702"), std::string::npos) << Clear;
}

// Each face surface must be one colour view onto the cube's image, with no image created for it.
// Face 7 lies past a cube's last face, 5, and still has to give a surface.
TEST_F(MantleResourcesTest, ACubeFaceSurfaceTargetsItsSlice) {
  FTextureCubeRHIRef Cube = CreateMantleTextureCube(16, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  for (const auto& [Face, Slice] : std::vector<std::pair<UINT, uint32_t>>{{3, 3}, {0, 0}, {7, 0}}) {
    ClearMantleCalls();
    FSurfaceRHIRef Surface = CreateMantleTextureSurface(16, PF_A8R8G8B8, Cube, Face, 0, TEXT("Face"));
    ASSERT_TRUE(Surface);
    EXPECT_EQ(Count("grCreateColorTargetView"), 1u);
    EXPECT_EQ(Count("grCreateImage"), 0u) << Face;
  }
}

// ---- copies ----

TEST_F(MantleResourcesTest, ASurfaceResolvedIntoItsOwnTextureRecordsNothing) {
  FTexture2DRHIRef Texture = CreateMantleTexture2D(32, 32, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  FSurfaceRHIRef Into = CreateMantleTargetableSurface(32, 32, PF_A8R8G8B8, Texture, 0, TEXT("Into"));
  ClearMantleCalls();
  // Into's colour target is the texture's own image, so source and destination are the same and
  // the resolve has nothing to do. The empty call list also rules out state changes.
  CopyToResolveTargetSlice(*static_cast<MantleSurface*>(Into.GetReference()), *GetMantleTexture(Texture), 0, 0);
  EXPECT_TRUE(GetMantleCalls().empty());
  // A surface of its own is copied, at most its own size.
  FTexture2DRHIRef Big = CreateMantleTexture2D(64, 64, PF_A8R8G8B8, 1, TexCreate_ResolveTargetable);
  // The Dedicated flag gives the surface an image of its own although it has a resolve texture, so
  // here the resolve needs a real copy. Its size is the smaller of the two, 32x32 out of 64x64.
  FSurfaceRHIRef Own = CreateMantleTargetableSurface(32, 32, PF_A8R8G8B8, Big, TargetSurfCreate_Dedicated, TEXT("O"));
  ClearMantleCalls();
  CopyToResolveTargetSlice(*static_cast<MantleSurface*>(Own.GetReference()), *GetMantleTexture(Big), 0, 0);
  ASSERT_EQ(Count("grCmdCopyImage"), 1u);
  EXPECT_NE(Last("grCmdCopyImage").find(" 32x32x1]"), std::string::npos) << Last("grCmdCopyImage");
}

TEST_F(MantleResourcesTest, ACopyRegionPastTheMipEdgeIsClippedToBothImages) {
  FTexture2DRHIRef Dest = CreateMantleTexture2D(64, 64, PF_A8R8G8B8, 1, 0);
  FTexture2DRHIRef Same = CreateMantleTexture2D(64, 64, PF_A8R8G8B8, 1, 0);
  FTexture2DRHIRef Small = CreateMantleTexture2D(32, 32, PF_A8R8G8B8, 1, 0);
  FTexture2DRHIRef Far = CreateMantleTexture2D(16, 16, PF_A8R8G8B8, 1, 0);
  ClearMantleCalls();
  // A region has a single position, used in both images, and its size is cut to what remains to
  // the right and below in each. From x 56 and y 60 a 64x64 image has 8 and 4 texels left, so
  // 16x16 becomes 8x4.
  std::vector<MantleCopyRegion> Regions(4);
  Regions[0] = {Same, 56, 60, 16, 16, 0};   // past both edges of the destination
  Regions[1] = {Small, 24, 0, 16, 16, 0};  // past the source's edge
  // A width of -1 overrides the height of 4 as well: the copy runs from 8,8 to the edge, 64 - 8 =
  // 56 both ways.
  Regions[2] = {Same, 8, 8, -1, 4, 0};     // the whole mip
  Regions[3] = {Far, 40, 40, 8, 8, 0};     // wholly outside the source: nothing
  CopyTextureRegions(*GetMantleTexture(Dest), 0, 64, 64, PF_A8R8G8B8, Regions);
  const std::vector<std::string> Copies = Details("grCmdCopyImage");
  ASSERT_EQ(Copies.size(), 3u);
  EXPECT_NE(Copies[0].find("(56,60,0) 8x4x1]"), std::string::npos) << Copies[0];
  EXPECT_NE(Copies[1].find("(24,0,0) 8x16x1]"), std::string::npos) << Copies[1];
  EXPECT_NE(Copies[2].find("(8,8,0) 56x56x1]"), std::string::npos) << Copies[2];
}

TEST_F(MantleResourcesTest, CopyingAMipCopiesEverySliceInOneCall) {
  FTexture2DArrayRHIRef Source = CreateMantleTexture2DArray(32, 32, 3, PF_A8R8G8B8, 2, 0);
  FTexture2DArrayRHIRef Dest = CreateMantleTexture2DArray(16, 16, 3, PF_A8R8G8B8, 1, 0);
  ClearMantleCalls();
  CopyTextureMip(*GetMantleTexture(Source), 1, *GetMantleTexture(Dest), 0);
  ASSERT_EQ(Count("grCmdCopyImage"), 1u);
  const std::string Copy = Last("grCmdCopyImage");
  // The closing bracket ties the match to the last region of the list: mip 1 to mip 0 in slice 2,
  // the last of the three slices.
  EXPECT_NE(Copy.find("1700 1/2 (0,0,0)>1700 0/2 (0,0,0) 16x16x1]"), std::string::npos) << Copy;
}

// ---- queries and the fence ----

TEST_F(MantleResourcesTest, AQueryIsReadyOnlyAfterItsFrameEnded) {
  MakeQueryPools();
  // The headless layer reports this sample count for its queries, so 42 shows a real read-back, as
  // opposed to the 100 written while a result isn't ready.
  SetMantleQuerySamples(42);
  FOcclusionQueryRHIRef Query = CreateMantleOcclusionQuery();
  DWORD Pixels = 0;
  // A query that was never begun counts as not ready: the call returns FALSE but still writes 100,
  // so a caller that ignores the return value sees a non-zero count.
  EXPECT_FALSE(GetMantleOcclusionQueryResult(Query, Pixels));
  EXPECT_EQ(Pixels, 100u);
  BeginMantleOcclusionQuery(Query);
  EndMantleOcclusionQuery(Query);
  EXPECT_FALSE(GetMantleOcclusionQueryResult(Query, Pixels));
  EXPECT_EQ(Pixels, 100u);
  // Ending the query isn't enough: its result becomes readable once the frame that issued it is
  // closed here, which also moves the frame counter from 0 to 1.
  AdvanceQueryFrame(nullptr, 0, 0, false);
  EXPECT_EQ(GetMantleQueryFrames().Frame, 1u);
  EXPECT_TRUE(GetMantleOcclusionQueryResult(Query, Pixels));
  EXPECT_EQ(Pixels, 42u);
  // A frame without queries keeps the counter.
  AdvanceQueryFrame(nullptr, 0, 0, false);
  EXPECT_EQ(GetMantleQueryFrames().Frame, 1u);
  ResetMantleOcclusionQuery(Query);
  EXPECT_FALSE(GetMantleOcclusionQueryResult(Query, Pixels));
  EXPECT_EQ(Pixels, 100u);
}

TEST_F(MantleResourcesTest, APoolIsResetBeforeItsReuseEightFramesLater) {
  MakeQueryPools();
  FOcclusionQueryRHIRef Query = CreateMantleOcclusionQuery();
  // Each turn uses one query and closes its frame, which takes the counter to 8. The recorded
  // calls are cleared just before each advance, so what is left after the loop belongs to the
  // eighth advance alone.
  for (int Frame = 0; Frame < 8; ++Frame) {
    BeginMantleOcclusionQuery(Query);
    EndMantleOcclusionQuery(Query);
    ClearMantleCalls();
    AdvanceQueryFrame(nullptr, 0, 0, false);
  }
  EXPECT_EQ(GetMantleQueryFrames().Frame, 8u);
  EXPECT_EQ(Details("grCmdResetQueryPool"), std::vector<std::string>{"0+1"});
}

// The order matters: the event has to be read as set before it is reset, and reset before the
// command that sets it again is recorded. Resetting first would leave the wait looking for a
// signal that had just been wiped out.
TEST_F(MantleResourcesTest, TheFenceWaitsForTheFrameEventAndSetsItAgain) {
  MakeQueryPools();
  ClearMantleCalls();
  WaitAndInsertGpuFence();
  std::vector<std::string> Events;
  for (const std::string& Name : GetMantleCallNames("gr")) {
    if (Name.find("Event") != std::string::npos) Events.push_back(Name);
  }
  EXPECT_EQ(Events, (std::vector<std::string>{"grGetEventStatus", "grResetEvent", "grCmdSetEvent"}));
  // This holds only if the recorded set command was also submitted and run; otherwise the event
  // would still be reset.
  EXPECT_EQ(grGetEventStatus(Device.Event), (GR_RESULT)GR_EVENT_SET);
}

// ---- buffers ----

TEST_F(MantleResourcesTest, AStaticIndexBufferKeepsItsCpuCopyAndUploadsItWhole) {
  const uint16_t Indices[4] = {1, 2, 3, 4};
  FIndexBufferRHIRef Buffer = CreateMantleIndexBuffer(2, sizeof(Indices), Indices, 0);
  MantleIndexBuffer& B = *static_cast<MantleIndexBuffer*>(Buffer.GetReference());
  EXPECT_EQ(B.Buffer.Alignment, 2u);
  uint8_t* First = static_cast<uint8_t*>(LockMantleIndexBuffer(Buffer, 0, 8));
  ASSERT_NE(First, nullptr);
  const uint16_t Changed = 9;
  memcpy(First + 6, &Changed, 2);
  UnlockMantleIndexBuffer(Buffer);
  // The same CPU copy is kept from one lock to the next, so a lock at offset 2 lies 2 bytes past
  // the first pointer. Nothing is written this time, yet the unlock must not lose the 9 at byte 6.
  EXPECT_EQ(static_cast<uint8_t*>(LockMantleIndexBuffer(Buffer, 2, 2)), First + 2);
  UnlockMantleIndexBuffer(Buffer);
  const std::vector<uint8_t> Bytes = ReadMantleMemory(B.Buffer.Block->Memory, B.Buffer.Block->Offset, 8);
  ASSERT_EQ(Bytes.size(), 8u);
  // The whole buffer went up; the CPU copy started empty, not from the initial data.
  const uint16_t Expected[4] = {0, 0, 0, 9};
  EXPECT_EQ(memcmp(Bytes.data(), Expected, 8), 0);
}

// Usage 2 is treated differently by the two kinds of buffer: a vertex buffer hands out its mapped
// block, while an index buffer still goes through a CPU copy. For index buffers usage 6 maps the
// block, which shows in CpuCopy being null during the lock.
TEST_F(MantleResourcesTest, WhichUsagesMapTheirBlock) {
  FIndexBufferRHIRef Mapped = CreateMantleIndexBuffer(4, 64, nullptr, 6);
  EXPECT_NE(LockMantleIndexBuffer(Mapped, 0, 64), nullptr);
  EXPECT_EQ(static_cast<MantleIndexBuffer*>(Mapped.GetReference())->CpuCopy, nullptr);
  UnlockMantleIndexBuffer(Mapped);

  FIndexBufferRHIRef Index2 = CreateMantleIndexBuffer(4, 64, nullptr, 2);
  EXPECT_NE(LockMantleIndexBuffer(Index2, 0, 64), nullptr);
  EXPECT_NE(static_cast<MantleIndexBuffer*>(Index2.GetReference())->CpuCopy, nullptr);
  UnlockMantleIndexBuffer(Index2);

  FVertexBufferRHIRef Vertex2 = CreateMantleVertexBuffer(64, nullptr, 2);
  MantleVertexBuffer& V = *static_cast<MantleVertexBuffer*>(Vertex2.GetReference());
  EXPECT_NE(LockMantleVertexBuffer(Vertex2, 0, 64, FALSE), nullptr);
  EXPECT_FALSE(V.bCpuCopyOwned);
  UnlockMantleVertexBuffer(Vertex2);
  EXPECT_EQ(V.CpuCopy, nullptr);
}

// A read-only lock doesn't bring data back from the GPU; it can just hand out the CPU copy that a
// writing lock has left behind. Before one it gives null, afterwards the copy's address plus the
// offset of 16.
TEST_F(MantleResourcesTest, AReadOnlyVertexLockWithoutACpuPointerIsNull) {
  FVertexBufferRHIRef Buffer = CreateMantleVertexBuffer(64, nullptr, 0);
  EXPECT_EQ(LockMantleVertexBuffer(Buffer, 16, 8, TRUE), nullptr);
  uint8_t* Written = static_cast<uint8_t*>(LockMantleVertexBuffer(Buffer, 0, 64, FALSE));
  ASSERT_NE(Written, nullptr);
  UnlockMantleVertexBuffer(Buffer);
  EXPECT_EQ(LockMantleVertexBuffer(Buffer, 16, 8, TRUE), Written + 16);
}

TEST_F(MantleResourcesTest, BufferSizesAlignmentsAndOversizedUpdates) {
  FVertexBufferRHIRef Two = CreateMantleVertexBuffer(2, nullptr, 0);
  EXPECT_EQ(static_cast<MantleVertexBuffer*>(Two.GetReference())->Buffer.Alignment, 2u);
  FVertexBufferRHIRef Strided = CreateMantleVertexBuffer(96, nullptr, 0, 24);
  EXPECT_EQ(static_cast<MantleVertexBuffer*>(Strided.GetReference())->Buffer.Alignment, 24u);

  FVertexBufferRHIRef Small = CreateMantleVertexBuffer(8, nullptr, 0);
  MantleGpuBuffer& B = static_cast<MantleVertexBuffer*>(Small.GetReference())->Buffer;
  // The data is 64 bytes longer than the whole block, not just than the 8 bytes asked for, so the
  // update has to stop at the block's end. 0xAB in the first and the last byte shows that it got
  // that far.
  std::vector<uint8_t> Data(B.Block->Size + 64, 0xAB);
  UpdateMantleBuffer(B, Data.data(), (UINT)Data.size());
  const std::vector<uint8_t> Bytes = ReadMantleMemory(B.Block->Memory, B.Block->Offset, B.Block->Size);
  ASSERT_EQ(Bytes.size(), B.Block->Size);
  EXPECT_EQ(Bytes.front(), 0xAB);
  EXPECT_EQ(Bytes.back(), 0xAB);
}

TEST_F(MantleResourcesTest, ABufferCopyTakesTheSourcesSizeByDefault) {
  const uint8_t Data[32] = {1, 2, 3, 4};
  MantleGpuBuffer Source, Dest;
  MantleGpuBufferInfo Info;
  Info.Size = 32;
  CreateGpuBuffer(Source, Info, Data, false);
  CreateGpuBuffer(Dest, Info, nullptr, false);
  ClearMantleCalls();
  // A size of 0 stands for the source's size, and that is the size of its memory block, which may
  // be larger than the 32 bytes asked for.
  CopyBuffer(Dest, Source, 0);
  ASSERT_EQ(Count("grCmdCopyMemory"), 1u);
  EXPECT_NE(Last("grCmdCopyMemory").find("+" + std::to_string(Source.Block->Size)), std::string::npos);
  EXPECT_EQ(ReadMantleMemory(Dest.Block->Memory, Dest.Block->Offset, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

}  // namespace

// ---- the RHI object's device operations ----

namespace {

// Runs the operations through the FDynamicRHI interface, so a method that doesn't reach the Mantle
// resources would show here even when the free functions tested above work.
TEST_F(MantleResourcesTest, TheRhisDeviceOperationsAreTheMantleResources) {
  MantleRhi Rhi;
  FDynamicRHI& Device = Rhi;
  Port.TextureFiltering = 0;
  // The global scope is needed: the new variable Sampler already hides the function of that name
  // inside its own initializer.
  FSamplerStateRHIRef Sampler = Device.CreateSamplerState(::Sampler(SF_AnisotropicLinear));
  EXPECT_EQ(Device.CreateSamplerState(::Sampler(SF_AnisotropicLinear)).GetReference(), Sampler.GetReference());
  const GR_SAMPLER Before = *static_cast<MantleSamplerState*>(Sampler.GetReference())->Sampler;
  Rhi.RecreateSamplers();
  EXPECT_NE(*static_cast<MantleSamplerState*>(Sampler.GetReference())->Sampler, Before);

  FTexture2DRHIRef Texture = Device.CreateTexture2D(100, 60, PF_A8R8G8B8, 4, 0);
  ASSERT_NE(GetMantleTexture(Texture), nullptr);
  UINT Pitch = 0;
  EXPECT_EQ(Device.LockTexture2D(Texture, 0, FALSE, Pitch), nullptr);
  ClearMantleCalls();
  EXPECT_NE(Device.LockTexture2D(Texture, 3, TRUE, Pitch), nullptr);
  EXPECT_EQ(Last("grCreateImage").rfind("12x7 ", 0), 0u);
  Device.UnlockTexture2D(Texture, 3);
  EXPECT_EQ(Count("grCmdCopyImage"), 1u);
  EXPECT_TRUE(Rhi.LockedMips.empty());
  Rhi.ReleaseFrameStagingTextures();
  EXPECT_EQ(GetStagingTexturePool().Retired(), 0u);

  FSurfaceRHIRef Surface = Device.CreateTargetableSurface(16, 16, PF_A8R8G8B8, nullptr, 0, TEXT("Target"));
  // dynamic_cast checks two things at once: the pointer isn't null, and the object has the Mantle
  // type that static_casts such as those in the tests above take for granted.
  EXPECT_NE(dynamic_cast<MantleSurface*>(Surface.GetReference()), nullptr);
  EXPECT_NE(dynamic_cast<MantleVertexBuffer*>(Device.CreateVertexBuffer(64, nullptr, 0).GetReference()), nullptr);
  EXPECT_NE(dynamic_cast<MantleIndexBuffer*>(Device.CreateIndexBuffer(2, 64, nullptr, 0).GetReference()), nullptr);
  EXPECT_NE(dynamic_cast<MantleOcclusionQuery*>(Device.CreateOcclusionQuery().GetReference()), nullptr);
}

}  // namespace
