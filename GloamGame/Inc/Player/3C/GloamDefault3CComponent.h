// The hero's ordinary locomotion: the player's stick turned into a world movement vector in the
// frame of the camera aim, scaled by the current speed, and the rotation the pawn takes this frame.
// It is busy while the hero's "3C" machine is in its free-movement (default) state.
#pragma once

#include "3C/Gloam3CComponentBase.h"
#include "UnMath.h"

class AGloamPawn_Hero;

class UGloamDefault3CComponent : public UGloam3CComponentBase {
  DECLARE_CLASS(UGloamDefault3CComponent, UGloam3CComponentBase, CLASS_Config, GloamGame)

public:
  ~UGloamDefault3CComponent() override = default;

  UBOOL IsBusy() override;
  // The stick (right X, forward Y) in the aim's flattened frame times the current speed; zero
  // while X² + Y² of the stick is below the move threshold.
  virtual void GetMoveVector(FVector& _OutVector);
  // The pawn's rotation with the controller's yaw input of the frame added.
  virtual void GetDesiredRotation(FRotator& _OutRotation);
};

// Whether the hero's "3C" machine has its free-movement state active.
UBOOL IsHeroInFreeMoveState(const AGloamPawn_Hero* _Hero);
