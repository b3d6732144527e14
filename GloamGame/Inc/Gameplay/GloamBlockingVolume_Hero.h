// A blocking volume meant for the hero alone (an invisible wall that keeps the player in the
// playable space); guards look through it and everything but the hero passes it.
#pragma once

#include "UnVolume.h"

class AGloamBlockingVolume_Hero : public ABlockingVolume {
  DECLARE_CLASS(AGloamBlockingVolume_Hero, ABlockingVolume, 0, GloamGame)

public:
  // A wall to lines too, as level geometry is.
  AGloamBlockingVolume_Hero();
  // Blocks the hero only.
  UBOOL IgnoreBlockingBy(const AActor* _Other) const override;
};
