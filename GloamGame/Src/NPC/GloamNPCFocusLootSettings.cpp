/*
 * Registers UGloamNPCFocusLootSettings with the class system, with no properties listed.
 */
#include "GloamNPCFocusLootSettings.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCFocusLootSettings) {}
