/*
 * A volume that turns hits, and changes of the element its probe senses, into Kismet hit events.
 * PostBeginPlay sets up collision and the probe listener; a probe change that alters the hit types
 * is wrapped as a hit description and goes through OnHitReceived, the same path that other hits
 * take.
 */
#include "GloamHitSensorVolume.h"

#include "GloamGameInfo.h"
#include "GloamSeqEvt_Hit.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(AGloamHitSensorVolume) {
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  IMPLEMENTS(IGloamElementProbeListener);
  PROPERTY_BOOL(bEnabled, CPF_Edit);
  PROPERTY(ElementProbe, CPF_Edit | CPF_EditConst);
  PROPERTY(CurrentElement, CPF_Transient);
}

AGloamHitSensorVolume::AGloamHitSensorVolume() {
  bCollideActors = 1;
  ElementProbe = CreateComponent<UGloamElementProbeComponent>(TEXT("ElementProbe"));
  Components.AddItem(ElementProbe);
}

void AGloamHitSensorVolume::PostBeginPlay() {
  AVolume::PostBeginPlay();
  // The brush-volume rule: what stops zero-extent traces makes it a projectile target.
  if (BrushComponent) bProjTarget = BrushComponent->BlockZeroExtent;
  SetCollision(bEnabled, bBlockActors, TRUE);
  // The listener is attached only after a probe was added, since it refers to that probe by index.
  if (ElementProbe && ElementProbe->AddProbeAtOffset(FVector(), FALSE, 0) != INDEX_NONE) ElementProbe->AddStateListener(0, this);
}

void AGloamHitSensorVolume::OnProbeStateChange(INT /*_Probe*/, const FGloamElementState& /*_Old*/,
                                               const FGloamElementState& _New) {
  if (!bStatic) return;
  const AWorldInfo* Info = GetWorldInfo();
  const AGloamGameInfo* Game = Info ? Cast<AGloamGameInfo>(Info->Game) : nullptr;
  const UGloamElementInteractionManager* Elements = Game ? Game->ElementInteractionManager : nullptr;
  if (!Elements) return;
  const FGloamHitTypeSource Was = Elements->GetElementSettings(CurrentElement);
  const FGloamHitTypeSource Now = Elements->GetElementSettings(_New);
  // Compares hit types, not elements: two elements with equal Hits send no event, and
  // CurrentElement then stays at the earlier one.
  if (Was.Hits == Now.Hits) return;
  CurrentElement = _New;
  FGloamHitDescription Hit;
  Hit.Source = this;
  Hit.HitTypeSource = Now;
  OnHitReceived(Hit);
}

UBOOL AGloamHitSensorVolume::OnHitReceived(const FGloamHitDescription& _Hit) {
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(this, UGloamSeqEvt_Hit::StaticClass(), Events);
  // The cast relies on the class passed to FindActorEvents. With no events found, the hit still
  // returns TRUE.
  for (USequenceEvent* Event : Events) static_cast<UGloamSeqEvt_Hit*>(Event)->NotifyHit(this, _Hit);
  return TRUE;
}
