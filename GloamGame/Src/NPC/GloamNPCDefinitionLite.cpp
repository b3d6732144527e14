/*
 * Registers one Engine config class that lists no properties here.
 */
#include "GloamNPCDefinitionLite.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCDefinitionLite) { CONFIG(Engine); }
