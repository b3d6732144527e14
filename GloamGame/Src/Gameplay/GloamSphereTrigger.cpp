/*
 * Watches where the local hero stands around this actor and publishes a message when the hero is
 * found in front or behind within the enter radius. Tick drives it: a new side restarts the timing
 * through SetSide, GetProgress turns time or distance into 0 to 1, and that figure paces two
 * series of steps. A completion message for the current side ends the pass.
 */
#include "GloamSphereTrigger.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

#include <cmath>

IMPLEMENT_CLASS(AGloamSphereTrigger) {
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY(mProgressDuration, CPF_Edit);
  PROPERTY(mProgressRadius, CPF_Edit);
  PROPERTY(mEnterRadius, CPF_Edit);
  PROPERTY(mProgressMode, CPF_Edit);
  PROPERTY(mSide, CPF_Transient);
  PROPERTY(mEnterSphere);
  PROPERTY(mProgressSphere);
  PROPERTY_BOOL(bWatchedInside, CPF_Transient);
  PROPERTY(mElapsedTime, CPF_Transient);
  PROPERTY(mSideTime, CPF_Transient);
  PROPERTY(mWatchedActor, CPF_Transient);
  PROPERTY(mStepsDoneA, CPF_Transient);
  PROPERTY(mStepsDoneB, CPF_Transient);
}

AGloamSphereTrigger::AGloamSphereTrigger() {
  mEnterSphere = CreateComponent<UDrawSphereComponent>(TEXT("EnterSphere"));
  mProgressSphere = CreateComponent<UDrawSphereComponent>(TEXT("ProgressSphere"));
}

void AGloamSphereTrigger::PostInitProperties() {
  Super::PostInitProperties();
  // Templates get no publisher, and an existing one is kept if this runs again.
  if (IsTemplate() || mPublisher) return;
  mPublisher = ConstructObject<UBroadcastPublisher>(this);
  // The mask clears the low 16 bits, leaving the group part of the id; PublishTrigger supplies the
  // full message id.
  mPublisher->SetChannel(BROADCAST_SphereTriggerEnteredBehind & (INT)0xFFFF0000);
}

void AGloamSphereTrigger::SetSide(BYTE _Side) {
  mSide = _Side;
  // Start time and step counters restart together, so progress and steps are both counted from the
  // change of side.
  mSideTime = mElapsedTime;
  mStepsDoneA = mStepsDoneB = 0;
}

void AGloamSphereTrigger::PublishTrigger(INT _Channel) {
  if (mPublisher && mPublisher->IsSubscribed()) mPublisher->PublishObject(_Channel, this);
}

FLOAT AGloamSphereTrigger::GetProgress() const {
  FLOAT Progress = 0.f;
  if (mProgressMode == PROGRESS_Time) {
    Progress = (mElapsedTime - mSideTime) / mProgressDuration;
  } else if (mProgressMode == PROGRESS_Distance && mWatchedActor) {
    // This is a ratio of squared lengths, so it grows slowly at first: half the radius gives 0.25,
    // not 0.5.
    Progress = (Location - mWatchedActor->Location).SizeSquared() / (mProgressRadius * mProgressRadius);
  }
  // A duration or radius of 0 gives no number: such a pass is over at once.
  if (std::isnan(Progress)) return 1.f;
  return Clamp(Progress, 0.f, 1.f);
}

UBOOL AGloamSphereTrigger::Tick(FLOAT _DeltaSeconds, ELevelTick /*_TickType*/) {
  if (!mWatchedActor) {
    const AGloamPlayerController* Player = GetLocalGloamPlayerController();
    mWatchedActor = Player ? (AActor*)Player->GetHero() : nullptr;
    // Until a hero exists the tick ends here, and the elapsed time stands still.
    if (!mWatchedActor) return TRUE;
  }
  const FVector ToWatched = mWatchedActor->Location - Location;
  if (ToWatched.SizeSquared() > mEnterRadius * mEnterRadius) {
    // Leaving the sphere keeps mSide, so progress goes on outside and coming back on the same side
    // publishes nothing new.
    bWatchedInside = 0;
  } else {
    bWatchedInside = 1;
    const FVector Facing = Rotation.Vector();
    FVector Direction = ToWatched;
    // The length test avoids a division by zero. With the hero exactly at the centre the dot
    // product is 0, which counts as front.
    if (Direction.SizeSquared() > 1e-8f) Direction = Direction * (1.f / Direction.Size());
    // Rounding can push the dot product just past 1, where acos would return NaN.
    const FLOAT Dot = Clamp(Facing | Direction, -1.f, 1.f);
    // Square to the facing counts as in front.
    if (std::acos(Dot) <= 1.5707964f) {
      if (mSide != SIDE_Front) {
        PublishTrigger(BROADCAST_SphereTriggerEnteredFront);
        SetSide(SIDE_Front);
      }
    } else if (mSide != SIDE_Behind) {
      PublishTrigger(BROADCAST_SphereTriggerEnteredBehind);
      SetSide(SIDE_Behind);
    }
  }
  const FLOAT Progress = GetProgress();
  if (mSide == SIDE_Front || mSide == SIDE_Behind) {
    UBOOL bA = TRUE, bB = TRUE;
    // The product is truncated, so 10 steps at progress 0.37 allow 3. At most one step of each
    // series runs per tick, which spreads out a sudden jump in progress.
    if (mStepsDoneA < (INT)(GetStepCountA() * Progress)) {
      bA = RunStepA();
      ++mStepsDoneA;
    }
    if (mStepsDoneB < (INT)(GetStepCountB() * Progress)) {
      bB = RunStepB();
      ++mStepsDoneB;
    }
    if (Progress == 1.f && !bA && !bB) {
      PublishTrigger(mSide == SIDE_Front ? BROADCAST_SphereTriggerFrontCompleted : BROADCAST_SphereTriggerBehindCompleted);
      ResetSide();
    }
  }
  // Time advances last, so a side entered in this tick starts with zero time behind it.
  mElapsedTime += _DeltaSeconds;
  return TRUE;
}

void AGloamSphereTrigger::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  if (mEnterSphere) mEnterSphere->SphereRadius = mEnterRadius;
  if (mProgressSphere) mProgressSphere->SphereRadius = mProgressMode == PROGRESS_Distance ? mProgressRadius : 0.f;
  Super::PostEditChangeProperty(_Event);
}
