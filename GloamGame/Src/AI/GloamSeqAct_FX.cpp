/*
 * Spawns effect events and switches effect emitters from sequences. The event action spawns and
 * starts its effect on activation, then polls it each update and fires Finished when it is gone.
 * The emitter actions act at once on their live targets through one shared helper.
 */
#include "GloamSeqAct_FX.h"

#include "GloamFXEvent.h"
#include "GloamFXEvent.h"
#include "GloamHelpers.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamSeqAct_FXEvent) {
  PROPERTY(Template, CPF_Edit);
  PROPERTY(SocketName, CPF_Edit);
  PROPERTY(SpawnAt, CPF_Edit);
  PROPERTY(SpawnedEvent, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamSeqAct_FXEmitter) {}
IMPLEMENT_CLASS(UDEPRECATED_GloamSeqAct_FXEmitterStart) {}
IMPLEMENT_CLASS(UDEPRECATED_GloamSeqAct_FXEmitterStop) {}

namespace {


// The first live skeletal mesh among the actor's attached components.
USkeletalMeshComponent* FindAttachedSkeletalMesh(AActor* _Actor) {
  for (UActorComponent* Component : _Actor->Components) {
    USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(Component);
    if (Mesh && !Mesh->IsPendingKill() && Mesh->IsAttached()) return Mesh;
  }
  return nullptr;
}

template <class TStep> void ForEachLiveEmitter(const TArray<UObject*>& _Targets, TStep&& _Step) {
  // Works on a copy, so a step that leads to a change of the target list does not disturb the
  // loop.
  const TArray<UObject*> Current = _Targets;
  for (UObject* Target : Current) {
    AGloamFXEmitter* Emitter = Cast<AGloamFXEmitter>(Target);
    if (IsLiveActor(Emitter)) _Step(*Emitter);
  }
}

}  // namespace

UGloamSeqAct_FXEvent::UGloamSeqAct_FXEvent() {
  // Out fires once the event is started, Finished once it is gone.
  bLatentExecution = 1;
  // With automatic firing off, the two ActivateOutputLink calls decide when each output fires: 0
  // for Out, 1 for Finished.
  bAutoActivateOutputLinks = 0;
  AddOutputLink(TEXT("Finished"));
  VARIABLE_LINK_AS("Spawn At", SpawnAt);
  VARIABLE_LINK_AS("Spawned Event", SpawnedEvent, TRUE);
}

void UGloamSeqAct_FXEvent::PostActivated() {
  // Without a live SpawnAt or a Template nothing is spawned, yet Out still fires below.
  if (IsLiveActor(SpawnAt) && Template) {
    FVector Location = SpawnAt->Location;
    FRotator Rotation = SpawnAt->Rotation;
    if (!SocketName.IsNone()) {
      USkeletalMeshComponent* Mesh = FindAttachedSkeletalMesh(SpawnAt);
      // A missing mesh or socket is no failure: the effect then uses the actor's own location and
      // rotation.
      if (const USkeletalMeshSocket* Socket = Mesh ? Mesh->GetSocketByName(SocketName) : nullptr) {
        Location += Socket->RelativeLocation;
        Rotation += Socket->RelativeRotation;
      }
    }
    // An effect plays where it is asked to, room or not.
    UWorld* World = SpawnAt->GetWorld();
    // Template supplies both the class and the starting property values, and SpawnAt becomes the
    // owner.
    SpawnedEvent = World ? World->SpawnActor(Template->GetClass(), NAME_None, Location, Rotation, Template, TRUE, FALSE, SpawnAt)
                         : nullptr;
    // An actor of another class is spawned but gets no Start call.
    if (AGloamFXEvent* Event = Cast<AGloamFXEvent>(SpawnedEvent); IsLiveActor(Event)) Event->Start();
  }
  Super::PostActivated();
  ActivateOutputLink(0);
}

UBOOL UGloamSeqAct_FXEvent::UpdateOp(FLOAT /*_DeltaTime*/) {
  if (IsLiveActor(SpawnedEvent)) return FALSE;
  ActivateOutputLink(1);
  return TRUE;
}

UGloamSeqAct_FXEmitter::UGloamSeqAct_FXEmitter() {
  // The inherited first input becomes Start and Stop follows as input 1; PostActivated relies on
  // that order.
  InputLinks[0].LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Stop"));
}

void UGloamSeqAct_FXEmitter::PostActivated() {
  Super::PostActivated();
  // Start wins when both inputs have an impulse; without one on input 0 the emitters are stopped.
  const UBOOL bStart = InputLinks.Num() > 0 && InputLinks[0].bHasImpulse;
  ForEachLiveEmitter(Targets, [bStart](AGloamFXEmitter& _Emitter) {
    if (bStart) _Emitter.Start();
    else _Emitter.Stop();
  });
}

void UDEPRECATED_GloamSeqAct_FXEmitterStart::PostActivated() {
  ForEachLiveEmitter(Targets, [](AGloamFXEmitter& _Emitter) { _Emitter.Start(); });
}

void UDEPRECATED_GloamSeqAct_FXEmitterStop::PostActivated() {
  ForEachLiveEmitter(Targets, [](AGloamFXEmitter& _Emitter) { _Emitter.Stop(); });
}
