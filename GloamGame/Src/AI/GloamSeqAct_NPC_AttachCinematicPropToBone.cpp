/*
 * Attaches a prop's skeletal mesh to a bone of an NPC for the length of a cinematic, then detaches
 * it and destroys the prop actor. Activated resolves the links and stores NPC, prop and mesh once
 * the attachment has succeeded. UpdateOp uses the stored mesh as the sign that there is something
 * to undo.
 */
#include "GloamSeqAct_NPC_AttachCinematicPropToBone.h"

#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamSeqAct_NPC_AttachCinematicPropToBone) {
  PROPERTY(mNPC, CPF_Transient);
  PROPERTY(mProp, CPF_Transient);
  PROPERTY(mPropMesh, CPF_Transient);
  PROPERTY(mAttachMode, CPF_Edit);
  PROPERTY(mBoneTableIndex, CPF_Edit);
}

UGloamSeqAct_NPC_AttachCinematicPropToBone::UGloamSeqAct_NPC_AttachCinematicPropToBone() {
  // The NPC and the prop come from their own links, read at activation.
  VariableLinks.Empty();
  // Activated looks both links up by these descriptions, so the texts must match there.
  AddVariableLink(TEXT("NPC"), USeqVar_Object::StaticClass());
  AddVariableLink(TEXT("Prop"), USeqVar_Object::StaticClass());
  // The action does all its work itself and needs no handler function called on its targets.
  bCallHandler = 0;
  bLatentExecution = 1;
}

FName UGloamSeqAct_NPC_AttachCinematicPropToBone::ChooseBoneName(const AGloamPawn_NPC* _NPC) const {
  if (!_NPC) return NAME_None;
  switch (mAttachMode) {
  case ATTACH_BoneTable:
    // An index past the NPC's table names no bone.
    return _NPC->mPropBoneNames.IsValidIndex(mBoneTableIndex) ? _NPC->mPropBoneNames(mBoneTableIndex) : NAME_None;
  case ATTACH_FirstSpecialBone: return _NPC->mPropSpecialBones[0];
  // Every mode other than the two above takes the second special bone.
  default: return _NPC->mPropSpecialBones[1];
  }
}

void UGloamSeqAct_NPC_AttachCinematicPropToBone::Activated() {
  Super::Activated();
  TArray<UObject*> NPCs;
  TArray<UObject*> Props;
  GetObjectVars(NPCs, TEXT("NPC"));
  GetObjectVars(Props, TEXT("Prop"));
  AGloamPawn_NPC* NPC = NPCs.Num() > 0 ? Cast<AGloamPawn_NPC>(NPCs(0)) : nullptr;
  AActor* Prop = Props.Num() > 0 ? Cast<AActor>(Props(0)) : nullptr;
  // Just the first object of each link is used. Every early return here leaves the stored mesh
  // unset, so UpdateOp ends the action at once.
  if (!NPC || NPC->IsDead() || !Prop) return;
  USkeletalMeshComponent* PropMesh = nullptr;
  for (UActorComponent* Component : Prop->Components) {
    // The first skeletal mesh wins; if no component is one, the last failed cast leaves PropMesh
    // null.
    if ((PropMesh = Cast<USkeletalMeshComponent>(Component)) != nullptr) break;
  }
  USkeletalMeshComponent* Body = Cast<USkeletalMeshComponent>(NPC->Mesh);
  const FName Bone = ChooseBoneName(NPC);
  if (!PropMesh || !Body || Bone == NAME_None) return;
  if (!Body->AttachComponent(PropMesh, Bone)) return;
  mNPC = NPC;
  mProp = Prop;
  mPropMesh = PropMesh;
}

UBOOL UGloamSeqAct_NPC_AttachCinematicPropToBone::UpdateOp(FLOAT /*_DeltaTime*/) {
  if (!mPropMesh) return TRUE;
  // The prop stays for as long as the cinematic plays.
  if (GCurrentGameInfo && GCurrentGameInfo->IsInCinematic()) return FALSE;
  // The NPC may have been destroyed during the cinematic; the detach is then skipped but the prop
  // is still removed.
  if (mNPC && !mNPC->IsPendingKillActor()) {
    if (USkeletalMeshComponent* Body = Cast<USkeletalMeshComponent>(mNPC->Mesh)) Body->DetachComponent(mPropMesh);
  }
  if (mProp && !mProp->IsPendingKillActor()) {
    if (UWorld* World = mProp->GetWorld()) World->DestroyActor(mProp);
  }
  mNPC = nullptr;
  mProp = nullptr;
  mPropMesh = nullptr;
  return TRUE;
}
