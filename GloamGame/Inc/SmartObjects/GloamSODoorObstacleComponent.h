// The navigation obstacle of a smart-object door: it follows the door's "mIsOpened" and
// "mIsClosing" so that NPC paths go round the space an opened leaf takes, and free it again as
// soon as the leaf starts closing.
#pragma once

#include "KynapseObstacleComponent.h"

class AActor;
class AGSODoor;
class UGSOPropertyListener;

// mDoorObstacleFlags.
enum : DWORD {
  SODOOROBSTACLE_ListenersPending = 0x1,
};

class UGloamSODoorObstacleComponent : public UKynapseObstacleComponent {
  DECLARE_CLASS(UGloamSODoorObstacleComponent, UKynapseObstacleComponent, 0, GloamGame)

public:
  // Set by the smart object that builds it for a door's avoidance descriptor.
  BITFIELD mbDoor : 1 = 0;
  // Made on first need; each calls one of the handlers below on this component.
  UGSOPropertyListener* mOpenedListener = nullptr;
  UGSOPropertyListener* mClosingListener = nullptr;
  DWORD mDoorObstacleFlags = 0;

  // Told by the door's listeners with the changed property of the door's "AI" group.
  SCRIPT_NATIVE(void, OnDoorOpenedChanged, (AActor * _Owner, UObject* _Instigator, FName _ArrayName, FName _PropertyName))
  SCRIPT_NATIVE(void, OnDoorClosingChanged, (AActor * _Owner, UObject* _Instigator, FName _ArrayName, FName _PropertyName))

  // The owner as a door that is staying in the world (not going with its level); null otherwise.
  AGSODoor* GetLiveDoor() const;

  void Tick(FLOAT _DeltaSeconds) override;

protected:
  void Attach() override;
  void Detach() override;

private:
  void RegisterListeners(AGSODoor& _Door);
  // Whether the door's "AI" property of that name now reads true.
  UBOOL ReadsTrue(AActor* _Owner, FName _ArrayName, FName _PropertyName) const;
};
