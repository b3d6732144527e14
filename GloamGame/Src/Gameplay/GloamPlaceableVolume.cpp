/*
 * Registers AGloamPlaceableVolume with the class system under the Engine config.
 */
#include "GloamPlaceableVolume.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamPlaceableVolume) { CONFIG(Engine); }
