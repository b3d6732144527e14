/*
 * Makes a skeletal mesh's cloth react to wind and to hits. At the start of play it places a probe
 * on the mesh, at a named bone or at the centre, and from then on passes the probe's vector
 * changes to the cloth as wind velocity. Hits take a separate path and become radial or
 * directional impulses. Each influence is applied only if the mesh says its cloth takes it.
 */
#include "GloamClothActor.h"

#include "UnClassBuilder.h"
#include "UnMapCheck.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(AGloamClothActor) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  IMPLEMENTS(IGloamElementProbeListener);
  PROPERTY(ElementProbeComponent);
  PROPERTY(ProbeBoneName, CPF_Edit);
}

AGloamClothActor::AGloamClothActor() {
  bCollideActors = 1;
  ElementProbeComponent = CreateComponent<UGloamElementProbeComponent>(TEXT("ElementProbeComponent0"));
  // Attached with the mesh, or its probe's cell never reports to it.
  Components.AddItem(ElementProbeComponent);
}

UBOOL AGloamClothActor::HasProbeBone() const {
  return SkeletalMeshComponent && SkeletalMeshComponent->MatchRefBone(ProbeBoneName) != INDEX_NONE;
}

void AGloamClothActor::PostBeginPlay() {
  Super::PostBeginPlay();
  USkeletalMeshComponent* Mesh = SkeletalMeshComponent;
  if (!Mesh || !ElementProbeComponent || !Mesh->ClothTakesWind()) return;
  INT Probe = INDEX_NONE;
  if (!ProbeBoneName.IsNone()) {
    // A bone name that the skeleton lacks means no probe at all, not a fall back to the centre.
    // CheckForErrors warns of the same case.
    if (!HasProbeBone()) return;
    Probe = ElementProbeComponent->AddProbeAtSocket(Mesh, ProbeBoneName, 0);
  } else {
    // At the mesh's centre, a world offset that does not turn with the actor.
    Probe = ElementProbeComponent->AddProbeAtOffset(Mesh->Bounds.Origin - Location, FALSE, 0);
  }
  // The wind reaches the cloth as probe 0's vector value.
  if (Probe == 0) ElementProbeComponent->AddVectorListener(0, this);
}

void AGloamClothActor::CheckForErrors() {
  Super::CheckForErrors();
  // An empty name is valid, since it selects the probe at the mesh's centre.
  if (ProbeBoneName.IsNone() || HasProbeBone()) return;
  FMapCheck::Add(MCTYPE_WARNING, this,
                 *FString::Printf(TEXT("%s : Can't find bone \"%s\" on skeleton"), *GetName(), *ProbeBoneName.ToString()),
                 MAPCHECK_Category, TEXT("UnErrorChecking"));
}

UBOOL AGloamClothActor::OnHitReceived(const FGloamHitDescription& _Hit) {
  USkeletalMeshComponent* Mesh = SkeletalMeshComponent;
  if (!Mesh) return FALSE;
  // One bit per hit type: a hit that carries both types gives the cloth both impulses.
  const DWORD Types = _Hit.GetHitTypes();
  // A blast without strength leaves the cloth still; an arrow always pushes it.
  if ((Types & (1u << CLOTH_BlastHitType)) && _Hit.Impulse > 0.f && Mesh->ClothTakesRadialImpulse()) {
    Mesh->AddClothRadialImpulse(_Hit.HitLocation, _Hit.Impulse, _Hit.Radius);
  }
  if ((Types & (1u << CLOTH_DirectionalHitType)) && Mesh->ClothTakesDirectionalImpulse()) {
    Mesh->AddClothDirectionalImpulse(_Hit.HitLocation, _Hit.HitDirection, _Hit.Impulse, CLOTH_DirectionalRadius);
  }
  // With a mesh the answer is TRUE even if neither impulse was applied.
  return TRUE;
}

UBOOL AGloamClothActor::IsReactingToHitType(EHitType _Type) {
  return _Type == CLOTH_BlastHitType || _Type == CLOTH_DirectionalHitType;
}

UBOOL AGloamClothActor::IsReactingToHitType(const FGloamHitTypeSet& _Types) {
  if (_Types.HasType(CLOTH_BlastHitType)) return TRUE;
  return _Types.HasType(CLOTH_DirectionalHitType);
}

UBOOL AGloamClothActor::IsReactingToHitType(const FGloamHitTypeSource& _Source) { return IsReactingToHitType(_Source.Hits); }

void AGloamClothActor::OnProbeVectorChange(INT /*_Probe*/, const FVector& /*_Old*/, const FVector& _New) {
  if (SkeletalMeshComponent) SkeletalMeshComponent->SetClothWindVelocity(_New);
}
