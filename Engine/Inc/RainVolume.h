// Rain volumes: an actor is in the rain while it is inside at least one, so overlapping volumes
// keep it there until it has left them all.
#pragma once

#include "UnScript.h"
#include "UnVolume.h"

class ARainVolume : public AVolume {
  DECLARE_CLASS(ARainVolume, AVolume, CLASS_Placeable, Engine)

public:
  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
};
