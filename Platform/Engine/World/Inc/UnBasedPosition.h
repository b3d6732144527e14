// FBasedPosition: a world position kept relative to a base actor, so that it follows the base
// when the base moves or turns. A missing, static or dying base makes the position absolute.
#pragma once

#include "UnActor.h"
#include "UnMath.h"

struct FBasedPosition {
  AActor* Base = nullptr;
  // Relative to the base (absolute without one).
  FVector Position;
  // The base's place when CachedTransPosition was worked out.
  FVector CachedBaseLocation;
  FRotator CachedBaseRotation;
  FVector CachedTransPosition;

  FBasedPosition() = default;
  FBasedPosition(AActor* _Base, const FVector& _Location) { Set(_Base, _Location); }

  static UBOOL IsUsableBase(const AActor* _Base) { return _Base && !_Base->bStatic && !_Base->IsPendingKillActor(); }

  void Set(AActor* _Base, const FVector& _Location) {
    if (IsUsableBase(_Base)) {
      Base = _Base;
      CachedBaseLocation = _Base->Location;
      CachedBaseRotation = _Base->Rotation;
      Position = FRotationMatrix(CachedBaseRotation).InverseTransformNormal(_Location - CachedBaseLocation);
    } else {
      Base = nullptr;
      Position = _Location;
    }
    CachedTransPosition = _Location;
  }

  // The world position now.
  FVector Get() {
    if (!Base) return Position;
    // A base destroyed since keeps the last world position.
    if (Base->IsPendingKillActor()) return CachedTransPosition;
    if (Base->Location != CachedBaseLocation || Base->Rotation != CachedBaseRotation) {
      CachedBaseLocation = Base->Location;
      CachedBaseRotation = Base->Rotation;
      CachedTransPosition = CachedBaseLocation + FRotationMatrix(CachedBaseRotation).TransformNormal(Position);
    }
    return CachedTransPosition;
  }

  void Clear() { *this = FBasedPosition(); }
};
