// A hit record's damage: the float its first damage word holds.
#pragma once

#include "HitReactions/GloamHitReactionSystemInterface.h"

#include <cstring>

inline FLOAT DamageOf(const FGloamHitRecord& _Hit) {
  FLOAT Damage;
  std::memcpy(&Damage, &_Hit.mDamage.mWords[0], sizeof(Damage));
  return Damage;
}
