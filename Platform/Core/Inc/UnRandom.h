// Random numbers. appRand is the one process-wide generator the game's chances and timers draw
// from: a linear congruential generator (State = State * 214013 + 2531011, modulo 2^32; the result
// is bits 16..30), so a seed gives the same sequence on every platform. Before any appSrand the
// state is 1. Never call the C library's rand(): its sequence differs between platforms.
#pragma once

#include "CoreTypes.h"

class FVector;

enum { APP_RAND_MAX = 0x7FFF };

void appSrand(INT Seed);
// 0..32767.
INT appRand();
// appRand() / 32767: 0..1, both ends included.
FLOAT appFrand();
// Min..Max, both included; Min when Max < Min.
INT appRandRange(INT Min, INT Max);
// Min..Max.
FLOAT appFRandRange(FLOAT Min, FLOAT Max);

// A random unit vector, uniform over the sphere (draws from appFrand until a sample falls inside
// the unit ball).
FVector VRand();
// A random unit vector within ConeHalfAngle radians of Dir, uniform over that part of the sphere.
// A half-angle of zero or less gives Dir normalised.
FVector VRandCone(const FVector& Dir, FLOAT ConeHalfAngle);

// A seeded generator of its own, independent of appRand and of other streams.
class FRandomStream {
public:
  FRandomStream() = default;
  explicit FRandomStream(INT InSeed) { Initialize(InSeed); }

  void Initialize(INT InSeed) {
    InitialSeed = InSeed;
    Seed = (DWORD)InSeed;
  }
  // Back to the first value of the sequence.
  void Reset() { Seed = (DWORD)InitialSeed; }
  INT GetInitialSeed() const { return InitialSeed; }
  INT GetCurrentSeed() const { return (INT)Seed; }

  DWORD GetUnsignedInt();
  // 0 <= value < 1.
  FLOAT GetFraction();
  FLOAT FRand() { return GetFraction(); }
  // Min..Max, both included; Min when Max < Min.
  INT RandRange(INT Min, INT Max);
  FLOAT FRandRange(FLOAT Min, FLOAT Max) { return Min + (Max - Min) * GetFraction(); }
  // Uniform over the unit sphere.
  FVector GetUnitVector();

private:
  INT InitialSeed = 0;
  DWORD Seed = 0;
};
