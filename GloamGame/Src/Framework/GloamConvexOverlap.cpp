// GJK over the shapes' world support points with the physics kit's simplex solver (our loop, so
// that the tolerance and the iteration limit are the caller's), then, for shapes that overlap, the
// kit's EPA for the depth.
#include "GloamConvexOverlap.h"

#include "CollisionQuery.h"

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace {

btVector3 ToBullet(const FVector& _V) { return btVector3(_V.X, _V.Y, _V.Z); }
FVector FromBullet(const btVector3& _V) { return FVector(_V.x(), _V.y(), _V.z()); }

// A shape as the kit's EPA sees it: placed at its centre, its support points relative to it,
// without a margin.
class FSupportShape : public btConvexInternalShape {
public:
  explicit FSupportShape(const FGloamConvexShape& _Shape) : mShape(_Shape), mCenter(_Shape.GetCenter()) {
    m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
    setMargin(0.f);
  }
  btTransform GetPlacement() const {
    btTransform Placement;
    Placement.setIdentity();
    Placement.setOrigin(ToBullet(mCenter));
    return Placement;
  }
  btVector3 localGetSupportingVertexWithoutMargin(const btVector3& _Direction) const override {
    return ToBullet(mShape.Support(FromBullet(_Direction)) - mCenter);
  }
  btVector3 localGetSupportingVertex(const btVector3& _Direction) const override {
    return localGetSupportingVertexWithoutMargin(_Direction);
  }
  void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* _Directions, btVector3* _Out,
                                                         int _Count) const override {
    for (int Index = 0; Index < _Count; ++Index) _Out[Index] = localGetSupportingVertexWithoutMargin(_Directions[Index]);
  }
  void getAabb(const btTransform& _Transform, btVector3& _Min, btVector3& _Max) const override {
    getAabbSlow(_Transform, _Min, _Max);
  }
  void calculateLocalInertia(btScalar, btVector3& _Inertia) const override { _Inertia.setValue(0.f, 0.f, 0.f); }
  const char* getName() const override { return "GloamConvexShape"; }

  // The support point of A - B (both in the world) along a direction.
  static btVector3 DifferenceSupport(const FGloamConvexShape& _A, const FGloamConvexShape& _B, const btVector3& _V,
                                     btVector3& _OutOnA, btVector3& _OutOnB) {
    _OutOnA = ToBullet(_A.Support(FromBullet(-_V)));
    _OutOnB = ToBullet(_B.Support(FromBullet(_V)));
    return _OutOnA - _OutOnB;
  }

private:
  const FGloamConvexShape& mShape;
  FVector mCenter;
};

// Whether the origin lies in A - B: the closest point of the growing simplex to the origin is
// pushed toward it until a support plane separates the shapes (no overlap), the simplex encloses
// the origin or the closest point reaches it within the tolerance (overlap). An undecided search
// (degenerate, or out of iterations) is left to the depth to settle.
UBOOL GjkMayOverlap(const FGloamConvexShape& _A, const FGloamConvexShape& _B, FLOAT _Tolerance, INT _Limit) {
  btVoronoiSimplexSolver Simplex;
  Simplex.reset();
  btVector3 V = ToBullet(_A.GetCenter() - _B.GetCenter());
  if (V.length2() < 1e-12f) return TRUE;
  btScalar SquaredDistance = BT_LARGE_FLOAT;
  for (INT Iteration = 0; Iteration < _Limit; ++Iteration) {
    btVector3 OnA, OnB;
    const btVector3 W = FSupportShape::DifferenceSupport(_A, _B, V, OnA, OnB);
    const btScalar Delta = V.dot(W);
    if (Delta > 0.f) return FALSE;
    if (Simplex.inSimplex(W)) return TRUE;
    if (SquaredDistance - Delta <= SquaredDistance * _Tolerance) return TRUE;
    Simplex.addVertex(W, OnA, OnB);
    btVector3 Closest;
    if (!Simplex.closest(Closest)) return TRUE;
    if (Closest.length2() < _Tolerance || Simplex.fullSimplex()) return TRUE;
    SquaredDistance = Closest.length2();
    V = Closest;
  }
  return TRUE;
}

}  // namespace

UBOOL GloamConvexOverlapTest(const FGloamConvexShape& _A, const FGloamConvexShape& _B, FLOAT _Tolerance, INT _Limit,
                             FGloamConvexOverlap* _OutOverlap) {
  if (!GjkMayOverlap(_A, _B, _Tolerance, Max(_Limit, 1))) return FALSE;
  const FSupportShape A(_A);
  const FSupportShape B(_B);
  btGjkEpaSolver2::sResults Results;
  const btVector3 Guess = ToBullet(_B.GetCenter() - _A.GetCenter());
  if (!btGjkEpaSolver2::Penetration(&A, A.GetPlacement(), &B, B.GetPlacement(), Guess, Results, false)) return FALSE;
  const FLOAT Depth = (FromBullet(Results.witnesses[0]) - FromBullet(Results.witnesses[1])).Size();
  if (!(Depth > 0.f)) return FALSE;
  if (_OutOverlap) {
    _OutOverlap->Penetration = Depth;
    _OutOverlap->Normal = FromBullet(Results.normal);
    _OutOverlap->PointOnA = FromBullet(Results.witnesses[0]);
    _OutOverlap->PointOnB = FromBullet(Results.witnesses[1]);
  }
  return TRUE;
}
