// The game's projectiles (arrows, thrown objects): what other systems read of one so far. Its
// velocity is the actor's.
#pragma once

#include "UnActor.h"

class AGloamProjectile : public AActor {
  DECLARE_CLASS(AGloamProjectile, AActor, 0, GloamGame)

public:
  enum : DWORD { PROJECTILEFLAG_BodyPart10IsHead = 1u << 1 };
  enum : BYTE { BODYPART_Head = 1, BODYPART_HeadAlt = 10 };
  // The damage the projectile deals (what its hits carry in place of their own damage value).
  FLOAT mDamage = 0.f;
  DWORD mProjectileFlags = 0;

  // Body part 1 always counts as the head; 10 only with PROJECTILEFLAG_BodyPart10IsHead.
  UBOOL CountsAsHead(BYTE _BodyPart) const {
    return _BodyPart == BODYPART_Head || (_BodyPart == BODYPART_HeadAlt && (mProjectileFlags & PROJECTILEFLAG_BodyPart10IsHead));
  }
};
