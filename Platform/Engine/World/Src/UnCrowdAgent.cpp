// Crowd agents.
#include "UnCrowdAgent.h"

#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(AGameCrowdAgent) {
  PROPERTY(Health, CPF_Edit);
  PROPERTY(MaxSpeed, CPF_Edit);
  PROPERTY(ConformTraceDist, CPF_Edit);
  PROPERTY(GroundAllowance, CPF_Edit);
  PROPERTY(ConformTraceInterval, CPF_Edit);
  PROPERTY(RoutePoints, CPF_Edit);
  PROPERTY(IdleDuration, CPF_Edit);
  PROPERTY_BOOL(bIsIdle, CPF_Transient);
  PROPERTY(CurrentRoutePoint, CPF_Transient);
  PROPERTY(IdleTimeLeft, CPF_Transient);
  PROPERTY(FramesSinceConform, CPF_Transient);
}

AGameCrowdAgent::AGameCrowdAgent() {
  // Ambient figures: nothing bumps into them.
  bCollideActors = 0;
  bBlockActors = 0;
}

UBOOL AGameCrowdAgent::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  if (!Super::Tick(DeltaSeconds, TickType)) return FALSE;
  // CustomTimeDilation scales the agent's own time: at 0.5 it walks at half speed and waits twice
  // as long at a route point.
  if (TickType != LEVELTICK_PauseTick && !IsPendingKillActor()) UpdateAgentMovement(DeltaSeconds * CustomTimeDilation);
  return TRUE;
}

// Walks the route in a flat plane and leaves height to ConformToGround(). Each call either waits
// or takes one step towards the current route point. Dead agents and calls without elapsed time
// return early, so they neither move nor count towards the next ground trace.
void AGameCrowdAgent::UpdateAgentMovement(FLOAT DeltaTime) {
  // Zeroed first, so a waiting, dead or just arrived agent reports no speed; only the walking
  // branch sets it again.
  Velocity = FVector();
  if (IsDead() || DeltaTime <= 0.f) return;

  if (RoutePoints.Num() == 0) {
    bIsIdle = 1;
  } else if (IdleTimeLeft > 0.f) {
    bIsIdle = 1;
    // Stops at zero, and the call that uses up the wait doesn't move: walking resumes on the next
    // one.
    IdleTimeLeft = Max(IdleTimeLeft - DeltaTime, 0.f);
  } else {
    bIsIdle = 0;
    // The stored index can be out of range when RoutePoints has changed since; the route then
    // starts over.
    if (CurrentRoutePoint < 0 || CurrentRoutePoint >= RoutePoints.Num()) CurrentRoutePoint = 0;
    const FVector& Target = RoutePoints[CurrentRoutePoint];
    FVector ToTarget(Target.X - Location.X, Target.Y - Location.Y, 0.f);
    const FLOAT Distance = ToTarget.Size();
    const FLOAT Step = Max(MaxSpeed, 0.f) * DeltaTime;
    // A point within one step is reached exactly instead of being overshot. At MaxSpeed 100 and
    // DeltaTime 0.1 the step is 10, so a point 8 away is landed on and the other 2 are dropped.
    // The second test lets an agent with no speed count as arrived when it stands on the point,
    // and keeps a near-zero Distance out of the division below.
    if (Distance <= Step || Distance < KINDA_SMALL_NUMBER) {
      SetLocation(FVector(Target.X, Target.Y, Location.Z));
      CurrentRoutePoint = (CurrentRoutePoint + 1) % RoutePoints.Num();
      IdleTimeLeft = IdleDuration;
      bIsIdle = IdleDuration > 0.f ? 1 : 0;
    } else {
      const FVector Direction = ToTarget / Distance;
      Velocity = Direction * Max(MaxSpeed, 0.f);
      SetLocation(Location + Direction * Step);
      FRotator Facing = Direction.Rotation();
      Facing.Pitch = 0;
      Facing.Roll = 0;
      SetRotation(Facing);
    }
  }

  // Traces on every Nth call only, waiting agents included; an interval below 1 counts as 1.
  if (++FramesSinceConform >= Max(ConformTraceInterval, 1)) {
    FramesSinceConform = 0;
    ConformToGround();
  }
}

UBOOL AGameCrowdAgent::SnapToGround(const FVector& Start, const FVector& End) {
  UWorld* World = GetWorld();
  if (!World) return FALSE;
  FCheckResult Hit(1.f);
  // SingleLineCheck returns TRUE when the line is clear, so that result means there is no ground
  // to stand on and the agent stays where it is.
  if (World->SingleLineCheck(Hit, this, End, Start, TRACE_World) || Hit.Time >= 1.f) return FALSE;
  SetLocation(Hit.Location);
  return TRUE;
}

UBOOL AGameCrowdAgent::ConformToGround() {
  // The line starts above the agent so that ground which has risen over its feet is found too. At
  // height 50 with ConformTraceDist 100 and GroundAllowance 20 it runs from 150 down to -70.
  return SnapToGround(Location + FVector(0.f, 0.f, ConformTraceDist),
                      Location - FVector(0.f, 0.f, ConformTraceDist + GroundAllowance));
}

IMPLEMENT_CLASS(AGameCrowdAgentSkeletal) { PROPERTY(SkeletalMeshComponent, CPF_Edit | CPF_EditConst); }

AGameCrowdAgentSkeletal::AGameCrowdAgentSkeletal() {
  SkeletalMeshComponent = CreateComponent<USkeletalMeshComponent>(TEXT("SkeletalMeshComponent0"));
  Components.AddItem(SkeletalMeshComponent);
}
