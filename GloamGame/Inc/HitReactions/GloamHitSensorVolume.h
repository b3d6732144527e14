// A volume that is itself a hit receiver: it reacts to every hit type and hands each hit to the
// level-script hit events attached to it. What hits it (an arrow) flies on through it.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnVolume.h"

class AGloamHitSensorVolume : public AVolume, public IGloamHitReactionSystemInterface {
  DECLARE_CLASS(AGloamHitSensorVolume, AVolume, 0, GloamGame)

public:
  // Whether the sensor collides with actors.
  BITFIELD bEnabled : 1 = 1;

  AGloamHitSensorVolume();

  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitRecord& _Hit, INT _A = 0, INT _B = 0) override;
  UBOOL IsReactingToHitType(BYTE) override { return TRUE; }
  UBOOL IsReactingToHitType(FName) override { return TRUE; }
  UBOOL IsReactingToHitType(UClass*) override { return TRUE; }
  UBOOL IsReactingToHitTypeBits(DWORD) override { return TRUE; }
  UBOOL IsReactingToElementType(BYTE) override { return FALSE; }
};
