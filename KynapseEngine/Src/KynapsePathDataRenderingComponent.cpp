/*
 * Draws navigation data as coloured triangle meshes. The component holds one record per render
 * entry, pairing it with a family and a set of GPU buffers that start out empty. A scene proxy
 * copies these records when it is made, and its draw call fills the buffers the first time an
 * entry has vertices. The buffers belong to the component and are shared with the proxy by
 * pointer, while the proxy owns just its material wrappers. Removing a record waits for the
 * rendering thread, so the buffers are not freed while a release command is still queued.
 */
#include "KynapsePathDataRenderingComponent.h"

#include "KynapseDebugDraw.h"
#include "KynapseEngine.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"

#include <cstring>

IMPLEMENT_CLASS(UKynapsePathDataRenderingComponent) {}

namespace {
const FName& FamilyColorParameter() {
  static const FName Name(TEXT("FamilyColor"));
  return Name;
}

// The colour a family draws with: its own, red, green and blue inverted when it asks so.
FLinearColor FamilyDrawColor(const UKynapsePathdataFamily* _Family) {
  // Draws white for a record without a family.
  if (!_Family) return FLinearColor(1.f, 1.f, 1.f, 1.f);
  FColor Color = _Family->FamilyColor;
  // Alpha is left alone: a red of 200 becomes 55, while an alpha of 255 stays 255.
  if (_Family->bInvertColor) {
    Color.R = 255 - Color.R;
    Color.G = 255 - Color.G;
    Color.B = 255 - Color.B;
  }
  return FLinearColor(Color.R / 255.f, Color.G / 255.f, Color.B / 255.f, Color.A / 255.f);
}

UMaterialInterface* FamilyMaterial(const UKynapsePathdataFamily* _Family) {
  UMaterialInterface* Material = _Family ? _Family->FamilyMaterial : nullptr;
  // Falls back to the engine's default material, and can still return null before GEngine exists,
  // so callers have to check the result.
  if (!Material && GEngine) Material = GEngine->DefaultMaterial;
  return Material;
}

// Releases on the rendering thread, waits for it, then frees.
void ReleaseResources(FKynapsePathDataGPUResources* _Resources) {
  if (!_Resources) return;
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(ReleaseKynapsePathDataResources, FKynapsePathDataGPUResources*, Resources,
                                             _Resources, { Resources->Release(); });
  // The queued command holds the raw pointer. The fence returns once the rendering thread has
  // passed that command, which is what allows the delete below.
  FRenderCommandFence Fence;
  Fence.BeginFence();
  Fence.Wait();
  delete _Resources;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// GPU resources.

FKynapsePathDataGPUResources::~FKynapsePathDataGPUResources() { Release(); }

// Uploads the CPU array into a static buffer. The array is kept afterwards, so the buffer can be
// filled again from it if the resource is initialised anew. A failed creation or lock leaves the
// contents unset without reporting it.
void FKynapsePathDataGPUResources::FNavMeshVertexBuffer::InitRHI() {
  const UINT Size = (UINT)Vertices.Num() * sizeof(FKynapseNavMeshVertex);
  VertexBufferRHI = RHICreateVertexBuffer(Size, nullptr, RUF_Static);
  if (!VertexBufferRHI) return;
  if (void* Data = RHILockVertexBuffer(VertexBufferRHI, 0, Size, FALSE)) {
    memcpy(Data, Vertices.GetData(), Size);
    RHIUnlockVertexBuffer(VertexBufferRHI);
  }
}

void FKynapsePathDataGPUResources::FNavMeshIndexBuffer::InitRHI() {
  const UINT Size = (UINT)Indices.Num() * sizeof(DWORD);
  // The stride is four bytes, matching the DWORD indices that Create writes.
  IndexBufferRHI = RHICreateIndexBuffer(sizeof(DWORD), Size, nullptr, RUF_Static);
  if (!IndexBufferRHI) return;
  if (void* Data = RHILockIndexBuffer(IndexBufferRHI, 0, Size)) {
    memcpy(Data, Indices.GetData(), Size);
    RHIUnlockIndexBuffer(IndexBufferRHI);
  }
}

void FKynapsePathDataGPUResources::Create(const FKynapseRenderEntry& _Entry) {
  // Whole triangles only, each corner with its colour.
  const INT Count = Min(_Entry.Vertices.Num(), _Entry.Colors.Num()) / 3 * 3;
  // With 10 vertices and 8 colours the count is 8 / 3 * 3 = 6, so two triangles are built. A count
  // of zero leaves the resources uncreated, and the proxy tries again on its next draw.
  if (mbCreated || Count == 0) return;
  // All vertices share one basis, with the tangent along X and the normal along Z. In a packed
  // normal 255 stands for 1 and 128 for about 0.
  FPackedNormal TangentX;
  TangentX.X = 255;
  TangentX.Y = 128;
  TangentX.Z = 128;
  TangentX.W = 127;
  FPackedNormal TangentZ;
  TangentZ.X = 128;
  TangentZ.Y = 128;
  TangentZ.Z = 255;
  TangentZ.W = 255;
  mVertexBuffer.Vertices.Empty(Count);
  mIndexBuffer.Indices.Empty(Count);
  for (INT Index = 0; Index < Count; ++Index) {
    FKynapseNavMeshVertex Vertex;
    Vertex.Position = _Entry.Vertices[Index];
    Vertex.TangentX = TangentX;
    Vertex.TangentZ = TangentZ;
    Vertex.Color = _Entry.Colors[Index];
    // The entry's own alpha is dropped, so vertex colours are opaque whatever the source held.
    Vertex.Color.A = 255;
    mVertexBuffer.Vertices.AddItem(Vertex);
    // Corners are not shared between triangles, so the indices simply count up: 0, 1, 2 for the
    // first triangle, 3, 4, 5 for the second.
    mIndexBuffer.Indices.AddItem((DWORD)Index);
  }
  constexpr UINT Stride = sizeof(FKynapseNavMeshVertex);
  FLocalVertexFactory::FDataType Data;
  Data.PositionComponent =
      FVertexStreamComponent(&mVertexBuffer, offsetof(FKynapseNavMeshVertex, Position), Stride, VET_Float3);
  Data.TextureCoordinates =
      FVertexStreamComponent(&mVertexBuffer, offsetof(FKynapseNavMeshVertex, TexCoord), Stride, VET_Float2);
  Data.TangentBasisComponents[0] =
      FVertexStreamComponent(&mVertexBuffer, offsetof(FKynapseNavMeshVertex, TangentX), Stride, VET_PackedNormal);
  Data.TangentBasisComponents[1] =
      FVertexStreamComponent(&mVertexBuffer, offsetof(FKynapseNavMeshVertex, TangentZ), Stride, VET_PackedNormal);
  Data.ColorComponent = FVertexStreamComponent(&mVertexBuffer, offsetof(FKynapseNavMeshVertex, Color), Stride, VET_Color);
  mVertexFactory.SetData(Data);
  // The buffers come first because the factory's streams point at them; Release goes the other way
  // and lets the factory go before the buffers.
  mVertexBuffer.InitResource();
  mIndexBuffer.InitResource();
  mVertexFactory.InitResource();
  mNumTriangles = (UINT)Count / 3;
  mbCreated = TRUE;
}

// Clearing the flag lets Create run again. The destructor calls this too, so it has to stand being
// called twice: ReleaseResources has already run it on the rendering thread by then.
void FKynapsePathDataGPUResources::Release() {
  mVertexFactory.ReleaseResource();
  mVertexBuffer.ReleaseResource();
  mIndexBuffer.ReleaseResource();
  mNumTriangles = 0;
  mbCreated = FALSE;
}

// ---------------------------------------------------------------------------------------------
// The component.

void UKynapsePathDataRenderingComponent::AddRecord(FKynapseRenderEntry* _Entry, UKynapsePathdataFamily* _Family) {
  FKynapsePathDataRenderRecord Record;
  Record.Entry = _Entry;
  Record.Family = _Family;
  // No GPU work happens here; the proxy calls Create when it first draws the entry. The same entry
  // added twice gives two records, of which FindRecord returns the first.
  Record.Resources = new FKynapsePathDataGPUResources;
  mRecords.AddItem(Record);
}

const FKynapsePathDataRenderRecord* UKynapsePathDataRenderingComponent::FindRecord(const FKynapseRenderEntry* _Entry) const {
  for (const FKynapsePathDataRenderRecord& Record : mRecords) {
    if (Record.Entry == _Entry) return &Record;
  }
  return nullptr;
}

// Removes the first record of the entry and returns FALSE if there is none. Proxies hold copies of
// the Resources pointer, so no proxy made while the record existed may draw after this call.
UBOOL UKynapsePathDataRenderingComponent::RemoveRecord(FKynapseRenderEntry* _Entry) {
  for (INT Index = 0; Index < mRecords.Num(); ++Index) {
    if (mRecords[Index].Entry != _Entry) continue;
    ReleaseResources(mRecords[Index].Resources);
    mRecords.Remove(Index);
    mRecords.Shrink();
    return TRUE;
  }
  return FALSE;
}

// Each pass removes one record, since the last record's entry is bound to be found. Each pass also
// waits once for the rendering thread.
void UKynapsePathDataRenderingComponent::RemoveAllRecords() {
  while (mRecords.Num()) RemoveRecord(mRecords.Last().Entry);
}

void UKynapsePathDataRenderingComponent::UpdateBounds() {
  FBox Box;
  for (const FKynapsePathDataRenderRecord& Record : mRecords) {
    if (Record.Entry) Box += Record.Entry->GetBox();
  }
  // With no records or no valid boxes the bounds collapse to a point of zero radius at the origin.
  Bounds = Box.IsValid ? FBoxSphereBounds(Box) : FBoxSphereBounds(FVector(), FVector(), 0.f);
}

// The proxy is a snapshot of the records, so records added later show up once a new proxy is made.
FPrimitiveSceneProxy* UKynapsePathDataRenderingComponent::CreateSceneProxy() {
  return new FKynapsePathDataSceneProxy(this);
}

void UKynapsePathDataRenderingComponent::BeginDestroy() {
  RemoveAllRecords();
  Super::BeginDestroy();
}

// ---------------------------------------------------------------------------------------------
// The proxy.

UBOOL FKynapseFamilyColorMaterialProxy::GetVectorValue(FName _ParameterName, FLinearColor* _OutValue) const {
  // The family colour is answered here and other names go to the parent material. A null output
  // pointer still returns TRUE for the family colour.
  if (_ParameterName == FamilyColorParameter()) {
    if (_OutValue) *_OutValue = mColor;
    return TRUE;
  }
  return mParent ? mParent->GetVectorValue(_ParameterName, _OutValue) : FALSE;
}

FKynapsePathDataSceneProxy::FKynapsePathDataSceneProxy(const UKynapsePathDataRenderingComponent* _Component)
    : FPrimitiveSceneProxy(_Component) {
  for (const FKynapsePathDataRenderRecord& Record : _Component->mRecords) {
    FProxyRecord Copy;
    Copy.Entry = Record.Entry;
    Copy.Resources = Record.Resources;
    const UMaterialInterface* Material = FamilyMaterial(Record.Family);
    // The colour is worked out now and stored in the wrapper, so a later change to the family does
    // not reach an existing proxy. The parent may be null.
    Copy.Material = new FKynapseFamilyColorMaterialProxy(Material ? Material->GetRenderProxy() : nullptr,
                                                          FamilyDrawColor(Record.Family));
    if (Material) {
      const FMaterialViewRelevance Relevance = Material->GetViewRelevance();
      // The relevance flags are the union over the records' materials: one translucent family is
      // enough to put the whole proxy in the translucent pass as well.
      mMaterialRelevance.bOpaque |= Relevance.bOpaque;
      mMaterialRelevance.bMasked |= Relevance.bMasked;
      mMaterialRelevance.bTranslucent |= Relevance.bTranslucent;
      mMaterialRelevance.bLit |= Relevance.bLit;
    }
    mRecords.AddItem(Copy);
  }
}

FKynapsePathDataSceneProxy::~FKynapsePathDataSceneProxy() {
  // Entries and GPU resources are left alone, as they belong to the component's side.
  for (FProxyRecord& Record : mRecords) delete Record.Material;
}

FPrimitiveViewRelevance FKynapsePathDataSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  // Dynamic relevance is what makes the renderer call DrawDynamicElements for this proxy.
  Relevance.bDynamicRelevance = IsShown(_View);
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  Relevance.AddMaterialRelevance(mMaterialRelevance);
  return Relevance;
}

void FKynapsePathDataSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                     UINT _DPGIndex, DWORD /*_Flags*/) {
  // The renderer may call this for several depth groups, and drawing in one keeps the mesh from
  // appearing twice.
  if (!_PDI || _DPGIndex != GetDepthPriorityGroup(_View)) return;
  for (FProxyRecord& Record : mRecords) {
    if (!Record.Resources || !Record.Entry) continue;
    // Create initialises render resources, which has to happen on the rendering thread, and this
    // call runs there. Entries still without vertices are looked at again on later draws.
    if (!Record.Resources->IsCreated() && GIsRHIInitialized && Record.Entry->Vertices.Num()) {
      Record.Resources->Create(*Record.Entry);
    }
    if (!Record.Resources->IsCreated()) continue;
    FMeshElement Mesh;
    Mesh.VertexFactory = &Record.Resources->GetVertexFactory();
    Mesh.IndexBuffer = &Record.Resources->GetIndexBuffer();
    Mesh.MaterialRenderProxy = Record.Material;
    // The vertices are in world space.
    Mesh.LocalToWorld = FMatrix::Identity;
    Mesh.WorldToLocal = FMatrix::Identity;
    Mesh.FirstIndex = 0;
    Mesh.NumPrimitives = Record.Resources->GetNumTriangles();
    Mesh.MinVertexIndex = 0;
    // Vertices are not shared, so 4 triangles use vertices 0 to 11. Created resources hold at
    // least one triangle, so the subtraction cannot wrap below zero.
    Mesh.MaxVertexIndex = Record.Resources->GetNumTriangles() * 3 - 1;
    Mesh.Type = PT_TriangleList;
    Mesh.DepthPriorityGroup = (BYTE)_DPGIndex;
    _PDI->DrawMesh(Mesh);
  }
}

DWORD FKynapsePathDataSceneProxy::GetMemoryFootprint() const {
  return (DWORD)(sizeof(*this) + GetAllocatedSize() + mRecords.Num() * sizeof(FProxyRecord));
}
