// The process-wide generator and seeded streams.
#include "UnRandom.h"

#include "UnVector.h"

#include <atomic>

namespace {
// One state for the whole process, like the C library's; atomic so that threads drawing at the
// same time never tear it (the order they get values in is theirs to arrange).
std::atomic<DWORD> GRandState{1u};
}  // namespace

void appSrand(INT Seed) { GRandState.store((DWORD)Seed, std::memory_order_relaxed); }

INT appRand() {
  DWORD Old = GRandState.load(std::memory_order_relaxed);
  DWORD New;
  do {
    New = Old * 214013u + 2531011u;
  } while (!GRandState.compare_exchange_weak(Old, New, std::memory_order_relaxed));
  return (INT)((New >> 16) & 0x7FFF);
}

FLOAT appFrand() { return (FLOAT)appRand() / 32767.f; }

INT appRandRange(INT Min, INT Max) {
  if (Max <= Min) return Min;
  // In float like the game's own "trunc(frand * n)", with the top value (frand == 1) folded
  // into the last slot. 64 bits so that the widest range does not overflow.
  const SQWORD Range = (SQWORD)Max - (SQWORD)Min + 1;
  const SQWORD Pick = (SQWORD)(appFrand() * (FLOAT)Range);
  return (INT)(Min + (Pick < Range - 1 ? Pick : Range - 1));
}

FLOAT appFRandRange(FLOAT Min, FLOAT Max) { return Min + (Max - Min) * appFrand(); }

FVector VRand() {
  FVector Result;
  FLOAT SizeSquared;
  do {
    // Inside the unit ball and not too near its centre, so the direction is well defined.
    Result.X = appFrand() * 2.f - 1.f;
    Result.Y = appFrand() * 2.f - 1.f;
    Result.Z = appFrand() * 2.f - 1.f;
    SizeSquared = Result.SizeSquared();
  } while (SizeSquared > 1.f || SizeSquared < KINDA_SMALL_NUMBER);
  return Result * appInvSqrt(SizeSquared);
}

FVector VRandCone(const FVector& Dir, FLOAT ConeHalfAngle) {
  if (ConeHalfAngle <= 0.f) return Dir.SafeNormal();
  const FLOAT RandU = appFrand();
  const FLOAT RandV = appFrand();
  const FVector Axis = Dir.SafeNormal();
  if (Axis.IsZero()) return Axis;
  // Uniform over the cap: the cosine of the angle from the axis is uniform in cos(half)..1.
  const FLOAT CosHalf = appCos(Min(ConeHalfAngle, PI));
  const FLOAT CosTheta = 1.f - RandU * (1.f - CosHalf);
  const FLOAT SinTheta = appSqrt(Max(0.f, 1.f - CosTheta * CosTheta));
  const FLOAT Phi = 2.f * PI * RandV;
  FVector Side, Up;
  Axis.FindBestAxisVectors(Side, Up);
  return (Axis * CosTheta + Side * (SinTheta * appCos(Phi)) + Up * (SinTheta * appSin(Phi))).SafeNormal();
}

DWORD FRandomStream::GetUnsignedInt() {
  Seed = Seed * 1664525u + 1013904223u;
  return Seed;
}

FLOAT FRandomStream::GetFraction() {
  // The top 24 bits (the LCG's best) fit a float exactly, so the result stays below 1.
  return (FLOAT)(GetUnsignedInt() >> 8) * (1.f / 16777216.f);
}

INT FRandomStream::RandRange(INT Min, INT Max) {
  if (Max <= Min) return Min;
  const QWORD Range = (QWORD)((SQWORD)Max - (SQWORD)Min + 1);
  return (INT)((SQWORD)Min + (SQWORD)(((QWORD)GetUnsignedInt() * Range) >> 32));
}

FVector FRandomStream::GetUnitVector() {
  FVector Result;
  FLOAT SizeSquared;
  do {
    Result = FVector(GetFraction() * 2.f - 1.f, GetFraction() * 2.f - 1.f, GetFraction() * 2.f - 1.f);
    SizeSquared = Result.SizeSquared();
  } while (SizeSquared > 1.f || SizeSquared < KINDA_SMALL_NUMBER);
  return Result * appInvSqrt(SizeSquared);
}
