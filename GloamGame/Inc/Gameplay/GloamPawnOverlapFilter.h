// Which records of a box or cylinder overlap count as pawns caught in an actor's box: the pawns
// the moved-mesh notice and the smart objects' area test look for.
#pragma once

#include "CollisionQuery.h"

class AActor;

class FGloamPawnOverlapFilter : public FOverlapShapeFilter {
public:
  explicit FGloamPawnOverlapFilter(AActor* _QueryingActor = nullptr) : mQueryingActor(_QueryingActor) {}

  // A record counts when it blocks box queries, belongs to a pawn other than the querying actor
  // through the pawn's cylinder, and the pawn neither pushes through nor rides on the querying
  // actor, and blocks it.
  INT Filter(const FPhysicsObject* const* _Shapes, INT _Count, BYTE* _OutKeep) const override;

  // The actor whose box is tested; set before the query, it outlives it.
  AActor* mQueryingActor;
};
