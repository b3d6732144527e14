/*
 * Registers two script data classes, each under its own config category.
 */
#include "GloamAIScriptDataClasses.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCWeapon) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAIPresenceHotspot) { CONFIG(AI); }
