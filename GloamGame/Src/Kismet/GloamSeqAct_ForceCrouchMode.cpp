/*
 * Crouches the hero linked as Target and applies the crouched collision; no link, several links or
 * another kind of object leave everything unchanged.
 */
#include "GloamSeqAct_ForceCrouchMode.h"

#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_ForceCrouchMode) { CONFIG(Engine); }

void UGloamSeqAct_ForceCrouchMode::Activated() {
  Super::Activated();
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  AGloamPawn_Hero* Hero = Objects.Num() == 1 ? Cast<AGloamPawn_Hero>(Objects(0)) : nullptr;
  if (!Hero) return;
  Hero->SetCrouched(TRUE, FALSE);
  Hero->ApplyCrouchedCollision();
}
