// A volume that NPC paths go round while it is on: its navigation obstacle takes the volume's
// shape, and the level script switches it with the engine's toggle action.
#pragma once

#include "UnVolume.h"

class UKynapseObstacleComponent;
class USeqAct_Toggle;

// mAvoidanceFlags.
enum : DWORD {
  AVOIDVOLUME_Active = 0x1,
  AVOIDVOLUME_ActiveAtStart = 0x2,
};

class AGloamTogglableAvoidanceVolume : public AVolume {
  DECLARE_CLASS(AGloamTogglableAvoidanceVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  UKynapseObstacleComponent* mObstacleComponent = nullptr;
  DWORD mAvoidanceFlags = 0;

  AGloamTogglableAvoidanceVolume();

  UBOOL IsAvoidanceActive() const { return (mAvoidanceFlags & AVOIDVOLUME_Active) != 0; }

  // The toggle action's handler; the switching itself is OnToggleInternal's.
  SCRIPT_NATIVE(void, OnToggle, (USeqAct_Toggle * _Action))
  SCRIPT_NATIVE(void, OnToggleInternal, (USeqAct_Toggle * _Action))
  // The level starts again: the volume is as it was placed.
  virtual void Reset();

  void PostBeginPlay() override;

protected:
  void ApplyAvoidanceState();
};
