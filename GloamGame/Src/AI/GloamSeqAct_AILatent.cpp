/*
 * Holds a latent sequence action back until the AI actors it works on have finished initializing.
 * Initialize puts the targets that are not ready yet on a wait list and registers the action as
 * their listener; each actor's report, or its destruction, takes it off again. UpdateOp returns
 * TRUE once the list is empty, so derived actions call it first and do their own work after that.
 */
#include "GloamSeqAct_AILatent.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCInitializationListenerInterface) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamAIInitializedActorInterface) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamSeqAct_AILatent) {
  IMPLEMENTS(IGloamNPCInitializationListenerInterface);
  PROPERTY(mWaitedActors, CPF_Transient);
  PROPERTY_INT(mInputMask, CPF_Transient);
}

void CallInitListenerList(TArray<TScriptInterface<IGloamNPCInitializationListenerInterface>>& _Listeners, AActor* _Actor) {
  const TArray<TScriptInterface<IGloamNPCInitializationListenerInterface>> Listeners = _Listeners;
  // Emptied before the calls, so a listener that registers again from its callback lands in the
  // fresh list and is neither lost nor called in this pass.
  _Listeners.Empty();
  for (const TScriptInterface<IGloamNPCInitializationListenerInterface>& Listener : Listeners) {
    if (Listener.GetInterface()) Listener->OnActorInitialized(_Actor);
  }
}

UGloamSeqAct_AILatent::UGloamSeqAct_AILatent() { bLatentExecution = 1; }

void UGloamSeqAct_AILatent::Initialize() {
  Super::Initialize();
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  for (UObject* Object : Objects) WaitForActorInitialization(Cast<AActor>(Object));
}

UBOOL UGloamSeqAct_AILatent::UpdateOp(FLOAT /*_DeltaTime*/) {
  DropGoneActors();
  return mWaitedActors.Num() <= 0;
}

void UGloamSeqAct_AILatent::Activated() {
  Super::Activated();
  mInputMask = 0;
  DWORD Bit = 1;
  for (const FSeqOpInputLink& Link : InputLinks) {
    // Bit n stands for input n: impulses on inputs 0 and 2 give 5. The bit rotates, so input 32
    // shares bit 0.
    if (Link.bHasImpulse) mInputMask |= Bit;
    Bit = (Bit << 1) | (Bit >> 31);
  }
}

void UGloamSeqAct_AILatent::WaitForActorInitialization(AActor* _Actor) {
  if (!_Actor) return;
  IGloamAIInitializedActorInterface* AI = InterfaceCast<IGloamAIInitializedActorInterface>(_Actor);
  // Ready already: it has nothing left to report.
  if (!AI || _Actor->IsActorInitialized() || mWaitedActors.ContainsItem(_Actor)) return;
  // Listed before registering, so a report made during registration would already find its entry.
  mWaitedActors.AddItem(_Actor);
  AI->RegisterInitListener(TScriptInterface<IGloamNPCInitializationListenerInterface>(this));
}

void UGloamSeqAct_AILatent::OnActorInitialized(AActor* _Actor) {
  if (!_Actor) return;
  const INT Index = mWaitedActors.FindItemIndex(_Actor);
  if (Index != INDEX_NONE) mWaitedActors.RemoveSwap(Index);
}

void UGloamSeqAct_AILatent::DropGoneActors() {
  // A target destroyed before it reported never will: waiting for it would keep the action for ever.
  for (INT Index = mWaitedActors.Num() - 1; Index >= 0; --Index) {
    const AActor* Actor = mWaitedActors(Index);
    // Walking backwards suits RemoveSwap: the last entry moves into the freed slot, and it has
    // been checked already.
    if (!Actor || Actor->IsPendingKillActor() || Actor->HasAnyFlags(RF_Unreachable)) mWaitedActors.RemoveSwap(Index);
  }
}
