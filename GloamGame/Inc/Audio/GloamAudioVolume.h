// A room of the sound propagation: a brush volume that sound paths and the hero's room tones
// walk. Its rooms' registry and touch handling are the sound propagation's.
#pragma once

#include "UnVolume.h"

class AGloamAudioVolume : public AVolume {
  DECLARE_CLASS(AGloamAudioVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  // Of two rooms that hold a point, the smaller owns it.
  INT mPriority = 0;
};
