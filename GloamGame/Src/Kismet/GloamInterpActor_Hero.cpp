/*
 * Hides the actor's skeletal mesh in game when play begins, if it has one.
 */
#include "GloamInterpActor_Hero.h"

#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(AGloamInterpActor_Hero) {}

void AGloamInterpActor_Hero::PostBeginPlay() {
  if (SkeletalMeshComponent) SkeletalMeshComponent->SetHiddenGame(TRUE);
}
