// What a caller of a sensor keeps between its calls.
#pragma once

#include "UnMatrix.h"
#include "UnVector.h"

// The inverses a sensing makes of its sensor matrix, kept with the matrix (and apex) they came
// from: a caller that senses from the same matrix frame after frame (a critter standing still)
// inverts once. A kept inverse is handed back only for a bit-identical matrix, so it is what a
// fresh inversion would give.
class FGloamAISensorMemo {
public:
  // _Matrix.Inverse().
  const FMatrix& Inverse(const FMatrix& _Matrix);
  // The inverse of _Matrix moved to the apex _Offset (its own axes, origin at _Matrix's image of _Offset).
  const FMatrix& ShapeInverse(const FMatrix& _Matrix, const FVector& _Offset);

private:
  // The matrix every kept inverse came from; another one drops them all.
  FMatrix mKey;
  UBOOL mbKeyed = FALSE;
  FMatrix mInverse;
  UBOOL mbInverse = FALSE;
  struct FShapeEntry {
    FVector Offset;
    FMatrix Value;
    UBOOL bValid = FALSE;
  };
  // A composite's sub-shapes may each have their own apex.
  static constexpr INT NumShapeEntries = 4;
  FShapeEntry mShapeInverses[NumShapeEntries];
  INT mNextShapeEntry = 0;

  void Rekey(const FMatrix& _Matrix);
};

// The inverse of a shape's frame: the sensor matrix's axes at the apex _Offset moves to.
FMatrix InverseShapeFrame(const FMatrix& _Matrix, const FVector& _Offset);
