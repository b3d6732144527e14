#include "Moves/GloamClawImpact.h"

#include "Moves/Gloam3CVerticalNavigation.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(AGloamClawImpact) {
  PROPERTY(mImpactLocation, CPF_Transient);
  PROPERTY(mImpactRotation, CPF_Transient);
}

void AGloamClawImpact::InitClawImpact(const FVector& _Location, const FRotator& _Rotation) {
  mImpactLocation = _Location;
  mImpactRotation = _Rotation;
}

AGloamClawImpact* SpawnClawImpact(FGloam3CVerticalNavigation* _Request) {
  AGloamPawn_Hero* Hero = _Request ? _Request->Pawn : nullptr;
  UWorld* World = Hero ? Hero->GetWorld() : nullptr;
  if (!World) return nullptr;
  const FVector Location;
  const FRotator Rotation;
  AGloamClawImpact* Impact = World->SpawnActor<AGloamClawImpact>(Location, Rotation, NAME_None, Hero, TRUE);
  if (Impact) Impact->InitClawImpact(Location, Rotation);
  return Impact;
}
