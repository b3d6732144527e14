// A short-lived blood spray where a character was hit. The spawner sets the hit zone and bases the
// spray on the hit character; on its first frame the spray makes its particle component, takes the
// zone's template from its settings and hangs it on the matching bone of an NPC's mesh (five body
// zones) or on itself, then counts its lifetime down and goes.
#pragma once

#include "UnActor.h"

class UParticleSystem;
class UParticleSystemComponent;

class UGloamHitBloodSprayInfo : public UObject {
  DECLARE_CLASS(UGloamHitBloodSprayInfo, UObject, CLASS_Config, GloamGame)

public:
  enum { NUM_TEMPLATES = 8 };
  UParticleSystem* Templates[NUM_TEMPLATES] = {};
  // Seconds.
  FLOAT Lifetime = 1.f;
};

class AGloamHitBloodSpray : public AActor {
  DECLARE_CLASS(AGloamHitBloodSpray, AActor, 0, GloamGame)

public:
  UParticleSystemComponent* ParticleComponent = nullptr;
  // From the default properties (content); may be null.
  UGloamHitBloodSprayInfo* SprayInfo = nullptr;
  FLOAT RemainingLife = 0.f;
  BITFIELD bStarted : 1 = 0;
  BYTE HitZone = 0;

  // The template slot of a hit zone, and the NPC bone it hangs on (none: the spray itself).
  static INT GetTemplateSlot(BYTE _HitZone);
  static FName GetAttachBone(BYTE _HitZone);

  void TickSpecial(FLOAT DeltaSeconds) override;
};
