/*
 * Blocks hero pawns only; IgnoreBlockingBy returns TRUE for other actors and for null.
 */
#include "GloamBlockingVolume_Hero.h"

#include "GloamPawn_Hero.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamBlockingVolume_Hero) { CONFIG(Game); }

AGloamBlockingVolume_Hero::AGloamBlockingVolume_Hero() {
  // Line checks, which have zero extent, hit the brush too.
  if (BrushComponent) BrushComponent->BlockZeroExtent = 1;
}

UBOOL AGloamBlockingVolume_Hero::IgnoreBlockingBy(const AActor* _Other) const {
  return !(_Other && _Other->IsA(AGloamPawn_Hero::StaticClass()));
}
