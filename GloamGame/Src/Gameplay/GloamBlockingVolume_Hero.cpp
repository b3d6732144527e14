#include "GloamBlockingVolume_Hero.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamBlockingVolume_Hero) {}
