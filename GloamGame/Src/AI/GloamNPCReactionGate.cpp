/*
 * Registers the gate class and declares mFlags as a transient property, which is not saved with
 * the object.
 */
#include "GloamNPCReactionGate.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCReactionGate) { PROPERTY_INT(mFlags, CPF_Transient); }
