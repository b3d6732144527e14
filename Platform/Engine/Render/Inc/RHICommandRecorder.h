// A software command recorder: a context whose drawing and state calls are kept as compact
// commands in its own storage (with a reference on every resource they name) and replayed later,
// in order, onto another context. The back ends record their pass lists with it: each share of a
// list is a segment of the recorder's storage.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"

#include <memory>
#include <vector>

// Turns rendering calls into bytes that can be played back later, and supplies two contexts that
// pass calls on. A call made on the recording context goes to whichever recorder RecordInto chose
// last, which appends it to its storage. Reading GetOffset before and after a stretch of calls
// gives the segment to hand to Replay, which issues the same calls on a target context. Reset
// drops the commands and the references together, so it has to wait until the last replay of a
// segment is over. The forwarding context stores no commands: it passes each call straight to one
// fixed target.
class FRHICommandRecorder {
public:
  // The default is 1024 * 1024 = 1,048,576 bytes. Being explicit, it keeps a plain number from
  // turning into a recorder where one is expected.
  explicit FRHICommandRecorder(SIZE_T InitialBytes = 1024 * 1024);
  ~FRHICommandRecorder();
  // Kept holds plain pointers that stand for references, so a member-by-member copy would have two
  // recorders giving back the same references.
  FRHICommandRecorder(const FRHICommandRecorder&) = delete;
  FRHICommandRecorder& operator=(const FRHICommandRecorder&) = delete;

  // The calls, as a context takes them.
  void CopyToResolveTarget(FSurfaceRHIParamRef SourceSurface, UBOOL bKeepOriginalSurface,
                           const FResolveParams& Params = FResolveParams());
  // NumInstances belongs to the stream and not to the draw, so it stays with this binding; leaving
  // it out means one instance.
  void SetStreamSource(UINT StreamIndex, FVertexBufferRHIParamRef VertexBuffer, UINT Stride, UINT Offset, UINT NumInstances = 1);
  void SetRasterizerState(FRasterizerStateRHIParamRef NewState);
  void SetViewport(UINT MinX, UINT MinY, FLOAT MinZ, UINT MaxX, UINT MaxY, FLOAT MaxZ);
  void SetScissorRect(UBOOL bEnable, UINT MinX, UINT MinY, UINT MaxX, UINT MaxY);
  void SetBoundShaderState(FBoundShaderStateRHIParamRef BoundShaderState);
  void SetPixelSamplerState(UINT SamplerIndex, FSamplerStateRHIParamRef NewState);
  void SetPixelTexture(UINT TextureIndex, FTextureRHIParamRef NewTexture);
  // NewValue need only stay valid during the call, because the bytes go into the recording after
  // the arguments. This differs from SetShaderConstantBuffer below, whose object is read at replay
  // and so has to keep its contents until then.
  void SetVertexShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* NewValue);
  void SetPixelShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* NewValue);
  void SetDepthState(FDepthStateRHIParamRef NewState);
  void SetStencilState(FStencilStateRHIParamRef NewState);
  void SetBlendState(FBlendStateRHIParamRef NewState);
  void SetRenderTarget(FSurfaceRHIParamRef NewRenderTarget, FSurfaceRHIParamRef NewDepthStencilTarget);
  void SetColorWriteEnable(UBOOL bEnable);
  void SetRenderTargetSlot(FSurfaceRHIParamRef NewRenderTarget, UINT TargetIndex);
  void SetMRTColorWriteEnable(UBOOL bEnable, UINT TargetIndex);
  // The destination comes first here, while CopyToResolveTarget starts with the source. Both
  // arguments have the same type, so the compiler does not notice when they are swapped.
  void CopyTexture(FTextureRHIParamRef Destination, FTextureRHIParamRef Source);
  // The object's bytes are read when the replay binds it, as a direct call would read them then.
  void SetShaderConstantBuffer(const FShaderConstantBufferParameter& Parameter, UBOOL bInvalidate);
  void SetHullShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* NewValue);
  void SetDomainShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* NewValue);
  // The bytes are copied: the caller's memory may go once the call returns.
  void UpdateIndexBuffer(FIndexBufferRHIParamRef Buffer, const void* Data, UINT NumBytes);
  void UpdateVertexBuffer(FVertexBufferRHIParamRef Buffer, const void* Data, UINT NumBytes);
  // No byte count comes with Data, so the amount to read has to follow from the texture and the
  // mip; the caller must supply the whole mip of that slice.
  void UpdateTextureSliceMip(FTextureRHIParamRef Texture, UINT SliceIndex, UINT MipIndex, const void* Data);
  // NumRegions counts entries of Regions, not bytes. How much of Data is used depends on the
  // regions together with SourcePitch and BytesPerPixel.
  void UpdateTextureRegions(FTexture2DRHIParamRef Texture, UINT MipIndex, UINT NumRegions,
                            const FUpdateTextureRegion2D* Regions, UINT SourcePitch, UINT BytesPerPixel, const BYTE* Data);
  void CopyToResolveTargetSlice(FSurfaceRHIParamRef Surface, UBOOL bKeep, FTextureRHIParamRef Destination,
                                UINT MipIndex, UINT SliceIndex, UINT NumMips);
  void DrawPrimitive(EPrimitiveType PrimitiveType, UINT BaseVertexIndex, UINT NumPrimitives);
  // BaseVertexIndex is signed, unlike the one of DrawPrimitive, because it is added to each index
  // read from the buffer: index 5 with a base of -2 fetches vertex 3.
  void DrawIndexedPrimitive(FIndexBufferRHIParamRef IndexBuffer, EPrimitiveType PrimitiveType, INT BaseVertexIndex,
                            UINT MinIndex, UINT NumVertices, UINT StartIndex, UINT NumPrimitives);
  // The draw is split in two: the caller writes its vertices through OutVertexData and then calls
  // EndDrawPrimitiveUp. The pointer is meant for that interval only and should not be held past
  // the End call.
  void BeginDrawPrimitiveUp(EPrimitiveType PrimitiveType, UINT NumPrimitives, UINT NumVertices, UINT VertexDataStride,
                            void*& OutVertexData);
  void EndDrawPrimitiveUp();
  // As with the unindexed form, but two areas come back, and both have to be filled before
  // EndDrawIndexedPrimitiveUp. Four vertices of 32 bytes with six 2-byte indices, for example,
  // make 128 bytes of vertices and 12 of indices.
  void BeginDrawIndexedPrimitiveUp(EPrimitiveType PrimitiveType, UINT NumPrimitives, UINT NumVertices,
                                   UINT VertexDataStride, void*& OutVertexData, UINT MinVertexIndex, UINT NumIndices,
                                   UINT IndexDataStride, void*& OutIndexData);
  void EndDrawIndexedPrimitiveUp();
  void Clear(UBOOL bClearColor, const FLinearColor& Color, UBOOL bClearDepth, FLOAT Depth, UBOOL bClearStencil,
             DWORD Stencil);

  // The storage's offset now: a segment runs from one offset to another.
  SIZE_T GetOffset() const { return Used; }
  // Replays the commands of [Begin, End) onto the context, in order.
  void Replay(FRHICommandContext& Target, SIZE_T Begin, SIZE_T End) const;
  // Forgets every command and lets go of the resources they named.
  void Reset();
  // A depth state or bound shader state set again as the one set last is not recorded: what is
  // replayed from here on starts a segment whose target state is not known (the recorder switched
  // to, or a stretch of it queued apart).
  void ForgetStates() {
    // Clearing the flags is enough: the remembered pointers stay as they are but no longer count,
    // so the next set of either state is recorded even if it names the same object as before.
    bLastDepthStateKnown = bLastBoundShaderStateKnown = FALSE;
  }
  INT GetNumCommands() const { return NumCommands; }
  // This is the size of the whole buffer, not of what was recorded; GetOffset tells how much of it
  // is in use.
  SIZE_T GetCapacity() const { return Storage.size(); }

private:
  BYTE* Allocate(UINT Opcode, SIZE_T ArgumentBytes);
  // A shader-constant write, its bytes copied after its arguments.
  void RecordParameter(UINT Opcode, UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* Value);
  // Only declared here, so it can be used only in a source file that also sees its definition.
  template <class T> void Write(UINT Opcode, const T& Arguments);
  // Holds a reference for the life of the recording.
  void Keep(const FRHIResource* Resource);
  // Positions in here are handed out as offsets and not as addresses, because a vector that grows
  // moves its bytes: an offset taken earlier stays right, a pointer does not.
  std::vector<BYTE> Storage;
  // The first free byte, and so the end of what is recorded. If it reads 256 before some calls and
  // 400 after them, their segment is [256, 400), 144 bytes; two equal readings mean an empty
  // segment.
  SIZE_T Used = 0;
  // One count for the whole recorder; a segment is known only by its offsets and has no count of
  // its own.
  INT NumCommands = 0;
  // Plain pointers, so removing an entry releases nothing by itself: each reference has to be
  // given back explicitly before its entry goes.
  std::vector<const FRHIResource*> Kept;
  enum { NumRecentlyKept = 16 };
  // Starts out all null, so no slot matches a real resource at first. An entry means something
  // only while the reference in Kept lasts, since the address of a freed resource may be given to
  // a new one.
  const FRHIResource* RecentlyKept[NumRecentlyKept] = {};
  // Kept apart from the pointers below because null cannot serve as the mark for "not known": with
  // the flag FALSE, even a first set to null counts as a change and is recorded.
  UBOOL bLastDepthStateKnown = FALSE, bLastBoundShaderStateKnown = FALSE;
  // Used to recognise a repeated set, and meaningful only while its flag is TRUE. The same goes
  // for LastBoundShaderState.
  const FRHIResource* LastDepthState = nullptr;
  const FRHIResource* LastBoundShaderState = nullptr;
};

// A context that records into recorders (the back ends' recording contexts derive from it): one
// for each pass list's share and one for what is drawn outside the lists. A share's recorder is
// written only while its list is recorded, so another thread may replay a recorded share while
// this one records the next list.
class FRecordingThreadRenderContext : public FThreadRenderContext {
public:
  FRecordingThreadRenderContext();
  // List 0 to NumScenePassLists - 1, or -1 for the drawing outside the lists.
  FRHICommandRecorder& GetRecorder(INT List) { return *Recorders[List >= 0 && List < NumScenePassLists ? List + 1 : 0]; }
  const FRHICommandRecorder& GetRecorder(INT List) const {
    // Slot 0 takes what is drawn outside the lists, so list numbers are shifted by one: list 2 is
    // in Recorders[3]. Not just -1 but every number out of range ends up in slot 0, so a wrong
    // list number shows up as drawing outside the lists and not as a bad access.
    return *Recorders[List >= 0 && List < NumScenePassLists ? List + 1 : 0];
  }
  // Where the calls go from now on.
  void RecordInto(INT List) {
    // Only the pointer changes. Coming back to a list later goes on after the commands its
    // recorder already holds, as nothing is cleared here.
    Recorder = &GetRecorder(List);
    // Has to follow the switch, since it acts on the recorder just chosen. Suppose list 0 ended
    // with depth state A and list 1 then set B: back in list 0, setting A would be skipped as a
    // repeat, and a stretch replayed after list 1 would draw with B.
    Recorder->ForgetStates();
  }
  // Every recorder forgets its commands; the calls go outside the lists again.
  void ResetRecorders();

private:
  // One more than there are lists, for slot 0. GetRecorder dereferences the entries untested, so
  // each must be filled before use. Held by pointer, the recorders keep their addresses for as
  // long as the context owns them.
  std::unique_ptr<FRHICommandRecorder> Recorders[NumScenePassLists + 1];
  // Points into Recorders and owns nothing. The overrides below use it without a test, so it has
  // to be set before the first call reaches them.
  FRHICommandRecorder* Recorder = nullptr;

public:

  // The default for P is repeated because C++ picks default arguments by the type the call is made
  // through, not by the override that runs.
  void CopyToResolveTarget(FSurfaceRHIParamRef S, UBOOL bKeep, const FResolveParams& P = FResolveParams()) override {
    Recorder->CopyToResolveTarget(S, bKeep, P);
  }
  void SetStreamSource(UINT I, FVertexBufferRHIParamRef B, UINT Stride, UINT Offset, UINT NumInstances = 1) override {
    Recorder->SetStreamSource(I, B, Stride, Offset, NumInstances);
  }
  void SetRasterizerState(FRasterizerStateRHIParamRef S) override { Recorder->SetRasterizerState(S); }
  void SetViewport(UINT MinX, UINT MinY, FLOAT MinZ, UINT MaxX, UINT MaxY, FLOAT MaxZ) override {
    Recorder->SetViewport(MinX, MinY, MinZ, MaxX, MaxY, MaxZ);
  }
  void SetScissorRect(UBOOL bEnable, UINT MinX, UINT MinY, UINT MaxX, UINT MaxY) override {
    Recorder->SetScissorRect(bEnable, MinX, MinY, MaxX, MaxY);
  }
  void SetBoundShaderState(FBoundShaderStateRHIParamRef S) override { Recorder->SetBoundShaderState(S); }
  void SetPixelSamplerState(UINT I, FSamplerStateRHIParamRef S) override { Recorder->SetPixelSamplerState(I, S); }
  void SetPixelTexture(UINT I, FTextureRHIParamRef T) override { Recorder->SetPixelTexture(I, T); }
  void SetVertexShaderParameter(UINT B, UINT Base, UINT N, const void* V) override {
    Recorder->SetVertexShaderParameter(B, Base, N, V);
  }
  void SetPixelShaderParameter(UINT B, UINT Base, UINT N, const void* V) override {
    Recorder->SetPixelShaderParameter(B, Base, N, V);
  }
  // Depth state and bound shader state are the two the recorder remembers, so a repeat of either
  // may leave no command behind. It has no such memory for the stencil, blend and rasterizer
  // states.
  void SetDepthState(FDepthStateRHIParamRef S) override { Recorder->SetDepthState(S); }
  void SetStencilState(FStencilStateRHIParamRef S) override { Recorder->SetStencilState(S); }
  void SetBlendState(FBlendStateRHIParamRef S) override { Recorder->SetBlendState(S); }
  void SetRenderTarget(FSurfaceRHIParamRef R, FSurfaceRHIParamRef D) override { Recorder->SetRenderTarget(R, D); }
  void SetColorWriteEnable(UBOOL bEnable) override { Recorder->SetColorWriteEnable(bEnable); }
  void SetRenderTargetSlot(FSurfaceRHIParamRef R, UINT Index) override { Recorder->SetRenderTargetSlot(R, Index); }
  void SetMRTColorWriteEnable(UBOOL bEnable, UINT Index) override { Recorder->SetMRTColorWriteEnable(bEnable, Index); }
  void CopyTexture(FTextureRHIParamRef D, FTextureRHIParamRef S) override { Recorder->CopyTexture(D, S); }
  void UpdateTextureMip(FTextureRHIParamRef T, UINT Mip, const void* Data) override {
    // The recorder has no call for a mip alone, so this is recorded as slice 0 of the texture.
    Recorder->UpdateTextureSliceMip(T, 0, Mip, Data);
  }
  void SetHullShaderParameter(UINT B, UINT Base, UINT N, const void* V) override { Recorder->SetHullShaderParameter(B, Base, N, V); }
  void SetShaderConstantBuffer(const FShaderConstantBufferParameter& P, UBOOL bInvalidate) override {
    Recorder->SetShaderConstantBuffer(P, bInvalidate);
  }
  void SetDomainShaderParameter(UINT B, UINT Base, UINT N, const void* V) override {
    Recorder->SetDomainShaderParameter(B, Base, N, V);
  }
  void UpdateIndexBuffer(FIndexBufferRHIParamRef B, const void* Data, UINT N) override { Recorder->UpdateIndexBuffer(B, Data, N); }
  void UpdateVertexBuffer(FVertexBufferRHIParamRef B, const void* Data, UINT N) override {
    Recorder->UpdateVertexBuffer(B, Data, N);
  }
  void UpdateTextureSliceMip(FTextureRHIParamRef T, UINT Slice, UINT Mip, const void* Data) override {
    Recorder->UpdateTextureSliceMip(T, Slice, Mip, Data);
  }
  void UpdateTextureRegions(FTexture2DRHIParamRef T, UINT Mip, UINT N, const FUpdateTextureRegion2D* Regions, UINT Pitch,
                            UINT Bpp, const BYTE* Data) override {
    Recorder->UpdateTextureRegions(T, Mip, N, Regions, Pitch, Bpp, Data);
  }
  void CopyToResolveTargetSlice(FSurfaceRHIParamRef S, UBOOL bKeep, FTextureRHIParamRef D, UINT Mip, UINT Slice,
                                UINT NumMips) override {
    Recorder->CopyToResolveTargetSlice(S, bKeep, D, Mip, Slice, NumMips);
  }
  void DrawPrimitive(EPrimitiveType Type, UINT Base, UINT N) override { Recorder->DrawPrimitive(Type, Base, N); }
  void DrawIndexedPrimitive(FIndexBufferRHIParamRef IB, EPrimitiveType Type, INT Base, UINT MinIndex, UINT NumVertices,
                            UINT StartIndex, UINT N) override {
    Recorder->DrawIndexedPrimitive(IB, Type, Base, MinIndex, NumVertices, StartIndex, N);
  }
  // Out is filled in by the current recorder. RecordInto must not be called before the matching
  // End, which would otherwise reach a different recorder from the one that began the draw.
  void BeginDrawPrimitiveUp(EPrimitiveType Type, UINT N, UINT NumVertices, UINT Stride, void*& Out) override {
    Recorder->BeginDrawPrimitiveUp(Type, N, NumVertices, Stride, Out);
  }
  void EndDrawPrimitiveUp() override { Recorder->EndDrawPrimitiveUp(); }
  void BeginDrawIndexedPrimitiveUp(EPrimitiveType Type, UINT N, UINT NumVertices, UINT Stride, void*& OutVertices,
                                   UINT MinVertexIndex, UINT NumIndices, UINT IndexStride, void*& OutIndices) override {
    Recorder->BeginDrawIndexedPrimitiveUp(Type, N, NumVertices, Stride, OutVertices, MinVertexIndex, NumIndices,
                                         IndexStride, OutIndices);
  }
  void EndDrawIndexedPrimitiveUp() override { Recorder->EndDrawIndexedPrimitiveUp(); }
  void Clear(UBOOL bColor, const FLinearColor& Color, UBOOL bDepth, FLOAT Depth, UBOOL bStencil, DWORD Stencil) override {
    Recorder->Clear(bColor, Color, bDepth, Depth, bStencil, Stencil);
  }
};

// A context that hands every call on to another (or drops it without one).
class FForwardingThreadRenderContext : public FThreadRenderContext {
public:
  // The target is not owned and has to outlive this context. It is set once, here, so a test for
  // null gives the same answer throughout the context's life.
  explicit FForwardingThreadRenderContext(FRHICommandContext* InTarget) : Target(InTarget) {}
  FRHICommandContext* GetTarget() const { return Target; }

  void CopyToResolveTarget(FSurfaceRHIParamRef S, UBOOL bKeep, const FResolveParams& P = FResolveParams()) override {
    if (Target) Target->CopyToResolveTarget(S, bKeep, P);
  }
  void SetStreamSource(UINT I, FVertexBufferRHIParamRef B, UINT Stride, UINT Offset, UINT NumInstances = 1) override {
    if (Target) Target->SetStreamSource(I, B, Stride, Offset, NumInstances);
  }
  void SetRasterizerState(FRasterizerStateRHIParamRef S) override {
    if (Target) Target->SetRasterizerState(S);
  }
  void SetViewport(UINT MinX, UINT MinY, FLOAT MinZ, UINT MaxX, UINT MaxY, FLOAT MaxZ) override {
    if (Target) Target->SetViewport(MinX, MinY, MinZ, MaxX, MaxY, MaxZ);
  }
  void SetScissorRect(UBOOL bEnable, UINT MinX, UINT MinY, UINT MaxX, UINT MaxY) override {
    if (Target) Target->SetScissorRect(bEnable, MinX, MinY, MaxX, MaxY);
  }
  void SetBoundShaderState(FBoundShaderStateRHIParamRef S) override {
    if (Target) Target->SetBoundShaderState(S);
  }
  void SetPixelSamplerState(UINT I, FSamplerStateRHIParamRef S) override {
    if (Target) Target->SetPixelSamplerState(I, S);
  }
  void SetPixelTexture(UINT I, FTextureRHIParamRef T) override {
    if (Target) Target->SetPixelTexture(I, T);
  }
  void SetVertexShaderParameter(UINT B, UINT Base, UINT N, const void* V) override {
    if (Target) Target->SetVertexShaderParameter(B, Base, N, V);
  }
  void SetPixelShaderParameter(UINT B, UINT Base, UINT N, const void* V) override {
    if (Target) Target->SetPixelShaderParameter(B, Base, N, V);
  }
  void SetDepthState(FDepthStateRHIParamRef S) override {
    if (Target) Target->SetDepthState(S);
  }
  void SetStencilState(FStencilStateRHIParamRef S) override {
    if (Target) Target->SetStencilState(S);
  }
  void SetBlendState(FBlendStateRHIParamRef S) override {
    if (Target) Target->SetBlendState(S);
  }
  void SetRenderTarget(FSurfaceRHIParamRef R, FSurfaceRHIParamRef D) override {
    if (Target) Target->SetRenderTarget(R, D);
  }
  void SetColorWriteEnable(UBOOL bEnable) override {
    if (Target) Target->SetColorWriteEnable(bEnable);
  }
  void SetRenderTargetSlot(FSurfaceRHIParamRef R, UINT Index) override {
    if (Target) Target->SetRenderTargetSlot(R, Index);
  }
  void SetMRTColorWriteEnable(UBOOL bEnable, UINT Index) override {
    if (Target) Target->SetMRTColorWriteEnable(bEnable, Index);
  }
  void CopyTexture(FTextureRHIParamRef D, FTextureRHIParamRef S) override {
    if (Target) Target->CopyTexture(D, S);
  }
  // Passed on as the mip call it is, where the recording context turns it into a slice update; the
  // target decides how to treat it.
  void UpdateTextureMip(FTextureRHIParamRef T, UINT Mip, const void* Data) override {
    if (Target) Target->UpdateTextureMip(T, Mip, Data);
  }
  void SetHullShaderParameter(UINT B, UINT Base, UINT N, const void* V) override {
    if (Target) Target->SetHullShaderParameter(B, Base, N, V);
  }
  void SetShaderConstantBuffer(const FShaderConstantBufferParameter& P, UBOOL bInvalidate) override {
    if (Target) Target->SetShaderConstantBuffer(P, bInvalidate);
  }
  void SetDomainShaderParameter(UINT B, UINT Base, UINT N, const void* V) override {
    if (Target) Target->SetDomainShaderParameter(B, Base, N, V);
  }
  void UpdateIndexBuffer(FIndexBufferRHIParamRef B, const void* Data, UINT N) override {
    if (Target) Target->UpdateIndexBuffer(B, Data, N);
  }
  void UpdateVertexBuffer(FVertexBufferRHIParamRef B, const void* Data, UINT N) override {
    if (Target) Target->UpdateVertexBuffer(B, Data, N);
  }
  // The recording context above has no override for this call, nor for the immediate rasterizer
  // state, the viewport depth and the occlusion queries. Those overrides exist only here, so the
  // two classes do not cover the same set of calls.
  void WaitAndInsertGpuFence() override {
    if (Target) Target->WaitAndInsertGpuFence();
  }
  void UpdateTextureSliceMip(FTextureRHIParamRef T, UINT Slice, UINT Mip, const void* Data) override {
    if (Target) Target->UpdateTextureSliceMip(T, Slice, Mip, Data);
  }
  void UpdateTextureRegions(FTexture2DRHIParamRef T, UINT Mip, UINT N, const FUpdateTextureRegion2D* Regions, UINT Pitch,
                            UINT Bpp, const BYTE* Data) override {
    if (Target) Target->UpdateTextureRegions(T, Mip, N, Regions, Pitch, Bpp, Data);
  }
  void CopyToResolveTargetSlice(FSurfaceRHIParamRef S, UBOOL bKeep, FTextureRHIParamRef D, UINT Mip, UINT Slice,
                                UINT NumMips) override {
    if (Target) Target->CopyToResolveTargetSlice(S, bKeep, D, Mip, Slice, NumMips);
  }
  void SetRasterizerStateImmediate(const FRasterizerStateInitializerRHI& I) override {
    if (Target) Target->SetRasterizerStateImmediate(I);
  }
  void SetViewportDepth(FLOAT MinZ, FLOAT MaxZ) override {
    if (Target) Target->SetViewportDepth(MinZ, MaxZ);
  }
  // Begin and End are passed on separately, and since the target cannot change in between, both
  // halves of a query reach the same context.
  void BeginOcclusionQuery(FOcclusionQueryRHIParamRef Q) override {
    if (Target) Target->BeginOcclusionQuery(Q);
  }
  void EndOcclusionQuery(FOcclusionQueryRHIParamRef Q) override {
    if (Target) Target->EndOcclusionQuery(Q);
  }
  void DrawPrimitive(EPrimitiveType Type, UINT Base, UINT N) override {
    if (Target) Target->DrawPrimitive(Type, Base, N);
  }
  void DrawIndexedPrimitive(FIndexBufferRHIParamRef IB, EPrimitiveType Type, INT Base, UINT MinIndex, UINT NumVertices,
                            UINT StartIndex, UINT N) override {
    if (Target) Target->DrawIndexedPrimitive(IB, Type, Base, MinIndex, NumVertices, StartIndex, N);
  }
  // Cannot simply be dropped without a target as the other calls are: the caller writes through
  // Out whatever happens, so it needs real memory, which is what Scratch is for.
  void BeginDrawPrimitiveUp(EPrimitiveType Type, UINT N, UINT NumVertices, UINT Stride, void*& Out) override;
  // Without a target nothing is submitted, and the vertices the caller wrote are left unused.
  void EndDrawPrimitiveUp() override {
    if (Target) Target->EndDrawPrimitiveUp();
  }
  // Both pointers have to be usable without a target too, so there must be room for the vertices
  // and the indices at the same time.
  void BeginDrawIndexedPrimitiveUp(EPrimitiveType Type, UINT N, UINT NumVertices, UINT Stride, void*& OutVertices,
                                   UINT MinVertexIndex, UINT NumIndices, UINT IndexStride, void*& OutIndices) override;
  void EndDrawIndexedPrimitiveUp() override {
    if (Target) Target->EndDrawIndexedPrimitiveUp();
  }
  void Clear(UBOOL bColor, const FLinearColor& Color, UBOOL bDepth, FLOAT Depth, UBOOL bStencil, DWORD Stencil) override {
    if (Target) Target->Clear(bColor, Color, bDepth, Depth, bStencil, Stencil);
  }

private:
  // May be null, which is why each call tests it first. A new override has to do the same.
  FRHICommandContext* Target;
  // Room for a draw from memory that nobody takes.
  std::vector<BYTE> Scratch;
};
