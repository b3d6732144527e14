/*
 * Registers two interface classes with the engine, without properties or delegates.
 */
#include "GloamSmartObjectInterface.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSmartObjectInterface) {}
IMPLEMENT_CLASS(UGloamSmartObjectInitializationListenerInterface) {}
