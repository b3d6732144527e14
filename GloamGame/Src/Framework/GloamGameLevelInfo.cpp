/*
 * Registers UGloamGameLevelInfo with the engine's class system, without any properties.
 */
#include "GloamGameLevelInfo.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamGameLevelInfo) {}
