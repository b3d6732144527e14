#include "GloamPawn_NPC.h"

#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(AGloamPawn_NPC) {
  PROPERTY_BOOL(mbInterpInitialTransformCached, CPF_Transient);
  PROPERTY(mAttackKind, CPF_Transient);
  PROPERTY(mTakedownState, CPF_Transient);
  PROPERTY(mRagdollRequestListeners, CPF_Transient);
}

FVector AGloamPawn_NPC::GetMeshTranslationOffset() const { return Mesh ? Mesh->Translation : FVector(); }

UBOOL AGloamPawn_NPC::AcceptsCatch(const FVector& _NPCLocation, const FVector& _HeroLocation) {
  UFunction* Function = FindFunction(FName(TEXT("AcceptsCatch")));
  if (!Function) return TRUE;
  struct {
    FVector NPCLocation;
    FVector HeroLocation;
    UBOOL ReturnValue;
  } Parms{_NPCLocation, _HeroLocation, TRUE};
  ProcessEvent(Function, &Parms);
  return Parms.ReturnValue;
}

IMPLEMENT_CLASS(UGloamPawn_NPCRagdollRequestListener) { DELEGATE(OnRagdollRequest); }

void AGloamPawn_NPC::NotifyRagdollRequest() {
  const TArray<UGloamPawn_NPCRagdollRequestListener*> Listeners = mRagdollRequestListeners;
  for (UGloamPawn_NPCRagdollRequestListener* Listener : Listeners) {
    if (Listener && !Listener->IsPendingKill()) Listener->delegateOnRagdollRequest();
  }
}
