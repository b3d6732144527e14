/*
 * Registers a class that holds object references in one reflected property.
 */
#include "UnObjectReferencer.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UObjectReferencer) { PROPERTY(ReferencedObjects); }
