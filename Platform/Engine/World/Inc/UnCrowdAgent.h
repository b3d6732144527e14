// Crowd agents: ambient figures that walk a loop of points without a controller or an AI, their
// feet kept on the ground by a downward trace every few frames.
//
// Headless movement: each tick the agent heads for its current route point at MaxSpeed (the
// velocity is clamped to it), idles there for IdleDuration seconds, then goes on to the next point
// (the last one leads back to the first). Without points it idles where it stands. An agent whose
// Health is below 0 is dead and no longer moves.
#pragma once

#include "UnActor.h"

class USkeletalMeshComponent;

class AGameCrowdAgent : public AActor {
  DECLARE_CLASS(AGameCrowdAgent, AActor, 0, Engine)

public:
  // Below 0: dead.
  INT Health = 100;
  // The speed its velocity is clamped to.
  FLOAT MaxSpeed = 200.f;
  // The ground trace covers this height above and below the agent (plus GroundAllowance below).
  FLOAT ConformTraceDist = 35.f;
  FLOAT GroundAllowance = 10.f;
  // Frames between ground traces; 1: every frame.
  INT ConformTraceInterval = 1;
  // The loop it walks, in world space, and how long it stands at each point.
  TArray<FVector> RoutePoints;
  FLOAT IdleDuration = 0.f;
  // Standing still: at a point, or without one.
  BITFIELD bIsIdle : 1 = 1;
  INT CurrentRoutePoint = 0;
  FLOAT IdleTimeLeft = 0.f;
  // Frames since the last ground trace.
  INT FramesSinceConform = 0;

  AGameCrowdAgent();

  UBOOL IsDead() const { return Health < 0; }

  // The actor's tick, then the movement update (not while paused).
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  // One movement step: towards the route point or idling there, then the ground trace when its
  // interval is due.
  virtual void UpdateAgentMovement(FLOAT DeltaTime);
  // Traces from Start down to End through the world's geometry; on a hit before the end the agent
  // stands at the hit. FALSE when nothing was hit.
  UBOOL SnapToGround(const FVector& Start, const FVector& End);
  // The ground trace of the movement update: ConformTraceDist above to ConformTraceDist plus
  // GroundAllowance below.
  UBOOL ConformToGround();
};

// A crowd agent with a skeletal mesh: what it plays is driven through the mesh's animation
// variables.
class AGameCrowdAgentSkeletal : public AGameCrowdAgent {
  DECLARE_CLASS(AGameCrowdAgentSkeletal, AGameCrowdAgent, 0, Engine)

public:
  USkeletalMeshComponent* SkeletalMeshComponent = nullptr;

  AGameCrowdAgentSkeletal();
};
