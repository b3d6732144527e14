/*
 * Advances a scene in steps of fixed length and carries leftover time into the next frame.
 * StartStep works out the number of steps, prepares the kinematic targets and launches the first
 * step. As each step ends, its task fetches the results, records the poses and launches the next
 * step with the other task; the last task signals Sync when PhysX releases it. GetInterpolatedPose
 * then blends the two newest pose records by the leftover fraction.
 */
#include "PhysXStepper.h"

#include <cmath>

#include "PhysXIntegration.h"
#include "UnPhysicsAsset.h"

// Expects a unit quaternion. For (0, 0, 0.7071, 0.7071) the angle is 2 * atan2(0.7071, 0.7071), a
// quarter turn about Z. With almost no rotation the axis is undefined, so X with angle 0 is
// returned.
void QuatToAxisAngle(const PxQuat& Q, PxVec3& OutAxis, FLOAT& OutAngle) {
  const FLOAT Squared = Q.x * Q.x + Q.y * Q.y + Q.z * Q.z;
  if (Squared >= 1e-16f) {
    const FLOAT Length = std::sqrt(Squared);
    OutAxis = PxVec3(Q.x / Length, Q.y / Length, Q.z / Length);
    OutAngle = std::fabs(Q.w) < 1e-8f ? 3.14159265f : 2.f * std::atan2(Length, Q.w);
  } else {
    OutAxis = PxVec3(1.f, 0.f, 0.f);
    OutAngle = 0.f;
  }
}

void FSimulationTask::run() {
  if (Stepper) Stepper->OnSubstepDone(this);
}

// The end of the frame is signalled here and not in run(), because a waiting thread may start the
// next frame at once and reuse the task. The flag is cleared first for the same reason.
void FSimulationTask::release() {
  if (!bSignalOnRelease || !Stepper) return;
  bSignalOnRelease = false;
  Stepper->SignalStepDone();
}

FPhysXStepper::FPhysXStepper(FPhysXScene* InOwner) : Owner(InOwner) {
  Tasks[0].Stepper = this;
  Tasks[1].Stepper = this;
  // Starts out set, so waiting before any step was launched returns at once.
  Sync.set();
}

FPhysXStepper::~FPhysXStepper() { WaitForStep(); }

void FPhysXStepper::StartStep(FLOAT DeltaTime) {
  if (bRunning) WaitForStep();
  DeltaTime = Min(DeltaTime, PhysXMaxFrameSeconds);
  Remainder += Max(DeltaTime, 0.f);
  // Rounds down to whole steps: 2.6 steps' worth of time gives 5.2 - 0.5 = 4.7, rounded to 5 and
  // halved to 2. The other 0.6 stays in Remainder and becomes Alpha.
  const INT Steps = INT(std::lrint(2.f * Remainder * PhysXStepsPerSecond - 0.5f)) >> 1;
  Remainder -= FLOAT(Steps) * PhysXStepSeconds;
  Alpha = Remainder * PhysXStepsPerSecond;
  Substep = 1;
  SubstepCount = DWORD(Max(Steps, 0));
  Sync.reset();
  bRunning = 1;
  // With no step to run, nothing would signal the event later, so it is set now. The targets stay
  // queued for a frame that does step.
  if (Steps <= 0 || !Owner || !Owner->Scene) {
    Sync.set();
    return;
  }
  // The index moves on only when an entry is kept, since a removal shifts the next entry into its
  // place.
  for (INT i = 0; i < Targets.Num();) {
    FKinematicTarget& Entry = Targets[i];
    if (!(Entry.Actor->getRigidDynamicFlags() & PxRigidDynamicFlag_eKINEMATIC)) {
      Targets.Remove(i);
      continue;
    }
    const PxTransform Start = Entry.Actor->getGlobalPose();
    Entry.StartRotation = Start.q;
    Entry.StartPosition = Start.p;
    // Spreads the move evenly: 6 units over 3 steps is 2 per step, so SetSubstepTargets aims at 4
    // and then 6.
    Entry.LinearStep = (Entry.TargetPosition - Start.p) * (1.f / FLOAT(Steps));
    const PxQuat Step = PxSlerp(1.f / FLOAT(Steps), Start.q, Entry.TargetRotation).getNormalized();
    const PxQuat Delta = (Step * Start.q.getConjugate()).getNormalized();
    QuatToAxisAngle(Delta, Entry.RotationAxis, Entry.RotationStep);
    // The clamp stops rounding from pushing w past 1, where acos gives NaN.
    Entry.RotationStep = 2.f * std::acos(Clamp(Delta.w, -1.f, 1.f));
    if (Entry.LinearStep.magnitudeSquared() < PhysXMinKinematicStepSquared &&
        Entry.RotationStep < PhysXMinKinematicAngle) {
      Targets.Remove(i);
      continue;
    }
    Entry.Actor->setKinematicTarget(
        PxTransform(Start.p + Entry.LinearStep, PxQuat(Entry.RotationStep, Entry.RotationAxis) * Start.q));
    if (URB_BodyInstance* Body = GetBodyInstance(Entry.Actor)) Body->BodyFlags &= ~RIGIDBODY_KinematicTargetPending;
    ++i;
  }
  Launch(Tasks[0]);
}

void FPhysXStepper::Launch(FSimulationTask& Task) {
  Task.setContinuation(*Owner->Scene->getTaskManager(), nullptr);
  Owner->Scene->simulate(PhysXStepSeconds, &Task, nullptr, 0, true);
  // Drops the reference taken by setContinuation. simulate holds its own by now, so the task runs
  // once the step completes.
  Task.removeReference();
}

void FPhysXStepper::WaitForStep() {
  Sync.wait();
  bRunning = 0;
}

void FPhysXStepper::SetSubstepTargets(INT Number) {
  for (FKinematicTarget& Entry : Targets) {
    // Worked out from the frame's start pose rather than the current one, so errors do not add up
    // over the steps.
    const PxVec3 Position = Entry.StartPosition + Entry.LinearStep * FLOAT(Number);
    const PxQuat Rotation = PxQuat(Entry.RotationStep * FLOAT(Number), Entry.RotationAxis) * Entry.StartRotation;
    Entry.Actor->setKinematicTarget(PxTransform(Position, Rotation));
  }
}

void FPhysXStepper::OnSubstepDone(FSimulationTask* Finished) {
  // Results must be fetched before poses are read or another step is launched.
  Owner->Scene->fetchResults(true);
  SnapshotPoses();
  // Substep starts at 1. With three steps, Number is 1, 2 and 3 in turn; the first two launch
  // another step and the third ends the frame.
  const DWORD Number = Substep++;
  if (Number < SubstepCount) {
    SetSubstepTargets(INT(Number + 1));
    // The finished task is still inside its own run(), so the other one carries the next step.
    Launch(Finished == &Tasks[0] ? Tasks[1] : Tasks[0]);
    return;
  }
  Targets.Empty();
  Finished->bSignalOnRelease = true;
}

void FPhysXStepper::SnapshotPoses() {
  std::lock_guard<std::mutex> Guard(PoseLock);
  const INT A = CurrentBuffer.load();
  // The three buffers form a ring: with 0 current, 1 is rewritten and becomes current, and (1 + 2)
  // % 3 = 0 is then the previous record.
  const INT B = (A + 1) % 3;
  Buffers[B].Empty(Buffers[A].Num());
  for (const FTrackedPose& Entry : Buffers[A]) {
    FTrackedPose Fresh;
    Fresh.Actor = Entry.Actor;
    Fresh.Pose = Entry.Actor->getGlobalPose();
    // Entries keep their order, so an actor has the same index in both records.
    Buffers[B].AddItem(Fresh);
  }
  CurrentBuffer.store(B);
}

void FPhysXStepper::SetKinematicTarget(PxRigidDynamic* Actor, const PxTransform& Pose) {
  if (!Actor) return;
  for (FKinematicTarget& Entry : Targets) {
    if (Entry.Actor == Actor) {
      Entry.TargetRotation = Pose.q;
      Entry.TargetPosition = Pose.p;
      return;
    }
  }
  FKinematicTarget Entry;
  Entry.Actor = Actor;
  Entry.TargetRotation = Pose.q;
  Entry.TargetPosition = Pose.p;
  Targets.AddItem(Entry);
  if (URB_BodyInstance* Body = GetBodyInstance(Actor)) Body->BodyFlags |= RIGIDBODY_KinematicTargetPending;
}

void FPhysXStepper::ClearKinematicTarget(PxRigidDynamic* Actor) {
  for (INT i = 0; i < Targets.Num(); ++i) {
    if (Targets[i].Actor == Actor) {
      Targets.Remove(i);
      return;
    }
  }
}

void FPhysXStepper::TrackActor(PxRigidActor* Actor) {
  if (!Actor) return;
  std::lock_guard<std::mutex> Guard(PoseLock);
  const INT Current = CurrentBuffer.load();
  FTrackedPose Entry;
  Entry.Actor = Actor;
  Entry.Pose = Actor->getGlobalPose();
  Buffers[Current].AddItem(Entry);
  // Written to the previous record as well, so the first interpolation has two equal poses to
  // blend.
  Buffers[(Current + 2) % 3].AddItem(Entry);
}

void FPhysXStepper::UntrackActor(PxRigidActor* Actor) {
  std::lock_guard<std::mutex> Guard(PoseLock);
  const INT Current = CurrentBuffer.load();
  TArray<FTrackedPose>& Now = Buffers[Current];
  for (INT i = 0; i < Now.Num(); ++i) {
    if (Now[i].Actor != Actor) continue;
    Now.Remove(i);
    TArray<FTrackedPose>& Previous = Buffers[(Current + 2) % 3];
    // Removing the same index from both records keeps them lined up for GetInterpolatedPose.
    if (Previous.IsValidIndex(i)) Previous.Remove(i);
    return;
  }
}

// An actor that is not tracked gets a default transform, so callers can't tell it apart by the
// result.
PxTransform FPhysXStepper::GetInterpolatedPose(const PxRigidActor* Actor) const {
  std::lock_guard<std::mutex> Guard(PoseLock);
  const INT Current = CurrentBuffer.load();
  const TArray<FTrackedPose>& Now = Buffers[Current];
  const TArray<FTrackedPose>& Previous = Buffers[(Current + 2) % 3];
  for (INT i = 0; i < Now.Num(); ++i) {
    if (Now[i].Actor != Actor || !Previous.IsValidIndex(i)) continue;
    const PxTransform& From = Previous[i].Pose;
    const PxTransform& To = Now[i].Pose;
    return PxTransform(From.p + (To.p - From.p) * Alpha, PxSlerp(Alpha, From.q, To.q));
  }
  return PxTransform();
}

namespace {
// Null for an actor outside a wrapped scene, which turns the functions below into no-ops.
FPhysXStepper* StepperOf(const PxRigidActor* Actor) {
  FPhysXScene* Scene = GetPhysXScene(Actor);
  return Scene ? Scene->Stepper : nullptr;
}
}  // namespace

void PhysXSetKinematicTarget(PxRigidDynamic* Actor, const PxTransform& Pose) {
  if (FPhysXStepper* Stepper = StepperOf(Actor)) Stepper->SetKinematicTarget(Actor, Pose);
}
void PhysXClearKinematicTarget(PxRigidDynamic* Actor) {
  if (FPhysXStepper* Stepper = StepperOf(Actor)) Stepper->ClearKinematicTarget(Actor);
}
void PhysXTrackActor(PxRigidActor* Actor) {
  if (FPhysXStepper* Stepper = StepperOf(Actor)) Stepper->TrackActor(Actor);
}
void PhysXUntrackActor(PxRigidActor* Actor) {
  if (FPhysXStepper* Stepper = StepperOf(Actor)) Stepper->UntrackActor(Actor);
}
