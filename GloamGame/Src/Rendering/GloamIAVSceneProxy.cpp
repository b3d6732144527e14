/*
 * Turns the mesh instances of a component into batches that are submitted as static elements.
 * BuildGroupsAndBuckets sorts instances into groups, whose geometry is merged through each
 * instance's transform, and buckets, which pair one shared mesh with a record per instance. Each
 * FIAVBatch fills its arrays when its resource is initialised, then makes buffers and a vertex
 * factory from them. FIAVSceneProxy owns the batches and releases them before a rebuild and on
 * destruction. A second proxy withholds static relevance until after the first view that shows it.
 */
#include "GloamIAVSceneProxy.h"

#include "RHI.h"
#include "UnMaterial.h"
#include "UnStaticMeshComponent.h"

#include <cmath>
#include <cstring>

namespace {

// The first interaction with a kind of 5 or less wins, even if a later one has a higher kind; kind
// 6 is passed over. If none fits, the default record is returned.
FIAVLightMapRecord RecordOf(const FGloamIAVInstance& _Instance) {
  FIAVLightMapRecord Record;
  for (const FGloamIAVLightMapInteraction& Interaction : _Instance.LightMaps) {
    if (Interaction.Kind <= 5) {
      Record.CoordinateScale = Interaction.CoordinateScale;
      Record.CoordinateBias = Interaction.CoordinateBias;
      for (INT Texture = 0; Texture < 3; ++Texture) Record.Textures[Texture] = Interaction.Textures[Texture];
      Record.Kind = Interaction.Kind;
      return Record;
    }
  }
  return Record;
}

UBOOL IsHighRenderingSetting() {
  const INT Setting = FIAVSceneProxy::RenderingSetting();
  return Setting >= 4 && Setting <= 8;
}

// Maps each component from -1..1 to a byte: -1 gives 0, 0 gives 128, and 1 gives floor(255.5) =
// 255. Clamping guards against rounding just outside that range. The fourth byte is fixed at 127.
void PackTangent(TArray<BYTE>& _Out, const FVector& _V) {
  const FVector N = _V.SizeSquared() > 1e-8f ? _V.SafeNormal(1e-8f) : FVector();
  const FLOAT Parts[3] = {N.X, N.Y, N.Z};
  for (FLOAT Part : Parts) _Out.AddItem((BYTE)Clamp(appFloor(Part * 127.5f + 128.f), 0, 255));
  _Out.AddItem(127);
}

// Writes four bytes, the low byte of each half first, which is how a little-endian machine reads
// VET_Half2.
void PackHalf2(TArray<BYTE>& _Out, FLOAT _U, FLOAT _V) {
  const WORD Halves[2] = {IAVFloatToHalf(_U), IAVFloatToHalf(_V)};
  for (WORD Half : Halves) {
    _Out.AddItem((BYTE)(Half & 0xFF));
    _Out.AddItem((BYTE)(Half >> 8));
  }
}

// Row i: the i-th component of the three axes and of the translation; then the light map's
// coordinate scale and bias (zeros without a light map).
void AppendInstanceRecord(TArray<FLOAT>& _Out, const FMatrix& _Transform, const FIAVLightMapRecord& _LightMap) {
  for (INT Row = 0; Row < 4; ++Row) {
    // The swapped subscripts transpose the matrix, so the translation ends up as the fourth float
    // of the first three rows. With the four light map floats below, a record is 20 floats or 80
    // bytes; INSTANCE_STRIDE and the five 16-byte streams in InitRHI must match this.
    for (INT Col = 0; Col < 4; ++Col) _Out.AddItem(_Transform.M[Col][Row]);
  }
  const UBOOL bHasLightMap = _LightMap.Kind != IAVLIGHTMAP_None;
  _Out.AddItem(bHasLightMap ? _LightMap.CoordinateScale.X : 0.f);
  _Out.AddItem(bHasLightMap ? _LightMap.CoordinateScale.Y : 0.f);
  _Out.AddItem(bHasLightMap ? _LightMap.CoordinateBias.X : 0.f);
  _Out.AddItem(bHasLightMap ? _LightMap.CoordinateBias.Y : 0.f);
}

// A zero divisor gives 1, so in BuildShared a mesh that is flat along an axis keeps its scale
// there.
FLOAT SafeRatio(FLOAT _A, FLOAT _B) { return _B != 0.f ? _A / _B : 1.f; }

}  // namespace

// Converts by moving the exponent from a bias of 127 to one of 15 and cutting the mantissa from 23
// bits to 10. For 1.0 the exponent becomes 15 and the result is 0x3C00.
WORD IAVFloatToHalf(FLOAT _Value) {
  DWORD Bits;
  memcpy(&Bits, &_Value, sizeof(Bits));
  const WORD Sign = (WORD)((Bits >> 16) & 0x8000);
  const INT Exponent = (INT)((Bits >> 23) & 0xFF) - 127 + 15;
  const DWORD Mantissa = Bits & 0x7FFFFF;
  // Infinity, NaN and magnitudes from 65536 up become the largest finite half, 65504, with the
  // sign kept.
  if (((Bits >> 23) & 0xFF) == 0xFF || Exponent >= 31) return Sign | 0x7BFF;
  // Magnitudes below 2^-14 become a signed zero; no subnormal halves are made.
  if (Exponent <= 0) return Sign;
  // The low 13 mantissa bits are dropped, so the value is rounded towards zero.
  return Sign | (WORD)(Exponent << 10) | (WORD)(Mantissa >> 13);
}

// Compares as many textures as the kind uses: one for 3, two for 4, three for 5. Kind 6 matches
// nothing, not even an equal record. Scale and bias are left out because BuildMerged re-expresses
// each instance's coordinates in those of the batch.
UBOOL FIAVLightMapRecord::Matches(const FIAVLightMapRecord& _Other) const {
  if (Kind != _Other.Kind) return FALSE;
  switch (Kind) {
    case 3: return Textures[0] == _Other.Textures[0];
    case 4: return Textures[0] == _Other.Textures[0] && Textures[1] == _Other.Textures[1];
    case 5:
      return Textures[0] == _Other.Textures[0] && Textures[1] == _Other.Textures[1] && Textures[2] == _Other.Textures[2];
    case 6: return FALSE;
    default: return TRUE;
  }
}

void FBatchedStaticMeshVertexFactory::InitRHI() {
  // Emptied first so that a second initialisation does not add its streams to the old ones.
  Streams.Empty();
  FVertexDeclarationElementList Elements;
  AccessStreamComponent(mData.PositionComponent, VEU_Position, 0, Elements);
  AccessStreamComponent(mData.TangentBasisComponents[0], VEU_Tangent, 0, Elements);
  AccessStreamComponent(mData.TangentBasisComponents[1], VEU_Normal, 0, Elements);
  AccessStreamComponent(mData.ColorComponent, VEU_Color, 0, Elements);
  for (INT Set = 0; Set < 2; ++Set) AccessStreamComponent(mData.TextureCoordinates[Set], VEU_TextureCoordinate, (BYTE)Set, Elements);
  for (INT Row = 0; Row < 5; ++Row) {
    // The mesh uses texture coordinate sets 0 and 1; the instance record takes sets 4 to 8.
    AccessStreamComponent(mData.InstanceStreams[Row], VEU_TextureCoordinate, (BYTE)(4 + Row), Elements);
  }
  InitDeclaration(Elements);
}

void FIAVBatch::FBatchVertexBuffer::InitRHI() {
  // An empty array makes no buffer.
  if (Size == 0) return;
  VertexBufferRHI = RHICreateVertexBuffer(Size, Data, RUF_Static);
}

void FIAVBatch::FBatchIndexBuffer::InitRHI() {
  if (Size == 0) return;
  IndexBufferRHI = RHICreateIndexBuffer(sizeof(DWORD), Size, Data, RUF_Static);
}

// Bakes the instances into one vertex and index list, using the last LOD of each mesh, so each
// mesh must have at least one. InstanceIndices must already have passed the mesh entry checks of
// BuildGroupsAndBuckets, as the lookups here are not checked.
void FIAVBatch::BuildMerged() {
  const UGloamIAVComponent* Component = Proxy->GetComponent();
  TriangleTotal = 0;
  VertexTotal = 0;
  for (INT Index : InstanceIndices) {
    const FStaticMeshLODModel& LOD = Component->MeshEntries(Component->Instances(Index).MeshIndex).Mesh->LODModels.Last();
    TriangleTotal += LOD.GetNumTriangles();
    VertexTotal += LOD.GetNumVertices();
  }
  Indices.Empty();
  Positions.Empty();
  Attributes.Empty();
  InstanceData.Empty();
  // Counts the vertices already appended. After a first mesh of 24 vertices, index 0 of the second
  // becomes 24.
  DWORD VertexBase = 0;
  for (INT Index : InstanceIndices) {
    const FGloamIAVInstance& Instance = Component->Instances(Index);
    const FStaticMeshLODModel& LOD = Component->MeshEntries(Instance.MeshIndex).Mesh->LODModels.Last();
    // A mirroring transform turns the triangles over; swapping two corners turns them back.
    const UBOOL bMirrored = Instance.Transform.Determinant() < 0.f;
    for (INT Triangle = 0; Triangle + 2 < LOD.Indices.Num(); Triangle += 3) {
      const DWORD A = VertexBase + (DWORD)LOD.Indices(Triangle);
      const DWORD B = VertexBase + (DWORD)LOD.Indices(Triangle + 1);
      const DWORD C = VertexBase + (DWORD)LOD.Indices(Triangle + 2);
      Indices.AddItem(A);
      Indices.AddItem(bMirrored ? C : B);
      Indices.AddItem(bMirrored ? B : C);
    }
    const FIAVLightMapRecord LightMap = RecordOf(Instance);
    // Each vertex adds 20 attribute bytes: two tangents, two UV pairs and a colour, 4 bytes each.
    // Missing source data is replaced by defaults rather than skipped, because a shorter vertex
    // would shift those after it against the offsets set in InitRHI.
    for (INT Vertex = 0; Vertex < LOD.GetNumVertices(); ++Vertex) {
      Positions.AddItem(Instance.Transform.TransformFVector(LOD.Positions(Vertex)));
      PackTangent(Attributes, LOD.TangentX.IsValidIndex(Vertex) ? Instance.Transform.TransformNormal(LOD.TangentX(Vertex))
                                                                  : FVector());
      PackTangent(Attributes, LOD.TangentZ.IsValidIndex(Vertex) ? Instance.Transform.TransformNormal(LOD.TangentZ(Vertex))
                                                                  : FVector());
      const FVector2D UV0 = LOD.UVs[0].IsValidIndex(Vertex) ? LOD.UVs[0](Vertex) : FVector2D();
      // A mesh with a single UV set uses it for the light map as well.
      const INT SecondSet = LOD.NumTexCoords >= 2 ? 1 : 0;
      const FVector2D UV1 = LOD.UVs[SecondSet].IsValidIndex(Vertex) ? LOD.UVs[SecondSet](Vertex) : FVector2D();
      PackHalf2(Attributes, UV0.X, UV0.Y);
      // Solves for the coordinate that lands on the instance's own light map spot once the batch's
      // scale and bias are applied. With own scale 0.25 and bias 0.5, batch scale 0.25 and bias 0,
      // a U of 0.4 becomes (0.1 + 0.5) / 0.25 = 2.4, and 2.4 * 0.25 gives back 0.6.
      PackHalf2(Attributes,
                SafeRatio(UV1.X * LightMap.CoordinateScale.X + LightMap.CoordinateBias.X - BatchLightMap.CoordinateBias.X,
                          BatchLightMap.CoordinateScale.X),
                SafeRatio(UV1.Y * LightMap.CoordinateScale.Y + LightMap.CoordinateBias.Y - BatchLightMap.CoordinateBias.Y,
                          BatchLightMap.CoordinateScale.Y));
      // Opaque white.
      for (INT Byte = 0; Byte < 4; ++Byte) Attributes.AddItem(0xFF);
    }
    VertexBase += (DWORD)LOD.GetNumVertices();
    AppendInstanceRecord(InstanceData, Instance.Transform, LightMap);
  }
}

// Stretches the shared mesh so that its bounds fill those of the mesh each instance really has. On
// one axis, a shared centre of 10 with extent 5 and an own centre of 30 with extent 20 give scale
// 4 and shift 30 - 40 = -10, which takes the shared edges 5 and 15 to 10 and 50.
void FIAVBatch::BuildShared() {
  const UGloamIAVComponent* Component = Proxy->GetComponent();
  InstanceData.Empty();
  FVector SharedOrigin, SharedExtent;
  SharedMesh->GetRenderBounds().GetCenterAndExtents(SharedOrigin, SharedExtent);
  for (INT Index : InstanceIndices) {
    const FGloamIAVInstance& Instance = Component->Instances(Index);
    FVector OwnOrigin, OwnExtent;
    Component->MeshEntries(Instance.MeshIndex).Mesh->GetRenderBounds().GetCenterAndExtents(OwnOrigin, OwnExtent);
    const FVector Scale(SafeRatio(OwnExtent.X, SharedExtent.X), SafeRatio(OwnExtent.Y, SharedExtent.Y),
                        SafeRatio(OwnExtent.Z, SharedExtent.Z));
    const FVector Shift = OwnOrigin - SharedOrigin * Scale;
    // Applied from left to right: scale, then shift, then the instance's placement. Shift is
    // worked out from the scaled centre, so swapping the first two would misplace the mesh.
    const FMatrix Stretched = FScaleMatrix(Scale) * FTranslationMatrix(Shift) * Instance.Transform;
    AppendInstanceRecord(InstanceData, Stretched, RecordOf(Instance));
  }
  // Needs at least one LOD, which DrawStaticElements checks before it sets SharedMesh.
  // MakeMeshElement reads the same LOD for its counts.
  const FStaticMeshLODModel& LOD = SharedMesh->LODModels(0);
  Indices.Empty();
  for (INT Index : LOD.Indices) Indices.AddItem((DWORD)Index);
  mSharedVertices.Empty();
  for (INT Vertex = 0; Vertex < LOD.GetNumVertices(); ++Vertex) {
    const FVector& P = LOD.Positions(Vertex);
    mSharedVertices.AddItem(P.X);
    mSharedVertices.AddItem(P.Y);
    mSharedVertices.AddItem(P.Z);
  }
}

void FIAVBatch::InitRHI() {
  // The arrays must be complete before the buffers take their Data pointers, since adding items
  // later could move the storage.
  if (SharedMesh) BuildShared();
  else BuildMerged();
  mIndexBuffer.Data = Indices.GetData();
  mIndexBuffer.Size = (UINT)Indices.Num() * sizeof(DWORD);
  mIndexBuffer.InitResource();
  mInstanceBuffer.Data = InstanceData.GetData();
  mInstanceBuffer.Size = (UINT)InstanceData.Num() * sizeof(FLOAT);
  mInstanceBuffer.InitResource();
  FBatchedStaticMeshVertexFactory::FDataType Data;
  for (INT Row = 0; Row < 5; ++Row) {
    Data.InstanceStreams[Row] = FVertexStreamComponent(&mInstanceBuffer, 16 * Row, INSTANCE_STRIDE, VET_Float4);
  }
  if (SharedMesh) {
    mSharedVertexBuffer.Data = mSharedVertices.GetData();
    mSharedVertexBuffer.Size = (UINT)mSharedVertices.Num() * sizeof(FLOAT);
    mSharedVertexBuffer.InitResource();
    // A shared batch feeds just positions, 12 bytes each, and the instance rows; the tangent, UV
    // and colour streams are set for merged batches alone.
    Data.PositionComponent = FVertexStreamComponent(&mSharedVertexBuffer, 0, 12, VET_Float3);
    SharedFactory.SetData(Data);
    SharedFactory.InitResource();
    return;
  }
  mPositionBuffer.Data = Positions.GetData();
  mPositionBuffer.Size = (UINT)Positions.Num() * sizeof(FVector);
  mPositionBuffer.InitResource();
  mAttributeBuffer.Data = Attributes.GetData();
  mAttributeBuffer.Size = (UINT)Attributes.Num();
  mAttributeBuffer.InitResource();
  Data.PositionComponent = FVertexStreamComponent(&mPositionBuffer, 0, 12, VET_Float3);
  Data.TangentBasisComponents[0] = FVertexStreamComponent(&mAttributeBuffer, 0, ATTRIBUTE_STRIDE, VET_PackedNormal);
  Data.TangentBasisComponents[1] = FVertexStreamComponent(&mAttributeBuffer, 4, ATTRIBUTE_STRIDE, VET_PackedNormal);
  Data.TextureCoordinates[0] = FVertexStreamComponent(&mAttributeBuffer, 8, ATTRIBUTE_STRIDE, VET_Half2);
  Data.TextureCoordinates[1] = FVertexStreamComponent(&mAttributeBuffer, 12, ATTRIBUTE_STRIDE, VET_Half2);
  Data.ColorComponent = FVertexStreamComponent(&mAttributeBuffer, 16, ATTRIBUTE_STRIDE, VET_Color);
  MergedFactory.SetData(Data);
  MergedFactory.InitResource();
}

void FIAVBatch::ReleaseRHI() {
  // The factories go before the buffers that their streams point to.
  MergedFactory.ReleaseResource();
  SharedFactory.ReleaseResource();
  mPositionBuffer.ReleaseResource();
  mAttributeBuffer.ReleaseResource();
  mInstanceBuffer.ReleaseResource();
  mSharedVertexBuffer.ReleaseResource();
  mIndexBuffer.ReleaseResource();
}

// The element points at this batch's index buffer and factory, so the batch must outlive its use.
FMeshElement FIAVBatch::MakeMeshElement() const {
  FMeshElement Mesh;
  Mesh.IndexBuffer = &mIndexBuffer;
  Mesh.FirstIndex = 0;
  Mesh.Type = PT_TriangleList;
  if (SharedMesh) {
    const FStaticMeshLODModel& LOD = SharedMesh->LODModels(0);
    Mesh.VertexFactory = &SharedFactory;
    Mesh.NumPrimitives = (UINT)LOD.GetNumTriangles();
    // The counts become unsigned, so 0 - 1 would wrap to a huge index; an empty mesh reports 0.
    Mesh.MaxVertexIndex = LOD.GetNumVertices() > 0 ? (UINT)LOD.GetNumVertices() - 1 : 0;
  } else {
    Mesh.VertexFactory = &MergedFactory;
    Mesh.NumPrimitives = (UINT)TriangleTotal;
    Mesh.MaxVertexIndex = VertexTotal > 0 ? (UINT)VertexTotal - 1 : 0;
  }
  Mesh.MaterialRenderProxy = Material ? Material->GetRenderProxy() : nullptr;
  return Mesh;
}

// A component that is hidden in game or has spawned components counts as instanced;
// GetViewRelevance then returns no relevance and GetVisibilityReport returns 0.
FIAVSceneProxy::FIAVSceneProxy(UGloamIAVComponent* _Component, UBOOL _bBatching, UStaticMesh* _SharedMesh,
                               UBOOL _bCategoryDisplayFlag)
    : FPrimitiveSceneProxy(_Component),
      mComponent(_Component),
      mOwnerActor(Cast<AGloamIAVActor>(_Component->GetOwner())),
      mbInstanced(_Component->HiddenGame || _Component->HasSpawnedComponents()),
      mbBatching(_bBatching),
      mSharedMesh(_SharedMesh),
      mbCategoryDisplayFlag(_bCategoryDisplayFlag) {}

FIAVSceneProxy::~FIAVSceneProxy() { ReleaseBatches(); }

// Returned by reference so that callers can change the process-wide value. It starts at 0, outside
// the high range of 4 to 8.
INT& FIAVSceneProxy::RenderingSetting() {
  static INT Setting = 0;
  return Setting;
}

UBOOL& FIAVSceneProxy::RenderOccludedInDepthPass() {
  static UBOOL bOn = FALSE;
  return bOn;
}

void FIAVSceneProxy::ReleaseBatches() {
  for (FIAVBatch* Batch : mBatches) {
    // The rendering resources must be released before the object that holds them is deleted.
    Batch->ReleaseResource();
    delete Batch;
  }
  mBatches.Empty();
}

// Unmergeable entries, and instances without a material or with a light map kind below 3, go to
// buckets; the others join groups by light map. Instances with an invalid mesh entry are left out.
void FIAVSceneProxy::BuildGroupsAndBuckets(TArray<FIAVInstanceGroup>& _Groups, TArray<FIAVInstanceBucket>& _Buckets) {
  auto AppendToBuckets = [&_Buckets](INT _Index) {
    // Buckets are filled in order, so checking the last one is enough; a new one starts once it
    // holds IAV_MaxBatchInstances.
    if (_Buckets.Num() == 0 || _Buckets.Last().InstanceIndices.Num() > IAV_MaxBatchInstances - 1) {
      _Buckets.AddItem(FIAVInstanceBucket());
    }
    _Buckets.Last().InstanceIndices.AddItem(_Index);
  };
  // The cache runs parallel to Instances. DrawStaticElements reads it by instance index, so a
  // changed count calls for a rebuild.
  if (mLightCache.Num() != mComponent->Instances.Num()) {
    mLightCache.Empty();
    for (INT Index = 0; Index < mComponent->Instances.Num(); ++Index) mLightCache.AddItem(FIAVLightMapRecord());
  }
  const UBOOL bHigh = IsHighRenderingSetting();
  for (INT Index = 0; Index < mComponent->Instances.Num(); ++Index) {
    const FGloamIAVInstance& Instance = mComponent->Instances(Index);
    if (!mComponent->MeshEntries.IsValidIndex(Instance.MeshIndex)) continue;
    const FGloamIAVMeshEntry& Entry = mComponent->MeshEntries(Instance.MeshIndex);
    if (!Entry.IsValid()) continue;
    // Availability 1 is left out at high settings and 2 at the others; different values are kept
    // at both.
    if ((Instance.Availability == 1 && bHigh) || (Instance.Availability == 2 && !bHigh)) continue;
    if (Entry.BatchingIndex == FGloamIAVMeshEntry::BATCH_NotMergeable) {
      AppendToBuckets(Index);
      continue;
    }
    UMaterialInterface* Material =
        mOwnerActor && mOwnerActor->OverrideMaterial ? mOwnerActor->OverrideMaterial : Entry.GetMaterial();
    const FIAVLightMapRecord LightMap = RecordOf(Instance);
    mLightCache(Index) = LightMap;
    if (!Material || LightMap.Kind < 3) {
      AppendToBuckets(Index);
      continue;
    }
    FIAVInstanceGroup* Into = nullptr;
    // The first group with room and a matching light map takes the instance. Full groups are
    // passed over, so one light map can span several groups.
    for (FIAVInstanceGroup& Group : _Groups) {
      if (Group.InstanceIndices.Num() < IAV_MaxBatchInstances && Group.LightMap.Matches(LightMap) &&
          Group.ShadowValue == 0) {
        Into = &Group;
        break;
      }
    }
    if (!Into) {
      FIAVInstanceGroup Group;
      Group.Material = Material;
      Group.LightMap = LightMap;
      // Points at the copy inside the array, not the local. A later add may move the array, so the
      // pointer is not kept beyond this instance.
      Into = &_Groups(_Groups.AddItem(Group));
    }
    Into->InstanceIndices.AddItem(Index);
  }
}

void FIAVSceneProxy::DrawStaticElements(FPrimitiveDrawInterface* _PDI) {
  // Runs before the batching test, so a call with batching off also clears earlier batches.
  ReleaseBatches();
  if (!mbBatching) return;
  TArray<FIAVInstanceGroup> Groups;
  TArray<FIAVInstanceBucket> Buckets;
  BuildGroupsAndBuckets(Groups, Buckets);
  for (const FIAVInstanceGroup& Group : Groups) {
    FIAVBatch* Batch = new FIAVBatch();
    Batch->Proxy = this;
    Batch->InstanceIndices = Group.InstanceIndices;
    // A group gets its first instance as soon as it is made, so element 0 exists. Its record is
    // the base to which BuildMerged converts the others.
    Batch->BatchLightMap = mLightCache(Group.InstanceIndices(0));
    Batch->Material = Group.Material;
    mBatches.AddItem(Batch);
  }
  // Without a usable shared mesh the buckets make no batches.
  if (mSharedMesh && mSharedMesh->LODModels.Num() > 0) {
    for (const FIAVInstanceBucket& Bucket : Buckets) {
      FIAVBatch* Batch = new FIAVBatch();
      Batch->Proxy = this;
      Batch->InstanceIndices = Bucket.InstanceIndices;
      Batch->SharedMesh = mSharedMesh;
      Batch->Material = mSharedMesh->Materials.Num() > 0 ? mSharedMesh->Materials(0) : nullptr;
      mBatches.AddItem(Batch);
    }
  }
  for (FIAVBatch* Batch : mBatches) {
    // Must come before MakeMeshElement, which reads the triangle and vertex totals that
    // BuildMerged counts during initialisation.
    Batch->InitResource();
    if (_PDI) _PDI->DrawMesh(Batch->MakeMeshElement());
  }
}

FPrimitiveViewRelevance FIAVSceneProxy::GetViewRelevance(const FSceneView* _View) {
  // Cleared on each relevance query and set again by GetVisibilityReport, even for instanced
  // components.
  mComponent->bRenderedThisFrame = 0;
  FPrimitiveViewRelevance Relevance;
  if (mbInstanced) return Relevance;
  Relevance.bStaticRelevance = TRUE;
  Relevance.bOpaqueRelevance = TRUE;
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  return Relevance;
}

DWORD FIAVSceneProxy::GetVisibilityReport(INT _FrameNumber) {
  mComponent->bRenderedThisFrame = 1;
  mComponent->LastRenderedFrame = _FrameNumber;
  return !mbInstanced && (IsHighRenderingSetting() || RenderOccludedInDepthPass()) ? 0x241u : 0u;
}

// The order of the tests decides when several flags are set: 0x4000 overrides the rest, and 8 is
// tested before 4, so flags of 12 give 6. The threshold applies only if the owner is an
// AGloamIAVActor.
INT FIAVSceneProxy::GetLightInteraction(DWORD _LightFlags, FLOAT _Influence) const {
  if (_LightFlags & 0x4000) return 0;
  if (mOwnerActor && _Influence < mOwnerActor->LightInteractionThreshold) return 0;
  if (_LightFlags & 8) return 6;
  if (_LightFlags & 4) return 0;
  return 5;
}

FPrimitiveViewRelevance FGloamIAVStaticMeshSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  // A view that hides the mesh leaves mbShown alone, so the first showing is still to come.
  if (!IsShown(_View)) return Relevance;
  Relevance.bOpaqueRelevance = TRUE;
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  if (!mbShown) {
    // Shown from this view on: its static elements go where they were to go.
    mbShown = TRUE;
    if (mPendingPDI) DrawStaticElements(mPendingPDI);
    // The first view that shows the mesh gets dynamic relevance; later ones get static relevance.
    Relevance.bDynamicRelevance = TRUE;
    return Relevance;
  }
  Relevance.bStaticRelevance = TRUE;
  return Relevance;
}

// Remembers the interface without submitting anything. The pointer is borrowed, so it must stay
// valid until the first view that shows the mesh.
void FGloamIAVStaticMeshSceneProxy::DrawStaticElements(FPrimitiveDrawInterface* _PDI) {
  mPendingPDI = _PDI;
}
