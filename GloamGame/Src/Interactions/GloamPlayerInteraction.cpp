#include "GloamPlayerInteraction.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPlayerInteraction) {}
