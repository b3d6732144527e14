/*
 * Hits the actors inside a volume at a regular interval. Touch events keep a list of the actors
 * that can receive hits, together with the contact data of the moment they entered. Tick adds up
 * time while the list is not empty and, once HitInterval is reached, sends one hit for each entry
 * whose actor can still receive it.
 */
#include "GloamHitAreaVolume.h"

#include "GloamHitReactionSystemInterface.h"
#include "UnClassBuilder.h"
#include "UnLentArray.h"

IMPLEMENT_STRUCT(FGloamHitAreaTouch, GloamGame) {
  PROPERTY(Actor, CPF_Transient);
  PROPERTY(Component, CPF_Transient);
  PROPERTY(HitLocation, CPF_Transient);
  PROPERTY(HitNormal, CPF_Transient);
}

IMPLEMENT_CLASS(AGloamHitAreaVolume) {
  IMPLEMENTS(IGloamHitSourceInterface);
  PROPERTY(HitTypeSource, CPF_Edit);
  PROPERTY_BOOL(mbHitAreaEnabled, CPF_Edit);
  PROPERTY(HitInterval, CPF_Edit);
  PROPERTY(TimeSinceHits, CPF_Transient);
  PROPERTY(Touching, CPF_Transient);
  NATIVE(Touch);
  NATIVE(UnTouch);
}

namespace {
// Null and dying actors count as no receiver. The check runs on entry and again before each hit,
// because an actor may be destroyed in between.
IGloamHitReactionSystemInterface* HitReceiverOf(AActor* _Actor) {
  return _Actor && !_Actor->IsPendingKillActor() ? InterfaceCast<IGloamHitReactionSystemInterface>(_Actor) : nullptr;
}
}  // namespace

void AGloamHitAreaVolume::Touch(AActor* _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal) {
  OnAreaTouched(_Other, _OtherComp, _HitLocation, _HitNormal);
}

void AGloamHitAreaVolume::UnTouch(AActor* _Other) { OnAreaUntouched(_Other); }

void AGloamHitAreaVolume::OnAreaTouched(AActor* _Other, UPrimitiveComponent* _OtherComp, const FVector& _HitLocation,
                                        const FVector& _HitNormal) {
  if (!HitReceiverOf(_Other)) return;
  Touching.AddItem(FGloamHitAreaTouch{_Other, _OtherComp, _HitLocation, _HitNormal});
  // The first to enter an empty area is hit at the next tick.
  if (Touching.Num() == 1) TimeSinceHits = HitInterval;
}

// Removes one entry per call, the last one found, so an actor listed twice needs two calls to
// leave the list. RemoveSwap fills the gap with the last entry, so the list keeps no order.
void AGloamHitAreaVolume::OnAreaUntouched(AActor* _Other) {
  for (INT Index = Touching.Num() - 1; Index >= 0; --Index) {
    if (Touching(Index).Actor != _Other) continue;
    Touching.RemoveSwap(Index);
    Touching.Shrink();
    return;
  }
}

void AGloamHitAreaVolume::SetHitAreaEnabled(UBOOL _bEnabled) {
  // Negating both sides compares truth values, so a UBOOL of 4 counts as equal to a set flag of 1.
  if (!mbHitAreaEnabled == !_bEnabled) return;
  bCollideActors = _bEnabled ? 1 : 0;
  mbHitAreaEnabled = _bEnabled ? 1 : 0;
  SetCollision(_bEnabled, bBlockActors, TRUE);
}

UBOOL AGloamHitAreaVolume::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  const UBOOL bTicked = AVolume::Tick(DeltaSeconds, TickType);
  if (Touching.Num() == 0) return bTicked;
  TimeSinceHits += DeltaSeconds;
  if (TimeSinceHits < HitInterval) return bTicked;
  // The excess is dropped, not carried over: with an interval of 0.5, reaching 0.6 restarts at 0,
  // and one long frame gives one round of hits.
  TimeSinceHits = 0.f;
  // A receiver's reaction may touch or untouch: walk a copy, lent from a kept store.
  TLentArray<FGloamHitAreaTouch> Lent(mRoundStore);
  TArray<FGloamHitAreaTouch>& Round = *Lent;
  Round = Touching;
  for (const FGloamHitAreaTouch& Entry : Round) {
    IGloamHitReactionSystemInterface* Receiver = HitReceiverOf(Entry.Actor);
    if (!Receiver) continue;
    FGloamHitDescription Hit;
    Hit.Source = this;
    Hit.HitTypeSource = HitTypeSource;
    Hit.HitComponent = Entry.Component;
    Hit.HitLocation = Entry.HitLocation;
    Hit.HitNormal = Entry.HitNormal;
    Receiver->OnHitReceived(Hit);
  }
  return bTicked;
}

void AGloamHitAreaVolume::PostBeginPlay() {
  AVolume::PostBeginPlay();
  // The edited flag is applied to the collision directly, because SetHitAreaEnabled returns early
  // when the flag does not change.
  bCollideActors = mbHitAreaEnabled ? 1 : 0;
  SetCollision(mbHitAreaEnabled, bBlockActors, TRUE);
}
