/*
 * Plays one particle system where a pawn was hit and removes the actor when its time is up. The
 * first TickSpecial creates, attaches and starts the component; later ones count RemainingLife
 * down. HitZone chooses both the template and the bone.
 */
#include "GloamHitBloodSpray.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamHitBloodSprayInfo) {
  CONFIG(Engine);
  PROPERTY(Templates, CPF_Edit);
  PROPERTY(Lifetime, CPF_Edit);
}

IMPLEMENT_CLASS(AGloamHitBloodSpray) {
  PROPERTY(ParticleComponent, CPF_Transient);
  PROPERTY(SprayInfo, CPF_Edit);
  PROPERTY(RemainingLife, CPF_Transient);
  PROPERTY_BOOL(bStarted, CPF_Transient);
  PROPERTY(HitZone);
}

// The result lies between 0 and 7, so Templates needs eight entries. Zones 7 and 8 share slot 6, 9
// and 10 share slot 7, and unlisted zones such as 0 or 1 use slot 0.
INT AGloamHitBloodSpray::GetTemplateSlot(BYTE _HitZone) {
  switch (_HitZone) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    case 7:
    case 8: return 6;
    case 9:
    case 10: return 7;
    default: return 0;
  }
}

FName AGloamHitBloodSpray::GetAttachBone(BYTE _HitZone) {
  // Made on first use, once the name table runs.
  static const FName Bones[5] = {FName(TEXT("Bone-Spine2")), FName(TEXT("Bone-L-UpperArm")),
                                 FName(TEXT("Bone-R-UpperArm")), FName(TEXT("Bone-L-Thigh")),
                                 FName(TEXT("Bone-R-Thigh"))};
  // Zone 6 maps to entry 0 and zone 10 to entry 4; other zones have no bone.
  return (_HitZone >= 6 && _HitZone <= 10) ? Bones[_HitZone - 6] : FName(NAME_None);
}

void AGloamHitBloodSpray::TickSpecial(FLOAT DeltaSeconds) {
  if (bStarted) {
    RemainingLife -= DeltaSeconds;
    if (RemainingLife < 0.f && GWorld) GWorld->DestroyActor(this, FALSE, TRUE);
    return;
  }
  bStarted = 1;
  RemainingLife = SprayInfo ? SprayInfo->Lifetime : 1.f;

  ParticleComponent = ConstructObject<UParticleSystemComponent>(this);
  // bStarted is already set, so a failed creation is not retried, yet the actor still expires.
  if (!ParticleComponent) return;
  // It starts once its template is in place, not when it is attached.
  ParticleComponent->bAutoActivate = 0;

  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Base);
  const FName Bone = GetAttachBone(HitZone);
  const UBOOL bOnBone = NPC && NPC->Mesh && !Bone.IsNone() &&
                        NPC->Mesh->AttachComponent(ParticleComponent, Bone, FVector(), FRotator(), FVector(1.f, 1.f, 1.f));
  // Without an NPC base, a mesh, a bone or a successful bone attachment, the spray hangs on this
  // actor instead.
  if (!bOnBone) AttachComponent(ParticleComponent);

  UParticleSystem* Template = SprayInfo ? SprayInfo->Templates[GetTemplateSlot(HitZone)] : nullptr;
  if (Template) ParticleComponent->SetTemplate(Template);
  ParticleComponent->ActivateSystem();
}
