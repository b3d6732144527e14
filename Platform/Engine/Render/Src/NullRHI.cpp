/*
 * Implements a rendering back end that draws nothing: it creates resource objects, hands out plain
 * memory for locks and records what it is asked to do. Resources are built with a shared tracker
 * and a descriptive record, from which the live lists and counters are answered. The command
 * context keeps the bound state; a draw copies part of it into a record and passes that to its
 * Owner, the FNullDynamicRHI, which collects the draws and clears of the current frame. A
 * presenting EndDrawingViewport turns those into the last frame's lists. The tracker has its own
 * mutex; frame data is guarded by FrameMutex.
 */
#include "NullRHI.h"

#include <cstring>
#include <map>
#include <memory_resource>
#include <utility>
#include <vector>

// The bookkeeping outlives the RHI: resources still referenced when it is destroyed (globals
// released at exit) report to it when they go.
struct FNullRHITracker {
  mutable std::mutex Mutex;
  // Serials start at 1 and are not reused, so the order of serials is the order of creation.
  QWORD NextSerial = 1;
  // NumCreated only grows, while NumLive also falls in Remove; the difference between the two is
  // the number of resources of that type already gone.
  INT NumCreated[RRT_Num] = {};
  INT NumLive[RRT_Num] = {};
  // States and buffers come and go every frame: the records' nodes are kept for the next ones.
  std::pmr::unsynchronized_pool_resource Nodes;
  // Must stay declared after Nodes: members are destroyed in reverse order, and the map has to
  // give its nodes back before the pool goes. The pool does no locking itself, so changes to the
  // map need Mutex held.
  std::pmr::map<QWORD, FNullRHIResourceRecord> Live{&Nodes};

  QWORD Add(FNullRHIResourceRecord Record) {
    std::lock_guard<std::mutex> Lock(Mutex);
    Record.Serial = NextSerial++;
    ++NumCreated[Record.Type];
    ++NumLive[Record.Type];
    Live.emplace(Record.Serial, std::move(Record));
    // Record has been moved from by now, so the serial is worked out from the counter. The mutex
    // is still held while this is evaluated, so no other thread can have advanced NextSerial.
    return NextSerial - 1;
  }
  // The caller passes the type because the per-type count is lowered without looking at the erased
  // record; it must be the type the resource was added with.
  void Remove(QWORD Serial, ERHIResourceType Type) {
    std::lock_guard<std::mutex> Lock(Mutex);
    Live.erase(Serial);
    --NumLive[Type];
  }
};

QWORD AddNullRHIResource(FNullRHITracker& Tracker, FNullRHIResourceRecord Record) {
  return Tracker.Add(std::move(Record));
}
void RemoveNullRHIResource(FNullRHITracker& Tracker, QWORD Serial, ERHIResourceType Type) {
  Tracker.Remove(Serial, Type);
}

namespace {

// Lockable memory, allocated at the first lock unless there was initial data.
struct FNullLockableData {
  std::vector<BYTE> Bytes;
  UBOOL bLocked = FALSE;

  // Only one lock can be open at a time, even for ranges that do not overlap. The returned pointer
  // is already moved on by Offset, and Capacity must be the same at each lock, since a different
  // value would resize the storage.
  void* Lock(SIZE_T Capacity, SIZE_T Offset, SIZE_T Size, const TCHAR* What) {
    checkf(!bLocked, "%s is locked already", What);
    // Written as a subtraction so that a large Offset plus Size cannot wrap round. With Capacity
    // 100, Offset 60 and Size 50, the test is 50 <= 40 and fails; the first half guarantees that
    // the subtraction does not go below zero.
    checkf(Offset <= Capacity && Size <= Capacity - Offset, "Lock of %s out of range (offset %llu, size %llu of %llu)",
           What, (unsigned long long)Offset, (unsigned long long)Size, (unsigned long long)Capacity);
    // Initial data was stored at full capacity, so it is left alone here; otherwise the first lock
    // creates zeroed bytes. Later locks find the size matching and see what was written before.
    if (Bytes.size() != Capacity) Bytes.resize(Capacity, 0);
    bLocked = TRUE;
    return Bytes.data() + Offset;
  }
  void Unlock(const TCHAR* What) {
    checkf(bLocked, "%s is not locked", What);
    bLocked = FALSE;
  }
};

class FNullVertexBuffer : public TNullRHIResource<FRHIVertexBuffer> {
public:
  using TNullRHIResource::TNullRHIResource;
  FNullLockableData Data;
};

class FNullIndexBuffer : public TNullRHIResource<FRHIIndexBuffer> {
public:
  using TNullRHIResource::TNullRHIResource;
  FNullLockableData Data;
};

// One lockable level per mip and face.
template <class BaseType> class TNullTexture : public TNullRHIResource<BaseType> {
public:
  using TNullRHIResource<BaseType>::TNullRHIResource;
  // Empty until the first lock, then indexed by FaceIndex * NumMips + MipIndex. With 5 mips, mip 1
  // of face 2 is entry 11.
  std::vector<FNullLockableData> Levels;

  // Locks a whole level and reports its row pitch in bytes through DestStride. NumFaces is 1 for a
  // 2D texture and 6 for a cube, and must be the same for each call on a texture because the
  // layout of Levels depends on it.
  void* LockLevel(UINT FaceIndex, UINT NumFaces, UINT MipIndex, UINT& DestStride) {
    checkf(FaceIndex < NumFaces, "Cube face %u out of range", FaceIndex);
    checkf(MipIndex < this->NumMips, "Mip %u of a texture with %u mips", MipIndex, this->NumMips);
    // Creates entries for all the levels at once, so the vector does not grow while a level is
    // locked; the bytes of a level are still allocated only by its own first lock.
    if (Levels.empty()) Levels.resize((SIZE_T)NumFaces * this->NumMips);
    // Both results are 0 for a format without block data in GPixelFormats, so such a lock covers
    // no bytes.
    const SIZE_T Size = CalcTextureMipSize(this->SizeX, this->SizeY, this->Format, MipIndex);
    DestStride = CalcTextureMipPitch(this->SizeX, this->Format, MipIndex);
    return Levels[(SIZE_T)FaceIndex * this->NumMips + MipIndex].Lock(Size, 0, Size, TEXT("A texture mip"));
  }
  void UnlockLevel(UINT FaceIndex, UINT NumFaces, UINT MipIndex) {
    // The emptiness test guards the indexing below when no level of this texture was ever locked.
    // Whether this particular level is locked is checked by its own Unlock.
    checkf(FaceIndex < NumFaces && MipIndex < this->NumMips && !Levels.empty(),
           "Unlock of a mip that was never locked");
    Levels[(SIZE_T)FaceIndex * this->NumMips + MipIndex].Unlock(TEXT("A texture mip"));
  }
};
typedef TNullTexture<FRHITexture2D> FNullTexture2D;
typedef TNullTexture<FRHITextureCube> FNullTextureCube;


// Fills the descriptive fields for textures, surfaces and viewports. Serial is left for the
// tracker, which overwrites it when the record is added.
FNullRHIResourceRecord SizedRecord(UINT SizeX, UINT SizeY, UINT NumMips, EPixelFormat Format, DWORD Flags) {
  FNullRHIResourceRecord Record;
  Record.SizeX = SizeX;
  Record.SizeY = SizeY;
  Record.NumMips = NumMips;
  Record.Format = Format;
  Record.Flags = Flags;
  return Record;
}

// Also used for shaders, where Size is the length of the bytecode and the stride and usage are 0.
FNullRHIResourceRecord BufferRecord(UINT Size, UINT Stride, DWORD Usage) {
  FNullRHIResourceRecord Record;
  Record.Size = Size;
  Record.Stride = Stride;
  Record.Usage = Usage;
  return Record;
}

}  // namespace

// Gives null both when there is no RHI and when another back end is running, because dynamic_cast
// passes a null pointer through and fails on another type. Callers have to test the result.
FNullDynamicRHI* GetNullRHI() { return dynamic_cast<FNullDynamicRHI*>(GDynamicRHI); }

// The context reports draws and clears through Owner, so the link has to be set before the first
// command.
FNullDynamicRHI::FNullDynamicRHI() : Tracker(std::make_shared<FNullRHITracker>()) { Context.Owner = this; }

// Drops only this object's share of the tracker; the tracker itself lives on while something else
// still holds a share.
FNullDynamicRHI::~FNullDynamicRHI() = default;

// State objects pass an empty record, as they have no size, format or usage to report.
FSamplerStateRHIRef FNullDynamicRHI::CreateSamplerState(const FSamplerStateInitializerRHI& Initializer) {
  return new TNullRHIResource<FRHISamplerState>(Tracker, {}, Initializer);
}
FRasterizerStateRHIRef FNullDynamicRHI::CreateRasterizerState(const FRasterizerStateInitializerRHI& Initializer) {
  return new TNullRHIResource<FRHIRasterizerState>(Tracker, {}, Initializer);
}
FDepthStateRHIRef FNullDynamicRHI::CreateDepthState(const FDepthStateInitializerRHI& Initializer) {
  return new TNullRHIResource<FRHIDepthState>(Tracker, {}, Initializer);
}
FStencilStateRHIRef FNullDynamicRHI::CreateStencilState(const FStencilStateInitializerRHI& Initializer) {
  return new TNullRHIResource<FRHIStencilState>(Tracker, {}, Initializer);
}
FBlendStateRHIRef FNullDynamicRHI::CreateBlendState(const FBlendStateInitializerRHI& Initializer) {
  return new TNullRHIResource<FRHIBlendState>(Tracker, {}, Initializer);
}
FVertexDeclarationRHIRef FNullDynamicRHI::CreateVertexDeclaration(const FVertexDeclarationElementList& Elements) {
  return new TNullRHIResource<FRHIVertexDeclaration>(Tracker, {}, Elements);
}
FVertexShaderRHIRef FNullDynamicRHI::CreateVertexShader(const TArray<BYTE>& Code) {
  return new TNullRHIResource<FRHIVertexShader>(Tracker, BufferRecord(Code.Num(), 0, 0), Code);
}
FPixelShaderRHIRef FNullDynamicRHI::CreatePixelShader(const TArray<BYTE>& Code) {
  return new TNullRHIResource<FRHIPixelShader>(Tracker, BufferRecord(Code.Num(), 0, 0), Code);
}
FHullShaderRHIRef FNullDynamicRHI::CreateHullShader(const TArray<BYTE>& Code) {
  return new TNullRHIResource<FRHIHullShader>(Tracker, BufferRecord(Code.Num(), 0, 0), Code);
}
FDomainShaderRHIRef FNullDynamicRHI::CreateDomainShader(const TArray<BYTE>& Code) {
  return new TNullRHIResource<FRHIDomainShader>(Tracker, BufferRecord(Code.Num(), 0, 0), Code);
}
FComputeShaderRHIRef FNullDynamicRHI::CreateComputeShader(const TArray<BYTE>& Code) {
  return new TNullRHIResource<FRHIComputeShader>(Tracker, BufferRecord(Code.Num(), 0, 0), Code);
}
FBoundShaderStateRHIRef FNullDynamicRHI::CreateBoundShaderState(
    FVertexDeclarationRHIParamRef VertexDeclaration, const DWORD* StreamStrides, FVertexShaderRHIParamRef VertexShader,
    FPixelShaderRHIParamRef PixelShader, FHullShaderRHIParamRef HullShader, FDomainShaderRHIParamRef DomainShader) {
  return new TNullRHIResource<FRHIBoundShaderState>(Tracker, {}, VertexDeclaration, StreamStrides, VertexShader,
                                                    PixelShader, HullShader, DomainShader);
}

FIndexBufferRHIRef FNullDynamicRHI::CreateIndexBuffer(UINT Stride, UINT Size, const void* InitialData, DWORD Usage) {
  // Stride is later multiplied by an index count to bound indexed draws, so it has to be the true
  // size of one index.
  checkf(Stride == 2 || Stride == 4, "Index buffers hold 16- or 32-bit indices, not %u bytes", Stride);
  FNullIndexBuffer* Buffer = new FNullIndexBuffer(Tracker, BufferRecord(Size, Stride, Usage), Stride, Size, Usage);
  // InitialData must hold at least Size bytes. Filling Bytes to the full size here is what makes
  // the first lock keep the data instead of zeroing it.
  if (InitialData) Buffer->Data.Bytes.assign((const BYTE*)InitialData, (const BYTE*)InitialData + Size);
  return Buffer;
}

void* FNullDynamicRHI::LockIndexBuffer(FIndexBufferRHIParamRef IndexBuffer, UINT Offset, UINT Size) {
  checkf(IndexBuffer, "Lock of a null index buffer");
  // The cast is not checked at run time, so the buffer must have been created by this RHI. The
  // same holds for the other lock and unlock calls and for viewports.
  return static_cast<FNullIndexBuffer*>(IndexBuffer)
      ->Data.Lock(IndexBuffer->Size, Offset, Size, TEXT("An index buffer"));
}

void FNullDynamicRHI::UnlockIndexBuffer(FIndexBufferRHIParamRef IndexBuffer) {
  checkf(IndexBuffer, "Unlock of a null index buffer");
  static_cast<FNullIndexBuffer*>(IndexBuffer)->Data.Unlock(TEXT("An index buffer"));
}

FVertexBufferRHIRef FNullDynamicRHI::CreateVertexBuffer(UINT Size, const void* InitialData, DWORD Usage) {
  FNullVertexBuffer* Buffer = new FNullVertexBuffer(Tracker, BufferRecord(Size, 0, Usage), Size, Usage);
  if (InitialData) Buffer->Data.Bytes.assign((const BYTE*)InitialData, (const BYTE*)InitialData + Size);
  return Buffer;
}

// The unnamed last argument is ignored: each lock gives the same readable and writable memory,
// with the contents of earlier locks still in it.
void* FNullDynamicRHI::LockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer, UINT Offset, UINT Size, UBOOL) {
  checkf(VertexBuffer, "Lock of a null vertex buffer");
  return static_cast<FNullVertexBuffer*>(VertexBuffer)
      ->Data.Lock(VertexBuffer->Size, Offset, Size, TEXT("A vertex buffer"));
}

void FNullDynamicRHI::UnlockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer) {
  checkf(VertexBuffer, "Unlock of a null vertex buffer");
  static_cast<FNullVertexBuffer*>(VertexBuffer)->Data.Unlock(TEXT("A vertex buffer"));
}

// No pixel memory is allocated here; a texture that is never locked costs only its object and its
// record.
FTexture2DRHIRef FNullDynamicRHI::CreateTexture2D(UINT SizeX, UINT SizeY, EPixelFormat Format, UINT NumMips,
                                                  DWORD Flags) {
  checkf(NumMips > 0, "A texture needs at least one mip");
  return new FNullTexture2D(Tracker, SizedRecord(SizeX, SizeY, NumMips, Format, Flags), SizeX, SizeY, NumMips, Format,
                            Flags);
}

void* FNullDynamicRHI::LockTexture2D(FTexture2DRHIParamRef Texture, UINT MipIndex, UBOOL, UINT& DestStride) {
  checkf(Texture, "Lock of a null texture");
  // A 2D texture is handled as face 0 of 1, so its levels are indexed by mip alone.
  return static_cast<FNullTexture2D*>(Texture)->LockLevel(0, 1, MipIndex, DestStride);
}

void FNullDynamicRHI::UnlockTexture2D(FTexture2DRHIParamRef Texture, UINT MipIndex) {
  checkf(Texture, "Unlock of a null texture");
  static_cast<FNullTexture2D*>(Texture)->UnlockLevel(0, 1, MipIndex);
}

FTextureCubeRHIRef FNullDynamicRHI::CreateTextureCube(UINT Size, EPixelFormat Format, UINT NumMips, DWORD Flags) {
  checkf(NumMips > 0, "A texture needs at least one mip");
  return new FNullTextureCube(Tracker, SizedRecord(Size, Size, NumMips, Format, Flags), Size, NumMips, Format, Flags);
}

void* FNullDynamicRHI::LockTextureCubeFace(FTextureCubeRHIParamRef Texture, UINT FaceIndex, UINT MipIndex, UBOOL,
                                           UINT& DestStride) {
  checkf(Texture, "Lock of a null texture");
  return static_cast<FNullTextureCube*>(Texture)->LockLevel(FaceIndex, 6, MipIndex, DestStride);
}

void FNullDynamicRHI::UnlockTextureCubeFace(FTextureCubeRHIParamRef Texture, UINT FaceIndex, UINT MipIndex) {
  checkf(Texture, "Unlock of a null texture");
  static_cast<FNullTextureCube*>(Texture)->UnlockLevel(FaceIndex, 6, MipIndex);
}

FTexture2DArrayRHIRef FNullDynamicRHI::CreateTexture2DArray(UINT SizeX, UINT SizeY, UINT SizeZ, EPixelFormat Format,
                                                            UINT NumMips, DWORD Flags) {
  checkf(NumMips > 0, "A texture needs at least one mip");
  FNullRHIResourceRecord Record = SizedRecord(SizeX, SizeY, NumMips, Format, Flags);
  // Size carries SizeZ for array and 3D textures, not a number of bytes. Code that adds up record
  // sizes has to tell these types apart.
  Record.Size = SizeZ;
  return new TNullRHIResource<FRHITexture2DArray>(Tracker, Record, SizeX, SizeY, SizeZ, NumMips, Format, Flags);
}

// The trailing data pointer is ignored, so initial contents are neither copied nor kept.
FTexture3DRHIRef FNullDynamicRHI::CreateTexture3D(UINT SizeX, UINT SizeY, UINT SizeZ, EPixelFormat Format, UINT NumMips,
                                                  DWORD Flags, const void*) {
  checkf(NumMips > 0, "A texture needs at least one mip");
  FNullRHIResourceRecord Record = SizedRecord(SizeX, SizeY, NumMips, Format, Flags);
  Record.Size = SizeZ;
  return new TNullRHIResource<FRHITexture3D>(Tracker, Record, SizeX, SizeY, SizeZ, NumMips, Format, Flags);
}

FSurfaceRHIRef FNullDynamicRHI::CreateTargetableSurface(UINT SizeX, UINT SizeY, EPixelFormat Format,
                                                        FTextureRHIParamRef ResolveTargetTexture, DWORD Flags,
                                                        const TCHAR* UsageStr) {
  FNullRHIResourceRecord Record = SizedRecord(SizeX, SizeY, 1, Format, Flags);
  Record.UsageName = UsageStr;
  return new TNullRHIResource<FRHISurface>(Tracker, Record, SizeX, SizeY, Format, Flags, ResolveTargetTexture, FALSE,
                                           UsageStr);
}

namespace {
// Makes a surface flagged as a back buffer, with one mip and no resolve texture. It is a resource
// of its own, with its own record besides that of the viewport.
FSurfaceRHIRef MakeBackBuffer(const std::shared_ptr<FNullRHITracker>& Tracker, UINT SizeX, UINT SizeY) {
  FNullRHIResourceRecord Record = SizedRecord(SizeX, SizeY, 1, PF_A8R8G8B8, 0);
  Record.UsageName = TEXT("BackBuffer");
  return new TNullRHIResource<FRHISurface>(Tracker, Record, SizeX, SizeY, PF_A8R8G8B8, 0u, nullptr, TRUE,
                                           TEXT("BackBuffer"));
}
}  // namespace

FViewportRHIRef FNullDynamicRHI::CreateViewport(void* WindowHandle, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) {
  FNullViewport* Viewport = new FNullViewport(Tracker, SizedRecord(SizeX, SizeY, 0, PF_Unknown, 0), WindowHandle, SizeX,
                                              SizeY, bIsFullscreen);
  Viewport->BackBuffer = MakeBackBuffer(Tracker, SizeX, SizeY);
  return Viewport;
}

void FNullDynamicRHI::ResizeViewport(FViewportRHIParamRef Viewport, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) {
  checkf(Viewport, "Resize of a null viewport");
  FNullViewport* NullViewport = static_cast<FNullViewport*>(Viewport);
  NullViewport->SizeX = SizeX;
  NullViewport->SizeY = SizeY;
  NullViewport->bIsFullscreen = bIsFullscreen;
  // Has to happen before the mutex is taken below. Creating the new surface, and releasing the old
  // one if this was its last reference, both report to the tracker, which locks the same
  // non-recursive mutex; holding it here would deadlock.
  NullViewport->BackBuffer = MakeBackBuffer(Tracker, SizeX, SizeY);
  std::lock_guard<std::mutex> Lock(Tracker->Mutex);
  // The map is keyed by serial, so the viewport is found by comparing resource pointers. Its
  // record is changed in place and keeps its serial, and a resize does not count as a new
  // viewport.
  for (auto& Entry : Tracker->Live) {
    if (Entry.second.Resource == Viewport) {
      Entry.second.SizeX = SizeX;
      Entry.second.SizeY = SizeY;
    }
  }
}

void FNullDynamicRHI::BeginDrawingViewport(FViewportRHIParamRef Viewport) {
  checkf(Viewport, "Drawing of a null viewport");
  checkf(!DrawingViewport, "A viewport is being drawn already");
  DrawingViewport = Viewport;
  // Drawing starts with the back buffer as colour target, no depth target and a viewport over the
  // full surface with depth from 0 to 1. Other bound state, such as the scissor, carries over from
  // before.
  Context.SetRenderTarget(static_cast<FNullViewport*>(Viewport)->BackBuffer, nullptr);
  Context.SetViewport(0, 0, 0.f, Viewport->SizeX, Viewport->SizeY, 1.f);
}

void FNullDynamicRHI::EndDrawingViewport(FViewportRHIParamRef Viewport, UBOOL bPresent, UBOOL bLockToVsync) {
  checkf(Viewport && DrawingViewport == Viewport, "EndDrawingViewport without a matching BeginDrawingViewport");
  DrawingViewport = nullptr;
  Context.SetRenderTarget(nullptr, nullptr);
  // Without a present the frame stays open: the recorded draws and clears remain in the current
  // lists, and those of the next drawing pass are added to them.
  if (!bPresent) return;
  std::lock_guard<std::mutex> Lock(FrameMutex);
  ++NumPresents;
  if (bLockToVsync) ++NumVsyncPresents;
  // The last frame's storage takes the next frame's records: no frame grows its list from nothing.
  std::swap(LastDrawCalls, CurrentDrawCalls);
  CurrentDrawCalls.Reset();
  std::swap(LastClears, CurrentClears);
  CurrentClears.Reset();
  EndFrameDrawCallCount();
}

// Unlike the calls above, this accepts a null viewport and answers with a null reference.
FSurfaceRHIRef FNullDynamicRHI::GetViewportBackBuffer(FViewportRHIParamRef Viewport) {
  return Viewport ? static_cast<FNullViewport*>(Viewport)->BackBuffer : FSurfaceRHIRef();
}

INT FNullDynamicRHI::GetNumCreated(ERHIResourceType Type) const {
  std::lock_guard<std::mutex> Lock(Tracker->Mutex);
  // A type outside the enum's range gives 0 instead of reading past the array.
  return (INT)Type >= 0 && (INT)Type < RRT_Num ? Tracker->NumCreated[Type] : 0;
}

INT FNullDynamicRHI::GetNumLive(ERHIResourceType Type) const {
  std::lock_guard<std::mutex> Lock(Tracker->Mutex);
  return (INT)Type >= 0 && (INT)Type < RRT_Num ? Tracker->NumLive[Type] : 0;
}

// RRT_None selects resources of all types. The map is ordered by serial, so the result runs from
// the oldest to the newest, and it is a copy that can be read without the tracker's mutex.
TArray<FNullRHIResourceRecord> FNullDynamicRHI::GetLiveResources(ERHIResourceType Type) const {
  std::lock_guard<std::mutex> Lock(Tracker->Mutex);
  TArray<FNullRHIResourceRecord> Result;
  for (const auto& Entry : Tracker->Live) {
    if (Type == RRT_None || Entry.second.Type == Type) Result.AddItem(Entry.second);
  }
  return Result;
}

// Returns a copy, since another thread may add to the list or swap it as soon as FrameMutex is
// released.
TArray<FNullRHIDrawCall> FNullDynamicRHI::GetCurrentFrameDrawCalls() const {
  std::lock_guard<std::mutex> Lock(FrameMutex);
  return CurrentDrawCalls;
}

TArray<FNullRHIDrawCall> FNullDynamicRHI::GetLastFrameDrawCalls() const {
  std::lock_guard<std::mutex> Lock(FrameMutex);
  return LastDrawCalls;
}

TArray<FNullRHIClear> FNullDynamicRHI::GetCurrentFrameClears() const {
  std::lock_guard<std::mutex> Lock(FrameMutex);
  return CurrentClears;
}

TArray<FNullRHIClear> FNullDynamicRHI::GetLastFrameClears() const {
  std::lock_guard<std::mutex> Lock(FrameMutex);
  return LastClears;
}

INT FNullDynamicRHI::GetNumPresents() const {
  std::lock_guard<std::mutex> Lock(FrameMutex);
  return NumPresents;
}

INT FNullDynamicRHI::GetNumVsyncPresents() const {
  std::lock_guard<std::mutex> Lock(FrameMutex);
  return NumVsyncPresents;
}

void FNullDynamicRHI::RecordDrawCall(const FNullRHIDrawCall& DrawCall) {
  // Counted before the limit is applied, so the draw call count stays right even when the recorded
  // list is full and drops later calls.
  CountDrawCall();
  std::lock_guard<std::mutex> Lock(FrameMutex);
  if (CurrentDrawCalls.Num() < MaxRecordedDrawCallsPerFrame) CurrentDrawCalls.AddItem(DrawCall);
}

void FNullDynamicRHI::RecordClear(const FNullRHIClear& ClearRecord) {
  std::lock_guard<std::mutex> Lock(FrameMutex);
  // Clears share the draw calls' limit value but are counted against their own list.
  if (CurrentClears.Num() < MaxRecordedDrawCallsPerFrame) CurrentClears.AddItem(ClearRecord);
}

void FNullRHICommandContext::SetStreamSource(UINT StreamIndex, FVertexBufferRHIParamRef VertexBuffer, UINT Stride,
                                             UINT, UINT) {
  checkf(StreamIndex < MaxVertexElementCount, "Stream %u out of range", StreamIndex);
  StreamSources[StreamIndex] = VertexBuffer;
  StreamStrides[StreamIndex] = Stride;
}

// The maxima are corner coordinates, not sizes. They equal the surface size in
// BeginDrawingViewport only because the minima there are 0.
void FNullRHICommandContext::SetViewport(UINT MinX, UINT MinY, FLOAT MinZ, UINT MaxX, UINT MaxY, FLOAT MaxZ) {
  ViewportMinX = MinX;
  ViewportMinY = MinY;
  ViewportMinZ = MinZ;
  ViewportMaxX = MaxX;
  ViewportMaxY = MaxY;
  ViewportMaxZ = MaxZ;
}

// The rectangle is stored even when the scissor is off; a draw record copies only the enabled
// flag.
void FNullRHICommandContext::SetScissorRect(UBOOL bEnable, UINT MinX, UINT MinY, UINT MaxX, UINT MaxY) {
  bScissorEnabled = bEnable;
  ScissorMinX = MinX;
  ScissorMinY = MinY;
  ScissorMaxX = MaxX;
  ScissorMaxY = MaxY;
}

void FNullRHICommandContext::SetPixelSamplerState(UINT SamplerIndex, FSamplerStateRHIParamRef NewState) {
  checkf(SamplerIndex < MaxTextureSlots, "Sampler %u out of range", SamplerIndex);
  PixelSamplerStates[SamplerIndex] = NewState;
}

void FNullRHICommandContext::SetPixelTexture(UINT TextureIndex, FTextureRHIParamRef NewTexture) {
  checkf(TextureIndex < MaxTextureSlots, "Texture slot %u out of range", TextureIndex);
  PixelTextures[TextureIndex] = NewTexture;
}

void FNullRHICommandContext::SetVertexShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes,
                                                      const void* NewValue) {
  // Bytes are counted even when NewValue is null, in which case the value stored earlier stays.
  // Vertex and pixel parameters add to the same counter.
  NumShaderParameterBytes += NumBytes;
  if (!NewValue) return;
  const BYTE* Bytes = static_cast<const BYTE*>(NewValue);
  // Values are kept per exact buffer and base index, and overlapping writes are not merged. After
  // 16 bytes at base 0 and then 4 bytes at base 4, a query for base 0 still returns the first 16
  // bytes unchanged.
  VertexShaderConstants[{BufferIndex, BaseIndex}].assign(Bytes, Bytes + NumBytes);
}

// Finds only a value written at exactly this base index, not one that lies inside a longer write.
// OutBytes is emptied first, so it holds nothing when FALSE is returned.
UBOOL FNullRHICommandContext::GetVertexShaderConstant(UINT BufferIndex, UINT BaseIndex, TArray<BYTE>& OutBytes) const {
  OutBytes.Empty();
  const auto Found = VertexShaderConstants.find({BufferIndex, BaseIndex});
  if (Found == VertexShaderConstants.end()) return FALSE;
  for (const BYTE Byte : Found->second) OutBytes.AddItem(Byte);
  return TRUE;
}

void FNullRHICommandContext::SetPixelShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes,
                                                     const void* NewValue) {
  NumShaderParameterBytes += NumBytes;
  if (!NewValue) return;
  const BYTE* Bytes = static_cast<const BYTE*>(NewValue);
  PixelShaderConstants[{BufferIndex, BaseIndex}].assign(Bytes, Bytes + NumBytes);
}

UBOOL FNullRHICommandContext::GetPixelShaderConstant(UINT BufferIndex, UINT BaseIndex, TArray<BYTE>& OutBytes) const {
  OutBytes.Empty();
  const auto Found = PixelShaderConstants.find({BufferIndex, BaseIndex});
  if (Found == PixelShaderConstants.end()) return FALSE;
  for (const BYTE Byte : Found->second) OutBytes.AddItem(Byte);
  return TRUE;
}

void FNullRHICommandContext::SetRenderTarget(FSurfaceRHIParamRef NewRenderTarget,
                                             FSurfaceRHIParamRef NewDepthStencilTarget) {
  RenderTarget = NewRenderTarget;
  DepthStencilTarget = NewDepthStencilTarget;
}

// Counts the request only; no contents are copied to the resolve texture.
void FNullRHICommandContext::CopyToResolveTarget(FSurfaceRHIParamRef, UBOOL, const FResolveParams&) { ++NumResolves; }

// Takes a snapshot of the state bound at this moment, so later state changes do not alter draws
// already recorded. Of the pixel textures only slot 0 is kept.
void FNullRHICommandContext::RecordDraw(ENullRHIDrawKind Kind, EPrimitiveType PrimitiveType, UINT NumPrimitives,
                                        UINT NumVertices) {
  FNullRHIDrawCall DrawCall;
  DrawCall.Kind = Kind;
  DrawCall.PrimitiveType = PrimitiveType;
  DrawCall.NumPrimitives = NumPrimitives;
  DrawCall.NumVertices = NumVertices;
  DrawCall.Texture0 = PixelTextures[0];
  DrawCall.RenderTarget = RenderTarget;
  DrawCall.DepthStencilTarget = DepthStencilTarget;
  DrawCall.DepthState = DepthState;
  DrawCall.bScissorEnabled = bScissorEnabled;
  DrawCall.BoundShaderState = BoundShaderState;
  DrawCall.PixelShader = BoundPixelShader;
  DrawCall.ColorWriteMask = ColorWriteMask;
  DrawCall.ViewportMinX = ViewportMinX;
  DrawCall.ViewportMinY = ViewportMinY;
  DrawCall.ViewportMaxX = ViewportMaxX;
  DrawCall.ViewportMaxY = ViewportMaxY;
  Owner->RecordDrawCall(DrawCall);
}

void FNullRHICommandContext::DrawPrimitive(EPrimitiveType PrimitiveType, UINT, UINT NumPrimitives) {
  RecordDraw(NRDK_Draw, PrimitiveType, NumPrimitives, GetVertexCountForPrimitiveCount(NumPrimitives, PrimitiveType));
}

void FNullRHICommandContext::DrawIndexedPrimitive(FIndexBufferRHIParamRef IndexBuffer, EPrimitiveType PrimitiveType,
                                                  INT, UINT, UINT NumVertices, UINT StartIndex, UINT NumPrimitives) {
  checkf(IndexBuffer, "Indexed draw without an index buffer");
  const UINT NumIndices = GetVertexCountForPrimitiveCount(NumPrimitives, PrimitiveType);
  // The sum and the product are done in 64 bits so that large arguments cannot wrap and pass. Two
  // triangles from index 6 need indices up to 12, which with a stride of 2 is 24 bytes that the
  // buffer must hold.
  checkf((QWORD)(StartIndex + (QWORD)NumIndices) * IndexBuffer->Stride <= IndexBuffer->Size,
         "Indexed draw reads past its index buffer (%u indices from %u)", NumIndices, StartIndex);
  RecordDraw(NRDK_DrawIndexed, PrimitiveType, NumPrimitives, NumVertices);
}

void FNullRHICommandContext::BeginDrawPrimitiveUp(EPrimitiveType PrimitiveType, UINT NumPrimitives, UINT NumVertices,
                                                  UINT VertexDataStride, void*& OutVertexData) {
  // Both kinds of draw from memory share the UP fields, so neither may begin while the other is
  // open.
  checkf(!bInDrawUP && !bInDrawIndexedUP, "BeginDrawPrimitiveUp inside another draw from memory");
  bInDrawUP = TRUE;
  UPPrimitiveType = PrimitiveType;
  UPNumPrimitives = NumPrimitives;
  UPNumVertices = NumVertices;
  UPVertexData.Empty((INT)(NumVertices * VertexDataStride));
  // Vertices the caller does not write read as zero. The memory belongs to the context and is
  // reused by the next draw from memory, so the pointer must not be kept after the matching End
  // call.
  UPVertexData.AddZeroed((INT)(NumVertices * VertexDataStride));
  OutVertexData = UPVertexData.GetData();
}

void FNullRHICommandContext::EndDrawPrimitiveUp() {
  checkf(bInDrawUP, "EndDrawPrimitiveUp without BeginDrawPrimitiveUp");
  bInDrawUP = FALSE;
  // The draw is recorded here and not at Begin, so it shows the state bound when the draw ends.
  RecordDraw(NRDK_DrawUP, UPPrimitiveType, UPNumPrimitives, UPNumVertices);
}

void FNullRHICommandContext::BeginDrawIndexedPrimitiveUp(EPrimitiveType PrimitiveType, UINT NumPrimitives,
                                                         UINT NumVertices, UINT VertexDataStride, void*& OutVertexData,
                                                         UINT, UINT NumIndices, UINT IndexDataStride,
                                                         void*& OutIndexData) {
  checkf(!bInDrawUP && !bInDrawIndexedUP, "BeginDrawIndexedPrimitiveUp inside another draw from memory");
  bInDrawIndexedUP = TRUE;
  UPPrimitiveType = PrimitiveType;
  UPNumPrimitives = NumPrimitives;
  UPNumVertices = NumVertices;
  UPVertexData.Empty((INT)(NumVertices * VertexDataStride));
  UPVertexData.AddZeroed((INT)(NumVertices * VertexDataStride));
  UPIndexData.Empty((INT)(NumIndices * IndexDataStride));
  UPIndexData.AddZeroed((INT)(NumIndices * IndexDataStride));
  OutVertexData = UPVertexData.GetData();
  OutIndexData = UPIndexData.GetData();
}

void FNullRHICommandContext::EndDrawIndexedPrimitiveUp() {
  checkf(bInDrawIndexedUP, "EndDrawIndexedPrimitiveUp without BeginDrawIndexedPrimitiveUp");
  bInDrawIndexedUP = FALSE;
  RecordDraw(NRDK_DrawIndexedUP, UPPrimitiveType, UPNumPrimitives, UPNumVertices);
}

// Values are recorded together with their flags, so a reader should look at Color, Depth or
// Stencil only when the matching flag is set.
void FNullRHICommandContext::Clear(UBOOL bClearColor, const FLinearColor& Color, UBOOL bClearDepth, FLOAT Depth,
                                   UBOOL bClearStencil, DWORD Stencil) {
  FNullRHIClear Record;
  Record.bClearColor = bClearColor;
  Record.Color = Color;
  Record.bClearDepth = bClearDepth;
  Record.Depth = Depth;
  Record.bClearStencil = bClearStencil;
  Record.Stencil = Stencil;
  Record.RenderTarget = RenderTarget;
  Owner->RecordClear(Record);
}
