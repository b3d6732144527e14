// An AI container definition (an archetype of the NPC definition): which container it defines.
// Least form: the container manager's collection of sensor set-ups, reaction rules and audio
// records grows it.
#pragma once

#include "UnObject.h"

class UGloamAIContainer : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamAIContainer, UObject, 0, GloamGame)

public:
  // A value of "EContainerID".
  BYTE mContainerID = 0;

  virtual void Update();
};
