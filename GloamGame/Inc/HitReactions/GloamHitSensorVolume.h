// A volume that is itself a hit receiver: it reacts to every hit type and hands each hit to the
// level-script hit events attached to it. What hits it (an arrow) flies on through it. A change of
// the element at its centre (fire spreading in, water flowing in) is a hit on it too.
#pragma once

#include "GloamElements.h"
#include "GloamHitReactionSystemInterface.h"
#include "UnVolume.h"

class AGloamHitSensorVolume : public AVolume, public IGloamHitReactionSystemInterface, public IGloamElementProbeListener {
  DECLARE_CLASS(AGloamHitSensorVolume, AVolume, 0, GloamGame)

public:
  // Whether the sensor collides with actors.
  BITFIELD bEnabled : 1 = 1;

  // Watches the element at the sensor's centre (its probe 0).
  UGloamElementProbeComponent* ElementProbe = nullptr;
  // The element last seen there; invalid until the first change.
  FGloamElementState CurrentElement;

  AGloamHitSensorVolume();
  // Collision as enabled; probe 0 at its centre, listened to once placed.
  void PostBeginPlay() override;
  // An element whose hit types differ from the stored one's is stored and hits the sensor.
  void OnProbeStateChange(INT _Probe, const FGloamElementState& _Old, const FGloamElementState& _New) override;

  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSet&) override { return TRUE; }
  UBOOL IsReactingToHitType(const FGloamHitTypeSource&) override { return TRUE; }
  UBOOL IsReactingToHitType(EHitType) override { return TRUE; }
  UBOOL IsReactingToElementType(BYTE) override { return FALSE; }
};
