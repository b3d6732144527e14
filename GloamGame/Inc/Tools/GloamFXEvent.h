// An effect event: an actor spawned from an effect template at a place, owned by the actor it
// belongs to, that plays the template's effects once started.
#pragma once

#include "UnActor.h"
#include "UnComponent.h"

class UWorld;

class AGloamFXEvent : public AActor {
  DECLARE_CLASS(AGloamFXEvent, AActor, 0, GloamGame)

public:
  UObject* mTemplate = nullptr;
  BITFIELD mbStarted : 1 = 0;

  // Plays the template's effects; once.
  virtual void Start();

  // An event of the template at the place, owned by the owner; null without a template or a world.
  static AGloamFXEvent* SpawnFXEvent(UWorld* _World, UObject* _Template, const FVector& _Location,
                                     const FRotator& _Rotation, AActor* _Owner);
};

// The element an effect carries, which the actors it reaches react to.
class UGloamFXElementInteraction : public UActorComponent {
  DECLARE_CLASS(UGloamFXElementInteraction, UActorComponent, 0, GloamGame)

public:
  BYTE mElementType = 0;
};
