// Loose shader constants: the per-thread shadows, the size classes of the upload, the bindings of
// the shared buffers, and what a draw uploads.
#include "D3D11TestDevice.h"
#include "D3D11ShaderConstants.h"
#include "WinDxgi.h"
#include "WinError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Covers the path of a loose shader constant: a write lands in the shadow of its buffer and
// thread, grows the used size and marks it dirty; a commit then picks the device buffer of the
// fitting size class, uploads the shadow, binds the buffer and clears the mark. The fixture makes
// the device before the manager's buffers and releases them in the opposite order. Shadows are
// addressed by buffer and thread, while writes name a stage and a slot that are first looked up.
class D3D11ShaderConstantsTest : public testing::Test {
protected:
  void SetUp() override {
    ResetD3D11Machine();
    MakeHeadlessD3D11Device(&Device, &Context);
    Constants.CreateDeviceBuffers(Device);
  }
  void TearDown() override {
    Constants.ReleaseDeviceBuffers();
    if (Context) Context->Release();
    if (Device) Device->Release();
    ResetD3D11Machine();
  }
  // Uploads of a commit: the update calls show as changed buffer bytes.
  std::vector<uint8_t> Contents(INT _Buffer, INT _Class) const {
    // Reads back the device buffer of one size class. Ask for the class that the commit chose,
    // since each class has a buffer of its own.
    return Constants.GetDeviceBuffer(_Buffer, _Class)->GetContents();
  }

  ID3D11Device* Device = nullptr;
  ID3D11DeviceContext* Context = nullptr;
  ShaderConstantManager Constants;
};

TEST_F(D3D11ShaderConstantsTest, AWriteGrowsTheUsedSizeAndUploadsThroughItsSizeClass) {
  const float Values[4] = {1.f, 2.f, 3.f, 4.f};
  // Thread 0 writes 16 bytes at offset 4000 of pixel slot 0, which is buffer 0. The used size
  // becomes the end of the write, 4000 + 16 = 4016.
  Constants.SetParameter(0, SS_Pixel, 0, 4000, 16, Values);
  // Held by reference, so the later checks of the dirty mark see what Commit and SetParameter did
  // to the same shadow.
  const ConstantShadow& Shadow = Constants.GetShadow(0, 0);
  EXPECT_EQ(Shadow.UsedSize, 4016u);
  EXPECT_TRUE(Shadow.bDirty);
  // The first class not smaller than 4,016 bytes.
  EXPECT_EQ(ShaderConstantManager::GetSizeClassBytes(ShaderConstantManager::GetSizeClass(Shadow.UsedSize)), 4096u);
  EXPECT_FALSE(Constants.GetShadow(0, 1).bDirty) << "another thread's shadow";

  Constants.Commit(0, Context, Context);
  const INT Class = ShaderConstantManager::GetSizeClass(4096);
  EXPECT_EQ(GetD3D11ConstantBuffer(Context, SS_Pixel, 0), Constants.GetDeviceBuffer(0, Class));
  float Uploaded[4] = {};
  // The returned vector is a temporary that lives until the end of this statement, long enough for
  // the copy.
  memcpy(Uploaded, Contents(0, Class).data() + 4000, sizeof(Uploaded));
  EXPECT_EQ(Uploaded[3], 4.f);
  EXPECT_FALSE(Shadow.bDirty);

  // The same values again: nothing changes, nothing is uploaded.
  Context->ClearState();
  // The write compares the new bytes with the shadow and sets the dirty mark when they differ.
  // Equal values therefore cost neither an upload nor a binding.
  Constants.SetParameter(0, SS_Pixel, 0, 4000, 16, Values);
  EXPECT_FALSE(Shadow.bDirty);
  Constants.Commit(0, Context, Context);
  EXPECT_EQ(GetD3D11ConstantBuffer(Context, SS_Pixel, 0), nullptr) << "a clean buffer is not bound again";
}

TEST_F(D3D11ShaderConstantsTest, SizeClassesAndTheLookup) {
  struct FCase {
    DWORD Size;
    // A size equal to a class stays in it (128), one byte more moves up (129 to 256), and 9000,
    // larger than the biggest class here, still gets 6144.
    DWORD ClassBytes;
  } const Cases[] = {{1, 128}, {128, 128}, {129, 256}, {3000, 3072}, {6144, 6144}, {9000, 6144}};
  for (const FCase& Case : Cases) {
    EXPECT_EQ(ShaderConstantManager::GetSizeClassBytes(ShaderConstantManager::GetSizeClass(Case.Size)), Case.ClassBytes)
        << Case.Size;
  }
  // Slot 6 of the vertex and pixel stages leads to the same buffer 7. The domain stage has a
  // buffer for slot 1 but the pixel stage has none, so callers must be ready for NoConstantBuffer.
  EXPECT_EQ(ShaderConstantManager::LookupBuffer(SS_Vertex, 6), 7);
  EXPECT_EQ(ShaderConstantManager::LookupBuffer(SS_Pixel, 6), 7);
  EXPECT_EQ(ShaderConstantManager::LookupBuffer(SS_Domain, 1), 4);
  EXPECT_EQ(ShaderConstantManager::LookupBuffer(SS_Pixel, 1), NoConstantBuffer);
}

TEST_F(D3D11ShaderConstantsTest, VertexSlotSixWritesBufferSevenBoundToBothStages) {
  const DWORD Value = 0x3f800000;
  Constants.SetScalar(2, SS_Vertex, 6, 8, Value);
  // The write went to thread 2, so that thread's shadow is read: a 4-byte scalar at offset 8 ends
  // at 12.
  EXPECT_EQ(Constants.GetShadow(7, 2).UsedSize, 12u);
  Constants.Commit(2, Context, Context);
  // 12 bytes fit the smallest class, so class 0 holds the upload. One write and one commit must
  // bind it to both stages.
  ID3D11Buffer* Bound = Constants.GetDeviceBuffer(7, 0);
  EXPECT_EQ(GetD3D11ConstantBuffer(Context, SS_Vertex, 6), Bound);
  EXPECT_EQ(GetD3D11ConstantBuffer(Context, SS_Pixel, 6), Bound);
}

TEST_F(D3D11ShaderConstantsTest, TheShadersSizesReplaceTheUsedSizeAndAFrameOrACommandListResetsIt) {
  std::vector<BYTE> Bytes(1000, 7);
  Constants.SetParameter(0, SS_Vertex, 0, 0, 1000, Bytes.data());
  // The shader's 200 bytes are rounded up to 256 and put in place of the 1000 written before, so
  // the upload shrinks to what the shader needs.
  Constants.SetGlobalSizes(0, 200, -1);
  EXPECT_EQ(Constants.GetShadow(1, 0).UsedSize, 256u) << "replaced, not maximised";
  Constants.Commit(0, Context, Context);

  // The commit above cleared the mark. Setting it again forces another upload and must keep the
  // size the shader asked for.
  Constants.MarkAllDirty(0);
  EXPECT_TRUE(Constants.GetShadow(1, 0).bDirty);
  EXPECT_EQ(Constants.GetShadow(1, 0).UsedSize, 256u);

  // A frame reset clears the contents as well as the size: the first byte was 7 and is 0
  // afterwards.
  Constants.ResetFrame();
  EXPECT_EQ(Constants.GetShadow(1, 0).UsedSize, 0u);
  EXPECT_EQ(Constants.GetShadow(1, 0).Data[0], 0);
}

TEST_F(D3D11ShaderConstantsTest, AWritePastTheShadowIsCutAtItsEnd) {
  // The view buffer holds 128 bytes; a 16-bit count of 200 at offset 96 would write past it.
  std::vector<BYTE> Bytes(200, 1);
  // From offset 96 just 32 of the 200 bytes fit, and the used size stops at 96 + 32 = 128. Without
  // the cut the copy would run past the view buffer's shadow.
  Constants.SetParameter(0, SS_Vertex, 1, 96, 200, Bytes.data());
  EXPECT_EQ(Constants.GetShadow(4, 0).UsedSize, 128u);
  // Offsets are 16-bit: 65,536 + 8 is offset 8.
  Constants.SetParameter(0, SS_Vertex, 3, 65536 + 8, 4, Bytes.data());
  EXPECT_EQ(Constants.GetShadow(6, 0).UsedSize, 12u);
  // Offset 4000 is already beyond the 128 bytes, so there is nothing to cut down to and the whole
  // write is dropped.
  Constants.SetParameter(0, SS_Vertex, 1, 4000, 4, Bytes.data());
  EXPECT_EQ(Constants.GetShadow(4, 0).UsedSize, 128u) << "an offset past the end writes nothing";
}

}  // namespace
