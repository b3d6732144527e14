// The room of the open air: a physics volume whose zone is one of these (or no zone at all) sets
// the hero's outside switch; any other zone sets the inside one.
#pragma once

#include "GloamAudioVolume.h"

class AGloamAudioOutside : public AGloamAudioVolume {
  DECLARE_CLASS(AGloamAudioOutside, AGloamAudioVolume, CLASS_Placeable, GloamGame)
};
