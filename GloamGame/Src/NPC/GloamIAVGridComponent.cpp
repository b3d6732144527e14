/*
 * Registers UGloamIAVGridComponent as a class whose config settings come from Engine.
 */
#include "GloamIAVGridComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamIAVGridComponent) { CONFIG(Engine); }
