/*
 * Registers AGloamPawn_NPCInterface with the engine's class system, with an empty set-up body.
 */
#include "GloamPawn_NPCInterface.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamPawn_NPCInterface) {}
