#include "GloamClothActor.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamClothActor) {}

AGloamClothActor::AGloamClothActor() { bCollideActors = 1; }
