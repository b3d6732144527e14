// The module's own kit modifiers, registered with the kit by name: the velocity-obstacle goto that
// avoids only for NPCs that ask for it, the distance direct-way check that an NPC can force, and
// the can-go tests sized by the bot's own width.
#pragma once

#include "KyModifiers.h"

// "GloamKynapseGoto_VelocityObstacles": velocity obstacles while the bot's NPC has avoidance on and
// the bot is not yet at its destination; otherwise straight at the target at Speed.
class GloamKynapseGoto_VelocityObstacles : public Ky::GotoVelocityObstacles {
public:
  Ky::Vec3 ComputeVelocity(Ky::Bot& _Bot, const Ky::Vec3& _Target, float _DeltaSeconds) override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo* StaticClass();
  // Within 0.25 m horizontally and the bot's height (its width when it has none) vertically.
  static bool IsAtDestination(const Ky::Bot& _Bot);
};

// "GloamKYnapseCheckDirectWay_Distance": the kit's distance check with the bot's width halved; an
// NPC whose direct way is forced tests 1000 m with the flag set.
class GloamKYnapseCheckDirectWay_Distance : public Ky::CheckDirectWayDistance {
public:
  bool CheckDirectWay(Ky::Bot& _Bot, const Ky::Vec3& _From, const Ky::Vec3& _To) override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo* StaticClass();
};

// The can-go tests ask with half the bot's width.
class KynapseCanGo_NavMesh : public Ky::CanGoNavMesh {
public:
  bool CanGo(Ky::Bot& _Bot, const Ky::Vec3& _From, const Ky::Vec3& _To, float _Radius) override;
};
class KynapseCanGo_RayCast : public Ky::CanGoRayCast {
public:
  bool CanGo(Ky::Bot& _Bot, const Ky::Vec3& _From, const Ky::Vec3& _To, float _Radius) override;
};
