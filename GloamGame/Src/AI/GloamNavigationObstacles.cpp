#include "GloamNavigationObstacles.h"

#include "GloamGameInfo.h"
#include "GloamSmartObject.h"
#include "KynapseObstacleComponent.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

namespace {
// The burnable static-mesh actors' class belongs to the elements' code; it is known by its name.
UBOOL IsBurnableStaticMeshActor(const AActor* _Actor) {
  static const FName BurnableName(TEXT("GloamBurnableSMActor"));
  for (const UClass* Class = _Actor ? _Actor->GetClass() : nullptr; Class; Class = Class->GetSuperClass()) {
    if (Class->GetFName() == BurnableName) return TRUE;
  }
  return FALSE;
}
}  // namespace

void ListenToNavigationObstacles() {
  UKynapseObstacleComponent::OnAreLayerTwoObstaclesAllowed.AddPermanent([](const UKynapseObstacleComponent*) {
    const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    return Game && Game->mbNavigationLayerTwoObstacles;
  });
  UKynapseObstacleComponent::OnIsInflatedOwner.AddPermanent(
      [](const AActor* _Owner) { return IsBurnableStaticMeshActor(_Owner) != FALSE; });
  // A smart object lists no components by name yet: the name stays as the caller gave it.
  UKynapseObstacleComponent::OnLookUpSmartObjectComponentName.AddPermanent(
      [](AActor* _Owner, UActorComponent*, FName&) { return Cast<AGloamSmartObject>(_Owner) != nullptr; });
}
