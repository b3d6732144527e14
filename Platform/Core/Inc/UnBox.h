// FBox: an axis-aligned box that starts empty and grows to hold the points and boxes added to it.
#pragma once

#include "UnVector.h"

class FArchive;
class FMatrix;

class FBox {
public:
  FVector Min;
  FVector Max;
  BYTE IsValid = 0;  // 0 while the box is empty

  constexpr FBox() = default;
  // FBox(0) is the empty box.
  constexpr explicit FBox(INT) {}
  constexpr FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), IsValid(1) {}
  // The bounds of Count points (empty for none).
  FBox(const FVector* Points, INT Count);

  // A box of half-size Extent around Origin.
  static FBox BuildAABB(const FVector& Origin, const FVector& Extent) { return FBox(Origin - Extent, Origin + Extent); }

  void Init() { *this = FBox(); }

  FBox& operator+=(const FVector& Other) {
    if (IsValid) {
      Min = Min.ComponentMin(Other);
      Max = Max.ComponentMax(Other);
    } else {
      Min = Max = Other;
      IsValid = 1;
    }
    return *this;
  }
  FBox& operator+=(const FBox& Other) {
    if (IsValid && Other.IsValid) {
      Min = Min.ComponentMin(Other.Min);
      Max = Max.ComponentMax(Other.Max);
    } else if (Other.IsValid) {
      *this = Other;
    }
    return *this;
  }
  FBox operator+(const FVector& Other) const { return FBox(*this) += Other; }
  FBox operator+(const FBox& Other) const { return FBox(*this) += Other; }
  bool operator==(const FBox& Other) const { return Min == Other.Min && Max == Other.Max && IsValid == Other.IsValid; }
  bool operator!=(const FBox& Other) const { return !(*this == Other); }

  // 0 is Min, 1 is Max.
  FVector& operator[](INT i) {
    checkSlow(i == 0 || i == 1);
    return i == 0 ? Min : Max;
  }
  const FVector& operator[](INT i) const {
    checkSlow(i == 0 || i == 1);
    return i == 0 ? Min : Max;
  }

  // Grown by W on every side (an empty box stays empty).
  FBox ExpandBy(FLOAT W) const {
    if (!IsValid) return *this;
    return FBox(Min - FVector(W, W, W), Max + FVector(W, W, W));
  }
  FBox ShiftBy(const FVector& Offset) const {
    if (!IsValid) return *this;
    return FBox(Min + Offset, Max + Offset);
  }

  FVector GetCenter() const { return (Min + Max) * 0.5f; }
  // Half the size on each axis.
  FVector GetExtent() const { return (Max - Min) * 0.5f; }
  FVector GetSize() const { return Max - Min; }
  void GetCenterAndExtents(FVector& Center, FVector& Extents) const {
    Extents = GetExtent();
    Center = Min + Extents;
  }
  FLOAT GetVolume() const { return (Max.X - Min.X) * (Max.Y - Min.Y) * (Max.Z - Min.Z); }

  // Strictly inside: a point on a face is not.
  UBOOL IsInside(const FVector& In) const {
    return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y && In.Z > Min.Z && In.Z < Max.Z;
  }
  UBOOL IsInsideOrOn(const FVector& In) const {
    return In.X >= Min.X && In.X <= Max.X && In.Y >= Min.Y && In.Y <= Max.Y && In.Z >= Min.Z && In.Z <= Max.Z;
  }
  UBOOL IsInside(const FBox& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }
  UBOOL IsInsideXY(const FVector& In) const { return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y; }
  UBOOL IsInsideXY(const FBox& Other) const { return IsInsideXY(Other.Min) && IsInsideXY(Other.Max); }

  // TRUE when the boxes overlap or touch; an empty box meets nothing.
  UBOOL Intersect(const FBox& Other) const {
    if (!IsValid || !Other.IsValid) return FALSE;
    if (Min.X > Other.Max.X || Other.Min.X > Max.X) return FALSE;
    if (Min.Y > Other.Max.Y || Other.Min.Y > Max.Y) return FALSE;
    if (Min.Z > Other.Max.Z || Other.Min.Z > Max.Z) return FALSE;
    return TRUE;
  }
  UBOOL IntersectXY(const FBox& Other) const {
    if (!IsValid || !Other.IsValid) return FALSE;
    if (Min.X > Other.Max.X || Other.Min.X > Max.X) return FALSE;
    if (Min.Y > Other.Max.Y || Other.Min.Y > Max.Y) return FALSE;
    return TRUE;
  }

  // The bounds of the eight transformed corners (an empty box stays empty).
  FBox TransformBy(const FMatrix& M) const;
};

FArchive& operator<<(FArchive& Ar, FBox& Box);
