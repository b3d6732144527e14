// The process-wide registry of running blends: each blended value at rest costs nothing, and a
// running one has one entry here under an id that is never reused. Game thread only, no lock.
#pragma once

#include "CoreTypes.h"

// One running blend; the typed entries (TActiveBlend) carry the values.
class FActiveBlend {
public:
  virtual ~FActiveBlend() = default;
  // A copy of the entry, for a copied holder.
  virtual FActiveBlend* Clone() const = 0;

  FLOAT Elapsed = 0.f;
  FLOAT Duration = 0.f;
};

template <class T> class TActiveBlend : public FActiveBlend {
public:
  typedef T (*FInterpolator)(const T& _P0, const T& _T0, const T& _P1, const T& _T1, FLOAT _Alpha, FLOAT _Duration);

  FActiveBlend* Clone() const override { return new TActiveBlend<T>(*this); }

  // The value and the rate at the entry's present time.
  T GetValue() const { return ValueInterpolator(StartValue, StartRate * Duration, TargetValue, TargetRate * Duration, GetAlpha(), Duration); }
  T GetRate() const { return RateInterpolator(StartValue, StartRate * Duration, TargetValue, TargetRate * Duration, GetAlpha(), Duration); }
  FLOAT GetAlpha() const { return Duration > 0.f ? (Elapsed < Duration ? Elapsed : Duration) / Duration : 1.f; }

  T StartValue{};
  T TargetValue{};
  T StartRate{};
  T TargetRate{};
  FInterpolator ValueInterpolator = nullptr;
  FInterpolator RateInterpolator = nullptr;
};

// The entry of the id while it runs (its Duration above its Elapsed time); null otherwise.
FActiveBlend* FindActiveBlend(INT _BlendId);
// Takes the entry and returns its new id.
INT AddActiveBlend(FActiveBlend* _Entry);
// Frees the entry of the id, when there is one.
void RemoveActiveBlend(INT _BlendId);
// The entries held, running or not.
INT GetNumActiveBlends();
