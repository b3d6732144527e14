/*
 * Actions for cinematic tracks that flag a mesh as teleported, spawn a particle effect on the
 * camera lens, or set and release a height override on the hero's head. The teleport action works
 * on the actor bound to the track's group, while the other two ignore the track and start from the
 * local player controller. Each one does nothing when a step of its lookup finds nothing.
 */
#include "GloamInterpActions.h"

#include "3C/GloamHeadHeightComponent.h"
#include "GloamCamera.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_CLASS(UGloamInterpAction_ReactToTeleportation) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamInterpAction_CameraLensEffect) {
  CONFIG(Engine);
  PROPERTY(mParticleSystem, CPF_Edit);
  PROPERTY(mParameter, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamInterpAction_HeadHeight) {
  CONFIG(Engine);
  PROPERTY_BOOL(bSet, CPF_Edit);
  PROPERTY(mHeight, CPF_Edit);
  PROPERTY(mBlendTime, CPF_Edit);
}

namespace {

// The mesh of the group's actor: a pawn's skeletal mesh, a mesh actor's component, else its first
// mesh component.
UMeshComponent* FindGroupMesh(AActor* _Actor) {
  if (!_Actor) return nullptr;
  // The first matching class decides: a pawn without a Mesh returns null here, and its other
  // components are not searched.
  if (APawn* Pawn = Cast<APawn>(_Actor)) return Pawn->Mesh;
  if (AStaticMeshActor* StaticActor = Cast<AStaticMeshActor>(_Actor)) return StaticActor->StaticMeshComponent;
  for (UActorComponent* Component : _Actor->Components) {
    if (UMeshComponent* Mesh = Cast<UMeshComponent>(Component)) return Mesh;
  }
  return nullptr;
}

// Whether the component has something to draw: its mesh.
UBOOL HasMeshObject(const UMeshComponent* _Mesh) {
  if (const auto* Skeletal = Cast<USkeletalMeshComponent>(_Mesh)) return Skeletal->SkeletalMesh != nullptr;
  if (const auto* Static = Cast<UStaticMeshComponent>(_Mesh)) return Static->StaticMesh != nullptr;
  // Other kinds of mesh component count as drawable, because there is no asset of theirs to test
  // here; null counts as not drawable.
  return _Mesh != nullptr;
}

}  // namespace

void UGloamInterpAction_ReactToTeleportation::Execute(UInterpTrack* /*_Track*/, UInterpTrackInst* _TrackInst) {
  UMeshComponent* Mesh = FindGroupMesh(_TrackInst ? _TrackInst->GetGroupActor() : nullptr);
  if (Mesh && HasMeshObject(Mesh)) Mesh->bTeleported = 1;
}

void UGloamInterpAction_CameraLensEffect::Execute(UInterpTrack* /*_Track*/, UInterpTrackInst* /*_TrackInst*/) {
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  AGloamCamera* Camera = Controller ? Cast<AGloamCamera>(Controller->PlayerCamera) : nullptr;
  // The action's value is how long the effect lives.
  if (Camera) Camera->SpawnLensEffect(mParticleSystem, mParameter, nullptr);
}

void UGloamInterpAction_HeadHeight::Execute(UInterpTrack* /*_Track*/, UInterpTrackInst* /*_TrackInst*/) {
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  AGloamPawn_Hero* Hero = Controller ? Cast<AGloamPawn_Hero>(Controller->Pawn) : nullptr;
  UGloamHeadHeightComponent* HeadHeight = Hero ? Hero->mHeadHeightComponent : nullptr;
  if (!HeadHeight) return;
  // Push and pop use the same priority, so an action with bSet cleared releases the override that
  // an earlier one with bSet pushed. The pop needs no height, only the time to blend back.
  if (bSet) HeadHeight->PushHeightOverride(CinematicPriority, mHeight, mBlendTime);
  else HeadHeight->PopHeightOverride(CinematicPriority, mBlendTime);
}
