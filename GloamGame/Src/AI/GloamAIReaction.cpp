/*
 * Registers the reaction class and its position property with the object system.
 */
#include "GloamAIReaction.h"

#include "UnClass.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIReaction) { PROPERTY(mPosition); }
