// What a caller of a sensor keeps between its calls.
#pragma once

#include "UnMatrix.h"
#include "UnVector.h"

#include <cstring>

// The inverses a sensing makes of its sensor matrix, kept with the matrix (and apex) they came
// from: a caller that senses from the same matrix frame after frame (a critter standing still)
// inverts once. A kept inverse is handed back only for a bit-identical matrix, so it is what a
// fresh inversion would give.
class FGloamAISensorMemo {
public:
  // _Matrix.Inverse(). Asked with the kept matrix nearly every time: that answer is found here,
  // without a call.
  const FMatrix& Inverse(const FMatrix& _Matrix) {
    if (mbInverse && IsKeyedBy(_Matrix)) return mInverse;
    return FindInverse(_Matrix);
  }
  // The inverse of _Matrix moved to the apex _Offset (its own axes, origin at _Matrix's image of _Offset).
  const FMatrix& ShapeInverse(const FMatrix& _Matrix, const FVector& _Offset) {
    // Only entries of the kept matrix are valid, and no two of them share an apex.
    const FShapeEntry& Last = mShapeInverses[mLastShapeEntry];
    if (Last.bValid && IsKeyedBy(_Matrix) && SameBits(Last.Offset, _Offset)) return Last.Value;
    return FindShapeInverse(_Matrix, _Offset);
  }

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
  // The entry handed out last.
  INT mLastShapeEntry = 0;

  // Bit for bit: -0 and +0 or two NaNs may invert apart, and only the very same matrix is sure to
  // give the kept answer.
  static bool SameBits(const FMatrix& _A, const FMatrix& _B) {
    static_assert(sizeof(_A.M) == 8 * sizeof(QWORD), "a matrix is eight double words");
    return SameWords<8>(_A.M, _B.M);
  }
  static bool SameBits(const FVector& _A, const FVector& _B) {
    return SameWords<1>(&_A.X, &_B.X) && SameDword(&_A.Z, &_B.Z);
  }
  bool IsKeyedBy(const FMatrix& _Matrix) const { return mbKeyed && SameBits(mKey, _Matrix); }
  void Rekey(const FMatrix& _Matrix);
  const FMatrix& FindInverse(const FMatrix& _Matrix);
  const FMatrix& FindShapeInverse(const FMatrix& _Matrix, const FVector& _Offset);

  // The differences of N double words gathered in one pass.
  template <size_t N> static bool SameWords(const void* _A, const void* _B) {
    QWORD Differ = 0;
    for (size_t Index = 0; Index < N; ++Index) {
      QWORD A, B;
      std::memcpy(&A, static_cast<const BYTE*>(_A) + Index * sizeof(QWORD), sizeof(A));
      std::memcpy(&B, static_cast<const BYTE*>(_B) + Index * sizeof(QWORD), sizeof(B));
      Differ |= A ^ B;
    }
    return Differ == 0;
  }
  static bool SameDword(const void* _A, const void* _B) {
    DWORD A, B;
    std::memcpy(&A, _A, sizeof(A));
    std::memcpy(&B, _B, sizeof(B));
    return A == B;
  }
};

// The inverse of a shape's frame: the sensor matrix's axes at the apex _Offset moves to.
FMatrix InverseShapeFrame(const FMatrix& _Matrix, const FVector& _Offset);
