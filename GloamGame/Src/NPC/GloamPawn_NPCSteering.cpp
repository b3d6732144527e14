// The NPC's movement controller under its navigation bot: the walking step turns it toward the
// point its steering hands over, at a bounded rate.
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KynapseBot.h"
#include "Navigation/GloamSteeringSimpleBiped.h"

namespace {
// Closer than this the way to the target gives no heading worth turning to.
constexpr FLOAT NoHeadingDistanceSquared = 1.f;
}  // namespace

UBOOL AGloamPawn_NPC::IsWalkingBySteering() const {
  if (Physics != PHYS_Walking || mbMovementStopped) return FALSE;
  if (!(mPawnFlags & GLOAMPAWN_DesiredVelocityActive) || mDesiredVelocity.IsNearlyZero()) return FALSE;
  KynapseBot* Bot = GetKynapseBot();
  Ky::Brain* Brain = Bot && Bot->GetCurrentAgent() ? Bot->GetBrain() : nullptr;
  // Only the biped steering hands a target over; a bot standing gives no velocity, and one that a
  // path object drives (a door's crossing) is not steered, its last target left behind.
  if (!Brain || Brain->GetPathObjectUse()) return FALSE;
  if (!dynamic_cast<const FGloamSteeringSimpleBiped*>(Brain->GetModifier(Ky::ModifierRole::Steering))) return FALSE;
  const Ky::Channel* Velocity = Bot->GetBody().GetOutput(Ky::BodyOutput::Velocity);
  return Velocity && Velocity->Vector.SizeSquared2D() > 0.f;
}

void AGloamPawn_NPC::PreRotationHook(FLOAT _TimeStep) {
  Super::PreRotationHook(_TimeStep);
  // A turn somebody locked in is not ours to change.
  if (_TimeStep <= 0.f || IsDesiredRotationLocked() || !IsWalkingBySteering()) return;
  const FVector ToTarget(mSteeringTarget.X - Location.X, mSteeringTarget.Y - Location.Y, 0.f);
  if (ToTarget.SizeSquared() < NoHeadingDistanceSquared) return;
  // From the facing the walk holds: a go-to's snap of the rotation to its velocity is no turn.
  const INT From = DesiredRotation.Yaw;
  const INT Difference = INT(SWORD((ToTarget.Rotation().Yaw - From) & 0xFFFF));
  const INT Step = Max(1, appTrunc(SteeringTurnRate * _TimeStep));
  DesiredRotation = FRotator(0, From + Clamp(Difference, -Step, Step), 0);
}
