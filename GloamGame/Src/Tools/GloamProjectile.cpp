#include "GloamProjectile.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamProjectile) {}
