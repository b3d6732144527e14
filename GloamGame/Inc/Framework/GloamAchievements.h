// The running game's achievements: unlocking one hands it to the platform, which records it.
#pragma once

#include "UnName.h"
#include "UnObject.h"

class UGloamAchievements : public UObject {
  DECLARE_CLASS(UGloamAchievements, UObject, 0, GloamGame)

public:
  // Nothing without a platform manager.
  virtual void Unlock(FName _Achievement);
};
