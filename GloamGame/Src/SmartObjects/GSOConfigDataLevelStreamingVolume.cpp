/*
 * Registers a config class that lists no properties.
 */
#include "GSOConfigDataLevelStreamingVolume.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOConfigDataLevelStreamingVolume) {}
