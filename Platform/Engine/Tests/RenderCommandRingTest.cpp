// Rings of render commands and the software command recorder the back ends record pass lists with.
#include "NullRHI.h"
#include "RHICommandRecorder.h"
#include "RenderCommandRing.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Appends its number to the log when run; 48 bytes of payload so that a few fill a small ring.
class FNumberCommand final : public FRingRenderCommand {
public:
  // The log is held by reference, so it has to outlive the ring's use of the command.
  FNumberCommand(std::vector<INT>& _Log, INT _Number) : Log(_Log), Number(_Number) {}
  void Execute() override { Log.push_back(Number); }
  const TCHAR* DescribeCommand() const override { return TEXT("FNumberCommand"); }

private:
  std::vector<INT>& Log;
  INT Number;
  BYTE Payload[48] = {};
};

TEST(RenderCommandRing, ACommandThatDoesNotFitBeforeTheEndGoesToTheStartAfterASkip) {
  FRenderCommandRing Ring(256);
  // The two asserts pin the rounded size to between 65 and 85 bytes: three commands fit into 256
  // and a fourth does not. A change to the payload that leaves this range would stop the test from
  // reaching the wrap.
  const UINT Size = FRenderCommandRing::RoundUp(sizeof(FNumberCommand));
  ASSERT_LT(3 * Size, 256u);
  ASSERT_GT(4 * Size, 256u) << "the fourth command does not fit before the end";
  std::vector<INT> Log;
  for (INT Number = 1; Number <= 3; ++Number) Ring.Enqueue<FNumberCommand>(Log, Number);
  // The ring is emptied first because this thread is both writer and reader: with three commands
  // still waiting, the fourth would have to wait for room that nobody frees.
  EXPECT_EQ(Ring.RunCommands(0), 3);
  Ring.Enqueue<FNumberCommand>(Log, 4);
  // The offset is one command's size, not four: the remainder at the end was passed over.
  EXPECT_EQ(Ring.GetWriteOffset(), Size) << "it went to the ring's start";
  // The skip is counted among the commands run but writes nothing to the log, so the count is 2
  // while the log grows by one.
  EXPECT_EQ(Ring.RunCommands(0), 2) << "the skip, then the command";
  EXPECT_EQ(Log, (std::vector<INT>{1, 2, 3, 4}));
  EXPECT_TRUE(Ring.IsEmpty());
  EXPECT_EQ(Ring.RunCommands(1), 0) << "nothing to run: it waits a millisecond and returns";
}

TEST(RenderCommandRing, AWriterWaitsForTheReaderToFreeRoomAndNothingIsLostOrReordered) {
  FRenderCommandRing Ring(256);
  // Commands run on the reader's thread, so that thread alone writes the log until the join; no
  // lock is needed.
  std::vector<INT> Log;
  std::atomic<bool> bDone{false};
  // The reader goes on until the flag is set and the ring is empty. Stopping at the flag alone
  // would leave the last commands unrun.
  std::thread Reader([&] {
    while (!bDone.load() || !Ring.IsEmpty()) Ring.RunCommands(1);
  });
  // The ring holds three of these commands at most, so 500 make the writer wait and wrap many
  // times.
  for (INT Number = 0; Number < 500; ++Number) Ring.Enqueue<FNumberCommand>(Log, Number);
  // The flag is set before the wake, so that a reader roused by it finds the flag when it checks
  // its loop.
  bDone = true;
  Ring.Wake();
  // The join also makes the reader's writes to the log visible here; the log is not read before
  // it.
  Reader.join();
  ASSERT_EQ(Log.size(), 500u);
  for (INT Number = 0; Number < 500; ++Number) ASSERT_EQ(Log[Number], Number);
}

TEST(RenderCommandRing, CommandsNeverRunAreStillDestroyed) {
  // Static because a local class cannot use the enclosing function's automatic variables.
  static INT Destroyed = 0;
  class FCounted final : public FRingRenderCommand {
  public:
    ~FCounted() override { ++Destroyed; }
    void Execute() override {}
    const TCHAR* DescribeCommand() const override { return TEXT("FCounted"); }
  };
  {
    // Nothing runs the ring before the scope closes, so both destructor calls have to come from
    // the ring's own destruction.
    FRenderCommandRing Ring(256);
    Ring.Enqueue<FCounted>();
    Ring.Enqueue<FCounted>();
  }
  EXPECT_EQ(Destroyed, 2);
}

TEST(RHICommandRecorder, AReplayedSegmentReachesTheContextAsRecordedAndHoldsItsResources) {
  FScopedNullRHI RHI;
  // Sixty-four bytes are far too few for what follows, so the storage has to grow in the middle of
  // the recording.
  FRHICommandRecorder Recorder(64);
  FSurfaceRHIRef Target = RHICreateTargetableSurface(64, 32, PF_A8R8G8B8, nullptr, 0, TEXT("Target"));
  FDepthStateInitializerRHI DepthInit;
  DepthInit.DepthTest = CF_Always;
  FDepthStateRHIRef Depth = RHICreateDepthState(DepthInit);
  // The bare address outlives the handle released below and serves only for comparison; it holds
  // no reference.
  const FRHISurface* TargetAddress = Target.GetReference();

  Recorder.DrawPrimitive(PT_TriangleList, 0, 1);  // before the segment
  // A segment is named by offsets, which stay right when the storage grows and moves; pointers
  // into it would not.
  const SIZE_T Begin = Recorder.GetOffset();
  Recorder.SetRenderTarget(Target, nullptr);
  Recorder.SetDepthState(Depth);
  Recorder.SetViewport(4, 8, 0.f, 60, 30, 1.f);
  const FLOAT Constant[4] = {1.f, 2.f, 3.f, 4.f};
  Recorder.SetPixelShaderParameter(0, 16, sizeof(Constant), Constant);
  // Counts of 10, 20 and so on up to 190 make 19 draws. Each differs, so the first and the last
  // can be told apart after the replay.
  for (UINT Primitives = 10; Primitives < 200; Primitives += 10) Recorder.DrawPrimitive(PT_TriangleList, 0, Primitives);
  const SIZE_T End = Recorder.GetOffset();
  EXPECT_GT(Recorder.GetCapacity(), 64u) << "the storage grew";
  // The recorder keeps what it names alive until it is reset.
  Target.SafeRelease();
  EXPECT_EQ(RHI->GetNumLive(RRT_Surface), 1);

  FNullRHICommandContext& Context = RHI->GetContext();
  // Draws already in the frame are counted first, so Draws(Before) is the first replayed one and
  // Draws(Before + 18) the last.
  const INT Before = RHI->GetCurrentFrameDrawCalls().Num();
  Recorder.Replay(Context, Begin, End);
  const TArray<FNullRHIDrawCall> Draws = RHI->GetCurrentFrameDrawCalls();
  ASSERT_EQ(Draws.Num() - Before, 19) << "only the segment";
  EXPECT_EQ(Draws(Before).NumPrimitives, 10u);
  EXPECT_EQ(Draws(Before + 18).NumPrimitives, 190u);
  EXPECT_EQ(Draws(Before).RenderTarget, TargetAddress);
  EXPECT_EQ(Draws(Before).DepthState, Depth.GetReference());
  EXPECT_EQ(Draws(Before).ViewportMinY, 8u);
  TArray<BYTE> Bytes;
  ASSERT_TRUE(Context.GetPixelShaderConstant(0, 16, Bytes));
  EXPECT_EQ(Bytes.Num(), (INT)sizeof(Constant));

  Recorder.Reset();
  EXPECT_EQ(Recorder.GetOffset(), 0u);
  // The replay left the target bound on the context, so it is unbound here as well, after the
  // recorder has let go, before no live surface is expected.
  Context.SetRenderTarget(nullptr, nullptr);
  EXPECT_EQ(RHI->GetNumLive(RRT_Surface), 0);
}

// Writes down the uploads and streams a replay gives it.
class FUploadCatcher final : public FForwardingThreadRenderContext {
public:
  // There is no context behind this one, so a recording replayed into it should hold only calls
  // that are overridden below.
  FUploadCatcher() : FForwardingThreadRenderContext(nullptr) {}
  void UpdateTextureSliceMip(FTextureRHIParamRef, UINT _Slice, UINT _Mip, const void* _Data) override {
    Slice = _Slice;
    Mip = _Mip;
    // The call passes no size; 16 bytes are the whole 4 x 4 level of one-byte texels that the test
    // uploads.
    MipBytes.assign(static_cast<const BYTE*>(_Data), static_cast<const BYTE*>(_Data) + 16);
  }
  void UpdateTextureRegions(FTexture2DRHIParamRef, UINT, UINT _NumRegions, const FUpdateTextureRegion2D* _Regions,
                            UINT _Pitch, UINT _Bpp, const BYTE* _Data) override {
    for (UINT Index = 0; Index < _NumRegions; ++Index) {
      const FUpdateTextureRegion2D& Region = _Regions[Index];
      for (UINT Row = 0; Row < Region.Height; ++Row) {
        // The source is addressed through the pitch and corner the replay hands over, and the rows
        // are stored without gaps. The result is therefore the same whether the recorder kept the
        // source layout or packed it.
        const BYTE* From = _Data + (SIZE_T)_Pitch * (Region.SourceY + Row) + (SIZE_T)_Bpp * Region.SourceX;
        RegionBytes.insert(RegionBytes.end(), From, From + (SIZE_T)Region.Width * _Bpp);
      }
      RegionCorners.push_back({Region.DestX, Region.DestY});
    }
  }
  void SetStreamSource(UINT, FVertexBufferRHIParamRef, UINT, UINT, UINT _NumInstances) override { Instances = _NumInstances; }
  void UpdateVertexBuffer(FVertexBufferRHIParamRef, const void* _Data, UINT _NumBytes) override {
    BufferBytes.assign(static_cast<const BYTE*>(_Data), static_cast<const BYTE*>(_Data) + _NumBytes);
  }
  void SetDomainShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void*) override {
    // Keeps the end of the write rather than its start, so one number checks both offset and size:
    // 16 + 8 = 24 in the test.
    DomainWrite = {_Buffer, _Base + _NumBytes};
  }
  void CopyToResolveTarget(FSurfaceRHIParamRef, UBOOL, const FResolveParams& _Params) override { Resolve = _Params; }
  FResolveParams Resolve;
  UINT Slice = 0, Mip = 0, Instances = 0;
  std::pair<UINT, UINT> DomainWrite;
  std::vector<BYTE> MipBytes, RegionBytes, BufferBytes;
  std::vector<std::pair<UINT, UINT>> RegionCorners;
};

TEST(RHICommandRecorder, UploadsKeepACopyOfTheirBytesAndStreamsTessellationConstantsAndResolvesReplay) {
  FScopedNullRHI RHI;
  FRHICommandRecorder Recorder;
  FTexture2DRHIRef Texture = RHICreateTexture2D(4, 4, PF_G8, 2, 0);
  std::vector<BYTE> Mip(16);
  for (size_t Index = 0; Index < Mip.size(); ++Index) Mip[Index] = (BYTE)(Index + 1);
  Recorder.UpdateTextureSliceMip(Texture, 1, 0, Mip.data());
  // Two rows of three texels from (1, 2) of a source 8 bytes a row.
  std::vector<BYTE> Source(8 * 4);
  for (size_t Index = 0; Index < Source.size(); ++Index) Source[Index] = (BYTE)(100 + Index);
  FUpdateTextureRegion2D Region;
  Region.DestX = 1;
  Region.DestY = 1;
  Region.SourceX = 1;
  Region.SourceY = 2;
  Region.Width = 3;
  Region.Height = 2;
  Recorder.UpdateTextureRegions(Texture, 0, 1, &Region, 8, 1, Source.data());
  Recorder.SetStreamSource(0, nullptr, 16, 0, 3);
  FVertexBufferRHIRef Buffer = RHICreateVertexBuffer(8, nullptr, 0);
  BYTE Eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Recorder.UpdateVertexBuffer(Buffer, Eight, sizeof(Eight));
  const FLOAT Constant[2] = {1.f, 2.f};
  Recorder.SetDomainShaderParameter(3, 16, sizeof(Constant), Constant);
  FResolveParams Params;
  Params.X1 = 2;
  Params.DestY = 5;
  Params.ResolveTarget = Texture;
  Recorder.CopyToResolveTarget(nullptr, FALSE, Params);
  // Copied before the fills below, since Mip itself is about to be cleared.
  const std::vector<BYTE> Written = Mip;
  // Source bytes count up from 100. With 8 bytes a row, the texel at (1, 2) is byte 2 * 8 + 1 =
  // 17, so the first row gives 117 to 119 and the next, 8 further on, 125 to 127.
  const std::vector<BYTE> Expected = {117, 118, 119, 125, 126, 127};
  // The caller's memory changes before the replay.
  std::fill(Mip.begin(), Mip.end(), 0);
  std::fill(Source.begin(), Source.end(), 0);
  std::fill(std::begin(Eight), std::end(Eight), 0);

  FUploadCatcher Catcher;
  Recorder.Replay(Catcher, 0, Recorder.GetOffset());
  EXPECT_EQ(Catcher.Slice, 1u);
  EXPECT_EQ(Catcher.MipBytes, Written);
  EXPECT_EQ(Catcher.RegionBytes, Expected);
  ASSERT_EQ(Catcher.RegionCorners.size(), 1u);
  EXPECT_EQ(Catcher.RegionCorners[0], std::make_pair(1u, 1u));
  EXPECT_EQ(Catcher.Instances, 3u);
  EXPECT_EQ(Catcher.BufferBytes, std::vector<BYTE>({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Catcher.DomainWrite, std::make_pair(3u, 24u));
  EXPECT_EQ(Catcher.Resolve.X1, 2);
  EXPECT_EQ(Catcher.Resolve.DestY, 5);
  EXPECT_EQ(Catcher.Resolve.ResolveTarget, Texture.GetReference());
}

TEST(RHICommandRecorder, ARecordingContextKeepsEachListsShareApart) {
  FScopedNullRHI RHI;
  FRecordingThreadRenderContext Context;
  // Nothing has been chosen yet, so this draw goes to the same recorder as list -1. Together with
  // the draw after RecordInto(-1) it makes the two commands counted there.
  Context.DrawPrimitive(PT_TriangleList, 0, 1);
  Context.RecordInto(3);
  Context.DrawPrimitive(PT_TriangleList, 0, 33);
  Context.RecordInto(7);
  Context.DrawPrimitive(PT_TriangleList, 0, 77);
  Context.RecordInto(-1);
  Context.DrawPrimitive(PT_TriangleList, 0, 2);
  EXPECT_EQ(Context.GetRecorder(3).GetNumCommands(), 1);
  EXPECT_EQ(Context.GetRecorder(7).GetNumCommands(), 1);
  EXPECT_EQ(Context.GetRecorder(-1).GetNumCommands(), 2);
  // NumScenePassLists is one past the last list; a number out of range falls back to the common
  // recorder instead of reaching beyond the lists.
  EXPECT_EQ(&Context.GetRecorder(NumScenePassLists), &Context.GetRecorder(-1)) << "no list of that number";
  const INT Before = RHI->GetCurrentFrameDrawCalls().Num();
  const FRHICommandRecorder& Share = Context.GetRecorder(7);
  Share.Replay(RHI->GetContext(), 0, Share.GetOffset());
  ASSERT_EQ(RHI->GetCurrentFrameDrawCalls().Num(), Before + 1);
  // The 77 belongs to list 7 alone, so neither list 3 nor the common recorder leaked into the
  // share.
  EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Last().NumPrimitives, 77u);
  Context.ResetRecorders();
  EXPECT_EQ(Context.GetRecorder(7).GetNumCommands(), 0);
}

TEST(RHICommandRecorder, AStateSetAgainIsRecordedOnceButEverySegmentStartsWithItsOwn) {
  FScopedNullRHI RHI;
  FDepthStateInitializerRHI AlwaysInit, LessInit;
  AlwaysInit.DepthTest = CF_Always;
  LessInit.DepthTest = CF_Less;
  FDepthStateRHIRef Always = RHICreateDepthState(AlwaysInit), Less = RHICreateDepthState(LessInit);
  FRecordingThreadRenderContext Context;
  Context.RecordInto(3);
  for (INT Draw = 0; Draw < 3; ++Draw) {
    Context.SetDepthState(Always);
    Context.DrawPrimitive(PT_TriangleList, 0, 1);
  }
  EXPECT_EQ(Context.GetRecorder(3).GetNumCommands(), 4) << "the state once, then three draws";
  // Another list in between, then more of list 3: that stretch may be replayed after any other.
  Context.RecordInto(5);
  Context.SetDepthState(Less);
  Context.DrawPrimitive(PT_TriangleList, 0, 5);
  Context.RecordInto(3);
  // Taken after the return to list 3 and before its state is set, so the segment holds just the
  // new stretch.
  const SIZE_T Begin = Context.GetRecorder(3).GetOffset();
  // The same state that list 3 set last. Dropping it as a repeat would leave the segment without a
  // state of its own.
  Context.SetDepthState(Always);
  Context.DrawPrimitive(PT_TriangleList, 0, 33);
  Context.RecordInto(-1);

  FNullRHICommandContext& Device = RHI->GetContext();
  // The device is given the other state first, so a segment that relied on what was set before it
  // would draw with Less and fail the check.
  Device.SetDepthState(Less);
  const FRHICommandRecorder& Share = Context.GetRecorder(3);
  Share.Replay(Device, Begin, Share.GetOffset());
  ASSERT_GT(RHI->GetCurrentFrameDrawCalls().Num(), 0);
  EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Last().NumPrimitives, 33u);
  EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Last().DepthState, Always.GetReference());
  Context.ResetRecorders();

  FRHICommandRecorder Recorder;
  Recorder.SetDepthState(Always);
  Recorder.Reset();
  // After the reset the recorder is empty, so this set cannot count as a repeat; a state
  // remembered across the reset would leave zero commands.
  Recorder.SetDepthState(Always);
  EXPECT_EQ(Recorder.GetNumCommands(), 1) << "a reset forgets the state set last";
  Recorder.Reset();
}

}  // namespace
