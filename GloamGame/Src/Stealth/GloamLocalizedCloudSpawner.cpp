/*
 * Feeds gas into localized clouds from a placed spawner and clear air from a trail component on a
 * moving owner, and lets level scripts switch the spawners. Both emitters tick every frame but
 * call AddGas only while the cloud reports a due step, so their amounts count per cloud step, not
 * per second. The spawner looks up its gas type and snaps its emission point once, then keeps both
 * in transient fields. SetEnabled changes only the flag, the total and the start time; the effect
 * and sound follow on a later due step, in UpdateEmission.
 */
#include "GloamLocalizedCloudSpawner.h"

#include "GloamElements.h"
#include "GloamGameInfo.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudParticle.h"
#include "UnAudioComponent.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnCurve.h"
#include "UnParticleSystemComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// Periods at or below this ignore the curve, which keeps the division by CurvePeriod within
// bounds.
constexpr FLOAT MinCurvePeriod = 1e-4f;
constexpr FLOAT SamePointTolerance = 1e-4f;

FLOAT GetWorldTime(const AActor* _Actor) {
  const UWorld* World = _Actor ? _Actor->GetWorld() : nullptr;
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

}  // namespace

IMPLEMENT_CLASS(AGloamLocalizedCloudSpawner) {
  PROPERTY_INT(SpawnerFlags, CPF_Edit);
  PROPERTY(TypeName, CPF_Edit);
  PROPERTY(Temperature, CPF_Edit);
  PROPERTY(LifetimeSeconds, CPF_Edit);
  PROPERTY(AmountPerStep, CPF_Edit);
  PROPERTY(TargetCloud, CPF_Edit);
  PROPERTY(Curve, CPF_Edit);
  PROPERTY(CurvePeriod, CPF_Edit);
  PROPERTY(CurveThreshold, CPF_Edit);
  PROPERTY(TotalLimit, CPF_Edit);
  PROPERTY(EffectComponent, CPF_Edit);
  PROPERTY(AudioComponent, CPF_Edit);
  PROPERTY(EmissionPoint, CPF_Transient);
  PROPERTY(TypeIndex, CPF_Transient);
  PROPERTY(EnableTime, CPF_Transient);
  PROPERTY(EmittedAmount, CPF_Transient);
}

void AGloamLocalizedCloudSpawner::SetEnabled(UBOOL _bEnabled) {
  // A call that changes nothing leaves before the resets, so enabling twice does not restart the
  // total or the lifetime.
  if ((_bEnabled != 0) == IsEnabled()) return;
  if (_bEnabled) SpawnerFlags |= SPAWNER_Enabled;
  else SpawnerFlags &= ~SPAWNER_Enabled;
  EmittedAmount = 0.f;
  EnableTime = GetWorldTime(this);
}

void AGloamLocalizedCloudSpawner::UpdateEmission() {
  AGloamLocalizedCloud* Cloud = TargetCloud;
  const UGloamLocalizedCloudParticle* Settings = Cloud ? Cloud->Settings : nullptr;
  // A disabled spawner still gets through while Emitting is set: it needs one more due step to
  // stop its effect and sound.
  if (!(SpawnerFlags & (SPAWNER_Enabled | SPAWNER_Emitting)) || !Settings || !Cloud->IsStepDue()) return;
  // An unknown TypeName is looked up again on each due step. Once it is found the point is settled
  // too, and later movement of the actor does not shift it.
  if (TypeIndex == CLOUDTYPE_None) {
    TypeIndex = Settings->FindType(TypeName);
    if (TypeIndex == CLOUDTYPE_None) return;
    FVector Point;
    if (UGloamElementInteractionManager::SnapToGrid(Location, Point, Settings->CellSize, Settings->ProbeSize)) {
      EmissionPoint = Point;
      SpawnerFlags |= SPAWNER_PointUsable;
    } else {
      SpawnerFlags &= ~SPAWNER_PointUsable;
    }
  }
  if (!(SpawnerFlags & SPAWNER_PointUsable)) return;
  FLOAT Amount = IsEnabled() ? AmountPerStep : 0.f;
  UBOOL bEmitting = IsEnabled();
  if (Curve && CurvePeriod > MinCurvePeriod) {
    // The phase runs on the application clock, not on level time: with a period of 4, second 10
    // gives 2.5 and reads the curve at 0.5.
    const FLOAT Value = Curve->GetSafeValueAt(appFractional((FLOAT)(appSeconds() / CurvePeriod)));
    // The threshold gates only the effect and sound. Gas is still added below it, scaled by the
    // curve value.
    bEmitting = bEmitting && Value > CurveThreshold;
    Amount *= Value;
  }
  if (bEmitting != ((SpawnerFlags & SPAWNER_Emitting) != 0)) {
    if (EffectComponent) {
      if (bEmitting) EffectComponent->ActivateSystem();
      else EffectComponent->DeactivateSystem();
    }
    if (AudioComponent) {
      if (bEmitting) AudioComponent->Play();
      else AudioComponent->Stop();
    }
    if (bEmitting) SpawnerFlags |= SPAWNER_Emitting;
    else SpawnerFlags &= ~SPAWNER_Emitting;
  }
  // Tested before adding, so the total may overshoot by part of a step: with a limit of 10 and 4
  // per step, 12 is emitted before the fourth step switches off. Emitting stays set for the next
  // due step to clear.
  if (TotalLimit > 0.f && EmittedAmount >= TotalLimit) {
    SetEnabled(FALSE);
    return;
  }
  if (Amount <= MinEmission) return;
  // With the shrinking flag, gas released later lives shorter, so that it all ends together: with
  // 30 seconds, gas released 12 seconds after enabling gets 18.
  const FLOAT Lifetime = SpawnerFlags & SPAWNER_LifetimeShrinks
                             ? Max(0.f, LifetimeSeconds - (GetWorldTime(this) - EnableTime))
                             : LifetimeSeconds;
  EmittedAmount += Amount;
  Cloud->AddGas(EmissionPoint, TypeIndex, Amount, Temperature, Lifetime);
}

void AGloamLocalizedCloudSpawner::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  UpdateEmission();
}

IMPLEMENT_CLASS(UGloamLocalizedCloudTrailComponent) {
  PROPERTY(MinSpeed, CPF_Edit);
  PROPERTY(MaxSpeed, CPF_Edit);
  PROPERTY(MinAmount, CPF_Edit);
  PROPERTY(MaxAmount, CPF_Edit);
  PROPERTY(DecayPerStep, CPF_Edit);
  PROPERTY(Offsets, CPF_Edit);
}

// The first pass queues points while the owner is fast enough, the second drains them. The second
// also runs for an owner at rest, so the trail outlasts the movement.
void UGloamLocalizedCloudTrailComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  const AActor* OwnerActor = GetOwner();
  const UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  if (!GIsGame || !OwnerActor || !Manager) return;
  const FLOAT Speed = OwnerActor->Velocity.Size();
  if (Speed > MinSpeed) {
    // Speeds 100 to 500 and amounts 2 to 6 give 4 at speed 300. The floor of 1 keeps equal speed
    // limits from dividing by zero.
    const FLOAT Share = Min(1.f, (Speed - MinSpeed) / Max(MaxSpeed - MinSpeed, 1.f));
    const FLOAT Amount = MinAmount + (MaxAmount - MinAmount) * Share;
    for (const FVector& Offset : Offsets) {
      const FVector Point = OwnerActor->Location + Offset;
      if (!Manager->FindCloudAt(Point)) continue;
      FPendingPoint* Same = nullptr;
      for (FPendingPoint& Pending : PendingPoints) {
        if (Pending.Point.Equals(Point, SamePointTolerance)) Same = &Pending;
      }
      // A spot already queued keeps the larger amount, so passing it again refreshes it and does
      // not add up.
      if (Same) Same->Amount = Max(Same->Amount, Amount);
      else PendingPoints.AddItem(FPendingPoint{Point, Amount});
    }
  }
  // Index stays put after a removal, because RemoveSwap moves the last entry into the freed slot.
  for (INT Index = 0; Index < PendingPoints.Num();) {
    FPendingPoint& Pending = PendingPoints[Index];
    AGloamLocalizedCloud* Cloud = Manager->FindCloudAt(Pending.Point);
    // A point whose cloud has gone would wait for good: it is dropped.
    if (!Cloud) {
      PendingPoints.RemoveSwap(Index);
      continue;
    }
    if (Cloud->IsStepDue()) {
      Cloud->AddGas(Pending.Point, CLOUDTYPE_ClearAir, Pending.Amount, 0.f, 0.f);
      // Decays after the release: a point queued at 5 with a decay of 2 gives 5 first and has 3
      // left.
      Pending.Amount -= DecayPerStep;
      if (Pending.Amount < MinPendingAmount) {
        PendingPoints.RemoveSwap(Index);
        continue;
      }
    }
    ++Index;
  }
}

IMPLEMENT_CLASS(UGloamSeqAct_LocalizedCloudSpawner) {}

UGloamSeqAct_LocalizedCloudSpawner::UGloamSeqAct_LocalizedCloudSpawner() {
  bCallHandler = 0;
  // Activated reads the links by position: 0 enables, 1 disables, and a toggle is whatever
  // remains.
  InputLinks(0).LinkDesc = TEXT("Enable");
  AddInputLink(TEXT("Disable"));
  AddInputLink(TEXT("Toggle"));
}

void UGloamSeqAct_LocalizedCloudSpawner::Activated() {
  Super::Activated();
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  for (UObject* Object : Objects) {
    AGloamLocalizedCloudSpawner* Spawner = Cast<AGloamLocalizedCloudSpawner>(Object);
    if (!Spawner) continue;
    if (InputLinks(0).bHasImpulse) Spawner->SetEnabled(TRUE);
    else if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) Spawner->SetEnabled(FALSE);
    else Spawner->SetEnabled(!Spawner->IsEnabled());
  }
}
