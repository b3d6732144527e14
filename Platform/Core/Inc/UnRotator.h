// FRotator: an orientation as integer Pitch, Yaw and Roll, 65536 units per turn.
// Yaw turns X toward Y (about Z), pitch raises X toward Z, roll turns the lateral axis Y toward -Z
// (the right side goes down). Roll is applied first, then pitch, then yaw.
#pragma once

#include "UnVector.h"

class FArchive;
class FQuat;

class FRotator {
public:
  INT Pitch = 0;
  INT Yaw = 0;
  INT Roll = 0;

  static const FRotator ZeroRotator;

  constexpr FRotator() = default;
  constexpr FRotator(INT InPitch, INT InYaw, INT InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
  explicit FRotator(const FQuat& Q);

  // Plain integer arithmetic, each axis wrapping at 32 bits. The result is not normalised: use
  // NormalizeAxis or NormalizedAxisDelta for the shortest signed difference of two angles.
  constexpr FRotator operator+(const FRotator& R) const {
    return FRotator(WrapAdd(Pitch, R.Pitch), WrapAdd(Yaw, R.Yaw), WrapAdd(Roll, R.Roll));
  }
  constexpr FRotator operator-(const FRotator& R) const {
    return FRotator(WrapSub(Pitch, R.Pitch), WrapSub(Yaw, R.Yaw), WrapSub(Roll, R.Roll));
  }
  // Each axis scaled and truncated toward zero.
  FRotator operator*(FLOAT Scale) const {
    return FRotator(appTrunc((FLOAT)Pitch * Scale), appTrunc((FLOAT)Yaw * Scale), appTrunc((FLOAT)Roll * Scale));
  }
  constexpr FRotator& operator+=(const FRotator& R) { return *this = *this + R; }
  constexpr FRotator& operator-=(const FRotator& R) { return *this = *this - R; }
  FRotator& operator*=(FLOAT Scale) { return *this = *this * Scale; }
  constexpr bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
  constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }

  constexpr FRotator& Add(INT DeltaPitch, INT DeltaYaw, INT DeltaRoll) {
    return *this += FRotator(DeltaPitch, DeltaYaw, DeltaRoll);
  }

  // TRUE when every axis is a whole number of turns.
  constexpr UBOOL IsZero() const { return ClampAxis(Pitch) == 0 && ClampAxis(Yaw) == 0 && ClampAxis(Roll) == 0; }
  // TRUE when every axis is within Tolerance units of R's, across the wrap (65535 equals -1).
  constexpr UBOOL Equals(const FRotator& R, INT Tolerance = 0) const {
    return Abs(NormalizedAxisDelta(Pitch, R.Pitch)) <= Tolerance && Abs(NormalizedAxisDelta(Yaw, R.Yaw)) <= Tolerance &&
           Abs(NormalizedAxisDelta(Roll, R.Roll)) <= Tolerance;
  }

  // An angle wrapped into 0..65535.
  static constexpr INT ClampAxis(INT Angle) { return Angle & 0xFFFF; }
  // An angle wrapped into the signed 16-bit range -32768..32767: what (INT)(SWORD)(Angle & 0xFFFF) gives.
  static constexpr INT NormalizeAxis(INT Angle) { return (INT)(SWORD)(WORD)(Angle & 0xFFFF); }
  // The shortest signed turn from B to A, in -32768..32767: NormalizeAxis(A - B) without overflow.
  // Yaw 65000 minus yaw 1000 is -1536, not 64000.
  static constexpr INT NormalizedAxisDelta(INT A, INT B) { return NormalizeAxis(WrapSub(A, B)); }

  // Each axis in 0..65535 (a copy).
  constexpr FRotator Clamp() const { return FRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)); }
  constexpr FRotator GetDenormalized() const { return Clamp(); }
  // Each axis in -32768..32767 (a copy).
  constexpr FRotator GetNormalized() const {
    return FRotator(NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll));
  }
  // Normalises in place and returns the result. On a temporary it returns a value, so
  // "const FRotator& R = (A - B).Normalize();" cannot dangle.
  constexpr FRotator& Normalize() & { return *this = GetNormalized(); }
  constexpr FRotator Normalize() && { return GetNormalized(); }

  // The rotation that undoes this one (not simply the negated axes).
  FRotator GetInverse() const;

  // The forward (X) axis of this rotation.
  FVector Vector() const;
  FQuat Quaternion() const;
  FVector RotateVector(const FVector& V) const;
  FVector UnrotateVector(const FVector& V) const;

  // Degrees as (Roll, Pitch, Yaw) in X, Y, Z, the layout of editor rotations.
  FVector Euler() const;
  // From degrees (Roll, Pitch, Yaw) in X, Y, Z; each truncated to whole units.
  static FRotator MakeFromEuler(const FVector& Euler);

private:
  static constexpr INT WrapAdd(INT A, INT B) { return (INT)((UINT)A + (UINT)B); }
  static constexpr INT WrapSub(INT A, INT B) { return (INT)((UINT)A - (UINT)B); }
};

inline constexpr FRotator FRotator::ZeroRotator(0, 0, 0);

inline FRotator operator*(FLOAT Scale, const FRotator& R) { return R * Scale; }

// Blends A toward B; with bShortestPath each axis takes the shorter way round.
FRotator RLerp(const FRotator& A, const FRotator& B, FLOAT Alpha, UBOOL bShortestPath);
// Turns Current toward Target the shorter way, by the fraction DeltaTime * InterpSpeed of the
// difference; a speed of zero or less jumps to the target.
FRotator RInterpTo(const FRotator& Current, const FRotator& Target, FLOAT DeltaTime, FLOAT InterpSpeed);

FArchive& operator<<(FArchive& Ar, FRotator& R);
