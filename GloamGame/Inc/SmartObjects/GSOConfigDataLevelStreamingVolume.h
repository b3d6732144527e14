// A smart object's configuration data marking a passage that streams levels while the hero
// squeezes through it.
#pragma once

#include "UnObject.h"

class UGSOConfigDataLevelStreamingVolume : public UObject {
  DECLARE_CLASS(UGSOConfigDataLevelStreamingVolume, UObject, 0, GloamGame)
};
