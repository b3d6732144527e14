#include "GloamBlockingVolume_Hero.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamBlockingVolume_Hero) {}

AGloamBlockingVolume_Hero::AGloamBlockingVolume_Hero() {
  if (BrushComponent) BrushComponent->BlockZeroExtent = 1;
}
