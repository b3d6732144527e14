/*
 * Registers an A* traversal that returns the given cost as its score and ignores the position.
 * Registration happens once, on the first call to TraversalClass, and later calls return the same
 * class record.
 */
#include "Navigation/GloamFpdDistanceAStarTraversal.h"

namespace {

Ky::Object* CreateTraversal() { return new FGloamFpdDistanceAStarTraversal; }

const Ky::ClassInfo* TraversalClass() {
  static const Ky::ClassInfo* Info =
      Ky::ClassRegistry::Register(Ky::ClassKind::Traversal, "GloamFpdDistanceAStarTraversal", &CreateTraversal);
  return Info;
}

}  // namespace

const Ky::ClassInfo* FGloamFpdDistanceAStarTraversal::StaticClass() { return TraversalClass(); }
const Ky::ClassInfo* FGloamFpdDistanceAStarTraversal::GetClass() const { return TraversalClass(); }

float FGloamFpdDistanceAStarTraversal::Score(const Ky::Vec3&, float _Cost) { return _Cost; }

void RegisterGloamFpdDistanceAStarTraversal() { TraversalClass(); }
