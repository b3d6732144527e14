/*
 * Keeps the component listed with the running AI manager from BeginPlay until a final Detach, and
 * gives its place in the world. Without a current game or manager the listing steps are skipped.
 */
#include "GloamAIPointOfInterestComponent.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIPointOfInterestComponent) { PROPERTY(LocalOffset, CPF_Edit); }

namespace {

UGloamAIManager* RunningAIManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->AIManager : nullptr;
}

}  // namespace

void UGloamAIPointOfInterestComponent::BeginPlay() {
  UActorComponent::BeginPlay();
  if (UGloamAIManager* Manager = RunningAIManager()) Manager->AddPointOfInterest(this);
}

void UGloamAIPointOfInterestComponent::Detach() {
  // A re-attachment (new settings, a move) is no end of play: BeginPlay would not list it again.
  if (!IsDetachingToReattach()) {
    if (UGloamAIManager* Manager = RunningAIManager()) Manager->RemovePointOfInterest(this);
  }
  UActorComponent::Detach();
}

FVector UGloamAIPointOfInterestComponent::GetWorldLocation() const {
  const AActor* ActorOwner = GetOwner();
  // The offset follows the owner's transform; without an owner it is returned as it stands.
  return ActorOwner ? ActorOwner->LocalToWorld().TransformFVector(LocalOffset) : LocalOffset;
}
