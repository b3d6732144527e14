// Texture locks and surface read-back on the port's device: reads copy through a staging texture,
// writes of dynamic textures map them or fill a CPU shadow, each lock's record tells its unlock
// what to undo, and read-back returns a rectangle of a surface one element a pixel.
#include "D3D11Drv.h"
#include "D3D11Resources.h"
#include "D3D11TestDevice.h"
#include "D3D11TextureLocks.h"
#include "PdRenderSwitches.h"
#include "TestPortServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Covers texture locks and surface read-back on an RHI that has adopted the port's device. A lock
// hands out memory from a map of the texture, a staging texture or a CPU shadow, and files a
// record under the texture and mip; the matching unlock finds that record, moves written data to
// the texture and removes it. Tests compare stored bytes and the machine's counters of objects,
// maps and textures created. The fixture needs a viewport before any lock, since that is what
// gives the RHI its device.
class D3D11TextureLocksTest : public testing::Test {
protected:
  void SetUp() override {
    SavedContexts = RenderContextCount;
    // Set before the RHI is made, which takes its number of contexts at that moment.
    RenderContextCount = 1;
    ResetD3D11Machine();
    MakeHeadlessD3D11Device(&Port.Device, &Port.DeviceContext);
    RHI.reset(static_cast<D3D11Rhi*>(CreateD3D11Rhi()));
    Viewport = RHI->CreateViewport(nullptr, 64, 64, FALSE);
    // Making the viewport should have attached the port's device. If it did not, the test ends
    // here and does not lock textures without a context.
    ASSERT_NE(RHI->GetImmediateContext(), nullptr);
  }
  void TearDown() override {
    // The viewport and then the RHI let go of their device objects before the fixture drops its
    // own references to the context and the device.
    Viewport.SafeRelease();
    RHI.reset();
    Port.DeviceContext->Release();
    Port.Device->Release();
    RenderContextCount = SavedContexts;
    ResetD3D11Machine();
  }
  static ID3D11Texture2D* DeviceTexture(FTexture2DRHIParamRef _Texture) {
    return static_cast<D3D11Texture2D*>(_Texture)->Data.GetTexture();
  }

  FTestPortServices Port;
  std::unique_ptr<D3D11Rhi> RHI;
  FViewportRHIRef Viewport;
  INT SavedContexts = 1;
};

TEST_F(D3D11TextureLocksTest, ADynamicTextureReadsThroughStagingAndIsWrittenByItsOwnMap) {
  FTexture2DRHIRef Texture = RHI->CreateTexture2D(4, 4, PF_G8, 1, TexCreate_Dynamic);
  ID3D11Texture2D* Device = DeviceTexture(Texture);
  ASSERT_NE(Device, nullptr);
  // Baseline for the two locks: the write must leave this count alone, and the read must raise it
  // by one.
  const uint32_t TexturesBefore = GetD3D11Counters().Texture2DCreated;
  UINT Pitch = 0;
  BYTE* Written = static_cast<BYTE*>(RHI->LockTexture2D(Texture, 0, TRUE, Pitch));
  ASSERT_NE(Written, nullptr);
  // The write maps the texture itself: no staging texture is made.
  EXPECT_EQ(GetD3D11Counters().Texture2DCreated, TexturesBefore);
  // Rows are addressed through the returned pitch, because a mapped row may be longer than its 4
  // texels. Each row gets its own value, 10 to 13.
  for (UINT Row = 0; Row < 4; ++Row) memset(Written + Row * Pitch, (int)(10 + Row), 4);
  RHI->UnlockTexture2D(Texture, 0);
  // The contents come back packed, 4 x 4 one-byte texels in 16 bytes, so byte 15 belongs to the
  // last row and holds 13.
  const std::vector<uint8_t> Stored = Device->GetSubresourceContents(0);
  ASSERT_EQ(Stored.size(), 16u);
  EXPECT_EQ(Stored[0], 10);
  EXPECT_EQ(Stored[15], 13);

  // Direct3D 11 lets the CPU map a dynamic texture for writing only, so a read needs a copy in a
  // staging texture with CPU read access and no bind flags.
  const BYTE* Read = static_cast<const BYTE*>(RHI->LockTexture2D(Texture, 0, FALSE, Pitch));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(GetD3D11Counters().Texture2DCreated, TexturesBefore + 1);
  const D3D11_TEXTURE2D_DESC Staging = GetD3D11LastTexture2DDesc();
  EXPECT_EQ(Staging.Usage, (uint32_t)D3D11_USAGE_STAGING);
  EXPECT_EQ(Staging.CPUAccessFlags, (uint32_t)D3D11_CPU_ACCESS_READ);
  EXPECT_EQ(Staging.BindFlags, 0u);
  EXPECT_EQ(Read[3 * Pitch], 13);
  RHI->UnlockTexture2D(Texture, 0);
  // Both unlocks removed their records. One left behind would hold on to a lock that no longer
  // exists.
  EXPECT_EQ(RHI->GetLockMap().Num(), 0);
}

TEST_F(D3D11TextureLocksTest, AMipSmallerThanABlockLocksAStagingTextureOfOneBlock) {
  FTexture2DRHIRef Texture = RHI->CreateTexture2D(16, 16, PF_DXT1, 5, 0);
  ASSERT_NE(DeviceTexture(Texture), nullptr);
  UINT Pitch = 0;
  // Mip 3 of a 16x16 texture is 2x2, smaller than a 4x4 DXT1 block. The staging texture is rounded
  // up to a full block, since a block-compressed texture needs a top level in multiples of 4.
  BYTE* Block = static_cast<BYTE*>(RHI->LockTexture2D(Texture, 3, TRUE, Pitch));
  ASSERT_NE(Block, nullptr);
  const D3D11_TEXTURE2D_DESC Staging = GetD3D11LastTexture2DDesc();
  EXPECT_EQ(Staging.Width, 4u);
  EXPECT_EQ(Staging.Height, 4u);
  EXPECT_EQ(Staging.MipLevels, 1u);
  EXPECT_EQ(Staging.Format, DXGI_FORMAT_BC1_UNORM);
  EXPECT_EQ(Staging.CPUAccessFlags, (uint32_t)D3D11_CPU_ACCESS_WRITE);
  const BYTE Bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  memcpy(Block, Bytes, sizeof(Bytes));
  // The texture is not dynamic, so the bytes went to the staging texture and reach mip 3 with this
  // unlock. One DXT1 block is 8 bytes.
  RHI->UnlockTexture2D(Texture, 3);
  const std::vector<uint8_t> Stored = DeviceTexture(Texture)->GetSubresourceContents(3);
  ASSERT_EQ(Stored.size(), 8u);
  EXPECT_EQ(memcmp(Stored.data(), Bytes, 8), 0);
}

TEST_F(D3D11TextureLocksTest, ASecondLockOfTheSameMipReplacesTheFirstAndLetsGoOfItsStagingTexture) {
  FTexture2DRHIRef Texture = RHI->CreateTexture2D(8, 8, PF_A8R8G8B8, 1, 0);
  ASSERT_NE(DeviceTexture(Texture), nullptr);
  // Taken once the texture exists, so any increase comes from the staging textures of the locks.
  const uint32_t ObjectsBefore = GetD3D11Counters().ObjectsAlive;
  UINT Pitch = 0;
  ASSERT_NE(RHI->LockTexture2D(Texture, 0, FALSE, Pitch), nullptr);
  // Locks mip 0 again without an unlock. The record is keyed by texture and mip, so the new one
  // takes the place of the old, whose staging texture must be released or the count would be 2
  // higher.
  ASSERT_NE(RHI->LockTexture2D(Texture, 0, TRUE, Pitch), nullptr);
  EXPECT_EQ(RHI->GetLockMap().Num(), 1);
  // Only the second staging texture is alive.
  EXPECT_EQ(GetD3D11Counters().ObjectsAlive, ObjectsBefore + 1);
  D3D11LockRecord Record;
  ASSERT_TRUE(RHI->GetLockMap().Find({DeviceTexture(Texture), 0}, Record));
  // The first lock was a read and the second a write, so this tells which of the two the record
  // describes.
  EXPECT_TRUE(Record.bWrite);
  // A single unlock ends it, although there were two locks.
  RHI->UnlockTexture2D(Texture, 0);
  EXPECT_EQ(GetD3D11Counters().ObjectsAlive, ObjectsBefore);
  EXPECT_EQ(RHI->GetLockMap().Num(), 0);
}

TEST_F(D3D11TextureLocksTest, OnlyWriteLocksOfA8R8G8B8SwapRedAndBlue) {
  FTexture2DRHIRef Texture = RHI->CreateTexture2D(1, 1, PF_A8R8G8B8, 1, 0);
  UINT Pitch = 0;
  BYTE* Texel = static_cast<BYTE*>(RHI->LockTexture2D(Texture, 0, TRUE, Pitch));
  ASSERT_NE(Texel, nullptr);
  // The engine's order starts with blue and the device's with red. The swap happens on the way to
  // the texture, turning 1, 2, 3, 4 into 3, 2, 1, 4.
  const BYTE Engine[4] = {1, 2, 3, 4};  // blue, green, red, alpha
  memcpy(Texel, Engine, 4);
  RHI->UnlockTexture2D(Texture, 0);
  const BYTE Stored[4] = {3, 2, 1, 4};
  EXPECT_EQ(memcmp(DeviceTexture(Texture)->GetSubresourceContents(0).data(), Stored, 4), 0);

  const BYTE* Read = static_cast<const BYTE*>(RHI->LockTexture2D(Texture, 0, FALSE, Pitch));
  ASSERT_NE(Read, nullptr);
  // A read lock returns the device's order untouched, so code that reads a texel and writes it
  // back must swap red and blue itself.
  EXPECT_EQ(memcmp(Read, Stored, 4), 0);
  RHI->UnlockTexture2D(Texture, 0);
  // Ending a read must not swap or copy anything back; the texture still holds the bytes of the
  // write.
  EXPECT_EQ(memcmp(DeviceTexture(Texture)->GetSubresourceContents(0).data(), Stored, 4), 0);
}

TEST_F(D3D11TextureLocksTest, ABufferedLockUploadsItsShadowOnlyWhenAsked) {
  FTexture2DRHIRef Texture = RHI->CreateTexture2D(4, 2, PF_G8, 1, TexCreate_Dynamic);
  ID3D11Texture2D* Device = DeviceTexture(Texture);
  ASSERT_NE(Device, nullptr);
  // The discarded lock comes first: after an upload the texture would already hold 0x5A, and a
  // second pass could not show that nothing was written.
  for (const UBOOL bUpload : {FALSE, TRUE}) {
    SCOPED_TRACE(testing::Message() << "upload " << bUpload);
    const uint32_t MapsBefore = GetD3D11Counters().Maps;
    UINT Pitch = 0;
    BYTE* Shadow = static_cast<BYTE*>(RHI->LockTexture2DBuffered(Texture, 0, TRUE, Pitch, TRUE));
    ASSERT_NE(Shadow, nullptr);
    // The shadow is packed and nothing was mapped for it.
    EXPECT_EQ(Pitch, 4u);
    EXPECT_EQ(GetD3D11Counters().Maps, MapsBefore);
    // 4 x 2 one-byte texels fill the 8 packed bytes, so byte 7 checked below is the last one.
    memset(Shadow, 0x5A, 8);
    RHI->UnlockTexture2DBuffered(Texture, 0, bUpload);
    // The one map belongs to the upload in the unlock. A lock ended without upload leaves the map
    // count unchanged.
    EXPECT_EQ(GetD3D11Counters().Maps, MapsBefore + (bUpload ? 1u : 0u));
    const std::vector<uint8_t> Stored = Device->GetSubresourceContents(0);
    // The contents may be empty while nothing has been uploaded, so that is tested before byte 7
    // is read.
    EXPECT_EQ(!Stored.empty() && Stored[7] == 0x5A, bUpload != FALSE);
  }
}

TEST_F(D3D11TextureLocksTest, ReadBackGivesOneElementAPixelRowsTopToBottom) {
  FSurfaceRHIRef Surface = RHI->CreateTargetableSurface(4, 4, PF_A8R8G8B8, nullptr, 0, TEXT("ReadBack"));
  ID3D11Texture2D* Texture = static_cast<D3D11Surface*>(Surface.GetReference())->Data.GetTexture();
  ASSERT_NE(Texture, nullptr);
  // Texel (x, y) holds red x, green y, blue 200, alpha 255, red first as the device stores it.
  BYTE Texels[4 * 4 * 4];
  for (UINT Y = 0; Y < 4; ++Y) {
    for (UINT X = 0; X < 4; ++X) {
      // Position is encoded in the colour, so a wrong row, column or channel shows up in the value
      // read back.
      BYTE* Texel = Texels + (Y * 4 + X) * 4;
      Texel[0] = (BYTE)X;
      Texel[1] = (BYTE)Y;
      Texel[2] = 200;
      Texel[3] = 255;
    }
  }
  // 16 is the row pitch: 4 texels of 4 bytes.
  Port.DeviceContext->UpdateSubresource(Texture, 0, nullptr, Texels, 16, 0);

  TArray<FColor> Colors;
  // Both corners of the rectangle are included, so the same point given twice reads exactly one
  // pixel.
  RHI->ReadSurfaceData(Surface, 2, 3, 2, 3, Colors, 0);
  ASSERT_EQ(Colors.Num(), 1);
  EXPECT_EQ(Colors(0), FColor(2, 3, 200, 255));

  RHI->ReadSurfaceData(Surface, 1, 1, 2, 2, Colors, 0);
  // The array still held one colour from the read before. A count of 4 and not 5 shows that the
  // read replaces the contents.
  ASSERT_EQ(Colors.Num(), 4);
  EXPECT_EQ(Colors(0), FColor(1, 1, 200, 255));
  EXPECT_EQ(Colors(1), FColor(2, 1, 200, 255));
  EXPECT_EQ(Colors(2), FColor(1, 2, 200, 255));
  // Raw texels keep the device's byte order.
  TArray<FColor> Raw;
  RHI->ReadSurfaceRawData(Surface, 3, 0, 3, 0, Raw, 0);
  ASSERT_EQ(Raw.Num(), 1);
  // Pixel (3, 0) starts 12 bytes into the first row. Comparing memory and not colours checks the
  // byte order itself, which the FColor read above rearranges.
  EXPECT_EQ(memcmp(&Raw(0), Texels + 3 * 4, 4), 0);
}

}  // namespace
