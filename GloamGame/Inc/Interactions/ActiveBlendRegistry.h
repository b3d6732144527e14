// The process-wide registry of running blends: each blended value at rest costs nothing, and a
// running one has one record here under an id that is never reused. Game thread only, no lock.
#pragma once

#include "Camera/BlendedValues.h"
#include "CoreTypes.h"

// One running blend; the typed records (TActiveBlend) carry the values.
class FActiveBlend {
public:
  virtual ~FActiveBlend() = default;
  // A copy of the record, for a copied holder.
  virtual FActiveBlend* Clone() const = 0;

  FLOAT Elapsed = 0.f;
  FLOAT Duration = 0.f;
  // Seen over its time and not yet freed: the next purge takes it.
  UBOOL bAwaitingPurge = FALSE;
};

template <class T> class TActiveBlend : public FActiveBlend {
public:
  FActiveBlend* Clone() const override {
    TActiveBlend<T>* Copy = new TActiveBlend<T>(*this);
    Copy->bAwaitingPurge = FALSE;
    return Copy;
  }

  // The value and the rate _Extra seconds after the record's present time (clamped to its end).
  T GetValue(FLOAT _Extra = 0.f) const;
  T GetRate(FLOAT _Extra = 0.f) const;
  // Both at once, for the advance of every frame.
  void Evaluate(FLOAT _Extra, T& _OutValue, T& _OutRate) const;
  FLOAT GetAlpha(FLOAT _Extra = 0.f) const;

  T StartValue{};
  T TargetValue{};
  T StartRate{};
  T TargetRate{};
  TBlendFunction<T> PositionFn = nullptr;
  TBlendFunction<T> RateFn = nullptr;
};

// The record of the id while it runs (its Duration above its Elapsed time); null otherwise. A record
// found over its time is left for the next purge.
FActiveBlend* FindActiveBlend(INT _BlendId);
// Purges, then takes the record and returns its new id (counted from 0).
INT AddActiveBlend(FActiveBlend* _Entry);
// Frees the record of the id, when there is one.
void RemoveActiveBlend(INT _BlendId);
// Frees the records over their time that were seen; the count freed. Its cost follows those
// records, not the ones still running.
INT PurgeFinishedBlends();
// The records held, running or not.
INT GetNumActiveBlends();
