// The matinee actor that stands for the hero in cut-scenes.
#pragma once

#include "UnStaticMeshComponent.h"

class AGloamInterpActor_Hero : public AInterpActor {
  DECLARE_CLASS(AGloamInterpActor_Hero, AInterpActor, CLASS_Placeable, GloamGame)

public:
  // Its mesh stays out of the game's view: the player sees the scene through the hero's eyes.
  void PostBeginPlay() override;
};
