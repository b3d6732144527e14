/*
 * Draws a cloud's cells as batches of instanced sprites, each a curved grid mesh generated from a
 * level of detail. A simulation update is swapped into the scene proxy, which marks its records
 * dirty. At the first draw of a new world time the proxy moves cells between the normal and near
 * passes, and rebuilds the lit colors and winds if needed. Drawing then sorts the cells by
 * distance, fills the shader block of a vertex factory for each batch and submits the mesh, whose
 * parameters are read back from that factory. Spent update lists return to a locked pool so that
 * their storage is reused.
 */
#include "GloamLocalizedCloudRendering.h"

#include "UnMaterialShader.h"

#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudLighting.h"
#include "GloamLocalizedCloudParticle.h"
#include "GloamLocalizedCloudSorting.h"
#include "RenderingThread.h"
#include "UnCurve.h"
#include "UnEngine.h"
#include "UnMaterial.h"
#include "UnOutputDevice.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

// Switches the camera-inside test in PrepareForFrame; while it is off, no cell is moved to the
// near pass.
UBOOL GLocalizedCloudCameraInsideTest = TRUE;

namespace {

// Half the near distance: the camera-inside test looks this far ahead.
constexpr FLOAT NearDistance = 200.f;
// A gas slot holding this amount or less adds no color to its cell.
constexpr FLOAT MinDrawnAmount = 0.01f;
const TCHAR* const CloudUsageName = TEXT("bUsedWithLocalizedCloud");
const FLinearColor HighlightColor(1.f, 0.5f, 0.5f, 1.f);

// A curve that is not set counts as 0 everywhere.
FLOAT EvalCurve(const UCurve* _Curve, FLOAT _At) { return _Curve ? _Curve->GetSafeValueAt(_At) : 0.f; }

FLinearColor Mean(const FLinearColor& _A, const FLinearColor& _B) { return (_A + _B) * 0.5f; }
FLinearColor Mean(const FLinearColor& _A, const FLinearColor& _B, const FLinearColor& _C) {
  return (_A + _B + _C) * (1.f / 3.f);
}

}  // namespace

// -- Vertex factory and render data ---------------------------------------------------------------

namespace {
// Shaders are built just for materials that carry the cloud usage flag, and a null material is
// refused. The proxy's constructor checks the same usage before it accepts a material.
UBOOL ShouldCacheLocalizedCloudVertexFactory(EShaderPlatform _Platform, const FMaterial* _Material, const FShaderType*) {
  return (INT)_Platform != 3 && _Material && _Material->HasUsage(MATUSAGE_LocalizedCloud);
}
}  // namespace

FVertexFactoryType GGloamLocalizedCloudVertexFactoryType(TEXT("FGloamLocalizedCloudVertexFactory"),
                                                         TEXT("GloamLocalizedCloudVertexFactory"), TRUE, FALSE, FALSE,
                                                         FALSE, FALSE, FALSE, ShouldCacheLocalizedCloudVertexFactory,
                                                         nullptr, 0, 31);

// Bind pairs these names with the parameters by index, so their order must follow the PARAM_
// constants.
const TCHAR* const FGloamLocalizedCloudVertexFactory::ParameterNames[7] = {
    TEXT("Positions"), TEXT("Winds"), TEXT("LitColors"), TEXT("RandomOffsets"), TEXT("Properties"),
    TEXT("Color"), TEXT("WorldViewMatrix")};

// Keeps pointers to the buffers without owning them; both must outlive the factory. The render
// data that holds the factory holds the buffers too.
void FGloamLocalizedCloudVertexFactory::Setup(const FVertexBuffer* _Sprites, const FVertexBuffer* _Instances,
                                              INT _NumInstances) {
  Sprites = _Sprites;
  Instances = _Instances;
  NumInstances = _NumInstances;
  std::memset(&Block, 0, sizeof(Block));
}

void FGloamLocalizedCloudVertexFactory::InitRHI() {
  Streams.Empty();
  FVertexDeclarationElementList Elements;
  // Position and the three curve values are interleaved in one stream, the curves starting right
  // after the position's FVector. The curves travel in the color slot and the instance index in
  // the blend indices.
  constexpr UINT Stride = sizeof(FGloamCloudSpriteVertex);
  AccessStreamComponent(FVertexStreamComponent(Sprites, 0, Stride, VET_Float3), VEU_Position, 0, Elements);
  AccessStreamComponent(FVertexStreamComponent(Sprites, sizeof(FVector), Stride, VET_Float3), VEU_Color, 0, Elements);
  AccessStreamComponent(FVertexStreamComponent(Instances, 0, sizeof(DWORD), VET_UByte4), VEU_BlendIndices, 0, Elements);
  InitDeclaration(Elements);
}

void FGloamLocalizedCloudVertexFactoryShaderParameters::Bind(const FShaderParameterMap& _Map) {
  for (INT Index = 0; Index < PARAM_Count; ++Index) {
    Parameters[Index].Bind(_Map, FGloamLocalizedCloudVertexFactory::ParameterNames[Index]);
  }
}

void FGloamLocalizedCloudVertexFactoryShaderParameters::Serialize(FArchive& _Ar) {
  for (FShaderParameter& Parameter : Parameters) _Ar << Parameter;
}

namespace {

// A bound parameter gets at most _Chunk bytes (one chunk) from _Data.
void UploadChunk(const FShaderParameter& _Parameter, const void* _Data, UINT _Chunk) {
  const FShaderParameterAllocation& Allocation = _Parameter.GetAllocation();
  // A parameter the compiled shader does not use stays unbound and is skipped. For the others the
  // smaller of the two sizes is sent, so the upload neither reads past the source nor exceeds the
  // shader's allocation.
  if (!_Parameter.IsBound() || Allocation.Size == 0) return;
  RHISetVertexShaderParameter(Allocation.BufferIndex, Allocation.BaseIndex, Min<UINT>(Allocation.Size, _Chunk), _Data);
}

}  // namespace

// Takes the batch's values from the factory that DrawPass filled, so the block, GridResolution and
// SpriteSize must still belong to this batch when the parameters are set. A mesh with another kind
// of factory is left alone.
void FGloamLocalizedCloudVertexFactoryShaderParameters::SetMesh(const FMeshElement& _Mesh,
                                                                const FSceneView& _View) const {
  const auto* Factory = dynamic_cast<const FGloamLocalizedCloudVertexFactory*>(_Mesh.VertexFactory);
  if (!Factory) return;
  const FGloamCloudShaderBlock& Block = Factory->Block;
  UploadChunk(Parameters[PARAM_Positions], Block.Positions, sizeof(Block.Positions));
  UploadChunk(Parameters[PARAM_Winds], Block.Winds, sizeof(Block.Winds));
  UploadChunk(Parameters[PARAM_RandomOffsets], Block.RandomOffsets, sizeof(Block.RandomOffsets));
  UploadChunk(Parameters[PARAM_LitColors], Block.LitColors, sizeof(Block.LitColors));
  UploadChunk(Parameters[PARAM_WorldViewMatrix], &_View.ViewMatrix, sizeof(FMatrix));
  // A grid of Resolution quads per side has one more point per side: 4 quads give 5 * 5 = 25
  // points. The sprite size goes out halved, as the extent from the center.
  const DWORD Side = (DWORD)Factory->GridResolution + 1u;
  const FLOAT Properties[4] = {0.5f * Factory->SpriteSize, Block.Properties[0], (FLOAT)(Side * Side),
                               _View.CurrentWorldTime};
  UploadChunk(Parameters[PARAM_Properties], Properties, sizeof(Properties));
  const FLOAT Color[4] = {1.f, 1.f, 1.f, 1.f};
  UploadChunk(Parameters[PARAM_Color], Color, sizeof(Color));
}

FGloamCloudRenderData::FGloamCloudRenderData(const FGloamLocalizedCloudLOD& _LOD) : Resolution(Max(_LOD.Resolution, 1)) {
  // The sprite is a patch of the unit sphere facing +Z, with U and V running from minus half the
  // cap angle to plus half of it. A cap of 180 degrees at resolution 2 samples -90, 0 and 90
  // degrees, so the middle vertex is (0, 0, 1) and the rim lies at Z = 0.
  const FLOAT Theta = Clamp(_LOD.CapAngle, 1.f, 180.f) * (PI / 180.f);
  for (INT A = 0; A <= Resolution; ++A) {
    for (INT B = 0; B <= Resolution; ++B) {
      const FLOAT U = Theta * A / Resolution - Theta * 0.5f;
      const FLOAT V = Theta * B / Resolution - Theta * 0.5f;
      FGloamCloudSpriteVertex Vertex;
      // Rounding can take the cosine of 90 degrees slightly below zero; the clamp keeps Z within 0
      // and 1.
      Vertex.Position = FVector(appSin(V) * appCos(U), appSin(U), Clamp(appCos(V) * appCos(U), 0.f, 1.f));
      // On a unit sphere this is the distance from the Z axis: 0 at the sprite's center and 1 at
      // the rim of a full half sphere. The curves are sampled over that range, and Max keeps
      // rounding from giving the root a negative value.
      const FLOAT Radius = appSqrt(Max(0.f, 1.f - Vertex.Position.Z * Vertex.Position.Z));
      Vertex.Curves[0] = EvalCurve(_LOD.CurveA, Radius);
      Vertex.Curves[1] = EvalCurve(_LOD.CurveB, Radius);
      Vertex.Curves[2] = EvalCurve(_LOD.CurveC, Radius);
      Vertices.AddItem(Vertex);
    }
  }
  const INT Row = Resolution + 1;
  for (INT A = 0; A < Resolution; ++A) {
    for (INT B = 0; B < Resolution; ++B) {
      // V0 and V1 are neighbours in one row, V2 and V3 the points below them in the next. At
      // resolution 2 a row has 3 points, so the first quad is 0, 1, 3, 4 and yields the triangles
      // 0, 3, 1 and 1, 3, 4.
      const WORD V0 = (WORD)(A * Row + B), V1 = (WORD)(V0 + 1), V2 = (WORD)(V0 + Row), V3 = (WORD)(V2 + 1);
      for (WORD Index : {V0, V2, V1, V1, V2, V3}) Indices.AddItem(Index);
    }
  }
  // The buffers and factories point back into this object, so it must stay at one address for as
  // long as they are in use.
  SpriteVertexBuffer.Owner = this;
  SpriteIndexBuffer.Owner = this;
  for (INT Index = 0; Index < CLOUD_BatchSize; ++Index) {
    // Entry Index serves batches of Index + 1 sprites; DrawPass relies on this when it picks the
    // factory at Count - 1.
    VertexFactories[Index].Setup(&SpriteVertexBuffer, &InstanceBuffer, Index + 1);
  }
}

void FGloamCloudRenderData::FSpriteVertexBuffer::InitRHI() {
  VertexBufferRHI = RHICreateVertexBuffer(Owner->Vertices.Num() * sizeof(FGloamCloudSpriteVertex), Owner->Vertices.GetData(),
                                          RUF_Static);
}

void FGloamCloudRenderData::FSpriteIndexBuffer::InitRHI() {
  IndexBufferRHI = RHICreateIndexBuffer(sizeof(WORD), Owner->Indices.Num() * sizeof(WORD), Owner->Indices.GetData(), RUF_Static);
}

void FGloamCloudRenderData::FInstanceBuffer::InitRHI() {
  DWORD Instances[CLOUD_BatchSize];
  // The multiplication copies the index into all four bytes, so 3 becomes 0x03030303 and the
  // shader reads the same number from each component whatever the byte order. An index must
  // therefore fit one byte.
  for (DWORD Index = 0; Index < (DWORD)CLOUD_BatchSize; ++Index) Instances[Index] = Index * 0x01010101u;
  VertexBufferRHI = RHICreateVertexBuffer(sizeof(Instances), Instances, RUF_Static);
}

// Queues the buffers ahead of the factories that refer to them.
void FGloamCloudRenderData::BeginInit() {
  BeginInitResource(&SpriteVertexBuffer);
  BeginInitResource(&SpriteIndexBuffer);
  BeginInitResource(&InstanceBuffer);
  for (FGloamLocalizedCloudVertexFactory& Factory : VertexFactories) BeginInitResource(&Factory);
}

// Takes ownership of the data, which the caller must not touch afterwards. Release and deletion
// run as a rendering command, after those queued earlier that may still use the data, and the
// factories go before the buffers they point to. Null is ignored.
void FGloamCloudRenderData::BeginReleaseAndDelete(FGloamCloudRenderData* _Data) {
  if (!_Data) return;
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(ReleaseCloudRenderDataCmd, FGloamCloudRenderData*, Data, _Data, {
    for (FGloamLocalizedCloudVertexFactory& Factory : Data->VertexFactories) Factory.ReleaseResource();
    Data->InstanceBuffer.ReleaseResource();
    Data->SpriteIndexBuffer.ReleaseResource();
    Data->SpriteVertexBuffer.ReleaseResource();
    delete Data;
  });
}

// -- The updates' lists ---------------------------------------------------------------------------

namespace {

// Recycles the allocations of spent updates, not their contents. Lists change hands by swapping,
// so nothing is copied or allocated while the lock is held. Entries below mNumKept are ready to be
// taken, the last one kept going out first.
class FCloudUpdateListPool {
public:
  UBOOL Take(FGloamCloudRenderUpdate& _Out) {
    std::lock_guard<std::mutex> Guard(mLock);
    if (mNumKept == 0) return FALSE;
    // Whatever lists the caller passed in stay behind in the vacated entry, and the next Keep to
    // use that entry swaps them out again.
    FGloamCloudRenderUpdate& Kept = mKept[--mNumKept];
    std::swap(_Out.Cells, Kept.Cells);
    std::swap(_Out.ClusterBoxes, Kept.ClusterBoxes);
    std::swap(_Out.Lights, Kept.Lights);
    return TRUE;
  }
  void Keep(FGloamCloudRenderUpdate& _Spent) {
    // Lists without storage would fill a place in the pool and save no allocation.
    if (_Spent.Cells.Max() == 0 && _Spent.ClusterBoxes.Max() == 0 && _Spent.Lights.Max() == 0) return;
    _Spent.Cells.Reset();
    _Spent.ClusterBoxes.Reset();
    _Spent.Lights.Reset();
    std::lock_guard<std::mutex> Guard(mLock);
    // With the pool full the lists stay with the caller, emptied but still holding their storage.
    if (mNumKept == MaxKept) return;
    FGloamCloudRenderUpdate& Slot = mKept[mNumKept++];
    std::swap(Slot.Cells, _Spent.Cells);
    std::swap(Slot.ClusterBoxes, _Spent.ClusterBoxes);
    std::swap(Slot.Lights, _Spent.Lights);
  }

private:
  enum { MaxKept = 4 };
  std::mutex mLock;
  FGloamCloudRenderUpdate mKept[MaxKept];
  INT mNumKept = 0;
};

// Never destroyed: the rendering thread may keep lists after the program's statics went.
FCloudUpdateListPool& GetCloudUpdateListPool() {
  // Initialization of a local static runs once even if two threads make the first call together.
  static FCloudUpdateListPool* const Pool = new FCloudUpdateListPool;
  return *Pool;
}

}  // namespace

UBOOL FGloamCloudRenderUpdate::TakeKeptLists(FGloamCloudRenderUpdate& _Out) { return GetCloudUpdateListPool().Take(_Out); }

void FGloamCloudRenderUpdate::KeepLists(FGloamCloudRenderUpdate& _Spent) { GetCloudUpdateListPool().Keep(_Spent); }

// -- The proxy ------------------------------------------------------------------------------------

FGloamLocalizedCloudSceneProxy::FGloamLocalizedCloudSceneProxy(const UGloamLocalizedCloudComponent* _Component,
                                                               FGloamCloudRenderUpdate&& _Initial)
    : FPrimitiveSceneProxy(_Component),
      Settings(_Component->Settings),
      LightData(_Component->LightData),
      CellSize(_Component->Settings ? _Component->Settings->CellSize : 0.f) {
  const UGloamLocalizedCloudParticle* Cloud = _Component->Settings;
  UMaterialInterface* Default = GEngine ? GEngine->DefaultMaterial : nullptr;
  // The order fixes the slots of MaterialProxies: DrawDynamicElements takes slot 1 when there are
  // levels of detail and slot 0 otherwise.
  UMaterialInterface* Materials[3] = {Cloud ? Cloud->Material : nullptr, Cloud ? Cloud->LODMaterial : nullptr,
                                      Cloud ? Cloud->DebugMaterial : nullptr};
  for (INT Index = 0; Index < 3; ++Index) {
    // A material not made for clouds draws as the engine's default one.
    UMaterial* AsMaterial = Cast<UMaterial>(Materials[Index]);
    // The usage check applies to a plain UMaterial. Any other material interface fails the cast
    // and is accepted without the check.
    const UBOOL bAllowed = !AsMaterial || AsMaterial->CheckMaterialUsage(MATUSAGE_LocalizedCloud);
    if (Materials[Index] && !bAllowed) {
      debugf(NAME_Warning, "%s: the material %s does not allow %s; the cloud draws with the default material",
             *Cloud->GetName(), *Materials[Index]->GetName(), CloudUsageName);
    }
    UMaterialInterface* Used = Materials[Index] && bAllowed ? Materials[Index] : Default;
    MaterialProxies[Index] = Used ? Used->GetRenderProxy() : nullptr;
  }
  ApplyUpdate(_Initial);
}

void FGloamLocalizedCloudSceneProxy::ApplyUpdate(FGloamCloudRenderUpdate& _Update) {
  // The update leaves with the previous lists, for the sender to keep.
  std::swap(Cells, _Update.Cells);
  // Cells, boxes and lights come from one update and are replaced together. The cells must arrive
  // sorted by ascending key, because FindCellByKey searches them by halving.
  std::swap(ClusterBoxes, _Update.ClusterBoxes);
  std::swap(Lights, _Update.Lights);
  LatticeOrigin = _Update.LatticeOrigin;
  for (INT Index = 0; Index < CLOUD_NumLightSlots; ++Index) LightColors[Index] = _Update.LightColors[Index];
  LightListA.Reset();
  LightListB.Reset();
  for (INT Index = 0; Index < CLOUD_NumLightSlots; ++Index) {
    // Each light slot has one bit in the masks. List A takes the present lights whose color is not
    // transparent, and list B leaves out the restricted ones. With slots 0 to 2 present and
    // colored and a restricted mask of 2, A holds 0, 1, 2 and B holds 0, 2.
    if (!(_Update.PresentMask & (1 << Index)) || LightColors[Index] == FLinearColor::Transparent) continue;
    LightListA.AddItem(Index);
    if (!(_Update.RestrictedMask & (1 << Index))) LightListB.AddItem(Index);
  }
  NearPass.Reset();
  NearPass.Reserve(Cells.Num());
  NormalPass.Reset();
  NormalPass.Reserve(Cells.Num());
  for (const FGloamCloudCell& Cell : Cells) {
    // The pass flags run parallel to Cells, so each cell gets an entry in both. All drawable cells
    // start in the normal pass, and PrepareForFrame moves the near ones again.
    NearPass.AddItem(0);
    NormalPass.AddItem(Cell.HasFlag(CLOUDCELL_Drawable) ? 1 : 0);
  }
  bCameraInside = FALSE;
  bDirty = TRUE;
}

INT FGloamLocalizedCloudSceneProxy::FindCellByKey(DWORD _Key) const {
  // An empty list makes High -1, so the loop is skipped and the key is reported as not found.
  INT Low = 0, High = Cells.Num() - 1;
  while (Low <= High) {
    const INT Mid = (Low + High) / 2;
    if (Cells[Mid].Key == _Key) return Mid;
    if (Cells[Mid].Key < _Key) Low = Mid + 1;
    else High = Mid - 1;
  }
  return INDEX_NONE;
}

// Neighbours are not stored: the key is unpacked into lattice coordinates, shifted and looked up
// again. A place with no cell gives INDEX_NONE.
INT FGloamLocalizedCloudSceneProxy::FindNeighbourCell(INT _Cell, INT _Neighbour) const {
  INT I, J, K;
  DecodeCloudKey(Cells[_Cell].Key, I, J, K);
  const INT* Offset = FGloamCloudNeighbours::Offsets[_Neighbour];
  return FindCellByKey(MakeCloudKey(I + Offset[0], J + Offset[1], K + Offset[2]));
}

// Sums the lights reaching a neighbour and caches the result by that neighbour, since several
// cells around it ask for the same value. The two lists need separate caches because their sums
// differ. A missing or solid neighbour passes on no light.
FLinearColor FGloamLocalizedCloudSceneProxy::GetNeighbourLight(INT _Cell, INT _Neighbour, UBOOL _bAllLights) {
  const INT Other = FindNeighbourCell(_Cell, _Neighbour);
  if (Other == INDEX_NONE || Cells[Other].HasFlag(CLOUDCELL_Solid)) return FLinearColor::Transparent;
  const INT List = _bAllLights ? 0 : 1;
  // A changed cell count makes the indices meaningless, so both arrays start again zeroed. An
  // update with the same count is not noticed here; PrepareForFrame clears the known flags before
  // any colors are computed.
  if (mNeighbourLight[List].Num() != Cells.Num()) {
    mNeighbourLight[List].Empty(Cells.Num());
    mNeighbourLight[List].AddZeroed(Cells.Num());
    mNeighbourLightKnown[List].Empty(Cells.Num());
    mNeighbourLightKnown[List].AddZeroed(Cells.Num());
  }
  if (!mNeighbourLightKnown[List][Other]) {
    FLinearColor Sum(0.f, 0.f, 0.f, 1.f);
    for (INT Slot : _bAllLights ? LightListA : LightListB) {
      // Levels are bytes from 0 to 255: a level of 51 passes on 0.2 of the light's color. The sum
      // may exceed 1, and ComputeCellColors compresses it later.
      const FLOAT Level = Cells[Other].LightLevels[Slot] / 255.f;
      Sum.R += LightColors[Slot].R * Level;
      Sum.G += LightColors[Slot].G * Level;
      Sum.B += LightColors[Slot].B * Level;
    }
    mNeighbourLight[List][Other] = Sum;
    mNeighbourLightKnown[List][Other] = 1;
  }
  return mNeighbourLight[List][Other];
}

// Works out one color for each of six directions. Each gas in the cell is lit by the twelve
// neighbours, then the two gases are mixed by their alpha. A highlighted cell skips all this and
// gets a fixed color.
void FGloamLocalizedCloudSceneProxy::ComputeCellColors(INT _Cell, FLinearColor (&_Out)[6]) {
  const FGloamCloudCell& Cell = Cells[_Cell];
  if (Cell.HasFlag(CLOUDCELL_Highlighted)) {
    for (FLinearColor& Color : _Out) Color = HighlightColor;
    return;
  }
  FLinearColor Gas[2][6];
  FLOAT Alpha[2][6] = {};
  UBOOL bHasGas[2] = {FALSE, FALSE};
  for (INT Slot = 0; Slot < 2; ++Slot) {
    const FLOAT Amount = Cell.Amount[Slot];
    const FGloamLocalizedCloudType* Type = Settings ? Settings->GetType(Cell.Type[Slot]) : nullptr;
    if (!Type || Amount <= MinDrawnAmount) continue;
    bHasGas[Slot] = TRUE;
    const UBOOL bAll = (Type->TypeFlags & CLOUDTYPEFLAG_LitByAllLights) != 0;
    FLinearColor Lit[12];
    for (INT Neighbour = 0; Neighbour < 12; ++Neighbour) Lit[Neighbour] = GetNeighbourLight(_Cell, Neighbour, bAll);
    // The first two directions have one neighbour each, the next two average a pair and the last
    // two average three. The groups must match the order of the neighbour offsets.
    const FLinearColor Directions[6] = {Lit[0], Lit[1], Mean(Lit[2], Lit[4]), Mean(Lit[3], Lit[5]),
                                        Mean(Lit[6], Lit[7], Lit[8]), Mean(Lit[9], Lit[10], Lit[11])};
    for (INT Direction = 0; Direction < 6; ++Direction) {
      const FLinearColor& L = Directions[Direction];
      FLinearColor C(Type->ColorScale.R * L.R + Type->ColorBias.R, Type->ColorScale.G * L.G + Type->ColorBias.G,
                     Type->ColorScale.B * L.B + Type->ColorBias.B, Type->ColorScale.A * L.A + Type->ColorBias.A);
      // Thin gas fades out below an amount of 1: 0.5 halves the alpha, while 1 and above leave it
      // unchanged.
      if (Amount < 1.f) C.A *= Amount;
      if (Type->TypeFlags & CLOUDTYPEFLAG_AlphaFromLuminance) C.A *= L.ComputeLuminance();
      Gas[Slot][Direction] = C;
      Alpha[Slot][Direction] = C.A;
    }
  }
  for (INT Direction = 0; Direction < 6; ++Direction) {
    FLinearColor Color = FLinearColor::Transparent;
    if (bHasGas[0] && bHasGas[1]) {
      const FLOAT Sum = Alpha[0][Direction] + Alpha[1][Direction];
      // Guards the division when both gases are practically invisible; the color then stays
      // transparent. Otherwise alphas of 0.3 and 0.1 give weights of 0.75 and 0.25 and a combined
      // alpha of 0.4, capped at 1.
      if (Sum > 1e-8f) {
        Color = (Gas[0][Direction] * (Alpha[0][Direction] / Sum)) + (Gas[1][Direction] * (Alpha[1][Direction] / Sum));
        Color.A = Min(1.f, Sum);
      }
    } else if (bHasGas[0] || bHasGas[1]) {
      Color = Gas[bHasGas[0] ? 0 : 1][Direction];
    }
    if (Color.A != 0.f) {
      // Dividing by the largest channel plus 1 brings bright light below 1 and keeps the hue: (3,
      // 1, 0) becomes (0.75, 0.25, 0). Alpha is not scaled.
      const FLOAT Scale = 1.f / (Max(Color.R, Max(Color.G, Color.B)) + 1.f);
      Color.R *= Scale;
      Color.G *= Scale;
      Color.B *= Scale;
      // A fade of 255 means none is set. Any other value replaces the alpha instead of scaling it,
      // which is why a fully transparent color is excluded beforehand.
      if (Cell.Fade != 255) Color.A = Cell.Fade / 255.f;
    }
    _Out[Direction] = Color;
  }
}

void FGloamLocalizedCloudSceneProxy::PrepareForFrame(const FSceneView* _View) {
  if (LightData) LightData->RefreshSharedList(Lights);
  // The cached light sums depend on the cells and light colors, which an update may have replaced
  // since the last frame. Clearing the flags is enough, as a sum is rewritten before its flag is
  // set again.
  for (TArray<BYTE>& Known : mNeighbourLightKnown) {
    for (BYTE& Flag : Known) Flag = 0;
  }
  if (_View && GLocalizedCloudCameraInsideTest && CellSize > 0.f) {
    // The probe lies 100 units ahead of the eye, and the camera counts as inside when a cell
    // exists there.
    const FVector Probe = _View->ViewOrigin + _View->GetViewDirection() * (NearDistance * 0.5f);
    const UBOOL bInside = FindCellByKey(ComputeCloudKey(LatticeOrigin, CellSize, Probe)) != INDEX_NONE;
    // Also runs on the first frame after the camera leaves, when bCameraInside still holds the old
    // answer, so that the near cells return to the normal pass.
    if (bInside || bCameraInside) {
      for (INT Index = 0; Index < Cells.Num(); ++Index) {
        FGloamCloudCell& Cell = Cells[Index];
        if (!Cell.HasFlag(CLOUDCELL_Drawable) && !NearPass[Index]) continue;
        const FLOAT B = _View->GetViewDepth(Cell.Position) / NearDistance;
        // Depth is taken as a fraction of NearDistance. Cells at or behind the eye, or 200 units
        // and more ahead, belong to the normal pass.
        if (!bInside || B >= 1.f || B <= 0.f) {
          NearPass[Index] = 0;
          NormalPass[Index] = Cell.HasFlag(CLOUDCELL_Drawable) ? 1 : 0;
        } else {
          NearPass[Index] = 1;
          NormalPass[Index] = 0;
          // At a depth of 100, B is 0.5, and 255 - 64 gives a fade of 191, an alpha of about 0.75.
          // B lies between 0 and 1 here, so the result fits a byte.
          if (Cell.HasFlag(CLOUDCELL_Drawable)) Cell.Fade = (BYTE)(255 - appRound(B * B * 255.f));
        }
      }
      // The fades depend on the view, so the records are rebuilt each prepared frame while the
      // camera is inside.
      bDirty = TRUE;
    }
    bCameraInside = bInside;
  }
  // With no update and the camera outside, the records of the last build are used again.
  if (!bDirty) return;
  RenderRecords.Reset();
  RecordIndex.Reset();
  RecordIndex.Reserve(Cells.Num());
  for (INT Index = 0; Index < Cells.Num(); ++Index) {
    // RecordIndex has an entry for each cell, while RenderRecords holds just those in a pass;
    // INDEX_NONE marks a cell without a record.
    RecordIndex.AddItem(INDEX_NONE);
    if (!NormalPass[Index] && !NearPass[Index]) continue;
    FRenderRecord Record;
    ComputeCellColors(Index, Record.LitColors);
    const FGloamCloudCell& Cell = Cells[Index];
    // A cell flagged with CLOUDENV_Wind gets a zero wind here; the others get their own wind,
    // scaled by the settings.
    Record.Wind = Cell.Environment & CLOUDENV_Wind ? FVector() : Cell.GetWind() * (Settings ? Settings->WindRenderScale : 1.f);
    RecordIndex[Index] = RenderRecords.AddItem(Record);
  }
  bDirty = FALSE;
}

UBOOL FGloamLocalizedCloudSceneProxy::CheckRenderData() {
  UGloamLocalizedCloudParticle* Mutable = const_cast<UGloamLocalizedCloudParticle*>(Settings);
  // Compares the count alone: three levels of detail need four entries, the far one included. This
  // covers data that was not built yet, as loading does not build it; changed values are handled
  // by the rebuild after an edit.
  if (Mutable && Mutable->RenderData.Num() != Mutable->LevelsOfDetail.Num() + 1) Mutable->BuildRenderData();
  return TRUE;
}

FPrimitiveViewRelevance FGloamLocalizedCloudSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  // A hidden or empty cloud returns the default relevance.
  if (!IsShown(_View) || Cells.Num() == 0) return Relevance;
  Relevance.bDynamicRelevance = TRUE;
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  for (const FMaterialRenderProxy* Proxy : MaterialProxies) {
    const UMaterialInterface* Material = Proxy ? Proxy->GetMaterialInterface() : nullptr;
    if (Material) Relevance.AddMaterialRelevance(Material->GetViewRelevance());
  }
  return Relevance;
}

void FGloamLocalizedCloudSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                         UINT _DPGIndex, DWORD _Flags) {
  if (!_PDI || !_View || !(_Flags & PDF_DynamicElements) || _DPGIndex != GetDepthPriorityGroup(_View) || !Settings) return;
  // A further draw at the same world time, for instance for another view, reuses what was prepared
  // for the first one.
  if (_View->CurrentWorldTime != mLastPreparedTime) {
    mLastPreparedTime = _View->CurrentWorldTime;
    PrepareForFrame(_View);
  }
  CheckRenderData();
  // Working lists of the drawing thread, kept from frame to frame.
  thread_local TArray<INT> Drawn;
  Drawn.Reset();
  for (INT Index = 0; Index < Cells.Num(); ++Index) {
    // A cell must be in a pass and have a record, because DrawPass uses RecordIndex without
    // checking it again.
    if ((NormalPass[Index] || NearPass[Index]) && RecordIndex.IsValidIndex(Index) && RecordIndex[Index] != INDEX_NONE) {
      Drawn.AddItem(Index);
    }
  }
  const FMaterialRenderProxy* Material = Settings->LevelsOfDetail.Num() > 0 ? MaterialProxies[1] : MaterialProxies[0];
  // Normal and near cells are drawn together, and any pass other than CLOUDPASS_Near is sorted far
  // to near, the order in which translucent sprites blend over each other.
  DrawPass(_PDI, _View, _DPGIndex, Drawn, Material, CLOUDPASS_Any);
}

void FGloamLocalizedCloudSceneProxy::DrawPass(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                                              const TArray<INT>& _CellsOfPass, const FMaterialRenderProxy* _Material,
                                              INT _Pass) {
  if (_CellsOfPass.Num() == 0 || Settings->RenderData.Num() == 0) return;
  const FVector Eye = _View->ViewOrigin;
  thread_local TArray<FGloamCloudDrawRecord> Records;
  Records.Reset();
  Records.Reserve(_CellsOfPass.Num());
  for (INT Cell : _CellsOfPass) Records.AddItem({Cell, FDistSquared(Cells[Cell].Position, Eye)});
  SortCloudDrawRecords(Records, _Pass);
  // Cuts the sorted records into batches; the last may be smaller. A batch size of 32 would split
  // 70 records into 32, 32 and 6.
  for (INT First = 0; First < Records.Num(); First += CLOUD_BatchSize) {
    const INT Count = Min(CLOUD_BatchSize, Records.Num() - First);
    // The batch's level of detail by its first cell's distance.
    const FLOAT Distance = Records[First].DistanceSquared;
    // The first level whose distance exceeds the cell's is taken, so the distances should ascend;
    // beyond them all the last level stays. With levels at 500 and 1000, a cell at 700 gets level
    // 1, and so does one at 2000. With no levels this is -1, which selects the far level and its
    // entry at the end of RenderData.
    INT Level = Settings->LevelsOfDetail.Num() - 1;
    for (INT Index = 0; Index < Settings->LevelsOfDetail.Num(); ++Index) {
      if (Square(Settings->LevelsOfDetail(Index).LodDistance) > Distance) {
        Level = Index;
        break;
      }
    }
    const FGloamLocalizedCloudLOD& LOD = Level >= 0 ? Settings->LevelsOfDetail(Level) : Settings->FarLevelOfDetail;
    FGloamCloudRenderData* Data = Settings->RenderData(Level >= 0 ? Level : Settings->RenderData.Num() - 1);
    if (!Data) continue;
    FGloamLocalizedCloudVertexFactory& Factory = Data->VertexFactories[Count - 1];
    FGloamCloudShaderBlock& Block = Factory.Block;
    // The factory is shared by all batches of this size and level, so the previous batch's values
    // are cleared first.
    std::memset(&Block, 0, sizeof(Block));
    for (INT Instance = 0; Instance < Count; ++Instance) {
      const INT CellIndex = Records[First + Instance].ParticleIndex;
      const FGloamCloudCell& Cell = Cells[CellIndex];
      const FRenderRecord& Record = RenderRecords[RecordIndex[CellIndex]];
      const FLOAT Noise = Cell.Noise / 255.f;
      // The cell's offset, measured from (0.5, 0.5, 0.5), gives the direction of the jitter. An
      // offset exactly there has no direction, and SafeNormal returns zero, leaving the sprite in
      // place.
      const FVector NoiseDirection = (Cell.Offset - FVector(0.5f, 0.5f, 0.5f)).SafeNormal();
      // A cell size of 100, a jitter scale of 0.25 and a noise of 51, which is 0.2, move the
      // sprite by 5 units. Sorting still uses the position without jitter.
      const FVector Position = Cell.Position + NoiseDirection * (CellSize * Settings->JitterScale * Noise);
      // Noise blends the size from 1 to JitterSizeScale times the sprite size: a scale of 1.5 at a
      // noise of 0.2 gives 1.1 times.
      const FLOAT Size = (Abs(Noise) * (Settings->JitterSizeScale - 1.f) + 1.f) * LOD.SpriteSize;
      FLOAT* P = Block.Positions[Instance];
      P[0] = Position.X, P[1] = Position.Y, P[2] = Position.Z, P[3] = Size;
      FLOAT* W = Block.Winds[Instance];
      W[0] = Record.Wind.X, W[1] = Record.Wind.Y, W[2] = Record.Wind.Z, W[3] = 1.f;
      for (INT Direction = 0; Direction < 6; ++Direction) {
        const FLinearColor& C = Record.LitColors[Direction];
        FLOAT* L = Block.LitColors[Instance][Direction];
        L[0] = C.R, L[1] = C.G, L[2] = C.B, L[3] = C.A;
      }
      FLOAT* O = Block.RandomOffsets[Instance];
      O[0] = Cell.Offset.X, O[1] = Cell.Offset.Y, O[2] = Cell.Offset.Z, O[3] = 1.f;
    }
    Block.Properties[0] = Settings->OffsetDrift;
    Block.Properties[2] = (FLOAT)GetCloudGridPointCount(LOD.Resolution);
    // SetMesh reads both values from the factory, so they must be set before DrawMesh.
    Factory.GridResolution = LOD.Resolution;
    Factory.SpriteSize = LOD.SpriteSize;
    FMeshElement Mesh;
    Mesh.VertexFactory = &Factory;
    Mesh.IndexBuffer = &Data->SpriteIndexBuffer;
    Mesh.MaterialRenderProxy = _Material;
    // Counts the triangles of a single sprite: resolution 4 has 16 quads, so 32 triangles, and the
    // highest vertex index is 24.
    Mesh.NumPrimitives = (UINT)(Data->Indices.Num() / 3);
    Mesh.MaxVertexIndex = (UINT)Max(Data->Vertices.Num() - 1, 0);
    Mesh.Type = PT_TriangleList;
    Mesh.DepthPriorityGroup = (BYTE)_DPGIndex;
    _PDI->DrawMesh(Mesh);
  }
}

// Counts elements in use, not reserved storage, and leaves out the smaller working lists, so the
// figure is a lower estimate.
DWORD FGloamLocalizedCloudSceneProxy::GetMemoryFootprint() const {
  return (DWORD)(sizeof(*this) + Cells.Num() * sizeof(FGloamCloudCell) + RenderRecords.Num() * sizeof(FRenderRecord) +
                 ClusterBoxes.Num() * sizeof(FBox));
}
