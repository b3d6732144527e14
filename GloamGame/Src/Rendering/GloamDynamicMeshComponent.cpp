/*
 * Shows triangle meshes that the game builds at run time, such as view-facing ribbons and a cube.
 * The builders fill vertex and index lists and end in SetMeshData, which stores them in the
 * component, works out the local bounds and sends copies to the scene proxy. The proxy checks the
 * indices, turns the lists into GPU buffers and draws them. With a rendering thread running, the
 * copies keep the two threads off each other's lists. Two locked pools, shared by both threads,
 * recycle the lists and the proxies' memory.
 */
#include "GloamDynamicMeshComponent.h"

#include "RHI.h"
#include "RenderingThread.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnOutputDevice.h"

#include <cstring>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
// Without the address checker the macros only evaluate their arguments, so the pool code below
// needs no conditions of its own.
#define ASAN_POISON_MEMORY_REGION(Address, Size) ((void)(Address), (void)(Size))
#define ASAN_UNPOISON_MEMORY_REGION(Address, Size) ((void)(Address), (void)(Size))
#endif

IMPLEMENT_CLASS(UGloamDynamicMeshComponent) {
  PROPERTY(Material, CPF_Edit);
  PROPERTY_BOOL(bLocalBounds, CPF_Edit);
  PROPERTY(LocalBoundsMin, CPF_Edit);
  PROPERTY(LocalBoundsMax, CPF_Edit);
  PROPERTY(Indices);
}
IMPLEMENT_CLASS(UGloamRopeMeshComponent) {}

UGloamDynamicMeshComponent::~UGloamDynamicMeshComponent() = default;

// Turns the stored minimum and maximum into engine bounds. From (0,0,0) to (6,8,0) the extent and
// the origin are both (3,4,0) and the sphere's radius is 5.
void UGloamDynamicMeshComponent::UpdateBounds() {
  const FVector Extent = (LocalBoundsMax - LocalBoundsMin) * 0.5f;
  const FVector Origin = LocalBoundsMin + Extent;
  // Local vertices need the component's matrix. Otherwise the positions are in the world already,
  // and transforming them would move the bounds away from the mesh.
  if (bLocalBounds) {
    Bounds = FBoxSphereBounds(FBox(Origin - Extent, Origin + Extent).TransformBy(LocalToWorld));
  } else {
    Bounds = FBoxSphereBounds(Origin, Extent, Extent.Size());
  }
}

UMaterialInterface* UGloamDynamicMeshComponent::GetMaterial(INT _ElementIndex) const {
  UMaterialInterface* Drawn = _ElementIndex == 0 ? Material : nullptr;
  // A missing material, or an element other than 0, falls back to the engine's default; without an
  // engine the result is null, which the proxy's constructor checks for.
  if (!Drawn && GEngine) Drawn = GEngine->DefaultMaterial;
  return Drawn;
}

namespace {

// The lists a proxy lets go of (replaced, or with the proxy), kept for the next copies: a rope
// sends its mesh every frame and re-attaches, so without them each frame would allocate four.
// The game thread takes, the rendering thread gives back; a few of each are kept.
class FDynamicMeshListPool {
public:
  // _Out stays as it is when the pool is empty, and the caller's list then allocates on its first
  // assignment.
  template <class T> void Take(TArray<T>& _Out) {
    std::lock_guard<std::mutex> Guard(mLock);
    TArray<TArray<T>>& Free = FreeLists<T>();
    if (Free.Num() > 0) _Out = Free.Pop(FALSE);
  }
  template <class T> void Give(TArray<T>& _List) {
    // A list that owns no memory is not worth a place.
    if (_List.Max() == 0) return;
    std::lock_guard<std::mutex> Guard(mLock);
    TArray<TArray<T>>& Free = FreeLists<T>();
    // With the pool full, the list stays with the caller and is freed in the usual way.
    if (Free.Num() >= MaxKept) return;
    // Drops the elements but keeps the memory, which is what the pool is for.
    _List.Reset();
    Free.AddItem(std::move(_List));
  }

private:
  enum { MaxKept = 8 };
  template <class T> TArray<TArray<T>>& FreeLists();
  std::mutex mLock;
  TArray<TArray<FGloamDynamicMeshVertex>> mFreeVertices;
  TArray<TArray<INT>> mFreeIndices;
};
// One specialisation per element type; another type would find no definition to link to.
template <> TArray<TArray<FGloamDynamicMeshVertex>>& FDynamicMeshListPool::FreeLists() { return mFreeVertices; }
template <> TArray<TArray<INT>>& FDynamicMeshListPool::FreeLists() { return mFreeIndices; }

// Never destroyed: a proxy may go after the program's statics.
FDynamicMeshListPool& GetDynamicMeshListPool() {
  static FDynamicMeshListPool* const Pool = new FDynamicMeshListPool;
  return *Pool;
}

// The memory of deleted proxies, for the next ones. A kept block is poisoned for the address
// checker, so a proxy used after the rendering thread deleted it is still caught.
class FDynamicMeshProxyMemory {
public:
  void* Take() {
    std::lock_guard<std::mutex> Guard(mLock);
    if (mNumFree == 0) return nullptr;
    void* Block = mFree[--mNumFree];
    // The block has to be usable again before it is handed out, as a new proxy is built in it at
    // once.
    ASAN_UNPOISON_MEMORY_REGION(Block, sizeof(FGloamDynamicMeshSceneProxy));
    return Block;
  }
  // FALSE when enough are kept: the caller frees it.
  UBOOL Give(void* _Block) {
    std::lock_guard<std::mutex> Guard(mLock);
    if (mNumFree == MaxKept) return FALSE;
    // Done under the lock and before the block is listed, so it cannot be poisoned after another
    // thread has taken it.
    ASAN_POISON_MEMORY_REGION(_Block, sizeof(FGloamDynamicMeshSceneProxy));
    mFree[mNumFree++] = _Block;
    return TRUE;
  }

private:
  enum { MaxKept = 8 };
  std::mutex mLock;
  void* mFree[MaxKept] = {};
  INT mNumFree = 0;
};

// Never destroyed: a proxy may go after the program's statics.
FDynamicMeshProxyMemory& GetDynamicMeshProxyMemory() {
  static FDynamicMeshProxyMemory* const Memory = new FDynamicMeshProxyMemory;
  return *Memory;
}

// The proxy takes its own copies of the lists, on the rendering thread.
void SendMeshToProxy(FGloamDynamicMeshSceneProxy* _Proxy, const TArray<FGloamDynamicMeshVertex>& _Vertices,
                     const TArray<INT>& _Indices) {
  TArray<FGloamDynamicMeshVertex> VertexCopy;
  TArray<INT> IndexCopy;
  // The pooled lists bring only capacity; the assignments below copy into it when it is large
  // enough.
  GetDynamicMeshListPool().Take(VertexCopy);
  GetDynamicMeshListPool().Take(IndexCopy);
  VertexCopy = _Vertices;
  IndexCopy = _Indices;
  // The copies exist before the command is queued, so the component may change its own lists at
  // once. The command holds a plain pointer, so the proxy has to live until it has run.
  if (GIsThreadedRendering) {
    ENQUEUE_UNIQUE_RENDER_COMMAND_THREEPARAMETER(TransferVerticesCommand, FGloamDynamicMeshSceneProxy*, Target, _Proxy,
                                                 TArray<FGloamDynamicMeshVertex>, NewVertices, std::move(VertexCopy),
                                                 TArray<INT>, NewIndices, std::move(IndexCopy),
                                                 { Target->TransferVertices(NewVertices, NewIndices); });
  } else {
    _Proxy->TransferVertices(VertexCopy, IndexCopy);
  }
}

// Fewer than three of either cannot form a triangle. The index values are checked later, in
// TransferVertices.
UBOOL IsUsableMesh(const TArray<FGloamDynamicMeshVertex>& _Vertices, const TArray<INT>& _Indices) {
  return _Vertices.Num() >= 3 && _Indices.Num() >= 3;
}

// A vector no longer than 0.0001 comes back unchanged, so the result is not always of unit length.
FVector SafeNormalOf(const FVector& _V) { return _V.SizeSquared() > 1e-8f ? _V.SafeNormal(1e-8f) : _V; }

// Clamped to 0..1, the colour channels through the 2.2 curve, then to bytes.
FColor RibbonColor(const FLinearColor& _C) {
  auto Channel = [](FLOAT _Value, UBOOL _bGamma) {
    FLOAT V = Clamp(_Value, 0.f, 1.f);
    // Only colour is curved: 0.5 becomes about 0.73 and then 186, while an alpha of 0.5 becomes
    // 127, as the fraction is cut off.
    if (_bGamma) V = appPow(V, 0.45454544f);
    return (BYTE)Clamp(appTrunc(V * 255.f), 0, 255);
  };
  return FColor(Channel(_C.R, TRUE), Channel(_C.G, TRUE), Channel(_C.B, TRUE), Channel(_C.A, FALSE));
}
}  // namespace

FPrimitiveSceneProxy* UGloamDynamicMeshComponent::CreateSceneProxy() {
  FGloamDynamicMeshSceneProxy* Proxy = new FGloamDynamicMeshSceneProxy(this);
  // The constructor takes no mesh, so the lists follow straight away. Lists too short for a
  // triangle may be sent too; the proxy then draws nothing.
  SendMeshToProxy(Proxy, Vertices, Indices);
  return Proxy;
}

void UGloamDynamicMeshComponent::SetMeshData(TArray<FGloamDynamicMeshVertex>& _Vertices, TArray<INT>& _Indices,
                                             UBOOL _bCopy) {
  // Nothing was drawn and nothing would be, so the work is skipped. If only the new mesh is
  // unusable the update goes on, as the old one must disappear.
  if (!IsUsableMesh(Vertices, Indices) && !IsUsableMesh(_Vertices, _Indices)) return;
  if (_bCopy) {
    Vertices = _Vertices;
    Indices = _Indices;
  } else {
    // The swap leaves the component's old lists with the caller, who must clear them before
    // filling them again.
    std::swap(Vertices, _Vertices);
    std::swap(Indices, _Indices);
  }
  LocalBoundsMin = FVector();
  LocalBoundsMax = FVector();
  if (Vertices.Num() > 2) {
    // The box starts inside out so that the first vertex sets both ends, given positions within
    // 524288 of the origin on each axis.
    LocalBoundsMin = FVector(524288.f, 524288.f, 524288.f);
    LocalBoundsMax = FVector(-524288.f, -524288.f, -524288.f);
    for (const FGloamDynamicMeshVertex& Vertex : Vertices) {
      LocalBoundsMin = LocalBoundsMin.ComponentMin(Vertex.Position);
      LocalBoundsMax = LocalBoundsMax.ComponentMax(Vertex.Position);
    }
  }
  BeginDeferredReattach();
  // The reattach is deferred, so the proxy in use gets the new mesh as well. Without a proxy,
  // CreateSceneProxy sends the lists later.
  if (FGloamDynamicMeshSceneProxy* Proxy = static_cast<FGloamDynamicMeshSceneProxy*>(GetSceneProxy())) {
    SendMeshToProxy(Proxy, Vertices, Indices);
  }
}

void UGloamDynamicMeshComponent::ClearMesh() {
  TArray<FGloamDynamicMeshVertex> NoVertices;
  TArray<INT> NoIndices;
  // After the swap the old lists are in the locals, so their memory goes on return.
  SetMeshData(NoVertices, NoIndices, FALSE);
}

void UGloamDynamicMeshComponent::BuildRibbon(const TArray<FVector>& _Points, const FVector& _ViewPoint,
                                             FLOAT _WidthStart, FLOAT _WidthEnd, FLOAT _UStart, FLOAT _UEnd,
                                             FLOAT _VStart, FLOAT _VEnd, FLOAT _VTileLength,
                                             const FLinearColor& _ColorA0, const FLinearColor& _ColorB0,
                                             const FLinearColor& _ColorA1, const FLinearColor& _ColorB1) {
  const INT N = _Points.Num();
  // A single point has no direction to build on; the earlier mesh is removed rather than left
  // standing.
  if (N <= 1) {
    ClearMesh();
    return;
  }
  // The side of a segment seen along its own direction falls back to the last side that worked.
  FVector Reference;
  UBOOL bHasReference = FALSE;
  // Looks ahead for the first segment not seen end on, so that even the first points have a
  // direction to fall back to. The limit is a squared sine: 0.0001 means an angle of about 0.6
  // degrees.
  for (INT i = 1; i < N && !bHasReference; ++i) {
    const FVector Segment = SafeNormalOf(_Points(i) - _Points(i - 1));
    const FVector ToView = SafeNormalOf(_ViewPoint - _Points(i));
    if ((Segment ^ ToView).SizeSquared() > 0.0001f) {
      Reference = Segment;
      bHasReference = TRUE;
    }
  }
  if (!bHasReference) Reference = SafeNormalOf(_Points(N - 1) - _Points(N - 2));

  TArray<FGloamDynamicMeshVertex> NewVertices;
  TArray<FVector> Sides;
  TArray<FLOAT> Along;
  const FPackedNormal TangentX(FVector(1, 0, 0));
  const FPackedNormal TangentZ(FVector(0, 0, 1));
  FLOAT Length = 0.f;
  // The first pass finds each point's side and the length up to it. Final positions, V and colours
  // wait for the second, because they need the total length.
  for (INT j = 0; j < N; ++j) {
    // Points 0 and 1 share the first segment; each later point uses the segment that ends at it.
    const INT s = Max(j - 1, 0);
    const FVector Segment = _Points(s + 1) - _Points(s);
    const FVector D = SafeNormalOf(Segment);
    const FVector V = SafeNormalOf(_ViewPoint - _Points(j));
    // A side at right angles to both the segment and the line of sight turns the flat of the
    // ribbon to the viewer. A segment along X seen from above on Z gives (0,-1,0).
    FVector S = D ^ V;
    // Seen end on, the product is too short to give a direction, so the last good segment
    // direction stands in for the line of sight.
    if (S.SizeSquared() < 0.0001f) S = D ^ Reference;
    else Reference = D;
    S = SafeNormalOf(S);
    // Point 0 adds nothing, as its segment lies ahead of it.
    if (j > 0) Length += Segment.Size();
    Sides.AddItem(S);
    Along.AddItem(Length);
    FGloamDynamicMeshVertex First, Second;
    First.Position = S;
    First.TexCoord[0] = _UStart;
    First.TexCoord[1] = Length;
    Second.Position = -S;
    Second.TexCoord[0] = _UEnd;
    Second.TexCoord[1] = Length;
    First.TangentX = Second.TangentX = TangentX;
    First.TangentZ = Second.TangentZ = TangentZ;
    NewVertices.AddItem(First);
    NewVertices.AddItem(Second);
  }

  // A ribbon of no length (all points at one place) runs its ranges from their starts.
  const FLOAT Total = Along(N - 1);
  const UBOOL bHasLength = Total > 0.f;
  for (INT j = 0; j < N; ++j) {
    const FLOAT f = bHasLength ? Along(j) / Total : 0.f;
    // The widths are full widths: from 10 to 20, the point half way along gets 15, so 7.5 to each
    // side.
    const FLOAT HalfWidth = ((_WidthEnd - _WidthStart) * f + _WidthStart) * 0.5f;
    FGloamDynamicMeshVertex& First = NewVertices(2 * j);
    FGloamDynamicMeshVertex& Second = NewVertices(2 * j + 1);
    First.Position = _Points(j) + Sides(j) * HalfWidth;
    Second.Position = _Points(j) - Sides(j) * HalfWidth;
    const FLOAT x = _VTileLength > 0.f ? Along(j) / _VTileLength : (bHasLength ? Along(j) / Total : 0.f);
    // Splitting off the whole tiles lets the V range repeat per tile. With a tile length of 100
    // and a range from 0 to 1, a point 250 along has x 2.5, k 2 and r 0.5, and V becomes 2.5.
    FLOAT k = (FLOAT)appTrunc(x);
    const FLOAT r = x - k;
    // A falling range counts the whole tiles down. For a range from 1 to 0 and a ribbon 400 long,
    // the same point gets k -2, and V is -0.5 + 1 - 2 = -1.5.
    if (_VStart > _VEnd) k = (bHasLength ? (FLOAT)appTrunc(_VTileLength / Total) : 0.f) - k;
    First.TexCoord[1] = Second.TexCoord[1] = (_VEnd - _VStart) * r + _VStart + k;
    First.Color = RibbonColor(_ColorA0 + (_ColorA1 - _ColorA0) * f);
    Second.Color = RibbonColor(_ColorB0 + (_ColorB1 - _ColorB0) * f);
  }

  TArray<INT> NewIndices;
  // Two triangles join each pair of vertices to the next: the first segment gives 0, 2, 1 and 1,
  // 2, 3. Three points make 6 vertices and 12 indices.
  for (INT i = 0; i <= N - 2; ++i) {
    const INT g = 2 + 2 * i;
    const INT Triangles[6] = {g - 2, g, g - 1, g - 1, g, g + 1};
    for (INT Index : Triangles) NewIndices.AddItem(Index);
  }
  SetMeshData(NewVertices, NewIndices, FALSE);
}

// ----------------------------------------------------------------------------------------------
// The cube.

IMPLEMENT_CLASS(AGloamDynamicMeshCube) { PROPERTY(CubeMaterial, CPF_Edit); }

AGloamDynamicMeshCube::AGloamDynamicMeshCube() {
  UGloamDynamicMeshComponent* Mesh = CreateComponent<UGloamDynamicMeshComponent>(TEXT("DynamicMesh0"));
  // The cube's vertices are local, so bounds and drawing must both apply the component's matrix.
  Mesh->bLocalBounds = 1;
  Components.AddItem(Mesh);
}

// Takes the first match in the component list and gives null when there is none, which callers
// have to check.
UGloamDynamicMeshComponent* AGloamDynamicMeshCube::GetMeshComponent() const {
  for (UActorComponent* Component : Components) {
    if (UGloamDynamicMeshComponent* Mesh = Cast<UGloamDynamicMeshComponent>(Component)) return Mesh;
  }
  return nullptr;
}

void AGloamDynamicMeshCube::BuildCube() {
  UGloamDynamicMeshComponent* Mesh = GetMeshComponent();
  if (!Mesh) return;
  // The six faces are turns of the top one; 16384 is a quarter turn and 32768 a half turn.
  const FRotator Faces[6] = {FRotator(0, 0, 0),     FRotator(16384, 0, 0), FRotator(-16384, 0, 0),
                             FRotator(0, 0, 16384), FRotator(0, 0, -16384), FRotator(32768, 0, 0)};
  // Corners at 1 and -1 make the cube 2 units wide before any scaling.
  const FVector Corners[4] = {FVector(-1, -1, 1), FVector(-1, 1, 1), FVector(1, 1, 1), FVector(1, -1, 1)};
  const FLOAT UVs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  TArray<FGloamDynamicMeshVertex> NewVertices;
  TArray<INT> NewIndices;
  for (const FRotator& Face : Faces) {
    const FRotationMatrix Turn(Face);
    // Each face has four vertices of its own, because normals differ between faces that meet at a
    // corner; the cube has 24 vertices and 36 indices. c is the face's first vertex: the second
    // face has c = 4 and indices 4, 5, 6, 4, 6, 7.
    const INT c = NewVertices.Num();
    for (INT Corner = 0; Corner < 4; ++Corner) {
      FGloamDynamicMeshVertex Vertex;
      Vertex.Position = Turn.TransformNormal(Corners[Corner]);
      Vertex.TexCoord[0] = UVs[Corner][0];
      Vertex.TexCoord[1] = UVs[Corner][1];
      Vertex.Color = FColor(0xFFFFFFFFu);
      Vertex.TangentX = FPackedNormal(Turn.GetAxis(0));
      // The rotation's third axis is the turned up vector, which is the normal of the turned top
      // face.
      Vertex.TangentZ = FPackedNormal(Turn.GetAxis(2));
      NewVertices.AddItem(Vertex);
    }
    const INT Face6[6] = {c, c + 1, c + 2, c, c + 2, c + 3};
    for (INT Index : Face6) NewIndices.AddItem(Index);
  }
  Mesh->SetMeshData(NewVertices, NewIndices, FALSE);
}

void AGloamDynamicMeshCube::PostLoad() {
  Super::PostLoad();
  UGloamDynamicMeshComponent* Mesh = GetMeshComponent();
  if (!Mesh) return;
  // Set before BuildCube starts the reattach, so that the next proxy reads it. A null material
  // leaves the choice to GetMaterial.
  Mesh->Material = CubeMaterial;
  BuildCube();
}

void AGloamDynamicMeshCube::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  UGloamDynamicMeshComponent* Mesh = GetMeshComponent();
  if (Mesh && CubeMaterial) Mesh->Material = CubeMaterial;
}

// ----------------------------------------------------------------------------------------------
// The proxy.

FGloamDynamicMeshSceneProxy::FGloamDynamicMeshSceneProxy(const UGloamDynamicMeshComponent* _Component)
    : FPrimitiveSceneProxy(_Component), mbLocalBounds(_Component->bLocalBounds) {
  // Read once, on creation: a changed material shows only with a new proxy.
  if (const UMaterialInterface* Material = _Component->GetMaterial(0)) {
    mMaterialRenderProxy = Material->GetRenderProxy();
    mMaterialRelevance = Material->GetViewRelevance();
  }
}

static_assert(alignof(FGloamDynamicMeshSceneProxy) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
              "the kept blocks come from the plain operator new");

void* FGloamDynamicMeshSceneProxy::operator new(std::size_t _Size) {
  // Kept blocks have exactly this size; a larger derived class has to go to the general heap.
  if (_Size == sizeof(FGloamDynamicMeshSceneProxy)) {
    if (void* Block = GetDynamicMeshProxyMemory().Take()) return Block;
  }
  return ::operator new(_Size);
}

// The destructor has already run, so this is raw memory. It goes to the pool, or to the heap when
// the pool is full or the size differs.
void FGloamDynamicMeshSceneProxy::operator delete(void* _Memory, std::size_t _Size) noexcept {
  if (!_Memory) return;
  if (_Size == sizeof(FGloamDynamicMeshSceneProxy) && GetDynamicMeshProxyMemory().Give(_Memory)) return;
  ::operator delete(_Memory);
}

FGloamDynamicMeshSceneProxy::~FGloamDynamicMeshSceneProxy() {
  // The GPU resources are released before the lists they were filled from move to the pool.
  ReleaseBuffers();
  GetDynamicMeshListPool().Give(mVertexBuffer.Vertices);
  GetDynamicMeshListPool().Give(mIndexBuffer.Indices);
}

void FGloamDynamicMeshSceneProxy::ReleaseBuffers() {
  // The factory goes first because its streams point at the vertex buffer.
  mVertexFactory.ReleaseResource();
  mVertexBuffer.ReleaseResource();
  mIndexBuffer.ReleaseResource();
}

void FGloamDynamicMeshSceneProxy::FDynamicVertexBuffer::InitRHI() {
  // InitRHI reads the list when the resource is initialised, so the vertices must be in place by
  // then.
  const UINT Size = (UINT)Vertices.Num() * sizeof(FGloamDynamicMeshVertex);
  VertexBufferRHI = RHICreateVertexBuffer(Size, nullptr, RUF_Static);
  if (!VertexBufferRHI) return;
  if (void* Data = RHILockVertexBuffer(VertexBufferRHI, 0, Size, FALSE)) {
    memcpy(Data, Vertices.GetData(), Size);
    RHIUnlockVertexBuffer(VertexBufferRHI);
  }
}

void FGloamDynamicMeshSceneProxy::FDynamicIndexBuffer::InitRHI() {
  const UINT Size = (UINT)Indices.Num() * sizeof(INT);
  // The stride tells the RHI that indices are full INTs, so a mesh may have more than 65536
  // vertices.
  IndexBufferRHI = RHICreateIndexBuffer(sizeof(INT), Size, nullptr, RUF_Static);
  if (!IndexBufferRHI) return;
  if (void* Data = RHILockIndexBuffer(IndexBufferRHI, 0, Size)) {
    memcpy(Data, Indices.GetData(), Size);
    RHIUnlockIndexBuffer(IndexBufferRHI);
  }
}

void FGloamDynamicMeshSceneProxy::TransferVertices(TArray<FGloamDynamicMeshVertex>& _Vertices, TArray<INT>& _Indices) {
  // The old mesh goes first and the counts fall to zero, so each early return below leaves a proxy
  // that draws nothing.
  ReleaseBuffers();
  mNumPrimitives = 0;
  mMaxVertexIndex = 0;
  if (_Vertices.Num() < 3 || _Indices.Num() < 3) return;
  // An index past the vertices would read outside the vertex buffer.
  for (const INT Index : _Indices) {
    if (Index < 0 || Index >= _Vertices.Num()) {
      warnf(TEXT("Dynamic mesh: index %d outside its %d vertices; the mesh is not drawn"), Index, _Vertices.Num());
      return;
    }
  }
  // The replaced lists go to the pool before the moves overwrite them.
  GetDynamicMeshListPool().Give(mVertexBuffer.Vertices);
  GetDynamicMeshListPool().Give(mIndexBuffer.Indices);
  mVertexBuffer.Vertices = std::move(_Vertices);
  mIndexBuffer.Indices = std::move(_Indices);

  // The streams share one interleaved buffer: each starts at its member's offset and steps a whole
  // vertex at a time.
  constexpr UINT Stride = sizeof(FGloamDynamicMeshVertex);
  FLocalVertexFactory::FDataType Data;
  Data.PositionComponent = FVertexStreamComponent(&mVertexBuffer, offsetof(FGloamDynamicMeshVertex, Position), Stride,
                                                  VET_Float3);
  Data.TextureCoordinates = FVertexStreamComponent(&mVertexBuffer, offsetof(FGloamDynamicMeshVertex, TexCoord),
                                                   Stride, VET_Float2);
  Data.ColorComponent =
      FVertexStreamComponent(&mVertexBuffer, offsetof(FGloamDynamicMeshVertex, Color), Stride, VET_Color);
  Data.TangentBasisComponents[0] =
      FVertexStreamComponent(&mVertexBuffer, offsetof(FGloamDynamicMeshVertex, TangentX), Stride, VET_PackedNormal);
  Data.TangentBasisComponents[1] =
      FVertexStreamComponent(&mVertexBuffer, offsetof(FGloamDynamicMeshVertex, TangentZ), Stride, VET_PackedNormal);
  mVertexFactory.SetData(Data);

  // The factory comes after the vertex buffer that its streams refer to.
  mVertexBuffer.InitResource();
  mIndexBuffer.InitResource();
  mVertexFactory.InitResource();

  // The cube's 36 indices give 12 triangles, and its 24 vertices a highest index of 23. A count
  // above zero lets DrawDynamicElements draw again.
  mNumPrimitives = (UINT)mIndexBuffer.Indices.Num() / 3;
  mMaxVertexIndex = (UINT)mVertexBuffer.Vertices.Num() - 1;
  mElementLocalToWorld = FMatrix::Identity;
  mElementWorldToLocal = FMatrix::Identity;
}

FPrimitiveViewRelevance FGloamDynamicMeshSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  // Dynamic relevance is what makes the renderer call DrawDynamicElements.
  Relevance.bDynamicRelevance = IsShown(_View);
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  Relevance.AddMaterialRelevance(mMaterialRelevance);
  return Relevance;
}

void FGloamDynamicMeshSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                      UINT _DPGIndex, DWORD /*_Flags*/) {
  // The group test keeps the mesh from being drawn again in another depth group's pass.
  if (!_PDI || mNumPrimitives == 0 || _DPGIndex != GetDepthPriorityGroup(_View)) return;
  FMeshElement Mesh;
  Mesh.VertexFactory = &mVertexFactory;
  Mesh.IndexBuffer = &mIndexBuffer;
  Mesh.MaterialRenderProxy = mMaterialRenderProxy;
  if (mbLocalBounds) {
    Mesh.LocalToWorld = GetLocalToWorld();
    Mesh.WorldToLocal = GetLocalToWorld().InverseSafe();
    // A mirroring scale such as (-1,1,1) has a negative determinant and reverses the triangles'
    // winding, so culling has to flip with it.
    Mesh.ReverseCulling = GetLocalToWorld().Determinant() < 0.f;
  } else {
    // The vertices are in the world already.
    Mesh.LocalToWorld = mElementLocalToWorld;
    Mesh.WorldToLocal = mElementWorldToLocal;
  }
  Mesh.FirstIndex = 0;
  Mesh.NumPrimitives = mNumPrimitives;
  Mesh.MinVertexIndex = 0;
  Mesh.MaxVertexIndex = mMaxVertexIndex;
  Mesh.Type = PT_TriangleList;
  Mesh.DepthPriorityGroup = (BYTE)_DPGIndex;
  _PDI->DrawMesh(Mesh);
}

DWORD FGloamDynamicMeshSceneProxy::GetMemoryFootprint() const {
  // Counts Max rather than Num, since spare capacity takes memory too.
  return sizeof(*this) + GetAllocatedSize() + (DWORD)(mVertexBuffer.Vertices.Max() * sizeof(FGloamDynamicMeshVertex)) +
         (DWORD)(mIndexBuffer.Indices.Max() * sizeof(INT));
}
