// Float tracks of cinematics that drive a named parameter of particle systems that belong to the
// hero rather than to the group's actor: the camera's lens emitter and the hero's surrounding
// effect. A group whose actor is not the hero has no target: nothing changes.
#pragma once

#include "UnInterp.h"

class UParticleSystemComponent;

class UGloamInterpTrackInstFloatCameraLensParticleParam : public UInterpTrackInstFloatParticleParam {
  DECLARE_CLASS(UGloamInterpTrackInstFloatCameraLensParticleParam, UInterpTrackInstFloatParticleParam, 0, GloamGame)

public:
  void SaveActorState(UInterpTrack* _Track) override;
  void RestoreActorState(UInterpTrack* _Track) override;
};

class UGloamInterpTrackFloatCameraLensParticleParam : public UInterpTrackFloatParticleParam {
  DECLARE_CLASS(UGloamInterpTrackFloatCameraLensParticleParam, UInterpTrackFloatParticleParam, 0, GloamGame)

public:
  UInterpTrackInst* CreateTrackInst(UInterpGroupInst* _GroupInst) override;
  void UpdateTrack(FLOAT _NewPosition, UInterpTrackInst* _TrInst, UBOOL _bJump) override;
  // The lens emitter's system held by the hero's player camera; null when the group's actor is
  // not the hero with a player controller.
  static UParticleSystemComponent* FindTarget(const UInterpTrackInst* _TrInst);
};

class UGloamInterpTrackInstFloatSurroundingParticleParam : public UInterpTrackInstFloatParticleParam {
  DECLARE_CLASS(UGloamInterpTrackInstFloatSurroundingParticleParam, UInterpTrackInstFloatParticleParam, 0, GloamGame)

public:
  void SaveActorState(UInterpTrack* _Track) override;
  void RestoreActorState(UInterpTrack* _Track) override;
};

class UGloamInterpTrackFloatSurroundingParticleParam : public UInterpTrackFloatParticleParam {
  DECLARE_CLASS(UGloamInterpTrackFloatSurroundingParticleParam, UInterpTrackFloatParticleParam, 0, GloamGame)

public:
  UInterpTrackInst* CreateTrackInst(UInterpGroupInst* _GroupInst) override;
  void UpdateTrack(FLOAT _NewPosition, UInterpTrackInst* _TrInst, UBOOL _bJump) override;
  // The hero's surrounding effect; null when the group's actor is not the hero.
  static UParticleSystemComponent* FindTarget(const UInterpTrackInst* _TrInst);
};
