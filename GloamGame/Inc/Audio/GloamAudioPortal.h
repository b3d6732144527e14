// A sound portal between two spaces (a door, a hatch): how much it occludes the sound that passes
// it, which the smart objects that open and close it keep up to date.
#pragma once

#include "UnActor.h"

class AGloamAudioPortal : public AActor {
  DECLARE_CLASS(AGloamAudioPortal, AActor, CLASS_Placeable, GloamGame)

public:
  // 1 closed (fully occluding), 0 open.
  FLOAT mOcclusion = 0.f;
};
