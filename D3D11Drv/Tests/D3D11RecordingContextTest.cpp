// Recording indices on the port's device: a thread's recording context writes its state and draws
// into draw records of the RHI's pool, and the records come back on the rendering thread, either
// replayed there or as the command list the deferred thread finished.
#include "D3D11Commands.h"
#include "D3D11Drv.h"
#include "D3D11Resources.h"
#include "D3D11ShaderConstants.h"
#include "D3D11TestDevice.h"
#include "PdRenderSwitches.h"
#include "RHIDrawRecording.h"
#include "RHIRecordedPiece.h"
#include "RenderingThread.h"
#include "TestPortServices.h"
#include "UnSceneProxy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives the recording contexts of an RHI on a headless device and compares what was recorded with
// what the device then drew. A test opens a recording index or pass list, issues draws, closes it,
// and has the rendering thread's context execute or submit it; until then the device must show no
// draws. DrawOne tags a draw with a number in its first pixel constant, and FirstConstant reads it
// back, so order and content can be checked together. Context 0 stands for the rendering thread
// and context 1 for the worker, which is a real thread joined before the results are read.
struct FRecordedVertex {
  FLOAT X, Y, Z, W;
};
const FRecordedVertex RecordedTriangle[3] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};

// The code is plain text with an entry name, copied byte by byte without a terminating zero, so
// the array's length is exactly the text's length.
TArray<BYTE> RecordedShaderCode(const char* _Entry) {
  const std::string Text = std::string("Source=TestShader\nEntry=") + _Entry + "\nKey=0\n";
  TArray<BYTE> Code;
  for (char Character : Text) Code.AddItem((BYTE)Character);
  return Code;
}

// Runs each piece on a thread of its own that acts as deferred thread 1.
class FTestDeferredThreads final : public FDeferredRecordingThreads {
public:
  INT GetNumThreads() const override { return NumThreads; }
  // Work runs on a new thread whose render state is set to context 1 first, because the piece
  // looks up its command context through that state. The thread ends afterwards, so the index
  // needs no restoring. The worker flag is raised only around the work itself.
  void Run(INT, std::function<void()>&& _Work) override {
    std::thread Worker([Work = std::move(_Work)] {
      FPerThreadRenderState& State = GetPerThreadRenderState();
      State.ContextIndex = 1;
      SetRenderingWorkerThread(TRUE);
      Work();
      SetRenderingWorkerThread(FALSE);
    });
    // The piece is done before the caller goes on, so that the deferred thread claims it first.
    Worker.join();
    // Counted after the join and on the caller's thread, so the plain integer needs no lock.
    ++Runs;
  }
  INT NumThreads = 1;
  INT Runs = 0;
};

class D3D11RecordingContextTest : public testing::Test {
protected:
  void SetUp() override {
    SavedContexts = RenderContextCount;
    // Set before the RHI is created, so that the RHI comes up with two contexts: 0 for the
    // rendering thread and 1 for the worker.
    RenderContextCount = 2;
    ResetD3D11Machine();
    MakeHeadlessD3D11Device(&Port.Device, &Port.DeviceContext);
    RHI.reset(static_cast<D3D11Rhi*>(CreateD3D11Rhi()));
    Viewport = RHI->CreateViewport(nullptr, 640, 360, FALSE);
    Context = static_cast<D3D11CommandContext*>(RHI->GetThreadRenderContext(0));
    ASSERT_TRUE(Context && Context->GetDeviceContext());
    RHI->BeginDrawingViewport(Viewport);
    State = RHI->CreateBoundShaderState(RHI->CreateVertexDeclaration(FVertexDeclarationElementList()), nullptr,
                                        RHI->CreateVertexShader(RecordedShaderCode("MainVertexShader")),
                                        RHI->CreatePixelShader(RecordedShaderCode("MainPixelShader")), nullptr, nullptr);
    Target = RHI->CreateTargetableSurface(64, 64, PF_A8R8G8B8, nullptr, 0, TEXT("RecordedTarget"));
    // Draws are counted from here, so whatever the setup itself caused does not show up in a
    // test's list.
    ClearD3D11Draws(Port.DeviceContext);
    SavedThreads = GetDeferredRecordingThreads();
    SetDeferredRecordingThreads(&Threads);
    // The engine's calls reach this RHI.
    SavedRHI = GDynamicRHI;
    GDynamicRHI = RHI.get();
  }
  void TearDown() override {
    // The globals are put back first, so that nothing reaches this RHI through them while it goes
    // away. The references are members and would outlive this method, so they are released by hand
    // before the RHI, and the RHI before the device.
    GDynamicRHI = SavedRHI;
    SetDeferredRecordingThreads(SavedThreads);
    State.SafeRelease();
    Target.SafeRelease();
    Viewport.SafeRelease();
    RHI.reset();
    Port.DeviceContext->Release();
    Port.Device->Release();
    RenderContextCount = SavedContexts;
    ResetD3D11Machine();
  }
  std::vector<FD3D11DrawRecord> Draws() const {
    std::vector<FD3D11DrawRecord> Out;
    GetD3D11Draws(Port.DeviceContext, &Out);
    return Out;
  }
  // A draw from memory into the back buffer, its first pixel constant _Value.
  void DrawOne(FRHICommandContext& _Into, FLOAT _Value) {
    // The whole state is set anew for each draw, so a draw depends neither on the one before it
    // nor on what a recording starts with. The viewport is 32 by 32, half the target's width and
    // height, which lets a test recognise it.
    _Into.SetRenderTarget(Target, nullptr);
    _Into.SetViewport(0, 0, 0.f, 32, 32, 1.f);
    _Into.SetBoundShaderState(State);
    const FLOAT Constant[4] = {_Value, 0.f, 0.f, 0.f};
    // One vector of four floats, 16 bytes, at the start of constant buffer 0; only its first float
    // carries the tag.
    _Into.SetPixelShaderParameter(0, 0, sizeof(Constant), Constant);
    _Into.DrawPrimitiveUP(PT_TriangleList, 1, RecordedTriangle, sizeof(FRecordedVertex));
  }
  static FLOAT FirstConstant(const FD3D11DrawRecord& _Draw) {
    // Stays -1 when the draw has fewer than four bytes of pixel constants. The tests tag their
    // draws with positive numbers, so a missing constant cannot pass for a match.
    FLOAT Value = -1.f;
    if (_Draw.PixelConstants.size() >= sizeof(Value)) memcpy(&Value, _Draw.PixelConstants.data(), sizeof(Value));
    return Value;
  }
  // The pointer is dereferenced unchecked, so the thread number must be one that has a recording
  // context, here 0 or 1.
  FDrawRecordingContext& Recorder(INT _Thread) { return *RHI->GetRecordingContext(_Thread); }

  FTestPortServices Port;
  FD3D11DrawRecorder DrawRecorder;
  std::unique_ptr<D3D11Rhi> RHI;
  FViewportRHIRef Viewport;
  D3D11CommandContext* Context = nullptr;
  FBoundShaderStateRHIRef State;
  FSurfaceRHIRef Target;
  FTestDeferredThreads Threads;
  FDeferredRecordingThreads* SavedThreads = nullptr;
  FDynamicRHI* SavedRHI = nullptr;
  INT SavedContexts = 1;
};

TEST_F(D3D11RecordingContextTest, RecordedDrawsReplayOnTheRenderingThreadWithTheirConstants) {
  FDrawRecordingContext& Recording = Recorder(0);
  ASSERT_TRUE(Recording.BeginRecording(2));
  // Index 2 is still open, and a context records one index at a time. The refusal must leave the
  // open one as it is, since both draws below are expected under index 2.
  EXPECT_FALSE(Recording.BeginRecording(3));
  DrawOne(Recording, 2.f);
  DrawOne(Recording, 5.f);
  Recording.EndRecording();
  EXPECT_EQ(Recording.GetNumListedRecords(2), 2);
  // Nothing reached the device while recording.
  EXPECT_TRUE(Draws().empty());

  Context->ExecuteRecordingIndex(2);
  const std::vector<FD3D11DrawRecord> Replayed = Draws();
  ASSERT_EQ(Replayed.size(), 2u);
  EXPECT_FALSE(Replayed[0].bFromCommandList);
  EXPECT_EQ(FirstConstant(Replayed[0]), 2.f);
  EXPECT_EQ(FirstConstant(Replayed[1]), 5.f);
  EXPECT_EQ(Replayed[1].VertexCount, 3u);
  EXPECT_EQ(Replayed[1].RenderTarget, GetD3D11TargetView(Target));
  EXPECT_EQ(Replayed[1].Viewport.Width, 32.f);
  // Replayed once: the index lists nothing any more.
  EXPECT_EQ(Recording.GetNumListedRecords(2), 0);
}

TEST_F(D3D11RecordingContextTest, AStreamOfIndexEightSkipsTheDrawOfItsRecordOnly) {
  FVertexBufferRHIRef Buffer = RHI->CreateVertexBuffer(sizeof(RecordedTriangle), RecordedTriangle, 0);
  FDrawRecordingContext& Recording = Recorder(0);
  ASSERT_TRUE(Recording.BeginRecording(0));
  Recording.SetBoundShaderState(State);
  // The draw that follows is still recorded and listed, but its record carries the skip flag.
  // Stream 8 is not unset afterwards, so the second draw going through shows that the flag belongs
  // to one record and not to the context.
  Recording.SetStreamSource(8, Buffer, sizeof(FRecordedVertex), 0);
  Recording.DrawPrimitive(PT_TriangleList, 0, 1);
  Recording.SetStreamSource(0, Buffer, sizeof(FRecordedVertex), 0);
  Recording.DrawPrimitive(PT_TriangleList, 0, 1);
  Recording.EndRecording();
  ASSERT_EQ(Recording.GetNumListedRecords(0), 2);
  EXPECT_TRUE(RHI->GetDrawRecords()[Recording.GetListedRecord(0, 0)].Flags & DrawRecord::DrawSkipped);
  Context->ExecuteRecordingIndex(0);
  const std::vector<FD3D11DrawRecord> Replayed = Draws();
  ASSERT_EQ(Replayed.size(), 1u);
  // The surviving draw is the one with stream 0 bound, as its vertices show.
  EXPECT_FALSE(Replayed[0].Vertices.empty());

  // The end of a recording forgot the stream: the next recording's draw binds none.
  ASSERT_TRUE(Recording.BeginRecording(0));
  Recording.DrawPrimitive(PT_TriangleList, 0, 1);
  Recording.EndRecording();
  ASSERT_EQ(Recording.GetNumListedRecords(0), 1);
  EXPECT_EQ(RHI->GetDrawRecords()[Recording.GetListedRecord(0, 0)].Bindings.Streams[0], nullptr);
  // Executing must cope with a record without streams and still empty the index's list.
  Context->ExecuteRecordingIndex(0);
  EXPECT_EQ(Recording.GetNumListedRecords(0), 0);
}

TEST_F(D3D11RecordingContextTest, ARecordedDrawKeepsItsInstanceCountAndLeavesTheContextsOwn) {
  FVertexBufferRHIRef Buffer = RHI->CreateVertexBuffer(sizeof(RecordedTriangle), RecordedTriangle, 0);
  FDrawRecordingContext& Recording = Recorder(0);
  ASSERT_TRUE(Recording.BeginRecording(0));
  Recording.SetBoundShaderState(State);
  Recording.SetStreamSource(0, Buffer, sizeof(FRecordedVertex), 0, 4);
  Recording.DrawPrimitive(PT_TriangleList, 0, 1);
  Recording.EndRecording();
  // The context's own count is set to 2 before the replay and used after it. The recorded 4 must
  // apply to the replayed draw alone; if it leaked into the context, the second draw would show 4
  // as well.
  Context->SetStreamSource(0, Buffer, sizeof(FRecordedVertex), 0, 2);
  Context->ExecuteRecordingIndex(0);
  Context->DrawPrimitive(PT_TriangleList, 0, 1);
  const std::vector<FD3D11DrawRecord> Drawn = Draws();
  ASSERT_EQ(Drawn.size(), 2u);
  EXPECT_EQ(Drawn[0].InstanceCount, 4u);
  EXPECT_EQ(Drawn[1].InstanceCount, 2u);
}

TEST_F(D3D11RecordingContextTest, AnExhaustedPoolHandsOutNullAndTheFallbackKeepsTheDraws) {
  WORD Number = 0;
  // Takes the pool's records one by one, numbered 0 to NumDrawRecords - 1, so that the recording
  // below finds none left.
  for (INT Index = 0; Index < NumDrawRecords; ++Index) ASSERT_NE(RHI->AllocateDrawRecord(Number), nullptr) << Index;
  EXPECT_EQ(Number, NumDrawRecords - 1);
  EXPECT_EQ(RHI->AllocateDrawRecord(Number), nullptr);

  FDrawRecordingContext& Recording = Recorder(0);
  ASSERT_TRUE(Recording.BeginRecording(1));
  DrawOne(Recording, 7.f);
  Recording.SetViewport(0, 0, 0.f, 64, 64, 1.f);
  // The clear sits between the two draws to show that the fallback keeps more than draws; it is
  // counted apart, so the fallback count stays at 2.
  Recording.Clear(TRUE, FLinearColor(0.f, 0.f, 0.f, 1.f), FALSE, 1.f, FALSE, 0);
  DrawOne(Recording, 8.f);
  Recording.EndRecording();
  EXPECT_EQ(Recording.GetNumListedRecords(1), 0);
  EXPECT_EQ(Recording.GetNumFallbackDraws(1), 2);
  // Read just before the replay, so that the difference of 1 is the recorded clear and not an
  // earlier one.
  const uint32_t ClearsBefore = GetD3D11Counters().Clears;
  Context->ExecuteRecordingIndex(1);
  const std::vector<FD3D11DrawRecord> Replayed = Draws();
  ASSERT_EQ(Replayed.size(), 2u);
  EXPECT_EQ(FirstConstant(Replayed[0]), 7.f);
  EXPECT_EQ(FirstConstant(Replayed[1]), 8.f);
  EXPECT_EQ(GetD3D11Counters().Clears, ClearsBefore + 1);

  // The next frame hands the pool out from its start.
  RHI->EndDrawingViewport(Viewport, FALSE, FALSE);
  RHI->BeginDrawingViewport(Viewport);
  EXPECT_NE(RHI->AllocateDrawRecord(Number), nullptr);
  EXPECT_EQ(Number, 0);
}

TEST_F(D3D11RecordingContextTest, ARecordedQueryBracketsItsDrawWhenReplayed) {
  FD3D11Machine Machine = GetD3D11Machine();
  // The machine description is copied, changed and set back; 40 is the sample count the query has
  // to report at the end.
  Machine.OcclusionSamples = 40;
  SetD3D11Machine(Machine);
  FOcclusionQueryRHIRef Query = RHI->CreateOcclusionQuery();
  FDrawRecordingContext& Recording = Recorder(0);
  ASSERT_TRUE(Recording.BeginRecording(4));
  Recording.BeginOcclusionQuery(Query);
  DrawOne(Recording, 1.f);
  Recording.EndOcclusionQuery(Query);
  Recording.EndRecording();
  ASSERT_EQ(Recording.GetNumListedRecords(4), 1);
  const DrawRecord& Record = RHI->GetDrawRecords()[Recording.GetListedRecord(4, 0)];
  // Only one draw lies between the begin and the end of the query, so the same record carries both
  // flags. With two draws in between, the check of a single listed record above would fail.
  EXPECT_EQ(Record.Flags & (DrawRecord::BeginsQuery | DrawRecord::EndsQuery),
            (DWORD)(DrawRecord::BeginsQuery | DrawRecord::EndsQuery));
  DWORD Samples = 0;
  Context->ExecuteRecordingIndex(4);
  EXPECT_EQ(Draws().size(), 1u);
  EXPECT_TRUE(RHI->GetOcclusionQueryResult(Query, Samples, FALSE));
  EXPECT_EQ(Samples, 40u);
}

TEST_F(D3D11RecordingContextTest, APieceRecordedOnTheDeferredThreadRunsAsItsCommandList) {
  const FD3D11Counters Before = GetD3D11Counters();
  // Both the device counters and the engine's draw list run on through a frame, so the checks
  // compare with values taken before the piece.
  const INT EngineDraws = RHI->GetCurrentFrameDrawCalls().Num();
  INT Drawn = 0;
  EXPECT_TRUE(DrawRecordedPiece(1, [&] {
    // On the deferred thread, into its recording context.
    EXPECT_EQ(GetPerThreadRenderState().ContextIndex, 1);
    DrawOne(*RHIGetCommandContext(), 3.f);
    DrawOne(*RHIGetCommandContext(), 4.f);
    ++Drawn;
  }));
  // The piece can be claimed by the deferred thread or by the caller, so this checks that its body
  // ran exactly once.
  EXPECT_EQ(Drawn, 1);
  EXPECT_EQ(Threads.Runs, 1);
  EXPECT_EQ(GetD3D11Counters().CommandListsExecuted, Before.CommandListsExecuted + 1);
  // The engine's bookkeeping sees the piece's draws as it does those drawn directly.
  EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Num(), EngineDraws + 2);
  const std::vector<FD3D11DrawRecord> Listed = Draws();
  ASSERT_EQ(Listed.size(), 2u);
  EXPECT_TRUE(Listed[0].bFromCommandList);
  EXPECT_EQ(FirstConstant(Listed[0]), 3.f);
  EXPECT_EQ(FirstConstant(Listed[1]), 4.f);

  // Without a deferred thread that may record, the piece draws at once on this thread.
  Threads.NumThreads = 0;
  ClearD3D11Draws(Port.DeviceContext);
  // The return value tells the two paths apart: true above, where the piece went through the
  // deferred thread, and false here. Runs staying at 1 confirms that no thread was asked.
  EXPECT_FALSE(DrawRecordedPiece(1, [&] { DrawOne(*RHIGetCommandContext(), 6.f); }));
  EXPECT_EQ(Threads.Runs, 1);
  const std::vector<FD3D11DrawRecord> Direct = Draws();
  ASSERT_EQ(Direct.size(), 1u);
  EXPECT_FALSE(Direct[0].bFromCommandList);
}

}  // namespace

// The view's constants go to buffers 4 (vertex stages) and 5 (pixel stage) with the change test of
// every constant write, directly and from a recording; the recording allocator copies while an
// index is open only.
TEST_F(D3D11RecordingContextTest, TheViewsConstantsFillBuffersFourAndFiveDirectlyAndWhenRecorded) {
  FSceneView View;
  View.ViewOrigin = FVector(100.f, 200.f, 300.f);
  View.NearClippingDistance = 5.f;
  FMatrix Transform = FMatrix::Identity;
  // Row 3, column 0 is float 3 * 4 + 0 = 12 of the matrix, which is why word 12 of buffer 4 is
  // checked below.
  Transform.M[3][0] = 7.f;
  const FVector Offset(-100.f, -200.f, -300.f);
  ShaderConstantManager& Constants = RHI->GetShaderConstants();
  // Reads a float from the CPU copy of a constant buffer: index 12 is byte 48. The copy shows what
  // was written, whether or not it has been uploaded.
  auto Word = [&](INT _Buffer, INT _Index) {
    FLOAT Value = 0.f;
    memcpy(&Value, Constants.GetShadow(_Buffer, 0).Data.get() + 4 * _Index, sizeof(Value));
    return Value;
  };
  Context->SetViewUniformParameters(View, Transform, Offset);
  // 96 bytes are 24 floats: the transform in words 0 to 15, the eye in 16 to 19 and the offset
  // from 20 on.
  EXPECT_EQ(Constants.GetShadow(4, 0).UsedSize, 96u);
  EXPECT_EQ(Constants.GetShadow(5, 0).UsedSize, 64u);
  EXPECT_EQ(Word(4, 12), 7.f) << "the transform";
  // The eye's x is 100 plus the offset's -100, which gives 0; word 19 is its fourth component.
  EXPECT_EQ(Word(4, 16), 0.f) << "the eye with the offset";
  EXPECT_EQ(Word(4, 19), 1.f);
  EXPECT_EQ(Word(4, 20), -100.f) << "the offset";
  EXPECT_EQ(Word(5, 8), 5.f) << "the near clipping distance";
  DrawOne(*Context, 1.f);
  // The draw uploaded the buffer and cleared the mark, so a mark seen after the next call could
  // come only from that call.
  EXPECT_FALSE(Constants.GetShadow(4, 0).bDirty);
  Context->SetViewUniformParameters(View, Transform, Offset);
  EXPECT_FALSE(Constants.GetShadow(4, 0).bDirty) << "the same view uploads nothing";

  FDrawRecordingContext& Recording = Recorder(0);
  const BYTE Bytes[3] = {1, 2, 3};
  EXPECT_EQ(Recording.CopyToRecordedData(Bytes, sizeof(Bytes)), nullptr) << "not recording";
  ASSERT_TRUE(Recording.BeginRecording(2));
  const BYTE* Copy = static_cast<const BYTE*>(Recording.CopyToRecordedData(Bytes, sizeof(Bytes)));
  ASSERT_NE(Copy, nullptr);
  // The copy lives in memory of its own, so the caller's array may change or go away before the
  // replay.
  EXPECT_NE(Copy, Bytes);
  EXPECT_EQ(memcmp(Copy, Bytes, sizeof(Bytes)), 0);
  // Differs from the 7 set directly, so the moment the recorded value arrives can be seen: word 12
  // stays 7 after the recording ends and becomes 9 on execution.
  Transform.M[3][0] = 9.f;
  Recording.SetViewUniformParameters(View, Transform, Offset);
  DrawOne(Recording, 2.f);
  Recording.EndRecording();
  EXPECT_EQ(Word(4, 12), 7.f) << "nothing applied while recording";
  Context->ExecuteRecordingIndex(2);
  EXPECT_EQ(Word(4, 12), 9.f);
}

// A pass list's shares are draw records: the worker's share, finished on its thread as a command
// list, runs on the immediate context after the rendering thread's share, each in its draw order;
// a list no worker finished is replayed by the rendering thread itself. Either way the engine's
// bookkeeping sees every draw once and the records are forgotten.
TEST_F(D3D11RecordingContextTest, APassListsSharesReplayTheirDrawsInOrderOnTheImmediateContext) {
  const INT List = 9;
  for (const bool bWorkerFinishes : {true, false}) {
    SCOPED_TRACE(bWorkerFinishes ? "finished on the worker" : "replayed by the rendering thread");
    // Both rounds use the same list number, so the bookkeeping of the first must be gone before
    // the second begins.
    RHI->ResetPassListBookkeeping(2);
    ClearD3D11Draws(Port.DeviceContext);
    const INT EngineDraws = RHI->GetCurrentFrameDrawCalls().Num();
    const FD3D11Counters Before = GetD3D11Counters();
    FDrawRecordingContext& Own = Recorder(0);
    ASSERT_TRUE(Own.BeginCommandList(List));
    DrawOne(Own, 1.f);
    Own.EndCommandList();
    std::thread Worker([&] {
      FPerThreadRenderState& State = GetPerThreadRenderState();
      // Set on the new thread itself, so that it acts as the worker with context 1; the thread
      // ends with the round.
      State.ContextIndex = 1;
      FDrawRecordingContext& Share = Recorder(1);
      Share.BeginCommandList(List);
      DrawOne(Share, 2.f);
      DrawOne(Share, 3.f);
      Share.EndCommandList();
      EXPECT_GE(Share.GetNumListedRecords(GetPassListRecordingSlot(List)), 2);
      // Finishing comes after EndCommandList and on the worker's own thread. In the second round
      // it is left out, and SubmitCommandList has to replay the worker's records itself.
      if (bWorkerFinishes) RHI->GetThreadRenderContext(1)->FinishCommandList(List);
    });
    // Submitting reads the worker's share, so the worker must be done by then.
    Worker.join();
    EXPECT_TRUE(Draws().empty()) << "nothing reached the device while recording";

    Context->SubmitCommandList(List);
    const std::vector<FD3D11DrawRecord> Drawn = Draws();
    ASSERT_EQ(Drawn.size(), 3u);
    for (INT Index = 0; Index < 3; ++Index) {
      // The rendering thread recorded tag 1 and the worker tags 2 and 3, so position plus one is
      // the expected tag, whichever thread recorded first.
      EXPECT_EQ(FirstConstant(Drawn[Index]), (FLOAT)(Index + 1)) << Index;
      EXPECT_EQ(Drawn[Index].bFromCommandList, bWorkerFinishes) << Index;
    }
    EXPECT_EQ(GetD3D11Counters().CommandListsExecuted, Before.CommandListsExecuted + (bWorkerFinishes ? 1 : 0));
    EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Num(), EngineDraws + 3);
    // Both shares must be forgotten, the worker's and the rendering thread's, or a later submit
    // would draw them again.
    EXPECT_EQ(Recorder(1).GetNumListedRecords(GetPassListRecordingSlot(List)), 0);
    EXPECT_EQ(Recorder(0).GetNumListedRecords(GetPassListRecordingSlot(List)), 0);
  }
}
