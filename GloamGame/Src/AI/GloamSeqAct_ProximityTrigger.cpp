/*
 * Fires Touch when a watcher comes within a radius of a subject, optionally only if it can see
 * that subject. Start refreshes the cached radius and view cone, and UpdateOp then checks the
 * pairs at intervals until Stop arrives. Without untouch support the first contact ends the
 * action; with it, touching watchers are remembered and an extra output fires when the last one
 * leaves.
 */
#include "GloamSeqAct_ProximityTrigger.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnController.h"
#include "UnPawn.h"
#include "UnProp.h"
#include "UnSequenceVariables.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamSeqAct_ProximityTrigger) {
  PROPERTY(Subjects);
  PROPERTY(Watchers);
  PROPERTY(mRadius, CPF_Edit);
  PROPERTY_BOOL(mUseLineOfSight, CPF_Edit);
  PROPERTY_BOOL(mSupportUntouch, CPF_Edit);
  PROPERTY(mLineOfSightAngle, CPF_Edit);
  PROPERTY(CheckInterval, CPF_Edit);
  PROPERTY(RadiusSquared, CPF_Transient);
  PROPERTY(TimeToNextCheck, CPF_Transient);
  // Saved with the action, unlike the transient values around it, because it is an index into the
  // saved output links.
  PROPERTY(UntouchOutput);
  PROPERTY(Touched, CPF_Transient);
  PROPERTY(ConeThreshold, CPF_Transient);
}

namespace {

// A controller stands for its pawn; none for what is gone or going.
AActor* AsLiveActor(AActor* _Actor) {
  // A controller without a pawn gives null, and callers skip it.
  if (AController* Controller = Cast<AController>(_Actor)) _Actor = Controller->Pawn;
  return _Actor && !_Actor->IsPendingKillActor() ? _Actor : nullptr;
}

// The sight line follows the engine's for pawns: what blocks, pawns among it, as sight sees it.
constexpr DWORD SightTraceFlags = TRACE_AllBlocking | TRACE_Visible;

}  // namespace

UGloamSeqAct_ProximityTrigger::UGloamSeqAct_ProximityTrigger() {
  bLatentExecution = 1;
  bAutoActivateOutputLinks = 0;
  InputLinks.Empty();
  AddInputLink(TEXT("Start"));
  AddInputLink(TEXT("Stop"));
  OutputLinks.Empty();
  AddOutputLink(TEXT("Touch"));
  AddOutputLink(TEXT("Stopped"));
  VariableLinks.Empty();
  VARIABLE_LINK(Subjects);
  VARIABLE_LINK(Watchers);
}

FLOAT UGloamSeqAct_ProximityTrigger::ComputeConeThreshold(FLOAT _AngleDegrees) {
  // The result is compared with the dot product of two directions: 0 degrees gives 1, 60 gives 0.5
  // and 180 gives 0. It does not drop below 0, so nothing behind a watcher is seen.
  return 1.f - appSin(_AngleDegrees * 0.5f * 0.017453292f);
}

void UGloamSeqAct_ProximityTrigger::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  const FName Changed = _Event.Property ? _Event.Property->GetFName() : FName(NAME_None);
  if (Changed == FName(TEXT("mRadius"))) {
    RadiusSquared = mRadius * mRadius;
  } else if (Changed == FName(TEXT("mLineOfSightAngle"))) {
    ConeThreshold = ComputeConeThreshold(mLineOfSightAngle);
  } else if (Changed == FName(TEXT("mSupportUntouch"))) {
    if (mSupportUntouch) {
      if (!OutputLinks.IsValidIndex(UntouchOutput)) UntouchOutput = AddOutputLink(UntouchLinkDesc);
    } else if (OutputLinks.IsValidIndex(UntouchOutput)) {
      OutputLinks.Remove(UntouchOutput);
      // Reset so that switching the option on again adds a new output.
      UntouchOutput = INDEX_NONE;
    }
  }
}

void UGloamSeqAct_ProximityTrigger::PostActivated() {
  if (InputLinks.IsValidIndex(INPUT_Start) && InputLinks(INPUT_Start).bHasImpulse) {
    // Both cached values are transient, so they are worked out again at each start. The zero timer
    // makes the first update check at once.
    RadiusSquared = mRadius * mRadius;
    ConeThreshold = ComputeConeThreshold(mLineOfSightAngle);
    TimeToNextCheck = 0.f;
  }
  Super::PostActivated();
}

UBOOL UGloamSeqAct_ProximityTrigger::IsAnySubjectWithinRadius(const AActor* _Watcher) const {
  for (AActor* Subject : Subjects) {
    const AActor* Live = AsLiveActor(Subject);
    if (Live && (Live->Location - _Watcher->Location).SizeSquared() < RadiusSquared) return TRUE;
  }
  return FALSE;
}

UBOOL UGloamSeqAct_ProximityTrigger::CanWatcherSee(AActor* _Watcher, AActor* _Subject) const {
  FVector Direction = _Subject->Location - _Watcher->Location;
  const FLOAT LengthSquared = Direction.SizeSquared();
  // Actors at the same spot have no direction to normalize. The zero vector gives a dot product of
  // 0, which fails the cone test, so the subject counts as unseen.
  if (LengthSquared < 1e-8f) {
    Direction = FVector(0.f, 0.f, 0.f);
  } else if (LengthSquared != 1.f) {
    Direction *= 1.f / appSqrt(LengthSquared);
  }
  if ((Direction | _Watcher->Rotation.Vector()) <= ConeThreshold) return FALSE;
  UWorld* World = GetWorld();
  if (!World) return FALSE;
  FCheckResult Hit;
  // A clear line hits nothing, and a line must end on the subject to see him.
  const UBOOL bClear = World->SingleLineCheck(Hit, _Watcher, _Subject->Location, _Watcher->Location, SightTraceFlags);
  // SingleLineCheck returns TRUE when nothing was hit, so sight needs a hit, and on the subject
  // itself.
  return !bClear && Hit.Actor == _Subject;
}

UBOOL UGloamSeqAct_ProximityTrigger::UpdateOp(FLOAT _DeltaTime) {
  // Tested before the timer, so a stop does not wait for the next check.
  if (InputLinks.IsValidIndex(INPUT_Stop) && InputLinks(INPUT_Stop).bHasImpulse) {
    ActivateOutputLink(OUTPUT_Stopped);
    return TRUE;
  }
  if (TimeToNextCheck > 0.f) {
    // With an interval of 0.5 and steps of 0.2 the timer goes 0.3, 0.1, -0.1, and the update after
    // that checks.
    TimeToNextCheck -= _DeltaTime;
    return FALSE;
  }
  TimeToNextCheck = CheckInterval;

  for (AActor* WatcherEntry : Watchers) {
    AActor* Watcher = AsLiveActor(WatcherEntry);
    if (!Watcher) continue;
    if (Touched.ContainsItem(Watcher)) {
      // A contact lasts while any subject is in range; sight is not tested again.
      if (IsAnySubjectWithinRadius(Watcher)) continue;
      Touched.RemoveItem(Watcher);
      // Fires when the last touching watcher leaves, not for each one.
      if (Touched.Num() == 0) ActivateOutputLink(UntouchOutput);
      continue;
    }
    for (AActor* SubjectEntry : Subjects) {
      AActor* Subject = AsLiveActor(SubjectEntry);
      if (!Subject || (Subject->Location - Watcher->Location).SizeSquared() >= RadiusSquared) continue;
      if (mUseLineOfSight && !CanWatcherSee(Watcher, Subject)) continue;
      // Fires on the first contact alone; watchers that join while another is touching add no
      // further Touch.
      if (Touched.Num() == 0) ActivateOutputLink(OUTPUT_Touch);
      if (!mSupportUntouch) return TRUE;
      // The loop goes on to the other subjects, so the watcher is added uniquely to hold one
      // entry.
      Touched.AddUniqueItem(Watcher);
    }
  }
  return FALSE;
}
