// The game's projectiles (arrows, thrown objects): what other systems read of one so far. Its
// velocity is the actor's.
#pragma once

#include "UnActor.h"

class AGloamProjectile : public AActor {
  DECLARE_CLASS(AGloamProjectile, AActor, 0, GloamGame)
};
