/*
 * Sequence action that switches the navigation obstacle on each target actor: the first input
 * turns it off, the other turns it on. All work happens in Activated, before the base class runs.
 */
#include "GloamAI_SeqAct_TogglePressurePlate.h"

#include "KynapseObstacleComponent.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAI_SeqAct_TogglePressurePlate) {
  CONFIG(Engine);
  PROPERTY_INT(mPlateFlags, CPF_Transient);
}

UGloamAI_SeqAct_TogglePressurePlate::UGloamAI_SeqAct_TogglePressurePlate() {
  InputLinks(0).LinkDesc = TEXT("Allow");
  AddInputLink(TEXT("Avoid"));
  // The targets are switched here, not by a handler of theirs.
  bCallHandler = 0;
}

void UGloamAI_SeqAct_TogglePressurePlate::Activated() {
  mPlateFlags &= ~1u;
  // If both inputs have an impulse, the first wins.
  const UBOOL bFirstInput = InputLinks.Num() > 0 && InputLinks(0).bHasImpulse;
  for (UObject* Target : Targets) {
    AActor* Actor = Cast<AActor>(Target);
    if (!Actor) continue;
    for (UActorComponent* Component : Actor->Components) {
      if (auto* Obstacle = Cast<UKynapseObstacleComponent>(Component)) {
        Obstacle->SetObstacleEnabled(!bFirstInput);
        // Only the first obstacle component of an actor is switched.
        break;
      }
    }
  }
  Super::Activated();
}
