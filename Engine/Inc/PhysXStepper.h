// Fixed 1/60-second steps of one physics scene: the frame's time goes into a remainder, the whole
// steps in it run as a chain of substeps on the physics worker while the game thread goes on, and
// tracked bodies are shown blended between the last two substeps. Kinematic targets are spread
// evenly over the frame's substeps.
#pragma once

#include <atomic>
#include <mutex>

#include "CoreTypes.h"
#include "PhysXKit.h"
#include "UnArray.h"

struct FPhysXScene;
class FPhysXStepper;

inline constexpr FLOAT PhysXStepSeconds = 0.016666668f;
inline constexpr FLOAT PhysXStepsPerSecond = 59.999996f;
inline constexpr FLOAT PhysXMaxFrameSeconds = 0.13333334f;
inline constexpr FLOAT PhysXMinKinematicStepSquared = 0.010000001f;
inline constexpr FLOAT PhysXMinKinematicAngle = 0.0017453292f;

// Axis and angle of a unit quaternion; (1, 0, 0) and 0 for no rotation.
void QuatToAxisAngle(const PxQuat& Q, PxVec3& OutAxis, FLOAT& OutAngle);

class FSimulationTask : public PxLightCpuTask {
public:
  FPhysXStepper* Stepper = nullptr;
  // Set by the last substep: the step is signalled done from release, the task's last touch, so
  // the waiting game thread cannot free the task while a worker still holds it.
  bool bSignalOnRelease = false;
  void run() override;
  void release() override;
  const char* getName() const override { return "PhysX Simulation Task"; }
};

struct FKinematicTarget {
  PxRigidDynamic* Actor = nullptr;
  PxQuat TargetRotation;
  PxVec3 TargetPosition;
  PxQuat StartRotation;
  PxVec3 StartPosition;
  PxVec3 LinearStep;
  PxVec3 RotationAxis;
  FLOAT RotationStep = 0.f;
};

struct FTrackedPose {
  PxRigidActor* Actor = nullptr;
  PxTransform Pose;
};

class FPhysXStepper {
public:
  explicit FPhysXStepper(FPhysXScene* InOwner);
  ~FPhysXStepper();
  FPhysXStepper(const FPhysXStepper&) = delete;
  FPhysXStepper& operator=(const FPhysXStepper&) = delete;

  void StartStep(FLOAT DeltaTime);
  void WaitForStep();
  void SetKinematicTarget(PxRigidDynamic* Actor, const PxTransform& Pose);
  void ClearKinematicTarget(PxRigidDynamic* Actor);
  void TrackActor(PxRigidActor* Actor);
  void UntrackActor(PxRigidActor* Actor);
  // Safe while substeps run: a pose is never seen half-written.
  PxTransform GetInterpolatedPose(const PxRigidActor* Actor) const;

  // On the physics worker, when a substep's simulation is done.
  void OnSubstepDone(FSimulationTask* Finished);
  // The whole step is done (the last substep's task is released).
  void SignalStepDone() { Sync.set(); }

  UBOOL IsRunning() const { return bRunning != 0; }
  FLOAT GetRemainder() const { return Remainder; }
  FLOAT GetAlpha() const { return Alpha; }
  DWORD GetSubstepCount() const { return SubstepCount; }
  const TArray<FKinematicTarget>& GetKinematicTargets() const { return Targets; }

private:
  void SnapshotPoses();
  void SetSubstepTargets(INT Substep);
  void Launch(FSimulationTask& Task);

  FPhysXScene* Owner;
  PxSync Sync;
  FSimulationTask Tasks[2];
  DWORD Substep = 0;
  DWORD SubstepCount = 0;
  FLOAT Remainder = 0.f;
  FLOAT Alpha = 0.f;
  DWORD bRunning = 0;
  TArray<FKinematicTarget> Targets;
  // Readers hold the lock while they blend, the snapshot while it fills a buffer and makes it
  // current, so no read overlaps a write.
  mutable std::mutex PoseLock;
  std::atomic<INT> CurrentBuffer{0};
  TArray<FTrackedPose> Buffers[3];
};

// The engine's side of the operations above: each finds the stepper through the actor's scene
// and does nothing for an actor outside a scene of ours.
void PhysXSetKinematicTarget(PxRigidDynamic* Actor, const PxTransform& Pose);
void PhysXClearKinematicTarget(PxRigidDynamic* Actor);
void PhysXTrackActor(PxRigidActor* Actor);
void PhysXUntrackActor(PxRigidActor* Actor);
