/*
 * Turns render calls into a byte stream that can later be played into another render context. Each
 * recording method takes references on the resources it names through Keep, then appends a header
 * and its arguments with Write or Allocate. Replay walks a byte range of that stream and makes the
 * same calls on its target in the same order. The stream holds raw pointers, so the references in
 * Kept are what hold the resources until Reset releases them; a range has to be replayed before
 * that. The thread contexts here either own a set of such recorders or pass user-pointer draws on
 * to a target.
 */
#include "RHICommandRecorder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

// The underlying type matches FHeader::Opcode. A new value needs a case in Replay that reads the
// same argument struct the recording method wrote; without one the command lands in the default
// case and is skipped without a message.
enum ERecordedOpcode : WORD {
  ROP_CopyToResolveTarget,
  ROP_SetStreamSource,
  ROP_SetRasterizerState,
  ROP_SetViewport,
  ROP_SetScissorRect,
  ROP_SetBoundShaderState,
  ROP_SetPixelSamplerState,
  ROP_SetPixelTexture,
  ROP_SetVertexShaderParameter,
  ROP_SetPixelShaderParameter,
  ROP_SetDepthState,
  ROP_SetStencilState,
  ROP_SetBlendState,
  ROP_SetRenderTarget,
  ROP_SetColorWriteEnable,
  ROP_SetMRTRenderTarget,
  ROP_SetMRTColorWriteEnable,
  ROP_CopyTexture,
  ROP_DrawPrimitive,
  ROP_DrawIndexedPrimitive,
  ROP_DrawPrimitiveUP,
  ROP_DrawIndexedPrimitiveUP,
  ROP_Clear,
  ROP_UpdateTextureSliceMip,
  ROP_SetShaderConstantBuffer,
  ROP_SetHullShaderParameter,
  ROP_SetDomainShaderParameter,
  ROP_UpdateIndexBuffer,
  ROP_UpdateVertexBuffer,
  ROP_UpdateTextureRegion,
  ROP_CopyToResolveTargetSlice,
};

// Eight bytes, so the arguments behind it start on the same 8-byte boundary as the header.
// ArgumentBytes is the rounded size and includes any payload after the argument struct, which lets
// Replay step to the next command without knowing the opcode.
struct FHeader {
  WORD Opcode;
  WORD Unused;
  DWORD ArgumentBytes;
};

// Shared by the state commands that carry one object. The type is lost here, so the opcode alone
// tells Replay which type to cast back to.
struct FPointerArgs {
  const void* Pointer;
};
// Params is stored whole, with the resolve target it names; CopyToResolveTarget takes a reference
// on that target as well as on Surface.
struct FResolveArgs {
  FRHISurface* Surface;
  UBOOL bKeep;
  FResolveParams Params;
};
struct FStreamArgs {
  UINT Index;
  FRHIVertexBuffer* Buffer;
  UINT Stride;
  UINT Offset;
  UINT NumInstances;
};
struct FViewportArgs {
  UINT MinX, MinY;
  FLOAT MinZ;
  UINT MaxX, MaxY;
  FLOAT MaxZ;
};
struct FScissorArgs {
  UBOOL bEnable;
  UINT MinX, MinY, MaxX, MaxY;
};
// Used for both samplers and textures; as with FPointerArgs, the opcode decides what Pointer is.
struct FSlotArgs {
  UINT Slot;
  const void* Pointer;
};
// NumBytes of values follow directly behind the struct. Zero means that no values were given, and
// Replay then passes a null pointer.
struct FParameterArgs {
  UINT BufferIndex, BaseIndex, NumBytes;
};
struct FTargetArgs {
  FRHISurface* Color;
  FRHISurface* Depth;
};
struct FMRTArgs {
  FRHISurface* Surface;
  UINT Index;
};
// Shared by the two color write commands. The one without a target index stores 0 in Index, and
// Replay does not read it there.
struct FEnableArgs {
  UBOOL bEnable;
  UINT Index;
};
struct FCopyArgs {
  FRHITexture* Destination;
  FRHITexture* Source;
};
// The fields of an FShaderConstantBufferParameter with its counted reference replaced by a raw
// pointer, since argument structs must be trivially copyable.
struct FConstantBufferArgs {
  FRHIConstantBuffer* Buffer;
  UINT Offset, NumBytes, Stage, Slot;
  UBOOL bInvalidate;
};
// The buffer's new bytes follow.
struct FUpdateBufferArgs {
  const FRHIResource* Buffer;
  UINT NumBytes;
};
// The mip's bytes follow.
struct FUpdateMipArgs {
  FRHITexture* Texture;
  UINT Slice;
  UINT Mip;
  UINT NumBytes;
};
// One region's rows follow, packed (Width x BytesPerPixel each).
struct FUpdateRegionArgs {
  FRHITexture2D* Texture;
  UINT Mip;
  FUpdateTextureRegion2D Region;
  UINT BytesPerPixel;
};
struct FResolveSliceArgs {
  FRHISurface* Surface;
  FRHITexture* Destination;
  UBOOL bKeep;
  UINT Mip;
  UINT Slice;
  UINT NumMips;
};
struct FDrawArgs {
  EPrimitiveType Type;
  UINT BaseVertexIndex, NumPrimitives;
};
struct FIndexedArgs {
  FRHIIndexBuffer* Indices;
  EPrimitiveType Type;
  INT BaseVertexIndex;
  UINT MinIndex, NumVertices, StartIndex, NumPrimitives;
};
struct FDrawUPArgs {
  EPrimitiveType Type;
  UINT NumPrimitives, NumVertices, VertexStride;
};
struct FIndexedUPArgs {
  EPrimitiveType Type;
  UINT NumPrimitives, NumVertices, VertexStride, MinVertexIndex, NumIndices, IndexStride;
};
struct FClearArgs {
  UBOOL bColor;
  FLinearColor Color;
  UBOOL bDepth;
  FLOAT Depth;
  UBOOL bStencil;
  DWORD Stencil;
};

// Copies the struct out of the stream instead of casting the address, so the read depends neither
// on alignment nor on an object of type T living there.
template <class T> T Read(const BYTE* _Data) {
  T Value;
  memcpy(&Value, _Data, sizeof(T));
  return Value;
}

}  // namespace

FRHICommandRecorder::FRHICommandRecorder(SIZE_T InitialBytes) : Storage(InitialBytes) {}

// Resources named by a stream that was not replayed are released here too.
FRHICommandRecorder::~FRHICommandRecorder() { Reset(); }

// Appends a command header and returns the room for its arguments, which the caller has to fill.
// The pointer lasts until the next Allocate, because growing the storage can move every byte in
// it. For example, 28 argument bytes are rounded up to 32 and take 40 with the header, so Used
// stays a multiple of 8.
BYTE* FRHICommandRecorder::Allocate(UINT Opcode, SIZE_T ArgumentBytes) {
  // Every command starts on an 8-byte boundary: its arguments are stored in place, not copied in
  // byte by byte.
  ArgumentBytes = (ArgumentBytes + 7) & ~(SIZE_T)7;
  // Doubling keeps the number of moves low, while the other operand of the max covers a single
  // command larger than the doubled size, or a storage that started empty. With 65536 bytes of
  // storage, 65520 used and 24 needed, the storage grows to 131072.
  const SIZE_T Needed = sizeof(FHeader) + ArgumentBytes;
  // The storage grows rather than dropping commands once its first megabyte is full.
  if (Used + Needed > Storage.size()) Storage.resize(std::max(Storage.size() * 2, Used + Needed));
  // The rounded size is stored, not the size asked for, because Replay adds it to its offset to
  // find the next header.
  const FHeader Header = {(WORD)Opcode, 0, (DWORD)ArgumentBytes};
  memcpy(Storage.data() + Used, &Header, sizeof(Header));
  BYTE* Arguments = Storage.data() + Used + sizeof(FHeader);
  Used += Needed;
  ++NumCommands;
  return Arguments;
}

template <class T> void FRHICommandRecorder::Write(UINT Opcode, const T& Arguments) {
  // Replay copies the bytes out with memcpy and Reset drops them by setting Used to 0, so no copy
  // constructor or destructor would run for a stored argument. The alignment limit matches the
  // 8-byte command boundary.
  static_assert(alignof(T) <= 8 && std::is_trivially_copyable_v<T>, "arguments are stored in place");
  ::new (Allocate(Opcode, sizeof(T))) T(Arguments);
}

// Takes one reference and notes it in Kept, so that the raw pointer in the stream stays valid
// until Reset. Null is accepted and ignored, which lets the recording methods pass unbound slots
// straight through.
void FRHICommandRecorder::Keep(const FRHIResource* Resource) {
  if (!Resource) return;
  // A resource named again is held once: the few named last are remembered. Holding each once
  // also keeps recording threads off the shared reference counts of the states they all use.
  const SIZE_T Slot = (reinterpret_cast<UPTRINT>(Resource) >> 4) % NumRecentlyKept;
  if (RecentlyKept[Slot] == Resource) return;
  // Two resources that share a slot push each other out. One that was pushed out and is named
  // again gets a second entry in Kept with a second reference; the counts still balance, because
  // Reset releases once per entry.
  RecentlyKept[Slot] = Resource;
  Resource->AddRef();
  Kept.push_back(Resource);
}

FRecordingThreadRenderContext::FRecordingThreadRenderContext() {
  // A share holds one thread's part of one list: small to start with.
  for (std::unique_ptr<FRHICommandRecorder>& Each : Recorders) Each = std::make_unique<FRHICommandRecorder>(64 * 1024);
  // Recorder is a plain pointer to the entry in use; the Recorders array owns them all.
  Recorder = Recorders[0].get();
}

// Empties every recorder, whichever is in use, and goes back to the first, as after construction.
// This releases the references they hold, so it must come after their last replay.
void FRecordingThreadRenderContext::ResetRecorders() {
  for (std::unique_ptr<FRHICommandRecorder>& Each : Recorders) Each->Reset();
  Recorder = Recorders[0].get();
}

// Makes the recorder empty again. The storage keeps the size it has grown to, so the next
// recording of similar length needs no new memory.
void FRHICommandRecorder::Reset() {
  for (const FRHIResource* Resource : Kept) Resource->Release();
  Kept.clear();
  // These entries must go together with the references. If one stayed, a later Keep of the same
  // address would return early and the new stream would name a resource without holding it.
  for (const FRHIResource*& Recent : RecentlyKept) Recent = nullptr;
  ForgetStates();
  Used = 0;
  NumCommands = 0;
}

// Two resources are involved, the surface and the target inside the parameters, and either may be
// null.
void FRHICommandRecorder::CopyToResolveTarget(FSurfaceRHIParamRef S, UBOOL bKeep, const FResolveParams& P) {
  Keep(S);
  Keep(P.ResolveTarget);
  Write(ROP_CopyToResolveTarget, FResolveArgs{S, bKeep, P});
}
void FRHICommandRecorder::SetStreamSource(UINT I, FVertexBufferRHIParamRef B, UINT Stride, UINT Offset, UINT NumInstances) {
  Keep(B);
  Write(ROP_SetStreamSource, FStreamArgs{I, B, Stride, Offset, NumInstances});
}
void FRHICommandRecorder::SetRasterizerState(FRasterizerStateRHIParamRef S) {
  Keep(S);
  Write(ROP_SetRasterizerState, FPointerArgs{S});
}
void FRHICommandRecorder::SetViewport(UINT MinX, UINT MinY, FLOAT MinZ, UINT MaxX, UINT MaxY, FLOAT MaxZ) {
  Write(ROP_SetViewport, FViewportArgs{MinX, MinY, MinZ, MaxX, MaxY, MaxZ});
}
void FRHICommandRecorder::SetScissorRect(UBOOL bEnable, UINT MinX, UINT MinY, UINT MaxX, UINT MaxY) {
  Write(ROP_SetScissorRect, FScissorArgs{bEnable, MinX, MinY, MaxX, MaxY});
}
// Leaves out a state equal to the one recorded last. The separate known flag is needed because
// null is itself a state that can be set: without it, a first call with null would look like a
// repeat. Comparing addresses works because Keep holds the recorded object, so its address cannot
// pass to a new one meanwhile.
void FRHICommandRecorder::SetBoundShaderState(FBoundShaderStateRHIParamRef S) {
  if (bLastBoundShaderStateKnown && S == LastBoundShaderState) return;
  LastBoundShaderState = S;
  bLastBoundShaderStateKnown = TRUE;
  Keep(S);
  Write(ROP_SetBoundShaderState, FPointerArgs{S});
}
void FRHICommandRecorder::SetPixelSamplerState(UINT I, FSamplerStateRHIParamRef S) {
  Keep(S);
  Write(ROP_SetPixelSamplerState, FSlotArgs{I, S});
}
void FRHICommandRecorder::SetPixelTexture(UINT I, FTextureRHIParamRef T) {
  Keep(T);
  Write(ROP_SetPixelTexture, FSlotArgs{I, T});
}
// Stores the values behind the arguments, so V need not outlive the call. With N = 16 the command
// asks for 12 + 16 = 28 bytes. A null V is recorded with a size of 0 whatever N says, so that
// Replay does not look for bytes that were not stored.
void FRHICommandRecorder::RecordParameter(UINT Opcode, UINT B, UINT Base, UINT N, const void* V) {
  BYTE* Data = Allocate(Opcode, sizeof(FParameterArgs) + (V ? N : 0));
  const FParameterArgs Args = {B, Base, V ? N : 0};
  memcpy(Data, &Args, sizeof(Args));
  if (V && N) memcpy(Data + sizeof(Args), V, N);
}
void FRHICommandRecorder::SetVertexShaderParameter(UINT B, UINT Base, UINT N, const void* V) {
  RecordParameter(ROP_SetVertexShaderParameter, B, Base, N, V);
}
void FRHICommandRecorder::SetPixelShaderParameter(UINT B, UINT Base, UINT N, const void* V) {
  RecordParameter(ROP_SetPixelShaderParameter, B, Base, N, V);
}
void FRHICommandRecorder::SetDepthState(FDepthStateRHIParamRef S) {
  // The same filter as for the bound shader state. Stencil, blend and rasterizer states have no
  // such filter and are written on each call.
  if (bLastDepthStateKnown && S == LastDepthState) return;
  LastDepthState = S;
  bLastDepthStateKnown = TRUE;
  Keep(S);
  Write(ROP_SetDepthState, FPointerArgs{S});
}
void FRHICommandRecorder::SetStencilState(FStencilStateRHIParamRef S) {
  Keep(S);
  Write(ROP_SetStencilState, FPointerArgs{S});
}
void FRHICommandRecorder::SetBlendState(FBlendStateRHIParamRef S) {
  Keep(S);
  Write(ROP_SetBlendState, FPointerArgs{S});
}
void FRHICommandRecorder::SetRenderTarget(FSurfaceRHIParamRef R, FSurfaceRHIParamRef D) {
  Keep(R);
  Keep(D);
  Write(ROP_SetRenderTarget, FTargetArgs{R, D});
}
void FRHICommandRecorder::SetColorWriteEnable(UBOOL bEnable) { Write(ROP_SetColorWriteEnable, FEnableArgs{bEnable, 0}); }
void FRHICommandRecorder::SetRenderTargetSlot(FSurfaceRHIParamRef R, UINT Index) {
  Keep(R);
  Write(ROP_SetMRTRenderTarget, FMRTArgs{R, Index});
}
void FRHICommandRecorder::SetMRTColorWriteEnable(UBOOL bEnable, UINT Index) {
  Write(ROP_SetMRTColorWriteEnable, FEnableArgs{bEnable, Index});
}
void FRHICommandRecorder::CopyTexture(FTextureRHIParamRef D, FTextureRHIParamRef S) {
  Keep(D);
  Keep(S);
  Write(ROP_CopyTexture, FCopyArgs{D, S});
}
// The parameter holds a counted reference, which the stream cannot store, so Keep takes one of its
// own and the raw pointer is recorded.
void FRHICommandRecorder::SetShaderConstantBuffer(const FShaderConstantBufferParameter& P, UBOOL bInvalidate) {
  Keep(P.Buffer.GetReference());
  Write(ROP_SetShaderConstantBuffer,
        FConstantBufferArgs{P.Buffer.GetReference(), P.Offset, P.NumBytes, P.Stage, P.Slot, bInvalidate});
}
void FRHICommandRecorder::SetHullShaderParameter(UINT B, UINT Base, UINT N, const void* V) {
  RecordParameter(ROP_SetHullShaderParameter, B, Base, N, V);
}
void FRHICommandRecorder::SetDomainShaderParameter(UINT B, UINT Base, UINT N, const void* V) {
  RecordParameter(ROP_SetDomainShaderParameter, B, Base, N, V);
}
namespace {
// Arguments must have room for the struct and NumBytes behind it. The data starts at
// sizeof(FUpdateBufferArgs), tail padding included, and Replay uses the same sizeof to find it.
void RecordBufferUpdate(BYTE* Arguments, const FRHIResource* Buffer, const void* Data, UINT NumBytes) {
  ::new (Arguments) FUpdateBufferArgs{Buffer, NumBytes};
  memcpy(Arguments + sizeof(FUpdateBufferArgs), Data, NumBytes);
}
}  // namespace
// A call without a buffer or without data records nothing. Keep comes before Allocate, but either
// order would do, since nothing is replayed while the command is being written.
void FRHICommandRecorder::UpdateIndexBuffer(FIndexBufferRHIParamRef B, const void* Data, UINT N) {
  if (!B || !Data) return;
  Keep(B);
  RecordBufferUpdate(Allocate(ROP_UpdateIndexBuffer, sizeof(FUpdateBufferArgs) + N), B, Data, N);
}
void FRHICommandRecorder::UpdateVertexBuffer(FVertexBufferRHIParamRef B, const void* Data, UINT N) {
  if (!B || !Data) return;
  Keep(B);
  RecordBufferUpdate(Allocate(ROP_UpdateVertexBuffer, sizeof(FUpdateBufferArgs) + N), B, Data, N);
}
// Copies one whole mip of one slice.
void FRHICommandRecorder::UpdateTextureSliceMip(FTextureRHIParamRef T, UINT Slice, UINT Mip, const void* Data) {
  if (!T || !Data) return;
  Keep(T);
  // The caller gives no size, so it is worked out from the texture's dimensions and format. Data
  // must hold at least this many bytes.
  const UINT NumBytes = (UINT)CalcTextureMipSize(T->SizeX, T->SizeY, T->Format, Mip);
  BYTE* Arguments = Allocate(ROP_UpdateTextureSliceMip, sizeof(FUpdateMipArgs) + NumBytes);
  ::new (Arguments) FUpdateMipArgs{T, Slice, Mip, NumBytes};
  memcpy(Arguments + sizeof(FUpdateMipArgs), Data, NumBytes);
}
// Records one command per region rather than one for the call, which lets each carry just its own
// rows. The source pitch is dropped in the process. Take a region 4 wide and 2 high at source (8,
// 1), with Bpp 4 and Pitch 256: rows of 16 bytes are read at offsets 288 and 544 and stored as 32
// bytes in a row.
void FRHICommandRecorder::UpdateTextureRegions(FTexture2DRHIParamRef T, UINT Mip, UINT NumRegions,
                                               const FUpdateTextureRegion2D* Regions, UINT Pitch, UINT Bpp,
                                               const BYTE* Data) {
  if (!T || !Regions || !Data) return;
  Keep(T);
  for (UINT Index = 0; Index < NumRegions; ++Index) {
    // A copy, because its source corner is changed below and the caller's array is const.
    FUpdateTextureRegion2D Region = Regions[Index];
    const SIZE_T RowBytes = (SIZE_T)Region.Width * Bpp;
    // The product is formed in SIZE_T, as RowBytes already has that type.
    BYTE* Arguments = Allocate(ROP_UpdateTextureRegion, sizeof(FUpdateRegionArgs) + RowBytes * Region.Height);
    BYTE* Rows = Arguments + sizeof(FUpdateRegionArgs);
    for (UINT Row = 0; Row < Region.Height; ++Row) {
      memcpy(Rows + Row * RowBytes, Data + (SIZE_T)Pitch * (Region.SourceY + Row) + (SIZE_T)Bpp * Region.SourceX, RowBytes);
    }
    // The copy is the region's own source.
    Region.SourceX = 0;
    Region.SourceY = 0;
    ::new (Arguments) FUpdateRegionArgs{T, Mip, Region, Bpp};
  }
}
void FRHICommandRecorder::CopyToResolveTargetSlice(FSurfaceRHIParamRef S, UBOOL bKeep, FTextureRHIParamRef D, UINT Mip,
                                                   UINT Slice, UINT NumMips) {
  Keep(S);
  Keep(D);
  Write(ROP_CopyToResolveTargetSlice, FResolveSliceArgs{S, D, bKeep, Mip, Slice, NumMips});
}
void FRHICommandRecorder::DrawPrimitive(EPrimitiveType Type, UINT Base, UINT N) {
  Write(ROP_DrawPrimitive, FDrawArgs{Type, Base, N});
}
// Only the index buffer is named here; vertex buffers were kept by the SetStreamSource calls
// before it.
void FRHICommandRecorder::DrawIndexedPrimitive(FIndexBufferRHIParamRef IB, EPrimitiveType Type, INT Base, UINT MinIndex,
                                               UINT NumVertices, UINT StartIndex, UINT N) {
  Keep(IB);
  Write(ROP_DrawIndexedPrimitive, FIndexedArgs{IB, Type, Base, MinIndex, NumVertices, StartIndex, N});
}
// Reserves the vertex room inside the stream and returns its address, so the caller writes the
// vertices straight into the command. It must finish before anything else is recorded, since the
// next Allocate may move the storage and leave Out pointing at old memory.
void FRHICommandRecorder::BeginDrawPrimitiveUp(EPrimitiveType Type, UINT N, UINT NumVertices, UINT Stride,
                                               void*& Out) {
  const SIZE_T Bytes = (SIZE_T)NumVertices * Stride;
  BYTE* Data = Allocate(ROP_DrawPrimitiveUP, sizeof(FDrawUPArgs) + Bytes);
  const FDrawUPArgs Args = {Type, N, NumVertices, Stride};
  memcpy(Data, &Args, sizeof(Args));
  Out = Data + sizeof(Args);
}
// Nothing is left to do: the command got its full size at the Begin, and the caller has filled it
// in place.
void FRHICommandRecorder::EndDrawPrimitiveUp() {}
// As above with two arrays in one command, the indices directly behind the vertices. For 4
// vertices of 20 bytes and 6 indices of 2, OutIndices lies 80 bytes after OutVertices and the
// payload is 92 bytes.
void FRHICommandRecorder::BeginDrawIndexedPrimitiveUp(EPrimitiveType Type, UINT N, UINT NumVertices, UINT Stride,
                                                      void*& OutVertices, UINT MinVertexIndex, UINT NumIndices,
                                                      UINT IndexStride, void*& OutIndices) {
  const SIZE_T VertexBytes = (SIZE_T)NumVertices * Stride, IndexBytes = (SIZE_T)NumIndices * IndexStride;
  BYTE* Data = Allocate(ROP_DrawIndexedPrimitiveUP, sizeof(FIndexedUPArgs) + VertexBytes + IndexBytes);
  const FIndexedUPArgs Args = {Type, N, NumVertices, Stride, MinVertexIndex, NumIndices, IndexStride};
  memcpy(Data, &Args, sizeof(Args));
  OutVertices = Data + sizeof(Args);
  OutIndices = Data + sizeof(Args) + VertexBytes;
}
void FRHICommandRecorder::EndDrawIndexedPrimitiveUp() {}
void FRHICommandRecorder::Clear(UBOOL bColor, const FLinearColor& Color, UBOOL bDepth, FLOAT Depth, UBOOL bStencil,
                                DWORD Stencil) {
  Write(ROP_Clear, FClearArgs{bColor, Color, bDepth, Depth, bStencil, Stencil});
}

// Plays the commands between two byte offsets. Begin has to be the start of a command, as given by
// GetOffset, because the bytes there are read as a header. The stream is not changed, so a range
// can be played again until Reset.
void FRHICommandRecorder::Replay(FRHICommandContext& T, SIZE_T Begin, SIZE_T End) const {
  SIZE_T Offset = Begin;
  // Stops at whichever comes first, the end of the range or the end of what was recorded; bytes of
  // the storage beyond Used are not commands.
  while (Offset + sizeof(FHeader) <= End && Offset + sizeof(FHeader) <= Used) {
    const FHeader Header = Read<FHeader>(Storage.data() + Offset);
    const BYTE* A = Storage.data() + Offset + sizeof(FHeader);
    // Moved on before the switch, so each case can simply break and an opcode without a case is
    // stepped over.
    Offset += sizeof(FHeader) + Header.ArgumentBytes;
    switch (Header.Opcode) {
      case ROP_CopyToResolveTarget: {
        const auto X = Read<FResolveArgs>(A);
        T.CopyToResolveTarget(X.Surface, X.bKeep, X.Params);
        break;
      }
      case ROP_SetStreamSource: {
        const auto X = Read<FStreamArgs>(A);
        T.SetStreamSource(X.Index, X.Buffer, X.Stride, X.Offset, X.NumInstances);
        break;
      }
      case ROP_SetRasterizerState:
        // The cast also takes off the const that FPointerArgs adds.
        T.SetRasterizerState((FRHIRasterizerState*)Read<FPointerArgs>(A).Pointer);
        break;
      case ROP_SetViewport: {
        const auto X = Read<FViewportArgs>(A);
        T.SetViewport(X.MinX, X.MinY, X.MinZ, X.MaxX, X.MaxY, X.MaxZ);
        break;
      }
      case ROP_SetScissorRect: {
        const auto X = Read<FScissorArgs>(A);
        T.SetScissorRect(X.bEnable, X.MinX, X.MinY, X.MaxX, X.MaxY);
        break;
      }
      case ROP_SetBoundShaderState:
        T.SetBoundShaderState((FRHIBoundShaderState*)Read<FPointerArgs>(A).Pointer);
        break;
      case ROP_SetPixelSamplerState: {
        const auto X = Read<FSlotArgs>(A);
        T.SetPixelSamplerState(X.Slot, (FRHISamplerState*)X.Pointer);
        break;
      }
      case ROP_SetPixelTexture: {
        const auto X = Read<FSlotArgs>(A);
        T.SetPixelTexture(X.Slot, (FRHITexture*)X.Pointer);
        break;
      }
      case ROP_SetVertexShaderParameter:
      case ROP_SetPixelShaderParameter:
      case ROP_SetHullShaderParameter:
      case ROP_SetDomainShaderParameter: {
        const auto X = Read<FParameterArgs>(A);
        // Points into the stream, so the target has the values just for the length of the call
        // unless it copies them.
        const void* Value = X.NumBytes ? A + sizeof(FParameterArgs) : nullptr;
        switch (Header.Opcode) {
          case ROP_SetVertexShaderParameter: T.SetVertexShaderParameter(X.BufferIndex, X.BaseIndex, X.NumBytes, Value); break;
          case ROP_SetPixelShaderParameter: T.SetPixelShaderParameter(X.BufferIndex, X.BaseIndex, X.NumBytes, Value); break;
          case ROP_SetHullShaderParameter: T.SetHullShaderParameter(X.BufferIndex, X.BaseIndex, X.NumBytes, Value); break;
          default: T.SetDomainShaderParameter(X.BufferIndex, X.BaseIndex, X.NumBytes, Value); break;
        }
        break;
      }
      case ROP_SetDepthState: T.SetDepthState((FRHIDepthState*)Read<FPointerArgs>(A).Pointer); break;
      case ROP_SetStencilState: T.SetStencilState((FRHIStencilState*)Read<FPointerArgs>(A).Pointer); break;
      case ROP_SetBlendState: T.SetBlendState((FRHIBlendState*)Read<FPointerArgs>(A).Pointer); break;
      case ROP_SetRenderTarget: {
        const auto X = Read<FTargetArgs>(A);
        T.SetRenderTarget(X.Color, X.Depth);
        break;
      }
      case ROP_SetColorWriteEnable: T.SetColorWriteEnable(Read<FEnableArgs>(A).bEnable); break;
      case ROP_SetMRTRenderTarget: {
        const auto X = Read<FMRTArgs>(A);
        T.SetRenderTargetSlot(X.Surface, X.Index);
        break;
      }
      case ROP_SetMRTColorWriteEnable: {
        const auto X = Read<FEnableArgs>(A);
        T.SetMRTColorWriteEnable(X.bEnable, X.Index);
        break;
      }
      case ROP_CopyTexture: {
        const auto X = Read<FCopyArgs>(A);
        T.CopyTexture(X.Destination, X.Source);
        break;
      }
      case ROP_SetShaderConstantBuffer: {
        const auto X = Read<FConstantBufferArgs>(A);
        // Rebuilt field by field, because the stream holds a raw pointer where the parameter has a
        // counted reference.
        FShaderConstantBufferParameter Parameter;
        Parameter.Buffer = X.Buffer;
        Parameter.Offset = X.Offset;
        Parameter.NumBytes = X.NumBytes;
        Parameter.Stage = X.Stage;
        Parameter.Slot = X.Slot;
        T.SetShaderConstantBuffer(Parameter, X.bInvalidate);
        break;
      }

      case ROP_UpdateIndexBuffer: {
        const auto X = Read<FUpdateBufferArgs>(A);
        T.UpdateIndexBuffer((FRHIIndexBuffer*)X.Buffer, A + sizeof(FUpdateBufferArgs), X.NumBytes);
        break;
      }
      case ROP_UpdateVertexBuffer: {
        const auto X = Read<FUpdateBufferArgs>(A);
        T.UpdateVertexBuffer((FRHIVertexBuffer*)X.Buffer, A + sizeof(FUpdateBufferArgs), X.NumBytes);
        break;
      }
      case ROP_UpdateTextureSliceMip: {
        const auto X = Read<FUpdateMipArgs>(A);
        T.UpdateTextureSliceMip(X.Texture, X.Slice, X.Mip, A + sizeof(FUpdateMipArgs));
        break;
      }
      case ROP_UpdateTextureRegion: {
        const auto X = Read<FUpdateRegionArgs>(A);
        // The rows were packed when recorded, so the pitch passed on is the row size itself, 16 in
        // the example of a region 4 wide with 4 bytes per pixel, and the region's source corner is
        // (0, 0).
        T.UpdateTextureRegions(X.Texture, X.Mip, 1, &X.Region, X.Region.Width * X.BytesPerPixel, X.BytesPerPixel,
                               A + sizeof(FUpdateRegionArgs));
        break;
      }
      case ROP_CopyToResolveTargetSlice: {
        const auto X = Read<FResolveSliceArgs>(A);
        T.CopyToResolveTargetSlice(X.Surface, X.bKeep, X.Destination, X.Mip, X.Slice, X.NumMips);
        break;
      }
      case ROP_DrawPrimitive: {
        const auto X = Read<FDrawArgs>(A);
        T.DrawPrimitive(X.Type, X.BaseVertexIndex, X.NumPrimitives);
        break;
      }
      case ROP_DrawIndexedPrimitive: {
        const auto X = Read<FIndexedArgs>(A);
        T.DrawIndexedPrimitive(X.Indices, X.Type, X.BaseVertexIndex, X.MinIndex, X.NumVertices, X.StartIndex,
                               X.NumPrimitives);
        break;
      }
      case ROP_DrawPrimitiveUP: {
        const auto X = Read<FDrawUPArgs>(A);
        void* Room = nullptr;
        T.BeginDrawPrimitiveUp(X.Type, X.NumPrimitives, X.NumVertices, X.VertexStride, Room);
        // A target may return no room; the vertices are then left out, but the End is still called
        // so that the pair stays complete.
        if (Room) memcpy(Room, A + sizeof(X), (SIZE_T)X.NumVertices * X.VertexStride);
        T.EndDrawPrimitiveUp();
        break;
      }
      case ROP_DrawIndexedPrimitiveUP: {
        const auto X = Read<FIndexedUPArgs>(A);
        void* Vertices = nullptr;
        void* Indices = nullptr;
        T.BeginDrawIndexedPrimitiveUp(X.Type, X.NumPrimitives, X.NumVertices, X.VertexStride, Vertices,
                                      X.MinVertexIndex, X.NumIndices, X.IndexStride, Indices);
        const SIZE_T VertexBytes = (SIZE_T)X.NumVertices * X.VertexStride;
        // Each array is checked by itself. The indices are found by skipping VertexBytes, which
        // must be computed as it was in the Begin that recorded them.
        if (Vertices) memcpy(Vertices, A + sizeof(X), VertexBytes);
        if (Indices) memcpy(Indices, A + sizeof(X) + VertexBytes, (SIZE_T)X.NumIndices * X.IndexStride);
        T.EndDrawIndexedPrimitiveUp();
        break;
      }
      case ROP_Clear: {
        const auto X = Read<FClearArgs>(A);
        T.Clear(X.bColor, X.Color, X.bDepth, X.Depth, X.bStencil, X.Stencil);
        break;
      }
      default: break;
    }
  }
}

// With a target the draw goes straight through, and the caller writes into the target's memory.
void FForwardingThreadRenderContext::BeginDrawPrimitiveUp(EPrimitiveType Type, UINT N, UINT NumVertices, UINT Stride,
                                                          void*& Out) {
  if (Target) {
    Target->BeginDrawPrimitiveUp(Type, N, NumVertices, Stride, Out);
    return;
  }
  // Without a target the caller still needs somewhere to write its vertices. The same Scratch
  // serves each such draw, so the pointer lasts until the next one.
  Scratch.resize((SIZE_T)NumVertices * Stride);
  Out = Scratch.data();
}

// Follows the same two ways; without a target both arrays share Scratch, indices behind vertices.
void FForwardingThreadRenderContext::BeginDrawIndexedPrimitiveUp(EPrimitiveType Type, UINT N, UINT NumVertices,
                                                                 UINT Stride, void*& OutVertices, UINT MinVertexIndex,
                                                                 UINT NumIndices, UINT IndexStride, void*& OutIndices) {
  if (Target) {
    Target->BeginDrawIndexedPrimitiveUp(Type, N, NumVertices, Stride, OutVertices, MinVertexIndex, NumIndices,
                                        IndexStride, OutIndices);
    return;
  }
  const SIZE_T VertexBytes = (SIZE_T)NumVertices * Stride;
  Scratch.resize(VertexBytes + (SIZE_T)NumIndices * IndexStride);
  // Both addresses are taken after the single resize, as a resize between them could move the
  // first.
  OutVertices = Scratch.data();
  OutIndices = Scratch.data() + VertexBytes;
}
