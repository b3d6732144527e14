/*
 * Turns world positions into flat map coordinates, with world Y as map X and negated world X as
 * map Y.
 */
#include "GloamMapGeometry.h"

#include <cmath>

namespace {

// The largest region side shown at full scale.
constexpr FLOAT MapRegionFullScaleSize = 2880.f;

}  // namespace

FVector ToMapPoint(const FVector& _World) { return FVector(_World.Y, -_World.X, 0.f); }

FVector2D ToMapOffset(const FVector& _A, const FVector& _B) { return FVector2D(_A.Y - _B.Y, -(_A.X - _B.X)); }

// Adding both turned corners sorts them again, as negation swaps low and high: world X 10 to 30
// becomes map Y -30 to -10.
FBox ToMapBox(const FBox& _World) {
  FBox Box(0);
  Box += ToMapPoint(_World.Min);
  Box += ToMapPoint(_World.Max);
  return Box;
}

// A point on the border counts as outside.
UBOOL IsInsideMapRect(const FVector& _Point, const FBox& _Box) {
  return _Box.Min.X < _Point.X && _Point.X < _Box.Max.X && _Box.Min.Y < _Point.Y && _Point.Y < _Box.Max.Y;
}

// Never enlarges: a longer side of 5760 gives 0.5.
FLOAT MapRegionScale(const FBox& _Box) {
  const FLOAT Width = std::fabs(_Box.Max.X - _Box.Min.X);
  const FLOAT Height = std::fabs(_Box.Min.Y - _Box.Max.Y);
  const FLOAT Side = Width > Height ? Width : Height;
  return Side > MapRegionFullScaleSize ? MapRegionFullScaleSize / Side : 1.f;
}
