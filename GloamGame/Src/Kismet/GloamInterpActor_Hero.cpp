#include "GloamInterpActor_Hero.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamInterpActor_Hero) {}

void AGloamInterpActor_Hero::PostBeginPlay() {
  Super::PostBeginPlay();
  if (StaticMeshComponent) StaticMeshComponent->SetHiddenGame(TRUE);
}
