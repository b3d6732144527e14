// A volume level designers place for the level scripts; it does nothing of its own.
#pragma once

#include "UnVolume.h"

class AGloamPlaceableVolume : public AVolume {
  DECLARE_CLASS(AGloamPlaceableVolume, AVolume, CLASS_Config, GloamGame)
};
