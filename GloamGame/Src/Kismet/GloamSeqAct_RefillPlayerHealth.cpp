/*
 * Refills the hero's health by adding the full maximum, provided that Target yields exactly one
 * object and it is a hero with a health component; otherwise it leaves health alone.
 */
#include "GloamSeqAct_RefillPlayerHealth.h"

#include "3C/GloamHealthComponent.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_RefillPlayerHealth) { CONFIG(Engine); }

void UGloamSeqAct_RefillPlayerHealth::Activated() {
  Super::Activated();
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  AGloamPawn_Hero* Hero = Objects.Num() == 1 ? Cast<AGloamPawn_Hero>(Objects(0)) : nullptr;
  // The component clamps at its maximum.
  if (Hero && Hero->mHealthComponent) Hero->mHealthComponent->AddHealth(Hero->mHealthComponent->GetMaxHealth());
}
