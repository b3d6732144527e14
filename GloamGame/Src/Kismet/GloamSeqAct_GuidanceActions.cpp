/*
 * Holds two level-script actions that work on the guidance data of meshes. One picks a point or
 * segment of a linked mesh, writes it into the local hero's vertical navigation as a teleport
 * target and asks for the climb action, putting the old target back if that is refused. The other
 * overrides the guidance materials in the records of its targets' mesh components and tells the
 * local player controller about each mesh it changed. Both look up a static mesh's guidance by its
 * mesh asset.
 */
#include "GloamSeqAct_GuidanceActions.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamEnvironmentProbeComponent.h"
#include "GloamGuidanceMaterial.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GuidanceData.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_CLASS(UGloamSeqAct_SetVNavMode) {
  CONFIG(Engine);
  PROPERTY_BOOL(bSetVNavMode, CPF_Edit);
  PROPERTY(mVNavMode, CPF_Edit);
  PROPERTY(mGuidanceIndex, CPF_Edit);
  PROPERTY(mGuidanceKind, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_GuidanceRuntimeOverride) {
  CONFIG(Engine);
  PROPERTY(mNodeMaterials, CPF_Edit);
  PROPERTY(mEdgeMaterials, CPF_Edit);
  PROPERTY(mSurfaceMaterials, CPF_Edit);
}

UGloamSeqAct_SetVNavMode::UGloamSeqAct_SetVNavMode() {
  AddVariableLink(TEXT("VNav Mode"), USeqVar_Int::StaticClass(), FName(TEXT("mVNavMode")));
}

namespace {

// The mesh component of a static-mesh actor, when its mesh carries guidance.
UStaticMeshComponent* GuidedMeshOf(UObject* _Object) {
  UStaticMeshComponent* Mesh = nullptr;
  if (auto* Actor = Cast<AStaticMeshActor>(_Object)) Mesh = Actor->StaticMeshComponent;
  else if (auto* Dynamic = Cast<ADynamicSMActor>(_Object)) Mesh = Dynamic->StaticMeshComponent;
  // An object of another class and a mesh without guidance both end as null, so the caller needs a
  // single check.
  return Mesh && UGuidanceData::FindForMesh(Mesh->StaticMesh) ? Mesh : nullptr;
}

// The record the guidance materials are registered for: a static mesh's guidance, else the key
// the component carries (a rope's).
const FGuidanceDataRecord* GuidanceRecordOf(UMeshComponent* _Mesh) {
  if (auto* Static = Cast<UStaticMeshComponent>(_Mesh)) {
    if (const UGuidanceData* Data = UGuidanceData::FindForMesh(Static->StaticMesh)) return &Data->Record;
  }
  return _Mesh ? _Mesh->GuidanceKey : nullptr;
}

}  // namespace

void UGloamSeqAct_SetVNavMode::Activated() {
  Super::Activated();
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamPawn_Hero* Hero = Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
  if (!Hero || VariableLinks.Num() < 2) return;
  TArray<UObject*> Objects;
  GetObjectVars(Objects, *VariableLinks(0).LinkDesc);
  UStaticMeshComponent* Mesh = Objects.Num() > 0 ? GuidedMeshOf(Objects(0)) : nullptr;
  UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Hero);
  if (!Mesh || !Probe) return;
  // Only points that have flags count, in source order.
  TArray<FGloamGuidancePoint> Points;
  if (mGuidanceKind == 0) Probe->ReadSourcePoints(Mesh, TEK_Point, TRUE, TRUE, Points);
  else if (mGuidanceKind == 1) Probe->ReadSourcePoints(Mesh, TEK_Segment, TRUE, TRUE, Points);
  // Any kind other than 0 or 1 leaves Points empty, so this test also turns away an unknown kind,
  // besides an index out of range.
  if (!Points.IsValidIndex(mGuidanceIndex)) return;
  const FGloamGuidancePoint& Point = Points(mGuidanceIndex);
  // A segment is aimed at by its midpoint: from (0,0,0) to (200,0,0) the target is (100,0,0).
  const FVector Target = mGuidanceKind == 0 ? Point.Start : (Point.Start + Point.End) * 0.5f;
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  if (!VN || IsHeroInVNavState(Hero) || IsHeroInVNLaunchState(Hero) || !Hero->m3CComponentManager) return;
  // The climb's entry test reads the teleport target, so the record is set before it is asked.
  const FName Teleport(TEXT("VN_Teleport"));
  // Copied before the overwrite so that a refused request can put the earlier target back.
  const FGloamGuidancePoint SavedEdge = VN->TeleportEdge;
  const FVector SavedPoint = VN->TeleportPoint;
  VN->TeleportEdge = Point;
  VN->TeleportPoint = Target;
  VN->bTeleportRequested = 1;
  if (!CheckVNEntryInput(Hero, Teleport) || !Hero->m3CComponentManager->RequestAction(Teleport)) {
    VN->TeleportEdge = SavedEdge;
    VN->TeleportPoint = SavedPoint;
    VN->bTeleportRequested = 0;
    return;
  }
  VN->bTeleportModeOverride = bSetVNavMode ? 1 : 0;
  // TeleportMode keeps its old value when no override is asked for; the flag above tells the two
  // cases apart.
  if (bSetVNavMode) VN->TeleportMode = mVNavMode;
}

void UGloamSeqAct_GuidanceRuntimeOverride::Activated() {
  // Kind indexes both arrays, so this order decides which guidance kind each list is passed on as.
  const TArray<UGloamGuidanceMaterial*>* Lists[GUIDANCE_NumKinds] = {&mNodeMaterials, &mEdgeMaterials, &mSurfaceMaterials};
  TArray<UGuidanceMaterial*> Materials[GUIDANCE_NumKinds];
  for (INT Kind = 0; Kind < GUIDANCE_NumKinds; ++Kind) {
    for (UGloamGuidanceMaterial* Material : *Lists[Kind]) Materials[Kind].AddItem(Material);
  }
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  for (UObject* Target : Targets) {
    auto* Actor = Cast<AActor>(Target);
    if (!Actor) continue;
    for (UActorComponent* Component : Actor->Components) {
      auto* Mesh = Cast<UMeshComponent>(Component);
      // Components that are not meshes reach this as null and come back without a record. For a
      // static mesh the record is found through the mesh asset, not through this one component.
      FGuidanceDataRecord* Record = const_cast<FGuidanceDataRecord*>(GuidanceRecordOf(Mesh));
      if (!Record) continue;
      SetGuidanceOverrides(Record, Materials);
      if (Player) Player->OnGuidanceOverridden(Mesh);
    }
  }
}
