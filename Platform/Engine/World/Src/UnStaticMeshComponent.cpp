// Static meshes, their components and the actors that place them in levels.
#include "UnStaticMeshComponent.h"

#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnPhysMaterial.h"
#include "UnPhysicsAsset.h"

IMPLEMENT_ENUM(EStaticMeshCategory, Engine, "SMCAT_Default", "SMCAT_LevelImpostor", "SMCAT_FakeBackground_Sky_Water",
               "SMCAT_MAX")

IMPLEMENT_CLASS(UStaticMeshSocket) {
  PROPERTY(SocketName, CPF_Edit);
  PROPERTY(RelativeLocation, CPF_Edit);
  PROPERTY(RelativeRotation, CPF_Edit);
  PROPERTY(RelativeScale, CPF_Edit);
}

// The matrix is relative to the mesh, applying scale, then rotation, then translation. The
// component's LocalToWorld is not included, so a caller wanting world space must add it. OutMatrix
// is left alone on FALSE.
UBOOL UStaticMeshSocket::GetSocketMatrix(FMatrix& OutMatrix, const UStaticMeshComponent* MeshComp) const {
  if (!MeshComp || !MeshComp->StaticMesh) return FALSE;
  OutMatrix = FScaleRotationTranslationMatrix(RelativeScale, RelativeRotation, RelativeLocation);
  return TRUE;
}

// Registers the mesh's properties and natives by name. Fields without CPF_Edit, such as the fire
// data, are not offered for editing, and the source file fields are shown read-only and kept for
// the editor alone.
IMPLEMENT_CLASS(UStaticMesh) {
  PROPERTY(Sockets, CPF_Edit);
  PROPERTY(SurfacePhysMaterials, CPF_Edit);
  PROPERTY_BOOL(bNoVisibilityBlock, CPF_Edit);
  PROPERTY(CollisionBoxes, CPF_Edit);
  PROPERTY(Materials, CPF_Edit);
  // Game additions.
  PROPERTY_BOOL(UseSimpleLineCollision, CPF_Edit);
  PROPERTY_BOOL(UseSimpleBoxCollision, CPF_Edit);
  PROPERTY_BOOL(UseSimpleRigidBodyCollision, CPF_Edit);
  PROPERTY_BOOL(UseFullPrecisionUVs, CPF_Edit);
  PROPERTY_BOOL(bUsedForInstancing, CPF_Edit);
  PROPERTY_BOOL(bUsedForPropagation, CPF_Edit);
  PROPERTY_BOOL(bUseMaximumStreamingTexelRatio, CPF_Edit);
  PROPERTY_BOOL(bPartitionForEdgeGeometry, CPF_Edit);
  PROPERTY_BOOL(bCanBecomeDynamic, CPF_Edit);
  PROPERTY_BOOL(bUseDefaultBlackVertexColor, CPF_Edit);
  PROPERTY_BOOL(bDoNotOverridePhysicalMaterial, CPF_Edit);
  PROPERTY(Phong, CPF_Edit);
  PROPERTY_BOOL(bCanBeBaseForPawns, CPF_Edit);
  PROPERTY_BOOL(bCanStepUpOn, CPF_Edit);
  PROPERTY_ENUM(Category, EStaticMeshCategory, CPF_Edit);
  // The editor shows these three as "kDOP LOD Level", "kDOP LOD Index" and "Lightmap Budget Scale".
  PROPERTY(kDOPLODLevel, CPF_Edit);
  PROPERTY(kDOPLODIndex);
  PROPERTY(LightMapResolutionLDQuality, CPF_Edit);
  PROPERTY(LightmapBudgetScale, CPF_Edit);
  PROPERTY(LightMapCoordinateIndex, CPF_Edit);
  PROPERTY_FORWARD(LODPolicy, ULODPolicy, CPF_Edit);
  PROPERTY_FORWARD(GuidanceNodeMaterials, UGuidanceMaterial, CPF_Edit);
  PROPERTY_FORWARD(GuidanceEdgeMaterials, UGuidanceMaterial, CPF_Edit);
  PROPERTY_FORWARD(GuidanceSurfaceMaterials, UGuidanceMaterial, CPF_Edit);
  PROPERTY_FORWARD(TraceCollisionMeshUsage, UTraceCollisionMeshUsage, CPF_Edit);
  PROPERTY(LODInfo, CPF_Edit | CPF_EditFixedSize);
  PROPERTY(BodySetup, CPF_Edit | CPF_EditInline);
  PROPERTY_BOOL(bOverrideBounds, CPF_Edit);
  PROPERTY(BoundingBox, CPF_Edit);
  PROPERTY(SourceFilePath, CPF_Edit | CPF_EditConst | CPF_EditorOnly);
  PROPERTY(SourceFileTimestamp, CPF_Edit | CPF_EditConst | CPF_EditorOnly);
  PROPERTY_BOOL(bFireDataBuilt);
  PROPERTY(FireTriangles);
  PROPERTY(FireRingLinks);
  PROPERTY(NamedPoints, CPF_Edit);
  PROPERTY(RenderBoxes, CPF_Edit);
  PROPERTY(RenderBoxSubdivisions, CPF_Edit);
  NATIVE(GetLOD0TriangleCount);
  NATIVE(GetLOD1TriangleCount);
  NATIVE(GetLOD2TriangleCount);
  NATIVE(GetLOD3TriangleCount);
}

// The box starts from the first vertex so the origin is not drawn in: vertices at X 5 and 8 give 5
// to 8, not 0 to 8. Without vertices in LOD 0 the result is GetBounds.
FBox UStaticMesh::GetRenderBounds() const {
  if (LODModels.Num() == 0 || LODModels(0).Positions.Num() == 0) return GetBounds();
  FBox Box(LODModels(0).Positions(0), LODModels(0).Positions(0));
  for (const FVector& Position : LODModels(0).Positions) Box += Position;
  return Box;
}

// Null entries are skipped, and the first socket wins if two share a name.
UStaticMeshSocket* UStaticMesh::FindSocket(FName InSocketName) const {
  for (UStaticMeshSocket* Socket : Sockets) {
    if (Socket && Socket->SocketName == InSocketName) return Socket;
  }
  return nullptr;
}

// Null means either no mesh or no socket of that name.
UStaticMeshSocket* UStaticMeshComponent::GetSocketByName(FName InSocketName) const {
  return StaticMesh ? StaticMesh->FindSocket(InSocketName) : nullptr;
}

IMPLEMENT_STRUCT(FPhongTesselationParam, Engine) {
  PROPERTY(Intensity, CPF_Native);
  PROPERTY(Subdivision, CPF_Native);
  PROPERTY(BackfaceCulling, CPF_Native);
}

IMPLEMENT_STRUCT(FSMBoundingBox, Engine) {
  PROPERTY(CenterX, CPF_Native);
  PROPERTY(CenterY, CPF_Native);
  PROPERTY(CenterZ, CPF_Native);
  PROPERTY(ExtentX, CPF_Native);
  PROPERTY(ExtentY, CPF_Native);
  PROPERTY(ExtentZ, CPF_Native);
}

IMPLEMENT_STRUCT(FStaticMeshRenderData, Engine) { PROPERTY(NumVertices, CPF_EditConst | CPF_Native); }

IMPLEMENT_STRUCT(FStaticMeshLODElement, Engine) {
  PROPERTY(Material, CPF_Edit);
  PROPERTY_BOOL(bEnableShadowCasting, CPF_Edit | CPF_Native);
  PROPERTY_BOOL(bEnableCollision, CPF_Edit | CPF_Native);
}

IMPLEMENT_STRUCT(FStaticMeshLODInfo, Engine) {
  PROPERTY(LightmapResolutionScale, CPF_Deprecated);
  PROPERTY_BOOL(ForceVertexLighting, CPF_Edit | CPF_Native);
  PROPERTY(Elements, CPF_Edit | CPF_EditFixedSize);
}

// These wrappers take no argument because each registered native stands for one fixed LOD.
INT UStaticMesh::GetLOD0TriangleCount() { return GetLODTriangleCount(0); }
INT UStaticMesh::GetLOD1TriangleCount() { return GetLODTriangleCount(1); }
INT UStaticMesh::GetLOD2TriangleCount() { return GetLODTriangleCount(2); }
INT UStaticMesh::GetLOD3TriangleCount() { return GetLODTriangleCount(3); }

// An index outside the list gives null, so a hit that names no listed surface simply has no
// material here.
UPhysicalMaterial* UStaticMesh::GetSurfacePhysMaterial(INT SurfaceIndex) const {
  return SurfacePhysMaterials.IsValidIndex(SurfaceIndex) ? SurfacePhysMaterials[SurfaceIndex] : nullptr;
}

// Reports the attached objects to the garbage collector along with what the base class reports. An
// object held only by AttachedData could otherwise be collected while the mesh still points at it.
void UStaticMesh::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (UObject* Data : AttachedData) {
    if (Data) ObjectArray.AddItem(Data);
  }
}

// Replaces all LODs with a single one made from the render boxes. Each of a box's six faces
// becomes Steps by Steps quads with four vertices of their own, so normals stay flat. At Steps 2 a
// box gives 24 quads, 96 vertices and 144 indices.
void UStaticMesh::BuildRenderBoxes() {
  LODModels.Empty();
  // The reference stays usable because no further LOD is added while the boxes are built.
  FStaticMeshLODModel& LOD = LODModels(LODModels.Add());
  // Zero or negative subdivisions count as 1, which keeps the divisions by Steps valid and gives
  // each face at least one quad.
  const INT Steps = Max(RenderBoxSubdivisions, 1);
  for (const FBox& Box : RenderBoxes) {
    for (INT Axis = 0; Axis < 3; ++Axis) {
      // Taking the next two axes in cyclic order makes U cross V point along +Axis for all three
      // axes, so one pair of index tables serves every face. For Axis 1, U is 2 and V is 0.
      const INT U = (Axis + 1) % 3;
      const INT V = (Axis + 2) % 3;
      for (INT Side = 0; Side < 2; ++Side) {
        FVector Normal(0.f, 0.f, 0.f);
        Normal[Axis] = Side ? 1.f : -1.f;
        for (INT StepU = 0; StepU < Steps; ++StepU) {
          for (INT StepV = 0; StepV < Steps; ++StepV) {
            // Indices are relative to the quad, so its starting vertex has to be noted before the
            // corners are added.
            const INT First = LOD.Positions.Num();
            for (INT Corner = 0; Corner < 4; ++Corner) {
              // Corners 0 to 3 step through (0,0), (1,0), (1,1) and (0,1) in U and V, once round
              // the quad.
              const INT CornerU = StepU + (Corner == 1 || Corner == 2 ? 1 : 0);
              const INT CornerV = StepV + (Corner >= 2 ? 1 : 0);
              FVector Point;
              Point[Axis] = Side ? Box.Max[Axis] : Box.Min[Axis];
              // Neighbouring quads work out a shared edge from the same whole step number, so
              // their vertices match exactly. With U from 0 to 10 and Steps 2, step 1 is at 5 for
              // both.
              Point[U] = Box.Min[U] + (Box.Max[U] - Box.Min[U]) * CornerU / Steps;
              Point[V] = Box.Min[V] + (Box.Max[V] - Box.Min[V]) * CornerV / Steps;
              LOD.Positions.AddItem(Point);
              LOD.TangentZ.AddItem(Normal);
            }
            // Corners go round the quad counter-clockwise seen from outside.
            static const INT Outward[6] = {0, 1, 2, 0, 2, 3};
            // Faces on the Min side look along -Axis, so the last two indices of each triangle are
            // swapped to turn the winding round.
            static const INT Inward[6] = {0, 2, 1, 0, 3, 2};
            for (INT Index : Side ? Outward : Inward) LOD.Indices.AddItem(First + Index);
          }
        }
      }
    }
  }
}

// Render geometry comes from the boxes only when the mesh has no LOD models yet. Collision boxes
// are all added before the single Build call, and a mesh without any returns before Build.
void UStaticMesh::PostLoad() {
  Super::PostLoad();
  if (RenderBoxes.Num() > 0 && LODModels.Num() == 0) BuildRenderBoxes();
  if (CollisionBoxes.Num() == 0) return;
  for (const FBox& Box : CollisionBoxes) AddBox(Box);
  Build();
  BuildBodySetupFromCollisionBoxes();
}

// An existing BodySetup is kept, so the boxes only fill in for a missing one. The new setup is
// stored only if at least one box was valid; otherwise BodySetup stays null.
void UStaticMesh::BuildBodySetupFromCollisionBoxes() {
  if (BodySetup || CollisionBoxes.Num() == 0) return;
  // The mesh is passed as the outer, so the setup belongs to it.
  URB_BodySetup* Setup = ConstructObject<URB_BodySetup>(this);
  for (const FBox& Box : CollisionBoxes) {
    if (!Box.IsValid) continue;
    // The element starts zeroed, so any field not set below stays zero.
    FKBoxElem& Elem = Setup->AggGeom.BoxElems(Setup->AggGeom.BoxElems.AddZeroed());
    Elem.Center = Box.GetCenter();
    // GetExtent is half the size: a box from 0 to 10 has centre 5 and half extent 5.
    Elem.HalfExtent = Box.GetExtent();
    // The boxes are axis-aligned, so the matrix carries no rotation. The centre is held both in
    // Center and as the matrix origin, and the two must be changed together.
    Elem.TM = FMatrix::Identity;
    Elem.TM.SetOrigin(Elem.Center);
  }
  if (Setup->AggGeom.BoxElems.Num() > 0) BodySetup = Setup;
}

IMPLEMENT_STRUCT(FStaticMeshComponentStateRecord, Engine) {
  PROPERTY(Translation);
  PROPERTY(Rotation);
  PROPERTY(Scale3D);
  PROPERTY_BOOL(bHiddenGame);
}

// Records only the component's own transform and its hidden flag. The mesh is not part of the
// record, so LoadState leaves whichever mesh is set at that time.
void UStaticMeshComponent::SaveState(FStaticMeshComponentStateRecord& OutRecord) const {
  OutRecord.Translation = Translation;
  OutRecord.Rotation = Rotation;
  OutRecord.Scale3D = Scale3D;
  OutRecord.bHiddenGame = HiddenGame;
}

// Counterpart of SaveState: a field added to the record has to be handled in both, and in the
// struct registration above.
void UStaticMeshComponent::LoadState(const FStaticMeshComponentStateRecord& Record) {
  SetTranslation(Record.Translation);
  SetRotation(Record.Rotation);
  Scale3D = Record.Scale3D;
  SetHiddenGame(Record.bHiddenGame);
}

IMPLEMENT_CLASS(UStaticMeshComponent) {
  PROPERTY(StaticMesh, CPF_Edit);
  // Game additions.
  PROPERTY_BOOL(bCityHubMesh);
  PROPERTY(MeshFullName);
  PROPERTY_FORWARD(mLODPolicy, ULODPolicy);
  PROPERTY(InstanceVertexColors);
  PROPERTY_BOOL(bInstanceColorsNeedUpdate);
  PROPERTY_BOOL(bFireColors);
  PROPERTY_BOOL(bFireDiagnostics);
}

// Returns TRUE only when the mesh really changes, so setting the same mesh again does not rebuild
// the body. On a component that is not attached only the pointer is changed. Null is accepted and
// removes the mesh.
UBOOL UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh) {
  if (NewMesh == StaticMesh) return FALSE;
  StaticMesh = NewMesh;
  if (IsAttached()) {
    // Bounds and collision were worked out from the old mesh, so both are refreshed once
    // StaticMesh points at the new one.
    UpdateBounds();
    UpdateCollision();
    // Its body takes the new mesh's shape.
    TermComponentRBPhys(nullptr);
    // Runs after the old body has been ended, so the component does not keep the former shape.
    InitComponentRBPhys(FALSE);
  }
  return TRUE;
}

// Fails without touching OutShape when there is no mesh, when the mesh is about to be destroyed,
// or when it has no collision triangles. The triangles are placed by LocalToWorld, so that has to
// be current when this is called.
UBOOL UStaticMeshComponent::GetCollisionShape(FCollisionShape& OutShape) const {
  if (!StaticMesh || StaticMesh->IsPendingKill() || StaticMesh->CollisionMesh.GetNumTriangles() == 0) return FALSE;
  OutShape = FCollisionShape::MakeTriangleMesh(StaticMesh->CollisionMesh, LocalToWorld);
  // OutShape may have been written even when this returns FALSE, so callers should go by the
  // result.
  return OutShape.GetType() != FCollisionShape::Type_None;
}

// The mesh's box is carried into world space by LocalToWorld. With no mesh, or one whose bounds
// are not valid, the base class decides.
void UStaticMeshComponent::UpdateBounds() {
  if (StaticMesh && StaticMesh->GetBounds().IsValid) {
    Bounds = FBoxSphereBounds(StaticMesh->GetBounds().TransformBy(LocalToWorld));
  } else {
    Super::UpdateBounds();
  }
}

// The component's override beats anything the mesh says. Otherwise the surface index of the hit
// picks the material, and null comes back for no mesh or an unlisted surface.
UPhysicalMaterial* UStaticMeshComponent::GetHitPhysMaterial(const FCheckResult& Hit) const {
  if (PhysMaterialOverride) return PhysMaterialOverride;
  return StaticMesh ? StaticMesh->GetSurfacePhysMaterial(Hit.SurfaceIndex) : nullptr;
}

// A component without a mesh has no collision data to lose, so it answers FALSE.
UBOOL UStaticMeshComponent::IsCollisionDataPendingKill() const { return StaticMesh && StaticMesh->IsPendingKill(); }

IMPLEMENT_CLASS(AStaticMeshActor) {
  // CPF_EditConst shows the component in the editor without letting the reference itself be
  // replaced.
  PROPERTY(StaticMeshComponent, CPF_Edit | CPF_EditConst);
  // Game additions: one structure serves level records and checkpoints.
  PROPERTY(EditCounter, CPF_Transient);
  INNER_STRUCT(PersistentRecord, FMeshComponentPersistentRecord);
  INNER_STRUCT(CheckpointRecord, FMeshComponentPersistentRecord);
  NATIVE(ShouldSaveForPersistency);
  NATIVE(ShouldSaveForCheckpoint);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
}
IMPLEMENT_CLASS(ADynamicSMActor) {
  PROPERTY(StaticMeshComponent, CPF_Edit | CPF_EditConst);
  PROPERTY(MaterialInstance, CPF_Transient);
}
IMPLEMENT_CLASS(AInterpActor) {
  PROPERTY(StaticMeshComponent, CPF_Edit | CPF_EditConst);
  // Game additions.
  PROPERTY_BOOL(bCheckPawnOverlap, CPF_Edit);
  NATIVE(CreateMeshPersistentRecord);
  NATIVE(ApplyMeshPersistentRecord);
}

// One component fills three roles: the typed pointer, an entry in Components and the actor's
// CollisionComponent. The flags make the actor fixed world geometry that collides and blocks.
AStaticMeshActor::AStaticMeshActor() {
  StaticMeshComponent = CreateComponent<UStaticMeshComponent>(TEXT("StaticMeshComponent0"));
  Components.AddItem(StaticMeshComponent);
  CollisionComponent = StaticMeshComponent;
  bStatic = 1;
  bWorldGeometry = 1;
  bMovable = 0;
  bCollideActors = 1;
  bBlockActors = 1;
}

// Sets up its component the same way, but only turns collision on. Blocking, bStatic and bMovable
// keep their inherited values.
ADynamicSMActor::ADynamicSMActor() {
  StaticMeshComponent = CreateComponent<UStaticMeshComponent>(TEXT("StaticMeshComponent0"));
  Components.AddItem(StaticMeshComponent);
  CollisionComponent = StaticMeshComponent;
  bCollideActors = 1;
}

// Also switches on blocking, unlike ADynamicSMActor, while bStatic and bMovable are again left as
// inherited.
AInterpActor::AInterpActor() {
  StaticMeshComponent = CreateComponent<UStaticMeshComponent>(TEXT("StaticMeshComponent0"));
  Components.AddItem(StaticMeshComponent);
  CollisionComponent = StaticMeshComponent;
  bCollideActors = 1;
  bBlockActors = 1;
}
