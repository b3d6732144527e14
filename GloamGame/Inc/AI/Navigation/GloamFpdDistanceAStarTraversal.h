// The AI behaviours' distance traversal (kit class "GloamFpdDistanceAStarTraversal"): an
// exploration of the navigation mesh from the bot by path distance, which keeps the farthest point
// it reaches within its first limit. The kit makes it by name for the searches that ask for it.
#pragma once

#include "KyAgents.h"

class FGloamFpdDistanceAStarTraversal : public Ky::Traversal {
public:
  static const Ky::ClassInfo* StaticClass();
  const Ky::ClassInfo* GetClass() const override;
  float Score(const Ky::Vec3& _Center, float _Cost) override;
};

// Enters the class in the kit's class registry (once; again does nothing).
void RegisterGloamFpdDistanceAStarTraversal();
