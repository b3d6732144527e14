/*
 * Applies a variation to the hero in the first target slot when the action ends, not when it
 * starts.
 */
#include "GloamSeqAct_SetHeroVariation.h"

#include "GloamHeroVariation.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SetHeroVariation) { PROPERTY(mVariation); }

void UGloamSeqAct_SetHeroVariation::DeActivated() {
  Super::DeActivated();
  if (Targets.Num() == 0) return;
  AGloamPawn_Hero* Hero = CastToHero(Targets(0));
  if (!Hero || Hero->IsPendingKillActor()) return;
  // Refreshed first, because the permission tested next is read from the hero's variation state.
  Hero->UpdateVariationState();
  if (Hero->mbVariationAllowed && Hero->IsReadyForInitialization()) Hero->ApplyVariation(mVariation);
}
