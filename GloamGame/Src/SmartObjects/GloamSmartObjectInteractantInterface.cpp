/*
 * Registers the interactant interface's class and the names of its interactant types.
 */
#include "GloamSmartObjectInteractantInterface.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSmartObjectInteractantInterface) {}
IMPLEMENT_ENUM(InteractantType, GloamGame, "IT_Player", "IT_NPC", "IT_Kismet", "IT_Ghost", "IT_SmartObjectSystem")
