#include "UnProjectilePath.h"

#include "UnWorld.h"

void PredictProjectilePath(UWorld* World, AActor* Source, const FVector& Start, const FVector& Velocity, FLOAT GravityZ,
                           FLOAT GravityScale, FLOAT MaxDistance, DWORD TraceFlags, FProjectilePathResult& Out,
                           FLOAT TimeStep) {
  Out.Points.Reset();
  Out.bHit = FALSE;
  Out.Hit = FCheckResult();
  Out.Points.AddItem(Start);
  if (TimeStep <= 0.f) TimeStep = 1.f / 30.f;
  const FVector Gravity(0.f, 0.f, GravityZ * GravityScale);
  // A bound on the steps, for a projectile that barely moves.
  constexpr INT MaxSteps = 1024;
  FVector Position = Start;
  FVector Speed = Velocity;
  FLOAT Flown = 0.f;
  // What is left below a hair is rounding, not another step.
  for (INT Step = 0; Step < MaxSteps && Flown < MaxDistance - KINDA_SMALL_NUMBER; ++Step) {
    FVector Next = Position + Speed * TimeStep + Gravity * (0.5f * TimeStep * TimeStep);
    Speed += Gravity * TimeStep;
    const FLOAT Length = (Next - Position).Size();
    if (Length < KINDA_SMALL_NUMBER) break;
    // The last step stops where the distance runs out.
    if (Flown + Length > MaxDistance) {
      Next = Position + (Next - Position) * ((MaxDistance - Flown) / Length);
    }
    FCheckResult Hit;
    if (World && !World->SingleLineCheck(Hit, Source, Next, Position, TraceFlags)) {
      Out.bHit = TRUE;
      Out.Hit = Hit;
      Out.Points.AddItem(Hit.Location);
      return;
    }
    Out.Points.AddItem(Next);
    Flown += (Next - Position).Size();
    Position = Next;
  }
}
