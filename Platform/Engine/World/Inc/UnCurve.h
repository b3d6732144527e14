// A curve asset: a value over one parameter, given by keys. Tuning that varies with time or with
// an input's strength (response curves, fade-ins) is authored as one.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

struct FCurveKey {
  FLOAT InVal = 0.f;
  FLOAT OutVal = 0.f;
};
DECLARE_STRUCT(FCurveKey)

class UCurve : public UObject {
  DECLARE_CLASS(UCurve, UObject, 0, Engine)

public:
  // In rising InVal order.
  TArray<FCurveKey> Keys;

  // Straight lines between the keys, the end keys' values outside them; 0 without keys.
  FLOAT GetSafeValueAt(FLOAT InVal) const;
  // The parameter of the last key; 0 without keys.
  FLOAT GetLastKeyTime() const { return Keys.Num() > 0 ? Keys.Last().InVal : 0.f; }
  UBOOL HasKeys() const { return Keys.Num() > 0; }
  // Adds a key in InVal order (after keys of the same InVal).
  void AddKey(FLOAT InVal, FLOAT OutVal);
  // GetSafeValueAt over any key list in rising InVal order (the curve form of UDistributionFloat shares it).
  static FLOAT EvalKeys(const TArray<FCurveKey>& InKeys, FLOAT InVal);

  // Game additions (Engine/Src/CurveExtensions.cpp).
  // The input of its first key of the largest output; 0 without keys.
  FLOAT GetMaxOutputInput() const;
  // The first input at which the curve passes through the output; when it never does, the input of
  // the key whose output is nearest (the earlier on a tie). 0 with fewer than two keys.
  FLOAT GetInputForOutput(FLOAT OutVal) const;
  // The input of its last key; 3.4e38 without keys.
  FLOAT GetLastKeyInput() const { return Keys.Num() > 0 ? Keys.Last().InVal : 3.4e38f; }
  // Its largest output; 3.4e38 without keys.
  FLOAT GetMaxOutput() const;
};
