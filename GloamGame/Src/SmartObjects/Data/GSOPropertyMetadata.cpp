/*
 * Registers the property metadata class, with no properties of its own.
 */
#include "Data/GSOPropertyMetadata.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOPropertyMetadata) {}
