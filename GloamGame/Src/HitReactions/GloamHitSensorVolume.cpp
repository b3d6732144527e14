#include "GloamHitSensorVolume.h"

#include "GloamSeqEvt_Hit.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"

IMPLEMENT_CLASS(AGloamHitSensorVolume) {
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  PROPERTY_BOOL(bEnabled, CPF_Edit);
}

AGloamHitSensorVolume::AGloamHitSensorVolume() { bCollideActors = 1; }

UBOOL AGloamHitSensorVolume::OnHitReceived(const FGloamHitRecord& _Hit, INT /*_A*/, INT /*_B*/) {
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(this, UGloamSeqEvt_Hit::StaticClass(), Events);
  for (USequenceEvent* Event : Events) static_cast<UGloamSeqEvt_Hit*>(Event)->NotifyHit(this, _Hit);
  return TRUE;
}
