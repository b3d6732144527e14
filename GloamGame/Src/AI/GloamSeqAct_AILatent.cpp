#include "GloamSeqAct_AILatent.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIInitializedActorInterface) {}

IMPLEMENT_CLASS(UGloamSeqAct_AILatent) { PROPERTY(mWaitedActors, CPF_Transient); }

void UGloamSeqAct_AILatent::Activated() {
  mWaitedActors.Empty();
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  for (UObject* Object : Objects) WaitForActorInitialization(Cast<AActor>(Object));
}

UBOOL UGloamSeqAct_AILatent::UpdateOp(FLOAT /*_DeltaTime*/) { return mWaitedActors.Num() == 0; }

void UGloamSeqAct_AILatent::WaitForActorInitialization(AActor* _Actor) {
  IGloamAIInitializedActorInterface* AI = InterfaceCast<IGloamAIInitializedActorInterface>(_Actor);
  if (!AI || _Actor->IsPendingKillActor() || mWaitedActors.ContainsItem(_Actor)) return;
  mWaitedActors.AddItem(_Actor);
  AI->RegisterInitListener(this);
}

void UGloamSeqAct_AILatent::WaitForActorsInitialization(const TArray<UObject*>& _Objects) {
  for (UObject* Object : _Objects) WaitForActorInitialization(Cast<AActor>(Object));
}

void UGloamSeqAct_AILatent::WaitForActorsInitialization(const TArray<AActor*>& _Actors) {
  for (AActor* Actor : _Actors) WaitForActorInitialization(Actor);
}

void UGloamSeqAct_AILatent::OnActorAIInitialized(AActor* _Actor) { mWaitedActors.RemoveItem(_Actor); }
