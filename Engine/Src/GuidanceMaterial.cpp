/*
 * Registers the guidance material class, which exposes no properties here.
 */
#include "GuidanceMaterial.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGuidanceMaterial) {}
