#include "UnShroudAsset.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UShroudAsset) {}
