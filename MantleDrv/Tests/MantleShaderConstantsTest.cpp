// Shared shader constants: the shadows' used sizes and change tests, the upload ring and the
// bindings a commit leaves.
#include "MantleShaderConstants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MantleRenderState.h"
#include "MantleStateTestDevice.h"

namespace {

class MantleShaderConstantsTest : public FMantleTestDevice {
protected:
  void SetUp() override {
    FMantleTestDevice::SetUp();
    // The ring's buffers are render resources: their GPU data is made while an RHI exists.
    RHIInit(TRUE);
    Constants = std::make_unique<MantleShaderConstantManager>();
    State = std::make_unique<MantleRenderState>(Constants.get());
  }
  void TearDown() override {
    State.reset();
    Constants.reset();
    RHIExit();
    FMantleTestDevice::TearDown();
  }
  const ConstantShadow& Shadow(int32_t _Buffer) const { return Constants->Shadows[0][_Buffer]; }
  const UploadCursor& Cursor() const { return Constants->Cursors[0]; }

  std::unique_ptr<MantleShaderConstantManager> Constants;
  std::unique_ptr<MantleRenderState> State;
};

TEST_F(MantleShaderConstantsTest, ShadowsHoldTheReservedBytesRoundedTo128) {
  const uint32_t Expected[NumConstantBuffers] = {6144, 6144, 6144, 6144, 128, 128, 3712, 4096, 4096, 4096};
  for (int32_t Buffer = 0; Buffer < NumConstantBuffers; ++Buffer) {
    EXPECT_EQ(Shadow(Buffer).Capacity, Expected[Buffer]) << Buffer;
    EXPECT_EQ(Shadow(Buffer).UsedSize, 0u);
    EXPECT_FALSE(Shadow(Buffer).bDirty);
  }
}

TEST_F(MantleShaderConstantsTest, UsedSizesGrowToWholeSixteenBytesAndUnchangedWordsStayClean) {
  const float Values[5] = {1, 2, 3, 4, 5};
  WriteConstantShadow(*Constants, Values, 100, 20, 7);
  EXPECT_EQ(Shadow(7).UsedSize, 128u);
  EXPECT_TRUE(Shadow(7).bDirty);
  WriteConstantShadow(*Constants, Values, 0, 4, 7);
  EXPECT_EQ(Shadow(7).UsedSize, 128u);

  CommitSharedConstants(*Constants, *State);
  EXPECT_FALSE(Shadow(7).bDirty);
  WriteConstantShadow(*Constants, Values, 100, 20, 7);
  EXPECT_FALSE(Shadow(7).bDirty);

  // What would pass the shadow's end is cut.
  WriteConstantShadow(*Constants, Values, 124, 20, 4);
  EXPECT_EQ(Shadow(4).UsedSize, 128u);
}

TEST_F(MantleShaderConstantsTest, ACommitCopiesOnlyChangedBuffersAndKeepsTheBindings) {
  const uint8_t View[96] = {1, 2, 3, 4};
  State->SetVertexShaderParameter(1, 0, 96, View);
  CommitSharedConstants(*Constants, *State);
  // Buffer 4 is the vertex, hull and domain stages' slot 1, from one copy.
  EXPECT_EQ(Cursor().WriteOffset, 96u);
  for (INT Stage : {SS_Vertex, SS_Hull, SS_Domain}) {
    const MantleConstantBinding& Bound = State->ConstantBuffers[Stage][1];
    EXPECT_EQ(Bound.Memory, Constants->GetRingEntry(0).Buffer) << Stage;
    EXPECT_EQ(Bound.Offset, 0u);
    EXPECT_EQ(Bound.Size, 96u);
  }
  EXPECT_EQ(State->ConstantBuffers[SS_Pixel][1].Memory, nullptr);
  ASSERT_TRUE(Constants->GetRingEntry(0).Data);
  EXPECT_EQ(memcmp(Constants->GetRingEntry(0).Data, View, 96), 0);

  // Nothing changed: nothing is copied, the bindings stay.
  CommitSharedConstants(*Constants, *State);
  EXPECT_EQ(Cursor().WriteOffset, 96u);
  EXPECT_EQ(State->ConstantBuffers[SS_Hull][1].Size, 96u);

  // A pixel constant lands after it in the same entry.
  const float Tint[4] = {1, 0, 0, 1};
  State->SetPixelShaderParameter(0, 0, 16, Tint);
  CommitSharedConstants(*Constants, *State);
  EXPECT_EQ(State->ConstantBuffers[SS_Pixel][0].Offset, 96u);
  EXPECT_EQ(Cursor().WriteOffset, 112u);
}

TEST_F(MantleShaderConstantsTest, AnInvalidatedBufferIsNotCopiedUntilWrittenAgain) {
  const float Values[4] = {1, 2, 3, 4};
  State->SetPixelShaderParameter(6, 0, 16, Values);
  CommitSharedConstants(*Constants, *State);
  const uint32_t Offset = Cursor().WriteOffset;
  InvalidateConstantShadow(*Constants, SS_Pixel, 6);
  EXPECT_EQ(Shadow(7).UsedSize, 0u);
  CommitSharedConstants(*Constants, *State);
  EXPECT_EQ(Cursor().WriteOffset, Offset);
  State->SetPixelShaderParameter(6, 0, 16, Values);
  CommitSharedConstants(*Constants, *State);
  EXPECT_EQ(Cursor().WriteOffset, Offset + 16);
}

TEST_F(MantleShaderConstantsTest, AnUploadThatWouldPassTheEntryStartsTheNextAtItsFront) {
  std::vector<uint8_t> Bytes(6144, 7);
  uint32_t Uploads = 0;
  // 6,144 bytes at a time: the 22nd upload would pass 131,072 bytes.
  while (Constants->RingCounter.load() < 2) {
    Bytes[0] = (uint8_t)++Uploads;
    State->SetPixelShaderParameter(0, 0, 6144, Bytes.data());
    CommitSharedConstants(*Constants, *State);
  }
  EXPECT_EQ(Uploads, 22u);
  EXPECT_EQ(Cursor().RingIndex, 1u);
  EXPECT_EQ(Cursor().WriteOffset, 6144u);
  EXPECT_EQ(State->ConstantBuffers[SS_Pixel][0].Offset, 0u);
  EXPECT_EQ(State->ConstantBuffers[SS_Pixel][0].Memory, Constants->GetRingEntry(1).Buffer);
  // The first entry was unmapped after its 21 uploads.
  EXPECT_FALSE(Constants->GetRingEntry(0).Flags & MantleConstantBufferResource::Flag_Mapped);
  EXPECT_TRUE(Constants->GetRingEntry(1).Flags & MantleConstantBufferResource::Flag_Mapped);

  // The frame end finishes the cursor, then empties the shadows and the ring counter.
  FinishUploadBuffer(*Constants);
  EXPECT_FALSE(Cursor().bActive);
  ResetSharedConstants(*Constants);
  EXPECT_EQ(Constants->RingCounter.load(), 0);
  EXPECT_EQ(Shadow(0).UsedSize, 0u);
  EXPECT_TRUE(Shadow(0).bDirty);
  EXPECT_EQ(Shadow(0).Data[0], 0);
}

TEST_F(MantleShaderConstantsTest, AFrameNeedingMoreThanTheRingGrowsIt) {
  std::vector<uint8_t> Bytes(6144, 0);
  // 22 uploads of 6,144 bytes fill each entry: 260 entries.
  for (uint32_t Upload = 0; Upload < 21 * 260; ++Upload) {
    Bytes[0] = (uint8_t)(Upload + 1);
    Bytes[1] = (uint8_t)((Upload + 1) >> 8);
    State->SetPixelShaderParameter(0, 0, 6144, Bytes.data());
    CommitSharedConstants(*Constants, *State);
  }
  EXPECT_EQ(Constants->RingCounter.load(), 260);
  EXPECT_EQ(Constants->GetRingSize(), 260u);
  EXPECT_EQ(Cursor().RingIndex, 259u);
  EXPECT_EQ(State->ConstantBuffers[SS_Pixel][0].Memory, Constants->GetRingEntry(259).Buffer);
  FinishUploadBuffer(*Constants);
  ResetSharedConstants(*Constants);
  // The next frame starts at the front again, and the grown ring is kept.
  State->SetPixelShaderParameter(0, 0, 16, Bytes.data());
  CommitSharedConstants(*Constants, *State);
  EXPECT_EQ(Cursor().RingIndex, 0u);
  EXPECT_EQ(Constants->GetRingSize(), 260u);
}

TEST_F(MantleShaderConstantsTest, TheBoundShaderStateSizesTheShadersOwnBuffers) {
  State->SetBoundShaderState(nullptr, 200, -1);
  EXPECT_EQ(Shadow(1).UsedSize, 208u);
  EXPECT_TRUE(Shadow(1).bDirty);
  EXPECT_EQ(Shadow(0).UsedSize, 0u);
  EXPECT_TRUE(Shadow(0).bDirty);
  EXPECT_TRUE(State->bBoundShaderStateChanged);
}

TEST_F(MantleShaderConstantsTest, AConstantBufferObjectTakesACopyOfItsBytes) {
  FConstantBufferRHIRef Object = new MantleConstantBufferObject(64);
  std::vector<uint8_t> Bytes(64, 9);
  SetConstantBufferSource(Object, Bytes.data(), 64);
  Bytes.assign(64, 0);
  auto* Mantle = static_cast<MantleConstantBufferObject*>(Object.GetReference());
  EXPECT_FALSE(Mantle->Resource.Flags & MantleConstantBufferResource::Flag_Mapped);
  EXPECT_EQ(Object->Source.load(), nullptr);

  FShaderConstantBufferParameter Binding;
  Binding.Buffer = Object;
  Binding.NumBytes = 64;
  Binding.Stage = SS_Pixel;
  Binding.Slot = 6;
  const float Values[4] = {1, 2, 3, 4};
  State->SetPixelShaderParameter(6, 0, 16, Values);
  State->SetShaderConstantBuffer(Binding, TRUE);
  EXPECT_EQ(State->ConstantBuffers[SS_Pixel][6].Memory, Mantle->Resource.Buffer);
  EXPECT_EQ(State->ConstantBuffers[SS_Pixel][6].Size, 64u);
  // The thread's own shadow of that buffer is forgotten.
  EXPECT_EQ(Shadow(7).UsedSize, 0u);
}

}  // namespace
