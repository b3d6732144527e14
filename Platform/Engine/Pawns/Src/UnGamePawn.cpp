/*
 * Registers AGamePawn with the class system, adding no properties here.
 */
#include "UnGamePawn.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGamePawn) {}
