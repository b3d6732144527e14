// A sound emitter: the sound engine's game object that an actor's sounds play on, at a bone or
// socket of the actor (none: the actor itself). The emitter registers its game object on first use
// and unregisters it when it detaches or goes, which ends what still plays on it.
#pragma once

#include "AkSoundEngine.h"
#include "UnComponent.h"
#include "UnName.h"

class UAkComponent : public UActorComponent {
  DECLARE_CLASS(UAkComponent, UActorComponent, 0, Engine)

public:
  // The bone or socket it sounds at; none: the owner's location.
  FName BoneName;

  // The game object (registered now when it is not yet); AK_INVALID_GAME_OBJECT while the sound
  // engine does not run.
  AkGameObjectID GetGameObjectID();
  UBOOL IsRegistered() const { return bRegistered; }
  void BeginDestroy() override;

protected:
  void Detach() override;

private:
  void Unregister();
  NOT_REFLECTED UBOOL bRegistered = FALSE;
};
