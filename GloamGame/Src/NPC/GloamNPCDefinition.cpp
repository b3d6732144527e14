#include "GloamNPCDefinition.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCDefinition) {}
