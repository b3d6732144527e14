#include "GloamBurnableSMActor.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamBurnableSMActor) {}
