// The skeletal-mesh actor that stands for the hero in matinees.
#pragma once

#include "UnSkeletalMeshActor.h"

class AGloamInterpActor_Hero : public ASkeletalMeshActor {
  DECLARE_CLASS(AGloamInterpActor_Hero, ASkeletalMeshActor, CLASS_Placeable, GloamGame)

public:
  // Its mesh stays out of the game's view from the first frame: the player sees the scene through
  // the hero's eyes. The script's begin-play is not run for it.
  void PostBeginPlay() override;
};
