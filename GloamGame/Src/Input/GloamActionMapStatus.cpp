/*
 * Registers the status class with its elapsed time as a transient property.
 */
#include "GloamActionMapStatus.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamActionMapStatus) { PROPERTY(mElapsed, CPF_Transient); }
