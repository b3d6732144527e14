/*
 * Registers the stash menu component class, without properties of its own.
 */
#include "GloamUIStashMenuComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIStashMenuComponent) {}
