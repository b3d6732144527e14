// The audio zone of the open air: a physics volume whose zone is one of these (or no zone at all)
// sets the hero's outside switch; any other zone sets the inside one.
#pragma once

#include "UnActor.h"

class AGloamAudioOutside : public AActor {
  DECLARE_CLASS(AGloamAudioOutside, AActor, CLASS_Placeable, GloamGame)
};
